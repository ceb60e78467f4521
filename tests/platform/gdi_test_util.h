// Small helpers for the GDI tests: memory DCs on 32-bit bitmaps and pixel pictures.
#pragma once

#include <string>

#include "platform/gdi/gdi_internal.h"
#include "platform/win32.h"

namespace gdi_test {

// A memory DC with a 32-bit bitmap, filled with `fill`.
struct MemDC {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  HGDIOBJ old = nullptr;
  int w, h;
  MemDC(int width, int height, COLORREF fill = RGB(255, 255, 255)) : w(width), h(height) {
    HDC screen = tavelo::platform::gdi::CreateScreenDC();
    dc = CreateCompatibleDC(screen);
    bm = CreateCompatibleBitmap(screen, w, h);
    DeleteDC(screen);
    old = SelectObject(dc, bm);
    Fill(fill);
  }
  void Fill(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  ~MemDC() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  MemDC(const MemDC&) = delete;
  MemDC& operator=(const MemDC&) = delete;
};

// The DC's pixels as text rows: '#' for `ink`, '.' for `paper`, '?' for anything else.
inline std::string Picture(HDC dc, int w, int h, COLORREF ink = RGB(0, 0, 0),
                           COLORREF paper = RGB(255, 255, 255)) {
  std::string s;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      s += c == ink ? '#' : c == paper ? '.' : '?';
    }
    s += '\n';
  }
  return s;
}

// Joins picture rows written one per string.
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) {
    s += r;
    s += '\n';
  }
  return s;
}

}  // namespace gdi_test
