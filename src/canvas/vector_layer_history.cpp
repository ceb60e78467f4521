// ZPBoxV's shape history in the canvas's undo and redo lists, undo and redo over images and
// shapes, the shape clipboard, deletion, grouping, the colour and style commands, and the
// canvas operations the layer extends for its shapes.
#include <algorithm>

#include "canvas/shape_clipboard.h"
#include "canvas/shape_history.h"
#include "canvas/vector_layer.h"
#include "window/clipboard.h"

// ---- The single shape set ----

bool ZPBoxV::SelectShapeLayer(int, bool) { return false; }
void ZPBoxV::OnShapeLayerChanged() { Redraw(); }
// The rectangle is ignored: the whole view is redrawn.
void ZPBoxV::RedrawShapesRect(int, int, int, int) { Redraw(); }
int32_t ZPBoxV::GetShapeLayerCount() { return 0; }

void ZPBoxV::ClearShapeLayer(int) {
  m_shapes.Clear();
  m_handles.Clear();
  // The set's shapes are gone, so a pointer to one of them must not survive. The line being drawn
  // belongs to the tool, not to the set, and stays valid.
  if (m_currentShape != m_drawingLine) m_currentShape = nullptr;
}

void ZPBoxV::ClearCurrentShapes() { ClearShapeLayer(GetCurrentLayer()); }

// ---- History ----

void ZPBoxV::SaveShapeBackup() {
  if (!HistoryEnabled()) return;
  // This copy is the "before" for changes that are recorded only after they happened, so a
  // recorded step ends by taking it again.
  CopyShapeList(&m_backupShapes.m_shapes, m_shapes.m_shapes, 1, false, true);
}

namespace {

bool GroupFlag(uint16_t historyFlags) { return (historyFlags & kHistoryGroup) != 0; }

}  // namespace

// Call it before the shapes change: it pushes the live set as the step's "before". The outcome is
// kept in m_shapeUndoUnpaired so that the RecordShapeRedo closing the step knows whether a partner
// exists.
void ZPBoxV::RecordShapeUndo() {
  if (!HistoryEnabled()) return;
  m_shapeUndoUnpaired = !PushShapeSetUndo(&m_undoList, m_shapes, 0, GroupFlag(m_historyFlags), GetShapeLayerCount());
  if (!m_shapeUndoUnpaired) Notify(kCanvasUndoPossible);
}

// For a change already made to the live shapes, as at the end of a handle drag: the state before
// it comes from m_backupShapes, which must have been saved before the first change.
void ZPBoxV::RecordShapeUndoFromBackup() {
  if (!HistoryEnabled()) return;
  m_shapeUndoUnpaired =
      !PushShapeSetUndo(&m_undoList, m_backupShapes, 0, GroupFlag(m_historyFlags), GetShapeLayerCount());
  if (!m_shapeUndoUnpaired) Notify(kCanvasUndoPossible);
}

// Closes a step after the change. With first 1 and mode 0 the whole set is recorded; AddLineStep
// passes mode 1 and the position of its new shape, so with three lines present the record starts
// at shape 4.
void ZPBoxV::RecordShapeRedo(int32_t first, int32_t mode) {
  if (!HistoryEnabled()) return;
  // The backup serves as the buffer for the record and may now hold only part of the set, so
  // callers follow with SaveShapeBackup.
  CopyShapeList(&m_backupShapes.m_shapes, m_shapes.m_shapes, first, false, true);
  if (m_shapeUndoUnpaired) {
    // Its "before" was never recorded: the "after" is not kept alone.
    m_shapeUndoUnpaired = false;
  } else if (!PushShapeSetUndo(&m_redoList, m_backupShapes, mode, GroupFlag(m_historyFlags),
                               GetShapeLayerCount())) {
    DropUnpairedUndo();
  }
  // The group bit counts for one step; the undo push and the redo push have both read it by now.
  m_historyFlags &= static_cast<uint16_t>(~kHistoryGroup);
  m_actionLabel.Clear();
}

