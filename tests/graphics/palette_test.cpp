// The shared palette on a true-colour screen, and device-dependent bitmaps.
#include <gtest/gtest.h>

#include "graphics/cleanup_chain.h"
#include "graphics/gdi_failure.h"
#include "graphics/palette.h"
#include "graphics_test_util.h"
#include "platform/embedded_resources.h"

using gtest_graphics::Canvas;

namespace {
PALETTEENTRY Entry(int i) {
  PALETTEENTRY e{};
  GetPaletteEntries(GetSharedPalette()->palette, i, 1, &e);
  return e;
}
}  // namespace

// Our screen has no system palette (SIZEPALETTE 0) but reserves 20 entries: the reserved ends
// stay black and the grey ramp fills the middle, skipping the levels 7, 20, 33, ...
TEST(SharedPalette, GreyRampBetweenBlackReservedEnds) {
  const ZScreenPaletteInfo info = GetScreenPaletteInfo();
  EXPECT_EQ(info.size, 0);
  EXPECT_EQ(info.reserved, 20);
  ASSERT_TRUE(BuildSharedPalette());
  ASSERT_EQ(GetSharedPalette()->count, 256);
  struct Case {
    int index, level;
  } cases[] = {{0, 0}, {9, 0}, {10, 0}, {16, 6}, {17, 8}, {29, 21}, {245, 255}, {246, 0}, {255, 0}};
  for (const Case& c : cases) {
    const PALETTEENTRY e = Entry(c.index);
    EXPECT_EQ(e.peRed, c.level) << c.index;
    EXPECT_EQ(e.peGreen, c.level) << c.index;
    EXPECT_EQ(e.peBlue, c.level) << c.index;
  }
  // Nothing reserved: every entry black.
  FillSharedPalette(0, 0);
  EXPECT_EQ(Entry(128).peRed, 0);
  DeleteSharedPalette();
  EXPECT_EQ(GetSharedPalette(), nullptr);
}

TEST(SharedPalette, BadEntriesAreReported) {
  ASSERT_TRUE(BuildSharedPalette());
  EXPECT_TRUE(SetSharedPaletteColor(RGB(1, 2, 3), 255));
  EXPECT_EQ(Entry(255).peBlue, 3);
  EXPECT_FALSE(SetSharedPaletteColor(0, 256));
  EXPECT_EQ(LastGdiFailure().line, 349);
  EXPECT_EQ(LastGdiFailure().code, 0x2011);
  EXPECT_FALSE(SetSharedPaletteEntry(-1, PALETTEENTRY{}));
  EXPECT_EQ(LastGdiFailure().line, 367);
  DeleteSharedPalette();
  EXPECT_FALSE(SetSharedPaletteColor(0, 0));
}

