#include <gtest/gtest.h>

#include "graphics/device_context.h"

TEST(GdiObjects, EmptyWrappersHoldStockObjects) {
  ZPen pen;
  ZBrush brush;
  ZFont font;
  EXPECT_EQ(pen.Handle(), GetStockObject(NULL_PEN));
  EXPECT_EQ(brush.Handle(), GetStockObject(NULL_BRUSH));
  EXPECT_EQ(font.Handle(), GetStockObject(SYSTEM_FONT));
}
