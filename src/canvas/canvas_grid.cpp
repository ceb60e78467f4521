#include "canvas/canvas_grid.h"

#include <algorithm>
#include <cmath>

#include "graphics/dib.h"
#include "graphics/raster.h"

namespace {

// One family of lines: `across` true for horizontal lines (stepping down the buffer).
struct Lines {
  ZDIB* buffer;
  int width, height;  // the last buffer column and row
  void Full(bool horizontal, int at) const {
    if (horizontal) DrawDibDottedHLine(0, at, buffer, width, kGridLight, kGridDot);
    else DrawDibDottedVLine(0, at, buffer, height, kGridLight, kGridDot);
  }
  void Segment(bool horizontal, int at, int from, int to) const {
    if (horizontal) DrawDibDottedHLine(from, at, buffer, to, kGridLight, kGridDot);
    else DrawDibDottedVLine(from, at, buffer, to, kGridLight, kGridDot);
  }
  void Dashed(bool horizontal, int at, uint32_t second) const {
    if (horizontal) DrawDibDashedHLine(0, at, buffer, width, kGridLight, second);
    else DrawDibDashedVLine(0, at, buffer, height, kGridLight, second);
  }
};

int Floor(double v) { return static_cast<int>(std::floor(v)); }

}  // namespace

void DrawCanvasGrid(ZDIB* buffer, int width, int height, int x0, int y0, const ZGridView& v) {
  if (!buffer) return;
  const int s = v.cellSize > 0 ? v.cellSize : 1;
  const double cw = s * v.zoomX, ch = s * v.zoomY;
  const int c0 = x0 / s, r0 = y0 / s;
  // A composed rectangle that starts inside a cell has its first line one image pixel before.
  const double ox = x0 % s ? -v.zoomX : 0.0, oy = y0 % s ? -v.zoomY : 0.0;
  const Lines lines{buffer, width, height};

  // Full lines: both ways in the square layout, vertical ones in layout 1, horizontal in 2.
  if (v.layout != 1)
    for (int k = 0; Floor(oy + k * ch) <= height; ++k) lines.Full(true, Floor(oy + k * ch));
  if (v.layout != 2)
    for (int k = 0; Floor(ox + k * cw) <= width; ++k) lines.Full(false, Floor(ox + k * cw));

  // Broken lines every half cell: at each step only the cells whose tops (left edges) lie there.
  if (v.layout == 1 || v.layout == 2) {
    const bool horizontal = v.layout == 1;
    const double step = horizontal ? ch : cw, cell = horizontal ? cw : ch;
    const double start = horizontal ? oy : ox;
    const int limit = horizontal ? height : width, extent = horizontal ? width : height;
    int stepCounter = (horizontal ? c0 : r0) % 2 != v.parity ? 1 : 0;
    for (int k = 0; Floor(start + k * step / 2) <= limit; ++k, ++stepCounter) {
      const int at = Floor(start + k * step / 2);
      int cellCounter = stepCounter % 2 != v.parity ? 1 : 0;
      for (int j = 0; static_cast<int>(j * cell) <= extent; ++j, ++cellCounter)
        if (cellCounter % 2 == v.parity)
          lines.Segment(horizontal, at, static_cast<int>(j * cell), static_cast<int>(j * cell + cell - 1));
    }
  }

  // Emphasised lines: a marked row or column in green, else every tenth in grey.
  const bool marks = (v.rulerOptions & kRulerShowMarks) != 0;
  const bool tenth = (v.rulerOptions & kRulerEmphasiseTenth) != 0;
  const bool centred = (v.rulerOptions & kRulerCountFromCentre) != 0;
  for (int axis = 0; axis < 2; ++axis) {
    const bool horizontal = axis == 0;
    const uint8_t* marked = horizontal ? v.rowMarks : v.columnMarks;
    const int pixels = horizontal ? v.image.h : v.image.w;
    const int first = horizontal ? r0 : c0;
    const int centre = centred ? pixels / s / 2 : 0;
    const double step = horizontal ? ch : cw, start = horizontal ? oy : ox;
    const int limit = horizontal ? height : width;
    for (int k = 0; Floor(start + k * step) <= limit; ++k) {
      const int at = Floor(start + k * step);
      const int index = first + k;
      if (marked && marks && marked[std::clamp(index, 0, pixels)])
        lines.Dashed(horizontal, at, kGridMarked);
      else if (tenth && (index - centre) % 10 == 0)
        lines.Dashed(horizontal, at, kGridTenth);
    }
  }
}
