// ZDBase's range selection: the state machine of the range-selection tool (form a rectangle,
// lift it, move or copy-move it, let it rest as a floating selection, stamp it), the floating
// layer's commit and labels, and the single-cell selection of the other tools.
//
//   from  event                         to
//   0     left press on the image       1
//   1     drag                          1 (the rectangle follows)
//   1     release after a drag          2 (403 posted)
//   1     release without a drag        0
//   2     press inside, then drag       3 (lifted; moved, or copied with Ctrl)
//   2     press outside                 1 (old selection ended, 404 posted, new rectangle)
//   3     release                       4
//   4     press inside, then drag       5 (Ctrl: a copy is stamped first)
//   4     press outside                 0 (floating stamped, 404 posted)
//   5     release                       4
//   any   EndTool, Escape, Enter, a press outside the image, SetTool   0 (floating stamped)
//   any   paste                         4
#include <algorithm>
#include <cstdlib>

#include "canvas/canvas.h"

namespace {

// Ctrl together with Shift does not count, so such a drag moves the selection instead of copying
// it.
bool CtrlOnly(const ZMouseEvent& e) {
  return (e.modifiers & ZMouseEvent::kCtrl) && !(e.modifiers & ZMouseEvent::kShift);
}

}  // namespace

// The state shares m_displayFlags with unrelated flags. The mask clears the old value first and
// cuts off bits of the new one that would spill into the neighbours.
void ZDBase::SetMarqueeState(int state) {
  m_displayFlags = static_cast<uint16_t>((m_displayFlags & ~kDisplayMarqueeMask) |
                                         ((state << kDisplayMarqueeShift) & kDisplayMarqueeMask));
}

// Records how the floating pixels came about, packed into m_editFlags in the same way;
// LabelFloatingResult later picks the action's label from it.
void ZDBase::SetFloatingOrigin(int origin) {
  m_editFlags = static_cast<uint16_t>((m_editFlags & ~kEditOriginMask) |
                                      ((origin << kEditOriginShift) & kEditOriginMask));
}

void ZDBase::EndSelectionDrag() {}
void ZDBase::RedrawSelection() {}

void ZDBase::NotifySelection(bool made) { PostNotify(made ? kCanvasSelected : kCanvasSelectionEnded); }

// A press only prepares: lifting and moving wait for the first mouse move, so a click inside the
// selection changes no pixels.
void ZDBase::SelectionMouseDown(int tool, const ZMouseEvent& e) {
  const bool nearest = (m_displayFlags & kDisplaySnapNearest) != 0;
  const bool keep = (m_viewFlags & kViewOffsetLayout) != 0;
  switch (m_selectionState) {
    case kSelectionNone:
      SetFloatingOrigin(kOriginNone);
      m_editFlags &= static_cast<uint16_t>(~kEditMarqueeWhileForming);
      m_dragStart = m_dragPoint = ZPoint{e.x - m_imageArea.left, e.y - m_imageArea.top};
      m_corner0 = m_corner1 = MapToImage(nearest, keep, false, m_pointer.x, m_pointer.y);
      SetMarqueeState(1);
      // With the floating flag clear, a later EndSelection has nothing to stamp and just removes
      // the rectangle.
      m_viewFlags &= static_cast<uint16_t>(~(kViewClearPending | kViewFloatingPresent));
      m_selectionState = kSelectionForming;
      break;
    case kSelectionMade:
    case kSelectionFloating: {
      const bool made = m_selectionState == kSelectionMade;
      const ZPoint p = MapToImage(true, false, made, e.x, e.y);
      const ZRect rect = GetSelectionRect();
      // The distance from the pointer's cell to the selection's top left corner. With the left
      // edge at 20 and the cursor at 26 it is -6, and MoveSelectionStep adds it to each new
      // position so the selection doesn't jump to the pointer.
      m_grabOffset = ZPoint{rect.left - m_cursorPoint.x, rect.top - m_cursorPoint.y};
      if (rect.Contains(p.x, p.y)) break;  // a drag will move it
      EndSelection(true);
      // After a selection that was never lifted, the same press starts the next rectangle. The
      // call recurses only once, because the state is now kSelectionNone. After a floating
      // selection the press only drops it.
      if (made) {
        m_selectionState = kSelectionNone;
        SelectionMouseDown(tool, e);
      }
      break;
    }
    default:
      break;
  }
}

