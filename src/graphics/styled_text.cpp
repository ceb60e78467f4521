/*
 * Draws or measures text whose bytes switch, at escape sequences, between character sets, format
 * markup, marks, control characters and formulas. The entry points reduce a string to bytes and a
 * starting code, and a StyledRun walks them, handing each stretch to the handler for its code.
 * Markup changes a working copy of the context and the DC's colours, which the text after it picks
 * up. Measuring is the same walk with drawing off. Results go into the caller's ZTextContext,
 * where the next call overwrites them; the rectangle functions measure first, read those fields to
 * align or shorten the text, and then draw.
 */
#include "graphics/styled_text.h"

#include <algorithm>
#include <cstring>

#include "graphics/device_context.h"
#include "graphics/formula.h"
#include "graphics/mark_glyphs.h"

using namespace Gdiplus::DllExports;

namespace {

// Rows are red, green, blue, and the row number is the index used in markup, so changing the order
// changes the colours of existing text.
constexpr uint8_t kMarkupColours[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
    {192, 192, 192}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// Anything that is not a hex digit counts as 0, so malformed operands still give a value: "1G"
// read as two digits is 16.
int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// The byte at i of a run, 0 past its end.
uint8_t At(const uint8_t* p, int available, int i) { return i < available ? p[i] : 0; }

// A face name holds at most 31 characters, the room LOGFONTW leaves for it.
constexpr int kFaceNameMax = LF_FACESIZE - 1;

}  // namespace

// An index outside 0 to 15 gives black.
COLORREF GetMarkupColour(int index) {
  if (index < 0 || index > 15) return 0;
  return RGB(kMarkupColours[index][0], kMarkupColours[index][1], kMarkupColours[index][2]);
}

// Returns how many bytes the colour took. A return of 0 means no colour was recognised, and
// *colour is then left as it was.
int ParseMarkupColour(const uint8_t* p, int available, COLORREF* colour) {
  if (!p || available < 1) return 0;
  if (p[0] == '#' || p[0] == '@') {
    // One missing digit at the end of the run is accepted and reads as 0: "#12345" gives red 0x12,
    // green 0x34, blue 0x50 and uses 6 bytes.
    if (available < 6) return 0;
    const int r = HexValue(At(p, available, 1)) * 16 + HexValue(At(p, available, 2));
    const int g = HexValue(At(p, available, 3)) * 16 + HexValue(At(p, available, 4));
    const int b = HexValue(At(p, available, 5)) * 16 + HexValue(At(p, available, 6));
    *colour = RGB(r, g, b);
    return std::min(7, available);
  }
  // The short form is a two-digit hex index: "0F" is 15, white, while "10" is 16 and is refused. A
  // lone last digit is the high one, so "0" passes and "1" does not.
  const int index = HexValue(p[0]) * 16 + HexValue(At(p, available, 1));
  if (index > 15) return 0;
  *colour = GetMarkupColour(index);
  return std::min(2, available);
}

// Exactly three places are read, hundreds first, with 0 for those past the end: "12" at the end of
// a run is 120, not 12.
int ParseMarkupNumber(const uint8_t* p, int available) {
  if (!p) return 0;
  return 100 * HexValue(At(p, available, 0)) + 10 * HexValue(At(p, available, 1)) +
         HexValue(At(p, available, 2));
}

// Returns the bytes used after the command letter. The old face name is cleared before anything is
// parsed, so an unknown opener leaves no face name and returns 0; the caller then reads that byte
// as a command of its own.
int ParseMarkupFont(const uint8_t* p, int available, ZTextContext* context) {
  context->m_faceName.Clear();
  if (!p || available < 1) return 0;
  const uint8_t opener = p[0];
  if (opener == '<' || opener == '[') {
    // The name ends at the closer or at the end of this run, never beyond it.
    int i = 1;
    int kept = 0;
    // Either closer ends the name, whichever opener began it.
    while (i < available && p[i] != '>' && p[i] != ']') {
      // Characters beyond the limit and zero bytes are dropped but still consumed, so the rest of
      // a long name is not taken for commands.
      if (kept < kFaceNameMax && p[i] != 0) {
        context->m_faceName.AppendChar(p[i], kCodeAnsi);
        ++kept;
      }
      ++i;
    }
    return i < available ? i + 1 : i;
  }
  const char* face = nullptr;
  switch (opener) {
    case 'A': face = "Arial"; break;
    case 'C': face = "Courier New"; break;
    case 'S': face = "Symbol"; break;
    case 'T': face = "Times New Roman"; break;
    case 'W': face = "Wingdings"; break;
    default: return 0;
  }
  context->m_faceName.SetText(face);
  return 1;
}

// Commands follow one another without separators, and unknown letters are skipped. The style bits
// are gathered in a local, so every exit after that point has to store it in the context. Without
// a device context the colour and background commands are still parsed but change nothing.
void RunFormatCommands(const uint8_t* p, int n, ZDC* dc, ZTextContext* context,
                       const ZTextContext* reference) {
  if (!p || n <= 0 || !context) return;
  HDC hdc = dc ? dc->Hdc() : nullptr;
  int style = context->m_style;
  // This is the height that a size of 0 goes back to; during a StyledRun it comes from the
  // caller's context, untouched by earlier markup.
  const int referenceHeight = reference ? reference->m_pixelHeight : context->m_pixelHeight;
  int i = 0;
  while (i < n) {
    const uint8_t command = p[i];
    const int rest = n - i - 1;  // characters after the command letter
    switch (command) {
      // Back to black on a transparent white background with no face name. The local style must be
      // cleared as well, or the final store would bring the old bits back.
      case '0':
        if (hdc) {
          ::SetBkMode(hdc, TRANSPARENT);
          ::SetTextColor(hdc, 0);
          ::SetBkColor(hdc, 0xFFFFFF);
        }
        context->m_faceName.Clear();
        context->Reset();
        style = 0;
        ++i;
        break;
      case 'B':
      case 'C': {
        if (rest <= 0) return void(context->m_style = style);
        COLORREF colour = 0;
        const int used = ParseMarkupColour(p + i + 1, rest, &colour);
        if (used && hdc) {
          if (command == 'B') ::SetBkColor(hdc, colour);
          else ::SetTextColor(hdc, colour);
        }
        // A refused colour has used = 0, so only the letter is passed and its operand is then read
        // as commands.
        i += 1 + used;
        break;
      }
      case 'F':
        i += 1 + ParseMarkupFont(p + i + 1, rest, context);
        break;
      case 'H':
      case 'h': {
        if (rest <= 0) return void(context->m_style = style);
        // A single character is too short for a size: the letter is passed and that character
        // becomes the next command.
        if (rest < 2) {
          ++i;
          break;
        }
        const int value = ParseMarkupNumber(p + i + 1, rest);
        // H sets pixels and h sets points, while 000 returns to the reference height in both
        // cases.
        if (value == 0) context->SetPixelHeight(referenceHeight);
        else if (command == 'H') context->SetPixelHeight(value);
        else context->SetPointSize(value);
        i += 1 + std::min(3, rest);
        break;
      }
      case 'b':
      case 'i':
      case 'u':
      case 'e':
      case 'P': {
        const int bit = command == 'b' ? kStyleBold
                        : command == 'i' ? kStyleItalic
                        : command == 'u' ? kStyleUnderline
                        : command == 'e' ? kStyleEmbossed
                                         : kStyleItalicOwnCharset;
        // Only '-' clears the bit; '+' or no sign sets it. The sign is consumed when present, so
        // in "bi-" the b turns bold on and "i-" turns italic off.
        const uint8_t sign = At(p + i + 1, rest, 0);
        if (sign == '-') style &= ~bit;
        else style |= bit;
        i += (rest > 0 && (sign == '+' || sign == '-')) ? 2 : 1;
        break;
      }
      case 'T':
        if (rest <= 0) return void(context->m_style = style);
        if (hdc && p[i + 1] == 'T') ::SetBkMode(hdc, TRANSPARENT);
        else if (hdc && p[i + 1] == 'O') ::SetBkMode(hdc, OPAQUE);
        // The second character is consumed even when it is neither T nor O.
        i += 2;
        break;
      default:
        ++i;
        break;
    }
  }
  context->m_style = style;
}

// The search starts just inside an opened group, so nested pairs are stepped over by depth.
// Returns the one-based position of the closing kShiftOut, or of a zero byte met first, and 0 when
// there is neither. For a, shift in, b, shift out, shift out the result is 5.
int FindMarkupClose(const uint8_t* bytes, int count) {
  if (!bytes) return 0;
  int depth = 0;
  for (int i = 0; i < count; ++i) {
    if (bytes[i] == 0) return i + 1;
    if (bytes[i] == kShiftIn) ++depth;
    else if (bytes[i] == kShiftOut) {
      if (depth == 0) return i + 1;
      --depth;
    }
  }
  return 0;
}

// Only the pointer is taken, so the result must not be used after the text behind the view has
// gone. A null pointer is given a count of 0, so callers can rely on the count.
ZStyledBytes GetStyledBytes(const ZStrRange& span) {
  ZStyledBytes out;
  const ZStrView view = span.ToView();
  out.bytes = view.bytes;
  out.count = view.bytes ? view.byteCount : 0;
  out.beginCode = view.beginCode & 0xFF;
  return out;
}

// ---- Control-character marks ------------------------------------------------------------------

void DrawArrowMark(ZDC* dc, int kind, const RECT& box) {
  // The box includes its right and bottom edges, hence the + 1. Kind 1 is an arrow pointing down,
  // kind 0 an angle pointing left, and other kinds draw nothing.
  const int w = box.right - box.left + 1;
  const int h = box.bottom - box.top + 1;
  if (kind == 1) {
    const int mid = box.left + (w - 1) / 2;
    int up = h / 3;
    if (up < 1) up = 1;
    dc->DrawLine(mid, box.bottom, mid, box.top);
    dc->DrawLine(mid, box.bottom, box.left, box.bottom - up);
    // The right wing mirrors the left about the stem instead of using box.right, which keeps an
    // even width symmetrical: for columns 0 to 9 the stem is at 4 and the wings end at 0 and 8.
    dc->DrawLine(mid, box.bottom, 2 * mid - box.left, box.bottom - up);
  } else if (kind == 0) {
    const int mid = box.top + (h - 1) / 2;
    dc->DrawLine(box.left, mid, box.right, box.top);
    dc->DrawLine(box.left, mid, box.right, box.bottom);
  }
}

// An arrow pointing right, its head reaching back a third of the width.
void DrawTabMark(ZDC* dc, const RECT& box) {
  const int w = box.right - box.left + 1;
  const int h = box.bottom - box.top + 1;
  const int mid = box.top + (h - 1) / 2;
  const int back = box.right - w / 3;
  dc->DrawLine(box.left, mid, box.right, mid);
  dc->DrawLine(box.right, mid, back, box.top);
  dc->DrawLine(box.right, mid, back, box.bottom);
}

// The mark occupies 6 by 12 pixels, starting 2 to the right of x and resting just above y.
void ZDC::DrawLineEndMark(int kind, int x, int y) {
  const RECT box{x + 2, y - 12, x + 7, y - 1};
  DrawArrowMark(this, kind, box);
}

// Covers the same box as DrawLineEndMark, so the two must change together. A null brush means the
// one already selected, and a brush passed in stays selected afterwards.
void ZDC::FillEndMarkBox(ZBrush* brush, int x, int y) {
  if (brush) SelectObject(brush);
  FillRect(x + 2, y - 12, x + 7, y - 1);
}

// ---- The renderer -----------------------------------------------------------------------------

namespace {

// One DrawStyledBytes call: the working context and the font of the current run.
class StyledRun {
 public:
  // Markup works on m_work, so the caller's own style, face and height stay as supplied. m_caller
  // is still needed throughout, for its font cache, mark painter and pens and to receive the
  // results.
  StyledRun(ZDC* dc, ZTextContext* caller, bool draw)
      : m_dc(dc), m_caller(caller), m_work(dc), m_draw(draw) {
    m_work.CopyFrom(*caller);
    // The caller's face set, style, angle and glyph settings apply to its text as well.
    m_work.m_style = caller->m_style;
    m_work.m_faceSetNumber = caller->m_faceSetNumber;
    m_work.m_angle = caller->m_angle;
    m_work.m_glyphInset = caller->m_glyphInset;
    m_work.m_glyphSpacing = caller->m_glyphSpacing;
  }