// Opens a step as well as setting the bit: it records the undo entry, so it must come before the
// change, with MarkShapesModified after it.
void ZPBoxV::SetShapeUndoGroup(bool continued) {
  // As the canvas's own group: nothing while there is no history to group.
  if (!HistoryEnabled()) return;
  if (continued) m_historyFlags |= kHistoryGroup;
  else m_historyFlags &= static_cast<uint16_t>(~kHistoryGroup);
  RecordShapeUndo();
}

void ZPBoxV::MarkShapesModified() {
  const ZSize size = GetImageSize();
  if (size.w != 0 || size.h != 0) SetModified(true);
  if (!HistoryEnabled()) return;
  RecordShapeRedo(1, 0);
  SaveShapeBackup();
}

bool ZPBoxV::ApplyShapeHistoryItem(ZVarItem* entry) {
  if (!entry || entry->GetTypeId() != kVarItemShapes) return false;
  auto* item = static_cast<ZVarItem_ZShapeSet*>(entry);
  SelectShapeLayer(item->m_layer, true);
  // A mode 1 record holds just the shapes added in its step, so they join the present set,
  // unselected; other records replace the whole set.
  if (item->m_mode == 1) {
    CopyShapeList(&m_backupShapes.m_shapes, item->m_shapes.m_shapes, 1, false, true);
    CopyShapeList(&m_shapes.m_shapes, item->m_shapes.m_shapes, 1, true, false);
    ForEachShape(m_shapes.m_shapes, [](ZShape* s) { s->m_selected = 0; });
  } else {
    CopyShapeList(&m_shapes.m_shapes, item->m_shapes.m_shapes, 1, false, true);
  }
  // The handles and the current shape may refer to shapes that were just replaced.
  m_handles.Clear();
  if (m_currentShape != m_drawingLine) m_currentShape = nullptr;
  return true;
}

void ZPBoxV::ApplyHistoryItem(ZVarItem* entry) {
  if (entry && entry->GetTypeId() == kVarItemShapes) {
    ApplyShapeHistoryItem(entry);
    return;
  }
  ZPBox::ApplyHistoryItem(entry);
}

bool ZPBoxV::StepShapeHistory(bool forward) {
  if (!HistoryEnabled()) return false;
  const bool applied = StepHistory(forward);
  // Both backups are taken again because the step may have changed shapes, pixels or both, and the
  // next "before" must match what is there now.
  SaveShapeBackup();
  SaveBackup();
  return applied;
}

bool ZPBoxV::StepBothHistories(bool forward) {
  if (!HistoryEnabled()) return true;
  // An unfinished tool action is ended before the records change the shapes under it.
  EndTool(m_activeTool);
  if (StepShapeHistory(forward)) {
    // After a step nothing is selected.
    EndSelection(true);
    ClearShapeSelection();
    UpdateShapeSelection();
    Redraw();
  }
  return true;
}

bool ZPBoxV::Undo() { return StepBothHistories(false); }

bool ZPBoxV::Redo() { return StepBothHistories(true); }

// ---- Canvas operations extended for the shapes ----

bool ZPBoxV::ClearImage(uint32_t colour, uint32_t value1, uint32_t value2, bool redraw) {
  // Grouped, because the base class clears the pixels in the same action.
  SetShapeUndoGroup(true);
  ClearShapeLayer(GetCurrentLayer());
  MarkShapesModified();
  return ZPBox::ClearImage(colour, value1, value2, redraw);
}

void ZPBoxV::ResetHistory() {
  // The history is enabled first, so that the backup holds the shapes the first step starts
  // from even when the history was off until now.
  ZPBox::ResetHistory();
  SaveShapeBackup();
}

