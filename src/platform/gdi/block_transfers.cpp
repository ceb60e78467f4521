// The block-transfer engine: patterns, span fills, block transfers with every ternary raster
// operation, stretching, the DIB transfers, pixels, rectangles and ScrollDC.
#include "platform/gdi/block_transfers.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/printer_device.h"
#include "platform/kernel/errors.h"

namespace tavelo::platform::gdi {

namespace {

COLORREF (*g_system_color)(int) = nullptr;

// The eight rows of each hatch style, bit 7 the leftmost pixel.
const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // HS_HORIZONTAL
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// The % operator keeps the sign of a, so -1 % 8 is -1; adding m gives 7. Patterns therefore tile
// without a break to the left of and above their origin. m must be positive.
inline int Mod(int a, int m) {
  const int r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

void SetSystemColorSource(COLORREF (*get)(int index)) { g_system_color = get; }

// An installed source receives every index unchecked; the range test covers just the built-in
// table, where an index outside it gives 0, black.
COLORREF SystemColor(int index) {
  if (g_system_color) return g_system_color(index);
  // Classic defaults until the window manager installs its table.
  static const COLORREF kDefaults[31] = {
      0xC8D0D4, 0x984E0A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
      0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
      0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
      0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xD77800, 0xC8D0D4};
  return (index >= 0 && index < 31) ? kDefaults[index] : 0;
}

// Writes n pattern values for the buffer pixels starting at (x, y). A 1 in clear_out marks a pixel
// the pattern leaves untouched. A pattern that is not solid must have a width and height above
// zero.
void Pattern::Row(int y, int x, int n, uint32_t* out, uint8_t* clear_out) const {
  if (solid) {
    std::fill(out, out + n, color);
    if (clear_out) std::fill(clear_out, clear_out + n, 0);
    return;
  }
  const int py = Mod(y - org.y, h);
  const uint32_t* row = px.data() + static_cast<size_t>(py) * w;
  // With an origin of 3, a width of 8 and x = 1 the walk starts at Mod(-2, 8) = 6 and goes on 7,
  // 0, 1.
  int px0 = Mod(x - org.x, w);
  for (int i = 0; i < n; ++i) {
    out[i] = row[px0];
    if (clear_out) clear_out[i] = has_clear ? clear[static_cast<size_t>(py) * w + px0] : 0;
    if (++px0 == w) px0 = 0;
  }
}

Pattern SolidPattern(const PixelView& v, COLORREF c) {
  Pattern p;
  p.solid = true;
  p.color = ColorToPhys(v, c);
  return p;
}

// Turns a brush into values in the destination's own pixel format, so the result fits only views
// of that format. A null brush gives a pattern marked none: the fill functions draw nothing with
// it, while Transfer replaces it with zero bits.
Pattern BrushPattern(DeviceContext& dc, const PixelView& v, const BrushObject* b) {
  Pattern p;
  if (!b || b->style == BS_NULL) {
    p.none = true;
    return p;
  }
  // The origin belongs to the DC and not to the rectangle being drawn, so fills made side by side
  // join without a seam.
  p.org = POINT{dc.device_origin.x + dc.st.brush_org.x, dc.device_origin.y + dc.st.brush_org.y};
  if (b->style == BS_SOLID) {
    p.color = ColorToPhys(v, b->color);
    return p;
  }
  p.solid = false;
  if (b->style == BS_HATCHED) {
    p.w = p.h = 8;
    p.px.resize(64);
    const uint32_t fg = ColorToPhys(v, b->color);
    const uint32_t bg = ColorToPhys(v, dc.st.bk_color);
    // In transparent mode the gaps between hatch lines must keep the destination. They get their
    // own mask, since no pixel value could stand for "leave alone".
    if (dc.st.bk_mode == TRANSPARENT) {
      p.has_clear = true;
      p.clear.resize(64);
    }
    // A hatch number outside the table is pulled to the nearest style, which keeps the index below
    // inside kHatch.
    const int style = std::clamp(b->hatch, 0, 5);
    for (int yy = 0; yy < 8; ++yy)
      for (int xx = 0; xx < 8; ++xx) {
        // Bit 7 is column 0: the first row of style 3 is 0x01, so its one line pixel is at xx = 7.
        const bool on = (kHatch[style][yy] >> (7 - xx)) & 1;
        p.px[yy * 8 + xx] = on ? fg : bg;
        if (p.has_clear) p.clear[yy * 8 + xx] = on ? 0 : 1;
      }
    return p;
  }
  // Pattern brushes: a monochrome bitmap takes the DC's text (0) and background (1) colours.
  const auto& pat = *b->pattern;
  // Every remaining style is taken as a bitmap brush and must carry a pattern.
  p.w = pat.width;
  p.h = pat.height;
  p.px.resize(pat.pixels.size());
  const uint32_t fg = ColorToPhys(v, dc.st.text_color);
  const uint32_t bg = ColorToPhys(v, dc.st.bk_color);
  for (size_t i = 0; i < pat.pixels.size(); ++i)
    p.px[i] = pat.mono ? (pat.pixels[i] ? bg : fg) : RgbToPhys(v, pat.pixels[i]);
  return p;
}

namespace {

// Applies one clipped span: the destination row is used in place for 32 bits.
void ApplySpan(const PixelView& v, int y, int x0, int x1, const Pattern& p, uint8_t code,
               const uint32_t* s, int s_step) {
  // The span is [x0, x1) and must already lie inside the view and the clip; nothing here checks it
  // again.
  const int n = x1 - x0;
  if (n <= 0) return;
  const uint32_t mask = PhysMask(v);
  // Fixed buffers on the stack avoid an allocation for each span. A span of 1300 pixels is handled
  // as 512, 512 and 276.
  uint32_t pbuf[512];
  uint8_t cbuf[512];
  uint32_t dbuf[512];
  uint32_t keep[512];
  for (int off = 0; off < n; off += 512) {
    const int m = std::min(512, n - off);
    const int x = x0 + off;
    // A solid pattern needs no buffer: the pointer stays on the one colour and a step of 0 reads
    // it again for each pixel.
    const uint32_t* pp = nullptr;
    int p_step = 0;
    if (RopUsesPattern(code)) {
      if (p.solid) {
        pp = &p.color;
      } else {
        p.Row(y, x, m, pbuf, p.has_clear ? cbuf : nullptr);
        pp = pbuf;
        p_step = 1;
      }
    }
    // The source moves on with the piece, scaled by its step, so a step of 0 would stay on one
    // source value.
    const uint32_t* ss = s ? s + static_cast<ptrdiff_t>(off) * s_step : nullptr;
    uint32_t* d;
    if (v.bpp == 32) {
      d = reinterpret_cast<uint32_t*>(v.Row(y)) + x;
      // Fast paths for the commonest operations on true colour.
      if (code == 0xCC && ss && s_step == 1 && !p.has_clear) {
        std::memcpy(d, ss, static_cast<size_t>(m) * 4);
        continue;
      }
      if (code == 0xF0 && p.solid && !p.has_clear) {
        std::fill(d, d + m, p.color);
        continue;
      }
    } else {
      // Other depths are unpacked to one 32-bit value per pixel, combined in dbuf and packed again
      // by WriteRow at the end of the piece.
      ReadRow(v, y, x, m, dbuf);
      d = dbuf;
    }
    const bool clear = p.has_clear && RopUsesPattern(code) && !p.solid;
    // At 32 bits d is the destination itself, so its old pixels must be saved before the operation
    // overwrites them. The marked ones are put back afterwards.
    if (clear) std::memcpy(keep, d, static_cast<size_t>(m) * 4);
    RopRow(code)(d, ss, s_step, pp, p_step, m, mask);
    if (clear)
      for (int i = 0; i < m; ++i)
        if (cbuf[i]) d[i] = keep[i];
    if (v.bpp != 32) WriteRow(v, y, x, m, dbuf);
  }
}

}  // namespace

// Draws one row of [x0, x1) through the clip without reporting it to the DC: a caller has to call
// Touch for the area itself, unlike with FillBufferRect.
void FillSpan(DeviceContext& dc, const PixelView& v, int y, int x0, int x1, const Pattern& p,
              uint8_t code) {
  if (p.none || x0 >= x1) return;
  const Region& clip = dc.Clip();
  for (const RECT& c : clip.Rects()) {
    if (y < c.top || y >= c.bottom) continue;
    const int a = std::max(x0, static_cast<int>(c.left));
    const int b = std::min(x1, static_cast<int>(c.right));
    if (a < b) ApplySpan(v, y, a, b, p, code, nullptr, 0);
  }
}

// The rectangle is in buffer coordinates, with the DC's offset already added. The operation must
// not read a source, as none is passed on.
void FillBufferRect(DeviceContext& dc, const RECT& r, const Pattern& p, uint8_t code) {
  if (p.none || RectEmpty(r)) return;
  const PixelView v = dc.View();
  if (!v.Valid()) return;
  const Region& clip = dc.Clip();
  for (const RECT& c : clip.Rects()) {
    const RECT i = IntersectRects(c, r);
    if (RectEmpty(i)) continue;
    for (int y = i.top; y < i.bottom; ++y) ApplySpan(v, y, i.left, i.right, p, code, nullptr, 0);
  }
  // Reports the rectangle as asked for, not cut to the clip.
  dc.Touch(r);
}

namespace {

// Converts n source pixels of source row sy from sx (all inside the source) into destination
// physical values, with the documented monochrome rules.
struct Converter {
  // kSame copies the bits, the two mono modes apply the DC colour rules, kLut looks up sources of
  // up to 8 bits and kGeneral goes through RGB for each pixel.
  enum class Mode { kSame, kMonoToColor, kColorToMono, kGeneral, kLut };
  Mode mode = Mode::kGeneral;
  // Both point at the views given to Init, which must outlive the converter and keep their format.
  const PixelView* s = nullptr;
  const PixelView* d = nullptr;
  uint32_t fg = 0, bg = 0;  // mono to colour: 0 -> text colour, 1 -> background colour
  uint32_t src_bk = 0;      // colour to mono: the source background colour (physical)
  std::vector<uint32_t> lut;

  // The monochrome cases are tested first because they take their colours from the DCs and not
  // from a colour table.
  void Init(const Source& src, const PixelView& dv, const DeviceContext& dst) {
    s = &src.view;
    d = &dv;
    const bool dst_mono = dv.mono;
    if (src.mono_ddb && !dst_mono) {
      mode = Mode::kMonoToColor;
      fg = ColorToPhys(dv, dst.st.text_color);
      bg = ColorToPhys(dv, dst.st.bk_color);
    } else if (!src.mono_ddb && dst_mono) {
      mode = Mode::kColorToMono;
      src_bk = ColorToPhys(src.view, src.bk_color);
    } else if (src.mono_ddb && dst_mono) {
      mode = Mode::kSame;
    } else if (s->bpp == dv.bpp && s->bpp >= 16 && s->rgb565 == dv.rgb565) {
      mode = Mode::kSame;
    } else if (s->bpp <= 8) {
      mode = Mode::kLut;
      // One entry for each possible pixel value, 256 at 8 bits, so each colour is matched to the
      // destination once and not again for every pixel.
      lut.resize(static_cast<size_t>(1) << s->bpp);
      for (size_t i = 0; i < lut.size(); ++i)
        lut[i] = RgbToPhys(dv, PhysToRgb(*s, static_cast<uint32_t>(i)));
    } else {
      mode = Mode::kGeneral;
    }
  }
  uint32_t One(uint32_t p) const {
    switch (mode) {
      case Mode::kSame: return p;
      case Mode::kMonoToColor: return p ? bg : fg;
      // Only an exact match with the source DC's background becomes 1. With a white background,
      // white gives 1 and even a nearly white pixel gives 0.
      case Mode::kColorToMono: return p == src_bk ? 1 : 0;
      case Mode::kLut: return lut[p];
      case Mode::kGeneral: return RgbToPhys(*d, PhysToRgb(*s, p));
    }
    return p;
  }
  void Row(int sy, int sx, int n, uint32_t* out) const {
    // The row is read into out and converted in place, so out needs room for n values and no
    // second buffer.
    ReadRow(*s, sy, sx, n, out);
    if (mode == Mode::kSame) return;
    for (int i = 0; i < n; ++i) out[i] = One(out[i]);
  }
};

}  // namespace

namespace {

// Stretching picks, for destination pixel i, the source pixel whose centre lies nearest to the
// destination pixel's centre (ties to the lower one).
int StretchPick(int i, int src, int dst) { return static_cast<int>((2LL * i + 1) * src / (2LL * dst)); }

// The source pixels that destination pixel i of a stretch along one axis stands for: the one it
// picks and, when shrinking, those left out since the previous pick, which the stepping of the
// blitter leaves to the pixel that ends their run.
struct StretchRun {
  // Both ends are included, and first is never above last for the sizes used here.
  int first, last;
};

// Shrinking 10 pixels to 4 picks 1, 3, 6 and 8, so the runs are 0-1, 2-3, 4-6 and 7-8. When
// enlarging, a run is the picked pixel alone.
StretchRun StretchRunOf(int i, int src, int dst, bool flip) {
  StretchRun run{StretchPick(i, src, dst), StretchPick(i, src, dst)};
  if (src > dst) run.first = i == 0 ? 0 : StretchPick(i - 1, src, dst) + 1;
  // Mirroring swaps the ends as well as the positions, so that first stays the lower one: 0-1 of
  // 10 becomes 8-9.
  if (flip) run = StretchRun{src - 1 - run.last, src - 1 - run.first};
  return run;
}

// The source rows of destination row dy combined into `merged` (n pixels from column `from`, in
// the destination's pixel format); false when none of them lies in the source.
template <class Combine>
bool MergeSourceRows(const Converter& conv, const PixelView& sv, int sy, int sh, int h, int dy,
                     bool flip_y, int from, int n, Combine combine, uint32_t* line,
                     uint32_t* merged) {
  // The first row found is converted straight into merged; later ones go into line and are
  // combined with it. Since conversion comes first, AND and OR work on destination values. Rows
  // outside the source are skipped.
  const StretchRun rows = StretchRunOf(dy, sh, h, flip_y);
  bool any = false;
  for (int j = rows.first; j <= rows.last; ++j) {
    const long long row = static_cast<long long>(sy) + j;
    if (row < 0 || row >= sv.height) continue;
    conv.Row(static_cast<int>(row), from, n, any ? line : merged);
    if (any)
      for (int i = 0; i < n; ++i) merged[i] = combine(merged[i], line[i]);
    any = true;
  }
  return any;
}

}  // namespace

// The common path of the block and DIB transfers. Coordinates are buffer positions with the DC
// offsets added; sizes may be negative. It normalises the rectangles, prepares pattern and source,
// then draws each clip rectangle by plain copy, averaging, merging or picking. Having nothing to
// draw counts as success; false means a missing source, a printer that failed or a DC other than
// the screen without pixels.
bool Transfer(DeviceContext& dst, int x, int y, int w, int h, const Source* src, int sx, int sy,
              int sw, int sh, DWORD rop) {
  // The third byte of a raster operation is its truth table: SRCCOPY, 0x00CC0020, gives 0xCC.
  const uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
  const bool use_src = RopUsesSource(code);
  if (use_src && !src) return false;
  // Tested before the view is fetched, as a printer does its own drawing. It receives the signed
  // sizes, before the normalising below.
  if (dst.printer)
    return dst.printer->Transfer(dst, ClampCoord(x), ClampCoord(y), ClampCoord(w), ClampCoord(h),
                                 use_src ? src : nullptr, ClampCoord(sx), ClampCoord(sy),
                                 ClampCoord(sw), ClampCoord(sh), rop);
  // Limited before sums such as x + w are formed from them.
  x = ClampCoord(x);
  y = ClampCoord(y);
  w = ClampCoord(w);
  h = ClampCoord(h);
  sx = ClampCoord(sx);
  sy = ClampCoord(sy);
  sw = ClampCoord(sw);
  sh = ClampCoord(sh);
  const PixelView dv = dst.View();
  if (!dv.Valid()) return dst.kind == DeviceContext::Kind::kScreen;
  if (w == 0 || h == 0) return true;
  // Without a source, equal sizes make the two flip tests below come out false.
  if (!use_src) {
    sw = w;
    sh = h;
  }
  if (use_src && (sw == 0 || sh == 0)) return true;
  // Mirroring: a sign difference between the two sizes flips that axis.
  const bool flip_x = (w < 0) != (sw < 0);
  const bool flip_y = (h < 0) != (sh < 0);
  // The flips had to be taken first, as the signs are lost here. A negative size extends back from
  // its corner: x = 100 with w = -30 becomes x = 70 with w = 30. When both sizes of an axis are
  // negative nothing is mirrored.
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  if (sw < 0) {
    sx += sw;
    sw = -sw;
  }
  if (sh < 0) {
    sy += sh;
    sh = -sh;
  }
  Pattern pat;
  if (RopUsesPattern(code)) {
    pat = BrushPattern(dst, dv, dst.st.brush);
    // A null brush leaves the pattern as zero bits, which is what GDI's blitter sees.
    if (pat.none) {
      pat = Pattern();
      pat.color = 0;
    }
  }
  const RECT drect{x, y, x + w, y + h};
  const Region& clip = dst.Clip();
  // Leaves before the source is copied or a buffer allocated.
  if (!clip.Intersects(drect)) return true;
  // Mirroring at equal size also takes the stretching path, because the plain path reads columns
  // in ascending order only.
  const bool stretch = use_src && (sw != w || sh != h || flip_x || flip_y);

  if (!use_src) {
    FillBufferRect(dst, drect, pat, code);
    return true;
  }

  // Reading and writing the same pixels: work from a copy of the source rows.
  Source local = *src;
  std::vector<uint8_t> copy;
  // Views with the same top address are taken as the same surface. Without the copy, a row already
  // drawn could be read again as source when the rectangles overlap.
  if (src->view.top == dv.top) {
    // Only the rows the source rectangle touches are copied, at their full width.
    const int top = std::max(0, sy), bottom = std::min(src->view.height, sy + sh);
    if (top < bottom) {
      const size_t row_bytes = static_cast<size_t>(std::abs(src->view.pitch));
      copy.resize(row_bytes * (bottom - top));
      for (int r = top; r < bottom; ++r)
        std::memcpy(copy.data() + row_bytes * (r - top), src->view.Row(r), row_bytes);
      // The base is moved back so that rows keep their old numbers: with top = 100, Row(100) is
      // the start of the copy. Rows outside [top, bottom) must not be read through this view. The
      // pitch is positive now, whatever the source had.
      local.view.top = copy.data() - static_cast<ptrdiff_t>(row_bytes) * top;
      local.view.pitch = static_cast<ptrdiff_t>(row_bytes);
    }
  }
  const PixelView& sv = local.view;
  Converter conv;
  conv.Init(local, dv, dst);
  const int stretch_mode = dst.st.stretch_mode;

  // Buffers are sized by what can be drawn (the clipped destination), never by the requested
  // size, so that a huge rectangle from a caller cannot make a huge allocation.
  const RECT vis = IntersectRects(clip.Bounds(), drect);
  const size_t span_max = static_cast<size_t>(vis.right - vis.left) + 1;
  std::vector<uint32_t> srow(span_max);
  // The source columns that are both asked for and present, as [src_a, src_b). With sx = -5, sw =
  // 20 and a bitmap 10 wide they are 0 to 10. If nothing is left, src_a is not below src_b and the
  // stretching paths skip their rows.
  const int src_a = static_cast<int>(std::max<long long>(0, sx));
  const int src_b = static_cast<int>(std::min<long long>(sv.width, static_cast<long long>(sx) + sw));
  std::vector<uint32_t> line(static_cast<size_t>(std::max(0, src_b - src_a)) + 1);
  // Picks first and mirrors afterwards, so a flipped stretch uses the same pixels in reverse: 4
  // columns drawn over 8 give 0 for i = 0, or 3 when flipped.
  auto xmap = [&](int i) {
    const int j = StretchPick(i, sw, w);
    return flip_x ? sw - 1 - j : j;
  };
  // Shrinking under BLACKONWHITE and WHITEONBLACK combines the pixels that are left out with the
  // one that is kept (AND keeps black, OR keeps white); COLORONCOLOR only keeps it.
  const bool merge_and = stretch_mode == BLACKONWHITE, merge_or = stretch_mode == WHITEONBLACK;
  // Enlarging leaves no pixel out, so it takes the plain picking path in each of these modes.
  const bool merge = (merge_and || merge_or) && (sw > w || sh > h);
  auto combine = [&](uint32_t a, uint32_t b) { return merge_and ? (a & b) : (a | b); };
  std::vector<uint32_t> merged(line.size());
  std::vector<double> acc, wsum;
  std::vector<uint32_t> rgb_row(line.size());  // source row as 0x00RRGGBB, for HALFTONE
  // The source row held in rgb_row. When enlarging, neighbouring destination rows often need the
  // same one and it is not read again. -1 matches no row, as negative rows are skipped before the
  // comparison.
  long long rgb_row_index = -1;
  for (const RECT& c : clip.Rects()) {
    RECT r = IntersectRects(c, drect);
    if (RectEmpty(r)) continue;
    for (int yy = r.top; yy < r.bottom; ++yy) {
      // Measured from the whole rectangle and not from the clip piece, so the pieces fit together
      // as one picture.
      const int dy = yy - y;
      if (!stretch) {
        const long long syy = static_cast<long long>(sy) + dy;
        if (syy < 0 || syy >= sv.height) continue;
        // Columns whose source lies outside the source bitmap are left alone.
        const int a = static_cast<int>(std::max<long long>(r.left, static_cast<long long>(x) - sx));
        // Source column 0 lands at x - sx and the end of the source at x + width - sx. With x =
        // 10, sx = -4 and a source 20 wide, only columns 14 to 33 can be drawn.
        const int b = static_cast<int>(
            std::min<long long>(r.right, static_cast<long long>(x) + sv.width - sx));
        if (a >= b) continue;
        const int sxx = sx + (a - x);
        const int n = b - a;
        // Here the source row can be used where it lies, without a conversion into srow.
        if (conv.mode == Converter::Mode::kSame && sv.bpp == 32 && dv.bpp == 32) {
          const uint32_t* sp = reinterpret_cast<const uint32_t*>(sv.Row(static_cast<int>(syy))) + sxx;
          if (code == 0xCC) {
            // The hot path: a plain copy of the row.
            std::memcpy(reinterpret_cast<uint32_t*>(dv.Row(yy)) + a, sp,
                        static_cast<size_t>(n) * 4);
            continue;
          }
          ApplySpan(dv, yy, a, b, pat, code, sp, 1);
        } else {
          conv.Row(static_cast<int>(syy), sxx, n, srow.data());
          ApplySpan(dv, yy, a, b, pat, code, srow.data(), 1);
        }
        continue;
      }
      // Stretching.
      const bool halftone = stretch_mode == HALFTONE && !sv.mono && !dv.mono &&
                            !local.mono_ddb;
      const int a = r.left, n = r.right - r.left;
      if (halftone) {
        // Box filter: each destination pixel averages the source area it covers.
        const double y0 = static_cast<double>(dy) * sh / h;
        // The area is a fraction of rows: with 3 source rows drawn as 2, destination row 0 covers
        // 0 to 1.5.
        const double y1 = static_cast<double>(dy + 1) * sh / h;
        // Three colour sums and one weight for each destination pixel, started afresh for every
        // destination row.
        acc.assign(static_cast<size_t>(n) * 3, 0.0);
        wsum.assign(static_cast<size_t>(n), 0.0);
        for (int s_row = static_cast<int>(y0); s_row < sh && s_row < y1; ++s_row) {
          // The share of this source row inside the covered area. In the case of 3 rows to 2, row
          // 0 counts 1 and row 1 counts 0.5 for the first destination row.
          const double wy = std::min<double>(s_row + 1, y1) - std::max<double>(s_row, y0);
          if (wy <= 0) continue;
          // Weights are computed in unmirrored positions; mirroring only changes which source row
          // is read.
          const long long src_row = static_cast<long long>(flip_y ? sh - 1 - s_row : s_row) + sy;
          if (src_row < 0 || src_row >= sv.height || src_a >= src_b) continue;
          if (src_row != rgb_row_index) {
            ReadRow(sv, static_cast<int>(src_row), src_a, src_b - src_a, rgb_row.data());
            // At 24 and 32 bits the channels are taken from the value as read; other depths are
            // turned into RGB first, because averaging packed values or table indexes would mix up
            // the channels.
            if (sv.bpp != 32 && sv.bpp != 24)
              for (int i = 0; i < src_b - src_a; ++i) rgb_row[i] = PhysToRgb(sv, rgb_row[i]);
            rgb_row_index = src_row;
          }
          for (int k = 0; k < n; ++k) {
            const int i = a - x + k;
            const double x0 = static_cast<double>(i) * sw / w;
            const double x1 = static_cast<double>(i + 1) * sw / w;
            for (int s_col = static_cast<int>(x0); s_col < sw && s_col < x1; ++s_col) {
              const double wx = std::min<double>(s_col + 1, x1) - std::max<double>(s_col, x0);
              if (wx <= 0) continue;
              const long long src_col =
                  static_cast<long long>(flip_x ? sw - 1 - s_col : s_col) + sx;
              // A missing column adds neither colour nor weight, so a pixel at the source's edge
              // averages what is there and is not darkened.
              if (src_col < src_a || src_col >= src_b) continue;
              const uint32_t rgb = rgb_row[static_cast<size_t>(src_col - src_a)];
              const double wt = wx * wy;
              acc[k * 3] += wt * ((rgb >> 16) & 0xFF);
              acc[k * 3 + 1] += wt * ((rgb >> 8) & 0xFF);
              acc[k * 3 + 2] += wt * (rgb & 0xFF);
              wsum[k] += wt;
            }
          }
        }
        int start = -1;
        // Runs one step past the end to draw the last run. A pixel without weight has no source
        // behind it; it ends the run and keeps its old value.
        for (int k = 0; k <= n; ++k) {
          if (k == n || wsum[k] <= 0) {
            // In this branch srow is indexed by k, so the run begins at srow + start. The other
            // stretching branches fill srow from 0 for each run.
            if (start >= 0) ApplySpan(dv, yy, a + start, a + k, pat, code, srow.data() + start, 1);
            start = -1;
            continue;
          }
          const double ws = wsum[k];
          // Dividing by the weight actually gathered gives the average, and 0.5 rounds it: black
          // and white in equal parts give 127.5, stored as 128.
          const uint32_t rr = static_cast<uint32_t>(acc[k * 3] / ws + 0.5);
          const uint32_t gg = static_cast<uint32_t>(acc[k * 3 + 1] / ws + 0.5);
          const uint32_t bb = static_cast<uint32_t>(acc[k * 3 + 2] / ws + 0.5);
          srow[k] = RgbToPhys(dv, (rr << 16) | (gg << 8) | bb);
          if (start < 0) start = k;
        }
        continue;
      }
      if (src_a >= src_b) continue;
      if (merge) {
        // Rows are combined first and the columns of the result afterwards. A false result means
        // no source row exists for this line, which then stays as it was.
        if (!MergeSourceRows(conv, sv, sy, sh, h, dy, flip_y, src_a, src_b - src_a, combine,
                             line.data(), merged.data()))
          continue;
        // start is the destination column where the current run began, or -1 outside a run; k is
        // the number of values stored for it.
        int start = -1, k = 0;
        for (int xx = a; xx < r.right; ++xx) {
          // The source columns this pixel stands for, as a run in mirrored order when flipped.
          const StretchRun run = StretchRunOf(xx - x, sw, w, flip_x);
          bool any = false;
          uint32_t value = 0;
          for (int j = run.first; j <= run.last; ++j) {
            const long long col = static_cast<long long>(sx) + j;
            // Columns outside the source take no part. Counting them as 0 would turn an AND result
            // black at the edge.
            if (col < src_a || col >= src_b) continue;
            const uint32_t v = merged[static_cast<size_t>(col - src_a)];
            value = any ? combine(value, v) : v;
            any = true;
          }
          if (!any) {
            if (start >= 0) ApplySpan(dv, yy, start, xx, pat, code, srow.data(), 1);
            start = -1;
            k = 0;
            continue;
          }
          if (start < 0) start = xx;
          srow[k++] = value;
        }
        if (start >= 0) ApplySpan(dv, yy, start, r.right, pat, code, srow.data(), 1);
        continue;
      }
      // What remains is keeping one source row and one source column for each destination pixel,
      // both when enlarging and when shrinking without a merge.
      int srow_index = StretchPick(dy, sh, h);
      if (flip_y) srow_index = sh - 1 - srow_index;
      const long long syy = static_cast<long long>(sy) + srow_index;
      if (syy < 0 || syy >= sv.height) continue;
      // Read the needed part of the source row once, then pick columns.
      conv.Row(static_cast<int>(syy), src_a, src_b - src_a, line.data());
      int k = 0;
      int start = -1;
      for (int xx = a; xx < r.right; ++xx) {
        const long long col = static_cast<long long>(sx) + xmap(xx - x);
        // A column without source ends the run: what was gathered is drawn, and the pixel itself
        // stays untouched.
        if (col < src_a || col >= src_b) {
          if (start >= 0) ApplySpan(dv, yy, start, xx, pat, code, srow.data(), 1);
          start = -1;
          k = 0;
          continue;
        }
        if (start < 0) start = xx;
        srow[k++] = line[static_cast<size_t>(col - src_a)];
      }
      if (start >= 0) ApplySpan(dv, yy, start, r.right, pat, code, srow.data(), 1);
    }
  }
  // Reported once, after all clip pieces, with the whole rectangle.
  dst.Touch(drect);
  return true;
}

}  // namespace tavelo::platform::gdi

using namespace tavelo::platform::gdi;
using tavelo::platform::FailWith;
using tavelo::platform::Region;

namespace {

// Sorts the corners as well as adding the DC's offset, so a rectangle given from right to left, 10
// to 2, covers 2 to 10. The fill and frame functions do not use it, since they draw nothing for
// such input.
RECT LogicalRect(DeviceContext* dc, int l, int t, int r, int b) {
  const int ox = dc->OffX(), oy = dc->OffY();
  return RECT{OffsetCoord(std::min(l, r), ox), OffsetCoord(std::min(t, b), oy),
              OffsetCoord(std::max(l, r), ox), OffsetCoord(std::max(t, b), oy)};
}

// Takes the view and background colour as they are now. Success does not mean that there are
// pixels: callers test the view themselves.
bool MakeSource(DeviceContext* dc, Source* out) {
  if (!dc) return false;
  out->view = dc->View();
  out->mono_ddb = dc->IsMonoTarget();
  out->bk_color = dc->st.bk_color;
  return true;
}

// The result may be temp itself, so temp must live as long as the result is used. COLOR_WINDOW +
// 1, which is 6, gives system colour 5.
BrushObject* BrushFromHandle(HBRUSH brush, BrushObject* temp) {
  // FillRect also takes a system colour index + 1 in place of a brush.
  const auto value = reinterpret_cast<uintptr_t>(brush);
  if (value >= 1 && value <= 31) {
    temp->style = BS_SOLID;
    temp->color = SystemColor(static_cast<int>(value) - 1);
    return temp;
  }
  return LookupBrush(brush);
}

}  // namespace

// An operation that reads a source is refused, as there is none to give. Negative sizes are passed
// on and turned round in Transfer.
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  const uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
  if (RopUsesSource(code)) return FALSE;
  return Transfer(*dc, OffsetCoord(x, dc->OffX()), OffsetCoord(y, dc->OffY()), width, height,
                  nullptr, 0, 0, 0, 0, rop)
             ? TRUE
             : FALSE;
}

// The source DC matters only when the operation reads it; otherwise src may be null. A screen
// source without pixels succeeds without drawing.
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y,
                   DWORD rop) {
  DeviceContext* d = LookupDC(dest);
  if (!d) return FALSE;
  const uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
  Source s;
  DeviceContext* sdc = LookupDC(src);
  if (RopUsesSource(code)) {
    if (!MakeSource(sdc, &s)) return FALSE;
    if (!s.view.Valid()) return sdc->kind == DeviceContext::Kind::kScreen ? TRUE : FALSE;
  }
  if (width < 0 || height < 0) {
    // BitBlt does not mirror; a negative size reaches back from the given corner.
    if (width < 0) {
      x += width;
      src_x += width;
      width = -width;
    }
    if (height < 0) {
      y += height;
      src_y += height;
      height = -height;
    }
  }
  // The same size is passed for both sides, so Transfer neither stretches nor mirrors.
  const bool ok = Transfer(*d, OffsetCoord(x, d->OffX()), OffsetCoord(y, d->OffY()), width, height,
                           RopUsesSource(code) ? &s : nullptr,
                           sdc ? OffsetCoord(src_x, sdc->OffX()) : 0,
                           sdc ? OffsetCoord(src_y, sdc->OffY()) : 0, width, height, rop);
  return ok ? TRUE : FALSE;
}

