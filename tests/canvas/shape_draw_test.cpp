// Drawing shapes through a view: the mapping and the automatic pen width, clip culling, dashed
// against shaded lines under the view's shade flag, fills and outlines, curves of 2, 3 and 4
// points, and focus boxes. GDI+ draws aliased here, so pixels are exact.
#include <gtest/gtest.h>

#include "canvas/line_styles.h"
#include "canvas/shape_draw.h"
#include "canvas/shape_set.h"
#include "graphics/graphics_test_util.h"

namespace {

using gtest_graphics::Canvas;
using gtest_graphics::Rows;

class ShapeDraw : public gtest_graphics::GdiplusFixture {
 protected:
  // Draws the shape on a fresh white canvas with an aliased GDI+ attachment.
  void Draw(Canvas& c, const ZShape& shape, const ZShapeView& view) {
    ZGdiplusMode g(&c.dc);
    Gdiplus::DllExports::GdipSetSmoothingMode(g.m_graphics, Gdiplus::SmoothingModeNone);
    shape.Draw(&c.dc, view);
  }
  static ZShapeView Scaled(double scale, double zoom = 1) {
    ZShapeView v;
    v.Set(0, 0, 0, 0, 0, 0, 0, 0, scale, scale, 1, zoom, 1);
    return v;
  }
};

void Place(ZShape* s, int32_t type, double x, double y, double w, double h) {
  s->Setup(type, ZShapeFrame{x, y, w, 0, 0, h});
}

// Rows of the canvas that hold any ink.
int InkedRows(const Canvas& c) {
  int rows = 0;
  for (int y = 0; y < c.h; ++y) {
    bool any = false;
    for (int x = 0; x < c.w; ++x) any = any || c.At(x, y) != 0xFFFFFF;
    rows += any;
  }
  return rows;
}

TEST_F(ShapeDraw, ViewMappingAndAutomaticWidth) {
  ZShapeView v;
  v.flags = kViewShaded | 0x1;
  v.Set(0, 0, 0, 0, 10, 0, 3, 0, 2, 2, 1, 1, 1);
  EXPECT_EQ(v.flags, kViewShaded);
  EXPECT_EQ(v.MapX(12), 3 + 4);  // trunc(2 x (12 - 10) + 3 + 0.5)
  EXPECT_EQ(v.MapX(12.3), 8);

  ZShape line;
  Place(&line, kShapeLine, 2, 5, 20, 0);
  Canvas one(30, 12);
  Draw(one, line, Scaled(1));
  EXPECT_EQ(InkedRows(one), 1);
  Canvas two(50, 14);
  Draw(two, line, Scaled(2));
  EXPECT_EQ(InkedRows(two), 2);
  // Scales of 2 at zoom 2 are one pixel again; a width of its own and the pen scale count.
  Canvas zoomed(50, 14);
  Draw(zoomed, line, Scaled(2, 2));
  EXPECT_EQ(InkedRows(zoomed), 1);
  line.m_width = 3;
  Canvas wide(30, 12);
  ZShapeView scaledPen = Scaled(1);
  scaledPen.penScale = 2;
  Draw(wide, line, scaledPen);
  EXPECT_EQ(InkedRows(wide), 6);
}

TEST_F(ShapeDraw, ClipCullsWholeShapes) {
  ZShape rect;
  Place(&rect, kShapeRect, 1, 1, 5, 5);
  ZShapeView v;
  v.Set(10, 0, 20, 9, 0, 0, 0, 0, 1, 1, 1, 1, 1);
  v.flags = 0x1;  // not even the focus box
  Canvas c(24, 10);
  Draw(c, rect, v);
  EXPECT_EQ(c.CountNot(0xFFFFFF), 0);
  v.Set(6, 0, 20, 9, 0, 0, 0, 0, 1, 1, 1, 1, 1);  // touching the box's right edge
  Draw(c, rect, v);
  EXPECT_GT(c.CountNot(0xFFFFFF), 0);
}

TEST_F(ShapeDraw, DashedShadedAndNeverShaded) {
  ZShape line;
  Place(&line, kShapeLine, 0, 3, 40, 0);
  line.m_lineColour = 0x0000C0;
  line.m_lineStyle = kLineMasked;
  line.m_linePattern = 0xC;  // segments 2 and 3 of every 4, each one pen width long
  line.m_dashLastBit = 3;
  Canvas dashed(44, 8);
  Draw(dashed, line, Scaled(1));
  EXPECT_EQ(dashed.Count(0x0000C0), dashed.CountNot(0xFFFFFF));
  // Aliased GDI+ lines cover both end pixels, so a gap of two segments shows as one pixel.
  EXPECT_EQ(dashed.Picture(0x0000C0).substr(3 * 45, 44), "..###.###.###.###.###.###.###.###.###.###...");

  ZShapeView shadedView = Scaled(1);
  shadedView.flags = kViewShaded;
  Canvas shaded(44, 8);
  Draw(shaded, line, shadedView);
  COLORREF tones[3];
  ShadeTones(0x0000C0, tones);
  EXPECT_GT(shaded.Count(tones[kToneLight]), 0);
  EXPECT_GT(shaded.Count(tones[kToneDark]), 0);
  EXPECT_GT(InkedRows(shaded), 2);

  line.m_shade = kShadeNever;
  Canvas kept(44, 8);
  Draw(kept, line, shadedView);
  EXPECT_EQ(kept.Picture(0x0000C0), dashed.Picture(0x0000C0));
}

TEST_F(ShapeDraw, FillsOutlinesAndMarkers) {
  ZShape rect;
  Place(&rect, kShapeRect, 1, 1, 4, 3);
  rect.m_style = kShapeFill | (kClassBox << kShapeClassShift);
  rect.m_fillColour = 0x00FF00;
  Canvas fill(7, 6);
  Draw(fill, rect, Scaled(1));
  EXPECT_EQ(fill.Picture(0x00FF00), Rows({".......", ".#####.", ".#####.", ".#####.", ".#####.", "......."}));
  rect.m_style |= kShapeOutline;
  Canvas both(7, 6);
  Draw(both, rect, Scaled(1));
  EXPECT_EQ(both.Picture(0), Rows({".......", ".#####.", ".#???#.", ".#???#.", ".#####.", "......."}));

  // A point marker shows its 9 x 9 focus square at the centre of its box.
  ZShape marker;
  Place(&marker, kShapePointMarker, 0, 0, 20, 20);
  Canvas m(24, 24);
  Draw(m, marker, Scaled(1));
  int onSquare = 0;
  for (int x = 5; x <= 13; ++x) onSquare += (m.At(x, 5) != 0xFFFFFF) + (m.At(x, 13) != 0xFFFFFF);
  EXPECT_GE(onSquare, 8);  // dotted
  EXPECT_EQ(m.At(9, 9), 0xFFFFFFu);
  EXPECT_EQ(m.At(14, 14), 0xFFFFFFu);
  EXPECT_NE(m.At(0, 0) & m.At(1, 0), 0xFFFFFFu);  // and the box itself
}

TEST_F(ShapeDraw, CurvesOfTwoThreeAndFourPoints) {
  auto curve = [](std::initializer_list<std::pair<double, double>> points) {
    auto* s = new ZShape();
    Place(s, kShapeCurve, 0, 0, 40, 40);
    for (auto [x, y] : points) s->m_points->Add(ZShape_Point_Type{x, y, kPointLine, 0, 1});
    return s;
  };
  // Two points: only the thin polygon, a one-pixel line.
  std::unique_ptr<ZShape> two(curve({{0, 0.5}, {1, 0.5}}));
  Canvas c2(44, 44);
  Draw(c2, *two, Scaled(1, 0.5));  // scales of 2 per zoom: the main pen would be 2 wide
  EXPECT_EQ(InkedRows(c2), 1);

  // Three points: the spline from the first to the last point, below the middle control
  // point; the polygon only while selected.
  std::unique_ptr<ZShape> three(curve({{0, 1}, {0.5, 0}, {1, 1}}));
  Canvas c3(44, 44);
  Draw(c3, *three, Scaled(1));
  EXPECT_NE(c3.At(20, 20), 0xFFFFFFu);
  EXPECT_EQ(c3.At(20, 1), 0xFFFFFFu);
  three->m_selected = 1;
  Canvas c3s(44, 44);
  Draw(c3s, *three, Scaled(1));
  EXPECT_NE(c3s.At(20, 0), 0xFFFFFFu);
  EXPECT_GT(c3s.CountNot(0xFFFFFF), c3.CountNot(0xFFFFFF));

  std::unique_ptr<ZShape> four(curve({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  Canvas c4(44, 44);
  Draw(c4, *four, Scaled(1));
  EXPECT_NE(c4.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(c4.At(0, 39), 0xFFFFFFu);  // the curve stays inside its control polygon
  EXPECT_GT(c4.CountNot(0xFFFFFF), 60);
}

TEST_F(ShapeDraw, GroupsAndSetsDrawEveryMember) {
  ZShapeSet set;
  auto* group = new ZShape();
  Place(group, kShapeGroup, 0, 0, 10, 10);
  group->m_style = 0;  // the group's own box is not drawn
  auto* a = new ZShape();
  Place(a, kShapeLine, 1, 1, 5, 0);
  group->m_childSet->Add(a);
  set.Add(group);
  auto* b = new ZShape();
  Place(b, kShapeLine, 1, 8, 5, 0);
  set.Add(b);
  Canvas c(12, 12);
  {
    ZGdiplusMode g(&c.dc);
    Gdiplus::DllExports::GdipSetSmoothingMode(g.m_graphics, Gdiplus::SmoothingModeNone);
    set.Draw(&c.dc, Scaled(1));
  }
  EXPECT_EQ(c.At(3, 1), 0u);
  EXPECT_EQ(c.At(3, 8), 0u);
  EXPECT_EQ(c.CountNot(0xFFFFFF), 12);
}

}  // namespace