  void Run(int x, int y, const uint8_t* bytes, int n, int beginCode);

 private:
  // Selects the font of `lf` into `target`, making it only when it differs from the current one.
  void UseFont(ZDC* target, const LOGFONTW& lf);
  // The handlers take the left end and baseline of their stretch and return the width it advances,
  // whether or not m_draw is set.
  int NarrowRun(int code, const uint8_t* p, int n, int x, int y);
  int WideRun(int code, const uint8_t* p, int n, int x, int y);
  int GlyphRun(const uint8_t* p, int n, int x, int y);
  int ControlRun(const uint8_t* p, int n, int x, int y);
  // Ascent and descent keep the largest value seen, so the line fits its tallest stretch, while
  // the two leadings are those of the latest one.
  void Grow() {
    if (m_work.m_metrics.ascent > m_ascent) m_ascent = m_work.m_metrics.ascent;
    if (m_work.m_metrics.descent > m_descent) m_descent = m_work.m_metrics.descent;
    m_internal = m_work.m_metrics.internalLeading;
    m_external = m_work.m_metrics.externalLeading;
  }

  ZDC* m_dc;
  ZTextContext* m_caller;
  ZTextContext m_work;
  bool m_draw;
  int m_ascent = 0, m_descent = 0, m_internal = 0, m_external = 0;
};

void StyledRun::UseFont(ZDC* target, const LOGFONTW& lf) {
  // The caller's cache keeps the fonts for its next calls; the pixels are those of a new font.
  ZFont* font = m_caller->Fonts()->Get(lf);
  // The metrics are read straight after the selection so that m_work.m_metrics describes the font
  // in use; mark and control runs take their sizes from it.
  target->SelectObject(font);
  StoreTextMetrics(target, &m_work.m_metrics);
}

int StyledRun::NarrowRun(int code, const uint8_t* p, int n, int x, int y) {
  const int style = m_work.m_style;
  ZTempGDIMode temp(m_dc);
  // Text goes through temp when it has a handle, otherwise straight to m_dc. The font must be
  // selected into the same one, and temp has to live until the drawing is finished.
  ZDC* g = temp.Hdc() ? static_cast<ZDC*>(&temp) : m_dc;
  // The font follows the code, the style bits and the face name of this run.
  LOGFONTW lf;
  m_work.BuildStyledLogFont(code, &lf, true);
  UseFont(g, lf);
  int width = 0;
  // Embossing is two passes, white first and grey on top, one pixel up and to the left. A
  // measuring call needs one pass, since the shift does not change the width.
  if ((style & kStyleEmbossed) && m_draw && g->Hdc()) {
    ::SetTextColor(g->Hdc(), 0xFFFFFF);
    DrawNarrowRun(n, p, g, &width, true, x, y);
    ::SetTextColor(g->Hdc(), 0x808080);
    DrawNarrowRun(n, p, g, &width, true, x - 1, y - 1);
  } else {
    DrawNarrowRun(n, p, g, &width, m_draw, x, y);
  }
  return width;
}

int StyledRun::WideRun(int code, const uint8_t* p, int n, int x, int y) {
  const int unit = GetCharsetWidth(static_cast<uint8_t>(code));
  // Units of other widths cannot be assembled below, so such a run draws nothing and advances by
  // 0.
  if (unit != 2 && unit != 4) return 0;
  ZUnicode& wide = m_work.Wide();
  wide.SetLength(0);
  // The next multiple of 32 above 2n + 20: n = 10 gives 40, then 32, then 64.
  const int rounded = ((2 * n + 20) & ~31) + 32;
  wide.Reserve(rounded, false);
  // A partial unit at the end of the run is left out rather than read past the run.
  for (int i = 0; i + unit <= n; i += unit) {
    uint32_t stored = 0;
    // Units are stored high byte first: 4E 2D becomes 0x4E2D.
    for (int k = 0; k < unit; ++k) stored = (stored << 8) | p[i + k];
    const uint32_t value = UnpackUnit(stored, static_cast<uint8_t>(code));
    // Values beyond 16 bits need a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which splits
    // into D83D and DE00.
    if (value > 0xFFFF && value <= 0x10FFFF) {
      const WCHAR pair[2] = {static_cast<WCHAR>(0xD800 + ((value - 0x10000) >> 10)),
                             static_cast<WCHAR>(0xDC00 + ((value - 0x10000) & 0x3FF))};
      wide.AppendBytes(4, pair);
    } else {
      const WCHAR one = static_cast<WCHAR>(value);
      wide.AppendBytes(2, &one);
    }
  }
  ZTempGDIMode temp(m_dc);
  ZDC* g = temp.Hdc() ? static_cast<ZDC*>(&temp) : m_dc;
  // The class face always; the caller's text colour is kept (markup may have set it).
  LOGFONTW lf;
  m_work.BuildStyledLogFont(code, &lf, false);
  UseFont(g, lf);
  int width = 0;
  DrawWideRun(wide.Units(), wide.WideText(), g, &width, m_draw, x, y);
  return width;
}

int StyledRun::GlyphRun(const uint8_t* p, int n, int x, int y) {
  m_caller->EnsureMarkPainter();
  m_caller->EnsureControlPens();
  // The painter and pens are made in the caller's context and lent to the working copy where it
  // has none.
  if (!m_work.m_painter) m_work.m_painter = m_caller->m_painter;
  if (!m_work.m_pens) m_work.m_pens = m_caller->m_pens;
  // The cell is a square as high as the ascent without internal leading, made odd: 12 becomes 13.
  // The margin is 15 percent of it, but results up to 3 become 2, so with an inset a 13 pixel cell
  // holds a 9 pixel glyph.
  int s = m_work.m_metrics.ascent - m_work.m_metrics.internalLeading;
  if (s % 2 == 0) ++s;
  int margin = static_cast<int>(s * 0.15);
  if (margin <= 3) margin = 2;
  const bool inset = m_work.m_glyphInset != 0;
  const int size = inset ? s - 2 * margin : s;
  const int advance = s + m_work.m_glyphSpacing;
  // Rounds up, so an odd last byte still takes a cell in the width: n = 5 gives 3.
  const int count = (n - 1) / 2 + 1;
  if (m_draw && m_work.m_painter) {
    ZVMarkPainter* painter = m_work.m_painter;
    painter->SetCellSize(size, size);
    // The spacing comes before each glyph, which is why the first one is already shifted.
    int gx = x + m_work.m_glyphSpacing;
    for (int i = 0; i < count; ++i, gx += advance) {
      if (2 * i + 1 >= n) break;  // an odd last byte is half a glyph: nothing to draw
      const int code = (p[2 * i] << 8) | p[2 * i + 1];
      if (inset) painter->DrawGlyph(code, gx + margin, y - s + margin);
      else painter->DrawGlyph(code, gx, y - s);
    }
  }
  return count * advance;
}

int StyledRun::ControlRun(const uint8_t* p, int n, int x, int y) {
  m_caller->EnsureControlPens();
  if (!m_work.m_pens) m_work.m_pens = m_caller->m_pens;
  ZControlMarkSet* pens = m_work.m_pens;
  if (!pens) return 0;
  const int ascent = m_work.m_metrics.ascent;
  const int h = ascent + m_work.m_metrics.descent;
  const int top = y - ascent;
  const int bottom = top + h - 1;
  LOGFONTW lf;
  m_work.BuildLogFont(kCodeAnsi, &lf);
  // A negative height asks GDI for character height without internal leading. The lower limit of 1
  // avoids 0, which would select a default size.
  lf.lfHeight = -std::max(static_cast<int>(h * 0.8), 1);
  ZFont markFont;
  markFont.CreateIndirect(lf);
  ZGdiplusMode* gdiplus = m_dc->Gdiplus();
  // The pen numbers index both pen arrays, so a mark looks up its colour in the same way with GDI+
  // and with GDI.
  auto usePen = [&](int pen) {
    if (gdiplus) gdiplus->m_pen = pens->m_gdipPens[pen];
    else m_dc->SelectObject(pens->m_pens[pen]);
  };
  int cx = x;
  for (int i = 0; i < n; ++i) {
    const uint8_t v = p[i];
    int w = 0;
    if (v == 0x29 || v == kControlLf || v == kControlCr || v == kControlCrLf) {
      w = v == 0x29 ? 3 * (h / 2) : h / 2;
      if (m_draw && w > 0) {
        const RECT box{cx, top, cx + w - 1, bottom};
        if (v == 0x29) {
          usePen(ZControlMarkSet::kGrey);
          DrawTabMark(m_dc, box);
        } else {
          usePen(v == kControlLf   ? ZControlMarkSet::kBlue
                 : v == kControlCr ? ZControlMarkSet::kRed
                                   : ZControlMarkSet::kDarkGrey);
          DrawArrowMark(m_dc, 1, box);
        }
      }
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      // The byte lies 0x20 above the code it shows: 0x3B is drawn as 1B, and the 0x29 handled
      // above is 9, the tab.
      const int value = (v - 0x20) & 0xFF;
      const WCHAR digits[3] = {static_cast<WCHAR>(kHex[value >> 4]),
                               static_cast<WCHAR>(kHex[value & 15]), 0};
      ZUnicode text;
      text.SetText(digits);
      SIZE size{};
      {
        // This block ends the life of temp before the frame is drawn through m_dc.
        ZTempGDIMode temp(m_dc);
        ZDC* g = temp.Hdc() ? static_cast<ZDC*>(&temp) : m_dc;
        g->SelectObject(markFont);
        size = g->MeasureWideText(text);
        w = static_cast<int>(size.cx * 1.2);
        // Guarantees some room beside the digits when 20 percent is under 4 pixels: a text 10 wide
        // gives 12 and then 16, while 30 wide stays at 36.
        if (w < size.cx + 4) w += 4;
        if (m_draw) {
          const int tx = cx + std::max((w - size.cx) / 2, 1);
          g->DrawWideText(text, tx, y);
        }
      }
      if (m_draw) {
        usePen(ZControlMarkSet::kText);
        m_dc->FrameRect(cx, top, cx + w - 1, bottom);
      }
    }
    cx += w;
  }
  return cx - x;
}

void StyledRun::Run(int x, int y, const uint8_t* bytes, int n, int beginCode) {
  int code = beginCode & 0xFF;
  {
    // A font is selected before the walk because a mark or control run may come first and needs
    // metrics to size itself.
    ZTempGDIMode temp(m_dc);
    ZDC* g = temp.Hdc() ? static_cast<ZDC*>(&temp) : m_dc;
    LOGFONTW lf;
    m_work.BuildLogFont(code, &lf);
    lf.lfHeight = -m_work.ZoomedHeight();
    lf.lfEscapement = m_work.m_angle;
    lf.lfOrientation = m_work.m_angle;
    UseFont(g, lf);
  }
  m_ascent = m_work.m_metrics.ascent;
  m_descent = m_work.m_metrics.descent;
  m_internal = m_work.m_metrics.internalLeading;
  m_external = m_work.m_metrics.externalLeading;
  int width = 0;
  int pos = 0;
  while (bytes && pos < n) {
    if (code == kCodeFormula) {
      // A formula must start with kShiftIn; anything else ends the walk, and the results cover
      // what came before.
      if (bytes[pos] != kShiftIn) break;
      const int close = FindMarkupClose(bytes + pos + 1, n - pos - 1);
      // close counts the closing byte, so the content is one shorter. With no close the formula
      // runs to the end of the bytes.
      const int length = close ? close - 1 : n - pos - 1;
      const ZTextMetrics before = m_work.m_metrics;
      DrawFormula(bytes + pos + 1, &m_work, m_dc, length, m_draw, x + width, y);
      width += m_work.m_metrics.advance;
      // Must come before the metrics are restored, as it takes in the formula's own ascent and
      // descent.
      Grow();
      // What follows measures against the font in front of the formula again.
      m_work.m_metrics = before;
      pos += 1 + length;
      if (pos < n && bytes[pos] == kShiftOut) ++pos;
    } else {
      int end = pos;
      while (end < n && bytes[end] != kEscape && bytes[end] != 0) ++end;
      const uint8_t* p = bytes + pos;
      const int length = end - pos;
      // Markup adds no width; it takes effect when a later run builds its font. Mark and control
      // runs leave the working metrics as they were, so they need no Grow.
      if (code == kCodeMarkup) {
        RunFormatCommands(p, length, m_dc, &m_work, m_caller);
      } else if (code == kCodeMark) {
        width += GlyphRun(p, length, x + width, y);
      } else if (code == kCodeControl) {
        width += ControlRun(p, length, x + width, y);
      } else if (IsUnicodeClass(code)) {
        width += WideRun(code, p, length, x + width, y);
        Grow();
      } else {
        width += NarrowRun(code, p, length, x + width, y);
        Grow();
      }
      pos = end;
    }
    // An escape takes three bytes, of which the second is the new code and the third is skipped.
    // One cut short ends the walk, as does a zero byte.
    if (pos + 2 < n && bytes[pos] == kEscape) {
      code = bytes[pos + 1];
      pos += 3;
    } else if (code == kCodeFormula && pos < n && bytes[pos] == kShiftIn) {
      continue;
    } else {
      break;
    }
  }
  // Without text the starting font's metrics would otherwise be reported as the line height.
  if (n <= 0) m_ascent = m_descent = m_internal = m_external = 0;
  m_caller->m_originX = x;
  m_caller->m_baseline = y;
  m_caller->m_metrics.advance = width;
  m_caller->m_metrics.internalLeading = m_internal;
  m_caller->m_metrics.externalLeading = m_external;
  m_caller->m_metrics.ascent = m_ascent;
  m_caller->m_metrics.descent = m_descent;
  // The box includes its edges: x = 10, y = 50, width 30, ascent 12 and descent 3 give columns 10
  // to 39 and rows 38 to 52. A width of 0 puts the right edge left of the left one.
  m_caller->m_left = x;
  m_caller->m_top = y - m_ascent;
  m_caller->m_right = x + width - 1;
  m_caller->m_bottom = y + m_descent - 1;
}

}  // namespace

// The result is true on every path, even for a null DC or context, so it does not tell whether
// anything was drawn.
bool DrawStyledBytes(ZDC* dc, int x, int y, const uint8_t* bytes, int n, int beginCode,
                     ZTextContext* context, bool draw) {
  if (!dc || !context) return true;
  StyledRun run(dc, context, draw);
  run.Run(x, y, bytes, n, beginCode);
  return true;
}

bool DrawStyledText(ZDC* dc, int x, int y, const ZStrRange& span, ZTextContext* context,
                    bool draw) {
  const ZStyledBytes b = GetStyledBytes(span);
  return DrawStyledBytes(dc, x, y, b.bytes, b.count, b.beginCode, context, draw);
}

bool DrawStyledText(ZDC* dc, int x, int y, const ZStr& text, ZTextContext* context, bool draw) {
  return DrawStyledText(dc, x, y, text.WholeRange(), context, draw);
}

// Measured from (0, 0), so the box left in the context is relative to the start of the baseline.
void MeasureStyledText(ZDC* dc, const ZStrRange& span, ZTextContext* context) {
  DrawStyledText(dc, 0, 0, span, context, false);
}

void MeasureStyledText(ZDC* dc, const ZStr& text, ZTextContext* context) {
  DrawStyledText(dc, 0, 0, text.WholeRange(), context, false);
}

// ---- Alignment in a rectangle -----------------------------------------------------------------

POINT DrawStyledTextInRect(POINT* origin, ZDC* dc, ZTextContext* context, int flags,
                           const RECT& rect, const ZStrRange& span, int dx, int dy) {
  // The point returned is where the baseline starts, shift included, or (0, 0) when there is
  // nothing to draw or no room.
  POINT used{0, 0};
  const int boxW = rect.right - rect.left + 1;
  const int boxH = rect.bottom - rect.top + 1;
  const ZStyledBytes b = GetStyledBytes(span);
  if (!dc || !context || b.count <= 0 || boxW <= 0 || boxH <= 0) {
    if (origin) *origin = used;
    return used;
  }
  int dot = context->m_pixelHeight / 10;
  if (dot < 1) dot = 1;
  MeasureStyledText(dc, span, context);
  const ZTextMetrics m = context->m_metrics;
  const int width = m.advance;
  const int low = flags & 0xF;
  const int high = (flags >> 4) & 0xF;
  // The low four bits align across: 0 centres, 2 goes right, others left. The next four align
  // down: 0 centres, 1 is top, 2 is bottom, and others put the baseline on the top edge.
  int offsetX = low == 0 ? (boxW - width) / 2 : low == 2 ? boxW - width : 0;
  // Offsets run from the top of the box to the baseline. Centring looks at the ascent alone:
  // height 40, ascent 12 and external leading 1 give 14 - 1 + 12 = 25.
  int offsetY = high == 0   ? (boxH - m.ascent) / 2 - m.externalLeading + m.ascent
                : high == 1 ? (m.ascent + m.descent) - m.descent
                : high == 2 ? boxH - m.descent
                            : 0;
  if (offsetX < 0) offsetX = 0;
  if (offsetY < 0) offsetY = 0;
  if (width <= boxW || (flags & kAlignNoCut)) {
    used = POINT{rect.left + offsetX + dx, rect.top + offsetY + dy};
    DrawStyledText(dc, used.x, used.y, span, context, true);
  } else {
    // Text that has to be cut starts at the left edge whatever the horizontal alignment.
    used = POINT{rect.left + dx, rect.top + offsetY + dy};
    const ZStr copy(span);
    int fit = 0;
    // Goes from the longest prefix down and measures each afresh, so the first that leaves enough
    // room is the longest: a box 100 wide takes up to 93 pixels. Long texts cost many
    // measurements.
    for (int n = copy.CharCount() - 1; n >= 1; --n) {
      MeasureStyledText(dc, copy.Left(n), context);
      if (context->m_metrics.advance < boxW - 6) {
        fit = n;
        break;
      }
    }
    // Not even one character left room, so the first is drawn without dots and may pass the edge.
    if (fit == 0) {
      DrawStyledText(dc, used.x, used.y, copy.Left(1), context, true);
    } else {
      DrawStyledText(dc, used.x, used.y, copy.Left(fit), context, true);
      const int textW = context->m_metrics.advance;
      // Read after the text is drawn, so the dots take on a colour set by markup within it.
      const COLORREF colour = dc->Hdc() ? ::GetTextColor(dc->Hdc()) : 0;
      ZBrush brush(colour);
      Gdiplus::GpSolidFill* fill = nullptr;
      Gdiplus::GpBrush* saved = nullptr;
      if (ZGdiplusMode* g = dc->Gdiplus()) {
        GdipCreateSolidFill(ArgbFromColorref(colour), &fill);
        saved = g->m_brush;
        g->m_brush = fill;
      } else {
        dc->SelectObject(brush);
      }
      // Each dot is dot + 1 pixels square and rests on the baseline.
      int ex = used.x + textW + dot;
      // The step leaves a gap of dot pixels: with dot = 2 each is 3 wide and the next starts 5
      // further on.
      for (int i = 0; i < 3; ++i, ex += 2 * dot + 1)
        dc->FillEllipse(ex, used.y - 1 - dot, ex + dot, used.y - 1);
      // The earlier brush goes back before the new one is deleted, or the GDI+ mode would keep a
      // pointer to a deleted brush.
      if (ZGdiplusMode* g = dc->Gdiplus()) g->m_brush = saved;
      if (fill) GdipDeleteBrush(fill);
    }
    // The result fields describe the text drawn, at the position used.
    context->m_originX = used.x;
    context->m_baseline = used.y;
  }
  if (origin) *origin = used;
  return used;
}

POINT DrawStyledTextInRect(POINT* origin, ZDC* dc, ZTextContext* context, int flags,
                           const RECT& rect, const ZStr& text, int dx, int dy) {
  return DrawStyledTextInRect(origin, dc, context, flags, rect, text.WholeRange(), dx, dy);
}

POINT DrawStyledTextInRect(ZDC* dc, ZTextContext* context, int flags, const RECT& rect,
                           const ZStr& text) {
  return DrawStyledTextInRect(nullptr, dc, context, flags, rect, text.WholeRange(), 0, 0);
}
