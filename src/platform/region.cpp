/*
 * Keeps a pixel set as a list of rectangles that never overlap and are never empty, and does set
 * arithmetic on it. SubtractRect is the core step: Subtract repeats it for each rectangle of the
 * other region, and Union and Xor cut overlaps away before joining lists. Area and IsEmpty rely on
 * these two rules, and so does SameAs.
 */
#include "platform/region.h"

#include <algorithm>

namespace tavelo::platform {

namespace {

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Meet(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

}  // namespace

void Region::SetRect(const RECT& r) {
  rects_.clear();
  if (!Empty(r)) rects_.push_back(r);
}

RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool Region::Intersects(const RECT& rect) const {
  for (const RECT& r : rects_)
    if (!Empty(Meet(r, rect))) return true;
  return false;
}

long long Region::Area() const {
  long long a = 0;
  // Plain addition is right only because the rectangles are disjoint; an overlap would count
  // twice.
  for (const RECT& r : rects_)
    a += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  return a;
}

bool Region::SameAs(const Region& other) const {
  // Two regions are equal when their difference in both directions is empty, so a different split
  // into rectangles does not matter.
  Region a = *this;
  a.Xor(other);
  return a.IsEmpty();
}

// Removes one rectangle from every piece, splitting a piece into at most four.
void Region::SubtractRect(const RECT& cut) {
  std::vector<RECT> out;
  out.reserve(rects_.size() + 4);
  for (const RECT& r : rects_) {
    RECT m = Meet(r, cut);
    if (Empty(m)) {
      out.push_back(r);
      continue;
    }
    // Full-width strips above and below come first, then the sides within the height of the
    // overlap, so pieces stay disjoint. Cutting {2,3,5,6} from {0,0,10,10} leaves {0,0,10,3},
    // {0,6,10,10}, {0,3,2,6} and {5,3,10,6}: 91 of 100 pixels.
    if (r.top < m.top) out.push_back(RECT{r.left, r.top, r.right, m.top});
    if (m.bottom < r.bottom) out.push_back(RECT{r.left, m.bottom, r.right, r.bottom});
    if (r.left < m.left) out.push_back(RECT{r.left, m.top, m.left, m.bottom});
    if (m.right < r.right) out.push_back(RECT{m.right, m.top, r.right, m.bottom});
  }
  rects_.swap(out);
}

void Region::Union(const Region& other) {
  Region add = other;
  for (const RECT& r : rects_) add.SubtractRect(r);
  rects_.insert(rects_.end(), add.rects_.begin(), add.rects_.end());
}

void Region::Intersect(const Region& other) {
  std::vector<RECT> out;
  for (const RECT& a : rects_)
    for (const RECT& b : other.rects_) {
      RECT m = Meet(a, b);
      if (!Empty(m)) out.push_back(m);
    }
  rects_.swap(out);
}

void Region::Subtract(const Region& other) {
  for (const RECT& r : other.rects_) {
    if (rects_.empty()) return;
    SubtractRect(r);
  }
}

void Region::Xor(const Region& other) {
  // Must be taken before Subtract changes this region, or the shared pixels would come back.
  Region only_other = other;
  only_other.Subtract(*this);
  Subtract(other);
  rects_.insert(rects_.end(), only_other.rects_.begin(), only_other.rects_.end());
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

}  // namespace tavelo::platform
