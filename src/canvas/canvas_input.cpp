// ZDBase input: the mouse handlers of the window chain, the tool dispatch, the built-in tools
// (hand, single cell, colour picker; the range selection is canvas_selection.cpp), the editing
// keys, the auto-scroll timer and the click notifications.
#include <algorithm>

#include "canvas/canvas.h"

namespace {

// IsButton asks which button caused the event, for presses and releases; Held tests the button
// state bits, which is what a move has to go by.
bool IsButton(const ZMouseEvent& e, int button) { return e.EventButton() == button; }
bool Held(const ZMouseEvent& e, uint16_t bit) { return (e.buttons & bit) != 0; }

}  // namespace

// ---- Mouse ----

void ZDBase::OnMouseDown(ZMouseEvent e) {
  // Returning before m_buttonDown is set also makes OnMouseUp ignore the matching release.
  if (InputBlocked()) return;
  m_buttonDown = true;
  if (m_focusFlags & kFocusOnClick) Focus();
  RefreshVisibleImageRect();
  const bool left = IsButton(e, ZMouseEvent::kLeftButton);
  const bool right = IsButton(e, ZMouseEvent::kRightButton);
  if (left) m_viewFlags &= static_cast<uint16_t>(~kViewRightStarted);
  if (right) m_viewFlags |= kViewRightStarted;
  m_pointer = m_mouseDownPos = ZPoint{e.x, e.y};
  const bool nearest = (m_displayFlags & kDisplaySnapNearest) != 0;
  m_cursorPoint = MapToImage(nearest, SnapMode() == 1, true, e.x, e.y);
  // Saved before a right or middle press can switch to the hand below; OnMouseUp puts it back.
  m_toolAtMouseDown = m_activeTool;
  m_mouseDownPoint = MapToImage(nearest, (m_viewFlags & kViewOffsetLayout) != 0, false, e.x, e.y);
  RedrawStatusStrip();

  // A press on the image captures the mouse, so the drag and its release still arrive once the
  // pointer leaves the window.
  if (m_visibleImageRect.Contains(e.x, e.y)) {
    if (!(m_state & kStateCaptured)) CaptureMouse();
    if (!left) {
      if ((right && (m_viewFlags & kViewRightDrags)) || IsButton(e, ZMouseEvent::kMiddleButton))
        m_activeTool = kToolHand;
    }
    // Both flags are tested at each call, so a change made during the first notification or by the
    // tool decides whether the second one is sent. OnMouseUp sets kViewClickAccepted again for the
    // next click.
    auto clickNotify = [&](int leftCode, int rightCode) {
      if ((m_displayFlags & kDisplayClickNotify) && (m_viewFlags & kViewClickAccepted)) {
        if (left) Notify(leftCode);
        else if (right) Notify(rightCode);
      }
    };
    clickNotify(kCanvasLeftDown, kCanvasRightDown);
    ToolMouseDown(m_activeTool, e);
    clickNotify(kCanvasLeftDownDone, kCanvasRightDownDone);
    return;
  }
  // A press outside the image ends the range selection, if that tool is active, and toggles a
  // ruler mark where one is hit.
  EndTool(m_activeTool);
  if (m_rowMarks && m_columnMarks) {
    ZPoint cell;
    const int hit = HitTestRulers(e.x, e.y, &cell);
    if (hit) {
      ToggleRulerMark(hit, cell);
      Redraw();
    }
  }
}

// A hit of 1 toggles the mark of row cell.y, 2 that of column cell.x. An index outside the mark
// arrays is ignored.
void ZDBase::ToggleRulerMark(int hit, const ZPoint& cell) {
  if (hit == 1 && cell.y >= 0 && cell.y < m_rowMarkCount) m_rowMarks[cell.y] = !m_rowMarks[cell.y];
  if (hit == 2 && cell.x >= 0 && cell.x < m_columnMarkCount) m_columnMarks[cell.x] = !m_columnMarks[cell.x];
}

