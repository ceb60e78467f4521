// The chart view's small helpers over its cells and its lines, on the image and the shape set
// they read; ZStitch calls them with its own.
#pragma once

#include <cstdint>

#include "foundation/geometry.h"
#include "platform/win32.h"

class ZADIB;
class ZShapeSet;

// Marks every top-level line of the colour as selected; other selections stay.
void SelectLinesOfColour(ZShapeSet& shapes, uint32_t colour);
void RecolourLines(ZShapeSet& shapes, uint32_t from, uint32_t to);
// Lines of stitch kind 9.
int32_t CountCutLines(const ZShapeSet& shapes);
// Lines of the stitch kind (any kind for -1) and colour.
int32_t CountLines(const ZShapeSet& shapes, int32_t kind, uint32_t colour);
// 1 when plane 0 holds the colour, else 2 when a line has it, else 0.
int GetColourUsage(const ZADIB* image, const ZShapeSet& shapes, uint32_t colour);

// The empty margins {left, top, right, bottom} in image pixels around the pixels that are not
// the cloth colour and the top-level shapes' frames (shape units times `shapeToImage`). All 0
// when there is no data; a span of the whole width (height) gives 0 on both sides. False, and
// nothing set, without an image.
bool FindDataMargins(const ZADIB* image, COLORREF cloth, const ZShapeSet& shapes, double shapeToImage,
                     ZRect* margins);