void ZPBoxV::ResizeCanvas(int x0, int y0, int x1, int y1, int dx, int dy) {
  if (HistoryEnabled()) m_historyFlags |= kHistoryGroup;
  RecordShapeUndo();
  // dx and dy are image pixels, while frames use shape units: with a vector scale of 2 and a unit
  // of 1, a shift of 30 pixels moves a shape by 15. Passing false moves unselected shapes too.
  const double scale = m_vectorUnit * m_vectorScale;
  if (scale != 0) m_shapes.MoveBy(dx / scale, dy / scale, false);
  RecordShapeRedo(1, 0);
  SaveShapeBackup();
  // The canvas makes the new image through CreateImage, which would empty the set.
  m_resizing = true;
  ZPBox::ResizeCanvas(x0, y0, x1, y1, dx, dy);
  m_resizing = false;
}

// ---- Commands ----

bool ZPBoxV::RemoveSelectedShapes() {
  bool removed = false;
  for (ZListNode* n = m_shapes.m_shapes.first; n;) {
    ZListNode* next = n->next;
    if (static_cast<ZShape*>(n->element)->m_selected) {
      if (m_currentShape == n->element) m_currentShape = nullptr;
      m_shapes.m_shapes.Remove(n, true);
      removed = true;
    }
    n = next;
  }
  return removed;
}

// The order matters: undo entry, removal, then the redo entry made by MarkShapesModified. The
// label comes last because RecordShapeRedo clears m_actionLabel.
void ZPBoxV::DeleteSelectionAs(const char* label) {
  bool any = false;
  ForEachShape(m_shapes.m_shapes, [&](ZShape* s) { any = any || s->m_selected; });
  // Nothing selected, nothing to delete: no empty step.
  if (!any) return;
  SetShapeUndoGroup(false);
  RemoveSelectedShapes();
  const ZSize size = GetImageSize();
  if (size.w > 0 && size.h > 0) SetModified(true);
  ClearShapeSelection();
  MarkShapesModified();
  LabelAndNotify(label);
}

void ZPBoxV::DeleteSelection() { DeleteSelectionAs("Line Deleted"); }

// Reports the line colour of the first selected shape in set order. The pointer may be null to ask
// just whether something is selected; on false the target is left untouched.
bool ZPBoxV::GetSelectedShapeColor(COLORREF* colour) const {
  for (ZListNode* n = m_shapes.m_shapes.first; n; n = n->next) {
    const auto* s = static_cast<const ZShape*>(n->element);
    if (!s->m_selected) continue;
    if (colour) *colour = s->m_lineColour;
    return true;
  }
  return false;
}

void ZPBoxV::SetSelectedShapesColor(COLORREF colour) {
  ForEachShape(m_shapes.m_shapes, [&](ZShape* s) {
    if (!s->m_selected) return;
    s->m_lineColour = colour;
    s->m_fillColour = colour;
  });
  Redraw();
}

// Picks shapes by an exact match of their line colour, selected or not, and records no step.
void ZPBoxV::SetShapeStyleByColour(COLORREF colour, int32_t lineStyle, int32_t pattern,
                                   int16_t lastBit) {
  ForEachShape(m_shapes.m_shapes, [&](ZShape* s) {
    if (s->m_lineColour != colour) return;
    s->m_lineStyle = lineStyle;
    s->m_linePattern = pattern;
    s->m_dashLastBit = lastBit;
  });
  Redraw();
}

void ZPBoxV::RebuildShapeSelection() {}

void ZPBoxV::GroupSelectedShapes() {
  if (m_shapes.Count() == 0 || m_selectedCount <= 1) return;
  const ZRect& r = m_shapeSelectionRect;
  const ZShapeFrame f = CanvasRectToFrame(r.left, r.top, r.right, r.bottom);
  ZShape* group = ZShapeSet::GroupSelected(f.x, f.y, f.x + f.ax, f.y + f.by, &m_shapes);
  if (!group) return;
  // The members' handles and flags go first, so that the rebuild below shows the group alone.
  ClearShapeSelection();
  group->m_selected = 1;
  UpdateShapeSelection();
  Redraw();
}