void ZDBase::OnMouseMove(ZMouseEvent e) {
  RefreshVisibleImageRect();
  if (m_state & kStateCaptured) {
    // The step since the last event, so m_pointer is updated after the tool has run;
    // m_dragDistance counts from the press, or from where the hand last scrolled.
    m_moveDelta = ZPoint{e.x - m_pointer.x, e.y - m_pointer.y};
    m_lastMouseEvent = e;
    m_dragDistance = ZPoint{e.x - m_mouseDownPos.x, e.y - m_mouseDownPos.y};
    ToolMouseMove(m_activeTool, e);
  } else {
    ToolSetCursor(m_activeTool, e);
  }
  m_pointer = ZPoint{e.x, e.y};
  m_cursorPoint = GetCursorImagePoint();
  RedrawStatusStrip();
}

void ZDBase::OnMouseUp(ZMouseEvent e) {
  if (!m_buttonDown) return;
  m_buttonDown = false;
  m_pointer = ZPoint{e.x, e.y};
  m_cursorPoint = GetCursorImagePoint();
  RedrawStatusStrip();
  if (m_state & kStateCaptured) {
    ToolMouseUp(m_activeTool, e);
    ReleaseMouse();
  }
  m_activeTool = m_toolAtMouseDown;
  if ((m_displayFlags & kDisplayClickNotify) && (m_viewFlags & kViewClickAccepted)) {
    if (IsButton(e, ZMouseEvent::kLeftButton)) Notify(kCanvasLeftUp);
    else if (IsButton(e, ZMouseEvent::kRightButton)) Notify(kCanvasRightUp);
  }
  m_viewFlags |= kViewClickAccepted;
}

void ZDBase::OnMouseDoubleClick(ZMouseEvent e) {
  if (InputBlocked()) return;
  RefreshVisibleImageRect();
  if (!m_visibleImageRect.Contains(e.x, e.y) || !(m_displayFlags & kDisplayClickNotify)) return;
  if (IsButton(e, ZMouseEvent::kLeftButton)) Notify(kCanvasLeftDouble);
  else if (IsButton(e, ZMouseEvent::kRightButton)) Notify(kCanvasRightDouble);
}

void ZDBase::OnMouseWheel(ZMouseEvent e) {
  // Stored before the notification is posted, so that its receiver can read the event; the wheel
  // scrolls nothing here.
  m_lastMouseEvent = e;
  if (m_displayFlags & kDisplayClickNotify) PostNotify(kCanvasWheel);
}

// ---- Keys and timer ----

void ZDBase::OnKeyDown(const ZKeyPart& key, bool* handled) {
  ZFrame::OnKeyDown(key, handled);
  if (InputBlocked()) return;
  const int code = key.keyCode;
  if (code == VK_ESCAPE || code == VK_RETURN) {
    EndTool(m_activeTool);
    return;
  }
  if (!(m_displayFlags & kDisplayEditingKeys)) return;
  if (code == VK_DELETE) {
    ClearSelectedArea(true);
    return;
  }
  // Exactly Ctrl: Ctrl+Shift+C or Ctrl+Alt+V stops here.
  if ((key.modifiers & (ZKeyPart::kCtrl | ZKeyPart::kShift | ZKeyPart::kAlt)) != ZKeyPart::kCtrl) return;
  if (code == 'C') CopySelection(true);
  else if (code == 'X') CutSelection(true);
  else if (code == 'V') Paste();
}

void ZDBase::OnTimer(UINT_PTR id) {
  if (id != static_cast<UINT_PTR>(ZAutoScroller::kTimerId)) {
    ZFrame::OnTimer(id);
    return;
  }
  // Direction bits combine, so one tick can step both bars.
  const uint16_t d = m_autoScroller.directions;
  bool moved = false;
  if (d & ZAutoScroller::kUp) moved |= StepFrameBar(true, false);
  if (d & ZAutoScroller::kDown) moved |= StepFrameBar(true, true);
  if (d & ZAutoScroller::kLeft) moved |= StepFrameBar(false, false);
  if (d & ZAutoScroller::kRight) moved |= StepFrameBar(false, true);
  // Scrolling moves the image under a resting pointer, so its image point is taken anew.
  m_cursorPoint = GetCursorImagePoint();
  if (moved) Redraw();
}

