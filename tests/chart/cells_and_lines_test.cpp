// The chart view's helpers over cells and lines: colour usage, line counts and selections, and
// the data margins of "Fit to data size".
#include <gtest/gtest.h>

#include "canvas/image_planes.h"
#include "canvas/line_shape.h"
#include "canvas/shape_set.h"
#include "chart/cells_and_lines.h"
#include "chart/chart_units.h"

namespace {

using shape_test::NewLine;

constexpr COLORREF kCloth = 0xFFFFFF;

// A cloth-coloured chart image. The constructor checks with EXPECT because gtest's ASSERT macros
// return from the function, which a constructor does not allow.
struct Image {
  ZADIB image{false};
  Image(int w, int h) {
    EXPECT_TRUE(image.Create(24, 8, 8, w, h));
    image.Fill(kCloth, 0, 0);
  }
  // Both corners are inclusive, and SetPixel takes the row first, then the colour, then the
  // column.
  void Paint(int x0, int y0, int x1, int y1, COLORREF c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) image.Plane(0)->SetPixel(y, c, x);
  }
};

TEST(ChartLines, UsageCountsAndSelections) {
  Image img(10, 10);
  img.Paint(2, 2, 3, 3, 0x0000FF);
  ZShapeSet lines;
  lines.Add(NewLine(0, 0, 100, 0, kStitchBackstitch, 0x00FF00));
  lines.Add(NewLine(0, 0, 0, 100, kStitchFrenchKnot, 0x00FF00));
  lines.Add(NewLine(0, 0, 50, 50, kStitchCutLine, 0x0000FF));
  lines.Add(NewLine(0, 0, 50, 50, kStitchCutLine, 0x00FF00));
  // Pixels take precedence: red is both painted and on a cut line and gives 1. The value 2 means
  // the colour is found on lines alone, 0 that it is not found; without an image just the lines
  // are searched.
  EXPECT_EQ(GetColourUsage(&img.image, lines, 0x0000FF), 1);
  EXPECT_EQ(GetColourUsage(&img.image, lines, 0x00FF00), 2);  // only on lines
  EXPECT_EQ(GetColourUsage(&img.image, lines, 0x123456), 0);
  EXPECT_EQ(GetColourUsage(nullptr, lines, 0x00FF00), 2);
  // Type -1 counts lines of any type, here the backstitch, the knot and the green cut line.
  EXPECT_EQ(CountLines(lines, -1, 0x00FF00), 3);
  EXPECT_EQ(CountLines(lines, kStitchFrenchKnot, 0x00FF00), 1);
  EXPECT_EQ(CountLines(lines, kStitchFrenchKnot, 0x0000FF), 0);
  EXPECT_EQ(CountCutLines(lines), 2);

  lines.At(3)->m_selected = 1;
  SelectLinesOfColour(lines, 0x00FF00);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(lines.At(i)->IsSelected()) << i;
  RecolourLines(lines, 0x00FF00, 0x888888);
  EXPECT_EQ(CountLines(lines, -1, 0x888888), 3);
  EXPECT_EQ(lines.At(3)->m_lineColour, 0x0000FFu);
}

TEST(ChartLines, DataMargins) {
  struct Case {
    const char* what;
    bool pixels;
    bool shape;
    ZRect want;
  };
  // Margins count the free pixels outside the data: painting columns 3 to 6 of 12 leaves 3 on the
  // left and 12 - 1 - 6 = 5 on the right. With the line added, each side takes the smaller margin,
  // so left becomes min(3, 1) = 1. An image of cloth alone succeeds with zeros.
  const Case cases[] = {
      {"only cloth", false, false, {0, 0, 0, 0}},
      {"pixels", true, false, {3, 2, 5, 3}},
      {"pixels and a line", true, true, {1, 2, 5, 1}},
      {"a line alone", false, true, {1, 5, 7, 1}},
  };
  for (const Case& c : cases) {
    Image img(12, 10);
    if (c.pixels) img.Paint(3, 2, 6, 6, 0x0000FF);
    ZShapeSet lines;
    // Shape units at 0.01 image pixels: the frame covers pixels 1..4 across and 5..8 down.
    if (c.shape) lines.Add(NewLine(500, 900, 100, 500, kStitchBackstitch, 0));
    // Starts at -9, a value no case expects, so a side that is left unwritten shows up even where
    // 0 is wanted.
    ZRect m{-9, -9, -9, -9};
    ASSERT_TRUE(FindDataMargins(&img.image, kCloth, lines, 0.01, &m)) << c.what;
    EXPECT_EQ(m.left, c.want.left) << c.what;
    EXPECT_EQ(m.top, c.want.top) << c.what;
    EXPECT_EQ(m.right, c.want.right) << c.what;
    EXPECT_EQ(m.bottom, c.want.bottom) << c.what;
  }
  // Data over the whole width leaves both side margins 0; no image, no margins.
  Image wide(8, 8);
  wide.Paint(0, 3, 7, 4, 0);
  ZShapeSet none;
  ZRect m;
  ASSERT_TRUE(FindDataMargins(&wide.image, kCloth, none, 0.01, &m));
  EXPECT_EQ(m.left + m.right, 0);
  EXPECT_EQ(m.top, 3);
  EXPECT_EQ(m.bottom, 3);
  EXPECT_FALSE(FindDataMargins(nullptr, kCloth, none, 0.01, &m));
}

}  // namespace
