// The mark glyph painter: geometry of the cell measures, the pens it keeps, and all 91 glyphs
// at two sizes on the GDI and the GDI+ path against the reference sheets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/mark_glyphs.h"
#include "graphics_test_util.h"
#include "mark_png.h"

namespace {

using gtest_graphics::Canvas;
using gtest_graphics::GdiplusFixture;
using gtest_graphics::Rows;

class MarkGlyphTest : public GdiplusFixture {};

// Draws one glyph into a canvas on the chosen path, black on white.
void DrawOne(Canvas& canvas, int code, int size, int x, int y, bool gdiplus) {
  std::unique_ptr<ZGdiplusMode> mode;
  if (gdiplus) mode = std::make_unique<ZGdiplusMode>(&canvas.dc);
  ZVMarkPainter painter(&canvas.dc);
  painter.SetCellSize(size, size);
  painter.DrawGlyph(code, x, y);
}

TEST_F(MarkGlyphTest, SmallCellMeasures) {
  // Cell 11: u = 0, t = 1, c = 5. The bar fills row 5 only; the frame is two pixels wide.
  Canvas bar(11, 11);
  DrawOne(bar, 0x2021, 11, 0, 0, false);
  EXPECT_EQ(bar.Picture(), Rows({"...........", "...........", "...........", "...........",
                                 "...........", "###########", "...........", "...........",
                                 "...........", "...........", "..........."}));
  Canvas frame(11, 11);
  DrawOne(frame, 0x2025, 11, 0, 0, false);
  EXPECT_EQ(frame.Picture(), Rows({"###########", "###########", "##.......##", "##.......##",
                                   "##.......##", "##.......##", "##.......##", "##.......##",
                                   "##.......##", "###########", "###########"}));
}

TEST_F(MarkGlyphTest, LargeCellEllipsesAndReach) {
  ZMarkShape shapes[kMarkShapesMax];
  ASSERT_EQ(GetMarkGlyphShapes(0x2078, 160, shapes), 2);
  // Two ellipses centred at (40, 80) and (120, 80), 41 pixels across (inclusive).
  EXPECT_EQ(shapes[0].kind, ZMarkShape::kEllipse);
  EXPECT_EQ((shapes[0].v[0] + shapes[0].v[2]) / 2, 40);
  EXPECT_EQ((shapes[1].v[0] + shapes[1].v[2]) / 2, 120);
  EXPECT_EQ((shapes[0].v[1] + shapes[0].v[3]) / 2, 80);
  EXPECT_EQ(shapes[0].v[2] - shapes[0].v[0] + 1, 41);
  // 0x2039 and 0x2077 reach q pixels outside the cell on the left and the right.
  ASSERT_EQ(GetMarkGlyphShapes(0x2039, 32, shapes), 2);
  EXPECT_EQ(shapes[0].v[2], 4 - 8);  // t - q with t = 4, q = 8
  ASSERT_EQ(GetMarkGlyphShapes(0x2077, 32, shapes), 2);
  EXPECT_EQ(shapes[0].v[0], 4 - 8);  // t - q
  // Every code of the range has shapes; the neighbours have none.
  for (int code = kMarkGlyphFirst; code <= kMarkGlyphLast; ++code)
    EXPECT_GT(GetMarkGlyphShapes(code, 16, shapes), 0) << std::hex << code;
  EXPECT_EQ(GetMarkGlyphShapes(0x207C, 16, shapes), 0);
  EXPECT_EQ(GetMarkGlyphShapes(0x2120, 16, shapes), 0);
  EXPECT_EQ(GetMarkGlyphShapes(0x2020, 16, shapes), 0);
}

TEST_F(MarkGlyphTest, CodesOutsideTheRangeDrawNothing) {
  for (int code : {0x207C, 0x2120, 0x2020, 0x0021}) {
    Canvas canvas(20, 20);
    DrawOne(canvas, code, 16, 2, 2, false);
    EXPECT_EQ(canvas.CountNot(0xFFFFFF), 0) << std::hex << code;
  }
}

TEST_F(MarkGlyphTest, PensAreMadeOnlyWhenColourSizeOrModeChange) {
  Canvas canvas(20, 20);
  ZVMarkPainter painter(&canvas.dc);
  painter.SetCellSize(16, 16);
  painter.SetCellSize(16, 16);
  EXPECT_EQ(painter.PreparedCount(), 1);
  ::SetTextColor(canvas.dc.m_hdc, 0x0000FF);
  painter.SetCellSize(16, 16);
  EXPECT_EQ(painter.PreparedCount(), 2);
  EXPECT_EQ(painter.m_colour, 0x0000FFu);
  painter.SetCellSize(17, 17);
  EXPECT_EQ(painter.PreparedCount(), 3);
  {
    ZGdiplusMode mode(&canvas.dc);
    painter.SetCellSize(17, 17);
    EXPECT_EQ(painter.PreparedCount(), 4);
    EXPECT_NE(painter.m_gdipThick, nullptr);
  }
  // Drawing makes nothing.
  painter.SetCellSize(17, 17);
  const int before = GdiCounters().totalHandles;
  painter.DrawGlyph(0x2024, 0, 0);
  painter.DrawGlyph(0x206D, 0, 0);
  EXPECT_EQ(GdiCounters().totalHandles, before);
}

TEST_F(MarkGlyphTest, GlyphsTakeTheTextColour) {
  for (bool gdiplus : {false, true}) {
    Canvas canvas(20, 20);
    ::SetTextColor(canvas.dc.m_hdc, 0x0000FF);
    DrawOne(canvas, 0x2024, 16, 2, 2, gdiplus);
    // GDI fills the 16 x 16 cell; GDI+ centres pixels on the coordinates, so its edge pixels
    // are half covered. Every touched pixel is red or red over white.
    EXPECT_EQ(canvas.Count(0x0000FF), gdiplus ? 225 : 256) << gdiplus;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const COLORREF c = canvas.At(x, y);
        EXPECT_TRUE((c & 0xFF) == 0xFF && ((c >> 8) & 0xFF) == (c >> 16)) << x << "," << y;
      }
  }
}

