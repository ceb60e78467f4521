// Special stitches: the stroke templates the line tool stamps (drawings in the unit square, x
// to the right and y downward), and the table of stitch types the back-stitch tool bar chooses.
#pragma once

#include <cstdint>

#include "canvas/shape.h"

// Template types: 1 Kloster Block, 2 French Knot, 3 Four-Sided, 4 Algerian Eyelet, 5 Dove's
// Eye, 6 Woven Bar, 7 Picot, 8 Buttonhole Edging.
//
// Empties the array and fills it with the template (weights 1.0). A type outside 1..8 leaves
// the array as it is; a variant the type does not know (types 1, 6, 7: 0..3; type 8: 10..17)
// leaves it empty.
void BuildStitchPoints(ZShapePoints* points, int32_t type, int32_t variant);

// What one stitch type sets on the line tool.
struct ZStitchTypeSetting {
  int32_t lineKind = 1;        // 1 straight line, 4 stroke template
  int32_t templateType = 0;    // 0: none
  int32_t templateVariant = 0;
  int32_t stitchKind = 1;      // of the new lines
  double angle = 0.0;
  double snapStep = 100.0;
  bool cutLine = false;        // red, shape flag bit 0, masked dashes 3 / 4, dash length 1.0
};

inline constexpr double kStitchSnapStep = 100.0;
inline constexpr uint32_t kCutLineColour = 0x0000FF;
inline constexpr uint32_t kCutLineMask = 3;
inline constexpr int16_t kCutLineLastBit = 4;
inline constexpr double kCutLineDash = 1.0;

// The setting of a stitch-type value (2..21; any other value is the plain back stitch).
ZStitchTypeSetting GetStitchTypeSetting(int32_t value);
