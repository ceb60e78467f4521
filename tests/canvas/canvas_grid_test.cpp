// The canvas grid in the back buffer: the dotted lines of each layout and parity, the broken
// lines of the offset layouts, and the emphasised lines of marks and tenths.
#include "canvas/canvas_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas_test_util.h"
#include "ui_test_support.h"

namespace {

using canvas_test::Picture;
using canvas_test::Rows;

constexpr uint32_t kPaper = 0x0000FF;

class CanvasGridTest : public ui_test::UiTest {
 protected:
  // A buffer of w x h filled with paper, the grid drawn over it.
  std::string Draw(int w, int h, int x0, int y0, const ZGridView& v) {
    buffer = std::make_unique<ZDIB>(false);
    EXPECT_TRUE(buffer->Create(32, w, h));
    buffer->Fill(kPaper);
    DrawCanvasGrid(buffer.get(), w - 1, h - 1, x0, y0, v);
    // A white, B light grey, C green, D grey; '.' paper.
    std::string s = Picture(buffer.get(), {kGridLight, kGridDot, kGridMarked, kGridTenth});
    for (char& c : s) c = c == '?' ? '.' : c;
    return s;
  }
  // The columns of row y that the grid touched.
  std::string RowOf(int y) {
    std::string s;
    for (int x = 0; x < buffer->m_width; ++x) s += buffer->GetPixel(x, y) == kPaper ? '.' : '#';
    return s;
  }
  std::unique_ptr<ZDIB> buffer;
};

ZGridView Plain(double zoom, int cell, int layout = 0, int parity = 0) {
  ZGridView v;
  v.zoomX = v.zoomY = zoom;
  v.cellSize = cell;
  v.layout = layout;
  v.parity = parity;
  v.image = ZSize{40, 40};
  v.rulerOptions = 0;
  return v;
}

TEST_F(CanvasGridTest, SquareCellsAreDottedBothWays) {
  EXPECT_EQ(Draw(9, 6, 0, 0, Plain(4, 1)), Rows({"ABABABABA", "B...B...B", "A...A...A", "B...B...B",
                                               "ABABABABA", "B...B...B"}));
  // Zoom 1.5 x 1 with cells of 2: columns every 3 pixels, rows every 2; the vertical lines
  // are drawn last.
  ZGridView v = Plain(1, 2);
  v.zoomX = 1.5;
  EXPECT_EQ(Draw(7, 4, 0, 0, v), Rows({"ABAAABA", "B..B..B", "ABAAABA", "B..B..B"}));
}

TEST_F(CanvasGridTest, OffsetLayoutsBreakTheirLinesAtTheCellTops) {
  // Layout 1, parity 0, cells of 2 at zoom 10: at y = 0, 20, 40 segments over even cell
  // columns only, at y = 10, 30 over odd ones; full vertical lines.
  Draw(80, 50, 0, 0, Plain(10, 2, 1, 0));
  const std::string even = std::string(20, '#') + std::string(20, '.') + std::string(20, '#') + std::string(20, '.');
  std::string odd = even;
  for (char& c : odd) c = c == '#' ? '.' : '#';
  auto withVerticals = [](std::string s) {
    for (int x = 0; x < 80; x += 20) s[x] = '#';
    return s;
  };
  for (int y : {0, 20, 40}) EXPECT_EQ(RowOf(y), withVerticals(even)) << y;
  for (int y : {10, 30}) EXPECT_EQ(RowOf(y), withVerticals(odd)) << y;
  EXPECT_EQ(RowOf(5), withVerticals(std::string(80, '.')));
  // Parity 1 swaps them; starting at an odd cell column does too.
  Draw(80, 50, 0, 0, Plain(10, 2, 1, 1));
  EXPECT_EQ(RowOf(0), withVerticals(odd));
  Draw(80, 50, 2, 0, Plain(10, 2, 1, 0));
  EXPECT_EQ(RowOf(0), withVerticals(odd));
  EXPECT_EQ(RowOf(10), withVerticals(even));
  // Layout 2 is the same turned: full horizontal lines, broken vertical ones.
  // Rows 1 (y 4 to 7) are the shifted ones: their cells' left edges lie at x = 2 and 6.
  EXPECT_EQ(Draw(8, 8, 0, 0, Plain(2, 2, 2, 0)), Rows({"ABABABAB", "B...B...", "A...A...", "B...B...",
                                                      "ABABABAB", "..B...B.", "..A...A.", "..B...B."}));
}

TEST_F(CanvasGridTest, EmphasisedLinesCountFromTheCentreAndShowMarks) {
  // Cells of one pixel at zoom 2: the vertical lines take the even columns, so a horizontal
  // line is read at its odd pixels: "AD" repeated for a grey dash, "AC" for a green one, "B"
  // for a plain dotted line.
  ZGridView v = Plain(2, 1);
  v.image = ZSize{6, 40};
  v.rulerOptions = kRulerCountFromCentre | kRulerEmphasiseTenth | kRulerShowMarks;
  uint8_t rows[41] = {};
  rows[3] = 1;
  v.rowMarks = rows;
  auto lineAt = [&](int row) {
    std::string s;
    for (int x = 1; x < 12; x += 2) {
      const uint32_t c = buffer->GetPixel(x, 2 * row);
      s += c == kGridLight ? 'A' : c == kGridTenth ? 'D' : c == kGridMarked ? 'C' : c == kGridDot ? 'B' : '.';
    }
    return s;
  };
  Draw(12, 80, 0, 0, v);
  for (int r : {0, 10, 20, 30}) EXPECT_EQ(lineAt(r), "ADADAD") << r;  // from the centre row 20
  EXPECT_EQ(lineAt(3), "ACACAC");
  EXPECT_EQ(lineAt(5), "BBBBBB");
  // 35 rows: the centre row 17 moves the tenths to 7, 17 and 27.
  v.image = ZSize{6, 35};
  Draw(12, 70, 0, 0, v);
  EXPECT_EQ(lineAt(7), "ADADAD");
  EXPECT_EQ(lineAt(27), "ADADAD");
  EXPECT_EQ(lineAt(10), "BBBBBB");
  // Counted from row 0, marks off.
  v.rulerOptions = kRulerEmphasiseTenth;
  Draw(12, 70, 0, 0, v);
  EXPECT_EQ(lineAt(10), "ADADAD");
  EXPECT_EQ(lineAt(7), "BBBBBB");
  EXPECT_EQ(lineAt(3), "BBBBBB");
  // Scrolled by 5 rows: the row index counts from the composed rectangle's first row.
  Draw(12, 20, 0, 5, v);
  EXPECT_EQ(lineAt(5), "ADADAD");
}

}  // namespace
