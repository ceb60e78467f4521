/*
 * Picks a sprite block for a magnification and paints it into a bitmap cell, scaling it and mixing
 * grey levels with a bead or cloth colour. The block's position and offsets select which sprite
 * columns the tinting reads. The mark box and line helpers are independent of the sheet; the line
 * helpers draw through a device context instead of writing pixels.
 */
#include "chart/bead_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "canvas/line_styles.h"
#include "graphics/device_context.h"
#include "graphics/dib.h"

namespace {

struct BlockRow {
  int magnification;
  int size;
  int x0;
  int y0;
};

// The side is twice the magnification up to 8, but 20 for 9. The largest block must stay last,
// because the lookup falls back to the final row.
constexpr BlockRow kBlocks[] = {
    {2, 4, 1, 1},   {3, 6, 1, 6},    {4, 8, 22, 1},  {5, 10, 1, 13},
    {6, 12, 1, 24}, {7, 14, 51, 1},  {8, 16, 51, 16}, {9, 20, 102, 1},
};

constexpr int kTransparentBelow = 6;
constexpr int kTransparentLevel = 255;
// Added to each level so that even level 0 keeps some of the colour; levels from 225 up reach the
// cap of 255.
constexpr int kLift = 30;

uint32_t Tint(int g, COLORREF colour) {
  const uint32_t level = static_cast<uint32_t>(std::min(g + kLift, 255));
  // Level 100 and channel 200 give (130 x 200) >> 8 = 101. The shift divides by 256, so a full
  // channel peaks at 254.
  const uint32_t r = (level * GetRValue(colour)) >> 8;
  const uint32_t gr = (level * GetGValue(colour)) >> 8;
  const uint32_t b = (level * GetBValue(colour)) >> 8;
  return RGB(r, gr, b);
}

}  // namespace

ZSpriteBlock GetSpriteBlock(int magnification, bool beadLook, int sheetType) {
  ZSpriteBlock block;
  if (magnification < 2) return block;
  // A magnification without a row of its own, such as 12, keeps this default.
  const BlockRow* row = &kBlocks[std::size(kBlocks) - 1];
  for (const BlockRow& r : kBlocks)
    if (r.magnification == magnification) row = &r;
  block.x0 = row->x0;
  block.y0 = row->y0;
  block.size = row->size;
  if (beadLook) block.y0 += kBeadSetRows;
  else if (sheetType == 1) block.y0 += kAidaSetRows;
  return block;
}

void TintSprite(ZDIB* target, COLORREF beadColour, COLORREF clothColour, const ZDIB& sprite,
                int beadOffset, int clothOffset, bool drawBead, int tx0, int ty0, int tx1, int ty1,
                int sx0, int sy0, int sx1, int sy1) {
  if (!target || !target->HasPixels() || !sprite.HasPixels() || sprite.m_bits != 8) return;
  if (target->m_bits != 24 && target->m_bits != 32) return;
  const int sw = sprite.m_width;
  const int sh = sprite.m_height;
  sx1 = std::min(sx1, sw - 1);
  sy1 = std::min(sy1, sh - 1);
  // Sprite pixels per target pixel, with both ends counted: columns 51 to 66 over targets 100 to
  // 107 give 2, so target 103 reads column 57.
  const double u = static_cast<double>(std::abs(sx1 - sx0) + 1) / (std::abs(tx1 - tx0) + 1);
  const double v = static_cast<double>(std::abs(sy1 - sy0) + 1) / (std::abs(ty1 - ty0) + 1);
  // Clipping limits the loops only. The scale and the sampling still start from the unclipped
  // corner, so a cell partly outside the target keeps its pattern in place.
  const int firstI = std::max(tx0, 0);
  const int lastI = std::min(tx1, target->m_width - 1);
  const int firstJ = std::max(ty0, 0);
  const int lastJ = std::min(ty1, target->m_height - 1);
  const auto column = [sw](double x) { return std::clamp(static_cast<int>(x), 0, sw - 1); };
  for (int j = firstJ; j <= lastJ; ++j) {
    const int spriteRow = std::clamp(static_cast<int>(sy0 + (j - ty0) * v), 0, sh - 1);
    const uint8_t* grey = sprite.Row(spriteRow);
    uint8_t* out = target->Row(j);
    for (int i = firstI; i <= lastI; ++i) {
      const double sx = sx0 + (i - tx0) * u;
      COLORREF c = 0;
      bool bead = false;
      if (drawBead) {
        const int g = grey[column(sx + beadOffset)];
        if (g >= kTransparentBelow && g != kTransparentLevel) {
          c = Tint(g, beadColour);
          bead = true;
        }
      }
      // Cloth is sampled at the same relative place, so it shows through around the bead.
      if (!bead) c = Tint(grey[column(sx + clothOffset)], clothColour);
      PutRowPixel(out, target->m_bits, i, c);
    }
  }
}

int MarkBoxSide(double cellSide) {
  // The fraction is dropped and the margin changes just above 10: a side of 10 gives 8, while 11
  // gives 7.
  const int side = static_cast<int>(cellSide <= 10 ? cellSide - 2 : cellSide - 4);
  return std::max(side, 1);
}

void DrawShadedCross(ZDC* dc, COLORREF colour, int shaded, int x0, int y0, int x1, int y1) {
  if (shaded == 1) {
    // Shaded strokes get an end one pixel past the far corner: for (0, 0) to (7, 7) the ends are
    // (8, 8) and (-1, 8).
    DrawShadedLine(dc, colour, x0, y0, x1 + 1, y1 + 1);
    DrawShadedLine(dc, colour, x1, y0, x0 - 1, y1 + 1);
    return;
  }
  // The colour is not used here; the pen already selected in the device context decides it.
  dc->DrawLine(x0, y0, x1, y1);
  dc->DrawLine(x1, y0, x0, y1);
}

void DrawShadedOrPlainLine(ZDC* dc, COLORREF colour, int shaded, int x0, int y0, int x1, int y1) {
  // Unlike the cross, both kinds of line get the end point unchanged, and any value of shaded
  // other than 1 means plain.
  if (shaded == 1) DrawShadedLine(dc, colour, x0, y0, x1, y1);
  else dc->DrawLine(x0, y0, x1, y1);
}
