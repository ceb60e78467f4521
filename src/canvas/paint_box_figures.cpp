// ZPBox figures: the rubber band of the line, filled box, frame and ellipse tools, Shift's
// constraints, and the figure painted into every plane on release as one undo step.
#include <algorithm>
#include <cstdlib>

#include "canvas/paint_box.h"
#include "graphics/raster.h"

namespace {

// BeginFigure pins the anchor, TrackFigure moves the free end through MoveFigureEnd and
// SetFigureEnd, and FigureUp does so a last time before it paints. The figure is kept in two
// forms: m_figureAnchor and m_figureEnd keep the direction of the drag, while m_corner0 and
// m_corner1 hold the sorted, clipped rectangle for redrawing and undo. The figure reaches the
// planes only in FigureUp, which needs the forming state that BeginFigure sets.
const char* FigureLabel(int tool) {
  switch (tool) {
    case kToolLine: return "Img_Line";
    case kToolBoxFill: return "Img_BoxFill";
    case kToolFrame: return "Img_Frame";
    case kToolEllipseFill: return "Img_EllipseFill";
    default: return "Img_Ellipse";
  }
}

}  // namespace

void ZPBox::BeginFigure(int, const ZMouseEvent& e) {
  AllocFloating(5, 5);
  m_selectionState = kSelectionForming;
  const ZPoint p = DrawPointOf(e);
  m_figureAnchor = m_figureEnd = p;
  m_previousFigure[0] = m_previousFigure[1] = p;
  m_corner0 = m_corner1 = p;
  ComposeLayersRect(p.x, p.y, p.x, p.y);
  RedrawCorners();
}

void ZPBox::TrackFigure(int tool, const ZMouseEvent& e, int extra, bool redraw) {
  m_previousFigure[0] = m_figureAnchor;
  m_previousFigure[1] = m_figureEnd;
  const ZPoint old0 = m_corner0, old1 = m_corner1;
  MoveFigureEnd(tool, e, extra);
  // The corners decide, not the free end: with cells of 8 in snap mode 0, right edges 17 and 22
  // both round to 16 and cost no redraw.
  if (old0.x == m_corner0.x && old0.y == m_corner0.y && old1.x == m_corner1.x && old1.y == m_corner1.y)
    return;
  if (!redraw) return;
  // The old area is redrawn with the preview off, or the previous band would stay on screen; the
  // new one is shown only after the floating image has its size.
  SetPreview(false);
  RedrawImageRect(old0.x, old0.y, old1.x, old1.y);
  // Both corners are inclusive, so 10 to 14 needs a width of 5.
  AllocFloating(std::abs(m_corner1.x - m_corner0.x) + 1, std::abs(m_corner1.y - m_corner0.y) + 1);
  SetPreview(true);
  const ZRect r = GetSelectionRect();
  RedrawImageRect(r.left, r.top, r.right, r.bottom);
}

void ZPBox::MoveFigureEnd(int, const ZMouseEvent& e, int extra) {
  const ZPoint p = DrawPointOf(e);
  SetFigureEnd(p.x, p.y, extra, (e.modifiers & ZMouseEvent::kShift) != 0);
}

void ZPBox::SetFigureEnd(int x, int y, int, bool constrain) {
  if (!constrain) {
    m_figureEnd = ZPoint{x, y};
  } else {
    // Signed: a drag up or left compares as smaller.
    const int dx = x - m_figureAnchor.x, dy = y - m_figureAnchor.y;
    // From (10, 10) to (30, 18), dx 20 and dy 8 give a horizontal line ending at (30, 10); a tie
    // is horizontal too.
    if (m_toolFlags & kToolLineConstraint) {
      m_figureEnd = dy <= dx ? ZPoint{m_figureAnchor.x + dx, m_figureAnchor.y}
                             : ZPoint{m_figureAnchor.x, m_figureAnchor.y + dy};
    } else {
      // The same drag gives m = 20 and the end (30, 30), so the box is square.
      const int m = std::max(dx, dy);
      m_figureEnd = ZPoint{m_figureAnchor.x + m, m_figureAnchor.y + m};
    }
  }
  ZRect r{std::min(m_figureAnchor.x, m_figureEnd.x), std::min(m_figureAnchor.y, m_figureEnd.y),
          std::max(m_figureAnchor.x, m_figureEnd.x), std::max(m_figureAnchor.y, m_figureEnd.y)};
  if (SnapMode() == 0) {
    const int c = CellSize();
    r = ZRect{(r.left / c) * c, (r.top / c) * c, (r.right / c) * c, (r.bottom / c) * c};
  }
  // Only the corners are clipped; a line dragged out of the image keeps its true end and so its
  // slope.
  r = ClipRectToImage(r, true);
  m_corner0 = ZPoint{r.left, r.top};
  m_corner1 = ZPoint{r.right, r.bottom};
}