// Unlike BitBlt the signs go on unchanged, since Transfer reads mirroring from them: a width of
// 100 with a source width of -100 mirrors, and -100 with -100 does not.
BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x,
                       int src_y, int src_width, int src_height, DWORD rop) {
  DeviceContext* d = LookupDC(dest);
  if (!d) return FALSE;
  const uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
  Source s;
  DeviceContext* sdc = LookupDC(src);
  if (RopUsesSource(code)) {
    if (!MakeSource(sdc, &s)) return FALSE;
    if (!s.view.Valid()) return sdc->kind == DeviceContext::Kind::kScreen ? TRUE : FALSE;
  }
  const bool ok = Transfer(*d, OffsetCoord(x, d->OffX()), OffsetCoord(y, d->OffY()), width, height,
                           RopUsesSource(code) ? &s : nullptr,
                           sdc ? OffsetCoord(src_x, sdc->OffX()) : 0,
                           sdc ? OffsetCoord(src_y, sdc->OffY()) : 0,
                           src_width, src_height, rop);
  return ok ? TRUE : FALSE;
}

// A null argument or unknown handle gives 0. A DC without pixels and an empty rectangle give 1, as
// there was simply nothing to fill.
int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = LookupDC(hdc);
  BrushObject temp;
  BrushObject* b = BrushFromHandle(brush, &temp);
  if (!dc || !rect || !b) return 0;
  const PixelView v = dc->View();
  if (!v.Valid() && !dc->printer) return 1;
  // FillRect fills the rectangle as given: right and bottom excluded, nothing when inverted.
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  const int ox = dc->OffX(), oy = dc->OffY();
  const RECT r{OffsetCoord(rect->left, ox), OffsetCoord(rect->top, oy),
               OffsetCoord(rect->right, ox), OffsetCoord(rect->bottom, oy)};
  if (dc->printer) return dc->printer->FillRect(*dc, r, b) ? 1 : 0;
  // 0xF0 is the pattern copy: the brush replaces the destination.
  FillBufferRect(*dc, r, BrushPattern(*dc, v, b), 0xF0);
  return 1;
}