void ZPBoxV::UngroupShapes() {
  m_shapes.UngroupFirstSelected();
  // The handles follow the set again.
  UpdateShapeSelection();
  Redraw();
}

void ZPBoxV::GroupWithUndo() {
  // Checked before the step is opened, so that fewer than two selected shapes leave no entry in
  // the history.
  if (!InVectorSelection() || m_selectedCount <= 1) return;
  SetShapeUndoGroup(false);
  GroupSelectedShapes();
  MarkShapesModified();
}

void ZPBoxV::UngroupWithUndo() {
  if (!InVectorSelection()) return;
  SetShapeUndoGroup(false);
  UngroupShapes();
  MarkShapesModified();
}

// ---- The shape clipboard ----

void ZPBoxV::CopySelection(bool notify) {
  if (!InVectorSelection()) {
    ZPBox::CopySelection(notify);
    return;
  }
  const std::vector<uint8_t> block = BuildShapeClipboardBlock(m_clipboardFormatName, m_shapes);
  if (!block.empty() && PutClipboardBlock(block) && notify) Notify(kCanvasCopied);
}

void ZPBoxV::CutSelection(bool notify) {
  if (!InVectorSelection()) {
    ZPBox::CutSelection(notify);
    return;
  }
  CopySelection(notify);
  DeleteSelectionAs("CB Cut");
}

void ZPBoxV::Paste() {
  ZClipboard clipboard;
  if (!clipboard.Open(this)) return;
  const auto* bytes = m_clipboardFormat ? static_cast<const uint8_t*>(clipboard.BeginRead(m_clipboardFormat)) : nullptr;
  if (!bytes) {
    clipboard.Close();
    return;
  }
  EndSelection(true);
  ClearShapeSelection();
  UpdateShapeSelection();
  // Where the shapes land, in canvas units: the scroll origin, or the context menu's point when
  // the flag is set. Dividing by u below gives shape units.
  ZPoint at = GetScaledScrollOrigin();
  if (m_editFlags & kEditPasteAtContextPoint)
    at = MapToImage(false, false, true, m_contextMenuPoint.x, m_contextMenuPoint.y);
  const double u = m_vectorUnit != 0 ? m_vectorUnit : 1;
  // Read into a set of its own first: only a block whose stream lies inside it is a paste.
  ZShapeSet pasted;
  const ZShapeBlockResult result =
      ReadShapeClipboardBlock(bytes, static_cast<size_t>(clipboard.ReadSize()), m_clipboardFormatName,
                              &pasted, at.x / u, at.y / u);
  if (result != ZShapeBlockResult::kRead) {
    // Not shapes: the same block read as an image block.
    clipboard.Close();
    ZPBox::Paste();
    return;
  }
  // Recorded only once the block has proved to be shapes, and before the first of them is added.
  RecordShapeUndo();
  SetTool(kToolVectorSelect, 0);
  // Each shape is unlinked first, so that ownership passes to the live set and the temporary set
  // no longer holds it; one the live set refuses is deleted here.
  while (ZListNode* n = pasted.m_shapes.first) {
    ZShape* s = static_cast<ZShape*>(n->element);
    pasted.m_shapes.Unlink(n);
    if (!m_shapes.m_shapes.Add(s)) delete s;
  }
  m_lastPasteKind = 'V';
  RecordShapeRedo(1, 0);
  SaveShapeBackup();
  clipboard.Close();
  UpdateShapeSelection();
  Redraw();
  Notify(kCanvasPasted);
  LabelAndNotify("CB Pasted");
  // The flag serves one paste. The image path above returns earlier and leaves it set for the base
  // class.
  m_editFlags &= static_cast<uint16_t>(~kEditPasteAtContextPoint);
}
