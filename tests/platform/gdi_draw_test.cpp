// Lines and shapes, read back pixel by pixel.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "gdi_test_util.h"

using gdi_test::MemDC;
using gdi_test::Picture;
using gdi_test::Rows;

namespace {

std::set<std::pair<int, int>> InkPixels(HDC dc, int w, int h, COLORREF ink = RGB(0, 0, 0)) {
  std::set<std::pair<int, int>> s;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (GetPixel(dc, x, y) == ink) s.insert({x, y});
  return s;
}

}  // namespace

// A line includes its start point and leaves out its end point; every column (or row, for
// steep lines) between them gets one pixel, the nearest to the exact line; where the line passes
// half-way between two pixels the upper (or, for steep lines, the left) one is lit.
TEST(GdiLines, EndPointsAndSlopes) {
  const struct {
    int x0, y0, x1, y1;
    std::vector<std::pair<int, int>> pixels;
  } cases[] = {
      {1, 1, 5, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {5, 1, 1, 1, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
      {2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}}},
      {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {4, 0, 0, 4, {{4, 0}, {3, 1}, {2, 2}, {1, 3}}},
      {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
      {0, 0, 2, 6, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}}},
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},  // ties at x = 1 and 3
      {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
      {0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {3, 3, 3, 3, {}},  // a line of length zero draws nothing
  };
  for (const auto& c : cases) {
    MemDC m(8, 8);
    MoveToEx(m.dc, c.x0, c.y0, nullptr);
    LineTo(m.dc, c.x1, c.y1);
    const std::set<std::pair<int, int>> want(c.pixels.begin(), c.pixels.end());
    EXPECT_EQ(InkPixels(m.dc, 8, 8), want) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    POINT cur{};
    GetCurrentPositionEx(m.dc, &cur);
    EXPECT_EQ(cur.x, c.x1);
  }
}

TEST(GdiLines, PenWidthsAndStyles) {
  {
    MemDC m(12, 7);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(m.dc, pen);
    MoveToEx(m.dc, 3, 3, nullptr);
    LineTo(m.dc, 8, 3);
    // A wide pen is centred on the line and has round ends, the end point included.
    EXPECT_EQ(Picture(m.dc, 12, 7), Rows({"............",
                                          "............",
                                          "..########..",
                                          "..########..",
                                          "..########..",
                                          "............",
                                          "............"}));
    SelectObject(m.dc, old);
    DeleteObject(pen);
  }
  const struct {
    int style, bk_mode;
    const char* row;
  } styles[] = {
      {PS_DOT, TRANSPARENT, "###...###...###...##"},
      {PS_DASH, TRANSPARENT, "##################.."},
      {PS_DOT, OPAQUE, "###RRR###RRR###RRR##"},
      {PS_DASHDOT, TRANSPARENT, "#########......###.."},
  };
  for (const auto& s : styles) {
    MemDC m(20, 1);
    HPEN pen = CreatePen(s.style, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(m.dc, pen);
    SetBkMode(m.dc, s.bk_mode);
    SetBkColor(m.dc, RGB(255, 0, 0));
    MoveToEx(m.dc, 0, 0, nullptr);
    LineTo(m.dc, 20, 0);
    std::string got;
    for (int x = 0; x < 20; ++x) {
      const COLORREF c = GetPixel(m.dc, x, 0);
      got += c == RGB(0, 0, 0) ? '#' : c == RGB(255, 0, 0) ? 'R' : '.';
    }
    EXPECT_EQ(got, s.row) << s.style;
    SelectObject(m.dc, old);
    DeleteObject(pen);
  }
}

TEST(GdiLines, Rop2Modes) {
  const COLORREF pen_c = RGB(0xF0, 0x0F, 0x55), dst = RGB(0xCC, 0x33, 0xAA);
  const struct {
    int mode;
    COLORREF want;
  } cases[] = {
      {R2_COPYPEN, pen_c},
      {R2_XORPEN, pen_c ^ dst},
      {R2_NOT, ~dst & 0xFFFFFF},
      {R2_MASKPEN, pen_c & dst},
      {R2_MERGEPEN, pen_c | dst},
      {R2_NOTCOPYPEN, ~pen_c & 0xFFFFFF},
      {R2_NOTXORPEN, ~(pen_c ^ dst) & 0xFFFFFF},
      {R2_MASKPENNOT, pen_c & ~dst & 0xFFFFFF},
      {R2_BLACK, 0},
      {R2_WHITE, 0xFFFFFF},
      {R2_NOP, dst},
  };
  for (const auto& c : cases) {
    MemDC m(4, 1, dst);
    HPEN pen = CreatePen(PS_SOLID, 1, pen_c);
    HGDIOBJ old = SelectObject(m.dc, pen);
    SetROP2(m.dc, c.mode);
    MoveToEx(m.dc, 0, 0, nullptr);
    LineTo(m.dc, 4, 0);
    EXPECT_EQ(GetPixel(m.dc, 2, 0), c.want) << c.mode;
    SelectObject(m.dc, old);
    DeleteObject(pen);
  }
}

// Rectangle leaves out the right and bottom edge in the compatible mode and includes them in
// the advanced mode; without a pen the fill is one pixel smaller still.
TEST(GdiShapes, RectangleInBothGraphicsModes) {
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  const struct {
    int mode;
    bool null_pen;
    std::string want;
  } cases[] = {
      {GM_COMPATIBLE, false, Rows({"#####...", "#???#...", "#???#...", "#####...", "........"})},
      {GM_ADVANCED, false, Rows({"######..", "#????#..", "#????#..", "#????#..", "######.."})},
      {GM_COMPATIBLE, true, Rows({"????....", "????....", "????....", "........", "........"})},
      {GM_ADVANCED, true, Rows({"?????...", "?????...", "?????...", "?????...", "........"})},
  };
  for (const auto& c : cases) {
    MemDC m(8, 5);
    SetGraphicsMode(m.dc, c.mode);
    SelectObject(m.dc, grey);
    if (c.null_pen) SelectObject(m.dc, GetStockObject(NULL_PEN));
    Rectangle(m.dc, 0, 0, 5, 4);
    EXPECT_EQ(Picture(m.dc, 8, 5), c.want) << c.mode << " " << c.null_pen;
    SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
  }
  DeleteObject(grey);
}

TEST(GdiShapes, EllipseIsSymmetricAndTouchesItsBox) {
  for (int mode : {GM_COMPATIBLE, GM_ADVANCED}) {
    for (int size : {7, 10, 15}) {
      MemDC m(20, 20);
      SetGraphicsMode(m.dc, mode);
      SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
      Ellipse(m.dc, 2, 3, 2 + size, 3 + size);
      const int last = size - (mode == GM_ADVANCED ? 0 : 1);  // inclusive extent
      const auto ink = InkPixels(m.dc, 20, 20);
      int minx = 99, maxx = -1, miny = 99, maxy = -1;
      for (auto [x, y] : ink) {
        minx = std::min(minx, x);
        maxx = std::max(maxx, x);
        miny = std::min(miny, y);
        maxy = std::max(maxy, y);
        EXPECT_TRUE(ink.count({2 + 2 + last - x, y})) << "mirror x " << x << "," << y;
        EXPECT_TRUE(ink.count({x, 3 + 3 + last - y})) << "mirror y " << x << "," << y;
      }
      EXPECT_EQ(minx, 2);
      EXPECT_EQ(maxx, 2 + last);
      EXPECT_EQ(miny, 3);
      EXPECT_EQ(maxy, 3 + last);
      // The corners of the box stay clear.
      EXPECT_FALSE(ink.count({2, 3}));
      EXPECT_FALSE(ink.count({2 + last, 3 + last}));
    }
  }
}

TEST(GdiShapes, EllipseOutlineAndFill) {
  MemDC m(9, 9);
  SetGraphicsMode(m.dc, GM_ADVANCED);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(m.dc, red);
  Ellipse(m.dc, 0, 0, 8, 8);
  // Every filled pixel is enclosed by the outline: no fill pixel touches the paper.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      if (GetPixel(m.dc, x, y) != RGB(255, 0, 0)) continue;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        EXPECT_NE(GetPixel(m.dc, x + dx, y + dy), RGB(255, 255, 255)) << x << "," << y;
    }
  EXPECT_EQ(GetPixel(m.dc, 4, 4), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 0, 4), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 8, 4), RGB(0, 0, 0));
  SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

