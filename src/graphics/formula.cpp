/*
 * Lays out one formula around a text baseline and, on a drawing pass, paints it. DrawFormula
 * builds a Formula for the call; Run splits the bytes into a command, parameter bytes and
 * arguments, then hands over to one layout method. Layout methods measure the arguments they use
 * through DrawStyledBytes, place them with Draw, Line and SymbolFont, and leave the size in m_w,
 * m_asc and m_desc, which Run writes to the caller's context. That context is shared state:
 * measuring overwrites its metrics and Small changes its zoom, so needed values are captured first
 * and the zoom is put back.
 */
#include "graphics/formula.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "graphics/device_context.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"

namespace {

// Points into the bytes given to Run and owns nothing, so it is valid only while that buffer
// lives.
struct Span {
  const uint8_t* p = nullptr;
  int n = 0;
};

// Extents around a baseline: asc counts upwards and desc downwards, so asc + desc is the full
// height.
struct Box {
  int w = 0, asc = 0, desc = 0;
};

// A font made for one bracket or symbol, measured and drawn with plain GDI so that it sits on
// the baseline even on a GDI+ attached DC.
class SymbolFont {
 public:
  // The negative lfHeight asks GDI for a character height instead of a cell height. The temporary
  // DC lasts only for this constructor, so Text opens its own and selects the font again.
  SymbolFont(ZDC* dc, int height, int lfWidth, const char* face, int charset) : m_dc(dc) {
    LOGFONTW lf;
    InitLogFont(&lf);
    lf.lfHeight = -height;
    lf.lfWidth = lfWidth;
    lf.lfCharSet = static_cast<BYTE>(charset);
    SetLogFontFace(ZStr(face), &lf);
    m_font.CreateIndirect(lf);
    ZTempGDIMode temp(dc);
    ZDC* g = temp.Hdc() ? static_cast<ZDC*>(&temp) : dc;
    g->SelectObject(m_font);
    const ZFontMetrics m = GetFontMetrics(g);
    m_ascent = m.ascent;
    m_descent = m.descent;
  }
  // Width of the text; drawn at (x, baseline) when `draw`.
  int Text(const char* text, bool draw, int x, int baseline) {
    ZUnicode u;
    std::vector<WCHAR> units;
    // The cast to uint8_t stops sign extension: byte 0xE5 must become unit 0x00E5, not 0xFFE5, or
    // the wrong glyph would be looked up.
    for (const char* c = text; *c; ++c) units.push_back(static_cast<uint8_t>(*c));
    units.push_back(0);
    u.SetText(units.data());
    ZTempGDIMode temp(m_dc);
    ZDC* g = temp.Hdc() ? static_cast<ZDC*>(&temp) : m_dc;
    g->SelectObject(m_font);
    const SIZE size = g->MeasureWideText(u);
    if (draw) g->DrawWideText(u, x, baseline);
    return size.cx;
  }
  int m_ascent = 0;
  int m_descent = 0;

 private:
  ZDC* m_dc;
  ZFont m_font;
};

class Formula {
 public:
  Formula(ZTextContext* ctx, ZDC* dc, bool draw, int x, int y)
      : m_ctx(ctx), m_dc(dc), m_draw(draw), m_x(x), m_y(y) {
    m_zoomNum = ctx->m_zoomNum;
    m_zoomDen = ctx->m_zoomDen;
    // A zero denominator counts as zoom 1. Pixel sizes derived from m_z are cut to whole numbers,
    // so at zoom 1.5 the side padding m_p is 3.
    m_z = m_zoomDen != 0.0 ? m_zoomNum / m_zoomDen : 1.0;
    m_h = static_cast<int>(ctx->m_pixelHeight * m_z);
    m_p = static_cast<int>(2 * m_z);
    // Taken before any Measure call replaces the metrics: these describe the text in front of the
    // formula, which scripts, tables and large symbols align to.
    m_ascT = ctx->m_metrics.ascent;
    m_descT = ctx->m_metrics.descent;
  }

