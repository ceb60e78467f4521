// The pixel routines of the chart view's beads: the sprite blocks of the bead sheet, the tinting
// of one cell, the mark box, and the crosses and lines of split units.
//
// The sheet is an 8-bit grey bitmap ("RIMG" of the data pack) whose stored values are the grey
// levels. For each sprite size s it holds a block of three sprites side by side on one row:
// cloth sprite A at x0, cloth sprite B at x0 + s + 1, the bead at x0 + 2(s + 1). The rows of
// the table are the linen set; the bead set lies 38 rows lower, the Aida set 76 rows lower.
#pragma once

#include <cstdint>

#include "platform/win32.h"

class ZDC;
class ZDIB;

struct ZSpriteBlock {
  int x0 = 0;    // left edge of cloth sprite A
  int y0 = 0;    // top row
  int size = 0;  // sprite side s

  int ClothB() const { return size + 1; }       // offsets from x0
  int Bead() const { return 2 * (size + 1); }
};

inline constexpr int kBeadSetRows = 38;
inline constexpr int kAidaSetRows = 76;

// Writes a COLORREF into a 24- or 32-bit pixel row at column x.
inline void PutRowPixel(uint8_t* row, int bits, int x, COLORREF c) {
  uint8_t* p = row + (bits / 8) * x;
  p[0] = GetBValue(c);
  p[1] = GetGValue(c);
  p[2] = GetRValue(c);
  if (bits == 32) p[3] = 0;
}

// The block for a magnification (2..8, 9 and more the largest), moved to the bead set when
// `beadLook` is set, else to the Aida set for sheet type 1. Size 0 below magnification 2.
ZSpriteBlock GetSpriteBlock(int magnification, bool beadLook, int sheetType);

// One cell of the bead image: every target pixel from (tx0, ty0) to (tx1, ty1) takes the sprite
// pixel at the same relative place of (sx0, sy0)-(sx1, sy1) (nearest neighbour). With
// `drawBead`, bead grey levels 6..254 tint the bead colour; other levels are transparent and
// show the cloth sprite tinted with the cloth colour. A level g gives each channel
// ((min(g + 30, 255)) x channel) >> 8. Pixels outside the target are not written; a sprite
// rectangle or offset beyond the sheet reads its edge. Nothing is drawn unless the sheet is 8
// bits and the target 24 or 32 bits.
void TintSprite(ZDIB* target, COLORREF beadColour, COLORREF clothColour, const ZDIB& sprite,
                int beadOffset, int clothOffset, bool drawBead, int tx0, int ty0, int tx1, int ty1,
                int sx0, int sy0, int sx1, int sy1);

// The box a mark is drawn in: 4 pixels smaller than the cell, 2 for cells of 10 pixels or
// less, at least 1.
int MarkBoxSide(double cellSide);

// Split units: with `shaded` (1) shaded thread lines, otherwise plain pen lines (end point
// excluded).
void DrawShadedCross(ZDC* dc, COLORREF colour, int shaded, int x0, int y0, int x1, int y1);
void DrawShadedOrPlainLine(ZDC* dc, COLORREF colour, int shaded, int x0, int y0, int x1, int y1);