// ---- Tools ----

LRESULT ZDBase::SetTool(int tool, int alternative) {
  m_selectedTool = alternative ? alternative : tool;
  m_previousTool = m_activeTool;
  // The old tool ends while the selection state and the corners still describe it, since the lines
  // below reset them.
  if (tool != m_activeTool) EndTool(m_activeTool);
  m_activeTool = tool;
  m_selectionState = kSelectionNone;
  m_viewFlags &= static_cast<uint16_t>(~(kViewClearPending | kViewGreenMarquee));
  SetMarqueeState(0);
  m_corner0 = m_corner1 = ZPoint{};
  m_displayFlags &= static_cast<uint16_t>(~kDisplaySnapNearest);
  if (tool == kToolSingleCell) {
    m_editFlags |= kEditMarqueeWhileForming;
    SetMarqueeState(1);
    m_displayFlags &= static_cast<uint16_t>(~kDisplayHandScrolls);
    m_viewFlags &= static_cast<uint16_t>(~kViewRightDrags);
  } else if (tool == kToolColourPicker) {
    SetMarqueeState(0);
  } else if (tool == kToolVectorSnap) {
    m_displayFlags |= kDisplaySnapNearest;
  }
  // Keeps OnMouseUp from restoring the old tool when the change happens between press and release,
  // as the colour picker's does.
  m_toolAtMouseDown = tool;
  return Notify(kCanvasToolChanged);
}

void ZDBase::EndTool(int tool) {
  if (tool == kToolRangeSelect) EndSelection(true);
}

void ZDBase::SetCursorShape(HCURSOR cursor) { ::SetCursor(cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW)); }

void ZDBase::ToolMouseDown(int tool, const ZMouseEvent& e) {
  if (!m_visibleImageRect.Contains(e.x, e.y)) return;
  const bool left = IsButton(e, ZMouseEvent::kLeftButton);
  const bool right = IsButton(e, ZMouseEvent::kRightButton);
  switch (tool) {
    case kToolHand:
      if ((left || (right && (m_viewFlags & kViewRightDrags)) || IsButton(e, ZMouseEvent::kMiddleButton)) &&
          (m_displayFlags & kDisplayHandScrolls))
        SetCursorShape(m_cursors[kCursorHandGrasp]);
      break;
    case kToolRangeSelect:
      if (left) {
        SelectionMouseDown(kToolRangeSelect, e);
      } else if (right) {
        m_contextMenuPoint = ZPoint{e.x, e.y};
        m_chosenCommand = 0;
        if (m_contextMenuText.IsEmpty()) break;
        const int number = m_contextMenuNumbers[(m_editFlags & kEditMarqueeWhileForming) ? 1 : 0];
        if (ZContextMenu::Open(this, &m_contextMenu, m_contextMenuText, number, e.x, e.y)) {
          Notify(kCanvasContextMenuOpening);
          const int chosen = ZContextMenu::Track(&m_contextMenu);
          if (chosen) {
            // Set before notifying, so that the receiver can read it; it stays 0 when the menu is
            // dismissed.
            m_chosenCommand = chosen;
            Notify(kCanvasContextCommand);
          }
        }
      }
      break;
    case kToolSingleCell:
      if (left) {
        // The old corners are kept because SelectCellAt may move them: the old box is redrawn with
        // the marquee off, which erases it, then the new one with it on.
        const ZPoint old0 = m_corner0, old1 = m_corner1;
        if (SelectCellAt(m_cursorPoint.x, m_cursorPoint.y)) {
          SetMarqueeState(0);
          RedrawImageRect(old0.x, old0.y, old1.x, old1.y);
          SetMarqueeState(1);
          RedrawCorners();
        }
      }
      break;
    default:
      break;
  }
}

