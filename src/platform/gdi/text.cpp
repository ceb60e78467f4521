// Text output and measurement: TextOut, ExtTextOut, text extents and metrics.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/gdi/block_transfers.h"
#include "platform/gdi/printer_device.h"
#include "platform/win32/kernel.h"

namespace tavelo::platform::gdi {
namespace {

// Realises the font on first use and caches it in the FontObject, which keeps ownership, so
// callers must not free or outlive the pointer. Printer and pixel DCs use separate slots, so one
// font selected into both kinds gets two faces. The result is null when no font is selected or
// realisation yields nothing; in the second case the slot stays empty and the next call tries
// again.
FontFace* FaceOf(DeviceContext& dc) {
  FontObject* f = dc.st.font;
  if (!f) return nullptr;
  if (dc.printer) {
    if (!f->outline_face) f->outline_face = RealiseFont(f->lf, true);
    return f->outline_face.get();
  }
  if (!f->face) f->face = RealiseFont(f->lf);
  return f->face.get();
}

// UTF-16 units to code points, with the Symbol mapping for symbol fonts.
std::vector<uint32_t> CodePoints(const FontFace& font, const WCHAR* text, int n) {
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    uint32_t c = text[i];
    // A high unit joins the low unit after it: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. The i + 1 < n test comes first, so the text is not read past its end. An unpaired
    // surrogate goes through as its own value, and the result can be shorter than n.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (font.symbol) c = SymbolToUnicode(c);
    out.push_back(c);
  }
  return out;
}

// Blends coverage into the destination in the text colour, clipped.
void BlendSpan(DeviceContext& dc, const PixelView& v, int y, int x, const uint8_t* cov, int n,
               uint32_t rgb, uint32_t mono_phys) {
  const Region& clip = dc.Clip();
  // A partly covered pixel is read, mixed and written back, so this loop relies on the clip
  // rectangles not overlapping; a pixel in two of them would be blended twice.
  for (const RECT& c : clip.Rects()) {
    if (y < c.top || y >= c.bottom) continue;
    const int a = std::max(x, static_cast<int>(c.left));
    const int b = std::min(x + n, static_cast<int>(c.right));
    for (int xx = a; xx < b; ++xx) {
      // Coverage is indexed from the unclipped x, not from a, so cutting off the left side skips
      // coverage instead of shifting the glyph.
      const uint32_t alpha = cov[xx - x];
      if (alpha == 0) continue;
      // These surfaces cannot hold a mixed colour, so coverage becomes a yes or no at half: 127
      // leaves the pixel alone and 128 writes mono_phys. Other paletted surfaces go on to the
      // blend and are matched through RgbToPhys.
      if (v.bpp <= 8 && (v.mono || v.colors == nullptr || v.bpp == 1)) {
        if (alpha >= 128) WritePhys(v, xx, y, mono_phys);
        continue;
      }
      if (alpha == 255) {
        WritePhys(v, xx, y, RgbToPhys(v, rgb));
        continue;
      }
      const uint32_t d = PhysToRgb(v, ReadPhys(v, xx, y));
      uint32_t out = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t dc_ = (d >> shift) & 0xFF, sc = (rgb >> shift) & 0xFF;
        // Adding 127 rounds to the nearest value instead of down: text 0 over background 200 at
        // alpha 64 gives (0 + 200 * 191 + 127) / 255 = 150, where plain division would give 149.
        const uint32_t m = (sc * alpha + dc_ * (255 - alpha) + 127) / 255;
        out |= m << shift;
      }
      WritePhys(v, xx, y, RgbToPhys(v, out));
    }
  }
}

