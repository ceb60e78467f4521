// Rows of image colours for the filters: what ZDIB::GetColor gives, a row at a time, with the
// coordinates clamped into the image as GetColor clamps them.
#pragma once

#include <cstdint>

#include "graphics/dib.h"

// Colours of the pixels (x0 .. x0 + n - 1, y); all 0 without pixels.
void ReadRowColours(const ZDIB& image, int y, int x0, int n, COLORREF* out);

// Squared RGB distance of two colours (their high bytes left out).
inline int32_t ColourDistance2(COLORREF a, COLORREF b) {
  const int dr = GetRValue(a) - GetRValue(b);
  const int dg = GetGValue(a) - GetGValue(b);
  const int db = GetBValue(a) - GetBValue(b);
  return dr * dr + dg * dg + db * db;
}