  void Run(const uint8_t* bytes, int n);

 private:
  // Runs a pass without drawing and copies the metrics out at once, because the next call
  // overwrites them. The zoom must be the same here as in the matching Draw, or the placed text
  // will not fit its box.
  Box Measure(const Span& a) {
    DrawStyledBytes(m_dc, 0, 0, a.p, a.n, kCodeAnsi, m_ctx, false);
    return Box{m_ctx->m_metrics.advance, m_ctx->m_metrics.ascent, m_ctx->m_metrics.descent};
  }
  void Draw(const Span& a, int x, int y) {
    if (m_draw && a.n > 0) DrawStyledBytes(m_dc, x, y, a.p, a.n, kCodeAnsi, m_ctx, true);
  }
  // Sets an absolute 8/10 that replaces the caller's zoom instead of multiplying it. Pair it with
  // Full before laying out full-size parts.
  void Small() { m_ctx->m_zoomNum = 8; m_ctx->m_zoomDen = 10; }
  void Full() { m_ctx->m_zoomNum = m_zoomNum; m_ctx->m_zoomDen = m_zoomDen; }
  void Line(int x0, int y0, int x1, int y1) {
    // Returning first keeps a measuring pass from creating pens or changing the DC's selection.
    // Without a pen set the stroke is left out, but the layout size stays the same.
    if (!m_draw) return;
    m_ctx->EnsureControlPens();
    ZControlMarkSet* pens = m_ctx->m_pens;
    if (!pens) return;
    if (m_dc->Gdiplus()) m_dc->Gdiplus()->m_pen = pens->m_gdipPens[ZControlMarkSet::kText];
    else m_dc->SelectObject(pens->m_pens[ZControlMarkSet::kText]);
    m_dc->DrawLine(x0, y0, x1, y1);
  }
  // Returned by value although ZFont cannot be copied: C++17 builds the object directly in the
  // caller's variable, so keep this a plain return of a temporary.
  SymbolFont Symbol(int height, int lfWidth) {
    return SymbolFont(m_dc, height, lfWidth, "Symbol", SYMBOL_CHARSET);
  }
  // Depends on the text height alone, so a bracket grows taller with its content without growing
  // wider. For m_h 15 the result is -10.
  int SymbolWidth() const { return static_cast<int>(m_h * -2 / 3.0); }
  // A missing argument becomes an empty span, so layout methods need not check how many were
  // given.
  Span Arg(size_t i) const { return i < m_args.size() ? m_args[i] : Span{}; }

  void Brackets();
  void LargeSymbol();
  void Fraction();
  void Root();
  void Operator();
  void Scripts(int kind);
  void Table();
  void Mark();

