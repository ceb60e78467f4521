// A region: a set of pixels kept as disjoint rectangles (end-exclusive, as Windows keeps them).
// Clip regions of DCs, visible regions of windows and update regions all use it.
#pragma once

#include <vector>

#include "platform/win32/types.h"

namespace tavelo::platform {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r) { SetRect(r); }

  void Clear() { rects_.clear(); }
  void SetRect(const RECT& r);
  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const { return rects_; }

  // Smallest rectangle holding every pixel; all zero when empty.
  RECT Bounds() const;
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;
  long long Area() const;
  // The same set of pixels, whatever the rectangles.
  bool SameAs(const Region& other) const;

  void Union(const Region& other);
  void Union(const RECT& r) { Union(Region(r)); }
  void Intersect(const Region& other);
  void Intersect(const RECT& r) { Intersect(Region(r)); }
  void Subtract(const Region& other);
  void Subtract(const RECT& r) { Subtract(Region(r)); }
  void Xor(const Region& other);
  void Offset(int dx, int dy);

 private:
  void SubtractRect(const RECT& cut);
  std::vector<RECT> rects_;
};

}  // namespace tavelo::platform
