// The palette window: swatch bands, the drawn cells against a reference image, the status text
// under the pointer, which cells can be selected, the selected cell, and cropping with texts.
#include <gtest/gtest.h>

#include "graphics/graphics_test_util.h"
#include "palette_test_util.h"
#include "reference_picture.h"

namespace {

using namespace palette_test;

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

// Rows of a memory canvas as letters: R red, B blue, K black, '.' white, '?' other.
std::string Letters(const gtest_graphics::Canvas& c) {
  std::string s;
  for (int y = 0; y < c.h; ++y) {
    for (int x = 0; x < c.w; ++x) {
      const COLORREF v = c.At(x, y);
      s += v == kRed ? 'R' : v == kBlue ? 'B' : v == 0 ? 'K' : v == kWhite ? '.' : '?';
    }
    s += '\n';
  }
  return s;
}

TEST_F(PaletteTest, SwatchBands) {
  using gtest_graphics::Rows;
  struct Case {
    const char* name;
    const char* swatch;
    std::string picture;
  };
  const Case cases[] = {
      {"two bands", "2,255,0,0,0,0,255", Rows({"....", ".RR.", ".RR.", ".BB.", ".BB.", "...."})},
      {"no count", "", Rows({"....", ".KK.", ".KK.", ".KK.", ".KK.", "...."})},
      // More bands than rows: one row each, the missing colours black.
      {"a billion bands", "1000000000,0,0,255,255,0,0", Rows({"....", ".BB.", ".RR.", ".KK.", ".KK.", "...."})},
      // Bands of 4 / 3 rows: 1, then 2.33 (row 2), then 3.67 to 4.
      {"three bands in four rows", "3,255,0,0,0,0,255,255,0,0", Rows({"....", ".RR.", ".BB.", ".RR.", ".RR.", "...."})},
  };
  for (const Case& c : cases) {
    gtest_graphics::Canvas canvas(4, 6);
    DrawColorBandsInt(&canvas.dc, U8(c.swatch), 1, 1, 2, 4);
    EXPECT_EQ(Letters(canvas), c.picture) << c.name;
  }
  gtest_graphics::Canvas canvas(4, 6);
  DrawColorBands(&canvas.dc, U8("1,255,0,0"), 1, 3, 2, 1.5);  // no height: nothing
  EXPECT_EQ(canvas.CountNot(kWhite), 0);
}

// A palette as the application shows it: 60 x 20 cells, a 15-pixel strip, 11-pixel names.
std::string ShowcasePalette() {
  return "@VER\t1.0\n@SIZE\t3\t4\n; 1\n" + Cell(1, 200, 40, 40, "0", "DB0001", "Red / 赤") +
         Cell(2, 40, 160, 60, "1", "DB0002", "Green") + Cell(3, 50, 80, 200, "2", "DB0003", "Blue", "2,255,215,0,50,80,200") +
         Cell(4, 120, 120, 120, "3", "DB0004", "Grey") + "@BR\n; 2\n" + Cell(5, 250, 200, 40, "0", "-") +
         Cell(6, 240, 120, 200, "0", "DB0006", "", "3,255,255,255,240,120,200,120,60,100") +
         Cell(7, 90, 50, 30, "4", "DB0007") + Cell(8, 30, 30, 30, "0", "DB0008") + "@BR\n; 3\n" +
         Cell(9, 150, 200, 230, "0", "") + Cell(10, 10, 100, 90, "0", "DB0010") + Cell(11, 230, 230, 200, "0", "DB0011") +
         Cell(12, 100, 0, 100, "0", "DB0012") + "@BR\n";
}

class PaletteViewTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    MakePalette(0, 240, 170);
    palette->m_cellWidth = 60;
    palette->m_cellHeight = 20;
    palette->m_swatchWidth = 15;
    palette->m_textHeight = 11;
    ASSERT_TRUE(palette->ParseDefinition(U8(ShowcasePalette())));
    palette->ApplyCellSize();
    palette->Redraw();
    T::RunUntilIdle();
  }
  // The client point over the middle of a cell.
  ZMouseEvent Over(int column, int row) {
    return canvas_test::Mouse(0, palette->m_imageArea.left + 60 * column + 30, palette->m_imageArea.top + 20 * row + 10);
  }
  std::string Status() {
    ZStr s;
    palette->FormatStatus(s);
    return Text(s);
  }
};