// An empty rectangle gives 0 here, where FillRect gives 1.
int WINAPI FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = LookupDC(hdc);
  BrushObject temp;
  BrushObject* b = BrushFromHandle(brush, &temp);
  if (!dc || !rect || !b) return 0;
  const PixelView v = dc->View();
  if (!v.Valid() && !dc->printer) return 1;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 0;
  const int l = OffsetCoord(rect->left, dc->OffX()), t = OffsetCoord(rect->top, dc->OffY());
  const int r = OffsetCoord(rect->right, dc->OffX()), btm = OffsetCoord(rect->bottom, dc->OffY());
  if (dc->printer) return dc->printer->FrameRect(*dc, RECT{l, t, r, btm}, b) ? 1 : 0;
  const Pattern p = BrushPattern(*dc, v, b);
  // The four strips overlap at the corners. That does no harm with a pattern copy, which stores
  // the same value twice; an XOR frame has to avoid it, as DrawFocusRect does.
  FillBufferRect(*dc, RECT{l, t, r, t + 1}, p, 0xF0);
  FillBufferRect(*dc, RECT{l, btm - 1, r, btm}, p, 0xF0);
  FillBufferRect(*dc, RECT{l, t, l + 1, btm}, p, 0xF0);
  FillBufferRect(*dc, RECT{r - 1, t, r, btm}, p, 0xF0);
  return 1;
}

