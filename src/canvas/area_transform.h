// Flips and rotations of a selected area: the pixel maps and the planes they make. The area's
// top-left part of the floating image (w x h pixels) goes into a new image of the turned size,
// plane 0 by colour into 24 bits, planes 1 and 2 by raw value at their own depths.
#pragma once

#include "canvas/image_planes.h"
#include "foundation/geometry.h"

enum class ZAreaTransform {
  kFlipRows,     // upside down: (x, y) to (x, h - 1 - y)
  kFlipColumns,  // left to right: (x, y) to (w - 1 - x, y)
  kRotate90,     // clockwise: h x w, (x, y) to (h - 1 - y, x)
  kRotate180,    // (x, y) to (w - 1 - x, h - 1 - y)
  kRotate270,    // counter-clockwise: h x w, (x, y) to (y, w - 1 - x)
};

// The size of the result for an area of w x h.
ZSize TransformedSize(ZAreaTransform kind, int w, int h);
// Where source pixel (x, y) of a w x h area lands.
ZPoint TransformPixel(ZAreaTransform kind, int x, int y, int w, int h);
// `target` becomes the turned area of `source` (plain planes). False when it could not be made.
bool TransformArea(ZAreaTransform kind, const ZADIB& source, int w, int h, ZADIB* target);