// Fills the parallelogram origin + u * (0..len) + n * (0..height) (buffer coordinates, pixel
// centres tested), for opaque cells and lines of rotated text.
void FillRotatedBox(DeviceContext& dc, const PixelView& v, double ox, double oy, double ux,
                    double uy, double len, double nx, double ny, double height,
                    const Pattern& p) {
  const double xs[4] = {ox, ox + ux * len, ox + ux * len + nx * height, ox + nx * height};
  const double ys[4] = {oy, oy + uy * len, oy + uy * len + ny * height, oy + ny * height};
  // The bounding box of the four corners limits the scan; the test on each pixel centre below
  // decides what is really filled.
  const int x0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
  const int x1 = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
  const int y0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
  const int y1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
  for (int y = y0; y <= y1; ++y) {
    int start = -1;
    // The scan goes one column past x1, where `in` is false, so a run reaching the right edge is
    // still closed and filled. Since a negative start means no run is open, start keeps moving
    // along while x is below 0, and such a run begins at column 0.
    for (int x = x0; x <= x1 + 1; ++x) {
      bool in = false;
      if (x <= x1) {
        const double px = x + 0.5 - ox, py = y + 0.5 - oy;
        // The projections are distances only because u and n are perpendicular unit vectors. The
        // half-open test stops neighbouring boxes from sharing pixels: with ox = 10, ux = 1 and
        // len = 3, columns 10 to 12 give a = 0.5, 1.5 and 2.5, and column 13 gives 3.5 and is out.
        const double a = px * ux + py * uy, b = px * nx + py * ny;
        in = a >= 0 && a < len && b >= 0 && b < height;
      }
      if (in && start < 0) start = x;
      if (!in && start >= 0) {
        FillSpan(dc, v, y, start, x, p, 0xF0);
        start = -1;
      }
    }
  }
  dc.Touch(RECT{x0, y0, x1 + 1, y1 + 1});
}

