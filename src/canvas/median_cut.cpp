// Median cut (ZImageFilter_DivC). A box's members are the pixels whose red, green and blue lie
// within its bounds. Rather than scanning the whole image for every box, the pixels are kept
// partitioned so that each box's members are one run of the working buffer: a child's members
// are exactly its parent's members on its side of the split, because a child's bounds lie
// within the range of its parent's members. A box without members has children without members
// (its crossed extremes turn its bounds round, which a scan of the whole image could refill; the
// member lists keep a single pixel's colour once in a table of empty boxes).
#include <algorithm>
#include <memory>
#include <new>

#include "canvas/image_filters.h"
#include "canvas/pixel_rows.h"
#include "graphics/dib.h"

namespace {

// Red, green and blue of a pixel in the low three bytes, as COLORREF.
using Packed = uint32_t;

int Channel(Packed p, int c) { return static_cast<int>((p >> (8 * c)) & 0xFF); }

struct Box {
  int lo[3];
  int hi[3];
};

struct Splitter {
  int levels = 0;
  ZColTable* table = nullptr;

  void Split(const Box& box, Packed* members, size_t n, int depth) {
    // Without members the extremes stay crossed: smallest at the upper bound, largest at the
    // lower, so the "mean" is the centre of the bounds.
    int smallest[3], largest[3];
    uint64_t sum[3] = {0, 0, 0};
    uint64_t squares[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
      smallest[c] = box.hi[c];
      largest[c] = box.lo[c];
    }
    for (size_t i = 0; i < n; ++i) {
      const Packed p = members[i];
      for (int c = 0; c < 3; ++c) {
        const int v = Channel(p, c);
        sum[c] += static_cast<uint64_t>(v);
        squares[c] += static_cast<uint64_t>(v) * static_cast<uint64_t>(v);
        smallest[c] = std::min(smallest[c], v);
        largest[c] = std::max(largest[c], v);
      }
    }
    int mean[3];
    // n times the variance, exact: n sum v^2 - (sum v)^2.
    unsigned __int128 spread[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
      mean[c] = n ? static_cast<int>(sum[c] / n) : (smallest[c] + largest[c]) / 2;
      mean[c] = std::min(mean[c], 255);
      if (n)
        spread[c] = static_cast<unsigned __int128>(n) * squares[c] -
                    static_cast<unsigned __int128>(sum[c]) * sum[c];
    }
    const unsigned __int128 vr = spread[0], vg = spread[1], vb = spread[2];
    int s = 2;
    if (vg < vr && vr > vb)
      s = 0;
    else if (vg > vr && vg > vb)
      s = 1;

    if (depth >= levels) {
      table->AddColour(RGB(mean[0], mean[1], mean[2]));
      return;
    }
    const int m = mean[s];
    Box lower, upper;
    for (int c = 0; c < 3; ++c) {
      lower.lo[c] = upper.lo[c] = smallest[c];
      lower.hi[c] = upper.hi[c] = largest[c];
    }
    // The lower half takes the values up to max(m - 1, 0), the upper from m: apart, except that
    // with m = 0 the value 0 lies in both and the upper half keeps every member.
    const int lowerTop = std::max(m - 1, 0);
    lower.hi[s] = lowerTop;
    upper.lo[s] = m;
    Packed* mid = std::partition(members, members + n, [&](Packed p) { return Channel(p, s) <= lowerTop; });
    const size_t below = static_cast<size_t>(mid - members);
    Split(lower, members, below, depth + 1);
    if (m == 0)
      Split(upper, members, n, depth + 1);
    else
      Split(upper, mid, n - below, depth + 1);
  }
};

}  // namespace

void ZImageFilter_DivC::ResetState() { m_options = 0; }

bool ZImageFilter_DivC::ReduceColors(const ZDIB* image, ZImageFilter* filter, int levels,
                                     ZColTable* table) {
  if (!filter) filter = this;
  if (table) table->Clear();
  if (!image || !table || image->m_bits != 24) return false;
  if (!image->HasPixels()) {
    filter->m_error = 1;
    return false;
  }
  m_options = 0;
  filter->SendBegin();
  const size_t w = static_cast<size_t>(image->m_width), h = static_cast<size_t>(image->m_height);
  std::unique_ptr<Packed[]> pixels(new (std::nothrow) Packed[w * h]);
  if (!pixels) {
    // The progress display opened with the begin message closes again.
    filter->SendEnd();
    return false;
  }
  for (size_t y = 0; y < h; ++y)
    ReadRowColours(*image, static_cast<int>(y), 0, static_cast<int>(w), pixels.get() + y * w);
  Splitter splitter{levels, table};
  splitter.Split(Box{{0, 0, 0}, {255, 255, 255}}, pixels.get(), w * h, 0);
  filter->SendEnd();
  return true;
}
