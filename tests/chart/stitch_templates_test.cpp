// The special-stitch templates and the stitch-type table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "chart/stitch_templates.h"

namespace {

// The points as "x,y:k" items, coordinates to three places.
std::string Points(const ZShapePoints& points) {
  std::string out;
  for (int32_t i = 1; i <= points.Count(); ++i) {
    // Points are counted from 1, hence the loop's bounds.
    const ZShape_Point_Type* p = points.At(i);
    char buf[48];
    // The format keeps three significant digits, so small values stay visible: 0.0761 is not
    // shortened, and the rounding rest of a cosine of 90 degrees prints as 6.12e-17 instead of 0.
    // The expected texts below contain both.
    std::snprintf(buf, sizeof buf, "%s%.3g,%.3g:%d", i > 1 ? " " : "", p->x, p->y, p->kind);
    out += buf;
  }
  return out;
}

// Starts from an empty list each time, so an empty text means that nothing was added for this type
// and variant. The weights are checked here because the text leaves them out.
std::string Build(int32_t type, int32_t variant) {
  ZShapePoints points;
  BuildStitchPoints(&points, type, variant);
  for (int32_t i = 1; i <= points.Count(); ++i) EXPECT_EQ(points.At(i)->weight, 1.0);
  return Points(points);
}

TEST(StitchTemplates, PointListsByTypeAndVariant) {
  struct Case {
    int32_t type, variant;
    const char* points;
  };
  const Case cases[] = {
      {1, 0, "0,0:-1 1,0:0 0,0.25:-1 1,0.25:0 0,0.5:-1 1,0.5:0 0,0.75:-1 1,0.75:0 0,1:-1 1,1:0"},
      {1, 3, "0,0:-1 0,1:0 0.25,0:-1 0.25,1:0 0.5,0:-1 0.5,1:0 0.75,0:-1 0.75,1:0 1,0:-1 1,1:0"},
      {2, 7, "0.333,0.333:0 0.667,0.667:4"},
      {3, 0, "0,0:0 1,1:1"},
      {5, 0,
       "0.5,0:-1 0.5,0.3:0 0,0.5:-1 0.3,0.5:0 0.5,1:-1 0.5,0.7:0 1,0.5:-1 0.7,0.5:0 "
       "0.5,0.3:-1 0.3,0.5:0 0.5,0.7:0 0.7,0.5:0 0.5,0.3:0"},
      {6, 2,
       "0,0:-1 0,0.45:0 0.2,0:-1 0.2,0.45:0 0.4,0:-1 0.4,0.45:0 0.6,0:-1 0.6,0.45:0 0.8,0:-1 "
       "0.8,0.45:0 1,0:-1 1,0.45:0 0,0.55:-1 0,1:0 0.2,0.55:-1 0.2,1:0 0.4,0.55:-1 0.4,1:0 "
       "0.6,0.55:-1 0.6,1:0 0.8,0.55:-1 0.8,1:0 1,0.55:-1 1,1:0"},
      {6, 1,
       "0,0:-1 0.45,0:0 0,0.2:-1 0.45,0.2:0 0,0.4:-1 0.45,0.4:0 0,0.6:-1 0.45,0.6:0 0,0.8:-1 "
       "0.45,0.8:0 0,1:-1 0.45,1:0 0.55,0:-1 1,0:0 0.55,0.2:-1 1,0.2:0 0.55,0.4:-1 1,0.4:0 "
       "0.55,0.6:-1 1,0.6:0 0.55,0.8:-1 1,0.8:0 0.55,1:-1 1,1:0"},
      {7, 0, "0.2,0.3:0 0.8,0.7:3"},
      {7, 3, "0.3,0.2:0 0.7,0.8:3"},
      {8, 10, "0,0:-1 1,0:0 0,0.25:-1 1,0.25:0 0,0.5:-1 1,0.5:0 0,0.75:-1 1,0.75:0 0,1:-1 1,1:0 1,0:-1 1,1:0"},
      {8, 12, "0,0:-1 0,1:0 0.25,0:-1 0.25,1:0 0.5,0:-1 0.5,1:0 0.75,0:-1 0.75,1:0 1,0:-1 1,1:0 0,0:-1 1,0:0"},
      {8, 14, "0,0:-1 1,0:0 0,0.25:-1 1,0.25:0 0,0.5:-1 1,0.5:0 0,0.75:-1 1,0.75:0 0,1:-1 1,1:0 0,0:-1 0,1:0"},
      {8, 16, "0,0:-1 0,1:0 0.25,0:-1 0.25,1:0 0.5,0:-1 0.5,1:0 0.75,0:-1 0.75,1:0 1,0:-1 1,1:0 0,1:-1 1,1:0"},
      {8, 17,
       "0,0:-1 1,0:0 0,0:-1 0.924,0.383:0 1,0:-1 0.924,0.383:0 0,0:-1 0.707,0.707:0 "
       "0.924,0.383:-1 0.707,0.707:0 0,0:-1 0.383,0.924:0 0.707,0.707:-1 0.383,0.924:0 "
       "0,0:-1 6.12e-17,1:0 0.383,0.924:-1 6.12e-17,1:0"},
      {8, 11,
       "0,1:-1 1,1:0 0,1:-1 0.924,0.617:0 1,1:-1 0.924,0.617:0 0,1:-1 0.707,0.293:0 "
       "0.924,0.617:-1 0.707,0.293:0 0,1:-1 0.383,0.0761:0 0.707,0.293:-1 0.383,0.0761:0 "
       "0,1:-1 6.12e-17,0:0 0.383,0.0761:-1 6.12e-17,0:0"},
      {8, 9, ""},
      {8, 18, ""},
      {1, 4, ""},
      {6, -1, ""},
      {7, 5, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Build(c.type, c.variant), c.points) << c.type << "/" << c.variant;
}

TEST(StitchTemplates, TheFansOfVariants13And15MirrorTheirCorners) {
  ZShapePoints a, b;
  BuildStitchPoints(&a, 8, 13);
  BuildStitchPoints(&b, 8, 15);
  // Nine lines of two points each: the first edge, then a spoke and an outer chord for each of the
  // four steps of the fan.
  ASSERT_EQ(a.Count(), 18);
  ASSERT_EQ(b.Count(), 18);
  // The first point is the corner the fan spreads from. It is compared exactly, while the points
  // on the arc carry rounding errors and get a tolerance.
  EXPECT_EQ(a.At(1)->x, 1.0);
  EXPECT_EQ(a.At(1)->y, 1.0);
  EXPECT_EQ(b.At(1)->x, 1.0);
  EXPECT_EQ(b.At(1)->y, 0.0);
  for (int32_t i = 1; i <= 18; ++i) {
    EXPECT_NEAR(a.At(i)->x, b.At(i)->x, 1e-12);
    EXPECT_NEAR(a.At(i)->y, 1 - b.At(i)->y, 1e-12);
  }
}

TEST(StitchTemplates, TheEyeletEndsOnACircleAndOtherTypesLeaveThePoints) {
  ZShapePoints points;
  BuildStitchPoints(&points, 4, 9);
  // Sixteen rays of two points each. The variant 9 does not matter to type 4, whereas types 1 and
  // 8 give no points for a variant they do not know.
  ASSERT_EQ(points.Count(), 32);
  for (int32_t i = 1; i <= 32; ++i) {
    const ZShape_Point_Type* p = points.At(i);
    // Odd points start a ray on the border of the unit square; even ones end it on the circle of
    // radius 0.2 around the centre.
    if (i % 2 == 1) {
      EXPECT_EQ(p->kind, kPointMove);
      EXPECT_TRUE(p->x == 0 || p->x == 1 || p->y == 0 || p->y == 1) << i;
    } else {
      EXPECT_EQ(p->kind, kPointLine);
      EXPECT_NEAR(std::hypot(p->x - 0.5, p->y - 0.5), 0.2, 1e-12) << i;
    }
  }
  EXPECT_EQ(points.At(1)->x, 1.0);
  EXPECT_EQ(points.At(1)->y, 0.5);
  // The first ray runs level from the right edge towards the centre and stops at 0.5 + 0.2.
  EXPECT_NEAR(points.At(2)->x, 0.7, 1e-12);

  // Uses the list filled above on purpose: an unknown type must neither clear it nor add to it, so
  // the 32 points of the eyelet remain.
  for (int32_t type : {0, 9, -1}) {
    BuildStitchPoints(&points, type, 0);
    EXPECT_EQ(points.Count(), 32) << type;
  }
}

TEST(StitchTypes, TheTableOfValues) {
  struct Case {
    int32_t value, lineKind, type, variant, kind;
    double angle, snap;
    bool cut;
  };
  // Rows of line kind 4 name a template; those of kind 1 have template type 0. For type 8 the
  // angle is (variant - 10) * 45, so variant 13 gives 135, and the values 14 to 21 do not follow
  // the order of the variants. In types 1, 6 and 7 variant 1 stands for 90 degrees. Only value 13
  // is a cut line. The last two rows, 22 and 0, lie outside the values 1 to 21 and get the
  // settings of value 1.
  const Case cases[] = {
      {1, 1, 0, 0, 1, 0, 100, false},    {2, 1, 0, 0, 11, 0, 100, false},
      {3, 4, 2, 0, 2, 0, 50, false},     {4, 4, 1, 1, 3, 90, 100, false},
      {5, 4, 1, 0, 3, 0, 100, false},    {6, 4, 3, 0, 4, 0, 100, false},
      {7, 4, 4, 0, 5, 0, 100, false},    {8, 4, 5, 0, 6, 0, 100, false},
      {9, 4, 6, 1, 7, 90, 100, false},   {10, 4, 6, 0, 7, 0, 100, false},
      {11, 4, 7, 1, 8, 90, 100, false},  {12, 4, 7, 0, 8, 0, 100, false},
      {13, 1, 0, 0, 9, 0, 20, true},     {14, 4, 8, 13, 10, 135, 100, false},
      {15, 4, 8, 12, 10, 90, 100, false}, {16, 4, 8, 11, 10, 45, 100, false},
      {17, 4, 8, 14, 10, 180, 100, false}, {18, 4, 8, 10, 10, 0, 100, false},
      {19, 4, 8, 15, 10, 225, 100, false}, {20, 4, 8, 16, 10, 270, 100, false},
      {21, 4, 8, 17, 10, 315, 100, false}, {22, 1, 0, 0, 1, 0, 100, false},
      {0, 1, 0, 0, 1, 0, 100, false},
  };
  for (const Case& c : cases) {
    const ZStitchTypeSetting s = GetStitchTypeSetting(c.value);
    EXPECT_EQ(s.lineKind, c.lineKind) << c.value;
    EXPECT_EQ(s.templateType, c.type) << c.value;
    EXPECT_EQ(s.templateVariant, c.variant) << c.value;
    EXPECT_EQ(s.stitchKind, c.kind) << c.value;
    EXPECT_EQ(s.angle, c.angle) << c.value;
    EXPECT_EQ(s.snapStep, c.snap) << c.value;
    EXPECT_EQ(s.cutLine, c.cut) << c.value;
  }
}

}  // namespace
