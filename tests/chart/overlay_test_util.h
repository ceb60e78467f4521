// What the overlay pixel tests share: a synthetic bead sheet, a chart image built cell by cell,
// and a 24-bit memory DC as the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "canvas/image_planes.h"
#include "chart/bead_drawing.h"
#include "chart/chart_overlay.h"
#include "chart/mark_table.h"
#include "graphics/dib.h"
#include "graphics/memory_dc.h"
#include "ui_test_support.h"

namespace overlay_test {

// Grey levels of the synthetic sheet: cloth A, cloth B and the bead of the linen set; the bead
// and Aida sets add 1 and 2. The bead's top-left pixel is 0 (transparent).
constexpr int kClothA = 100;
constexpr int kClothB = 150;
constexpr int kBeadLevel = 200;

inline void PaintBlocks(ZDIB* sheet) {
  for (int m = 2; m <= 9; ++m) {
    for (int set = 0; set < 3; ++set) {
      const ZSpriteBlock b = GetSpriteBlock(m, set == 1, set == 2 ? 1 : 0);
      for (int y = 0; y < b.size; ++y)
        for (int x = 0; x < b.size; ++x) {
          sheet->SetPixel(b.y0 + y, kClothA + set, b.x0 + x);
          sheet->SetPixel(b.y0 + y, kClothB + set, b.x0 + b.ClothB() + x);
          sheet->SetPixel(b.y0 + y, (x == 0 && y == 0) ? 0 : kBeadLevel + set, b.x0 + b.Bead() + x);
        }
    }
  }
}

inline void MakeSheet(ZDIB* sheet) {
  ASSERT_TRUE(sheet->AllocStorage(8, 164, 112));
  for (int i = 0; i < 256; ++i) sheet->m_palette[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
  sheet->Fill(255);
  PaintBlocks(sheet);
}

inline COLORREF Shade(int level, COLORREF c) {
  level = std::min(level + 30, 255);
  return RGB((level * GetRValue(c)) >> 8, (level * GetGValue(c)) >> 8, (level * GetBValue(c)) >> 8);
}

// A chart image of units, planes 0, 1 and 2, filled with the cloth colour.
struct Chart {
  ZADIB image{false};
  COLORREF cloth = RGB(240, 240, 230);

  Chart(int unitsW, int unitsH) {
    EXPECT_TRUE(image.Create(24, 8, 8, unitsW, unitsH));
    image.Fill(cloth, 0, 0);
  }
  void Unit(int x, int y, COLORREF c, uint32_t index, uint32_t split = 0) {
    image.Plane(0)->SetPixel(y, c, x);
    image.Plane(1)->SetPixel(y, index, x);
    image.Plane(2)->SetPixel(y, split, x);
  }
  // The bead whose top-left unit is (x, y).
  void Bead(int x, int y, COLORREF c, uint32_t index) {
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) Unit(x + i, y + j, c, index);
  }
};

// The back buffer: a 24-bit DIB section in a memory DC, filled with a sentinel.
struct Back {
  ZMemDC dc;
  ZDIB dib{true};
  static constexpr COLORREF kSentinel = RGB(1, 2, 3);

  Back(int w, int h, int bits = 24) {
    dc.CreateCompatible(nullptr);
    EXPECT_TRUE(dib.CreateOnDC(&dc, bits, w, h));
    dc.KeepBitmap(&dib);
    dib.Fill(kSentinel);
  }
  COLORREF At(int x, int y) const { return dib.GetPixel(x, y); }
  bool Untouched() const {
    for (int y = 0; y < dib.m_height; ++y)
      for (int x = 0; x < dib.m_width; ++x)
        if (At(x, y) != kSentinel) return false;
    return true;
  }
  // '#' for `ink`, '.' for the sentinel, '?' anything else.
  std::string Picture(COLORREF ink, int x0, int y0, int x1, int y1) const {
    std::string s;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const COLORREF c = At(x, y);
        s += c == ink ? '#' : c == kSentinel ? '.' : '?';
      }
      s += '\n';
    }
    return s;
  }
};

}  // namespace overlay_test
