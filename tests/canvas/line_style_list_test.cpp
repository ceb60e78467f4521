// The line-pattern list's cells: "BS:" decorated samples, "PT:" dashes read at their fixed
// character positions, "ST:" squares, other prefixes nothing, other columns their text.
#include <gtest/gtest.h>

#include "canvas/line_pattern_list.h"
#include "graphics/graphics_test_util.h"
#include "graphics/text_context.h"
#include "ui_test_support.h"

namespace {

using gtest_graphics::Canvas;

class LineStyleList : public ui_test::UiTest {
 protected:
  // The cell (0, 0)-(47, 9) of the pattern column drawn on white; the middle row is y = 5.
  std::string Cell(const char* text, int column = 1) {
    Canvas c(48, 10);
    ZListBox_LinePat list;
    ZTextContext context(&c.dc);
    list.DrawCell(&c.dc, column, 0, 0, 47, 9, &context, ZStr(text), 0);
    return c.Touched();
  }
  static std::string Row(const std::string& picture, int y) { return picture.substr(static_cast<size_t>(y) * 49, 48); }
};

TEST_F(LineStyleList, DecoratedSamples) {
  const std::string five = Cell("BS:5");
  // Two lines half a step (2.05 pixels, truncated) off the middle row, from x = 3 to 43 (the
  // end left out).
  EXPECT_EQ(Row(five, 2), "..." + std::string(41, '#') + "....");
  EXPECT_EQ(Row(five, 7), Row(five, 2));
  EXPECT_EQ(Row(five, 5), std::string(48, '.'));
  EXPECT_NE(Cell("BS:12"), Cell("BS:5"));
  EXPECT_NE(Cell("BS:12").find('#'), std::string::npos);
}

TEST_F(LineStyleList, DashesReadAtTheirPositions) {
  // Mask 3, last bit 4: two segments of two pixels in every five.
  const std::string row = Row(Cell("PT:00000003 04"), 5);
  EXPECT_EQ(row.substr(0, 25), "...####......####......##");
  // Mask 1, last bit 2: every third segment.
  EXPECT_EQ(Row(Cell("PT:00000001 02"), 5).substr(0, 17), "...##....##....##");
  // A mask of 0 is one plain line.
  EXPECT_EQ(Row(Cell("PT:00000000 00"), 5), "..." + std::string(41, '#') + "....");
}

TEST_F(LineStyleList, SquaresOtherPrefixesAndColumns) {
  const std::string squares = Cell("ST:1010");
  EXPECT_NE(squares.find('#'), std::string::npos);
  EXPECT_EQ(squares, [] {
    Canvas c(48, 10);
    ZListBox_LineStyle list;
    ZTextContext context(&c.dc);
    list.DrawCell(&c.dc, 1, 0, 0, 47, 9, &context, ZStr("1010"), 0);
    return c.Touched();
  }());
  EXPECT_EQ(Cell("XX:5").find('#'), std::string::npos);
  EXPECT_EQ(Cell("BS").find('#'), std::string::npos);
  // Another column shows its text as text.
  EXPECT_EQ(Cell("BS:5", 2).find('#', 0) == std::string::npos, false);
}

}  // namespace
