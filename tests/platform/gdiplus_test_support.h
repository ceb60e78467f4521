// Shared fixture of the GDI+ tests: GDI+ started, a memory DC on a DIB section of a chosen
// depth and row order, and pixel reading.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdiplus.h"
#include "platform/win32.h"

namespace gdiplus_test {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// Owns a DIB section and a memory DC with it selected, white at first. A test draws through dc
// with a graphics made by GdiplusTest::Graphics, deletes that graphics, then reads the pixels with
// At, Ink or CountChanged. Pass it by reference, since the destructor frees both handles.
struct Dib {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  HGDIOBJ old = nullptr;
  uint8_t* bits = nullptr;
  int w = 0, h = 0, bpp = 32;
  bool top_down = true;
  ptrdiff_t stride = 0;

  Dib(int width, int height, int depth = 32, bool top_down_rows = true) : w(width), h(height) {
    bpp = depth;
    top_down = top_down_rows;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height puts the top row first in memory; a positive one stores the bottom row
    // first, which Row undoes.
    info.bmiHeader.biHeight = top_down ? -h : h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
    info.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    bm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint8_t*>(p);
    // Rows are padded to whole 32-bit units: 10 pixels at 24 bits need 30 bytes and take 32.
    stride = ((w * bpp + 31) / 32) * 4;
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bm);
    Fill(0xFFFFFF);
  }
  ~Dib() {
    // The bitmap has to leave the DC first, because GDI does not delete a bitmap that is still
    // selected.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  void Fill(uint32_t rgb) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Set(x, y, rgb);
  }
  // With h = 12 and bottom-up rows, y = 5 is row 6 in memory.
  uint8_t* Row(int y) { return bits + (top_down ? y : h - 1 - y) * stride; }
  // 0x00RRGGBB of the pixel at (x, y), top-left origin.
  uint32_t At(int x, int y) {
    uint8_t* r = Row(y);
    // At 24 bits the bytes lie blue, green, red. At 32 bits the whole value is returned, so the
    // unused top byte takes part in comparisons.
    if (bpp == 24) return (r[x * 3 + 2] << 16) | (r[x * 3 + 1] << 8) | r[x * 3];
    uint32_t v;
    std::memcpy(&v, r + x * 4, 4);
    return v;
  }
  void Set(int x, int y, uint32_t rgb) {
    uint8_t* r = Row(y);
    if (bpp == 24) {
      r[x * 3] = rgb & 0xFF;
      r[x * 3 + 1] = (rgb >> 8) & 0xFF;
      r[x * 3 + 2] = (rgb >> 16) & 0xFF;
    } else {
      std::memcpy(r + x * 4, &rgb, 4);
    }
  }
  // Darkness of a grey pixel on white: 0 untouched, 255 black.
  int Ink(int x, int y) { return 255 - static_cast<int>(At(x, y) & 0xFF); }
  int CountChanged(uint32_t background = 0xFFFFFF) {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(x, y) != background;
    return n;
  }
};

// A solid brush for the life of the object.
struct Brush {
  GpSolidFill* b = nullptr;
  explicit Brush(ARGB color = 0xFF000000) { GdipCreateSolidFill(color, &b); }
  ~Brush() { GdipDeleteBrush(b); }
};

class GdiplusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
  }
  void TearDown() override { GdiplusShutdown(token_); }

  // The caller deletes the result with GdipDeleteGraphics before TearDown shuts GDI+ down. A
  // failed creation is recorded as a test failure and gives null; ASSERT_EQ cannot be used in a
  // function that returns a value.
  GpGraphics* Graphics(Dib& d, SmoothingMode smoothing = SmoothingModeHighQuality,
                       PixelOffsetMode offset = PixelOffsetModeDefault) {
    GpGraphics* g = nullptr;
    EXPECT_EQ(GdipCreateFromHDC(d.dc, &g), Ok);
    if (!g) return nullptr;
    EXPECT_EQ(GdipSetSmoothingMode(g, smoothing), Ok);
    EXPECT_EQ(GdipSetPixelOffsetMode(g, offset), Ok);
    return g;
  }

  ULONG_PTR token_ = 0;
};

}  // namespace gdiplus_test
