// A window's pixels: every top-level window (and every memory bitmap of 32 bits) draws into
// one of these. Pixels are 0x00RRGGBB, rows top-down, no padding between rows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/types.h"

namespace tavelo::platform {

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, uint32_t fill = 0) { Resize(width, height, fill); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t* Pixels() { return pixels_.data(); }
  const uint32_t* Pixels() const { return pixels_.data(); }
  uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }

  // Pixel access with bounds checks; outside reads give 0 and outside writes do nothing.
  uint32_t Get(int x, int y) const {
    return Contains(x, y) ? pixels_[static_cast<size_t>(y) * width_ + x] : 0;
  }
  void Set(int x, int y, uint32_t value) {
    if (Contains(x, y)) pixels_[static_cast<size_t>(y) * width_ + x] = value;
  }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Keeps the overlapping top-left part of the old pixels; new pixels take the fill value.
  void Resize(int width, int height, uint32_t fill = 0) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    std::vector<uint32_t> next(static_cast<size_t>(width) * height, fill);
    const int keep_w = width < width_ ? width : width_;
    const int keep_h = height < height_ ? height : height_;
    for (int y = 0; y < keep_h; ++y)
      for (int x = 0; x < keep_w; ++x) next[static_cast<size_t>(y) * width + x] = Get(x, y);
    pixels_.swap(next);
    width_ = width;
    height_ = height;
    AddDamage(RECT{0, 0, width, height});
  }

  // Damage: the part changed since the backend last presented the surface (end-exclusive).
  void AddDamage(const RECT& r) {
    RECT c{r.left < 0 ? 0 : r.left, r.top < 0 ? 0 : r.top, r.right > width_ ? width_ : r.right,
           r.bottom > height_ ? height_ : r.bottom};
    if (c.left >= c.right || c.top >= c.bottom) return;
    if (!has_damage_) {
      damage_ = c;
      has_damage_ = true;
      return;
    }
    if (c.left < damage_.left) damage_.left = c.left;
    if (c.top < damage_.top) damage_.top = c.top;
    if (c.right > damage_.right) damage_.right = c.right;
    if (c.bottom > damage_.bottom) damage_.bottom = c.bottom;
  }
  bool HasDamage() const { return has_damage_; }
  // Returns the damaged rectangle and clears it; an empty rectangle when nothing changed.
  RECT TakeDamage() {
    RECT r = has_damage_ ? damage_ : RECT{0, 0, 0, 0};
    has_damage_ = false;
    return r;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  bool has_damage_ = false;
  RECT damage_{0, 0, 0, 0};
};

}  // namespace tavelo::platform