// Both ends count as cell starts, so c - 1 reaches the last cell's final pixel: 16 to 32 with
// cells of 8 covers 16 to 39.
ZRect ZPBox::FigureRect() const {
  const int c = CellSize();
  return ZRect{std::min(m_figureAnchor.x, m_figureEnd.x), std::min(m_figureAnchor.y, m_figureEnd.y),
               std::max(m_figureAnchor.x, m_figureEnd.x) + c - 1,
               std::max(m_figureAnchor.y, m_figureEnd.y) + c - 1};
}

void ZPBox::DrawFigure(int tool, ZDIB* plane, uint32_t value, const ZRect& f, int dx, int dy) {
  const int c = CellSize();
  const ZRect r{f.left + dx, f.top + dy, f.right + dx, f.bottom + dy};
  switch (tool) {
    case kToolLine:
      // The line needs the ends themselves, because the sorted rectangle no longer tells a rising
      // line from a falling one.
      DrawDibPatternLine(plane, value, c, m_linePattern, m_patternLength, m_figureAnchor.x + dx,
                         m_figureAnchor.y + dy, m_figureEnd.x + dx, m_figureEnd.y + dy);
      break;
    case kToolBoxFill: FillDibRect(plane, value, r.left, r.top, r.right, r.bottom); break;
    case kToolFrame:
      DrawDibThickFrame(m_patternLength, c, m_linePattern, plane, value, r.left, r.top, r.right, r.bottom);
      break;
    case kToolEllipseFill: DrawDibEllipse(plane, value, c, 1, 1, 1, r.left, r.top, r.right, r.bottom); break;
    default:
      FrameDibEllipse(plane, value, c, m_linePattern, m_patternLength, r.left, r.top, r.right, r.bottom);
      break;
  }
}

void ZPBox::FigureUp(int tool, const ZMouseEvent& e) {
  if (m_selectionState == kSelectionNone) return;
  m_selectionState = kSelectionNone;
  MoveFigureEnd(tool, e, 0);
  const ZRect a = GetSelectionRect();
  const ZRect f = FigureRect();
  uint32_t values[kPlaneCount];
  PlaneValuesFor(e.EventButton() != ZMouseEvent::kLeftButton, values);
  // The undo pixels must be taken before the planes are painted, and the redo pixels after.
  RecordUndoRect(a.left, a.top, a.right, a.bottom, true);
  SetActionLabel(FigureLabel(tool));
  NotifyModified();
  if (ZADIB* image = GetEditImage()) {
    for (int i = 0; i < kPlaneCount; ++i) {
      ZDIB* plane = image->PixelPlane(i);
      if (!plane) continue;
      DrawFigure(tool, plane, values[i], f, 0, 0);
      ClearOffsetEdgePixels(i, m_values[i].secondary, f.left, f.top, f.right, f.bottom);
    }
  }
  SetModified(true);
  RecordRedoRect(a.left, a.top, a.right, a.bottom, true);
  SaveBackup();
  SetPreview(false);
  ComposeLayersRect(m_corner0.x, m_corner0.y, m_corner1.x, m_corner1.y);
  RedrawCorners();
  FreeFloating();
}
