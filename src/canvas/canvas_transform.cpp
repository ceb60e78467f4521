// ZDBase's flips and rotations of the selection: the selection becomes a floating selection
// (its source cleared as part of one undo step), is turned, and rests where it was.
#include "canvas/area_transform.h"
#include "canvas/canvas.h"

// Succeeds only once the selection floats and its source is cleared. FlipSelection and
// RotateSelection then read m_floating, using this area's size.
bool ZDBase::BeginAreaTransform(ZRect* area) {
  if (MarqueeState() == 0 || !m_holder) return false;
  *area = ClipRectToImage(GetSelectionSpan(), false);
  // Both sides must be at most 1 to be refused, so a strip 1 wide and 5 high still goes on.
  if (area->Width() <= 1 && area->Height() <= 1) return false;
  if (m_selectionState == kSelectionMade) {
    LiftSelection(0, 0, 0, 0);
    m_selectionState = kSelectionFloating;
    m_viewFlags |= kViewClearPending;
    // The turned area is stamped later like a moved one, under that label.
    SetFloatingOrigin(kOriginMoved);
  }
  if (!m_holder->HasFloating()) return false;
  ClearMaskedFloating();
  // The flag is dropped once the source is cleared, so turning the same floating selection again
  // does not clear the canvas a second time.
  if (m_viewFlags & kViewClearPending) {
    m_historyFlags |= kHistoryGroup;
    ClearSelection();
    m_viewFlags &= static_cast<uint16_t>(~kViewClearPending);
  }
  return true;
}

void ZDBase::EndAreaTransform(ZADIB& scratch, int width, int height, bool rotated) {
  const int s = CellSize();
  // The second corner is the origin of the last cell, not the far edge: with m_corner0 at (40,
  // 40), a 16 by 24 result and cells of 8, it becomes (48, 56). A flip keeps its size, so its
  // corners stay.
  if (rotated) m_corner1 = ZPoint{m_corner0.x + width - s, m_corner0.y + height - s};
  MakeFloating(scratch, m_values[0].secondary, true, ZRect{0, 0, width - 1, height - 1});
  m_selectionState = kSelectionFloating;
  m_displayFlags |= kDisplayFloatingDrawn;
  m_viewFlags |= kViewFloatingPresent;
  SetModified(true);
  Redraw();
}

void ZDBase::FlipSelection(int direction) {
  if (direction != 0 && direction != 1) return;
  ZRect area;
  if (!BeginAreaTransform(&area)) return;
  const ZAreaTransform kind = direction == 0 ? ZAreaTransform::kFlipRows : ZAreaTransform::kFlipColumns;
  ZADIB scratch(false);
  if (!TransformArea(kind, m_holder->m_floating, area.Width(), area.Height(), &scratch)) return;
  EndAreaTransform(scratch, area.Width(), area.Height(), false);
}

void ZDBase::RotateSelection(int degrees) {
  ZAreaTransform kind;
  switch (degrees) {
    case 90: kind = ZAreaTransform::kRotate90; break;
    case 180: kind = ZAreaTransform::kRotate180; break;
    case 270: kind = ZAreaTransform::kRotate270; break;
    default: return;
  }
  ZRect area;
  if (!BeginAreaTransform(&area)) return;
  ZADIB scratch(false);
  if (!TransformArea(kind, m_holder->m_floating, area.Width(), area.Height(), &scratch)) return;
  const ZSize turned = TransformedSize(kind, area.Width(), area.Height());
  // Must come before EndAreaTransform, which measures the new m_corner1 from m_corner0. Anchoring
  // at the top left keeps that corner in place when the sides change.
  m_corner0 = ZPoint{area.left, area.top};
  EndAreaTransform(scratch, turned.w, turned.h, true);
}
