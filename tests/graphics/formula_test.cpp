// The formula renderer inside styled text: layout of fractions, scripts, tables, roots, sums and
// marks, measured and drawn on memory DCs on both paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graphics/formula.h"
#include "graphics/styled_text.h"
#include "graphics_test_util.h"

namespace {

using gtest_graphics::Canvas;
using gtest_graphics::GdiplusFixture;

// A formula run: SI, command, parameters, the escape back to text, the arguments, SO.
std::string Formula(const std::string& command, std::vector<std::string> args) {
  std::string s = "\x0f" + command + "\x1b\x20\xfe";
  for (const std::string& a : args) s += "\x0f" + a + "\x0e";
  return s + "\x0e";
}

// Text, then a formula, then text: the string bytes of a styled span that begins in ' '.
std::string Span(const std::string& before, const std::string& formula, const std::string& after) {
  std::string s = before + "\x1b\xfe\x20" + formula;
  if (!after.empty()) s += "\x1b\x20\xfe" + after;
  return s;
}

struct Result {
  ZTextMetrics metrics;
};

ZTextMetrics Measure(ZDC* dc, ZTextContext* context, const std::string& bytes) {
  DrawStyledBytes(dc, 0, 0, reinterpret_cast<const uint8_t*>(bytes.data()),
                  static_cast<int>(bytes.size()), kCodeAnsi, context, false);
  return context->m_metrics;
}

ZTextMetrics Draw(ZDC* dc, ZTextContext* context, const std::string& bytes, int x, int y) {
  DrawStyledBytes(dc, x, y, reinterpret_cast<const uint8_t*>(bytes.data()),
                  static_cast<int>(bytes.size()), kCodeAnsi, context, true);
  return context->m_metrics;
}

// The inked rows and columns of a canvas.
struct Ink {
  int top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
};
Ink InkOf(const Canvas& c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = c.w - 1;
  if (y1 < 0) y1 = c.h - 1;
  Ink ink;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (c.At(x, y) != 0xFFFFFF) {
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
      }
  return ink;
}

// The longest run of ink in a row.
int LongestRun(const Canvas& c, int y) {
  int best = 0, run = 0;
  for (int x = 0; x < c.w; ++x) {
    run = c.At(x, y) != 0xFFFFFF ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

class FormulaTest : public GdiplusFixture {};

TEST_F(FormulaTest, EveryCommandMeasuresAsItDraws) {
  const std::string cases[] = {
      Formula("BRC()", {"x+1"}),    Formula("CHRI", {""}),           Formula("CHR/", {""}),
      Formula("FRC", {"x", "2"}),   Formula("FRCa", {"n", "k"}),     Formula("FRCc", {"n", "k"}),
      Formula("ROT", {"x"}),        Formula("ROT", {"x", "3"}),      Formula("SIGS", {"i=1", "n"}),
      Formula("SIGP", {"k"}),       Formula("SIGx", {"n"}),          Formula("SUP", {"2"}),
      Formula("SUB", {"i"}),        Formula("SSS", {"2", "i"}),      Formula("TBL002002[]", {"1", "2", "3", "4"}),
      Formula("VEC-_", {"AB"}),     Formula("VEC=_", {"AB"}),        Formula("VECar", {"AB"}),
      Formula("VECal", {"AB"}),     Formula("VEC._", {"a"}),
  };
  for (const std::string& f : cases) {
    Canvas canvas(240, 100);
    ZTextContext context(&canvas.dc);
    const std::string span = Span("a", f, "");
    const ZTextMetrics measured = Measure(&canvas.dc, &context, span);
    const ZTextMetrics drawn = Draw(&canvas.dc, &context, span, 10, 60);
    EXPECT_EQ(measured.advance, drawn.advance) << f;
    EXPECT_EQ(measured.ascent, drawn.ascent) << f;
    EXPECT_EQ(measured.descent, drawn.descent) << f;
    EXPECT_GT(canvas.CountNot(0xFFFFFF), 0) << f;
    EXPECT_EQ(context.m_zoomNum, 1.0) << f;
  }
}

TEST_F(FormulaTest, FractionBarAndBinomial) {
  Canvas canvas(120, 80);
  ZTextContext context(&canvas.dc);
  const int h = context.m_pixelHeight;
  const int g = (2 * h) / 5;
  const ZTextMetrics m = Draw(&canvas.dc, &context, Span("", Formula("FRC", {"x", "2"}), ""), 10, 50);
  // The bar is a line (2h)/5 above the baseline, as wide as the wider argument.
  const ZTextMetrics x = Measure(&canvas.dc, &context, "x");
  EXPECT_GE(LongestRun(canvas, 50 - g), x.advance - 1);
  EXPECT_LT(LongestRun(canvas, 50 - g - 1), LongestRun(canvas, 50 - g));
  // The numerator's descent ends at the bar and the denominator's ascent starts below it.
  const Ink above = InkOf(canvas, 0, 0, 119, 50 - g - 1);
  const Ink below = InkOf(canvas, 0, 50 - g + 1, 119, 79);
  EXPECT_GE(above.bottom, 50 - g - 1 - x.descent - 1);
  EXPECT_LE(below.top, 50 - g + 1 + x.ascent);
  EXPECT_GT(m.ascent, g);

  Canvas binomial(120, 80);
  ZTextContext bc(&binomial.dc);
  const ZTextMetrics mb = Draw(&binomial.dc, &bc, Span("", Formula("FRCc", {"x", "2"}), ""), 10, 50);
  EXPECT_GT(mb.advance, m.advance);  // the parentheses
  // No bar: nothing longer than a stroke of the parentheses.
  EXPECT_LT(std::max(LongestRun(binomial, 50 - g), LongestRun(binomial, 50 - g - 1)),
            LongestRun(canvas, 50 - g));
  const Ink parens = InkOf(binomial);
  EXPECT_GE(parens.bottom - parens.top + 1, mb.ascent + mb.descent - 4);
}

// The text after a script keeps the caller's zoom; it used to fall back to 1.0.
TEST_F(FormulaTest, ZoomSurvivesTheFormula) {
  Canvas canvas(8, 8);
  ZTextContext context(&canvas.dc);
  context.m_zoomNum = 2.0;
  const int formulaOnly = Measure(&canvas.dc, &context, Span("", Formula("SUB", {"i"}), "")).advance;
  const int withText = Measure(&canvas.dc, &context, Span("", Formula("SUB", {"i"}), "ABC")).advance;
  const int textAlone = Measure(&canvas.dc, &context, "ABC").advance;
  EXPECT_EQ(withText - formulaOnly, textAlone);
  EXPECT_EQ(context.m_zoomNum, 2.0);
  EXPECT_EQ(context.m_zoomDen, 1.0);
}

TEST_F(FormulaTest, TableCellsAreRightAlignedInTheirColumn) {
  Canvas canvas(160, 120);
  ZTextContext context(&canvas.dc);
  const ZTextMetrics m =
      Draw(&canvas.dc, &context, Span("", Formula("TBL002001__", {"1", "111"}), ""), 10, 60);
  EXPECT_GT(m.ascent + m.descent, 2 * context.m_pixelHeight);
  const Ink top = InkOf(canvas, 0, 0, 159, 59 - 4);
  const Ink bottom = InkOf(canvas, 0, 60 - 2, 159, 119);
  ASSERT_GE(top.right, 0);
  ASSERT_GE(bottom.right, 0);
  EXPECT_NEAR(top.right, bottom.right, 1);
  EXPECT_LT(bottom.left, top.left - 3);

  Canvas matrix(160, 120);
  ZTextContext mc(&matrix.dc);
  const ZTextMetrics mm =
      Draw(&matrix.dc, &mc, Span("", Formula("TBL002002[]", {"1", "2", "3", "4"}), ""), 10, 60);
  EXPECT_GT(mm.advance, 20);
  const Ink brackets = InkOf(matrix);
  EXPECT_GE(brackets.bottom - brackets.top + 1, mm.ascent + mm.descent - 6);
}

// A table whose size is not three decimal digits each, or is too large, draws nothing and is
// as wide as an unknown command.
TEST_F(FormulaTest, BadTablesDrawNothing) {
  const char* params[] = {"TBL999999[]", "TBL0a2002[]", "TBL0020", "TBL000002[]", "TBL101001[]",
                          "XYZ"};
  for (const char* p : params) {
    Canvas canvas(80, 60);
    ZTextContext context(&canvas.dc);
    const ZTextMetrics m = Draw(&canvas.dc, &context, Span("", Formula(p, {"1", "2"}), ""), 10, 40);
    EXPECT_EQ(m.advance, 4) << p;
    EXPECT_EQ(canvas.CountNot(0xFFFFFF), 0) << p;
  }
}

TEST_F(FormulaTest, ArrowAboveAnExpression) {
  Canvas canvas(100, 60);
  ZTextContext context(&canvas.dc);
  const ZTextMetrics plain = Measure(&canvas.dc, &context, "AB");
  const ZTextMetrics m = Draw(&canvas.dc, &context, Span("", Formula("VECar", {"AB"}), ""), 10, 40);
  EXPECT_EQ(m.ascent, plain.ascent + 6);
  EXPECT_EQ(m.advance, plain.advance + 4);
  const Ink ink = InkOf(canvas);
  EXPECT_LE(ink.top, 40 - plain.ascent - 2 - 2);  // the arrow head rises above the shaft
}

// Brackets and symbols are drawn with GDI in the Symbol font on the baseline on both paths; on
// a GDI+ attached DC they used to go through DrawString without a font.
TEST_F(FormulaTest, SymbolsSitOnTheBaselineOnBothPaths) {
  Ink inks[2];
  for (int path = 0; path < 2; ++path) {
    Canvas canvas(100, 80);
    std::unique_ptr<ZGdiplusMode> mode;
    if (path) mode = std::make_unique<ZGdiplusMode>(&canvas.dc);
    ZTextContext context(&canvas.dc);
    Draw(&canvas.dc, &context, Span("", Formula("CHRI", {""}), ""), 10, 50);
    inks[path] = InkOf(canvas);
    ASSERT_GE(inks[path].bottom, 0) << path;
  }
  EXPECT_NEAR(inks[0].top, inks[1].top, 2);
  EXPECT_NEAR(inks[0].bottom, inks[1].bottom, 2);
}

}  // namespace

namespace {

// Formulas nested deeper than the renderer follows draw nothing at the inner levels instead of
// recursing without bound.
TEST_F(FormulaTest, DeepNestingIsBounded) {
  std::string inner = "x";
  for (int i = 0; i < 2000; ++i) inner = Span("", Formula("SUP", {inner}), "");
  Canvas canvas(200, 80);
  ZTextContext context(&canvas.dc);
  const ZTextMetrics m = Draw(&canvas.dc, &context, inner, 10, 60);
  EXPECT_GT(m.advance, 0);
  std::string shallow = "x";
  for (int i = 0; i < 3; ++i) shallow = Span("", Formula("SUP", {shallow}), "");
  Canvas ok(200, 80);
  ZTextContext oc(&ok.dc);
  Draw(&ok.dc, &oc, shallow, 10, 60);
  EXPECT_GT(ok.CountNot(0xFFFFFF), 0);
}

}  // namespace
