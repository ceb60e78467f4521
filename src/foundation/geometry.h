// Integer and real points, sizes and the inclusive rectangle shared by the whole library.
#pragma once

#include <cstdint>

struct ZPoint {
  int32_t x = 0;
  int32_t y = 0;
};

struct ZSize {
  int32_t w = 0;
  int32_t h = 0;
};

// Inclusive: right and bottom belong to the rectangle (width is right - left + 1).
struct ZRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left + 1; }
  int32_t Height() const { return bottom - top + 1; }
  bool Contains(int32_t x, int32_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct ZRealPoint {
  double x = 0;
  double y = 0;
};

struct ZRealSize {
  double w = 0;
  double h = 0;
};