BOOL WINAPI InvertRect(HDC hdc, const RECT* rect) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !rect) return FALSE;
  if (dc->printer) return FailWith(ERROR_NOT_SUPPORTED, FALSE);  // it would read the page
  const RECT r = LogicalRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  // 0x55 inverts the destination and ignores the pattern, so an empty one will do. Calling it
  // twice restores the pixels.
  FillBufferRect(*dc, r, Pattern(), 0x55);
  return TRUE;
}

BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rect) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !rect) return FALSE;
  if (dc->printer) return FailWith(ERROR_NOT_SUPPORTED, FALSE);
  const PixelView v = dc->View();
  if (!v.Valid()) return TRUE;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return TRUE;
  // Every other pixel of the one-pixel frame is inverted (XOR), so drawing it twice removes it.
  // The dots follow a checkerboard anchored at the DC's brush origin.
  Pattern p;
  p.solid = false;
  p.w = p.h = 2;
  p.org = POINT{dc->device_origin.x + dc->st.brush_org.x, dc->device_origin.y + dc->st.brush_org.y};
  const uint32_t on = PhysMask(v);
  // The two rows are on, off and off, on. Under the XOR code 0x5A, on flips all the pixel's bits
  // and 0 leaves it as it is.
  p.px = {on, 0, 0, on};
  const int l = OffsetCoord(rect->left, dc->OffX()), t = OffsetCoord(rect->top, dc->OffY());
  const int r = OffsetCoord(rect->right, dc->OffX()), b = OffsetCoord(rect->bottom, dc->OffY());
  FillBufferRect(*dc, RECT{l, t, r, t + 1}, p, 0x5A);
  // No pixel may be drawn twice, or the second XOR would undo the first. For rows 10 to 13 the top
  // strip is row 10, the bottom one row 13 and the sides cover 11 and 12. A frame one pixel high
  // or wide skips the strip that would coincide with another.
  if (b - 1 > t) FillBufferRect(*dc, RECT{l, b - 1, r, b}, p, 0x5A);
  if (b - 1 > t + 1) {
    FillBufferRect(*dc, RECT{l, t + 1, l + 1, b - 1}, p, 0x5A);
    if (r - 1 > l) FillBufferRect(*dc, RECT{r - 1, t + 1, r, b - 1}, p, 0x5A);
  }
  return TRUE;
}