void ZDBase::ToolMouseMove(int tool, const ZMouseEvent& e) {
  if (tool == kToolRangeSelect) {
    if (Held(e, ZMouseEvent::kLeft)) SelectionMouseMove(kToolRangeSelect, e);
    return;
  }
  if (tool != kToolHand) return;
  const bool drags = Held(e, ZMouseEvent::kLeft) || Held(e, ZMouseEvent::kMiddle) ||
                     (Held(e, ZMouseEvent::kRight) && (m_viewFlags & kViewRightDrags));
  if (!drags) return;
  if (m_displayFlags & kDisplayHandScrolls) SetCursorShape(m_cursors[kCursorHandGrasp]);
  // The bars count cells: the image follows the pointer at any cell size.
  const int s = CellSize();
  // Screen pixels become whole cells: at zoom 2 and cell size 16, a drag of 70 gives 35 image
  // pixels and so 2 cells. A zoom below 1 counts as 1. The cast and the division truncate toward
  // zero, so less than a cell gives 0 in either direction.
  const int dx = static_cast<int>(m_dragDistance.x / std::max(FrameZoomX(), 1.0)) / s;
  const int dy = static_cast<int>(m_dragDistance.y / std::max(FrameZoomY(), 1.0)) / s;
  // Negated because the image follows the hand: dragging right moves the bar back.
  ScrollFrameBar(false, -dx);
  ScrollFrameBar(true, -dy);
  if (dx || dy) {
    // The next distance starts here once a cell's worth has been dragged. Below that the start
    // stays, so slow movement adds up until it makes a step.
    m_mouseDownPos = ZPoint{e.x, e.y};
    Redraw();
  }
}

void ZDBase::ToolMouseUp(int tool, const ZMouseEvent& e) {
  // Stopped first, whichever tool is released, so that auto-scrolling does not go on after the
  // drag.
  m_autoScroller.Stop();
  const bool left = IsButton(e, ZMouseEvent::kLeftButton);
  switch (tool) {
    case kToolRangeSelect:
      if (left) SelectionMouseUp(kToolRangeSelect, e);
      break;
    case kToolColourPicker:
      if (left) {
        // A left pick returns to the previous tool before posting kCanvasPicked; a right pick
        // posts it and keeps the picker, so several colours can be picked in turn.
        const ZPoint p = GetCursorImagePoint();
        SelectCellAt(p.x, p.y);
        SetTool(m_previousTool, 0);
        PostNotify(kCanvasPicked);
      } else if (IsButton(e, ZMouseEvent::kRightButton)) {
        const ZPoint p = GetCursorImagePoint();
        SelectCellAt(p.x, p.y);
        PostNotify(kCanvasPicked);
      }
      break;
    case kToolHand:
    case kToolSingleCell:
      if ((left || IsButton(e, ZMouseEvent::kMiddleButton)) && (m_displayFlags & kDisplayHandScrolls))
        SetCursorShape(m_cursors[kCursorHandOpen]);
      break;
    default:
      break;
  }
}

void ZDBase::ToolSetCursor(int tool, const ZMouseEvent& e) {
  if (!m_visibleImageRect.Contains(e.x, e.y)) {
    SetCursorShape(nullptr);
    return;
  }
  switch (tool) {
    case kToolHand:
      SetCursorShape((m_displayFlags & kDisplayHandScrolls) ? m_cursors[kCursorHandOpen] : nullptr);
      break;
    case kToolRangeSelect:
      // Until a range is finished the range cursor shows; afterwards the move cursor marks the
      // inside of the selection and the arrow the rest.
      if (m_selectionState <= kSelectionForming) {
        SetCursorShape(m_cursors[kCursorRange]);
      } else {
        const ZPoint p = GetCursorImagePoint();
        SetCursorShape(GetSelectionRect().Contains(p.x, p.y) ? LoadCursorW(nullptr, IDC_SIZEALL) : nullptr);
      }
      break;
    case kToolColourPicker:
      SetCursorShape(m_cursors[kCursorPicker]);
      break;
    default:
      SetCursorShape(nullptr);
      break;
  }
}
