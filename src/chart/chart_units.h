// Chart counts and finished sizes, the palette brand text and the names of the stitch kinds.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"

struct ZStitch_Info;

// Stitch kinds, shared by the lines, the colour table and the printout.
enum : int32_t {
  kStitchBeads = 0,
  kStitchBackstitch = 1,
  kStitchFrenchKnot = 2,
  kStitchKlosterBlock = 3,
  kStitchFourSided = 4,
  kStitchAlgerianEyelet = 5,
  kStitchDovesEye = 6,
  kStitchWovenBar = 7,
  kStitchPicot = 8,
  kStitchCutLine = 9,
  kStitchButtonhole = 10,
  kStitchStraight = 11,
  kStitchKindCount = 12,
};

// The name shown for a stitch kind; kind 0 is "Beads" on a bead chart, "Cross Stitch"
// otherwise. Empty for a kind outside 0..11.
ZStr GetStitchKindName(int32_t kind, bool beadChart);

// Columns and rows to the finished width and height in centimetres, from the threads per
// stitch, the count unit (per centimetre or per inch) and the two thread counts; zero values
// count as 1, 1.0 and the horizontal count.
void CountsToCentimetres(const ZStitch_Info& info, int32_t columns, int32_t rows, double* width,
                         double* height);
// The way back, truncated toward zero (TruncateToInt: held at +-2^30).
void CentimetresToCounts(const ZStitch_Info& info, double width, double height, int32_t* columns,
                         int32_t* rows);
// The same conversions with their inputs given one by one (the New Chart dialog converts what is
// typed, not the chart's settings); the same replacements of zero values.
void CountsToCentimetres(int32_t columns, int32_t rows, double threadsPerStitch, bool perInch,
                         double countH, double countV, double* width, double* height);
void CentimetresToCounts(double threadsPerStitch, bool perInch, double width, double height,
                         double countH, double countV, int32_t* columns, int32_t* rows);

// The palette brand, with " (major.minor)" for a positive version ("Delica (1.50)" for
// 0x13200); false and an empty text for an unknown type.
bool FormatPaletteName(int32_t version, int32_t paletteType, ZStr* text);
