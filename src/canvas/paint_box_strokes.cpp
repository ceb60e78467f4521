// ZPBox strokes: the pencil's dots and connecting lines, the brush and eraser footprints along
// the drag, the undo step of a stroke, and the flood fill.
#include <algorithm>
#include <cstdlib>

#include "canvas/flood_fill.h"
#include "canvas/paint_box.h"
#include "graphics/raster.h"

namespace {

// Painting changes the planes during the drag, and CommitStroke makes the undo step afterwards
// from the backup, which still holds the earlier pixels. m_lastPoint links the events of a stroke:
// a negative x means there is no previous point, so the next paint is a single dot or stamp
// instead of a connection. m_strokeBounds gathers bare pointer points and is widened to the
// painted area only at the commit. Brush and eraser share their code, with the tool choosing
// extents, shape and values, and a footprint must be placed before PaintBrush does anything. The
// flood fill is a complete step of its own.
bool SamePoint(const ZPoint& a, const ZPoint& b) { return a.x == b.x && a.y == b.y; }

// Drags run in any direction, but redraw areas need left <= right and top <= bottom: (9, 2) and
// (4, 7) give 4, 2, 9, 7.
ZRect Normalised(const ZPoint& a, const ZPoint& b) {
  return ZRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

// The bounds must already start at the press point, or an old rectangle would be merged in. Points
// outside the image count as well; CommitStroke clips them.
void ZPBox::GrowStrokeBounds(const ZPoint& p) {
  m_strokeBounds.left = std::min(m_strokeBounds.left, p.x);
  m_strokeBounds.top = std::min(m_strokeBounds.top, p.y);
  m_strokeBounds.right = std::max(m_strokeBounds.right, p.x);
  m_strokeBounds.bottom = std::max(m_strokeBounds.bottom, p.y);
}

// ---- Pencil ----

void ZPBox::PencilDown(const ZMouseEvent& e) {
  const ZPoint p = DrawPointOf(e);
  m_strokeBounds = ZRect{p.x, p.y, p.x, p.y};
  PaintPencilPoint(e, true);
}

void ZPBox::PencilMove(const ZMouseEvent& e) {
  GrowStrokeBounds(DrawPointOf(e));
  PaintPencilPoint(e, false);
  m_autoScroller.Update(e.x, e.y);
}

void ZPBox::PaintPencilPoint(const ZMouseEvent& e, bool force) {
  ZADIB* image = GetEditImage();
  const ZPoint p = DrawPointOf(e);
  const ZSize size = GetImageSize();
  if (!image || p.x < 0 || p.y < 0 || p.x >= size.w || p.y >= size.h) {
    // Leaving the image breaks the stroke, so coming back starts with a dot, not with a line from
    // the point of exit.
    m_lastPoint = ZPoint{-1, -1};
    return;
  }
  const int c = CellSize();
  const bool pixels = SnapMode() == 1;
  const int dot = pixels ? 1 : c;
  if (m_lastPoint.x < 0) force = true;
  const bool same = SamePoint(p, m_lastPoint);
  if (same && !force) return;
  uint32_t values[kPlaneCount];
  PlaneValuesFor(UsesSecondary(kToolPencil), values);
  // Connecting lines are drawn only outside pixel snapping and without an offset layout; otherwise
  // each event sets one dot. A repeated point gets here only when forced.
  if (force || pixels || m_offsetLayout != 0 || same) {
    m_corner0 = m_corner1 = p;
    for (int i = 0; i < kPlaneCount; ++i) {
      ZDIB* plane = image->PixelPlane(i);
      if (!plane) continue;
      PutDibDot(plane, values[i], p.x, p.y, dot);
      ClearOffsetEdgePixels(i, m_values[i].secondary, p.x, p.y, p.x + c - 1, p.y + c - 1);
    }
  } else {
    m_corner0 = m_lastPoint;
    m_corner1 = p;
    for (int i = 0; i < kPlaneCount; ++i)
      if (ZDIB* plane = image->PixelPlane(i))
        DrawDibPatternLine(plane, values[i], c, 0xFFFFFFFFu, 0xFFFFFFFFu, m_lastPoint.x, m_lastPoint.y, p.x, p.y);
    // Sorting and clipping come after the line is drawn, since they lose its direction and serve
    // only the redraw.
    const ZRect r = ClipRectToImage(Normalised(m_corner0, m_corner1), true);
    m_corner0 = ZPoint{r.left, r.top};
    m_corner1 = ZPoint{r.right, r.bottom};
  }
  m_strokePainted = true;
  ComposeLayersRect(m_corner0.x, m_corner0.y, m_corner1.x, m_corner1.y);
  RedrawCorners();
  SetModified(true);
  m_lastPoint = p;
}

// ---- Brush and eraser ----

bool ZPBox::MoveFootprint(int tool, const ZMouseEvent& e, ZRect* old) {
  const ZPoint old0 = m_corner0, old1 = m_corner1;
  const bool wasPlaced = m_footprintPlaced;
  PlaceBrushFootprint(tool, e);
  // A first placement or an unmoved footprint leaves no old outline to remove.
  if (!wasPlaced || (SamePoint(old0, m_corner0) && SamePoint(old1, m_corner1))) return false;
  const ZPoint new0 = m_corner0, new1 = m_corner1;
  // RedrawFootprint works on the current corners, so the old ones are put back for the call and
  // the new ones restored afterwards.
  m_corner0 = old0;
  m_corner1 = old1;
  RedrawFootprint(false, 0);
  m_corner0 = new0;
  m_corner1 = new1;
  SetPreview(true);
  SetMarqueeState(2);
  if (old) *old = ZRect{old0.x, old0.y, old1.x, old1.y};
  return true;
}

void ZPBox::PlaceBrushFootprint(int tool, const ZMouseEvent& e) {
  const ZPoint p = DrawPointOf(e);
  const int c = CellSize();
  const int32_t* x = ExtentsOf(tool);
  // The corners are the starts of the first and last cells. With cells of 8, the pointer at 40 and
  // extents 0 and 1, they are 40 and 48, and the footprint covers 40 to 55.
  m_corner0 = ZPoint{p.x - c * x[0], p.y - c * x[1]};
  m_corner1 = ZPoint{p.x + c * x[2], p.y + c * x[3]};
  m_figureAnchor = m_corner0;
  m_figureEnd = m_corner1;
  m_footprintPlaced = true;
}

bool ZPBox::PaintBrush(int tool, const ZMouseEvent& e, bool force) {
  ZADIB* image = GetEditImage();
  if (!m_footprintPlaced || !image) return false;
  const ZPoint p = DrawPointOf(e);
  if (m_lastPoint.x < 0) force = true;
  const bool same = SamePoint(p, m_lastPoint);
  if (same && !force) return false;
  const int c = CellSize();
  const int32_t shape = ShapeOf(tool);
  const int32_t* x = ExtentsOf(tool);
  uint32_t values[kPlaneCount];
  PlaneValuesFor(UsesSecondary(tool), values);
  auto stamp = [&](const ZRect& r) {
    for (int i = 0; i < kPlaneCount; ++i) {
      ZDIB* plane = image->PixelPlane(i);
      if (!plane) continue;
      StampFootprint(plane, values[i], shape, c, r.left, r.top, r.right, r.bottom);
      ClearOffsetEdgePixels(i, m_values[i].secondary, r.left, r.top, r.right, r.bottom);
    }
  };
  ZRect redraw;
  if (force || same) {
    const ZRect n = Normalised(m_corner0, m_corner1);
    // Adding c - 1 turns the last cell's start into its last pixel, 48 to 55 with cells of 8.
    redraw = ZRect{n.left, n.top, n.right + c - 1, n.bottom + c - 1};
    stamp(redraw);
  } else {
    // A Bresenham walk over the pixels of the line; each pixel's cell gets the footprint once.
    const int dx = std::abs(p.x - m_lastPoint.x), dy = -std::abs(p.y - m_lastPoint.y);
    const int sx = p.x > m_lastPoint.x ? 1 : -1, sy = p.y > m_lastPoint.y ? 1 : -1;
    // dy is kept negative, so err holds both distances. From (0, 0) to (3, 1) it starts at 2 and
    // the walk visits (0, 0), (1, 0), (2, 1) and (3, 1).
    int err = dx + dy, px = m_lastPoint.x, py = m_lastPoint.y;
    // No real cell has this value, so the first pixel is always stamped.
    ZPoint lastCell{INT32_MIN, INT32_MIN};
    for (;;) {
      const ZPoint cell{(px / c) * c, (py / c) * c};
      if (!SamePoint(cell, lastCell))
        stamp(ZRect{cell.x - c * x[0], cell.y - c * x[1], cell.x + c * (x[2] + 1) - 1, cell.y + c * (x[3] + 1) - 1});
      lastCell = cell;
      // The test follows the stamp, so the end cell is painted too.
      if (px == p.x && py == p.y) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        px += sx;
      }
      if (e2 <= dx) {
        err += dx;
        py += sy;
      }
    }
    const ZRect n = Normalised(m_lastPoint, p);
    // One area serves the whole walk: x from 16 to 40 with cells of 8 and extents 0 and 1 gives 16
    // to 55.
    redraw = ZRect{n.left - c * x[0], n.top - c * x[1], n.right + c * x[2] + c - 1, n.bottom + c * x[3] + c - 1};
  }
  m_strokePainted = true;
  ComposeLayersRect(redraw.left, redraw.top, redraw.right, redraw.bottom);
  RedrawImageRect(redraw.left, redraw.top, redraw.right, redraw.bottom);
  SetModified(true);
  m_lastPoint = p;
  return true;
}

void ZPBox::BrushDown(int tool, const ZMouseEvent& e) {
  SetPreview(true);
  m_selectionState = kSelectionForming;
  const ZPoint p = DrawPointOf(e);
  m_strokeBounds = ZRect{p.x, p.y, p.x, p.y};
  // Without this the new stroke would be joined to an earlier point.
  m_lastPoint = ZPoint{-1, -1};
  // A press away from the hover footprint (no move came first) takes its outline away.
  MoveFootprint(tool, e, nullptr);
  PaintBrush(tool, e, true);
  ComposeLayersRect(m_corner0.x, m_corner0.y, m_corner1.x, m_corner1.y);
  RedrawCorners();
}

void ZPBox::BrushMove(int tool, const ZMouseEvent& e) {
  GrowStrokeBounds(DrawPointOf(e));
  ZRect old;
  // PaintBrush runs only if the footprint moved, and after it, because a forced stamp uses the new
  // corners. When nothing is painted, the old area still has to be redrawn.
  if (MoveFootprint(tool, e, &old) && !PaintBrush(tool, e, false))
    RedrawImageRect(old.left, old.top, old.right, old.bottom);
  m_autoScroller.Update(e.x, e.y);
}

// ---- The undo step of a stroke ----

void ZPBox::CommitStroke(int tool, const ZMouseEvent& e) {
  m_autoScroller.Stop();
  const int c = CellSize();
  if (tool == kToolPencil) {
    m_strokeBounds.right += c - 1;
    m_strokeBounds.bottom += c - 1;
  } else {
    const int32_t* x = ExtentsOf(tool);
    // With cells of 8 and corners 40 and 48 this adds 9 + 8 - 2 = 15, so a stroke at 40 reaches
    // 55. Cells left of the pointer are counted here as well, so the bounds may reach past the
    // paint.
    m_strokeBounds.right += (m_corner1.x - m_corner0.x + 1) + c - 2;
    m_strokeBounds.bottom += (m_corner1.y - m_corner0.y + 1) + c - 2;
    m_strokeBounds.left -= c * x[0];
    m_strokeBounds.top -= c * x[1];
  }
  m_pointer = ZPoint{e.x, e.y};
  if (tool != kToolPencil && m_visibleImageRect.Contains(e.x, e.y)) PaintBrush(tool, e, false);
  m_lastPoint = ZPoint{-1, -1};
  // Every stroke that changed pixels is a step, wherever the button came up.
  if (!m_strokePainted) return;
  m_strokePainted = false;
  const ZRect b = ClipRectToImage(m_strokeBounds, false);
  SetActionLabel(tool == kToolPencil ? "Draw Pixel" : "Draw Brush");
  NotifyModified();
  // The planes are already painted, so the old pixels come from the backup. SaveBackup has to stay
  // last, or undo would record the new pixels.
  RecordUndoFromBackupRect(b.left, b.top, b.right, b.bottom);
  RecordRedoRect(b.left, b.top, b.right, b.bottom, true);
  SaveBackup();
}

// ---- Flood fill ----

void ZPBox::FloodFillAt(const ZMouseEvent& e) {
  const ZPoint p = DrawPointOf(e);
  uint32_t values[kPlaneCount];
  PlaneValuesFor(UsesSecondary(kToolFloodFill), values);
  ZRect changed;
  // A fill that changes nothing is no step.
  if (!FloodFillDib(GetEditImage(), p.x, p.y, values, &changed)) return;
  ComposeLayersRect(changed.left, changed.top, changed.right, changed.bottom);
  Redraw();
  SetModified(true);
  SetActionLabel("Img_Fill");
  NotifyModified();
  // As with a stroke, the fill is already in the planes and only the backup has the earlier
  // pixels.
  RecordUndoFromBackupRect(changed.left, changed.top, changed.right, changed.bottom);
  RecordRedoRect(changed.left, changed.top, changed.right, changed.bottom, true);
  SaveBackup();
}
