/*
 * Checks that a pixel surface keeps its content across a resize, gathers changes into one clipped
 * rectangle and ignores coordinates outside its bounds.
 */
#include "platform/surface.h"

#include <gtest/gtest.h>

using tavelo::platform::Surface;

TEST(Surface, ResizeKeepsTopLeftAndDamagesAll) {
  Surface s(4, 3, 0x112233);
  s.TakeDamage();
  s.Set(1, 1, 0xABCDEF);
  s.Resize(2, 5, 0x777777);
  EXPECT_EQ(s.Get(1, 1), 0xABCDEFu);
  EXPECT_EQ(s.Get(0, 4), 0x777777u);
  RECT d = s.TakeDamage();
  EXPECT_EQ(d.right, 2);
  EXPECT_EQ(d.bottom, 5);
  EXPECT_FALSE(s.HasDamage());
}

TEST(Surface, DamageIsClippedAndMerged) {
  Surface s(10, 10);
  // Empties whatever construction may have marked, so the rectangle read below comes from the
  // AddDamage calls alone.
  s.TakeDamage();
  s.AddDamage(RECT{-5, 2, 3, 4});
  s.AddDamage(RECT{8, 8, 20, 20});
  s.AddDamage(RECT{12, 12, 15, 15});  // entirely outside: ignored
  RECT d = s.TakeDamage();
  EXPECT_EQ(d.left, 0);
  EXPECT_EQ(d.top, 2);
  EXPECT_EQ(d.right, 10);
  EXPECT_EQ(d.bottom, 10);
}

TEST(Surface, OutsideAccessIsHarmless) {
  Surface s(2, 2, 5);
  s.Set(-1, 0, 9);
  s.Set(2, 2, 9);
  EXPECT_EQ(s.Get(-1, 0), 0u);
  EXPECT_EQ(s.Get(1, 1), 5u);
}