TEST_F(PaletteViewTest, CellsAsDrawn) {
  // Frames by kind (red with a cross, blue, grey with a cross, none), swatches over the strip,
  // names right of it, "-" and empty names left out.
  palette->SelectCell(false, 2, 1);
  T::RunUntilIdle();
  reference_picture::ExpectMatches(reference_picture::Shot(palette->Handle(), 0, 0, 240, 170),
                                    "palettes/palette_window.png");
}

TEST_F(PaletteViewTest, StatusTextFollowsThePointerByCell) {
  palette->OnMouseMove(Over(0, 0));
  EXPECT_EQ(Status(), "(1,1) DB0001 (Red / 赤)");
  palette->m_statusText.SetText("kept");
  // Within the same cell the text stays as it is.
  ZMouseEvent inside = Over(0, 0);
  inside.x += 20;
  palette->OnMouseMove(inside);
  EXPECT_EQ(Status(), "kept");
  palette->OnMouseMove(Over(1, 0));
  EXPECT_EQ(Status(), "(2,1) -");  // "-" is a name here; no second text
  palette->OnMouseMove(Over(1, 1));
  EXPECT_EQ(Status(), "(2,2) DB0006");
  // Off the grid: only the point.
  palette->OnMouseMove(Over(3, 1));
  EXPECT_EQ(Status(), "(4,2)");
}

TEST_F(PaletteViewTest, SelectableCellsAndTheSelection) {
  struct Case {
    int column, row;
    bool selectable;
  };
  // Kind 1 never; "-" and "" only while unnamed cells are hidden.
  const Case cases[] = {{0, 0, true}, {0, 1, false}, {0, 2, true}, {1, 0, false}, {2, 0, false}, {1, 2, true}};
  for (const Case& c : cases) EXPECT_EQ(palette->SelectCell(false, c.column, c.row), c.selectable) << c.column << c.row;
  palette->m_palFlags &= static_cast<uint16_t>(~ZPalWin::kHideUnnamed);
  EXPECT_TRUE(palette->SelectCell(false, 1, 0));
  EXPECT_FALSE(palette->SelectCell(false, 0, 1));

  ASSERT_TRUE(palette->SelectCell(false, 2, 3));
  EXPECT_EQ(palette->GetSelectedColor(), RGB(100, 0, 100));
  ZStr name;
  EXPECT_TRUE(palette->GetSelectedCellText(name));
  EXPECT_EQ(Text(name), "DB0012");
  EXPECT_FALSE(palette->GetLayerText(13, 0, name));
  EXPECT_FALSE(palette->GetLayerText(1, 3, name));
  EXPECT_TRUE(palette->GetLayerText(12, 0, name));
  palette->m_corner0 = ZPoint{7, 0};
  EXPECT_FALSE(palette->GetSelectedCellText(name));
  EXPECT_EQ(Text(name), "");
}

TEST_F(PaletteViewTest, CroppingKeepsEachTextWithItsColour) {
  palette->CropCells(1, 1, 2, 2, true, false);
  ASSERT_EQ(palette->Columns(), 2);
  ASSERT_EQ(palette->Rows(), 2);
  EXPECT_EQ(Colour(0, 0), RGB(240, 120, 200));
  EXPECT_EQ(Name(0, 0), "DB0006");
  EXPECT_EQ(Name(0, 1), "DB0007");
  EXPECT_EQ(Name(1, 0), "DB0010");
  EXPECT_EQ(Name(1, 1), "DB0011");
  EXPECT_EQ(Name(1, 1, ZPalWin::kLayerSecond), "");
}

}  // namespace
