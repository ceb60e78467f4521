// Colour formulas shared by the colour lists, the image filters and the chart views. Colours are
// COLORREF values 0x00BBGGRR; HSV components are doubles, hue in 0..1.
#pragma once

#include "platform/win32.h"

COLORREF ColorToGray(COLORREF color);
COLORREF ContrastColor(COLORREF background);
void RgbToHsv(double r, double g, double b, double* h, double* s, double* v);
void HsvToRgb(double h, double s, double v, double* r, double* g, double* b);