  ZTextContext* m_ctx;
  ZDC* m_dc;
  bool m_draw;
  int m_x, m_y;
  double m_zoomNum = 1, m_zoomDen = 1, m_z = 1;
  int m_h = 0, m_p = 0, m_ascT = 0, m_descT = 0;
  char m_command[4] = {};
  std::vector<uint8_t> m_params;
  std::vector<Span> m_args;
  // Result: content width, ascent, descent.
  int m_w = 0, m_asc = 0, m_desc = 0;
  bool m_known = true;
};

// With fewer than three bytes the command stays zeroed and matches nothing, which is also how
// DrawFormula turns off a formula nested too deeply. The bytes pointer is not read when n is 0.
void Formula::Run(const uint8_t* bytes, int n) {
  int pos = 0;
  if (n >= 3) {
    std::memcpy(m_command, bytes, 3);
    pos = 3;
  }
  while (pos < n && bytes[pos] != kEscape && bytes[pos] != kShiftIn) m_params.push_back(bytes[pos++]);
  // The escape and the two bytes after it are skipped. This may move pos past n, which the loop
  // condition below tolerates.
  if (pos < n && bytes[pos] == kEscape) pos += 3;
  while (pos < n) {
    if (bytes[pos] != kShiftIn) {
      ++pos;
      continue;
    }
    const int rest = n - pos - 1;
    const int close = FindMarkupClose(bytes + pos + 1, rest);
    // The close position counts from one, so a two-byte argument closes at 3 and has length 2.
    // Without a close, the argument takes all the remaining bytes. The step below passes the
    // opener, the body and the closer.
    const int length = close ? close - 1 : rest;
    m_args.push_back(Span{bytes + pos + 1, length});
    pos += 1 + length + 1;
  }
  const std::string_view c(m_command, 3);
  if (c == "BRC") Brackets();
  else if (c == "CHR") LargeSymbol();
  else if (c == "FRC") Fraction();
  else if (c == "ROT") Root();
  else if (c == "SIG") Operator();
  else if (c == "SUP") Scripts(0);
  else if (c == "SUB") Scripts(1);
  else if (c == "SSS") Scripts(2);
  else if (c == "TBL") Table();
  else if (c == "VEC") Mark();
  else m_known = false;
  // Scripts and bounds were drawn at 8/10; the text after the formula keeps the caller's zoom.
  Full();
  // Even an unknown command advances by the padding on both sides, 4 pixels at zoom 1, with no
  // height.
  if (!m_known) m_w = m_asc = m_desc = 0;
  m_ctx->m_metrics.advance = m_w + 2 * m_p;
  m_ctx->m_metrics.ascent = m_asc;
  m_ctx->m_metrics.descent = m_desc;
}

void Formula::Brackets() {
  const char open[2] = {static_cast<char>(m_params.size() > 0 ? m_params[0] : 0), 0};
  const char close[2] = {static_cast<char>(m_params.size() > 1 ? m_params[1] : 0), 0};
  const Box a = Measure(Arg(0));
  SymbolFont font = Symbol(a.asc + a.desc, SymbolWidth());
  const int xs = m_x + m_p;
  // Lines up the bottom of the bracket font with the bottom of the content, then lifts it by one
  // zoomed pixel.
  const int baseline = m_y + a.desc - font.m_descent - static_cast<int>(m_z);
  const int wOpen = font.Text(open, m_draw, xs, baseline);
  Draw(Arg(0), xs + wOpen, m_y);
  const int wClose = font.Text(close, m_draw, xs + wOpen + a.w, baseline);
  m_w = wOpen + a.w + wClose;
  m_asc = a.asc;
  m_desc = a.desc;
}

void Formula::LargeSymbol() {
  const uint8_t param = m_params.empty() ? 0 : m_params[0];
  const char text[2] = {param == 'I' ? '\xF2' : param == '/' ? '/' : '\0', 0};
  const int height = m_h * 5 / 2;
  SymbolFont font = Symbol(height, SymbolWidth());
  // Centres the symbol on half the text ascent instead of on the baseline. With height 40 and
  // m_ascT 12 the box reaches 26 up and 14 down, 40 in all. An unknown parameter has no width but
  // keeps this height.
  const int baseline = m_y + height / 2 - font.m_descent / 2 - m_ascT / 2;
  m_w = text[0] ? font.Text(text, m_draw, m_x + m_p, baseline) : 0;
  m_asc = height / 2 + m_ascT / 2;
  m_desc = height / 2 - m_ascT / 2;
}

void Formula::Fraction() {
  const uint8_t param = m_params.empty() ? 0 : m_params[0];
  const Box a = Measure(Arg(0));
  const Box b = Measure(Arg(1));
  // Height of the bar above the baseline, 6 for m_h 15. The numerator's bottom and the
  // denominator's top both meet it: with two boxes of 12 up and 3 down, the ascent is 21 and the
  // descent 9.
  const int g = (2 * m_h) / 5;
  const int width = std::max(a.w, b.w);
  m_asc = a.asc + a.desc + g;
  m_desc = b.asc + b.desc - g;
  int xs = m_x + m_p;
  int parens = 0;
  // Both parentheses are placed from the unshifted xs; only then does xs move past the opening
  // one, so the two parts are centred between them.
  if (param == 'c') {
    SymbolFont font = Symbol(m_asc + m_desc, SymbolWidth());
    const int baseline = m_y + m_desc - font.m_descent;
    const int wOpen = font.Text("(", m_draw, xs, baseline);
    const int wClose = font.Text(")", m_draw, xs + wOpen + width, baseline);
    xs += wOpen;
    parens = wOpen + wClose;
  }
  Draw(Arg(0), xs + (width - a.w) / 2, m_y - a.desc - g);
  Draw(Arg(1), xs + (width - b.w) / 2, m_y + b.asc - g);
  if (param != 'a' && param != 'c') Line(xs, m_y - g, xs + width, m_y - g);
  m_w = width + parens;
}

void Formula::Root() {
  const Box a = Measure(Arg(0));
  const bool index = m_args.size() > 1;
  const int e = (2 * m_h) / 3;
  const int t = static_cast<int>(2 * m_z);
  const int xs = m_x + m_p;
  int extra = 0;
  int o = 0;
  // The index is measured and drawn at 8/10, with its baseline raised by four tenths of the
  // content height. If it rises above the content, extra adds the difference to the ascent. If it
  // is wider than the sign, o moves the sign right: e 10 and width 13 give o 3.
  if (index) {
    Small();
    const Box b = Measure(Arg(1));
    const int yb = m_y + b.desc - (4 * (a.asc + a.desc)) / 10;
    const int topB = yb - b.asc;
    const int topA = m_y - a.asc;
    if (topB < topA) extra = topA - topB;
    if (b.w > e) o = b.w - e;
    Draw(Arg(1), xs, yb);
    Full();
  }
  Draw(Arg(0), xs + o + e + t, m_y);
  const int yb = m_y + a.desc;
  const int height = a.asc + a.desc;
  const int top = yb - height - static_cast<int>(m_z);
  // The strokes join end to end: a short tick, down to the content's bottom, up to the top, then
  // the bar. For e 10 they meet at x offsets 1, 6 and 10, so each end point must equal the next
  // start.
  Line(xs + o, yb - height / 3, xs + o + e / 8, yb - height / 3);
  Line(xs + o + e / 8, yb - height / 3, xs + o + e / 2 + e / 8, yb);
  Line(xs + o + e / 2 + e / 8, yb, xs + o + e, top);
  Line(xs + o + e, top, xs + o + e + t + a.w, top);
  m_w = e + t + o + a.w;
  m_asc = t + extra + a.asc;
  m_desc = t + a.desc;
}

void Formula::Operator() {
  const uint8_t param = m_params.empty() ? 0 : m_params[0];
  const bool upper = m_args.size() > 1;
  Small();
  const Box a = Measure(Arg(0));
  // Without an upper bound the zero box adds nothing to the width or the ascent below.
  const Box b = upper ? Measure(Arg(1)) : Box{};
  Full();
  const bool word = param != 'S' && param != 'P';
  SymbolFont font = word ? SymbolFont(m_dc, m_h, 0, "Times New Roman", ANSI_CHARSET)
                         : Symbol(m_h * 14 / 10, 0);
  const char* text = param == 'S' ? "\xE5" : param == 'P' ? "\xD5" : "lim";
  // Measured once without drawing, since the operator can be centred only after the widest of it
  // and its bounds is known.
  const int ws = font.Text(text, false, 0, 0);
  const int width = std::max({ws, a.w, b.w});
  const int xs = m_x + m_p;
  font.Text(text, m_draw, xs + (width - ws) / 2, m_y);
  Small();
  if (upper) Draw(Arg(1), xs + (width - b.w) / 2, m_y + 2 - font.m_ascent);
  Draw(Arg(0), xs + (width - a.w) / 2, m_y + font.m_descent + a.asc);
  Full();
  m_w = width;
  m_asc = font.m_ascent + b.asc + b.desc - 2;
  m_desc = a.asc + font.m_descent + a.desc;
}

// 0 superscript, 1 subscript, 2 both.
void Formula::Scripts(int kind) {
  const int xs = m_x + m_p;
  Small();
  const Box a = Measure(Arg(0));
  if (kind == 0) {
    // The middle of the script's ascent sits at the top of the text. With m_ascT 12 and a.asc 9
    // the baseline rises by 8 and the top reaches 17, which is m_asc; subtracting the halved value
    // keeps odd heights exact.
    Draw(Arg(0), xs, m_y - m_ascT + a.asc / 2);
    m_w = a.w;
    m_asc = a.asc - a.asc / 2 + m_ascT;
    m_desc = m_descT;
  } else if (kind == 1) {
    Draw(Arg(0), xs, m_y + m_descT);
    m_w = a.w;
    m_asc = m_ascT;
    m_desc = m_descT + a.desc;
  } else {
    // Both scripts start at the same x, so they stack and the wider one sets the width.
    const Box b = Measure(Arg(1));
    if (Arg(0).n > 0) Draw(Arg(0), xs, m_y - m_ascT + a.asc / 2);
    if (Arg(1).n > 0) Draw(Arg(1), xs, m_y + m_descT);
    m_w = std::max(a.w, b.w);
    m_asc = a.asc - a.asc / 2 + m_ascT;
    m_desc = m_descT + a.desc;
  }
  Full();
}

void Formula::Table() {
  // Eight parameter characters: rows and columns as three decimal digits each, then the two
  // brackets. Anything else, or a table too large to lay out, draws nothing.
  auto number = [&](size_t at, int* out) {
    int v = 0;
    for (size_t i = at; i < at + 3; ++i) {
      if (m_params[i] < '0' || m_params[i] > '9') return false;
      v = v * 10 + (m_params[i] - '0');
    }
    *out = v;
    return true;
  };
  int rows = 0, cols = 0;
  // The length test must come first, because number indexes m_params unchecked. "002003()" gives 2
  // rows and 3 columns. Both limits matter: 60 by 50 passes the side limit but its 3000 cells are
  // refused.
  if (m_params.size() < 8 || !number(0, &rows) || !number(3, &cols) || rows < 1 || cols < 1 ||
      rows > kFormulaTableMaxSide || cols > kFormulaTableMaxSide ||
      rows * cols > kFormulaTableMaxCells) {
    m_known = false;
    return;
  }
  const char open[2] = {static_cast<char>(m_params[6]), 0};
  const char close[2] = {static_cast<char>(m_params[7]), 0};
  std::vector<Box> cells(static_cast<size_t>(rows) * cols);
  std::vector<int> rowAsc(rows, 0), rowDesc(rows, 0), colW(cols, 0);
  {
    // Cells are measured in a context of their own, reset before each one. Row heights and column
    // widths take the largest cell, so all cells must be measured before one is placed.
    ZTextContext cellContext(m_dc);
    cellContext.CopyAll(*m_ctx);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        cellContext.Reset();
        const Span cell = Arg(static_cast<size_t>(r) * cols + c);
        DrawStyledBytes(m_dc, 0, 0, cell.p, cell.n, kCodeAnsi, &cellContext, false);
        Box& box = cells[static_cast<size_t>(r) * cols + c];
        box = Box{cellContext.m_metrics.advance, cellContext.m_metrics.ascent,
                  cellContext.m_metrics.descent};
        rowAsc[r] = std::max(rowAsc[r], box.asc);
        rowDesc[r] = std::max(rowDesc[r], box.desc);
        colW[c] = std::max(colW[c], box.w);
      }
  }
  const int s = static_cast<int>(5 * m_z);
  // One gap more than there are rows, for space above and below. Two rows of 15 at zoom 1 give 15
  // + 30 = 45.
  int height = (rows + 1) * s;
  for (int r = 0; r < rows; ++r) height += rowAsc[r] + rowDesc[r];
  int tableW = cols * s;
  for (int c = 0; c < cols; ++c) tableW += colW[c];
  m_asc = height / 2 + m_ascT / 2;
  m_desc = height / 2 - m_ascT / 2;
  SymbolFont font = Symbol(height, SymbolWidth());
  const int xs = m_x + m_p;
  const int bracketBase = m_y + m_desc - font.m_descent;
  // An underscore hides the bracket, but its width is still measured and reserved.
  const int wOpen = font.Text(open, m_draw && open[0] != '_', xs, bracketBase);
  const int cellsX = xs + wOpen + s + 1;
  int rowTop = m_y - m_ascT / 2 - height / 2 + s;
  int baseline = rowTop + rowAsc[0];
  for (int r = 0; r < rows; ++r) {
    int cx = cellsX;
    for (int c = 0; c < cols; ++c) {
      const Box& box = cells[static_cast<size_t>(r) * cols + c];
      // Cells are stored row by row and set against the right edge of their column: a cell 10 wide
      // in a column of 16 starts 6 pixels in.
      Draw(Arg(static_cast<size_t>(r) * cols + c), cx + colW[c] - box.w, baseline);
      cx += colW[c] + s;
    }
    if (r + 1 < rows) baseline += rowDesc[r] + s + rowAsc[r + 1];
  }
  const int wClose = font.Text(close, m_draw && close[0] != '_', cellsX + tableW, bracketBase);
  m_w = wOpen + 1 + tableW + static_cast<int>(3 * m_z) + wClose;
}

