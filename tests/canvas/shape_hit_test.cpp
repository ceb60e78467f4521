// Hit testing in device pixels: the distance helpers, lines, boxes, ellipses, point markers,
// groups (through their members' own frames) and point shapes, and the curve evaluator's
// knots and chords.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "canvas/shape_draw.h"
#include "canvas/shape_set.h"
#include "graphics/graphics_test_util.h"

namespace {

// Puts w and h in ax and by and leaves the cross terms 0, so the frame is upright. Signs are kept:
// a negative size describes a shape drawn backwards.
ZShapeFrame Frame(double x, double y, double w, double h) { return ZShapeFrame{x, y, w, 0, 0, h}; }

// The same frame goes to Setup and to HitTest, and with every scale 1 and the origin at 0 the
// frame's units are device pixels. Expected distances can therefore be read straight off the
// frame.
double Hit(int32_t type, const ZShapeFrame& f, int32_t x, int32_t y) {
  ZShape s;
  s.Setup(type, f);
  return s.HitTest(1, 1, 1, 1, f, x, y, 0, 0);
}

TEST(ShapeHitTest, DistanceTables) {
  struct Case {
    const char* what;
    int32_t type;
    ZShapeFrame frame;
    int32_t x, y;
    double expected;
  };
  // A line is measured only within its own box, which explains the misses: a horizontal line's box
  // has no height, so one pixel above it is already outside, and (-1, 5) misses although the
  // diagonal is just 6 / sqrt(2) away. On the diagonal, (50, 53) is 3 off vertically, hence 3 /
  // sqrt(2). Boxes and ellipses give the distance to the outline from either side: x = 5 and x =
  // 25 are both 5 from an edge of the 20-wide box.
  const Case cases[] = {
      {"on a horizontal line", kShapeLine, Frame(0, 10, 40, 0), 20, 10, 0},
      {"above a horizontal line", kShapeLine, Frame(0, 10, 40, 0), 20, 9, kHitMiss},
      {"beside a vertical line", kShapeLine, Frame(5, 0, 0, 30), 5, 12, 0},
      {"near a diagonal", kShapeLine, Frame(0, 0, 100, 100), 50, 53, 3 / std::sqrt(2.0)},
      {"farther from it", kShapeLine, Frame(0, 0, 100, 100), 50, 57, 7 / std::sqrt(2.0)},
      {"outside the diagonal's box", kShapeLine, Frame(0, 0, 100, 100), -1, 5, kHitMiss},
      {"a line drawn backwards", kShapeLine, Frame(100, 100, -100, -100), 50, 53, 3 / std::sqrt(2.0)},
      {"inside a box", kShapeRect, Frame(0, 0, 20, 20), 5, 8, 5},
      {"outside a box", kShapeRect, Frame(0, 0, 20, 20), 25, 8, 5},
      {"inside an ellipse's box", kShapeEllipse, Frame(0, 0, 40, 20), 20, 5, 5},
      {"outside an ellipse's box", kShapeEllipse, Frame(0, 0, 40, 20), 50, 10, 10},
      {"a flat ellipse", kShapeEllipse, Frame(0, 0, 40, 0), 20, 3, 3},
      {"in a marker's square", kShapePointMarker, Frame(0, 0, 20, 20), 10, 10, 0},
      {"on the square's far edge", kShapePointMarker, Frame(0, 0, 20, 20), 14, 14, 0},
      {"beside a marker", kShapePointMarker, Frame(0, 0, 20, 20), 1, 10, 0.5},
      {"a polyline's empty points", kShapePolyline, Frame(0, 0, 20, 20), 0, 0, kHitMiss},
  };
  for (const Case& c : cases) EXPECT_NEAR(Hit(c.type, c.frame, c.x, c.y), c.expected, 1e-9) << c.what;

  EXPECT_DOUBLE_EQ(ChordDistance(ZRealRect{0, 0, 10, 0}, 5, 3), 3);
  // Past the end of the chord the distance is taken to the end point. Measured to the endless line
  // through the chord, (20, 20) would give 0.
  EXPECT_DOUBLE_EQ(ChordDistance(ZRealRect{0, 0, 10, 10}, 20, 20), std::hypot(10, 10));
  EXPECT_NEAR(ChordDistance(ZRealRect{0, 0, 10, 10}, 5, 6), 1 / std::sqrt(2.0), 1e-12);
}

TEST(ShapeHitTest, PointShapesAndGroups) {
  ZShape poly;
  poly.Setup(kShapePolyline, Frame(0, 0, 10, 10));
  for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}})
    poly.m_points->Add(ZShape_Point_Type{x, y, kPointMove, 0, 1});  // kinds do not matter
  // Points are fractions of the frame, so the three points make the segments (0, 0)-(10, 0) and
  // (10, 0)-(10, 10), and the first two probes lie on one segment each.
  EXPECT_DOUBLE_EQ(poly.HitTest(1, 1, 1, 1, poly.m_frame, 5, 0, 0, 0), 0);
  EXPECT_DOUBLE_EQ(poly.HitTest(1, 1, 1, 1, poly.m_frame, 10, 4, 0, 0), 0);
  // (5, 5) is on the straight way back from the last point to the first, so a miss here shows that
  // a polyline is not closed.
  EXPECT_DOUBLE_EQ(poly.HitTest(1, 1, 1, 1, poly.m_frame, 5, 5, 0, 0), kHitMiss);
  ZShape single;
  single.Setup(kShapePolyline, Frame(0, 0, 10, 10));
  single.m_points->Add(ZShape_Point_Type{});
  // A single point makes no segment, so there is nothing to measure, even exactly on it.
  EXPECT_DOUBLE_EQ(single.HitTest(1, 1, 1, 1, single.m_frame, 0, 0, 0, 0), kHitMiss);

  // Members are measured through their own frames, scaled and scrolled.
  ZShapeSet set;
  EXPECT_DOUBLE_EQ(set.HitTest(2, 2, 1, 1, 3, 3, 0, 0), kHitMiss);
  auto* group = new ZShape();
  group->Setup(kShapeGroup, Frame(0, 0, 50, 50));
  auto* a = new ZShape();
  a->Setup(kShapeLine, Frame(10, 10, 20, 20));
  auto* b = new ZShape();
  b->Setup(kShapeLine, Frame(10, 20, 20, 0));
  group->m_childSet->Add(a);
  group->m_childSet->Add(b);
  set.Add(group);
  // Scale 2, origin (5, 0): member a runs from (10, 20) to (50, 60) on the device, b from
  // (10, 40) to (50, 40); the group's own box does not count.
  EXPECT_NEAR(set.HitTest(2, 2, 1, 1, 30, 42, 5, 0), std::sqrt(2.0), 1e-12);
  EXPECT_DOUBLE_EQ(set.HitTest(2, 2, 1, 1, 45, 40, 5, 0), 0);
  // The point is inside the group's box on the device, (-10, 0) to (90, 100), yet outside the
  // boxes of both members.
  EXPECT_DOUBLE_EQ(group->HitTestMember(2, 2, 1, 1, 12, 80, 5, 0), kHitMiss);
}