void ZDBase::SelectionMouseMove(int, const ZMouseEvent& e) {
  switch (m_selectionState) {
    case kSelectionForming:
      // Tells SelectionMouseUp that a drag took place; without it the release is taken as a plain
      // click.
      m_editFlags |= kEditMarqueeWhileForming;
      // The old rectangle is redrawn with the marquee off before the corner changes. Moving the
      // corner first would lose the place where the old outline has to be removed.
      SetMarqueeState(0);
      RedrawCorners();
      SetMarqueeState(1);
      m_dragPoint = ZPoint{e.x - m_imageArea.left, e.y - m_imageArea.top};
      m_corner1 = MapToImage((m_displayFlags & kDisplaySnapNearest) != 0,
                             (m_viewFlags & kViewOffsetLayout) != 0, false, m_pointer.x, m_pointer.y);
      RedrawCorners();
      m_autoScroller.Update(e.x, e.y);
      break;
    case kSelectionMade:
      // Four zeros stand for the current selection. The pixels have to be lifted before
      // ClearSelection below wipes them from the image.
      LiftSelection(0, 0, 0, 0);
      SetFloatingOrigin(kOriginNone);
      m_viewFlags |= kViewFloatingPresent;
      // With Ctrl the source pixels simply stay in the image, so no stamp is needed for the copy
      // at this point.
      if (CtrlOnly(e)) {
        SetFloatingOrigin(kOriginCopied);
      } else {
        SetFloatingOrigin(kOriginMoved);
        if (!(m_editFlags & kEditNeverStamp)) {
          // The cleared source and the later drop undo as one step.
          m_historyFlags |= kHistoryGroup;
          ClearSelection();
          const ZRect r = GetSelectionRect();
          ComposeLayersRect(r.left, r.top, r.right, r.bottom);
        }
      }
      m_selectionState = kSelectionMovingLifted;
      MoveSelectionStep(e);
      break;
    case kSelectionFloating:
      if (CtrlOnly(e)) {
        SetFloatingOrigin(kOriginCopied);
        if (!(m_editFlags & kEditNeverStamp)) {
          // Leaves a copy where the layer rests now, and the layer itself moves on. The origin has
          // to be set before this, as the label depends on it. CommitFloating also clears
          // kViewFloatingPresent, which is why the flag is set again below.
          CommitFloating(true);
          const ZRect r = GetSelectionRect();
          ComposeLayersRect(r.left, r.top, r.right, r.bottom);
          LabelFloatingResult();
        }
      }
      m_viewFlags |= kViewFloatingPresent;
      m_selectionState = kSelectionMovingFloating;
      MoveSelectionStep(e);
      break;
    case kSelectionMovingLifted:
    case kSelectionMovingFloating:
      MoveSelectionStep(e);
      break;
    default:
      break;
  }
}