// Draws code points at logical (x, y) with the DC's alignment; `dx` gives advances when set.
// `opaque_rect` (logical) is filled first when given; `clip_rect` (logical) limits the drawing.
bool DrawGlyphRun(DeviceContext& dc, int x, int y, const std::vector<uint32_t>& cps, const INT* dx,
              const RECT* opaque_rect, const RECT* clip_rect) {
  FontFace* font = FaceOf(dc);
  if (!font) return false;
  const PixelView v = dc.View();
  std::vector<int> adv(cps.size());
  long long total = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    // dx is indexed by code point, so it must hold cps.size() entries; ExtTextOutW drops it when
    // the counts differ.
    adv[i] = dx ? dx[i] : font->GlyphFor(cps[i]).advance;
    total += adv[i];
  }
  const UINT align = dc.st.text_align;
  if (align & TA_UPDATECP) {
    x = dc.st.current.x;
    y = dc.st.current.y;
  }
  // The angle is in radians and counter-clockwise. Because y grows downwards the sine is negated
  // for u: at 90 degrees u is (0, -1), so text climbs, and n is (1, 0), so the descent side lies
  // to the right.
  const double c = std::cos(font->angle), s = std::sin(font->angle);
  // Unit vectors in buffer space (y down): along the baseline and towards the descent.
  const double ux = c, uy = -s, nx = s, ny = c;
  double shift_along = 0;
  // The alignment values share bits (TA_CENTER contains TA_RIGHT), so the masked field is compared
  // as a whole; testing single bits would take centred text for right-aligned.
  switch (align & (TA_LEFT | TA_RIGHT | TA_CENTER)) {
    case TA_RIGHT: shift_along = -static_cast<double>(total); break;
    case TA_CENTER: shift_along = -static_cast<double>(total) / 2; break;
    default: break;
  }
  double shift_down = 0;  // from the reference point to the baseline
  switch (align & (TA_TOP | TA_BOTTOM | TA_BASELINE)) {
    case TA_BASELINE: shift_down = 0; break;
    // With ascent 12 and descent 4, a bottom reference puts the baseline 4 above the point and a
    // top reference puts it 12 below, measured along n so that it also holds for rotated text.
    case TA_BOTTOM: shift_down = -font->tm.tmDescent; break;
    default: shift_down = font->tm.tmAscent; break;
  }
  // x and y were copied above, so moving the current position here does not shift this run. It
  // comes before the early return so that a DC without pixels still advances. Centred text leaves
  // the position alone.
  if (align & TA_UPDATECP) {
    const int moved = static_cast<int>(total);
    if ((align & (TA_LEFT | TA_RIGHT | TA_CENTER)) == TA_LEFT)
      dc.st.current.x += static_cast<LONG>(std::lround(moved * c));
    else if ((align & (TA_LEFT | TA_RIGHT | TA_CENTER)) == TA_RIGHT)
      dc.st.current.x -= static_cast<LONG>(std::lround(moved * c));
  }
  if (!v.Valid() && !dc.printer) return true;
  // Baseline origin in buffer coordinates.
  const double bx = x + dc.OffX() + ux * shift_along + nx * shift_down;
  const double by = y + dc.OffY() + uy * shift_along + ny * shift_down;

  // ETO_CLIPPED: limit the clip for the duration of the call.
  std::optional<Region> saved_clip;
  const bool limit = clip_rect != nullptr;
  if (limit) {
    // An empty optional means no clip was set; saving the optional itself lets restore_clip bring
    // back that state too.
    saved_clip = dc.st.clip;
    // st.clip takes the viewport minus window offset, not the OffX/OffY used for buffer
    // coordinates: with viewport origin 10 and window origin 3, a logical left of 5 becomes 12.
    const int ddx = dc.st.viewport_org.x - dc.st.window_org.x;
    const int ddy = dc.st.viewport_org.y - dc.st.window_org.y;
    Region cur = dc.st.clip ? *dc.st.clip : Region(RECT{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28});
    cur.Intersect(RECT{OffsetCoord(clip_rect->left, ddx), OffsetCoord(clip_rect->top, ddy),
                       OffsetCoord(clip_rect->right, ddx), OffsetCoord(clip_rect->bottom, ddy)});
    dc.st.clip = std::move(cur);
    dc.Invalidate();
  }
  // Must run once on each way out after the clip was narrowed, since it moves saved_clip away.
  // Each change of st.clip is paired with Invalidate because drawing reads dc.Clip(), not st.clip.
  auto restore_clip = [&] {
    if (limit) {
      dc.st.clip = std::move(saved_clip);
      dc.Invalidate();
    }
  };
  if (dc.printer) {
    // adv is moved into the placement, which is fine because this branch returns before the glyph
    // loop that would need it.
    GlyphPlacement place{bx, by, ux, uy, nx, ny, std::move(adv), total};
    RECT opaque_buffer{0, 0, 0, 0};
    if (opaque_rect) {
      const int ox = dc.OffX(), oy = dc.OffY();
      opaque_buffer = RECT{OffsetCoord(opaque_rect->left, ox), OffsetCoord(opaque_rect->top, oy),
                           OffsetCoord(opaque_rect->right, ox), OffsetCoord(opaque_rect->bottom, oy)};
    }
    // The printer receives no separate clip rectangle; ETO_CLIPPED reaches it through the narrowed
    // clip in dc, so the restore has to wait until after this call.
    const bool drawn = dc.printer->Text(dc, *font, cps, place, opaque_rect ? &opaque_buffer : nullptr);
    restore_clip();
    return drawn;
  }
  if (opaque_rect) {
    const int ox = dc.OffX(), oy = dc.OffY();
    const RECT r{OffsetCoord(opaque_rect->left, ox), OffsetCoord(opaque_rect->top, oy),
                 OffsetCoord(opaque_rect->right, ox), OffsetCoord(opaque_rect->bottom, oy)};
    FillBufferRect(dc, r, SolidPattern(v, dc.st.bk_color), 0xF0);
  } else if (dc.st.bk_mode == OPAQUE && total > 0) {
    // The text cell: from the ascent above the baseline to the descent below it.
    const Pattern bk = SolidPattern(v, dc.st.bk_color);
    // Upright text takes a plain rectangle built from the same rounded bx and by that place the
    // glyphs, which keeps cell and glyphs aligned to the pixel.
    if (font->angle == 0) {
      const int left = static_cast<int>(std::lround(bx));
      const int top = static_cast<int>(std::lround(by)) - font->tm.tmAscent;
      FillBufferRect(dc, RECT{left, top, left + static_cast<int>(total), top + font->tm.tmHeight},
                     bk, 0xF0);
    } else {
      FillRotatedBox(dc, v, bx - nx * font->tm.tmAscent, by - ny * font->tm.tmAscent, ux, uy,
                     static_cast<double>(total), nx, ny, font->tm.tmHeight, bk);
    }
  }
  const uint32_t rgb = ColorrefToRgb(dc.st.text_color);
  const uint32_t mono_phys = ColorToPhys(v, dc.st.text_color);
  double pen = 0;
  RECT touched{0, 0, 0, 0};
  bool any = false;
  for (size_t i = 0; i < cps.size(); ++i) {
    const Glyph& g = font->GlyphFor(cps[i]);
    // The pen stays unrounded and each glyph is rounded from the run's origin, so errors do not
    // add up: at 30 degrees with advances of 10, x offsets 8.66, 17.32 and 25.98 land on 9, 17 and
    // 26, whereas adding a rounded 9 each time would reach 27.
    const double px = bx + ux * pen, py = by + uy * pen;
    const int gx = static_cast<int>(std::lround(px)) + g.left;
    const int gy = static_cast<int>(std::lround(py)) - g.top;
    for (int row = 0; row < g.rows; ++row)
      BlendSpan(dc, v, gy + row, gx, g.coverage.data() + static_cast<size_t>(row) * g.width,
                g.width, rgb, mono_phys);
    if (g.rows > 0) {
      const RECT gr{gx, gy, gx + g.width, gy + g.rows};
      // The first glyph with rows starts the union. Otherwise the initial zero rectangle would
      // stretch the touched area to the buffer's corner, and blank glyphs such as spaces would
      // count.
      if (!any) {
        touched = gr;
        any = true;
      } else {
        touched.left = std::min(touched.left, gr.left);
        touched.top = std::min(touched.top, gr.top);
        touched.right = std::max(touched.right, gr.right);
        touched.bottom = std::max(touched.bottom, gr.bottom);
      }
    }
    pen += adv[i];
  }
  if (any) dc.Touch(touched);
  // Underline and strike-out in the text colour.
  const Pattern fg = SolidPattern(v, dc.st.text_color);
  auto line = [&](int offset_down, int size) {
    FillRotatedBox(dc, v, bx + nx * offset_down, by + ny * offset_down, ux, uy,
                   static_cast<double>(total), nx, ny, size, fg);
  };
  if (font->lf.lfUnderline) line(font->underline_pos, font->underline_size);
  // Offsets passed to line() grow downwards from the baseline, so the strike-out position,
  // measured upwards, is negated.
  if (font->lf.lfStrikeOut) line(-font->strikeout_pos, font->strikeout_size);
  restore_clip();
  return true;
}