// Collects the chords a trace reports. Add is static to fit the plain callback pointer and gets
// its object back from the context, so m_chordContext must point to a live Chords during Trace.
struct Chords {
  std::vector<ZRealRect> list;
  static void Add(void* self, const ZRealRect& c) { static_cast<Chords*>(self)->list.push_back(c); }
};

TEST(ShapeHitTest, CurveKnotsAndChords) {
  ZBSpline four;
  ASSERT_TRUE(four.Setup(4));
  // Four equal knots at each end make the curve start at the first control point and end at the
  // last. The knot count is points plus order, here 4 + 4 = 8.
  EXPECT_EQ(four.Order(), 4);
  EXPECT_EQ(std::vector<double>(four.Knots(), four.Knots() + four.KnotCount()),
            (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  const ZShape_Point_Type_0 control[4] = {{0, 0, 1}, {0, 30, 1}, {30, 30, 1}, {30, 0, 1}};
  for (int i = 0; i < 4; ++i) four.Points()[i] = control[i];
  Chords chords;
  four.m_onChord = &Chords::Add;
  four.m_chordContext = &chords;
  four.Trace(nullptr, true, 0, 0);
  // Measuring: t = 0, 0.1, ..., 0.9, ten curve points, nine chords and one to the last
  // control point.
  ASSERT_EQ(chords.list.size(), 10u);
  EXPECT_DOUBLE_EQ(chords.list.front().x0, 0);
  EXPECT_DOUBLE_EQ(chords.list.front().y0, 0);
  EXPECT_DOUBLE_EQ(chords.list.back().x1, 30);
  EXPECT_DOUBLE_EQ(chords.list.back().y1, 0);
  // Chord 0 ends at t = 0.1, so chord 4 ends at t = 0.5. There the weights are 1/8, 3/8, 3/8 and
  // 1/8: x = (3 x 30 + 30) / 8 = 15 and y = (3 x 30 + 3 x 30) / 8 = 22.5.
  EXPECT_DOUBLE_EQ(chords.list[4].x1, 15);  // t = 0.5 on the symmetry axis
  EXPECT_DOUBLE_EQ(chords.list[4].y1, 22.5);
  // Drawing steps by 0.05: twenty curve points.
  gtest_graphics::Canvas c(40, 40);
  ZBSpline drawn;
  drawn.Setup(4);
  for (int i = 0; i < 4; ++i) drawn.Points()[i] = control[i];
  Chords drawnChords;
  drawn.m_onChord = &Chords::Add;
  drawn.m_chordContext = &drawnChords;
  drawn.Trace(&c.dc, false, 0, 0);
  EXPECT_EQ(drawnChords.list.size(), 20u);
  EXPECT_EQ(c.At(15, 22), 0u);

  ZBSpline three;
  ASSERT_TRUE(three.Setup(3));
  EXPECT_EQ(std::vector<double>(three.Knots(), three.Knots() + three.KnotCount()),
            (std::vector<double>{0, 0, 0, 1, 1, 1}));
  ZBSpline five;
  ASSERT_TRUE(five.Setup(5));
  // The order stays at 4 with five points, so 5 + 4 = 9 knots: one inner knot joins two spans and
  // the parameter runs to 2.
  EXPECT_EQ(std::vector<double>(five.Knots(), five.Knots() + five.KnotCount()),
            (std::vector<double>{0, 0, 0, 0, 1, 2, 2, 2, 2}));

  // A curve shape measures against its traced chords.
  ZShape curve;
  curve.Setup(kShapeCurve, Frame(0, 0, 30, 30));
  for (const auto& p : control)
    curve.m_points->Add(ZShape_Point_Type{p.x / 30, p.y / 30, kPointLine, 0, 1});
  EXPECT_LT(curve.HitTest(1, 1, 1, 1, curve.m_frame, 15, 22, 0, 0), 1.0);
  // The frame's top edge is exactly 10 away from (15, 10), so the strict comparison also rules out
  // a distance measured to the box instead of the curve.
  EXPECT_GT(curve.HitTest(1, 1, 1, 1, curve.m_frame, 15, 10, 0, 0), 10.0);
}

}  // namespace
