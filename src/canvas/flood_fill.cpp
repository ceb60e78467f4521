#include "canvas/flood_fill.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/dib.h"

namespace {

// Raw pixel values of one plane as ZDIB::GetPixel and SetPixel read and write them, without
// their bounds checks (the fill keeps inside the image).
class PlaneAccess {
 public:
  PlaneAccess() = default;
  explicit PlaneAccess(ZDIB* plane) : m_plane(plane), m_bits(plane->m_bits) {}

  uint32_t Get(int x, int y) const {
    const uint8_t* row = m_plane->Row(y);
    switch (m_bits) {
      case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
      case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
      case 8: return row[x];
      case 16: {
        uint16_t v;
        std::memcpy(&v, row + 2 * x, 2);
        return v;
      }
      case 24: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      default: return m_plane->GetPixel(x, y);
    }
  }
  void Set(int x, int y, uint32_t value) {
    if (m_bits == 8) {
      m_plane->Row(y)[x] = static_cast<uint8_t>(value);
      return;
    }
    if (m_bits == 24) {
      uint8_t* p = m_plane->Row(y) + 3 * x;
      p[0] = static_cast<uint8_t>(value >> 16);
      p[1] = static_cast<uint8_t>(value >> 8);
      p[2] = static_cast<uint8_t>(value);
      return;
    }
    m_plane->SetPixel(y, value, x);
  }

 private:
  ZDIB* m_plane = nullptr;
  int m_bits = 0;
};

struct Seed {
  int x, y;
};

}  // namespace

bool FloodFillDib(ZADIB* image, int x, int y, const uint32_t values[kPlaneCount], ZRect* changed) {
  if (!image) return false;
  const ZSize size = image->GetSize();
  if (x < 0 || y < 0 || x >= size.w || y >= size.h) return false;
  PlaneAccess planes[kPlaneCount];
  uint32_t old[kPlaneCount] = {};
  uint32_t fill[kPlaneCount] = {};
  int n = 0;
  bool differs = false;
  for (int i = 0; i < kPlaneCount; ++i) {
    ZDIB* p = image->PixelPlane(i);
    if (!p || p->m_width != size.w || p->m_height != size.h) continue;
    planes[n] = PlaneAccess(p);
    old[n] = planes[n].Get(x, y);
    // The value as the plane stores it, so that a written pixel compares as the fill value.
    planes[n].Set(x, y, values[i]);
    fill[n] = planes[n].Get(x, y);
    planes[n].Set(x, y, old[n]);
    differs = differs || fill[n] != old[n];
    ++n;
  }
  // Every plane already holds its value: nothing to do. Otherwise a written pixel no longer
  // matches the start pixel in some plane, so no pixel is visited twice.
  if (!differs) return false;

  auto matches = [&](int px, int py) {
    for (int i = 0; i < n; ++i)
      if (planes[i].Get(px, py) != old[i]) return false;
    return true;
  };
  ZRect bounds{x, y, x, y};
  std::vector<Seed> pending;
  pending.push_back(Seed{x, y});
  while (!pending.empty()) {
    const Seed seed = pending.back();
    pending.pop_back();
    if (!matches(seed.x, seed.y)) continue;
    int left = seed.x;
    while (left > 0 && matches(left - 1, seed.y)) --left;
    bool above = false, below = false;
    int px = left;
    for (; px < size.w && matches(px, seed.y); ++px) {
      for (int i = 0; i < n; ++i) planes[i].Set(px, seed.y, fill[i]);
      // A neighbour row gets one seed per run it touches.
      if (seed.y > 0) {
        const bool m = matches(px, seed.y - 1);
        if (m && !above) pending.push_back(Seed{px, seed.y - 1});
        above = m;
      }
      if (seed.y + 1 < size.h) {
        const bool m = matches(px, seed.y + 1);
        if (m && !below) pending.push_back(Seed{px, seed.y + 1});
        below = m;
      }
    }
    bounds.left = std::min(bounds.left, left);
    bounds.right = std::max(bounds.right, px - 1);
    bounds.top = std::min(bounds.top, seed.y);
    bounds.bottom = std::max(bounds.bottom, seed.y);
  }
  if (changed) *changed = bounds;
  return true;
}
