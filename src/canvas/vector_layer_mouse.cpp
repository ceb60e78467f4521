// ZPBoxV and the mouse: the handle list, picking by click or rubber band, hovering, moving and
// copy-moving the selection, dragging handles to resize the selection or reshape one shape,
// the nudge keys, and the line tool drawing lines or stamping its template.
#include <algorithm>
#include <cmath>

#include "canvas/vector_layer.h"
#include "foundation/charset.h"

namespace {

bool Inside(const ZRect& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

ZRect Normal(const ZRect& r) {
  return ZRect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

ZRect Grown(const ZRect& r, int by) { return ZRect{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// The device frame HitTest reads: origin and both extents of the mapped rectangle.
ZShapeFrame DeviceFrame(const ZRect& d) {
  return ZShapeFrame{double(d.left), double(d.top), double(d.right - d.left), 0, 0,
                     double(d.bottom - d.top)};
}

void StateBegin(ZPBoxV* layer, const char* name) { layer->OnEditStateBegin(ZStr(name)); }
void StateEnd(ZPBoxV* layer, const char* name) { layer->OnEditStateEnd(ZStr(name)); }

}  // namespace

// Parts 1 and 2 are the ends of the diagonal, so a line stops after them; 3 and 4 are the other
// corners, 5 to 8 the top, bottom, left and right edges. Shape handles are centred on their point,
// bounds handles lie inside the box: for a left-top of (10, 20) the first covers 7..13 by 17..23,
// the second 10..16 by 20..26.
void AddShapeHandles(ZShapeHandleList* list, int32_t type, int32_t position, int16_t style,
                     const ZRect& d, const ZRect& c) {
  const int L = d.left, T = d.top, R = d.right, B = d.bottom;
  const int mx = (L + R) / 2, my = (T + B) / 2;
  const int h = kHandleHalf, w = kHandleSize - 1;
  struct Part {
    ZRect shape, bounds;
    ZPoint canvas;
  };
  const Part parts[8] = {
      {{L - h, T - h, L + h, T + h}, {L, T, L + w, T + w}, {c.left, c.top}},
      {{R - h, B - h, R + h, B + h}, {R - w, B - w, R, B}, {c.right, c.bottom}},
      {{R - h, T - h, R + h, T + h}, {R - w, T, R, T + w}, {c.right, c.top}},
      {{L - h, B - h, L + h, B + h}, {L, B - w, L + w, B}, {c.left, c.bottom}},
      {{mx - h, T - h, mx + h, T + h}, {mx - h, T, mx + h, T + w}, {c.left, c.bottom}},
      {{mx - h, B - h, mx + h, B + h}, {mx - h, B - w, mx + h, B}, {c.left, c.bottom}},
      {{L - h, my - h, L + h, my + h}, {L, my - h, L + w, my + h}, {c.left, c.bottom}},
      {{R - h, my - h, R + h, my + h}, {R - w, my - h, R, my + h}, {c.left, c.bottom}},
  };
  const int count = type == kShapeLine ? 2 : 8;
  for (int i = 0; i < count; ++i) {
    auto* s = new (std::nothrow) ZShape_Sels();
    if (!s) return;
    const ZRect& r = style == kHandleBounds ? parts[i].bounds : parts[i].shape;
    s->canvasX = parts[i].canvas.x;
    s->canvasY = parts[i].canvas.y;
    s->left = r.left;
    s->top = r.top;
    s->right = r.right;
    s->bottom = r.bottom;
    s->position = position;
    s->part = static_cast<int16_t>(i + 1);
    s->style = style;
    if (!list->Add(s)) delete s;
  }
}

// ---- The handle list ----

void ZPBoxV::UpdateShapeSelection() {
  // The handles, the count, the boxes and the selection frame are rebuilt from the m_selected
  // flags, so call this after a flag or a selected frame has changed. With nothing selected it
  // leaves the old boxes and m_currentShape as they were.
  m_handles.Clear();
  m_selectedCount = 0;
  const Mapping map = CurrentMapping();
  ZRect u;
  int n = 0;
  ForEachShape(m_shapes.m_shapes, [&](ZShape* s) {
    if (s->m_selected != 1) return;
    const ZRect d = Normal(map.FrameToDevice(s->m_frame));
    u = n == 0 ? d : ZRect{std::min(u.left, d.left), std::min(u.top, d.top), std::max(u.right, d.right),
                           std::max(u.bottom, d.bottom)};
    ++n;
  });
  if (n == 0) {
    NotifySelection(false);
    return;
  }
  m_selectedCount = n;
  m_shapeSelectionRect = DeviceRectToCanvas(u.left, u.top, u.right, u.bottom);
  // The margin is in device pixels: a selection spanning 100..200 gets a box from 88 to 212.
  m_selectionBox = Grown(u, kSelectionBoxMargin);
  m_moveRects[0] = m_moveRects[1] = m_selectionBox;
  m_selectionFrame.Clear();
  m_selectionFrame.m_style |= static_cast<uint32_t>(kClassPointMarker) << kShapeClassShift;
  m_selectionFrame.m_type = kShapePointMarker;
  const ZRect& r = m_shapeSelectionRect;
  m_selectionFrame.m_frame = CanvasRectToFrame(r.left, r.top, r.right, r.bottom);
  // The frame stands for the whole selection from here on. It is a member of the layer, not an
  // element of the set, so it has to be moved separately.
  m_currentShape = &m_selectionFrame;
  // Added before the shapes' own handles, so that HitHandle, which takes the first match, prefers
  // the bounds where handles overlap.
  AddShapeHandles(&m_handles, kShapePointMarker, -1, kHandleBounds, m_selectionBox, m_shapeSelectionRect);
  int32_t position = 0;
  ForEachShape(m_shapes.m_shapes, [&](ZShape* s) {
    // Unselected shapes are counted too, because BeginHandleDrag looks the position up in the
    // whole set.
    ++position;
    if (s->m_selected != 1) return;
    const ZShapeFrame& f = s->m_frame;
    AddShapeHandles(&m_handles, s->m_type, position, n == 1 ? kHandleOnly : kHandleOfSeveral,
                    map.FrameToDevice(f), FrameToCanvasRect(f.x, f.y, f.ax, f.by));
  });
  NotifySelection(true);
}

// Returns the shape's position, -1 for the selection bounds or 0 for no handle. Both outputs may
// be null; on a miss they are set to 0.
int32_t ZPBoxV::HitHandle(int32_t* part, int16_t* style, int x, int y) {
  for (ZListNode* n = m_handles.first; n; n = n->next) {
    const auto* h = static_cast<const ZShape_Sels*>(n->element);
    if (x < h->left || x > h->right || y < h->top || y > h->bottom) continue;
    if (part) *part = h->part;
    if (style) *style = h->style;
    return h->position;
  }
  if (part) *part = 0;
  if (style) *style = 0;
  return 0;
}

void ZPBoxV::ClearShapeSelection() {
  // Worked out before things are cleared, so that an already empty selection causes no redraw and
  // no notification.
  bool any = m_handles.Count() > 0;
  ForEachShape(m_shapes.m_shapes, [&](ZShape* s) {
    any = any || s->m_selected;
    s->m_selected = 0;
  });
  m_handles.Clear();
  m_moveRects[0] = m_moveRects[1] = ZRect{};
  if (m_currentShape != m_drawingLine || !m_drawingLine) m_currentShape = nullptr;
  m_referenceRect = ZRect{};
  if (any) {
    Redraw();
    NotifySelection(false);
  }
}

void ZPBoxV::DropHandles() {
  m_handles.Clear();
  Redraw();
  NotifySelection(false);
}

// ---- Picking ----

bool ZPBoxV::SelectAtPoint(bool additive, bool clearOnMiss, int x, int y) {
  const Mapping map = CurrentMapping();
  ZShape* winner = nullptr;
  double best = kHitMiss;
  ForEachShape(m_shapes.m_shapes, [&](ZShape* s) {
    // Without additive each flag is cleared before the test, so the winner can be found selected,
    // and toggled off, only in additive mode.
    if (!additive) s->m_selected = 0;
    const ZRect d = map.FrameToDevice(s->m_frame);
    // A cheap rejection before the real test; two pixels of slack keep flat frames, such as that
    // of a horizontal line, pickable.
    if (!Inside(Grown(Normal(d), 2), x, y)) return;
    const double distance =
        s->HitTest(map.hitX, map.hitY, m_vectorUnit, m_vectorScale, DeviceFrame(d), x, y, map.origin.x, map.origin.y);
    // Strictly less: of equally near shapes the first in the set wins.
    if (distance < best) {
      best = distance;
      winner = s;
    }
  });
  if (winner && best <= 4.0) {
    if (winner->m_selected) {
      winner->m_selected = 0;
      // If this was the last selected shape, UpdateShapeSelection leaves m_currentShape alone, so
      // it has to be null already. Otherwise it is pointed at the selection frame there.
      m_currentShape = nullptr;
    } else {
      winner->m_selected = 1;
      m_currentShape = winner;
    }
    StateBegin(this, "SelLine");
    UpdateShapeSelection();
    Redraw();
    return true;
  }
  if (clearOnMiss) {
    ClearShapeSelection();
    Redraw();
  }
  return false;
}

double ZPBoxV::SelectedHitDistance(int x, int y) {
  const Mapping map = CurrentMapping();
  // Stands for a miss: it lies above the limit of 8 that SelectionHover applies, and it is also
  // the result when nothing is selected.
  double best = 12.0;
  ForEachShape(m_shapes.m_shapes, [&](ZShape* s) {
    if (!s->m_selected) return;
    const ZRect d = map.FrameToDevice(s->m_frame);
    if (!Inside(Grown(Normal(d), 2), x, y)) return;
    best = std::min(best, s->HitTest(map.hitX, map.hitY, m_vectorUnit, m_vectorScale, DeviceFrame(d), x, y,
                                     map.origin.x, map.origin.y));
  });
  return best;
}

// Selects the shapes lying wholly inside the band and replaces the former selection; the corners
// may come in either order. With a band ending at x 50, a shape ending at 51 still counts and one
// ending at 52 does not.
bool ZPBoxV::SelectInRect(int x0, int y0, int x1, int y1) {
  const ZRect band = Normal(ZRect{x0, y0, x1, y1});
  int selected = 0;
  ForEachShape(m_shapes.m_shapes, [&](ZShape* s) {
    const ZShapeFrame& f = s->m_frame;
    const ZRect c = Normal(FrameToCanvasRect(f.x, f.y, f.ax, f.by));
    // The far edges have one unit of slack.
    s->m_selected = c.left >= band.left && c.top >= band.top && c.right <= band.right + 1 &&
                    c.bottom <= band.bottom + 1;
    selected += s->m_selected;
  });
  if (selected == 0) {
    ClearShapeSelection();
    return false;
  }
  StateBegin(this, "SelLine2");
  UpdateShapeSelection();
  Redraw();
  return true;
}

// ---- Hover ----

void ZPBoxV::ToolSetCursor(int tool, const ZMouseEvent& e) {
  const ZPoint p = DevicePoint(e);
  m_lastShapePoint = ClientToShape(p.x, p.y);
  if (tool == kToolRangeSelect && InVectorSelection()) {
    SelectionHover(e);
    return;
  }
  if (tool == kToolVectorSnap) {
    SetCursorShape(m_vectorCursors[kCursorVectorLine]);
    if ((m_vectorFlags & kVectorTemplateMode) && m_toolTemplate && m_vectorScale > 0) {
      // Half a cell in canvas units. With a cell size of 8, a vector scale of 1 and half sizes of
      // 2, h is 4 and the template reaches 8 units to each side of the snapped point.
      const double h = CellSize() * (1 / m_vectorScale) * 0.5;
      // Rounded down rather than truncated, so that the grid stays regular below zero: with a step
      // of 10, 27 snaps to 20 and -3 to -10.
      const double x = std::floor(m_lastShapePoint.x / m_snapSteps[0]) * m_snapSteps[0];
      const double y = std::floor(m_lastShapePoint.y / m_snapSteps[1]) * m_snapSteps[1];
      ZShapeFrame::FromRealRect(&m_toolTemplate->m_frame,
                                ZRealRect{x - m_templateHalfSizes[0] * h, y - m_templateHalfSizes[1] * h,
                                          x + m_templateHalfSizes[0] * h, y + m_templateHalfSizes[1] * h});
      Redraw();
    }
    return;
  }
  ZPBox::ToolSetCursor(tool, e);
}

// Decides what the next left press does: SelectionDown reads the armed flags set here instead of
// testing again. Handles are tried before the selection itself, and arming one of the two flags
// drops the other.
void ZPBoxV::SelectionHover(const ZMouseEvent& e) {
  const ZPoint p = DevicePoint(e);
  int32_t part = 0;
  const int32_t r = HitHandle(&part, nullptr, p.x, p.y);
  if (r == -1 || r > 0) {
    m_vectorFlags |= kVectorHandleArmed;
    m_vectorFlags &= static_cast<uint16_t>(~kVectorMoveArmed);
    if (r > 0) {
      SetCursorShape(m_vectorCursors[kCursorCross]);
    } else {
      static const LPCWSTR kSizing[4] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS, IDC_SIZEWE};
      // The parts pair up by direction: 1 and 2 give index 0, 3 and 4 give 1, 5 and 6 give 2, 7
      // and 8 give 3.
      SetCursorShape(LoadCursorW(nullptr, kSizing[std::clamp((part - 1) / 2, 0, 3)]));
    }
    return;
  }
  ZRect area = Normal(m_moveRects[1]);
  // An area without width or height is widened by one pixel on both sides so that it can be hit.
  if (area.left == area.right) --area.left, ++area.right;
  if (area.top == area.bottom) --area.top, ++area.bottom;
  bool overSelection = false;
  if (Inside(area, p.x, p.y)) {
    overSelection = SelectedHitDistance(p.x, p.y) <= 8;
    // No selected shape is near, but the frame around them may be: while something is selected
    // UpdateShapeSelection leaves m_currentShape on the selection frame, which is tested here
    // against the box including its margin.
    if (!overSelection && m_currentShape) {
      const ZPoint o = GetScaledScrollOrigin();
      const ZRect& b = m_selectionBox;
      const ZShapeFrame box{double(b.left), double(b.top), double(b.right - b.left), 0, 0, double(b.bottom - b.top)};
      overSelection = m_currentShape->HitTest(XScale(), YScale(), m_vectorUnit, m_vectorScale, box, p.x, p.y, o.x, o.y) <= 8;
    }
  }
  if (overSelection) {
    m_vectorFlags &= static_cast<uint16_t>(~kVectorHandleArmed);
    m_vectorFlags |= kVectorMoveArmed;
    SetCursorShape(m_vectorCursors[kCursorSizeAll]);
    return;
  }
  SetCursorShape(m_cursors[kCursorRange]);
  m_vectorFlags &= static_cast<uint16_t>(~(kVectorHandleArmed | kVectorMoveArmed));
}

// ---- Dispatch ----

void ZPBoxV::ToolMouseDown(int tool, const ZMouseEvent& e) {
  if (tool == kToolRangeSelect && InVectorSelection()) {
    SelectionDown(e);
    return;
  }
  if (tool == kToolVectorSnap) {
    if (e.EventButton() == ZMouseEvent::kLeftButton) LineDown(e);
    return;
  }
  ZPBox::ToolMouseDown(tool, e);
}

void ZPBoxV::ToolMouseMove(int tool, const ZMouseEvent& e) {
  if (tool == kToolRangeSelect && InVectorSelection()) {
    if (e.buttons & ZMouseEvent::kLeft) SelectionMove(e);
    return;
  }
  if (tool == kToolVectorSnap) {
    if (e.buttons & ZMouseEvent::kLeft) LineMove(e);
    return;
  }
  ZPBox::ToolMouseMove(tool, e);
}

void ZPBoxV::ToolMouseUp(int tool, const ZMouseEvent& e) {
  if (tool == kToolRangeSelect && InVectorSelection()) {
    // Stopped whichever button was released, before the button is checked.
    m_autoScroller.Stop();
    if (e.EventButton() == ZMouseEvent::kLeftButton) SelectionUp(e);
    return;
  }
  if (tool == kToolVectorSnap) {
    m_autoScroller.Stop();
    if (e.EventButton() == ZMouseEvent::kLeftButton) LineUp(e);
    return;
  }
  ZPBox::ToolMouseUp(tool, e);
}

// ---- Vector selection ----

void ZPBoxV::SelectionDown(const ZMouseEvent& e) {
  // The two armed flags are left out because the hover before this press set them and the branches
  // below depend on them.
  m_vectorFlags &= static_cast<uint16_t>(~(kVectorMoved | kVectorCopyPending | kVectorRubberBand));
  const ZPoint p = DevicePoint(e);
  if (e.EventButton() == ZMouseEvent::kRightButton) {
    OpenShapeContextMenu(e);
    return;
  }
  if (e.EventButton() != ZMouseEvent::kLeftButton) return;
  SetMoveKind(kMoveNone);
  m_moveUndoPending = false;
  const bool shift = (e.modifiers & ZMouseEvent::kShift) != 0;
  const bool ctrl = (e.modifiers & ZMouseEvent::kCtrl) != 0;
  if (m_vectorFlags & kVectorMoveArmed) {
    if (shift) {
      // A toggle, not a move: nothing stays armed for a drag.
      SelectAtPoint(true, false, p.x, p.y);
      m_vectorFlags &= static_cast<uint16_t>(~kVectorMoveArmed);
      return;
    }
    if (ctrl) {
      SetMoveKind(kMoveCopy);
      m_vectorFlags |= kVectorCopyPending;
    } else {
      StateBegin(this, "MoveLine");
      SetMoveKind(kMovePlain);
      m_moveUndoPending = true;
    }
    BeginMove();
    return;
  }
  if (m_vectorFlags & kVectorHandleArmed) {
    StateBegin(this, "ModifyPoint");
    // The hit is looked up again at the press point, which also yields the part; a position of 0
    // makes BeginHandleDrag return at once.
    m_hitPosition = HitHandle(&m_hitPart, nullptr, p.x, p.y);
    BeginHandleDrag();
    return;
  }
  if (SelectAtPoint(shift, true, p.x, p.y)) return;
  StateBegin(this, "SelLineR");
  m_vectorFlags |= kVectorRubberBand;
  // SelectionMove and SelectionUp handle the rubber band only while this is 0.
  m_selectedCount = 0;
  BeginFigure(kToolRangeSelect, e);
}

void ZPBoxV::OpenShapeContextMenu(const ZMouseEvent& e) {
  m_contextMenuPoint = ZPoint{e.x, e.y};
  m_chosenCommand = 0;
  if (m_contextMenuText.IsEmpty()) return;
  // Entry 1 is the menu for a click on the selection, entry 0 the one for a click elsewhere.
  const int number = m_vectorMenuNumbers[(m_vectorFlags & kVectorMoveArmed) ? 1 : 0];
  if (!ZContextMenu::Open(this, &m_contextMenu, m_contextMenuText, number, e.x, e.y)) return;
  Notify(kCanvasVectorContextMenuOpening);
  const int chosen = ZContextMenu::Track(&m_contextMenu);
  if (chosen) {
    m_chosenCommand = chosen;
    Notify(kCanvasVectorContextCommand);
  }
}

void ZPBoxV::SelectionMove(const ZMouseEvent& e) {
  m_vectorFlags &= static_cast<uint16_t>(~kVectorRubberBand);
  if (m_vectorFlags & kVectorMoveArmed) {
    // MoveStep and HandleDragStep read m_figureEnd, so the figure is tracked before either of them
    // runs.
    TrackFigure(kToolRangeSelect, e, 1, false);
    MoveStep();
  } else if (m_vectorFlags & kVectorHandleArmed) {
    TrackFigure(kToolRangeSelect, e, 1, false);
    HandleDragStep();
  } else if (m_selectedCount == 0) {
    m_vectorFlags |= kVectorRubberBand;
    TrackFigure(kToolRangeSelect, e, 1, false);
    Redraw();
  }
  m_autoScroller.Update(e.x, e.y);
}

void ZPBoxV::SelectionUp(const ZMouseEvent& e) {
  if (m_vectorFlags & kVectorMoveArmed) {
    if (!(m_vectorFlags & kVectorMoved)) {
      // A press without movement: EndMove brings back the handles that BeginMove dropped, and
      // nothing is recorded.
      EndMove();
      m_vectorFlags &= static_cast<uint16_t>(~kVectorMoved);
      return;
    }
    const int kind = MoveKind();
    if (kind == kMoveNone) RecordShapeUndoFromBackup();
    EndMove();
    // MoveStep pushed the "before" at the first real step; this adds the "after", and the fresh
    // backup follows.
    RecordShapeRedo(1, 0);
    SaveShapeBackup();
    LabelAndNotify(kind == kMoveCopy ? "Line Duplicated" : "Line Moved");
    StateEnd(this, "SelLine");
    SetMoveKind(kMoveNone);
    m_vectorFlags &= static_cast<uint16_t>(~kVectorMoved);
    return;
  }
  if (m_vectorFlags & kVectorHandleArmed) {
    if (!(m_vectorFlags & kVectorMoved)) {
      EndHandleDrag();
      m_vectorFlags &= static_cast<uint16_t>(~kVectorMoved);
      return;
    }
    // The frames changed during the drag, so the "before" comes from the backup that
    // BeginHandleDrag saved. EndHandleDrag runs next so that the shape is no longer under edit
    // when the "after" is taken.
    RecordShapeUndoFromBackup();
    EndHandleDrag();
    RecordShapeRedo(1, 0);
    SaveShapeBackup();
    StateEnd(this, "ModifyPoint");
    LabelAndNotify("Modify Point");
    m_vectorFlags &= static_cast<uint16_t>(~kVectorMoved);
    return;
  }
  if (m_selectedCount != 0) return;
  (void)e;
  // Both ends count, so a plain click measures 1 by 1 and just drops the handles, while a drag
  // from 5 to 8 is 4 wide.
  const int w = std::abs(m_figureEnd.x - m_figureAnchor.x) + 1;
  const int h = std::abs(m_figureEnd.y - m_figureAnchor.y) + 1;
  if (w > 1 || h > 1) EndSelectionDrag();
  else DropHandles();
  m_vectorFlags &= static_cast<uint16_t>(~kVectorRubberBand);
  StateEnd(this, "SelLineR");
}

void ZPBoxV::EndSelectionDrag() {
  if (!InVectorSelection()) return;
  m_selectionState = kSelectionNone;
  m_vectorFlags &= static_cast<uint16_t>(~kVectorRubberBand);
  SelectInRect(m_figureAnchor.x, m_figureAnchor.y, m_figureEnd.x, m_figureEnd.y);
  EndSelection(false);
  Redraw();
}

void ZPBoxV::LabelAndNotify(const char* label) {
  SetActionLabel(label);
  NotifyModified();
}

// ---- Moving ----

void ZPBoxV::BeginMove() {
  m_handles.Clear();
  const double zx = ZoomVX(), zy = ZoomVY();
  // Device pixels divided by the zoom, without the scroll origin: at a zoom of 2, 250 becomes 125.
  auto scaled = [&](int x, int y) { return ZPoint{TruncateToInt(x / zx), TruncateToInt(y / zy)}; };
  m_corner0 = scaled(m_moveRects[0].left, m_moveRects[0].top);
  m_corner1 = scaled(m_moveRects[0].right, m_moveRects[0].bottom);
  m_figureAnchor = scaled(m_moveRects[1].left, m_moveRects[1].top);
  m_figureEnd = scaled(m_moveRects[1].right, m_moveRects[1].bottom);
  RedrawImageRect(m_figureAnchor.x, m_figureAnchor.y, m_figureEnd.x, m_figureEnd.y);
  // A negative x means that there is no reference point yet, so the first MoveStep only stores one
  // and moves nothing.
  m_lastMovePoint = ZPoint{-1, -1};
}

void ZPBoxV::MoveStep() {
  const ZPoint end = m_figureEnd;
  if (m_lastMovePoint.x >= 0 && (end.x != m_lastMovePoint.x || end.y != m_lastMovePoint.y)) {
    m_vectorFlags |= kVectorMoved;
    // Pushed before the first change and once per drag, so that one undo takes back the whole move
    // rather than a single step.
    if (m_moveUndoPending) {
      RecordShapeUndo();
      m_moveUndoPending = false;
    }
    if ((m_vectorFlags & kVectorCopyPending) && MoveKind() == kMoveCopy) {
      RecordShapeUndo();
      // Made at the first real step, so a Ctrl click without movement leaves no copies. The
      // originals stay selected and move on, while the unselected copies remain in the old place.
      DuplicateSelected();
      m_vectorFlags &= static_cast<uint16_t>(~kVectorCopyPending);
    }
    if (m_currentShape) {
      // The shapes move by the difference to the previous step, not to the press: going from x 40
      // to 43 gives 3.
      MoveSelectedBy(end.x - m_lastMovePoint.x, end.y - m_lastMovePoint.y);
      m_toolFlags |= kToolPreview;
      Redraw();
    }
  }
  m_lastMovePoint = end;
}

void ZPBoxV::DuplicateSelected() {
  // The count is fixed beforehand because the copies are added to the same list; without it the
  // loop would walk over them too.
  const int32_t count = m_shapes.Count();
  ZListNode* n = m_shapes.m_shapes.first;
  for (int32_t i = 0; i < count && n; ++i, n = n->next) {
    auto* s = static_cast<ZShape*>(n->element);
    if (!s->m_selected) continue;
    s->m_id = m_shapes.m_nextId++;
    ZShape* copy = ZShape::NewCopy(*s);
    if (!copy) continue;
    copy->m_selected = copy->m_underEdit = 0;
    if (!m_shapes.m_shapes.Add(copy)) delete copy;
  }
  Redraw();
}

// dx and dy are canvas units. Frames take them divided by u, the device boxes multiplied by the
// zoom and truncated: 3 units at a zoom of 1.5 shift a box by 4 pixels. What is cut off can add up
// over a drag until UpdateShapeSelection works the boxes out from the frames again.
void ZPBoxV::MoveSelectedBy(int dx, int dy) {
  if (m_shapes.Count() == 0) return;
  const double u = m_vectorUnit != 0 ? m_vectorUnit : 1;
  m_shapes.MoveBy(dx / u, dy / u, true);
  const int mx = TruncateToInt(dx * ZoomVX()), my = TruncateToInt(dy * ZoomVY());
  for (ZRect& r : m_moveRects) r = ZRect{r.left + mx, r.top + my, r.right + mx, r.bottom + my};
  m_corner0 = ZPoint{m_corner0.x + dx, m_corner0.y + dy};
  m_corner1 = ZPoint{m_corner1.x + dx, m_corner1.y + dy};
  m_figureAnchor = ZPoint{m_figureAnchor.x + dx, m_figureAnchor.y + dy};
  m_figureEnd = ZPoint{m_figureEnd.x + dx, m_figureEnd.y + dy};
  // The selection frame is not in the set, so MoveBy did not reach it.
  if (m_currentShape && m_currentShape->m_type == kShapePointMarker) {
    m_currentShape->m_frame.x += dx / u;
    m_currentShape->m_frame.y += dy / u;
  }
}

void ZPBoxV::EndMove() {
  if (m_vectorFlags & kVectorMoved) {
    SetModified(true);
    m_hitPosition = m_hitPart = 0;
  }
  UpdateShapeSelection();
  m_selectionState = kSelectionNone;
  Redraw();
}

void ZPBoxV::NudgeSelection(int key) {
  // Truncated to whole units: with a unit of 1, a snap step of 0.8 gives 0, and the check below
  // then returns before an empty step is recorded.
  const int sx = TruncateToInt(m_vectorUnit * m_snapSteps[0]);
  const int sy = TruncateToInt(m_vectorUnit * m_snapSteps[1]);
  int dx = 0, dy = 0;
  switch (key) {
    case VK_LEFT: dx = -sx; break;
    case VK_UP: dy = -sy; break;
    case VK_RIGHT: dx = sx; break;
    case VK_DOWN: dy = sy; break;
    default: return;
  }
  if ((dx == 0 && dy == 0) || m_selectedCount == 0) return;
  // Each nudge is a step of its own, so that it is undone, saved and marked like a drag.
  RecordShapeUndo();
  MoveSelectedBy(dx, dy);
  // MoveSelectedBy shifts the boxes but not the handle list, which is rebuilt here.
  UpdateShapeSelection();
  Redraw();
  SetModified(true);
  RecordShapeRedo(1, 0);
  SaveShapeBackup();
  LabelAndNotify("Line Moved");
}

// ---- Handle drags ----

void ZPBoxV::BeginHandleDrag() {
  const int32_t h = m_hitPosition;
  if (h < 1 && h != -1) return;
  // Position -1 resizes the whole selection through its frame; a positive one reshapes that single
  // shape.
  ZShape* shape = h == -1 ? &m_selectionFrame : m_shapes.At(h);
  if (!shape) return;
  m_currentShape = shape;
  shape->m_underEdit = 1;
  const ZShapeFrame& f = shape->m_frame;
  m_shapeSelectionRect = FrameToCanvasRect(f.x, f.y, f.ax, f.by);
  const ZRect& r = m_shapeSelectionRect;
  // The anchor is the corner that stays, the end the one that follows the pointer: for part 3,
  // right-top, the anchor is left-bottom. An edge handle uses a pair of corners whose end lies on
  // the dragged edge, so 6 and 8 end at right-bottom, 5 and 7 at left-top.
  switch (m_hitPart) {
    case 2:
    case 6:
    case 8:
      m_figureAnchor = ZPoint{r.left, r.top};
      m_figureEnd = ZPoint{r.right, r.bottom};
      break;
    case 3:
      m_figureAnchor = ZPoint{r.left, r.bottom};
      m_figureEnd = ZPoint{r.right, r.top};
      break;
    case 4:
      m_figureAnchor = ZPoint{r.right, r.top};
      m_figureEnd = ZPoint{r.left, r.bottom};
      break;
    default:  // 1, 5, 7
      m_figureAnchor = ZPoint{r.right, r.bottom};
      m_figureEnd = ZPoint{r.left, r.top};
      break;
  }
  m_corner0 = m_figureAnchor;
  m_corner1 = m_figureEnd;
  // The release records the step's "before" from the backup: it is the set as it is now, also
  // when shapes came in without a step (a chart read after its image).
  SaveShapeBackup();
  m_shapes.SaveFrames(true);
  // Stays fixed for the whole drag, whereas UpdateShapeSelection overwrites m_shapeSelectionRect
  // at each step of a selection resize.
  m_referenceRect = Normal(ZRect{m_figureAnchor.x, m_figureAnchor.y, m_figureEnd.x, m_figureEnd.y});
  m_lastMovePoint = ZPoint{-1, -1};
  Redraw();
}

void ZPBoxV::HandleDragStep() {
  const ZPoint end = m_figureEnd;
  const bool moved = m_lastMovePoint.x >= 0 && (end.x != m_lastMovePoint.x || end.y != m_lastMovePoint.y);
  if (moved) m_vectorFlags |= kVectorMoved;
  m_lastMovePoint = end;
  if (m_hitPosition == -1) {
    if (moved) {
      ResizeSelectedByHandle(m_hitPart, m_referenceRect, m_figureAnchor, m_figureEnd);
      UpdateShapeSelection();
    }
  } else if (m_currentShape) {
    ZRect r;
    if (m_hitPart >= 1 && m_hitPart <= 4) {
      // A corner drag spans the rectangle from the fixed corner to the pointer. Pulling part 1 of
      // a line from (10, 10) to (50, 30) over to (20, 5) gives 50, 30, 20, 5, so the rectangle now
      // starts at the anchor.
      r = ZRect{m_figureAnchor.x, m_figureAnchor.y, end.x, end.y};
    } else {
      // An edge drag replaces one side of the rectangle taken at the press; the other three keep
      // their values.
      r = m_shapeSelectionRect;
      if (m_hitPart == 5) r.top = end.y;
      if (m_hitPart == 6) r.bottom = end.y;
      if (m_hitPart == 7) r.left = end.x;
      if (m_hitPart == 8) r.right = end.x;
    }
    m_currentShape->m_frame = CanvasRectToFrame(r.left, r.top, r.right, r.bottom);
  }
  Redraw();
}

void ZPBoxV::ResizeSelectedByHandle(int part, const ZRect& reference, const ZPoint& anchor,
                                    const ZPoint& end) {
  // The factors are relative to the start of the drag, not to the last step. Both ends count,
  // which also rules out a division by zero: a reference of 10..29 stretched to 10..49 gives (39 +
  // 1) / (19 + 1) = 2.
  const double fx = (std::abs(end.x - anchor.x) + 1.0) / (std::abs(reference.right - reference.left) + 1.0);
  const double fy = (std::abs(end.y - anchor.y) + 1.0) / (std::abs(reference.bottom - reference.top) + 1.0);
  const ZShapeFrame rf = CanvasRectToFrame(reference.left, reference.top, reference.right, reference.bottom);
  const ZShapeFrame df = CanvasRectToFrame(anchor.x, anchor.y, end.x, end.y);
  m_shapes.ResizeSelected(part, rf.Corners(), fx, fy, df.Corners());
}

void ZPBoxV::EndHandleDrag() {
  const int32_t h = m_hitPosition;
  if ((h < 1 && h != -1) || !m_currentShape) return;
  ZShape* shape = m_currentShape;
  shape->m_underEdit = 0;
  m_currentShape = nullptr;
  if (m_vectorFlags & kVectorMoved) SetModified(true);
  // The shape must be selected before UpdateShapeSelection runs, so that it gets its handles back
  // and m_currentShape, cleared above, moves to the selection frame.
  shape->m_selected = 1;
  m_hitPosition = m_hitPart = 0;
  UpdateShapeSelection();
  m_selectionState = kSelectionNone;
  Redraw();
}

// ---- The line tool ----

ZShape* ZPBoxV::NewLineShape(const ZShapeFrame& frame) {
  // The caller owns the result until a set accepts it; null means that memory ran out.
  auto* s = new (std::nothrow) ZShape();
  if (!s) return nullptr;
  s->Setup(m_lineKind, frame);
  ZShape::CopyStyle(m_workingShape, s);
  if (m_lineKind == kShapePath) BuildStrokeTemplate(s->m_points, m_templateType, m_templateVariant);
  return s;
}

void ZPBoxV::AddLineStep(const ZShapeFrame& frame) {
  LabelAndNotify("DrawLine");
  // Taken before the shape is added, so that n + 1 is its position and the mode 1 record starts
  // with it: after two existing lines the record starts at 3.
  const int32_t n = m_shapes.Count();
  // Created before the undo entry, so that a failure here leaves the shape history untouched.
  ZShape* s = NewLineShape(frame);
  if (!s) return;
  RecordShapeUndo();
  if (!m_shapes.Add(s)) {
    delete s;
    return;
  }
  m_hitPosition = m_shapes.Count();
  RecordShapeRedo(n + 1, 1);
  SaveShapeBackup();
  SetModified(true);
  Redraw();
  StateEnd(this, "DrawLine-OK");
}

void ZPBoxV::LineDown(const ZMouseEvent& e) {
  // A template is stamped on the press itself; LineMove and LineUp return early in this mode.
  if ((m_vectorFlags & kVectorTemplateMode) && m_toolTemplate) {
    AddLineStep(m_toolTemplate->m_frame);
    return;
  }
  // A line left over from a press whose release never arrived is dropped before a new one takes
  // its place.
  DeleteDrawingLine();
  m_drawingLine = NewLineShape(ZShapeFrame{});
  m_currentShape = m_drawingLine;
  StateBegin(this, "DrawLine");
  BeginFigure(kToolVectorSnap, e);
}

void ZPBoxV::LineMove(const ZMouseEvent& e) {
  if ((m_vectorFlags & kVectorTemplateMode) || !m_drawingLine) return;
  TrackFigure(kToolVectorSnap, e, 1, false);
  // The preview gets its frame by the same conversion that LineUp uses for the lasting line, so
  // both have the same ends.
  if (m_currentShape)
    m_currentShape->m_frame = CanvasRectToFrame(m_figureAnchor.x, m_figureAnchor.y, m_figureEnd.x, m_figureEnd.y);
  m_toolFlags |= kToolPreview;
  Redraw();
  m_autoScroller.Update(e.x, e.y);
}

void ZPBoxV::LineUp(const ZMouseEvent&) {
  if ((m_vectorFlags & kVectorTemplateMode) || !m_drawingLine) return;
  // The preview is discarded and AddLineStep builds the lasting line from the figure's corners, so
  // that it enters the history the same way as a stamped one. m_currentShape pointed at the
  // preview and has to be cleared with it.
  DeleteDrawingLine();
  m_currentShape = nullptr;
  m_selectionState = kSelectionNone;
  const int w = std::abs(m_figureEnd.x - m_figureAnchor.x) + 1;
  const int h = std::abs(m_figureEnd.y - m_figureAnchor.y) + 1;
  // One unit of movement in either direction is enough; a click, 1 by 1, adds neither a line nor a
  // history entry.
  if (w > 1 || h > 1) {
    AddLineStep(CanvasRectToFrame(m_figureAnchor.x, m_figureAnchor.y, m_figureEnd.x, m_figureEnd.y));
    return;
  }
  Redraw();
  StateEnd(this, "DrawLine-No");
}
