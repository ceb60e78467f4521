/*
 * Turns colours into other colours by fixed formulas, without shared state or any required call
 * order. Packed COLORREF values pass through one integer brightness to become a grey or a black or
 * white contrast colour. Triples of doubles go from RGB to HSV and back, and both directions
 * branch on zero saturation first, so the marker hue of a grey is never used in the sector
 * arithmetic.
 */
#include "foundation/color_math.h"

#include <algorithm>
#include <cmath>

namespace {
int Luma(COLORREF c) {
  int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  // The weights add up to 256, so the shift by 8 brings white back to exactly 255 and the result
  // stays within one byte.
  return (77 * r + 151 * g + 28 * b) >> 8;
}
}  // namespace

COLORREF ColorToGray(COLORREF color) {
  auto l = static_cast<COLORREF>(Luma(color));
  return l | (l << 8) | (l << 16);
}

COLORREF ContrastColor(COLORREF background) {
  return Luma(background) < 130 ? 0x00FFFFFFu : 0u;
}

void RgbToHsv(double r, double g, double b, double* h, double* s, double* v) {
  double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  double d = mx - mn;
  *v = mx;
  *s = mx != 0 ? d / mx : 0;
  if (*s == 0) {
    // Greys carry the single-precision marker hue, widened as the stored value is.
    *h = static_cast<double>(-0.001f);
    return;
  }
  double rc = (mx - r) / d, gc = (mx - g) / d, bc = (mx - b) / d;
  double hue;
  if (r == mx)
    hue = bc - gc;
  else if (g == mx)
    hue = 2 + rc - bc;
  else
    hue = 4 + gc - rc;
  hue *= 60;
  // Only the red branch can go negative: for r = b = 1, g = 0 it yields -1, so -60 degrees becomes
  // 300.
  if (hue < 0) hue += 360;
  *h = hue / 360;
}

void HsvToRgb(double h, double s, double v, double* r, double* g, double* b) {
  if (s == 0) {
    *r = *g = *b = v;
    return;
  }
  double degrees = h * 360;
  if (degrees == 360) degrees = 0;
  double sector = degrees / 60;
  double fl = std::floor(sector);
  // Written as a negation so that a NaN hue is refused too, before the cast to int; the outputs
  // then stay unwritten.
  if (!(fl >= 0 && fl <= 5)) return;
  int i = static_cast<int>(fl);
  double f = sector - i;
  double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: *r = v, *g = t, *b = p; break;
    case 1: *r = q, *g = v, *b = p; break;
    case 2: *r = p, *g = v, *b = t; break;
    case 3: *r = p, *g = q, *b = v; break;
    case 4: *r = t, *g = p, *b = v; break;
    default: *r = v, *g = p, *b = q; break;
  }
}
