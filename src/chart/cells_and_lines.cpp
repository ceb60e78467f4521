/*
 * Selects, recolours and counts lines by colour and stitch kind, tells where a colour is used, and
 * measures the empty border around a chart's content. The line helpers are single passes over the
 * shape set. FindDataMargins bounds the pixels with the row and column tests, widens that
 * rectangle by the shapes' frames and only then turns it into margins.
 */
#include "chart/cells_and_lines.h"

#include <algorithm>
#include <cstdlib>

#include "canvas/image_filters.h"
#include "canvas/image_planes.h"
#include "canvas/shape_set.h"
#include "chart/chart_units.h"

void SelectLinesOfColour(ZShapeSet& shapes, uint32_t colour) {
  ForEachShape(shapes.m_shapes, [colour](ZShape* s) {
    if (s->m_lineColour == colour) s->m_selected = 1;
  });
}

void RecolourLines(ZShapeSet& shapes, uint32_t from, uint32_t to) {
  ForEachShape(shapes.m_shapes, [from, to](ZShape* s) {
    if (s->m_lineColour == from) s->m_lineColour = to;
  });
}

int32_t CountCutLines(const ZShapeSet& shapes) {
  int32_t n = 0;
  ForEachShape(shapes.m_shapes, [&n](ZShape* s) { n += s->m_kind == kStitchCutLine; });
  return n;
}

int32_t CountLines(const ZShapeSet& shapes, int32_t kind, uint32_t colour) {
  int32_t n = 0;
  ForEachShape(shapes.m_shapes, [&](ZShape* s) {
    n += (kind == -1 || s->m_kind == kind) && s->m_lineColour == colour;
  });
  return n;
}

int GetColourUsage(const ZADIB* image, const ZShapeSet& shapes, uint32_t colour) {
  // The pixels are asked first, so a colour in both cells and lines gives 1.
  if (image && ImageContainsColor(image->PixelPlane(0), colour)) return 1;
  return CountLines(shapes, -1, colour) > 0 ? 2 : 0;
}

namespace {

bool RowHasData(const ZDIB& plane, int y, COLORREF cloth) {
  for (int x = 0; x < plane.m_width; ++x)
    if (plane.GetColor(x, y) != cloth) return true;
  return false;
}

bool ColumnHasData(const ZDIB& plane, int x, int top, int bottom, COLORREF cloth) {
  for (int y = top; y <= bottom; ++y)
    if (plane.GetColor(x, y) != cloth) return true;
  return false;
}

}  // namespace

bool FindDataMargins(const ZADIB* image, COLORREF cloth, const ZShapeSet& shapes, double shapeToImage,
                     ZRect* margins) {
  const ZDIB* plane = image ? image->PixelPlane(0) : nullptr;
  if (!plane) return false;
  const int w = plane->m_width, h = plane->m_height;
  ZRect b;
  bool found = false;
  for (int y = 0; y < h && !found; ++y) {
    if (!RowHasData(*plane, y, cloth)) continue;
    found = true;
    b.top = y;
  }
  if (found) {
    b.bottom = h - 1;
    while (b.bottom > b.top && !RowHasData(*plane, b.bottom, cloth)) --b.bottom;
    // Rows outside top to bottom hold only cloth, so the column tests skip them.
    b.left = 0;
    while (b.left < w - 1 && !ColumnHasData(*plane, b.left, b.top, b.bottom, cloth)) ++b.left;
    b.right = w - 1;
    while (b.right > b.left && !ColumnHasData(*plane, b.right, b.top, b.bottom, cloth)) --b.right;
  }
  ForEachShape(shapes.m_shapes, [&](ZShape* s) {
    // Min and max order the corners; the far edges lose 1 to name the last pixel inside. Corners 2
    // and 5 at a factor of 2 give pixels 4 to 9.
    const ZRealRect c = s->m_frame.Corners();
    ZRect r{TruncateToInt(std::min(c.x0, c.x1) * shapeToImage), TruncateToInt(std::min(c.y0, c.y1) * shapeToImage),
            TruncateToInt(std::max(c.x0, c.x1) * shapeToImage) - 1,
            TruncateToInt(std::max(c.y0, c.y1) * shapeToImage) - 1};
    // Without pixel data the first frame replaces b, since b describes no content yet.
    if (!found) {
      b = r;
      found = true;
      return;
    }
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  });
  if (found) {
    // Far edges become distances: with w = 10 and data in columns 2 to 6, left stays 2 and right
    // becomes 10 - 6 - 1 = 3.
    b.right = w - b.right - 1;
    b.bottom = h - b.bottom - 1;
  }
  if (std::abs(b.right - b.left) + 1 == w) b.left = b.right = 0;
  if (std::abs(b.bottom - b.top) + 1 == h) b.top = b.bottom = 0;
  *margins = b;
  return true;
}
