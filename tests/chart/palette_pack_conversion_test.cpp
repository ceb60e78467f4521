// Recolouring an older chart with its exact colour map (a small map made here) and converting a
// chart to the shipped Delica palette with the nearest colours.
#include <gtest/gtest.h>

#include <fstream>

#include "canvas/image_files.h"
#include "canvas/line_shape.h"
#include "canvas/palette_window.h"
#include "chart/chart_units.h"
#include "chart/colour_map.h"
#include "chart/palette_pack.h"
#include "chart_view_util.h"
#include "foundation/charset.h"
#include "foundation/doc_pack.h"
#include "toolkit/color_list.h"

namespace {

using namespace chart_view_test;

constexpr COLORREF kA = RGB(200, 10, 10), kB = RGB(10, 200, 10), kC = RGB(10, 10, 200);
constexpr COLORREF kA2 = RGB(201, 11, 11), kB2 = RGB(11, 201, 11);

ZStr U8(const std::string& s) {
  ZStr out;
  Utf8ToStr(out, s.c_str());
  return out;
}

ZShape* Line(COLORREF colour, int32_t kind) { return shape_test::NewLine(0, 0, 100, 100, kind, colour); }

class ConversionTest : public ChartViewTest {
 protected:
  void SetUp() override {
    ChartViewTest::SetUp();
    MakeView(4, 3, 0, 0, 4, 4.0, kStitchShowMarks);
    folder = ui_test::SettingsFolder() + "/conversion";
    fs::create_directories(folder);
  }
  // A pack with "C11" and "C11B": the old colours and their conversions side by side.
  std::string SmallMapPack() {
    auto png = [&](const char* name, std::initializer_list<COLORREF> colours) {
      ZDIB image;
      image.AllocStorage(24, static_cast<int>(colours.size()), 1);
      int x = 0;
      for (COLORREF c : colours) image.SetPixel(0, c, x++);
      const std::string path = folder + "/" + name + ".png";
      int32_t status = 0;
      EXPECT_TRUE(SaveImageFile(&image, U8(path), kImageTypePng, &status));
      return path;
    };
    const std::string pack = folder + "/maps.dat";
    int32_t code = 0;
    EXPECT_TRUE(CreateDocPack(U8(pack), ZStr("ZORVA/ZRV7316   /DAT"), &code));
    EXPECT_TRUE(AppendDocPackEntry(U8(pack), ZStr("C11"), U8(png("from", {kA, kB})), 2, 0, &code));
    EXPECT_TRUE(AppendDocPackEntry(U8(pack), ZStr("C11B"), U8(png("to", {kA2, kB2})), 2, 0, &code));
    return pack;
  }
  uint32_t Split(int x, int y) { return view->GetImage()->Plane(2)->GetPixel(x, y); }
  COLORREF Colour(int x, int y) { return view->GetImage()->Plane(0)->GetColor(x, y); }
  std::string folder;
};

TEST_F(ConversionTest, RecolouringAnOlderChart) {
  ZColourMap map;
  ASSERT_TRUE(map.LoadForPalette(U8(SmallMapPack()), 1));
  PutBead(*view, 0, 0, kA, 3);
  // A bead of two colours: left units A (row 3), right units B (row 5).
  PutBead(*view, 1, 0, kA, 3);
  ZADIB* image = view->GetImage();
  for (int y = 0; y < 2; ++y) {
    image->Plane(0)->SetPixel(y, kB, 3);
    image->Plane(1)->SetPixel(y, 5, 3);
  }
  PutBead(*view, 2, 0, kC, 4);  // a colour the map does not know
  image->Plane(0)->SetPixel(4, kA, 0);  // an empty unit of colour A is no bead
  view->CurrentShapeSet()->Add(Line(kA, kStitchBackstitch));
  view->CurrentShapeSet()->Add(Line(kB, kStitchCutLine));
  EXPECT_FALSE(ApplyExactColourMap(view.get(), &map));  // C had no mapping
  EXPECT_EQ(Colour(0, 0), kA2);
  EXPECT_EQ(Colour(2, 1), kA2);
  EXPECT_EQ(Colour(3, 1), kB2);
  EXPECT_EQ(Colour(4, 0), kC);
  EXPECT_EQ(Colour(0, 4), kA);
  for (int x = 0; x < 2; ++x) EXPECT_EQ(Split(x, 0), 0u);  // four units of row 3: no split
  for (int x = 2; x < 4; ++x)
    for (int y = 0; y < 2; ++y) EXPECT_EQ(Split(x, y), 1u);
  EXPECT_EQ(view->CurrentShapeSet()->At(1)->m_lineColour, kA2);
  EXPECT_EQ(view->CurrentShapeSet()->At(2)->m_lineColour, kB);  // the cut line keeps its colour
  EXPECT_EQ(view->CurrentShapeSet()->At(2)->m_shade & kShadeNever, kShadeNever);
  EXPECT_EQ(view->m_info.fb2.paletteVersion, kChartVersionClothName);
  // Without an image nothing happens.
  ZStitch empty;
  EXPECT_FALSE(ApplyExactColourMap(&empty, &map));
}

TEST_F(ConversionTest, ConvertingToTheShippedDelica) {
  const std::string pack = std::string(TAVELO_TEST_BIN) + "/ZRV7316.DAT";
  ZPalWin palette;
  palette.SetPlaneDepths(0);
  palette.CreateGrid(1, 0, 0);
  int32_t code = 0;
  ASSERT_TRUE(ExtractPaletteDefinition(&code, U8(pack), kPaletteDelica, &palette, nullptr));
  ZColourMap map;
  ASSERT_TRUE(map.LoadForPalette(U8(pack), kPaletteDelica));
  // Rows 1 and 3 hold colours; row 2 was freed by a deletion.
  view->m_markTable.SetRow(1, kA, 0x41, ' ');
  view->m_markTable.SetRow(3, kC, 0x43, ' ');
  view->m_markTable.SetLinePatternOfRow(3, 1, 0xF0, 7);
  PutBead(*view, 0, 0, kA, 1);
  PutBead(*view, 1, 1, kC, 3);
  view->CurrentShapeSet()->Add(Line(kC, kStitchBackstitch));
  view->CurrentShapeSet()->Add(Line(kB, kStitchCutLine));
  ZListBox_Col list;
  EXPECT_TRUE(ConvertChartPalette(2, &palette, &list, view.get(), &map));
  COLORREF a = 0, c = 0;
  ZPoint cellA, cellC;
  map.MapNearest(kA, &a, &cellA);
  map.MapNearest(kC, &c, &cellC);
  EXPECT_EQ(Colour(0, 0), a);
  EXPECT_EQ(Colour(2, 2), c);
  EXPECT_EQ(view->CurrentShapeSet()->At(1)->m_lineColour, c);
  EXPECT_EQ(view->CurrentShapeSet()->At(2)->m_lineColour, kB);
  ASSERT_EQ(list.RowCount(), 2);
  ZStr nameC;
  palette.GetCellText(nameC, ZPalWin::kLayerName, cellC.x, cellC.y);
  EXPECT_EQ(list.GetRow(2)->m_count, 3);  // the row id is the table row
  EXPECT_EQ(list.GetRow(2)->m_colour, c);
  EXPECT_EQ(StrToUtf8(list.GetRow(2)->m_secondText), StrToUtf8(nameC));
  EXPECT_FALSE(StrToUtf8(nameC).empty());
  const ZStitch_MarkRow* row3 = view->m_markTable.Row(3);
  EXPECT_EQ(row3->colour, c);
  EXPECT_EQ(row3->code, 0x43);
  EXPECT_EQ(row3->lineValue, 0xF0);
  EXPECT_FALSE(view->m_markTable.Row(2)->IsTaken());
  EXPECT_EQ(view->m_info.fb2.paletteVersion, kChartVersionTaggedComment);
}

}  // namespace