// Measures along the baseline whatever the font's angle. An empty string has width 0 but still the
// full font height; without a font both are 0.
SIZE Extent(DeviceContext& dc, const std::vector<uint32_t>& cps) {
  FontFace* font = FaceOf(dc);
  if (!font) return SIZE{0, 0};
  long long w = 0;
  for (uint32_t c : cps) w += font->GlyphFor(c).advance;
  return SIZE{static_cast<LONG>(w), font->tm.tmHeight};
}

// Narrow text in the code page of the font's charset.
std::vector<uint32_t> DecodeNarrow(DeviceContext& dc, const char* text, int n) {
  std::vector<uint32_t> out;
  FontFace* font = FaceOf(dc);
  if (!font || n <= 0) return out;
  if (font->symbol) {
    // The cast matters where char is signed: byte 0xE9 would otherwise widen to 0xFFFFFFE9 instead
    // of 0xE9.
    for (int i = 0; i < n; ++i) out.push_back(SymbolToUnicode(static_cast<uint8_t>(text[i])));
    return out;
  }
  // The code page of the font's charset; DEFAULT_CHARSET takes the process code page.
  const UINT cp = font->code_page == 0 ? GetACP() : font->code_page;
  // The first call only asks for the length. As n is explicit, no terminator is added to the
  // count.
  const int need = MultiByteToWideChar(cp, 0, text, n, nullptr, 0);
  // If the code page cannot be used, each byte becomes the code point of the same value, so text
  // still appears.
  if (need <= 0) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(text[i]));
    return out;
  }
  std::u16string wide(static_cast<size_t>(need), u'\0');
  const int got = MultiByteToWideChar(cp, 0, text, n, reinterpret_cast<LPWSTR>(wide.data()), need);
  wide.resize(static_cast<size_t>(std::max(0, got)));
  return CodePoints(*font, reinterpret_cast<const WCHAR*>(wide.data()),
                    static_cast<int>(wide.size()));
}

}  // namespace
}  // namespace tavelo::platform::gdi