// The region is in logical coordinates and is shifted by the DC's offset while drawing; the
// caller's region object is not changed. The brush must be a real handle, as system colour indexes
// are not translated here.
BOOL WINAPI FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  DeviceContext* dc = LookupDC(hdc);
  RegionObject* r = LookupRegion(rgn);
  BrushObject* b = LookupBrush(brush);
  if (!dc || !r || !b) return FALSE;
  const int dx = dc->OffX(), dy = dc->OffY();
  if (dc->printer) {
    Region moved = r->region;
    moved.Offset(dx, dy);
    return dc->printer->FillRegion(*dc, moved, b) ? TRUE : FALSE;
  }
  const PixelView v = dc->View();
  if (!v.Valid()) return TRUE;
  const Pattern p = BrushPattern(*dc, v, b);
  for (const RECT& rc : r->region.Rects())
    FillBufferRect(*dc, RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy}, p, 0xF0);
  return TRUE;
}

BOOL WINAPI PaintRgn(HDC hdc, HRGN rgn) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // The DC holds its brush as an object, and the object's address is passed on as the handle
  // FillRgn looks up.
  return FillRgn(hdc, rgn, static_cast<HBRUSH>(static_cast<void*>(dc->st.brush)));
}

// Returns the colour as stored, which may differ from the one asked for when the format has fewer
// colours. A pixel outside the clip gives CLR_INVALID, which SetPixelV turns into FALSE.
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  const PixelView v = dc->View();
  if (!v.Valid()) return CLR_INVALID;
  const int bx = OffsetCoord(x, dc->OffX()), by = OffsetCoord(y, dc->OffY());
  const uint32_t phys = ColorToPhys(v, color);
  if (!dc->Clip().Contains(bx, by)) return CLR_INVALID;
  WritePhys(v, bx, by, phys);
  dc->Touch(RECT{bx, by, bx + 1, by + 1});
  return RgbToColorref(PhysToRgb(v, phys));
}

BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  return SetPixel(hdc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  const PixelView v = dc->View();
  if (!v.Valid()) return CLR_INVALID;
  const int bx = OffsetCoord(x, dc->OffX()), by = OffsetCoord(y, dc->OffY());
  // Reading follows the clip as well, so a hidden pixel gives CLR_INVALID and not its value.
  if (!dc->Clip().Contains(bx, by)) return CLR_INVALID;
  return RgbToColorref(PhysToRgb(v, ReadPhys(v, bx, by)));
}

// ---- DIB transfers ---------------------------------------------------------------------------

namespace {

// The rows of a DIB header, top-down or bottom-up. Counted wide: a height of INT_MIN, which a
// damaged header may carry, has no 32-bit magnitude.
long long DibRows(const BITMAPINFO& info) {
  const long long h = info.bmiHeader.biHeight;
  return h < 0 ? -h : h;
}

// A read-only view of caller memory described by a BITMAPINFO; checks every size.
struct DibView {
  PixelView view;
  // Owns the table that view.colors points to. The view is copied into a Source later, so the
  // DibView must stay alive until the transfer is done.
  std::vector<RGBQUAD> colors;
  bool top_down = false;
  int height = 0;  // full height of the image
  // rows is the number of scan lines the memory holds, which may be fewer than the image has. The
  // length of the memory cannot be seen from here; the caller must supply whole lines of the
  // stride computed below.
  bool Init(const BITMAPINFO* info, const void* bits, UINT usage, int rows) {
    if (!info || !bits) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0) return false;
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && bpp >= 16))
      return false;
    const long long w = h.biWidth;
    const long long hh = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    // Both factors are at most 2^31, so the product fits in 64 bits. Passing this test also means
    // that the height fits in an int.
    if (w * hh > (1LL << 28)) return false;
    top_down = h.biHeight < 0;
    height = static_cast<int>(hh);
    // Scan lines are padded to four bytes: 5 pixels of 24 bits are 120 bits, which take 16 bytes.
    const long long stride = ((w * bpp + 31) / 32) * 4;
    // The colour table follows the header, whose length is biSize and may exceed the basic
    // structure.
    const auto* after = reinterpret_cast<const uint8_t*>(info) + h.biSize;
    view.width = static_cast<int>(w);
    view.bpp = bpp;
    if (bpp <= 8) {
      const int full = 1 << bpp;
      // A count of 0 means a full table, and one that is too large is cut to it. The table is
      // allocated in full either way, so a pixel value beyond the given entries finds black and
      // not foreign memory.
      const int n = (h.biClrUsed == 0 || h.biClrUsed > static_cast<DWORD>(full))
                        ? full
                        : static_cast<int>(h.biClrUsed);
      colors.assign(full, RGBQUAD{0, 0, 0, 0});
      if (usage == DIB_RGB_COLORS) {
        std::memcpy(colors.data(), after, static_cast<size_t>(n) * sizeof(RGBQUAD));
      } else {
        // With palette usage the table holds 16-bit indexes, resolved through the default palette;
        // the remainder keeps each inside it.
        const auto* pal = static_cast<PaletteObject*>(Stock(DEFAULT_PALETTE));
        const auto* idx = reinterpret_cast<const WORD*>(after);
        for (int i = 0; i < n; ++i) {
          const PALETTEENTRY& e = pal->entries[idx[i] % pal->entries.size()];
          colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
        }
      }
      view.colors = colors.data();
      view.color_count = full;
    }
    if (bpp == 16 && h.biCompression == BI_BITFIELDS) {
      DWORD m[3];
      // Headers of 52 bytes or more contain the masks at offset 40; with the basic header they
      // follow it.
      std::memcpy(m, h.biSize >= 52 ? reinterpret_cast<const uint8_t*>(info) + 40 : after,
                  sizeof(m));
      view.rgb565 = m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F;
    }
    // The memory holds `rows` scan lines from the first one it is given.
    auto* base = static_cast<uint8_t*>(const_cast<void*>(bits));
    if (top_down) {
      view.top = base;
      view.pitch = static_cast<ptrdiff_t>(stride);
      view.height = std::min(rows, height);
      return true;
    }
    // View row 0 is the top image row; the memory starts at the bottom-most given line.
    view.top = base + static_cast<ptrdiff_t>(rows - 1) * stride;
    // A negative pitch turns the image upright: with 3 lines of 8 bytes, view row 0 is at base +
    // 16 and row 2 at base.
    view.pitch = -static_cast<ptrdiff_t>(stride);
    view.height = rows;
    return true;
  }
};

}  // namespace