void Formula::Mark() {
  const uint8_t kind = m_params.size() > 0 ? m_params[0] : 0;
  const uint8_t modifier = m_params.size() > 1 ? m_params[1] : 0;
  const Box a = Measure(Arg(0));
  const int xs = m_x + m_p;
  Draw(Arg(0), xs, m_y);
  const int arm = static_cast<int>(3 * m_z);
  // Height of the mark, just above the content. An arrow is this line plus two strokes at the end
  // chosen by the modifier; without 'r' or 'l' it stays a plain line.
  const int m = m_y - a.asc - static_cast<int>(2 * m_z);
  if (kind == '-' && modifier == '_') {
    Line(xs, m, xs + a.w, m);
  } else if (kind == '=' && modifier == '_') {
    Line(xs, m, xs + a.w, m);
    Line(xs, m - arm, xs + a.w, m - arm);
  } else if (kind == 'a') {
    Line(xs, m, xs + a.w, m);
    if (modifier == 'r') {
      Line(xs + a.w, m, xs + a.w - arm, m - arm);
      Line(xs + a.w, m, xs + a.w - arm, m + arm);
    } else if (modifier == 'l') {
      Line(xs, m, xs + arm, m - arm);
      Line(xs, m, xs + arm, m + arm);
    }
  } else if (kind == '.' && modifier == '_') {
    SymbolFont dot(m_dc, 2 * m_h, 0, "Times New Roman", ANSI_CHARSET);
    const int wDot = dot.Text(".", false, 0, 0);
    dot.Text(".", m_draw, xs + (a.w - wDot) / 2, m_y - a.asc);
  }
  m_w = a.w;
  // The same room is reserved for every mark, even an unknown one: 6 pixels at zoom 1.
  m_asc = a.asc + arm + static_cast<int>(m_z) + static_cast<int>(2 * m_z);
  m_desc = a.desc;
}

}  // namespace

void DrawFormula(const uint8_t* bytes, ZTextContext* context, ZDC* dc, int n, bool draw, int x,
                 int y) {
  if (!context || !dc) return;
  static int depth = 0;  // drawing runs on the one user-interface thread
  Formula formula(context, dc, draw, x, y);
  // Counts the nested calls that arrive through the arguments. Past the limit Run gets no bytes
  // but still writes the metrics, so the caller never reads stale ones.
  ++depth;
  formula.Run(depth <= kFormulaMaxDepth ? bytes : nullptr, depth <= kFormulaMaxDepth && bytes && n > 0 ? n : 0);
  --depth;
}