using namespace tavelo::platform::gdi;

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || count < 0 || (!text && count > 0)) return FALSE;
  FontFace* font = FaceOf(*dc);
  if (!font) return FALSE;
  return DrawGlyphRun(*dc, x, y, CodePoints(*font, text, count), nullptr, nullptr, nullptr) ? TRUE
                                                                                        : FALSE;
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || count < 0 || (!text && count > 0)) return FALSE;
  // Needs no font check of its own: without a font DecodeNarrow returns an empty list and
  // DrawGlyphRun returns false.
  return DrawGlyphRun(*dc, x, y, DecodeNarrow(*dc, text, count), nullptr, nullptr, nullptr) ? TRUE
                                                                                        : FALSE;
}

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                        UINT count, const INT* dx) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || (!text && count > 0)) return FALSE;
  FontFace* font = FaceOf(*dc);
  if (!font) return FALSE;
  std::vector<uint32_t> cps;
  if (options & ETO_GLYPH_INDEX) {
    return FALSE;  // glyph indices are not offered
  }
  cps = CodePoints(*font, text, static_cast<int>(count));
  std::vector<INT> advances;
  // dx has one entry per UTF-16 unit. Three units holding one pair become two code points, and
  // from the pair on each entry would belong to the wrong character.
  if (dx && cps.size() != count) dx = nullptr;  // surrogate pairs: fall back to the font
  const RECT* opaque = (options & ETO_OPAQUE) && rect ? rect : nullptr;
  const RECT* clip = (options & ETO_CLIPPED) && rect ? rect : nullptr;
  // An opaque rectangle replaces the cell fill.
  int saved_mode = dc->st.bk_mode;
  // DrawGlyphRun already skips the cell on a pixel surface when it has an opaque rectangle; the
  // mode change also reaches the printer, which is handed dc. It is put back below whether or not
  // drawing succeeds.
  if (opaque) dc->st.bk_mode = TRANSPARENT;
  const bool ok = DrawGlyphRun(*dc, x, y, cps, dx, opaque, clip);
  dc->st.bk_mode = saved_mode;
  return ok ? TRUE : FALSE;
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !size || count < 0 || (!text && count > 0)) return FALSE;
  FontFace* font = FaceOf(*dc);
  if (!font) return FALSE;
  *size = Extent(*dc, CodePoints(*font, text, count));
  return TRUE;
}

BOOL WINAPI GetTextExtentPointW(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32W(hdc, text, count, size);
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !size || count < 0 || (!text && count > 0)) return FALSE;
  *size = Extent(*dc, DecodeNarrow(*dc, text, count));
  return TRUE;
}

BOOL WINAPI GetTextExtentPointA(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32A(hdc, text, count, size);
}

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !metrics) return FALSE;
  FontFace* font = FaceOf(*dc);
  if (!font) return FALSE;
  *metrics = font->tm;
  return TRUE;
}

namespace {
// Calls glyph(i, g) for the characters first..last of the DC's font, i counting from 0. The
// range is walked by its count so that a last of 0xFFFFFFFF cannot wrap the loop around.
template <class Each>
BOOL ForEachCharGlyph(HDC hdc, UINT first, UINT last, const void* out, Each&& glyph) {
  DeviceContext* dc = LookupDC(hdc);
  // The range is inclusive, so first == last is one character, and out must have room for last -
  // first + 1 entries.
  if (!dc || !out || last < first || last - first > 0x10FFFF) return FALSE;
  FontFace* font = FaceOf(*dc);
  if (!font) return FALSE;
  for (UINT i = 0; i <= last - first; ++i) {
    const UINT c = first + i;
    glyph(i, font->GlyphFor(font->symbol ? SymbolToUnicode(c) : c));
  }
  return TRUE;
}
}  // namespace

BOOL WINAPI GetCharWidth32W(HDC hdc, UINT first, UINT last, LPINT widths) {
  return ForEachCharGlyph(hdc, first, last, widths,
                          [&](UINT i, const Glyph& g) { widths[i] = g.advance; });
}

BOOL WINAPI GetCharABCWidthsW(HDC hdc, UINT first, UINT last, LPABC widths) {
  return ForEachCharGlyph(hdc, first, last, widths, [&](UINT i, const Glyph& g) {
    ABC& abc = widths[i];
    abc.abcA = g.abc_a;
    // B is kept at 1 or more and C takes up the difference, so A + B + C still equals the advance:
    // a blank glyph with advance 5 and a = b = 0 reports 0, 1 and 4.
    abc.abcB = static_cast<UINT>(std::max(1, g.abc_b));
    abc.abcC = g.advance - g.abc_a - static_cast<int>(abc.abcB);
  });
}

int WINAPI GetTextFaceW(HDC hdc, int count, LPWSTR face) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !dc->st.font) return 0;
  // Reports the name that was asked for in the LOGFONT, not that of the face realised for it.
  const LOGFONTW& lf = dc->st.font->lf;
  int n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
  // A null buffer asks for the size, terminator included: 6 for "Arial".
  if (!face) return n + 1;
  if (count <= 0) return 0;
  // One place is kept for the terminator: "Arial" with count 4 gives "Ari" and returns 4.
  const int k = std::min(n, count - 1);
  for (int i = 0; i < k; ++i) face[i] = lf.lfFaceName[i];
  face[k] = 0;
  return k + 1;
}