// Draws a band of a DIB at its own size and returns the number of lines taken from the caller,
// whether or not the clip let any be seen.
int WINAPI SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int src_x,
                             int src_y, UINT start_scan, UINT scan_lines, const void* bits,
                             const BITMAPINFO* info, UINT usage) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !info || scan_lines == 0) return 0;
  const long long full = DibRows(*info);
  if (start_scan >= full) return 0;
  const int lines = static_cast<int>(std::min<long long>(scan_lines, full - start_scan));
  DibView dib;
  if (!dib.Init(info, bits, usage, lines)) return 0;
  Source s;
  s.view = dib.view;
  // The sizes arrive unsigned; the cap keeps them positive as int.
  const int w = static_cast<int>(std::min<DWORD>(width, 1u << 20));
  const int h = static_cast<int>(std::min<DWORD>(height, 1u << 20));
  int sy;
  if (dib.top_down) {
    sy = src_y;
  } else {
    // Source y counts from the bottom; the memory holds lines [start, start + lines) from the
    // bottom, which are view rows lines-1 .. 0.
    const long long top_line = static_cast<long long>(src_y) + h - 1;  // its highest row
    sy = ClampCoord(static_cast<long long>(start_scan) + lines - 1 - top_line);
  }
  Transfer(*dc, OffsetCoord(x, dc->OffX()), OffsetCoord(y, dc->OffY()), w, h, &s, src_x, sy, w, h,
           SRCCOPY);
  return lines;
}

// Success is reported as the absolute destination height, not as a number of source lines, and
// failure as 0.
int WINAPI StretchDIBits(HDC hdc, int x, int y, int width, int height, int src_x, int src_y,
                         int src_width, int src_height, const void* bits, const BITMAPINFO* info,
                         UINT usage, DWORD rop) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !info) return 0;
  const uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
  // Operations without a source never look at the bits or at the header's contents.
  if (!RopUsesSource(code)) {
    return Transfer(*dc, OffsetCoord(x, dc->OffX()), OffsetCoord(y, dc->OffY()), width, height,
                    nullptr, 0, 0, 0, 0, rop)
               ? std::abs(height)
               : 0;
  }
  const long long full = DibRows(*info);
  DibView dib;
  if (!dib.Init(info, bits, usage, static_cast<int>(std::min<long long>(full, INT_MAX)))) return 0;
  Source s;
  s.view = dib.view;
  int sy = src_y;
  int sh = src_height;
  if (!dib.top_down) {
    // Bottom-up: the source rectangle's y is measured from the bottom of the image.
    const int abs_h = std::abs(src_height);
    const int lowest = src_height < 0 ? src_y - abs_h : src_y;
    // In an image of 100 rows, src_y = 10 with a height of 20 starts at view row 70. With src_y =
    // 30 and a height of -20 the same rows are meant, but sy becomes 90 and sh stays negative, so
    // that Transfer still sees the mirroring.
    sy = static_cast<int>(full - lowest - abs_h);
    if (src_height < 0) {
      sy += abs_h;
      sh = -abs_h;
    }
  }
  if (!Transfer(*dc, OffsetCoord(x, dc->OffX()), OffsetCoord(y, dc->OffY()), width, height, &s,
                src_x, sy, src_width, sh, rop))
    return 0;
  return std::abs(height);
}

namespace {

// Writes all 2^bpp entries, so out needs room for 256 at 8 bits. It serves depths 1, 4 and 8.
void DefaultColorTable(int bpp, RGBQUAD* out) {
  const int n = 1 << bpp;
  if (bpp == 1) {
    out[0] = RGBQUAD{0, 0, 0, 0};
    out[1] = RGBQUAD{255, 255, 255, 0};
    return;
  }
  const auto* pal = static_cast<PaletteObject*>(Stock(DEFAULT_PALETTE));
  if (bpp == 4) {
    // Sixteen of the palette's entries are chosen by position: slot 7 takes entry 12, slot 8 takes
    // entry 7, and entries 8 to 11 are not used.
    static const int kMap[16] = {0, 1, 2, 3, 4, 5, 6, 12, 7, 13, 14, 15, 16, 17, 18, 19};
    for (int i = 0; i < 16; ++i) {
      const PALETTEENTRY& e = pal->entries[kMap[i]];
      out[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
    return;
  }
  // 8 bits: the twenty static colours at both ends, a colour cube in between.
  for (int i = 0; i < n; ++i) out[i] = RGBQUAD{0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) {
    const PALETTEENTRY& e = pal->entries[i];
    out[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    const PALETTEENTRY& f = pal->entries[10 + i];
    out[246 + i] = RGBQUAD{f.peBlue, f.peGreen, f.peRed, 0};
  }
  // Six levels per channel in steps of 51 reach 255 and make 216 colours, with blue changing
  // fastest. They fill 10 to 225; entries 226 to 245 stay black.
  int k = 10;
  for (int r = 0; r < 6 && k < 246; ++r)
    for (int g = 0; g < 6 && k < 246; ++g)
      for (int b = 0; b < 6 && k < 246; ++b)
        out[k++] = RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51),
                           static_cast<BYTE>(r * 51), 0};
}

}  // namespace

// Serves three requests: a bit count of 0 describes the bitmap, null bits complete the header and
// colour table, and otherwise lines are converted into the caller's memory. Rows are read through
// the bitmap's own view.
int WINAPI GetDIBits(HDC hdc, HBITMAP bitmap, UINT start_scan, UINT scan_lines, LPVOID bits,
                     LPBITMAPINFO info, UINT usage) {
  DeviceContext* dc = LookupDC(hdc);
  BitmapObject* bm = LookupBitmap(bitmap);
  if (!dc || !bm || !info) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  // Returns before a colour table is written, so the caller needs no room behind the header for
  // this request.
  if (h.biBitCount == 0) {
    // Describe the bitmap.
    h.biWidth = bm->width;
    h.biHeight = bm->dib && bm->top_down ? -bm->height : bm->height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bm->bpp);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(((bm->width * bm->bpp + 31) / 32) * 4 * bm->height);
    h.biXPelsPerMeter = h.biYPelsPerMeter = 3780;
    h.biClrUsed = h.biClrImportant = 0;
    return 1;
  }
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && bpp >= 16)) return 0;
  // Colour table first: copied from a DIB section of the same depth, else the default one.
  RGBQUAD* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(info) + h.biSize);
  if (bpp <= 8 && usage == DIB_RGB_COLORS) {
    if (bm->dib && bm->bpp == bpp && !bm->colors.empty()) {
      std::copy(bm->colors.begin(), bm->colors.end(), table);
    } else {
      DefaultColorTable(bpp, table);
    }
  }
  if (h.biCompression == BI_BITFIELDS) {
    DWORD* m = reinterpret_cast<DWORD*>(table);
    if (bpp == 16) {
      m[0] = 0xF800;
      m[1] = 0x07E0;
      m[2] = 0x001F;
    } else {
      m[0] = 0xFF0000;
      m[1] = 0x00FF00;
      m[2] = 0x0000FF;
    }
  }
  // The caller's buffer is laid out for the width in its header; never write wider rows.
  if (h.biWidth <= 0 || h.biWidth > (1 << 20)) return 0;
  const int out_w = h.biWidth;
  const int copy_w = std::min(out_w, bm->width);
  const int stride = ((out_w * bpp + 31) / 32) * 4;
  const bool top_down = h.biHeight < 0;
  // Only the sign of the caller's height is used, to choose the row order; its size is replaced by
  // the bitmap's.
  h.biHeight = top_down ? -bm->height : bm->height;
  h.biSizeImage = static_cast<DWORD>(stride * bm->height);
  if (!bits) return bm->height;
  if (start_scan >= static_cast<UINT>(bm->height)) return 0;
  // Counts what is left after start_scan, so the caller's memory receives no line the bitmap
  // lacks.
  const int lines = static_cast<int>(std::min<UINT>(scan_lines, bm->height - start_scan));
  // Write into a destination view over the caller's memory, one converted row at a time.
  PixelView out;
  out.width = out_w;
  out.height = lines;
  out.bpp = bpp;
  std::vector<RGBQUAD> colors;
  if (bpp <= 8) {
    // The conversion matches colours against this private copy of the table the caller receives.
    colors.assign(table, table + (1 << bpp));
    out.colors = colors.data();
    out.color_count = 1 << bpp;
  }
  out.rgb565 = bpp == 16 && h.biCompression == BI_BITFIELDS;
  auto* base = static_cast<uint8_t*>(bits);
  const PixelView src = bm->View();
  std::vector<uint32_t> row(bm->width);
  for (int i = 0; i < lines; ++i) {
    // Line i of the output is image row (from the top) r.
    const int line = static_cast<int>(start_scan) + i;
    const int r = top_down ? line : bm->height - 1 - line;
    uint8_t* dst_row = base + static_cast<ptrdiff_t>(i) * stride;
    // A view of one row, so the conversion and write below always address row 0, whatever the
    // output order.
    PixelView one = out;
    one.top = dst_row;
    one.pitch = stride;
    one.height = 1;
    ReadRow(src, r, 0, copy_w, row.data());
    for (int x = 0; x < copy_w; ++x) {
      uint32_t p = row[x];
      // Equal depth and channel layout from 16 bits up allow the raw value to pass; everything
      // else goes through RGB.
      if (!(bm->bpp == bpp && bpp >= 16 && src.rgb565 == one.rgb565))
        p = RgbToPhys(one, PhysToRgb(src, p));
      row[x] = p;
    }
    // Columns beyond the bitmap's width and the padding at the end of the line are not written.
    WriteRow(one, 0, 0, copy_w, row.data());
  }
  return lines;
}

