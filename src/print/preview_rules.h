// The rules of the print preview that need no window: the paper code exchanged with the chart,
// the margin texts of "[Print]", the stored zoom and list rows, the zoom of the zoom list's
// rows and the page size in preview pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Preview pixels per millimetre of paper at 100 %.
inline constexpr double kPreviewPixelsPerMm = 3.77;
// The zoom list's rows.
enum : int32_t { kZoomRowSpecified = 1, kZoomRowWidth = 2, kZoomRowWhole = 3, kZoomRowCount = 14 };
inline constexpr int32_t kZoomMin = 10, kZoomMax = 600;
// Orientation rows of the orientation list.
enum : int32_t { kOrientationRowPortrait = 1, kOrientationRowLandscape = 2, kOrientationRowPrinter = 3 };

// paper x 16 + orientation index (0 portrait, 1 landscape, 2 the printer's setting); a paper
// number 0 counts as A4 (Japanese interface) or Letter. Rows outside 1..3 add nothing.
int32_t PaperCodeOf(int32_t paper, int32_t orientationRow, bool japanese);
// The paper number of a code (arithmetic shift) and the orientation row its low nibble names;
// a nibble other than 0, 1 or 2 names "Portrait".
int32_t PaperOfCode(int32_t code);
int32_t OrientationRowOfCode(int32_t code);

// A stored row of a list of `rows` rows: the row when it is one, else `fallback`.
int32_t StoredRow(int32_t stored, int32_t rows, int32_t fallback);
// "ViewMode": rows 1..7 are taken, anything else is "Specified".
int32_t StoredViewMode(int32_t stored);

// The leading decimal number of a margin field's text ("12.5 mm" is 12.5); 0 when the text does
// not start with one. Blanks before it and a sign are allowed; no exponent, no hexadecimal.
double LeadingNumber(std::string_view text);
// The shortest decimal text of a number, up to 15 significant digits, never in exponent form.
std::string ShortestDecimal(double value);
// A margin in whole millimetres, kept between 0 and below half the paper side it takes from
// (the two margins of a side can then never meet); 0 on a paper of size 0.
double ClampMargin(double millimetres, double paperSide);

// The zoom of a zoom-list row (1-based; 0 none) for a canvas whose usable client area is
// `width` x `height` pixels (insets already taken off) and a paper of W x H mm; "Specified"
// and no row take the scroll bar's position. The result is clamped to 10..600.
int32_t ZoomForRow(int32_t row, int32_t width, int32_t height, double paperWidth, double paperHeight,
                   int32_t scrollPosition);
// The fixed zoom of rows 4..14, 0 for the others.
int32_t FixedZoomOfRow(int32_t row);
// A paper side in preview pixels at a zoom: trunc(trunc(mm x 3.77) x zoom / 100).
int32_t PreviewPixels(double millimetres, int32_t zoom);
