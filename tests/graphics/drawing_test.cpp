// Drawing primitives, frames, marks and arrows on both paths, read back from memory DCs.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/ui_colors.h"
#include "graphics_test_util.h"

using gtest_graphics::Canvas;
using gtest_graphics::Rows;

namespace {

// Black pen and brush, on GDI (selected wrappers) or GDI+ (the attachment's current objects).
struct Ink {
  Canvas& canvas;
  bool gdiplus;
  ZPen pen{1, 0x000000};
  ZBrush brush{0x000000};
  std::unique_ptr<ZGdiplusMode> mode;
  std::unique_ptr<gtest_graphics::GdipTools> tools;
  Ink(Canvas& c, bool plus) : canvas(c), gdiplus(plus) {
    if (plus) {
      mode = std::make_unique<ZGdiplusMode>(&c.dc);
      tools = std::make_unique<gtest_graphics::GdipTools>(0x000000);
      tools->Use(*mode);
    } else {
      Select();
    }
  }
  void Select() {
    if (!gdiplus) {
      canvas.dc.SelectObject(pen);
      canvas.dc.SelectObject(brush);
    }
  }
};

// The columns of row y that are not white.
std::string RowTouched(const Canvas& c, int y) {
  std::string s;
  for (int x = 0; x < c.w; ++x) s += c.At(x, y) == 0xFFFFFF ? '.' : '#';
  return s;
}

int LeftmostTouchedRow(const Canvas& c) {
  for (int x = 0; x < c.w; ++x)
    for (int y = 0; y < c.h; ++y)
      if (c.At(x, y) != 0xFFFFFF) return y;
  return -1;
}

}  // namespace

TEST(DrawingGdi, LinesLeaveOutTheEndPointAndHLinesDoNot) {
  Canvas c(14, 3);
  Ink ink(c, false);
  c.dc.DrawLine(0, 0, 10, 0);
  c.dc.DrawHLine(0, 10, 1);
  c.dc.DrawVLine(0, 2, 13);
  EXPECT_EQ(RowTouched(c, 0), "##########...#");
  EXPECT_EQ(RowTouched(c, 1), "###########..#");
  EXPECT_EQ(RowTouched(c, 2), ".............#");
}

