// The bead sprite sheet of the chart view: an 8-bit grey image with, for each sprite size s, a
// block of three sprites side by side (cloth A at x0, cloth B at x0 + s + 1, the bead or stitch
// sprite at x0 + 2(s + 1)), in three sets of rows: linen (as the table stands), bead (+38) and
// Aida (+76). Everything outside the sprites is 255.
//
// The chart tints a sprite grey g with G = min(g + 30, 255) times the bead or cloth colour. In
// the third sprite greys 0..5 and 255 are transparent: the cloth sprite shows through.
#pragma once

#include <cstdint>
#include <vector>

#include "png_file.h"

namespace tools {

inline constexpr int kSheetWidth = 164;
inline constexpr int kSheetHeight = 112;
inline constexpr int kBeadSetOffset = 38;
inline constexpr int kAidaSetOffset = 76;

struct SpriteBlock {
  int size;  // s
  int x0;    // left of cloth sprite A
  int y0;    // top, in the linen rows
};
// By magnification 2 to 9: sizes 4, 6, 8, 10, 12, 14, 16, 20.
inline constexpr SpriteBlock kSpriteBlocks[] = {{4, 1, 1},   {6, 1, 6},    {8, 22, 1},  {10, 1, 13},
                                                {12, 1, 24}, {14, 51, 1}, {16, 51, 16}, {20, 102, 1}};

enum class SpriteSet { kLinen, kBead, kAida };
inline int SetOffset(SpriteSet set) {
  return set == SpriteSet::kBead ? kBeadSetOffset : set == SpriteSet::kAida ? kAidaSetOffset : 0;
}

// The whole sheet, rows top-down, kSheetWidth x kSheetHeight greys. Deterministic.
std::vector<uint8_t> DrawSpriteSheet();

// A grey image enlarged by a whole factor, every pixel a square: for looking at the sheet.
PngImage EnlargeGrey(const PngImage& image, int scale);

}  // namespace tools
