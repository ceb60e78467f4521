#include "canvas/flood_fill.h"

#include <algorithm>
#include <vector>

#include "graphics/dib.h"

namespace {

// Raw pixel values of one plane as ZDIB::GetPixel and SetPixel read and write them, addressed
// by row pointer so that a run fetches its rows once; 8 and 24 bits (the canvas's planes) are
// read directly, other depths through the bitmap.
class PlaneAccess {
 public:
  PlaneAccess() = default;
  explicit PlaneAccess(ZDIB* plane) : m_plane(plane), m_bits(plane->m_bits) {}

  uint8_t* Row(int y) const { return m_plane->Row(y); }
  uint32_t Get(const uint8_t* row, int x, int y) const {
    switch (m_bits) {
      case 8: return row[x];
      case 24: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      default: return m_plane->GetPixel(x, y);
    }
  }
  void Set(uint8_t* row, int x, int y, uint32_t value) {
    switch (m_bits) {
      case 8: row[x] = static_cast<uint8_t>(value); break;
      case 24:
        row[3 * x] = static_cast<uint8_t>(value >> 16);
        row[3 * x + 1] = static_cast<uint8_t>(value >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(value);
        break;
      default: m_plane->SetPixel(y, value, x); break;
    }
  }
  uint32_t Get(int x, int y) const { return Get(Row(y), x, y); }
  void Set(int x, int y, uint32_t value) { Set(Row(y), x, y, value); }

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

  // The rows of one image row in every plane.
  struct Rows {
    uint8_t* row[kPlaneCount];
    int y;
  };
  auto rowsOf = [&](int py) {
    Rows r{{nullptr, nullptr, nullptr}, py};
    for (int i = 0; i < n; ++i) r.row[i] = planes[i].Row(py);
    return r;
  };
  auto matches = [&](const Rows& r, int px) {
    for (int i = 0; i < n; ++i)
      if (planes[i].Get(r.row[i], px, r.y) != old[i]) return false;
    return true;
  };
  ZRect bounds{x, y, x, y};
  std::vector<Seed> pending;
  pending.push_back(Seed{x, y});
  while (!pending.empty()) {
    const Seed seed = pending.back();
    pending.pop_back();
    const Rows here = rowsOf(seed.y);
    if (!matches(here, seed.x)) continue;
    const bool hasAbove = seed.y > 0, hasBelow = seed.y + 1 < size.h;
    const Rows above = hasAbove ? rowsOf(seed.y - 1) : here;
    const Rows below = hasBelow ? rowsOf(seed.y + 1) : here;
    int left = seed.x;
    while (left > 0 && matches(here, left - 1)) --left;
    bool inAbove = false, inBelow = false;
    int px = left;
    for (; px < size.w && matches(here, px); ++px) {
      for (int i = 0; i < n; ++i) planes[i].Set(here.row[i], px, seed.y, fill[i]);
      // A neighbour row gets one seed per run it touches.
      if (hasAbove) {
        const bool m = matches(above, px);
        if (m && !inAbove) pending.push_back(Seed{px, seed.y - 1});
        inAbove = m;
      }
      if (hasBelow) {
        const bool m = matches(below, px);
        if (m && !inBelow) pending.push_back(Seed{px, seed.y + 1});
        inBelow = m;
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