// A pentagram: its centre is inside under WINDING and outside under ALTERNATE.
TEST(GdiShapes, PolygonFillModes) {
  const POINT star[5] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    MemDC m(21, 21);
    SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
    SelectObject(m.dc, GetStockObject(NULL_PEN));
    SetPolyFillMode(m.dc, mode);
    Polygon(m.dc, star, 5);
    EXPECT_EQ(GetPixel(m.dc, 10, 10), mode == WINDING ? RGB(0, 0, 0) : RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(m.dc, 10, 3), RGB(0, 0, 0));  // a point of the star
  }
  // The fill takes the left and top edge and leaves the right and bottom edge out.
  MemDC m(6, 6);
  SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
  SelectObject(m.dc, GetStockObject(NULL_PEN));
  const POINT square[4] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
  Polygon(m.dc, square, 4);
  EXPECT_EQ(Picture(m.dc, 6, 6),
            Rows({"......", ".###..", ".###..", ".###..", "......", "......"}));
  // With the pen, every edge is drawn, the closing one included.
  SelectObject(m.dc, GetStockObject(BLACK_PEN));
  SelectObject(m.dc, GetStockObject(NULL_BRUSH));
  m.Fill(RGB(255, 255, 255));
  Polygon(m.dc, square, 4);
  EXPECT_EQ(Picture(m.dc, 6, 6),
            Rows({"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
}

TEST(GdiShapes, FillFrameInvertFocus) {
  MemDC m(6, 5);
  RECT r{1, 1, 5, 4};
  FrameRect(m.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(Picture(m.dc, 6, 5), Rows({"......", ".####.", ".#..#.", ".####.", "......"}));
  InvertRect(m.dc, &r);
  EXPECT_EQ(Picture(m.dc, 6, 5), Rows({"......", "......", "..##..", "......", "......"}));
  m.Fill(RGB(255, 255, 255));
  // The focus rectangle inverts every other frame pixel; drawing it twice removes it.
  RECT f{0, 0, 6, 5};
  DrawFocusRect(m.dc, &f);
  const std::string once = Picture(m.dc, 6, 5);
  EXPECT_EQ(once, Rows({"#.#.#.", ".....#", "#.....", ".....#", "#.#.#."}));
  DrawFocusRect(m.dc, &f);
  EXPECT_EQ(Picture(m.dc, 6, 5), Rows({"......", "......", "......", "......", "......"}));
  // FillRect takes the rectangle as given and ignores the raster mode.
  SetROP2(m.dc, R2_NOP);
  RECT g{2, 2, 4, 3};
  FillRect(m.dc, &g, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(Picture(m.dc, 6, 5), Rows({"......", "......", "..##..", "......", "......"}));
}

// Coordinates far outside the bitmap cost nothing and draw only the visible part.
TEST(GdiShapes, HugeCoordinatesAreClippedNotWalked) {
  MemDC m(10, 10);
  MoveToEx(m.dc, -2000000000, 5, nullptr);
  LineTo(m.dc, 2000000000, 5);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(GetPixel(m.dc, x, 5), RGB(0, 0, 0)) << x;
  SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
  Ellipse(m.dc, -2000000000, -2000000000, 2000000000, 2000000000);
  std::string all_ink;
  for (int y = 0; y < 10; ++y) all_ink += "##########\n";
  EXPECT_EQ(Picture(m.dc, 10, 10), all_ink);
  SetViewportOrgEx(m.dc, 2147483647, 0, nullptr);
  Rectangle(m.dc, 0, 0, 5, 5);  // far away after the origin: nothing, and no overflow
  SetViewportOrgEx(m.dc, 0, 0, nullptr);
  MemDC src(2, 2, RGB(0, 0, 255));
  EXPECT_TRUE(StretchBlt(m.dc, 0, 0, 2000000000, 2000000000, src.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(GetPixel(m.dc, 9, 9), RGB(0, 0, 255));
}

// Rectangles and points given out to the end of the int range, on a DC whose origin moves them
// further: clipped like any other, never overflowing on the way to the buffer.
TEST(GdiShapes, RectanglesToTheEndOfTheIntRange) {
  MemDC m(4, 3);
  // The bitmap as it is, read without the origin; '?' is outside the clip.
  const auto seen = [&] {
    SetViewportOrgEx(m.dc, 0, 0, nullptr);
    std::string p = Picture(m.dc, 4, 3);
    SetViewportOrgEx(m.dc, 1, 1, nullptr);
    return p;
  };
  SetViewportOrgEx(m.dc, 1, 1, nullptr);
  const RECT all{0, 0, INT_MAX, INT_MAX};
  const RECT frame{INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX};
  const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FillRect(m.dc, &all, black);
  EXPECT_EQ(seen(), Rows({"....", ".###", ".###"}));
  InvertRect(m.dc, &all);
  FrameRect(m.dc, &frame, black);  // every edge lies off the bitmap
  DrawFocusRect(m.dc, &frame);
  EXPECT_EQ(seen(), Rows({"....", "....", "...."}));
  EXPECT_EQ(SetPixel(m.dc, INT_MAX, 0, RGB(0, 0, 0)), CLR_INVALID);
  EXPECT_EQ(GetPixel(m.dc, 0, INT_MAX), CLR_INVALID);
  EXPECT_TRUE(PatBlt(m.dc, INT_MAX, 0, 1, 1, BLACKNESS));
  EXPECT_TRUE(BitBlt(m.dc, 0, INT_MAX, 1, 1, m.dc, INT_MAX, 0, SRCCOPY));
  EXPECT_FALSE(PtVisible(m.dc, INT_MAX, 0));
  EXPECT_TRUE(RectVisible(m.dc, &all));
  SetBkColor(m.dc, RGB(0, 0, 0));
  EXPECT_TRUE(ExtTextOutW(m.dc, 0, 0, ETO_OPAQUE, &all, u"", 0, nullptr));
  EXPECT_EQ(seen(), Rows({"....", ".###", ".###"}));
  InvertRect(m.dc, &all);
  EXPECT_EQ(IntersectClipRect(m.dc, 1, 1, INT_MAX, INT_MAX), SIMPLEREGION);
  FillRect(m.dc, &all, black);
  EXPECT_EQ(seen(), Rows({"????", "????", "??##"}));
}

TEST(GdiShapes, WidePenRectangleAndRoundRect) {
  // A pen of width 3 is centred on the outline: one pixel outside, one inside.
  MemDC m(10, 9);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(m.dc, pen);
  SelectObject(m.dc, GetStockObject(NULL_BRUSH));
  SetGraphicsMode(m.dc, GM_ADVANCED);
  Rectangle(m.dc, 1, 1, 8, 7);
  // The outline runs through columns 1 and 8 and rows 1 and 7 (right and bottom included).
  EXPECT_EQ(Picture(m.dc, 10, 9), Rows({"##########",
                                        "##########",
                                        "##########",
                                        "###....###",
                                        "###....###",
                                        "###....###",
                                        "##########",
                                        "##########",
                                        "##########"}));
  SelectObject(m.dc, old);
  DeleteObject(pen);
  // RoundRect cuts its corners and keeps its sides straight.
  MemDC r(12, 12);
  SetGraphicsMode(r.dc, GM_ADVANCED);
  SelectObject(r.dc, GetStockObject(BLACK_BRUSH));
  RoundRect(r.dc, 0, 0, 11, 11, 6, 6);
  EXPECT_EQ(GetPixel(r.dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(r.dc, 11 - 0, 11), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(r.dc, 0, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(r.dc, 5, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(r.dc, 11, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(r.dc, 5, 11), RGB(0, 0, 0));
}
