/*
 * Checks region set operations on small rectangles through areas, point tests and pixel maps;
 * right and bottom edges are exclusive, so areas are width times height.
 */
#include "platform/region.h"

#include <gtest/gtest.h>

using tavelo::platform::Region;

namespace {
// Every pixel of a small field that the region holds, as a string of 0 and 1, row by row.
std::string Pixels(const Region& r, int w = 8, int h = 8) {
  std::string s;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s += r.Contains(x, y) ? '1' : '0';
    s += '/';
  }
  return s;
}
}  // namespace

TEST(Region, SetOperationsKeepPixelSets) {
  Region a(RECT{0, 0, 4, 4});
  Region b(RECT{2, 2, 6, 6});

  Region u = a;
  u.Union(b);
  EXPECT_EQ(u.Area(), 16 + 16 - 4);
  Region i = a;
  i.Intersect(b);
  EXPECT_EQ(i.Area(), 4);
  EXPECT_TRUE(i.SameAs(Region(RECT{2, 2, 4, 4})));
  Region d = a;
  d.Subtract(b);
  EXPECT_EQ(d.Area(), 12);
  EXPECT_FALSE(d.Contains(3, 3));
  EXPECT_TRUE(d.Contains(3, 1));
  Region x = a;
  x.Xor(b);
  // Each 16-pixel square loses the shared 4, leaving 12 + 12.
  EXPECT_EQ(x.Area(), 24);
  // d and i split a into disjoint parts, so joining them must restore a exactly.
  Region back = d;
  back.Union(i);
  EXPECT_EQ(Pixels(back), Pixels(a));
}

TEST(Region, EmptyRectanglesAndBounds) {
  // Left equals right, so a height of 4 still encloses no pixel.
  Region r(RECT{5, 5, 5, 9});
  EXPECT_TRUE(r.IsEmpty());
  RECT b = r.Bounds();
  EXPECT_EQ(b.right, 0);
  r.Union(RECT{1, 1, 2, 3});
  r.Union(RECT{6, 0, 7, 1});
  b = r.Bounds();
  EXPECT_EQ(b.left, 1);
  EXPECT_EQ(b.top, 0);
  EXPECT_EQ(b.right, 7);
  EXPECT_EQ(b.bottom, 3);
  // The parts move to {0, 3, 1, 5} and {5, 2, 6, 3}.
  r.Offset(-1, 2);
  EXPECT_TRUE(r.Contains(0, 3));
  EXPECT_TRUE(r.Intersects(RECT{0, 0, 1, 4}));
  // Covers rows 0 and 1 only, while the moved region starts at row 2.
  EXPECT_FALSE(r.Intersects(RECT{1, 0, 5, 2}));
}

TEST(Region, SubtractingAHoleLeavesAFrame) {
  Region r(RECT{0, 0, 5, 5});
  r.Subtract(RECT{1, 1, 4, 4});
  EXPECT_EQ(Pixels(r, 5, 5), "11111/10001/10001/10001/11111/");
}
