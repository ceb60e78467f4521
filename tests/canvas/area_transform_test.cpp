// Flips and rotations of an area on all three planes.
#include "canvas/area_transform.h"

#include <gtest/gtest.h>

#include "canvas_test_util.h"
#include "ui_test_support.h"

namespace {

using canvas_test::Picture;
using canvas_test::Rows;

class AreaTransformTest : public ui_test::UiTest {};

// A 3 x 2 area (in a larger floating image) with values 1..6 in plane 1, 7..c in plane 2 and a
// colour per pixel in plane 0.
TEST_F(AreaTransformTest, MapsOnAllThreePlanes) {
  // The area sits in the top-left 3 x 2 of a 5 x 4 image, so a transform that took the whole
  // image's size instead of the size passed to it would give pictures of the wrong shape.
  ZADIB floating(false);
  ASSERT_TRUE(floating.Create(24, 8, 8, 5, 4));
  const uint32_t colours[6] = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // SetPixel takes the row first, then the value, then the column. Pixel x = 2, y = 1 gets
      // colours[5], 6 and 12, which the pictures show as F, 6 and c.
      floating.PixelPlane(0)->SetPixel(y, colours[3 * y + x], x);
      floating.PixelPlane(1)->SetPixel(y, 1 + 3 * y + x, x);
      floating.PixelPlane(2)->SetPixel(y, 7 + 3 * y + x, x);
    }
  struct Case {
    ZAreaTransform kind;
    std::string plane1, plane2, colour;
  };
  // Quarter turns swap the sides, giving 2 x 3. Rotate90 is clockwise: source (x, y) lands at (1 -
  // y, x), so the 1 at (0, 0) goes to (1, 0), the end of "41". Rotate270 sends it to (0, 2), the
  // start of "14".
  const Case cases[] = {
      {ZAreaTransform::kFlipRows, Rows({"456", "123"}), Rows({"abc", "789"}), Rows({"DEF", "ABC"})},
      {ZAreaTransform::kFlipColumns, Rows({"321", "654"}), Rows({"987", "cba"}), Rows({"CBA", "FED"})},
      {ZAreaTransform::kRotate90, Rows({"41", "52", "63"}), Rows({"a7", "b8", "c9"}), Rows({"DA", "EB", "FC"})},
      {ZAreaTransform::kRotate180, Rows({"654", "321"}), Rows({"cba", "987"}), Rows({"FED", "CBA"})},
      {ZAreaTransform::kRotate270, Rows({"36", "25", "14"}), Rows({"9c", "8b", "7a"}), Rows({"CF", "BE", "AD"})},
  };
  for (const Case& c : cases) {
    ZADIB turned(false);
    ASSERT_TRUE(TransformArea(c.kind, floating, 3, 2, &turned));
    EXPECT_EQ(turned.PixelPlane(0)->m_bits, 24);
    EXPECT_EQ(Picture(turned.PixelPlane(1)), c.plane1) << static_cast<int>(c.kind);
    EXPECT_EQ(Picture(turned.PixelPlane(2)), c.plane2) << static_cast<int>(c.kind);
    EXPECT_EQ(Picture(turned.PixelPlane(0), {colours[0], colours[1], colours[2], colours[3], colours[4], colours[5]}), c.colour)
        << static_cast<int>(c.kind);
  }
}

TEST_F(AreaTransformTest, OddSizesKeepTheMiddleRowAndColumn) {
  ZADIB floating(false);
  // Depth 0 leaves plane 2 out, and the result must lack it too.
  ASSERT_TRUE(floating.Create(24, 8, 0, 3, 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) floating.PixelPlane(1)->SetPixel(y, 1 + 3 * y + x, x);
  ZADIB turned(false);
  ASSERT_TRUE(TransformArea(ZAreaTransform::kFlipRows, floating, 3, 3, &turned));
  EXPECT_EQ(Picture(turned.PixelPlane(1)), Rows({"789", "456", "123"}));
  // The same target is used again, and its earlier picture must not show through: the source is
  // still the unflipped image, so the top row is "321", not "987".
  ASSERT_TRUE(TransformArea(ZAreaTransform::kFlipColumns, floating, 3, 3, &turned));
  EXPECT_EQ(Picture(turned.PixelPlane(1)), Rows({"321", "654", "987"}));
  EXPECT_EQ(turned.Plane(2), nullptr);
}

}  // namespace
