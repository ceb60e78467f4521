// The flood fill of the paint box over all planes of an image at once: the region is the
// 4-connected pixels that equal the start pixel in every present plane, and every plane is
// written over it with its own value, so that the planes never drift apart. Pending runs go on
// a growable stack, so the fill always completes.
#pragma once

#include <cstdint>

#include "canvas/image_planes.h"
#include "foundation/geometry.h"

// `values` holds one value per plane (planes the image lacks are skipped). False, with nothing
// changed, when the start lies outside the image or already holds every new value; otherwise
// `changed` gets the bounds of the filled pixels.
bool FloodFillDib(ZADIB* image, int x, int y, const uint32_t values[kPlaneCount], ZRect* changed);
