// Shared helpers of the graphics tests: GDI+ started, memory DCs on 32-bit DIB sections, and
// pixels read back as pictures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/device_context.h"
#include "graphics/dib.h"
#include "graphics/memory_dc.h"
#include "platform/gdiplus.h"
#include "platform/win32.h"

namespace gtest_graphics {

// A memory DC with a 32-bit DIB section of w x h kept selected, filled white.
struct Canvas {
  ZMemDC dc;
  ZDIB dib{true};
  int w, h;
  Canvas(int width, int height, int bits = 32) : w(width), h(height) {
    dc.CreateCompatible(nullptr);
    dib.CreateOnDC(&dc, bits, w, h);
    dc.KeepBitmap(&dib);
    Fill(0xFFFFFF);
  }
  void Fill(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, w, h};
    ::FillRect(dc.m_hdc, &r, b);
    DeleteObject(b);
  }
  COLORREF At(int x, int y) const { return ::GetPixel(dc.m_hdc, x, y); }
  // '#' ink, '.' paper, '?' anything else.
  std::string Picture(COLORREF ink = 0, COLORREF paper = 0xFFFFFF) const {
    std::string s;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const COLORREF c = At(x, y);
        s += c == ink ? '#' : c == paper ? '.' : '?';
      }
      s += '\n';
    }
    return s;
  }
  // Touched: anything not paper counts as '#'.
  std::string Touched(COLORREF paper = 0xFFFFFF) const {
    std::string s;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) s += At(x, y) == paper ? '.' : '#';
      s += '\n';
    }
    return s;
  }
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(x, y) == c;
    return n;
  }
  int CountNot(COLORREF c) const { return w * h - Count(c); }
};

inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) {
    s += r;
    s += '\n';
  }
  return s;
}

class GdiplusFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
  }
  void TearDown() override { Gdiplus::GdiplusShutdown(token_); }
  ULONG_PTR token_ = 0;
};

// A GDI+ pen and brush for the GDI+ paths.
struct GdipTools {
  Gdiplus::GpPen* pen = nullptr;
  Gdiplus::GpSolidFill* brush = nullptr;
  explicit GdipTools(COLORREF colour = 0) {
    Gdiplus::DllExports::GdipCreatePen1(ArgbFromColorref(colour), 1.0f, Gdiplus::UnitWorld, &pen);
    Gdiplus::DllExports::GdipCreateSolidFill(ArgbFromColorref(colour), &brush);
  }
  ~GdipTools() {
    Gdiplus::DllExports::GdipDeletePen(pen);
    Gdiplus::DllExports::GdipDeleteBrush(brush);
  }
  void Use(ZGdiplusMode& g) {
    g.m_pen = pen;
    g.m_brush = brush;
  }
};

}  // namespace gtest_graphics
