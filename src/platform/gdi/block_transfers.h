// The block-transfer engine shared by the drawing files: patterns (the P operand), clipped span
// fills and block transfers, all in buffer coordinates.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/gdi/pixels.h"

namespace tavelo::platform::gdi {

// A brush or a pen colour realised for one destination: physical values, tiled from `org`.
struct Pattern {
  bool none = false;    // the null brush: nothing is drawn
  bool solid = true;
  uint32_t color = 0;   // solid physical value
  int w = 0;
  int h = 0;
  POINT org{0, 0};
  std::vector<uint32_t> px;
  std::vector<uint8_t> clear;  // hatch background under TRANSPARENT: leave the pixel
  bool has_clear = false;
  // Fills out[0..n) with the pattern for buffer row y from column x.
  void Row(int y, int x, int n, uint32_t* out, uint8_t* clear_out) const;
};

Pattern SolidPattern(const PixelView& v, COLORREF c);
Pattern BrushPattern(DeviceContext& dc, const PixelView& v, const BrushObject* brush);

// Applies the ternary operation `code` with the pattern to row y, columns [x0, x1), clipped.
void FillSpan(DeviceContext& dc, const PixelView& v, int y, int x0, int x1, const Pattern& p,
              uint8_t code);
// The same over a rectangle (end-exclusive, buffer coordinates); marks damage.
void FillBufferRect(DeviceContext& dc, const RECT& r, const Pattern& p, uint8_t code);

// Where a block transfer reads from: a view and the colour rule's background colour.
struct Source {
  PixelView view;
  bool mono_ddb = false;
  COLORREF bk_color = RGB(255, 255, 255);
};

// Transfers the source rectangle (buffer coordinates of the source) onto the destination
// rectangle (buffer coordinates), stretching when the sizes differ; negative sizes mirror.
// `src` may be null when the operation does not read a source.
bool Transfer(DeviceContext& dst, int x, int y, int w, int h, const Source* src, int sx, int sy,
              int sw, int sh, DWORD rop);

// System colours for FillRect's (COLOR_* + 1) brushes; the window manager installs its table.
COLORREF SystemColor(int index);

}  // namespace tavelo::platform::gdi