// Shifts the rectangle so that the grabbed spot stays under the pointer, and redraws only when the
// mapped position really changes.
void ZDBase::MoveSelectionStep(const ZMouseEvent& e) {
  if (m_moveDelta.x == 0 && m_moveDelta.y == 0) return;
  // This event's position: the pointer position is still the one before it.
  const ZPoint at = MapToImage((m_displayFlags & kDisplaySnapNearest) != 0,
                               (m_viewFlags & kViewOffsetLayout) != 0, false, e.x, e.y);
  const ZPoint old0 = m_corner0, old1 = m_corner1;
  const ZPoint new0{at.x + m_grabOffset.x, at.y + m_grabOffset.y};
  // The size is carried over from the old corners. Corners (10,10) and (30,20) with the pointer at
  // (50,40) and a grab offset of (-5,-5) become (45,35) and (65,45).
  const ZPoint new1{new0.x + std::abs(old1.x - old0.x), new0.y + std::abs(old1.y - old0.y)};
  if (new0.x == old0.x && new0.y == old0.y && new1.x == old1.x && new1.y == old1.y) return;
  SetMarqueeState(0);
  RedrawCorners();
  m_corner0 = new0;
  m_corner1 = new1;
  SetMarqueeState(1);
  m_displayFlags |= kDisplayFloatingDrawn;
  RedrawCorners();
  m_autoScroller.Update(e.x, e.y);
}

void ZDBase::SelectionMouseUp(int, const ZMouseEvent&) {
  switch (m_selectionState) {
    case kSelectionForming:
      m_corner1 = MapToImage((m_displayFlags & kDisplaySnapNearest) != 0,
                             (m_viewFlags & kViewOffsetLayout) != 0, false, m_pointer.x, m_pointer.y);
      if (m_editFlags & kEditMarqueeWhileForming) {
        // Orders the corners so that m_corner0 is the top left one: a drag from (40,10) to (10,30)
        // gives (10,10) and (40,30). The grab offset is measured from that corner, so moving
        // relies on this order.
        const ZPoint a = m_corner0, b = m_corner1;
        m_corner0 = ZPoint{std::min(a.x, b.x), std::min(a.y, b.y)};
        m_corner1 = ZPoint{std::max(a.x, b.x), std::max(a.y, b.y)};
        RedrawCorners();
        if (MarqueeState() != 0) {
          m_selectionState = kSelectionMade;
          EndSelectionDrag();
          NotifySelection(true);
        }
      } else {
        // A click without a drag selects nothing, and no notification is posted for it.
        m_selectionState = kSelectionNone;
        SetMarqueeState(0);
        m_corner0 = m_corner1 = ZPoint{};
        RedrawSelection();
      }
      break;
    case kSelectionMovingLifted:
    case kSelectionMovingFloating:
      // Releasing the button stamps nothing. The pixels stay in the floating layer until the
      // selection ends or a Ctrl drag leaves a copy.
      m_selectionState = kSelectionFloating;
      break;
    default:
      break;
  }
}

// Copies a rectangle of the edited image into the floating layer, with the secondary value of
// plane 0 as the transparent colour. All four coordinates at zero select the clipped selection;
// other rectangles are passed on unclipped.
void ZDBase::LiftSelection(int x0, int y0, int x1, int y1) {
  ZADIB* image = GetEditImage();
  if (!image) return;
  ZRect rect{x0, y0, x1, y1};
  if (x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0) rect = ClipRectToImage(GetSelectionSpan(), false);
  MakeFloating(*image, m_values[0].secondary, true, rect);
}

void ZDBase::CommitFloating(bool recordUndo) {
  ZADIB* image = GetEditImage();
  if (!(m_editFlags & kEditNeverStamp) && m_holder && image && image->HasColourPixels() &&
      m_holder->HasFloating()) {
    // The unclipped span is used because the floating pixels are read from offset 0,0. A clipped
    // rectangle would start further in and shift the content of a selection that hangs over the
    // left or top edge.
    const ZRect target = GetSelectionSpan();
    // The undo copy has to be taken before the planes are written and the redo copy after, so that
    // each holds its own side of the change.
    if (recordUndo) RecordUndoRect(target.left, target.top, target.right, target.bottom, true);
    const ZDIB* mask = m_holder->m_floatingMask.get();
    for (int i = 0; i < kPlaneCount; ++i) {
      ZDIB* plane = image->PixelPlane(i);
      const ZDIB* floating = m_holder->m_floating.PixelPlane(i);
      // A plane that the image or the floating layer lacks is skipped, and the others are still
      // stamped.
      if (!plane || !floating) continue;
      if (mask && mask->HasPixels())
        PasteMaskedPlane(plane, floating, mask, target.left, target.top, target.right, target.bottom, 0, 0);
      else
        // Raw values one to one: a blit would match plane 1 and 2 values against a palette.
        floating->CopyRegionTo(plane, target.left, target.top, 0, 0, target.Width() - 1, target.Height() - 1);
    }
    if (recordUndo) {
      RecordRedoRect(target.left, target.top, target.right, target.bottom, true);
      SetModified(true);
    }
  }
  // Cleared even when nothing was stamped, so EndSelection does not commit the same layer twice.
  m_viewFlags &= static_cast<uint16_t>(~kViewFloatingPresent);
}