// The slashed ring: its slash is filled in the text colour on both paths (the GDI path used to
// leave a black outline only), and the ring keeps the thick pen.
TEST_F(MarkGlyphTest, SlashedRingIsFilledInTheTextColourOnBothPaths) {
  std::string pictures[2];
  for (int path = 0; path < 2; ++path) {
    Canvas canvas(40, 40);
    ::SetTextColor(canvas.dc.m_hdc, 0x0000FF);
    DrawOne(canvas, 0x206E, 32, 4, 4, path == 1);
    EXPECT_EQ(canvas.Count(0x000000), 0) << path;
    // The middle of the slash, well inside the polygon.
    EXPECT_EQ(canvas.At(4 + 16, 4 + 16), 0x0000FFu) << path;
    // The ring is two pixels thick on its left edge at mid height.
    EXPECT_NE(canvas.At(4 + 1, 4 + 15), 0xFFFFFFu) << path;
    pictures[path] = canvas.Touched();
  }
  // Touched pixels agree but for the anti-aliased fringe of the GDI+ path.
  int differ = 0;
  for (size_t i = 0; i < pictures[0].size(); ++i) differ += pictures[0][i] != pictures[1][i];
  EXPECT_LT(differ, 120);
}

// At chart cell sizes (below 16 pixels the glyph unit is 0) many fills have no area; the GDI
// path edges them with its thin pen, and the GDI+ path must too, or marks vanish in print and
// on screen. Every glyph keeps a fair share of the ink it has on the GDI path.
TEST_F(MarkGlyphTest, EveryGlyphStaysVisibleAtSmallCellsOnBothPaths) {
  for (int size : {12, 15}) {
    for (int i = 0; i < kMarkGlyphCount; ++i) {
      const int code = kMarkGlyphFirst + i;
      int ink[2];
      for (int path = 0; path < 2; ++path) {
        Canvas canvas(3 * size, 3 * size);
        DrawOne(canvas, code, size, size, size, path == 1);
        ink[path] = 0;
        for (int y = 0; y < canvas.h; ++y)
          for (int x = 0; x < canvas.w; ++x) ink[path] += (canvas.At(x, y) & 0xFF) < 0x80;
      }
      EXPECT_GT(ink[1], 0) << std::hex << code << " at " << std::dec << size;
      EXPECT_GE(ink[1] * 3, ink[0]) << std::hex << code << " at " << std::dec << size << ": "
                                    << ink[1] << " against " << ink[0];
    }
  }
}

// The reference sheets: 13 x 7 cells, each glyph drawn with a margin of half a cell around it
// so that the glyphs that reach outside their cell show whole.
mark_png::Grey DrawSheet(int size, bool gdiplus) {
  const int pitch = 2 * size;
  Canvas canvas(13 * pitch, 7 * pitch);
  {
    std::unique_ptr<ZGdiplusMode> mode;
    if (gdiplus) mode = std::make_unique<ZGdiplusMode>(&canvas.dc);
    ZVMarkPainter painter(&canvas.dc);
    painter.SetCellSize(size, size);
    for (int i = 0; i < kMarkGlyphCount; ++i)
      painter.DrawGlyph(kMarkGlyphFirst + i, (i % 13) * pitch + size / 2, (i / 13) * pitch + size / 2);
  }
  mark_png::Grey sheet;
  sheet.w = canvas.w;
  sheet.h = canvas.h;
  sheet.px.resize(static_cast<size_t>(sheet.w) * sheet.h);
  for (int y = 0; y < sheet.h; ++y)
    for (int x = 0; x < sheet.w; ++x) sheet.px[static_cast<size_t>(y) * sheet.w + x] =
        static_cast<uint8_t>(canvas.At(x, y) & 0xFF);
  return sheet;
}

struct SheetCase {
  int size;
  bool gdiplus;
  const char* name;
};

class MarkSheetTest : public GdiplusFixture, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(MarkSheetTest, MatchesTheReference) {
  const SheetCase& c = GetParam();
  const mark_png::Grey sheet = DrawSheet(c.size, c.gdiplus);
  const std::string path = std::string(TAVELO_FIXTURES) + "/marks/" + c.name;
  if (std::getenv("TAVELO_WRITE_FIXTURES")) {
    ASSERT_TRUE(mark_png::Write(path, sheet));
    GTEST_SKIP() << "written " << path;
  }
  mark_png::Grey reference;
  ASSERT_TRUE(mark_png::Read(path, &reference)) << path;
  ASSERT_EQ(reference.w, sheet.w);
  ASSERT_EQ(reference.h, sheet.h);
  int differ = 0;
  for (size_t i = 0; i < sheet.px.size(); ++i) differ += sheet.px[i] != reference.px[i];
  EXPECT_EQ(differ, 0) << path;
}

INSTANTIATE_TEST_SUITE_P(AllGlyphs, MarkSheetTest,
                         ::testing::Values(SheetCase{12, false, "gdi_12.png"},
                                           SheetCase{33, false, "gdi_33.png"},
                                           SheetCase{12, true, "gdiplus_12.png"},
                                           SheetCase{33, true, "gdiplus_33.png"}),
                         [](const auto& info) {
                           return std::string(info.param.gdiplus ? "Gdiplus" : "Gdi") +
                                  std::to_string(info.param.size);
                         });

}  // namespace
