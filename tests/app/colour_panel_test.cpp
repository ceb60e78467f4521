// The palette panel and the current colour on the headless display with the shipped palettes:
// the last colour at start, the search, picks, the used-colour rows outside the palette, line
// styles of the drawing colour, the cloth colour's name, the display's two swatches, and a
// reference picture of the panel with a cell under the pointer.
#include <gtest/gtest.h>

#include <filesystem>

#include "canvas/reference_picture.h"
#include "colour_test_util.h"
#include "foundation/settings.h"

namespace {

using namespace colour_test;

class ColourPanelTest : public ColourTest {
 protected:
  void SetUp() override {
    // No settings file: a first start.
    toolkit_test::RemoveSettingsFile();
    ColourTest::SetUp();
  }
  // The selected palette cell.
  ZPoint Selected() { return w->m_palette.m_corner0; }
  std::string DrawingName() { return Text(w->m_currentColour.m_firstName); }
  POINT CellPoint(int column, int row) {
    ZStitchPal& p = w->m_palette;
    const ZPoint origin = p.GetScreenOrigin();
    const ZPoint scroll = p.GetScrollOrigin();
    return POINT{origin.x + p.m_insetLeft + p.m_imageArea.left + 60 * (column - scroll.x) + 30,
                 origin.y + p.m_insetTop + p.m_imageArea.top + 20 * (row - scroll.y) + 10};
  }
};

TEST_F(ColourPanelTest, AFirstStartTakesTheFirstUsableCell) {
  // Delica has no cell named "1": the first cell with a name that is neither empty nor "0".
  ASSERT_TRUE(w->LoadPalette(kPaletteDelica));
  EXPECT_EQ(Selected().x * 100 + Selected().y, 0);
  EXPECT_EQ(w->m_chart.m_values[0].primary, Cell(0, 0));
  EXPECT_EQ(DrawingName(), CellName(0, 0));
  EXPECT_EQ(Text(w->m_currentColourName), CellName(0, 0));
  EXPECT_EQ(w->m_allowedColours.ColourAt(1), 0xFFFFFFu);
  // Toho Best has one: the chart's palette type names the key.
  w->m_chart.m_info.fb2.paletteType = kPaletteTohoBest;
  ASSERT_TRUE(w->LoadPalette(kPaletteTohoBest));
  EXPECT_EQ(DrawingName(), "1");
}

TEST_F(ColourPanelTest, TheStoredLastColourAndTheSearch) {
  ASSERT_TRUE(w->LoadPalette(kPaletteDelica));
  const std::string stored = CellName(3, 4);
  ASSERT_TRUE(WriteSetting(ZStr("[Default]"), ZStr("LastColor_20"), U8(stored)));
  ASSERT_TRUE(w->LoadPalette(kPaletteDelica));
  EXPECT_EQ(Selected().x * 100 + Selected().y, 304);
  EXPECT_EQ(DrawingName(), stored);
  // A colour the palette does not have: the first usable cell.
  ASSERT_TRUE(WriteSetting(ZStr("[Default]"), ZStr("LastColor_20"), ZStr("XX9999")));
  ASSERT_TRUE(w->LoadPalette(kPaletteDelica));
  EXPECT_EQ(Selected().x * 100 + Selected().y, 0);

  // The search field follows every change of its text, not only Enter.
  w->m_searchField.SetCaption(U8(CellName(6, 2)));
  SendMessageW(w->Handle(), WM_COMMAND, MAKEWPARAM(212, 2), reinterpret_cast<LPARAM>(w->m_searchField.Handle()));
  EXPECT_EQ(Selected().x * 100 + Selected().y, 602);
  EXPECT_EQ(DrawingName(), CellName(6, 2));
  COLORREF colour = 1;
  EXPECT_TRUE(FindPaletteColourByName(&w->m_palette, U8(CellName(6, 2)), &colour));
  EXPECT_EQ(colour, Cell(6, 2));
  EXPECT_FALSE(FindPaletteColourByName(&w->m_palette, ZStr("nothing"), &colour));
  EXPECT_EQ(colour, 0u);
}

TEST_F(ColourPanelTest, UsedColoursOutsideThePaletteLeaveTheDrawingColour) {
  LoadDelica();
  const COLORREF before = w->m_chart.m_values[0].primary;
  w->AddColour(RGB(1, 2, 3), ZStr("import"), true, false, nullptr);
  w->RefreshCurrentColour(true);
  EXPECT_EQ(w->m_chart.m_values[0].primary, before);
  EXPECT_EQ(w->m_currentColour.m_firstColour, before);
  // A used colour of the palette becomes the drawing colour with its row and its cell.
  int32_t row = 0;
  w->AddColour(Cell(4, 6), U8(CellName(4, 6)), true, false, &row);
  w->RefreshCurrentColour(true);
  EXPECT_EQ(w->m_chart.m_values[0].primary, Cell(4, 6));
  EXPECT_EQ(w->m_chart.m_values[1].primary, static_cast<uint32_t>(row));
  EXPECT_EQ(Selected().x * 100 + Selected().y, 406);
}

TEST_F(ColourPanelTest, OnlyAMaskedPatternSetsTheLineStyle) {
  LoadDelica();
  ZShape& working = w->m_chart.m_workingShape;
  working.m_lineStyle = kLineSolid;
  w->SetDrawingColour(3, RGB(9, 9, 9), ZStr("x"), kLineDecorated, 77, 5);
  EXPECT_EQ(working.m_lineColour, RGB(9, 9, 9));
  EXPECT_EQ(working.m_fillColour, RGB(9, 9, 9));
  EXPECT_EQ(working.m_lineStyle, kLineSolid);
  w->SetDrawingColour(3, RGB(8, 8, 8), ZStr("y"), kLineMasked, 0xF0, 7);
  EXPECT_EQ(working.m_lineStyle, kLineMasked);
  EXPECT_EQ(working.m_linePattern, 0xF0);
  EXPECT_EQ(working.m_dashLastBit, 7);
  EXPECT_EQ(w->m_chart.m_values[1].primary, 3u);
}

TEST_F(ColourPanelTest, ClothColourNames) {
  LoadDelica();
  // A standard cloth colour shows its plain name.
  w->m_chart.m_info.fb2.clothIndex = 3;
  w->m_chart.SetPlaneValues(0, w->m_chart.m_values[0].primary, RGB(61, 61, 61));
  w->SetupClothColour(ZStr());
  EXPECT_EQ(Text(w->m_currentColour.m_secondName), "Black");
  EXPECT_EQ(w->m_currentColour.m_secondColour, RGB(61, 61, 61));
  EXPECT_EQ(Text(w->m_chart.m_clothColourName), "Black");
  // A palette colour: its name from the cloth dialog's palette, then " (Palette)".
  w->m_chart.m_info.fb2.clothIndex = 255;
  w->m_chart.SetPlaneValues(0, w->m_chart.m_values[0].primary, Cell(5, 8));
  w->SetupClothColour(ZStr());
  EXPECT_EQ(Text(w->m_currentColour.m_secondName), CellName(5, 8) + " (Palette)");
  EXPECT_EQ(w->m_chart.m_info.fb2.clothColour, Cell(5, 8));
  w->SetupClothColour(ZStr("Given"));
  EXPECT_EQ(Text(w->m_chart.m_clothColourName), "Given (Palette)");
  EXPECT_EQ(w->ChartClothColour(), Cell(5, 8));
  w->m_chart.m_info.fb2.clothIndex = 4;
  EXPECT_EQ(w->ChartClothColour(), RGB(180, 60, 60));
}

TEST_F(ColourPanelTest, ThePanelAtSixtyByTwentyWithACellUnderThePointer) {
  LoadDelica();
  w->m_chart.m_info.fb2.clothIndex = 0;
  w->SetupClothColour(ZStr());
  T::RunUntilIdle();
  // A pick: the cell becomes the drawing colour.
  const POINT pick = CellPoint(1, 3);
  T::Click(pick.x, pick.y);
  T::RunUntilIdle();
  EXPECT_EQ(w->m_chart.m_values[0].primary, Cell(1, 3));
  EXPECT_EQ(DrawingName(), CellName(1, 3));
  EXPECT_EQ(w->m_currentColour.m_firstColour, Cell(1, 3));
  // The pointer over another cell: the status strip names it.
  const POINT hover = CellPoint(2, 6);
  T::MovePointer(hover.x, hover.y);
  T::RunUntilIdle();
  ZStr second;
  w->m_palette.GetCellText(second, ZPalWin::kLayerSecond, 2, 6);
  EXPECT_EQ(Text(w->m_palette.m_statusText), "(3,7) " + CellName(2, 6) + " (" + Text(second) + ")");
  w->m_palette.Redraw();
  w->m_currentColour.Redraw();
  T::RunUntilIdle();
  // The window's right part: the display, the totals line and the panel.
  POINT corner{0, 0};
  MapWindowPoints(w->m_paletteHeader.Handle(), w->Handle(), &corner, 1);
  const ZRect client = w->GetClientArea();
  reference_picture::ExpectMatches(
      reference_picture::Shot(w->Handle(), corner.x, corner.y, client.right + 1 - corner.x, client.bottom + 1 - corner.y),
      "palettes/palette_panel.png");
}

TEST_F(ColourPanelTest, TheDisplayPaintsBothSwatches) {
  w->m_currentColour.SetFirstColour(RGB(200, 0, 0), ZStr("DB0001"));
  w->m_currentColour.SetSecondColour(RGB(0, 0, 200), ZStr("White"));
  T::RunUntilIdle();
  const HWND h = w->m_currentColour.Handle();
  const int in = w->m_currentColour.m_insetLeft, top = w->m_currentColour.m_insetTop;
  EXPECT_EQ(T::PixelAt(h, in + 10, top + 8), 0xC80000u);   // 0x00RRGGBB
  EXPECT_EQ(T::PixelAt(h, in + 95, top + 8), 0x0000C8u);
  EXPECT_EQ(T::PixelAt(h, in + 3, top + 3), 0x404040u);    // the swatch frame
  w->m_currentColour.m_showFlags = ZCurColWin::kShowFirst;
  w->m_currentColour.Redraw();
  EXPECT_NE(T::PixelAt(h, in + 95, top + 8), 0x0000C8u);
}

}  // namespace