TEST(SharedPalette, HookAndReleaseThroughTheChain) {
  InstallPaletteHook();
  ASSERT_NE(GetSharedPalette(), nullptr);
  EXPECT_EQ(ZDC::AcquireHook, &PaletteDcHook);
  // A memory DC does not follow the palette: untouched.
  Canvas c(2, 2);
  EXPECT_EQ(GetCurrentObject(c.dc.m_hdc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
  RunCleanupChain(nullptr);
  EXPECT_EQ(GetSharedPalette(), nullptr);
}

TEST(Bitmap, MonochromeCompatibleAndMissingResources) {
  ZBitmap mono;
  ASSERT_TRUE(mono.CreateMonochrome(9, 5));
  BITMAP bm{};
  GetObjectW(mono.Handle(), sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(mono.m_width, 9);
  Canvas c(4, 4);
  ZBitmap colour;
  ASSERT_TRUE(colour.CreateCompatible(&c.dc, 6, 3));
  GetObjectW(colour.Handle(), sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  ZBitmap none;
  EXPECT_FALSE(none.CreateCompatible(nullptr, 6, 3));
  EXPECT_EQ(LastGdiFailure().source, std::string("zbitmap"));
  EXPECT_EQ(LastGdiFailure().line, 101);
  EXPECT_EQ(LastGdiFailure().code, 0x2004);
  ZBitmap missing;
  EXPECT_FALSE(missing.LoadResource("NO_SUCH_BITMAP"));
  EXPECT_EQ(missing.m_width, 0);
  EXPECT_EQ(missing.m_height, 0);
}

// A bitmap the program embeds (as the icon strips' "IDB_BITMAP1") loads by name with its size.
TEST(Bitmap, LoadResourceFindsAnEmbeddedBitmap) {
  // A 3 x 1 24-bit .bmp file: blue, green, red.
  std::vector<uint8_t> f = {'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0,
                            1, 0, 24, 0};
  f.resize(54, 0);
  f.insert(f.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0});
  tavelo::platform::RegisterEmbeddedResource(IMAGE_BITMAP, "IDB_TEST", f.data(), f.size());
  ZBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadResource("IDB_TEST"));
  EXPECT_EQ(bitmap.m_width, 3);
  EXPECT_EQ(bitmap.m_height, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap.Handle());
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
}

// On true colour a compatible bitmap keeps every colour exactly.
TEST(Bitmap, DrawAndDrawMaskedOnTrueColour) {
  Canvas target(8, 4);
  ZBitmap strip;
  ASSERT_TRUE(strip.CreateCompatible(&target.dc, 8, 4));
  {
    ZMemDC mem;
    ASSERT_TRUE(mem.CreateCompatible(&target.dc));
    mem.SelectObject(strip);
    // Image on the left half (white outside its shape), mask on the right (black where the
    // image is).
    PatBlt(mem.m_hdc, 0, 0, 8, 4, WHITENESS);
    SetPixel(mem.m_hdc, 1, 1, RGB(200, 10, 30));
    SetPixel(mem.m_hdc, 2, 1, RGB(1, 2, 3));
    SetPixel(mem.m_hdc, 5, 1, 0);
    SetPixel(mem.m_hdc, 6, 1, 0);
  }
  target.Fill(RGB(0, 128, 0));
  ASSERT_TRUE(strip.DrawMasked(&target.dc, 2, 0, 0, 0, 3, 3, 4, 0, 7, 3));
  EXPECT_EQ(target.At(3, 1), RGB(200, 10, 30));
  EXPECT_EQ(target.At(4, 1), RGB(1, 2, 3));
  EXPECT_EQ(target.At(2, 1), RGB(0, 128, 0));
  EXPECT_EQ(target.At(3, 2), RGB(0, 128, 0));
  ASSERT_TRUE(strip.Draw(&target.dc, 0, 0, 1, 1, 2, 1));
  EXPECT_EQ(target.At(0, 0), RGB(200, 10, 30));
  EXPECT_EQ(target.At(1, 0), RGB(1, 2, 3));
  ZBitmap empty;
  EXPECT_FALSE(empty.Draw(&target.dc, 0, 0, 0, 0, 1, 1));
}

// A bitmap held by another memory DC cannot be drawn from a second one: that is a failure, not
// a blit of the empty memory DC.
TEST(Bitmap, DrawOfABitmapSelectedElsewhereFails) {
  Canvas target(4, 4);
  ZBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatible(&target.dc, 4, 4));
  ZMemDC holder;
  ASSERT_TRUE(holder.CreateCompatible(&target.dc));
  holder.SelectObject(bitmap);
  PatBlt(holder.m_hdc, 0, 0, 4, 4, BLACKNESS);
  EXPECT_FALSE(bitmap.Draw(&target.dc, 0, 0, 0, 0, 3, 3));
  EXPECT_FALSE(bitmap.DrawMasked(&target.dc, 0, 0, 0, 0, 1, 3, 2, 0, 3, 3));
  EXPECT_EQ(target.Count(0xFFFFFF), 16);
  holder.DeselectSlot(kSlotBitmap);
  EXPECT_TRUE(bitmap.Draw(&target.dc, 0, 0, 0, 0, 3, 3));
  EXPECT_EQ(target.Count(0x000000), 16);
}
