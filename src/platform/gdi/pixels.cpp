/*
 * Translates colours to and from the stored form of each pixel format, moves stored values in and
 * out of a PixelView singly or by row, and supplies the loops that combine rows of them. Values
 * from ReadRow can go through the function RopRow returns, masked with PhysMask, and back through
 * WriteRow; colours enter by RgbToPhys and leave by PhysToRgb. No coordinate is checked here, so
 * callers must clip to the view first. The only shared data is a constant table of row functions.
 */
#include "platform/gdi/pixels.h"

#include <array>
#include <cstring>
#include <utility>

namespace tavelo::platform::gdi {

uint32_t PhysMask(const PixelView& v) {
  switch (v.bpp) {
    case 1: return 1;
    case 4: return 0xF;
    case 8: return 0xFF;
    case 16: return v.rgb565 ? 0xFFFF : 0x7FFF;
    default: return 0xFFFFFF;
  }
}

uint32_t RgbToPhys(const PixelView& v, uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  switch (v.bpp) {
    case 32:
    case 24: return rgb & 0xFFFFFF;
    case 16:
      // The low bits are dropped: 0xFF8040 gives 31, 32 and 8, packed as 0xFC08.
      if (v.rgb565) return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
      return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    default: break;
  }
  // Comparing the two squared distances cancels the squares and leaves this sum: grey 127 gives
  // 762 and becomes 0, grey 128 gives 768 and becomes 1. Indexed views without a colour table take
  // this path too.
  if (v.mono || v.colors == nullptr || v.color_count == 0) {
    // Nearer to white than to black by distance in RGB space.
    return (r + g + b) * 2 > 3 * 255 ? 1 : 0;
  }
  int best = 0;
  long best_d = -1;
  const int n = v.color_count;
  for (int i = 0; i < n; ++i) {
    const RGBQUAD& q = v.colors[i];
    const long dr = r - q.rgbRed, dg = g - q.rgbGreen, db = b - q.rgbBlue;
    const long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index when entries are equal or equally near.
    if (best_d < 0 || d < best_d) {
      best_d = d;
      best = i;
      if (d == 0) break;
    }
  }
  return static_cast<uint32_t>(best);
}

uint32_t PhysToRgb(const PixelView& v, uint32_t p) {
  switch (v.bpp) {
    case 32:
    case 24: return p & 0xFFFFFF;
    case 16: {
      uint32_t r, g, b;
      if (v.rgb565) {
        r = (p >> 11) & 31;
        g = (p >> 5) & 63;
        b = p & 31;
        // The top bits are repeated below so that full intensity stays full: 63 becomes 252 | 3 =
        // 255, where a plain shift would stop at 252.
        g = (g << 2) | (g >> 4);
      } else {
        r = (p >> 10) & 31;
        g = (p >> 5) & 31;
        b = p & 31;
        g = (g << 3) | (g >> 2);
      }
      r = (r << 3) | (r >> 2);
      b = (b << 3) | (b >> 2);
      return (r << 16) | (g << 8) | b;
    }
    default: break;
  }
  if (v.mono || v.colors == nullptr) return p ? 0xFFFFFF : 0;
  // An index beyond the colour table reads as black instead of running off the array.
  if (static_cast<int>(p) >= v.color_count) return 0;
  const RGBQUAD& q = v.colors[p];
  return (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
}

uint32_t ReadPhys(const PixelView& v, int x, int y) {
  const uint8_t* row = v.Row(y);
  switch (v.bpp) {
    case 32: return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    case 24: {
      const uint8_t* p = row + x * 3;
      return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
    case 16: {
      uint16_t w;
      std::memcpy(&w, row + x * 2, 2);
      return w & PhysMask(v);
    }
    case 8: return row[x];
    case 4: return (x & 1) ? (row[x >> 1] & 0xF) : (row[x >> 1] >> 4);
    // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
    default: return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
}

void WritePhys(const PixelView& v, int x, int y, uint32_t p) {
  uint8_t* row = v.Row(y);
  switch (v.bpp) {
    case 32: reinterpret_cast<uint32_t*>(row)[x] = p & 0xFFFFFF; return;
    case 24: {
      uint8_t* q = row + x * 3;
      q[0] = p & 0xFF;
      q[1] = (p >> 8) & 0xFF;
      q[2] = (p >> 16) & 0xFF;
      return;
    }
    case 16: {
      const uint16_t w = static_cast<uint16_t>(p & PhysMask(v));
      std::memcpy(row + x * 2, &w, 2);
      return;
    }
    case 8: row[x] = static_cast<uint8_t>(p); return;
    case 4: {
      // Two pixels share the byte, so the other half is kept.
      uint8_t& b = row[x >> 1];
      b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (p & 0xF))
                  : static_cast<uint8_t>((b & 0x0F) | ((p & 0xF) << 4));
      return;
    }
    default: {
      uint8_t& b = row[x >> 3];
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      b = (p & 1) ? (b | bit) : (b & ~bit);
      return;
    }
  }
}

void ReadRow(const PixelView& v, int y, int x, int n, uint32_t* out) {
  if (v.bpp == 32) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(v.Row(y)) + x;
    for (int i = 0; i < n; ++i) out[i] = row[i] & 0xFFFFFF;
    return;
  }
  for (int i = 0; i < n; ++i) out[i] = ReadPhys(v, x + i, y);
}

void WriteRow(const PixelView& v, int y, int x, int n, const uint32_t* in) {
  if (v.bpp == 32) {
    std::memcpy(reinterpret_cast<uint32_t*>(v.Row(y)) + x, in, static_cast<size_t>(n) * 4);
    return;
  }
  for (int i = 0; i < n; ++i) WritePhys(v, x + i, y, in[i]);
}

namespace {

// The operation of one index byte, written out as a sum of products so that the compiler folds
// it for a constant code.
template <int C>
inline uint32_t Op(uint32_t p, uint32_t s, uint32_t d) {
  // Each set bit of C adds one product; 0xCC keeps the four terms containing s and so copies the
  // source. The complements also set bits outside the pixel format, which Row masks off.
  uint32_t r = 0;
  if constexpr ((C & 0x01) != 0) r |= ~p & ~s & ~d;
  if constexpr ((C & 0x02) != 0) r |= ~p & ~s & d;
  if constexpr ((C & 0x04) != 0) r |= ~p & s & ~d;
  if constexpr ((C & 0x08) != 0) r |= ~p & s & d;
  if constexpr ((C & 0x10) != 0) r |= p & ~s & ~d;
  if constexpr ((C & 0x20) != 0) r |= p & ~s & d;
  if constexpr ((C & 0x40) != 0) r |= p & s & ~d;
  if constexpr ((C & 0x80) != 0) r |= p & s & d;
  return r;
}

template <int C>
void Row(uint32_t* d, const uint32_t* s, int s_step, const uint32_t* p, int p_step, int n,
         uint32_t mask) {
  // A missing source or pattern reads as one zero repeated with step 0, so operations that ignore
  // it can be given null.
  static const uint32_t zero = 0;
  if (s == nullptr) {
    s = &zero;
    s_step = 0;
  }
  if (p == nullptr) {
    p = &zero;
    p_step = 0;
  }
  for (int i = 0; i < n; ++i) d[i] = Op<C>(p[i * p_step], s[i * s_step], d[i]) & mask;
}

template <size_t... I>
constexpr std::array<RopRowFn, 256> MakeTable(std::index_sequence<I...>) {
  return {&Row<static_cast<int>(I)>...};
}

constexpr std::array<RopRowFn, 256> kRows = MakeTable(std::make_index_sequence<256>{});

}  // namespace

RopRowFn RopRow(uint8_t code) { return kRows[code]; }

uint8_t Rop2ToRop3(int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) rop2 = R2_COPYPEN;
  const int r = rop2 - 1;  // bit (P*2 + D)
  uint8_t code = 0;
  // Both values of the source bit get the same result. R2_XORPEN is 7, so r = 6 and bits 1, 3, 4
  // and 6 are set: 0x5A.
  for (int i = 0; i < 8; ++i) {
    const int pb = (i >> 2) & 1, db = i & 1;
    if ((r >> (pb * 2 + db)) & 1) code |= static_cast<uint8_t>(1 << i);
  }
  return code;
}

}  // namespace tavelo::platform::gdi