// Stores lines by way of Transfer, so depth conversion and cutting to the bitmap work as in any
// other transfer. Stock bitmaps are refused, and the result is the number of lines taken.
int WINAPI SetDIBits(HDC hdc, HBITMAP bitmap, UINT start_scan, UINT scan_lines, const void* bits,
                     const BITMAPINFO* info, UINT usage) {
  (void)hdc;
  BitmapObject* bm = LookupBitmap(bitmap);
  if (!bm || bm->stock || !info || scan_lines == 0) return 0;
  const long long full = DibRows(*info);
  if (full <= 0 || start_scan >= full) return 0;
  const int lines = static_cast<int>(std::min<long long>(scan_lines, full - start_scan));
  DibView dib;
  if (!dib.Init(info, bits, usage, lines)) return 0;
  // A private DC on the bitmap, not registered: nobody else can see it.
  DeviceContext tmp;
  tmp.kind = DeviceContext::Kind::kMemory;
  InitState(tmp.st);
  // Selecting the bitmap makes it the surface that Transfer draws on.
  tmp.st.bitmap = bm;
  Source s;
  s.view = dib.view;
  const int w = std::min(bm->width, dib.view.width);
  if (dib.top_down) {
    Transfer(tmp, 0, 0, w, lines, &s, 0, 0, w, lines, SRCCOPY);
  } else {
    // Lines count from the bottom: the first 20 of 100 belong at rows 80 to 99.
    const int top = static_cast<int>(full - start_scan - lines);
    Transfer(tmp, 0, top, w, lines, &s, 0, 0, w, lines, SRCCOPY);
  }
  return lines;
}

// ---- ScrollDC --------------------------------------------------------------------------------

BOOL WINAPI ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                     LPRECT update_rect) {
  // The work is done in buffer coordinates with regions: what can move, where it lands and what is
  // left to repaint. Only the update results are turned back into logical coordinates.
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  const PixelView v = dc->View();
  const int ox = dc->OffX(), oy = dc->OffY();
  const Region& vis = dc->Clip();  // buffer coordinates
  RECT sr = scroll ? LogicalRect(dc, scroll->left, scroll->top, scroll->right, scroll->bottom)
                   : vis.Bounds();
  // The clip rectangle limits what may change; without one the whole visible DC may.
  Region limit = vis;
  if (clip) limit.Intersect(LogicalRect(dc, clip->left, clip->top, clip->right, clip->bottom));
  // Pixels that can be moved: the source inside the scroll rectangle and visible.
  Region source(sr);
  source.Intersect(vis);
  // moved holds the destination pixels that receive valid content. Scrolling a fully visible area
  // of rows 0 to 99 by dy = -10 gives rows 0 to 89, which leaves 90 to 99 to repaint.
  Region moved = source;
  moved.Offset(dx, dy);
  moved.Intersect(limit);
  if (v.Valid() && !moved.IsEmpty() && (dx != 0 || dy != 0)) {
    const RECT mb = moved.Bounds();
    // The bounds shifted back are the rows and columns to read, so pixels that would land outside
    // the limit are not buffered.
    const RECT sb{mb.left - dx, mb.top - dy, mb.right - dx, mb.bottom - dy};
    // Copy the source rows first, as source and destination overlap.
    const int w = sb.right - sb.left, h = sb.bottom - sb.top;
    std::vector<uint32_t> buf(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) ReadRow(v, sb.top + y, sb.left, w, buf.data() + y * w);
    // Written rectangle by rectangle, because the bounding box may also cover hidden pixels that
    // must stay as they are. Each position is shifted back by dx and dy to find its place in buf.
    for (const RECT& r : moved.Rects())
      for (int y = r.top; y < r.bottom; ++y)
        WriteRow(v, y, r.left, r.right - r.left,
                 buf.data() + static_cast<size_t>(y - dy - sb.top) * w + (r.left - dx - sb.left));
    dc->Touch(mb);
  }
  // What needs repainting: the part of the scrolled area that received no valid pixels.
  Region upd(sr);
  upd.Intersect(limit);
  upd.Subtract(moved);
  // Without movement nothing was uncovered, even where parts of the scroll area could not be
  // counted as moved.
  if (dx == 0 && dy == 0) upd.Clear();
  upd.Offset(-ox, -oy);
  // Replaces the contents of the caller's region; without a valid handle this result is simply not
  // delivered. Both results are set even when the DC has no pixels to move.
  if (RegionObject* r = LookupRegion(update)) r->region = upd;
  if (update_rect) *update_rect = upd.Bounds();
  return TRUE;
}