TEST(DrawingGdi, RectanglesAreInclusive) {
  Canvas c(8, 6);
  Ink ink(c, false);
  c.dc.FrameRect(0, 0, 3, 3);
  c.dc.FillRect(6, 4, 5, 2);  // left > right and top > bottom: the same pixels as swapped
  EXPECT_EQ(c.Picture(), Rows({"####....", "#..#....", "#..#.##.", "####.##.", ".....##.",
                               "........"}));
  // The fill's temporary pen is gone: the pen slot holds the DC's initial pen again.
  EXPECT_EQ(GetCurrentObject(c.dc.m_hdc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(c.dc.SlotObject(kSlotPen), nullptr);
}

TEST(DrawingGdi, FillUsesTheBrushColourForItsEdge) {
  Canvas c(6, 6);
  ZPen red(1, 0x0000FF);
  ZBrush blue(0xFF0000);
  c.dc.SelectObject(red);
  c.dc.SelectObject(blue);
  c.dc.FillRect(1, 1, 4, 4);
  EXPECT_EQ(c.Count(0xFF0000), 16);
  c.Fill(0xFFFFFF);
  c.dc.FillEllipse(0, 0, 5, 5);
  EXPECT_EQ(c.Count(0x0000FF), 0);
  EXPECT_GT(c.Count(0xFF0000), 20);
  // FrameEllipse draws with the pen only; afterwards the brush slot holds the initial brush.
  c.Fill(0xFFFFFF);
  c.dc.SelectObject(red);
  c.dc.FrameEllipse(0, 0, 5, 5);
  EXPECT_EQ(c.At(2, 2), 0xFFFFFFu);
  EXPECT_GT(c.Count(0x0000FF), 8);
  EXPECT_EQ(GetCurrentObject(c.dc.m_hdc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
}

TEST(DrawingGdi, RealLinesTruncateTowardZero) {
  Canvas c(8, 3);
  Ink ink(c, false);
  c.dc.DrawLineReal(0.9, 1.7, 5.99, 1.2);
  EXPECT_EQ(RowTouched(c, 1), "#####...");
  c.dc.FrameRectReal(6.5, 0.2, 7.9, 2.9);
  EXPECT_EQ(RowTouched(c, 0), "......##");
}

TEST(DrawingGdi, ThreeDFramesAndButtonFrames) {
  Canvas c(5, 5);
  ZPen light(1, 0xFFFFFF), dark(1, 0x000000), mid(1, 0x808080), red(1, 0x0000FF);
  c.Fill(0x00FF00);
  c.dc.Draw3DFrame(&light, &dark, 0, 0, 4, 4);
  // Light top and left; dark right and bottom, the bottom-left and top-right corners dark.
  EXPECT_EQ(c.Picture(0x000000, 0xFFFFFF), Rows({"....#", ".???#", ".???#", ".???#", "#####"}));
  c.Fill(0x00FF00);
  c.dc.DrawButtonFrame(&dark, &light, &mid, 0, &red, 0, 0, 4, 4);
  EXPECT_EQ(c.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(c.At(4, 2), 0x000000u);
  EXPECT_EQ(c.At(1, 1), 0x808080u);
  EXPECT_EQ(c.At(3, 3), 0x0000FFu);
  c.dc.DrawButtonFrame(&dark, &light, &mid, 1, &red, 0, 0, 4, 4);  // pressed: swapped
  EXPECT_EQ(c.At(0, 0), 0x000000u);
  EXPECT_EQ(c.At(4, 2), 0xFFFFFFu);
  EXPECT_EQ(c.At(1, 1), 0x0000FFu);
  EXPECT_EQ(c.At(3, 3), 0x808080u);
  c.Fill(0x00FF00);
  c.dc.Draw3DFrameDouble(&dark, &light, &mid, &red, 0, 0, 4, 4);
  EXPECT_EQ(c.At(0, 0), 0x0000FFu);  // D outer top-left
  EXPECT_EQ(c.At(4, 4), 0x000000u);  // A outer bottom-right
  EXPECT_EQ(c.At(1, 1), 0xFFFFFFu);  // B inner top-left
  EXPECT_EQ(c.At(3, 3), 0x808080u);  // C inner bottom-right
  c.Fill(0x00FF00);
  c.dc.DrawEtchedHLine(1, &dark, 0, 4, &light);
  c.dc.DrawEtchedVLine(3, &red, 0, 0, &mid);
  EXPECT_EQ(c.At(0, 1), 0x000000u);
  EXPECT_EQ(c.At(4, 2), 0xFFFFFFu);
  EXPECT_EQ(c.At(3, 0), 0x0000FFu);
  EXPECT_EQ(c.At(4, 0), 0x808080u);
}

TEST(DrawingGdi, CheckMarkThickness) {
  struct Case {
    int thickness;
    const char* column0;  // rows 9..15 of column 0
  } cases[] = {{3, "..###.."}, {2, "..##..."}};
  for (const Case& k : cases) {
    Canvas c(16, 18);
    Ink ink(c, false);
    c.dc.DrawCheckMark(k.thickness, 0, 0, 15, 15);
    std::string col;
    for (int y = 9; y <= 15; ++y) col += c.At(0, y) == 0 ? '#' : '.';
    EXPECT_EQ(col, k.column0) << k.thickness;
    // The long stroke ends short of (15, 4): its end point is left out.
    EXPECT_EQ(c.At(14, 5), 0u);
  }
}

TEST(DrawingGdi, ArrowHeadsAndCornerTriangles) {
  // The apex, the two base corners and the middle of the base are filled; the corners beside
  // the apex stay empty.
  struct Head {
    int type, x, y;
    POINT on[3], off;
  } heads[] = {
      {0, 0, 2, {{0, 2}, {4, 0}, {4, 4}}, {0, 0}},
      {1, 4, 2, {{4, 2}, {0, 0}, {0, 4}}, {4, 0}},
      {2, 2, 0, {{2, 0}, {0, 4}, {4, 4}}, {0, 0}},
      {3, 2, 4, {{2, 4}, {0, 0}, {4, 0}}, {0, 4}},
  };
  for (const Head& h : heads) {
    Canvas c(5, 5);
    Ink ink(c, false);
    c.dc.FillArrowHead(4, h.type, h.x, h.y);
    for (const POINT& p : h.on) EXPECT_EQ(c.At(p.x, p.y), 0u) << h.type << " " << p.x << "," << p.y;
    EXPECT_EQ(c.At(h.off.x, h.off.y), 0xFFFFFFu) << h.type;
  }
  {
    Canvas c(5, 5);
    Ink ink(c, false);
    c.dc.FillArrowHead(4, 4, 2, 2);  // no such type
    EXPECT_EQ(c.CountNot(0xFFFFFF), 0);
  }
  struct Corner {
    int type;
    int x, y;  // the corner that stays empty
  } corners[] = {{1, 3, 3}, {2, 0, 3}, {3, 3, 0}, {4, 0, 0}};
  for (const Corner& k : corners) {
    Canvas c(4, 4);
    Ink ink(c, false);
    c.dc.FillCornerTriangle(k.type, 0, 0, 3, 3);
    EXPECT_EQ(c.At(k.x, k.y), 0xFFFFFFu) << k.type;
    EXPECT_EQ(c.At(3 - k.x, 3 - k.y), 0u) << k.type;
  }
}

TEST(DrawingGdi, ArrowGlyphApexRow) {
  struct Case {
    int size, flags, apexRow;
  } cases[] = {{9, 0, 4}, {8, 0, 5}, {9, 0x0400, 4}, {9, 0x0200, 4}};
  for (const Case& k : cases) {
    Canvas c(k.size, k.size);
    Ink ink(c, false);
    c.dc.DrawArrowGlyph(k.flags, 0, 0, k.size - 1, k.size - 1);
    EXPECT_EQ(LeftmostTouchedRow(c), k.apexRow) << k.size << " " << k.flags;
  }
  // Right, up and down are the same triangle turned.
  Canvas right(9, 9), up(9, 9);
  {
    Ink a(right, false), b(up, false);
    right.dc.DrawArrowGlyph(1, 0, 0, 8, 8);
    up.dc.DrawArrowGlyph(2, 0, 0, 8, 8);
  }
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) EXPECT_EQ(right.At(i, j), up.At(j, 8 - i)) << i << "," << j;
  // Framed: the triangle inset by 2, the outline of the whole box, a bar at the base.
  Canvas framed(11, 11);
  Ink ink(framed, false);
  framed.dc.DrawArrowGlyph(0x1000, 0, 0, 10, 10);
  EXPECT_EQ(RowTouched(framed, 0), "###########");
  EXPECT_EQ(RowTouched(framed, 1), "#.........#");
  EXPECT_EQ(RowTouched(framed, 5).substr(0, 3), "#.#");  // apex row 2 + 3
}

TEST(DrawingGdi, LineArrowChevron) {
  Canvas c(6, 7);
  Ink ink(c, false);
  c.dc.DrawLineArrow(0, 0, 0, 5, 6);  // left, two lines per step
  EXPECT_EQ(c.Picture(), Rows({"....##", "..####", "######", "######", "######", "..####",
                               "....##"}));
  Canvas one(6, 7);
  Ink ink1(one, false);
  one.dc.DrawLineArrow(0x0400 | 3, 0, 0, 5, 6);  // down, one line per step
  EXPECT_EQ(one.Picture(), Rows({"######", ".####.", "..##..", "......", "......", "......",
                                 "......"}));
}

class DrawingGdiplus : public gtest_graphics::GdiplusFixture {};

// The GDI+ path draws both ends of a line; an inclusive horizontal line is the same on both.
TEST_F(DrawingGdiplus, LinesDrawBothEnds) {
  Canvas c(14, 3);
  Ink ink(c, true);
  c.dc.DrawLine(0, 0, 10, 0);
  c.dc.DrawHLine(0, 10, 2);
  EXPECT_EQ(RowTouched(c, 0), "###########...");
  EXPECT_EQ(RowTouched(c, 2), "###########...");
  EXPECT_EQ(c.At(5, 0), 0u);
  EXPECT_EQ(ink.mode->m_lastStatus, Gdiplus::Ok);
}

// A fill with left > right starts at left and extends abs(right - left) + 1 to the right.
TEST_F(DrawingGdiplus, FillStartsAtLeft) {
  Canvas c(14, 6);
  Ink ink(c, true);
  Gdiplus::DllExports::GdipSetPixelOffsetMode(ink.mode->m_graphics, Gdiplus::PixelOffsetModeHalf);
  Gdiplus::DllExports::GdipSetSmoothingMode(ink.mode->m_graphics, Gdiplus::SmoothingModeNone);
  c.dc.FillRect(6, 1, 3, 2);
  EXPECT_EQ(RowTouched(c, 1), "......####....");
  EXPECT_EQ(RowTouched(c, 3), "..............");
}

TEST_F(DrawingGdiplus, FailingCallStoresItsStatus) {
  Canvas c(4, 4);
  ZGdiplusMode g(&c.dc);  // no current pen or brush
  c.dc.FillRect(0, 0, 2, 2);
  EXPECT_EQ(g.m_lastStatus, Gdiplus::InvalidParameter);
  EXPECT_EQ(c.CountNot(0xFFFFFF), 0);
}

TEST_F(DrawingGdiplus, FramesMarksAndArrows) {
  {
    Canvas c(9, 9);
    ZGdiplusMode g(&c.dc);
    ZPen light(1, 0x0000FF), dark(1, 0xFF0000);
    c.dc.Draw3DFrame(&light, &dark, 0, 0, 8, 8);
    EXPECT_EQ(c.At(4, 0), 0x0000FFu);
    EXPECT_EQ(c.At(0, 4), 0x0000FFu);
    EXPECT_EQ(c.At(8, 4), 0xFF0000u);
    EXPECT_EQ(c.At(4, 8), 0xFF0000u);
    EXPECT_EQ(c.At(4, 4), 0xFFFFFFu);
    EXPECT_EQ(g.m_pen, nullptr);  // the temporary GDI+ pens are gone
  }
  {
    Canvas c(16, 18);
    Ink ink(c, true);
    c.dc.DrawCheckMark(3, 0, 0, 15, 15);
    for (int y : {11, 12, 13}) EXPECT_NE(c.At(0, y), 0xFFFFFFu) << y;
    EXPECT_EQ(c.At(0, 9), 0xFFFFFFu);
    EXPECT_EQ(c.At(0, 16), 0xFFFFFFu);
  }
  for (int size : {9, 8}) {
    Canvas c(size, size);
    Ink ink(c, true);
    c.dc.DrawArrowGlyph(0, 0, 0, size - 1, size - 1);
    EXPECT_EQ(LeftmostTouchedRow(c), size == 9 ? 4 : 5);
  }
}

TEST_F(DrawingGdiplus, BevelNeedsTheAttachment) {
  Canvas c(6, 6);
  gtest_graphics::GdipTools a(0x0000FF), b(0xFF0000);
  c.dc.DrawBevelGdiplus(a.pen, b.pen, 1, 0, 0, 5, 5);
  EXPECT_EQ(c.CountNot(0xFFFFFF), 0);
  ZGdiplusMode g(&c.dc);
  c.dc.DrawBevelGdiplus(a.pen, b.pen, 0, 0, 0, 5, 5);
  EXPECT_EQ(c.At(2, 0), 0x0000FFu);   // outer top, first pen
  EXPECT_EQ(c.At(2, 1), 0xFF0000u);   // inner top, second pen
  EXPECT_EQ(c.At(5, 2), 0xFF0000u);   // outer right, second pen
  EXPECT_EQ(c.At(4, 2), 0x0000FFu);   // inner right, first pen
  EXPECT_EQ(g.m_pen, b.pen);
}

// The look of the owner-drawn controls from the UI colour table, on both paths.
TEST_F(DrawingGdiplus, SunkenBoxItemBackAndRadioRingUseTheColourTable) {
  ApplyUiColorScheme();
  for (bool plus : {false, true}) {
    Canvas c(12, 12);
    std::unique_ptr<ZGdiplusMode> g;
    if (plus) g = std::make_unique<ZGdiplusMode>(&c.dc);
    c.dc.DrawSunkenBox(0, 0, 11, 11, 9, 0, 1);
    EXPECT_EQ(c.At(5, 0), GetUiColor(51)) << plus;
    EXPECT_EQ(c.At(10, 5), GetUiColor(52)) << plus;
    EXPECT_EQ(c.At(5, 1), GetUiColor(54)) << plus;
    EXPECT_EQ(c.At(5, 5), GetUiColor(9)) << plus;  // the fill
    EXPECT_EQ(c.At(5, 3), GetUiColor(55)) << plus; // the light line inside, at the top
    c.dc.DrawSunkenBox(0, 0, 11, 11, 9, 1, 1);
    EXPECT_EQ(c.At(5, 0), GetUiColor(54)) << plus;
    EXPECT_EQ(c.At(5, 1), GetUiColor(53)) << plus;
    // (GDI+ fills half-cover the pixel row below them, so only the GDI path is exact here.)
    if (!plus) {
      EXPECT_EQ(c.At(5, 11), GetUiColor(52));
    }
    EXPECT_EQ(c.At(5, 9), GetUiColor(55)) << plus;  // the light line inside, at the bottom
    c.dc.FillItemBack(0, 0, 11, 11, 1);
    EXPECT_EQ(c.At(5, 5), 0xF0F0F0u) << plus;
    c.dc.FillItemBackNormal(0, 0, 11, 11);
    EXPECT_EQ(c.At(5, 5), 0xFAFAFAu) << plus;
    c.dc.DrawRadioRing(0, 0, 11, 11);
    EXPECT_NE(c.At(5, 0), 0xFAFAFAu) << plus;
    EXPECT_EQ(c.At(5, 5), 0xFAFAFAu) << plus;
  }
}

// Every primitive draws on both paths, inside the box it was given (GDI+ fills may reach one
// pixel further right and down: their edges lie on pixel centres).
TEST_F(DrawingGdiplus, EveryPrimitiveDrawsOnBothPaths) {
  struct Case {
    const char* name;
    void (*draw)(ZDC& dc);
    RECT box;  // inclusive
  } cases[] = {
      {"DrawEllipse", [](ZDC& dc) { dc.DrawEllipse(2, 3, 12, 9); }, {2, 3, 12, 9}},
      {"FrameEllipse", [](ZDC& dc) { dc.FrameEllipse(2, 3, 12, 9); }, {2, 3, 12, 9}},
      {"FillEllipse", [](ZDC& dc) { dc.FillEllipse(2, 3, 12, 9); }, {2, 3, 12, 9}},
      {"FillQuad", [](ZDC& dc) { dc.FillQuad(3, 3, 10, 3, 12, 9, 5, 9); }, {3, 3, 12, 9}},
      {"DrawLineReal", [](ZDC& dc) { dc.DrawLineReal(2.5, 4.2, 11.7, 8.9); }, {2, 4, 11, 9}},
      {"FrameRectReal", [](ZDC& dc) { dc.FrameRectReal(2.0, 3.0, 12.0, 9.0); }, {2, 3, 12, 9}},
      {"FrameCoords", [](ZDC& dc) { dc.FrameCoords(2, 3, 12, 9); }, {2, 3, 12, 9}},
      {"FillCornerTriangle", [](ZDC& dc) { dc.FillCornerTriangle(4, 2, 3, 12, 9); }, {2, 3, 12, 9}},
      {"FillArrowHead", [](ZDC& dc) { dc.FillArrowHead(6, 3, 7, 9); }, {4, 3, 10, 9}},
      {"DrawLineArrow", [](ZDC& dc) { dc.DrawLineArrow(1, 2, 3, 12, 9); }, {2, 3, 12, 9}},
      {"DrawArrowGlyphFramed", [](ZDC& dc) { dc.DrawArrowGlyph(0x0800 | 2, 2, 3, 12, 9); }, {2, 3, 12, 9}},
      {"DrawTopLeftLines", [](ZDC& dc) { dc.DrawTopLeftLines(2, 3, 12, 9); }, {2, 3, 12, 9}},
      {"DrawBottomRightLines", [](ZDC& dc) { dc.DrawBottomRightLines(2, 3, 12, 9); }, {2, 3, 12, 9}},
  };
  for (const Case& c : cases) {
    for (bool plus : {false, true}) {
      Canvas canvas(16, 14);
      Ink ink(canvas, plus);
      c.draw(canvas.dc);
      ink.Select();
      int n = 0;
      RECT got{100, 100, -1, -1};
      for (int y = 0; y < canvas.h; ++y)
        for (int x = 0; x < canvas.w; ++x)
          if (canvas.At(x, y) != 0xFFFFFF) {
            ++n;
            got = RECT{std::min<LONG>(got.left, x), std::min<LONG>(got.top, y),
                       std::max<LONG>(got.right, x), std::max<LONG>(got.bottom, y)};
          }
      EXPECT_GT(n, 0) << c.name << " " << plus;
      const int slack = plus ? 1 : 0;
      EXPECT_GE(got.left, c.box.left) << c.name << " " << plus;
      EXPECT_GE(got.top, c.box.top) << c.name << " " << plus;
      EXPECT_LE(got.right, c.box.right + slack) << c.name << " " << plus;
      EXPECT_LE(got.bottom, c.box.bottom + slack) << c.name << " " << plus;
      if (plus) {
        EXPECT_EQ(ink.mode->m_lastStatus, Gdiplus::Ok) << c.name;
      }
    }
  }
}
