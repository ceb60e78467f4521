/*
 * Calculations behind the preview's settings, with no state kept between calls. PaperCodeOf packs
 * a paper and an orientation into one number, and PaperOfCode and OrientationRowOfCode take it
 * apart. ZoomForRow turns a list row into a zoom, which PreviewPixels then applies to a paper
 * side. Stored rows outside their list give a fallback, while zooms and margins are held within
 * bounds.
 */
#include "print/preview_rules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t PaperCodeOf(int32_t paper, int32_t orientationRow, bool japanese) {
  // The factor 16 leaves the low four bits to the orientation: paper 5 in landscape is 81, read
  // back as 81 >> 4 = 5 and 81 & 15 = 1.
  int32_t code = paper * 16;
  if (code == 0) code = japanese ? 144 : 16;
  if (orientationRow == kOrientationRowLandscape) code += 1;
  if (orientationRow == kOrientationRowPrinter) code += 2;
  return code;
}

int32_t PaperOfCode(int32_t code) { return code >> 4; }

int32_t OrientationRowOfCode(int32_t code) {
  const int32_t nibble = code & 15;
  return nibble <= 2 ? 1 + nibble : kOrientationRowPortrait;
}

int32_t StoredRow(int32_t stored, int32_t rows, int32_t fallback) {
  return stored >= 1 && stored <= rows ? stored : fallback;
}

int32_t StoredViewMode(int32_t stored) { return StoredRow(stored, 7, kZoomRowSpecified); }

double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // Copying just the accepted characters keeps strtod from reading more: "1e5" gives 1 and "0x10"
  // gives 0.
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    number += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      number += text[i++];
      digits = true;
    }
  }
  // A lone sign or point is no number, while ".5" and "5." are.
  if (!digits) return 0.0;
  // Hundreds of digits still give a finite number or infinity, never an error.
  const double value = std::strtod(number.c_str(), nullptr);
  return std::isfinite(value) ? value : 0.0;
}

std::string ShortestDecimal(double value) {
  if (!std::isfinite(value)) return "0";
  // Wide enough for the longest plain form below, about 340 characters for the smallest doubles.
  char text[400];
  std::snprintf(text, sizeof text, "%.15g", value);
  if (!std::strchr(text, 'e')) return text;
  // Exponent form would read back as its mantissa: write the digits out instead.
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  // Keeps 15 significant digits: 1.5e-7 has exponent -7, so 21 decimals are written and the
  // trailing zeros cut to "0.00000015".
  const int decimals = exponent >= 14 ? 0 : 14 - exponent;
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out = text;
  // Without a point the zeros belong to the number, as in 100000000000000000000.
  if (out.find('.') != std::string::npos) {
    while (!out.empty() && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
  }
  return out;
}

double ClampMargin(double millimetres, double paperSide) {
  // Written as negations so that NaN gives 0 as well.
  if (!(millimetres > 0) || !(paperSide > 0)) return 0.0;
  // The largest whole millimetre below half the side.
  const double limit = std::ceil(paperSide / 2) - 1;
  // On a side of 210 the limit is 104: 150 becomes 104, and 12.7 becomes 12.
  return std::trunc(millimetres < limit ? millimetres : (limit > 0 ? limit : 0));
}

int32_t FixedZoomOfRow(int32_t row) {
  static constexpr int32_t kFixed[] = {10, 25, 50, 80, 100, 125, 150, 200, 300, 400, 600};
  return row >= 4 && row <= kZoomRowCount ? kFixed[row - 4] : 0;
}

namespace {

int32_t FitZoom(int32_t available, double paperSide) {
  const double side = paperSide != 0 ? paperSide : 1.0;
  // The inverse of 3.77 pixels per millimetre: 792 pixels for a side of 210 give 100.04, cut to
  // 100.
  const double zoom = std::trunc(available * 100.0 / 377.0 * 100.0 / side);
  if (!(zoom > kZoomMin)) return kZoomMin;
  return zoom < kZoomMax ? static_cast<int32_t>(zoom) : kZoomMax;
}

}  // namespace

int32_t ZoomForRow(int32_t row, int32_t width, int32_t height, double paperWidth, double paperHeight,
                   int32_t scrollPosition) {
  int32_t zoom = scrollPosition;
  if (row == kZoomRowWidth) {
    // The 20 pixels are the surround RenderPage adds, 10 on either side of the page.
    zoom = FitZoom(width - 20, paperWidth);
  } else if (row == kZoomRowWhole) {
    // Only the larger side of the paper is fitted.
    zoom = paperWidth > paperHeight ? FitZoom(width - 20, paperWidth) : FitZoom(height - 20, paperHeight);
  } else if (FixedZoomOfRow(row) != 0) {
    zoom = FixedZoomOfRow(row);
  }
  return zoom < kZoomMin ? kZoomMin : (zoom > kZoomMax ? kZoomMax : zoom);
}

int32_t PreviewPixels(double millimetres, int32_t zoom) {
  // Cut to whole pixels at 100 % first: 210 mm gives 791, and at 50 % then 395.
  const double pixels = std::trunc(std::trunc(millimetres * kPreviewPixelsPerMm) * zoom / 100.0);
  // A forged paper size must not overflow: nothing larger than the largest zoom of a 2 m paper.
  if (!(pixels > 0)) return 0;
  return pixels < 1e6 ? static_cast<int32_t>(pixels) : 1000000;
}
