// Pixel formats and the raster-operation core. Operations work on "physical" values: the value a
// pixel holds in its own format (0x00RRGGBB for 24 and 32 bits, the 16-bit word, the palette
// index, the monochrome bit), so that raster operations act on stored bits as GDI's do.
#pragma once

#include <cstdint>

#include "platform/gdi/objects.h"

namespace tavelo::platform::gdi {

// The bits a physical value of this view may hold.
uint32_t PhysMask(const PixelView& v);
// Colour to the view's physical value (nearest palette entry for indexed formats; for a
// monochrome bitmap white when the colour is nearer white than black).
uint32_t RgbToPhys(const PixelView& v, uint32_t rgb);
inline uint32_t ColorToPhys(const PixelView& v, COLORREF c) {
  return RgbToPhys(v, ColorrefToRgb(c));
}
uint32_t PhysToRgb(const PixelView& v, uint32_t phys);

uint32_t ReadPhys(const PixelView& v, int x, int y);
void WritePhys(const PixelView& v, int x, int y, uint32_t phys);
// n pixels of row y from column x, x and n already inside the view.
void ReadRow(const PixelView& v, int y, int x, int n, uint32_t* out);
void WriteRow(const PixelView& v, int y, int x, int n, const uint32_t* in);

// One row of a ternary raster operation: d[i] = op(p[i * p_step], s[i * s_step], d[i]) & mask.
// `code` is the index byte of the raster-operation code: bit (P*4 + S*2 + D) gives the result.
using RopRowFn = void (*)(uint32_t* d, const uint32_t* s, int s_step, const uint32_t* p,
                          int p_step, int n, uint32_t mask);
RopRowFn RopRow(uint8_t code);
// The ternary index byte of a binary raster mode (R2_*), the source being ignored.
uint8_t Rop2ToRop3(int rop2);
// Whether a ternary operation reads the source, the pattern, the destination.
inline bool RopUsesSource(uint8_t c) { return ((c >> 2) & 0x33) != (c & 0x33); }
inline bool RopUsesPattern(uint8_t c) { return ((c >> 4) & 0x0F) != (c & 0x0F); }
inline bool RopUsesDest(uint8_t c) { return ((c >> 1) & 0x55) != (c & 0x55); }

}  // namespace tavelo::platform::gdi