// Stamps a floating layer if there is one, then removes the rectangle. The corners are reset only
// after composing and redrawing, since both need the old position.
void ZDBase::EndSelection(bool notify) {
  if (m_viewFlags & kViewFloatingPresent) {
    CommitFloating(true);
    const ZRect r = GetSelectionRect();
    ComposeLayersRect(r.left, r.top, r.right, r.bottom);
    LabelFloatingResult();
  }
  m_selectionState = kSelectionNone;
  SetMarqueeState(0);
  RedrawCorners();
  m_corner0 = m_corner1 = ZPoint{};
  m_editFlags &= static_cast<uint16_t>(~kEditMarqueeWhileForming);
  if (notify) NotifySelection(false);
}

void ZDBase::LabelFloatingResult() {
  static const char* const kLabels[] = {nullptr, "Area Copyed", "Area Moved", "CB Pasted"};
  const int origin = FloatingOrigin();
  // The origin is the index into the table, so the labels must keep the order of the origin
  // constants. This test also keeps out the null entry.
  if (origin < kOriginCopied || origin > kOriginPasted) return;
  SetActionLabel(kLabels[origin]);
  NotifyModified();
}

bool ZDBase::SelectCellAt(int x, int y) {
  SetMarqueeState(1);
  const int s = CellSize();
  // Rounds down to the cell's origin: with cells of 8, x 21 becomes 16.
  x = s * (x / s);
  y = s * (y / s);
  // A refused cell leaves the corners at the previous selection.
  if (!IsCellSelectable(x, y)) {
    m_viewFlags &= static_cast<uint16_t>(~kViewClickAccepted);
    return false;
  }
  m_corner0 = m_corner1 = ZPoint{x, y};
  return true;
}

bool ZDBase::SelectCell(bool scroll, int column, int row) {
  // Kept because SelectCellAt overwrites the corners, and the old cell has to be redrawn
  // afterwards.
  const ZPoint old0 = m_corner0, old1 = m_corner1;
  const int s = CellSize();
  if (!SelectCellAt(column * s, row * s)) return false;
  if (scroll) {
    const ZSize view = FrameViewSize(), image = GetImageSize();
    // Puts the cell in the middle of the view, within the image's limits. Column 50 with cells of
    // 8 and a view of 100 gives 350; an image 420 wide limits that to 321, which is bar position
    // 40.
    int x = std::max(0, column * s - view.w / 2), y = std::max(0, row * s - view.h / 2);
    x = std::min(x, image.w - view.w + 1);
    y = std::min(y, image.h - view.h + 1);
    // The bars count cells.
    SetScrollPositions(x / s, y / s);
    Redraw();
  } else {
    // Without scrolling only two places change: the old cell is redrawn with the marquee off, then
    // the new one with it on.
    SetMarqueeState(0);
    RedrawImageRect(old0.x, old0.y, old1.x, old1.y);
    SetMarqueeState(1);
    RedrawCorners();
  }
  return true;
}

void ZDBase::SetScrollPositions(int x, int y) {
  SetFrameBarPosition(false, x);
  SetFrameBarPosition(true, y);
}
