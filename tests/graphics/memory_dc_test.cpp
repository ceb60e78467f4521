// Memory DCs and the block transfers.
#include <gtest/gtest.h>

#include "graphics_test_util.h"

using gtest_graphics::Canvas;

TEST(MemoryDC, BlitTakesInclusiveRectangles) {
  Canvas src(30, 30), dst(30, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) SetPixel(src.dc.m_hdc, x, y, RGB(x, y, 0));
  ASSERT_TRUE(src.dc.BlitTo(&dst.dc, 0, 0, 10, 10, 19, 19, SRCCOPY));
  EXPECT_EQ(dst.CountNot(0xFFFFFF), 100);
  EXPECT_EQ(dst.At(0, 0), RGB(10, 10, 0));
  EXPECT_EQ(dst.At(9, 9), RGB(19, 19, 0));
  dst.Fill(0xFFFFFF);
  // Left and right swapped: the same size, the source starting at x = 19.
  ASSERT_TRUE(src.dc.BlitTo(&dst.dc, 0, 0, 19, 10, 10, 19, SRCCOPY));
  EXPECT_EQ(dst.CountNot(0xFFFFFF), 100);
  EXPECT_EQ(dst.At(0, 0), RGB(19, 10, 0));
  dst.Fill(0xFFFFFF);
  ASSERT_TRUE(dst.dc.StretchBlitFrom(0, 0, 3, 1, &src.dc, 4, 4, 5, 4, SRCCOPY));
  EXPECT_EQ(dst.At(1, 1), RGB(4, 4, 0));
  EXPECT_EQ(dst.At(3, 0), RGB(5, 4, 0));
  EXPECT_EQ(dst.At(4, 0), 0xFFFFFFu);
  EXPECT_FALSE(src.dc.BlitTo(nullptr, 0, 0, 0, 0, 1, 1, SRCCOPY));
}

TEST(MemoryDC, InvertAndScroll) {
  Canvas c(100, 100);
  ASSERT_TRUE(c.dc.InvertRect(1, 1, 2, 3));
  EXPECT_EQ(c.Count(0), 6);
  const RECT update = c.dc.ScrollRect(0, 0, 99, 99, 0, 10);
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.top, 0);
  EXPECT_EQ(update.right, 99);
  EXPECT_EQ(update.bottom, 9);
  EXPECT_EQ(c.At(1, 11), 0u);
  EXPECT_EQ(c.At(1, 13), 0u);
}

// Black parts become an etched outline (shadow in place, highlight one pixel down and right);
// every other colour goes into the background.
TEST(MemoryDC, DisabledImageIsEtched) {
  Canvas c(8, 8);
  const COLORREF grey = 0xC0C0C0, shadow = 0x808080, white = 0xFFFFFF;
  c.Fill(grey);
  for (int y = 2; y <= 4; ++y)
    for (int x = 2; x <= 4; ++x) SetPixel(c.dc.m_hdc, x, y, 0);
  SetPixel(c.dc.m_hdc, 6, 6, RGB(255, 0, 0));
  SetPixel(c.dc.m_hdc, 0, 6, RGB(255, 255, 255));
  c.dc.DrawDisabledImage(shadow, grey, white, 0, 0, 7, 7);
  EXPECT_EQ(c.At(3, 3), shadow);
  EXPECT_EQ(c.At(2, 2), shadow);
  EXPECT_EQ(c.At(5, 5), white);
  EXPECT_EQ(c.At(5, 3), white);
  EXPECT_EQ(c.At(6, 6), grey);
  EXPECT_EQ(c.At(0, 6), grey);
  EXPECT_EQ(c.At(1, 1), grey);
  EXPECT_EQ(c.Count(0), 0);
  EXPECT_EQ(GetTextColor(c.dc.m_hdc), 0u);
  EXPECT_EQ(GetBkColor(c.dc.m_hdc), white);
}

class MemoryDCGdiplus : public gtest_graphics::GdiplusFixture {};

TEST_F(MemoryDCGdiplus, KeptBitmapSurvivesAnAttachment) {
  Canvas c(4, 4);
  {
    ZGdiplusMode g(&c.dc);
    EXPECT_EQ(GetCurrentObject(c.dc.m_hdc, OBJ_BITMAP), c.dib.Handle());
    ZTempGDIMode gdi(&c.dc);
    EXPECT_EQ(GetCurrentObject(c.dc.m_hdc, OBJ_BITMAP), c.dib.Handle());
  }
  EXPECT_EQ(GetCurrentObject(c.dc.m_hdc, OBJ_BITMAP), c.dib.Handle());
  EXPECT_EQ(c.dc.SlotObject(kSlotBitmap), &c.dib);
  ZBrush red(0x0000FF);
  c.dc.SelectObject(red);
  c.dc.FillRect(0, 0, 3, 3);
  EXPECT_EQ(c.dib.GetPixel(2, 2), 0x0000FFu);
}

// A DIB drawn on an attached DC goes through the HDC the attachment lends.
TEST_F(MemoryDCGdiplus, DibDrawsOnAnAttachedDc) {
  Canvas c(4, 4);
  ZGdiplusMode g(&c.dc);
  ZDIB dib;
  ASSERT_TRUE(dib.Create(24, 2, 2));
  dib.Fill(0x00FF00);
  dib.Draw(&c.dc, 1, 1);
  EXPECT_EQ(c.dc.Gdiplus(), &g);
  EXPECT_EQ(c.At(2, 2), 0x00FF00u);
  EXPECT_EQ(c.At(0, 0), 0xFFFFFFu);
}

// The kept bitmap may go first: the memory DC forgets it and never selects it again.
TEST_F(MemoryDCGdiplus, KeptBitmapMayGoFirst) {
  ZMemDC mem;
  ASSERT_TRUE(mem.CreateCompatible(nullptr));
  HGDIOBJ initial = GetCurrentObject(mem.m_hdc, OBJ_BITMAP);
  {
    ZDIB dib(true);
    ASSERT_TRUE(dib.Create(32, 2, 2));
    mem.KeepBitmap(&dib);
    EXPECT_EQ(GetCurrentObject(mem.m_hdc, OBJ_BITMAP), dib.Handle());
  }
  EXPECT_EQ(mem.m_keptBitmap, nullptr);
  EXPECT_EQ(GetCurrentObject(mem.m_hdc, OBJ_BITMAP), initial);
  { ZGdiplusMode g(&mem); }
  mem.DeselectAll(0);
}

// A memory DC that keeps a bitmap selected in another DC forgets it when the bitmap goes, or
// its next deselect-all would select a destroyed wrapper.
TEST(MemoryDC, KeptBitmapThatGoesIsForgotten) {
  ZMemDC holder, keeper;
  ASSERT_TRUE(holder.CreateCompatible(nullptr));
  ASSERT_TRUE(keeper.CreateCompatible(nullptr));
  {
    ZDIB dib(true);
    ASSERT_TRUE(dib.CreateOnDC(&holder, 32, 2, 2));
    holder.SelectObject(dib);
    keeper.KeepBitmap(&dib);
    EXPECT_EQ(keeper.m_keptBitmap, &dib);
  }
  EXPECT_EQ(keeper.m_keptBitmap, nullptr);
  keeper.DeselectAll(0);
}
