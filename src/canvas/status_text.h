// The canvas's status text: the modified mark, the selection's corners and size or the cell
// under the pointer, and the image size, all in cells.
#pragma once

#include "foundation/geometry.h"
#include "foundation/mixed_string.h"

struct ZCanvasStatus {
  bool modified = false;
  bool selection = false;  // the selection state is not 0
  ZPoint corner0;          // selection corners, image pixels
  ZPoint corner1;
  ZPoint cursor;  // the cursor point, image pixels
  ZSize image;    // image size, pixels
  int cellSize = 1;
};

// "* " or two spaces; then "(x,y)-(x,y) [w,h]" of the selection or "(%3d,%3d)" of the cursor,
// both counted from 1; then "    : " and "W x H ".
void FormatCanvasStatus(ZStr& out, const ZCanvasStatus& status);
