// The canvas grid, drawn straight into the back buffer's pixels: dotted cell lines (full lines
// across the square layout; in the offset layouts full lines one way and, the other way, the
// broken tops of each column's or row's own cells), and dashed emphasised lines for marked rows
// and columns and for every tenth line.
#pragma once

#include <cstdint>

#include "foundation/geometry.h"

class ZDIB;

// Ruler options of the canvas.
enum : uint16_t {
  kRulerCountFromCentre = 0x1,  // the tenth lines count from the image's centre
  kRulerEmphasiseTenth = 0x2,
  kRulerShowMarks = 0x4,
};

// Colours of the grid.
enum : uint32_t {
  kGridLight = 0xFFFFFF,
  kGridDot = 0xC0C0C0,
  kGridMarked = 0x008000,
  kGridTenth = 0x808080,
};

struct ZGridView {
  double zoomX = 1.0;
  double zoomY = 1.0;
  int cellSize = 1;
  int layout = 0;
  int parity = 0;
  ZSize image;  // pixels
  uint16_t rulerOptions = kRulerCountFromCentre | kRulerEmphasiseTenth | kRulerShowMarks;
  // One byte per cell row (column), image height (width) + 1 entries; null when not made.
  const uint8_t* rowMarks = nullptr;
  const uint8_t* columnMarks = nullptr;
};

// The grid of a composed rectangle whose top-left is image pixel (x0, y0), into the buffer
// rectangle (0, 0)-(width, height).
void DrawCanvasGrid(ZDIB* buffer, int width, int height, int x0, int y0, const ZGridView& view);
