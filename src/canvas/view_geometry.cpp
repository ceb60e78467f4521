/*
 * Turns client positions into image positions by dividing out the zoom, reducing to a cell or grid
 * point and then adding the scroll origin. The visible rectangle is bounded by the last image
 * pixel, and its extent goes back to screen size through the zoom. The ruler functions work in
 * cell indexes.
 */
#include "canvas/view_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// The half-cell shift of a point in a shifted column (layout 1) or row (layout 2), applied
// with the sign given (-1 before rounding to cells, +1 after).
void ShiftHalfCell(const ZCanvasGeometry& g, int sign, int* ix, int* iy) {
  const int s = g.cellSize;
  // With cell size 10 and parity 0, column 1 is shifted: the point (12, 12) becomes (12, 7),
  // rounds to (10, 0) and comes back as (10, 5).
  if (g.layout == 1 && *ix >= 0 && (*ix / s) % 2 != g.parity) *iy += sign * (s / 2);
  if (g.layout == 2 && *iy >= 0 && (*iy / s) % 2 != g.parity) *ix += sign * (s / 2);
}

// The 0.4 moves the rounding point to 0.6 of a step: with step 10, 15 gives 10 but 17 gives 20.
int SnapToStep(int v, double step) {
  return static_cast<int>(std::floor(v / step + 0.4) * step);
}

}  // namespace

ZPoint MapToImage(const ZCanvasGeometry& g, bool nearest, bool keepPixels, bool halfCell, int x,
                  int y) {
  const int s = g.cellSize > 0 ? g.cellSize : 1;
  const bool vectors = g.snapMode == 2;
  const int dx = x - g.areaOrigin.x, dy = y - g.areaOrigin.y;
  // Truncation would put -1 and +1 in the same cell 0, so a negative offset is moved one cell back
  // further down.
  const int nx = dx < 0 ? -1 : 0, ny = dy < 0 ? -1 : 0;
  double zx = g.zoomX, zy = g.zoomY;
  // On the vector grid the quotient is in canvas units, which is why the scroll origin is divided
  // by the scale too before it is added.
  if (vectors) {
    zx *= g.vectorScale;
    zy *= g.vectorScale;
  }
  int ix = static_cast<int>(dx / zx), iy = static_cast<int>(dy / zy);
  if (halfCell) ShiftHalfCell(g, -1, &ix, &iy);
  if (nearest) {
    if (dx - zx * ix > zx / 2) ++ix;
    if (dy - zy * iy > zy / 2) ++iy;
  }
  if (!((keepPixels && g.snapMode == 1) || vectors)) {
    ix = s * (ix / s);
    iy = s * (iy / s);
  }
  ix += s * nx;
  iy += s * ny;
  if (vectors) {
    ix += static_cast<int>(g.scrollOrigin.x / g.vectorScale);
    iy += static_cast<int>(g.scrollOrigin.y / g.vectorScale);
    ix = SnapToStep(ix, g.snapStepX);
    iy = SnapToStep(iy, g.snapStepY);
  } else {
    ix += g.scrollOrigin.x;
    iy += g.scrollOrigin.y;
  }
  if (halfCell) ShiftHalfCell(g, +1, &ix, &iy);
  return ZPoint{ix, iy};
}

ZRect GetVisibleImageRect(const ZCanvasGeometry& g) {
  ZRect r = g.visible;
  // For a width of 100, a right edge of 98 becomes 99, and 150 is cut to 99.
  if (r.right < g.image.w - 1) ++r.right;
  r.right = std::min(r.right, g.image.w - 1);
  if (r.bottom < g.image.h - 1) ++r.bottom;
  r.bottom = std::min(r.bottom, g.image.h - 1);
  return r;
}

ZRect GetVisibleImageExtent(const ZCanvasGeometry& g) {
  ZRect r = GetVisibleImageRect(g);
  // An image smaller than the view both ways is shown whole.
  if (g.image.w < g.visible.Width() && g.image.h < g.visible.Height())
    r = ZRect{0, 0, g.image.w - 1, g.image.h - 1};
  return ZRect{0, 0, static_cast<int>(r.Width() * g.zoomX), static_cast<int>(r.Height() * g.zoomY)};
}

ZRect ClipRectToImage(const ZRect& rect, bool cells, ZSize image, int cellSize) {
  // Right and bottom are inclusive, so a width of 100 allows 99, or 90 for cell origins with cell
  // size 10.
  const int last = cells ? cellSize : 1;
  ZRect r{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, image.w - last),
          std::min(rect.bottom, image.h - last)};
  if (r.right < r.left || r.bottom < r.top) return ZRect{};
  return r;
}

int HitTestRulers(const ZCanvasGeometry& g, int x, int y, ZPoint* cell) {
  const int s = g.cellSize > 0 ? g.cellSize : 1;
  // Half a zoom step rounds to the nearest image pixel: at zoom 8, 11 pixels past the margin give
  // 1 and 12 give 2.
  int cx = (static_cast<int>((x - g.leftMargin + g.zoomX / 2) / g.zoomX) + g.scrollOrigin.x) / s;
  int cy = (static_cast<int>((y - g.topMargin + g.zoomY / 2) / g.zoomY) + g.scrollOrigin.y) / s;
  // The inner max keeps the upper bound from dropping below 0 for an empty image, as std::clamp
  // requires.
  cx = std::clamp(cx, 0, std::max(g.image.w - 1, 0));
  cy = std::clamp(cy, 0, std::max(g.image.h - 1, 0));
  // The cell is optional and is filled in even when the point is on neither ruler.
  if (cell) *cell = ZPoint{cx, cy};
  const ZRect& v = g.visibleImageRect;
  // The column ruler is the band between the status strip and the image; below a small image
  // nothing is a ruler.
  if (x > v.left && x < v.right && y > kStatusStripHeight && y < g.topMargin) return 2;
  if (x < g.leftMargin && y > v.top && y < v.bottom) return 1;
  return 0;
}

int RulerColumnLabelStep(int labelStep, double zoomX) {
  return labelStep < 10 && zoomX < 9 ? 10 : labelStep;
}

bool IsRulerCellLabelled(int i, int step, int count) {
  // Step 10 with 25 cells labels indexes 0, 9, 19 and 24; a step of 0 leaves the first and last,
  // and the test avoids a remainder by zero.
  return i == 0 || (step > 0 && (i + 1) % step == 0) || i == count - 1;
}
