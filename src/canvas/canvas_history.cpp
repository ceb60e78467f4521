// ZDBase's image history: the undo list holds each step's pixels before it, the redo list the
// same rectangle after it, recorded in pairs so that the two lists keep equal counts and
// positions; a group of records undoes and redoes as one step. The vector layer's shape records
// share the lists (type id 4); only type 3 is applied here.
#include "canvas/canvas.h"

namespace {

int32_t Continuation(uint16_t historyFlags) { return (historyFlags & kHistoryGroup) ? 1 : 0; }

bool CanStepBack(const ZUndoHistory& list) {
  const int p = list.m_position, c = list.Count();
  return list.m_base == 1 ? p > 1 && p <= c : p >= 1 && p <= c;
}

bool CanStepForward(const ZUndoHistory& list) {
  const int p = list.m_position, c = list.Count();
  return list.m_base == 1 ? p >= 1 && p < c : p >= 0 && p < c;
}

void EmptyList(ZUndoHistory* list) {
  list->m_limit = ZUndoHistory::kDefaultLimit;
  list->m_base = 0;
  list->Clear();
  list->m_position = 0;
}

}  // namespace

void ZDBase::ResetHistory() {
  m_historyFlags = kHistoryEnabled;
  EmptyList(&m_undoList);
  EmptyList(&m_redoList);
  m_unpairedUndo = false;
  SaveBackup();
}

void ZDBase::ClearHistory() {
  m_historyFlags |= kHistoryEnabled;
  EmptyList(&m_undoList);
  EmptyList(&m_redoList);
  m_unpairedUndo = false;
}

bool ZDBase::PushUndoRecord(const ZADIB& source, int x0, int y0, int x1, int y1, bool region) {
  if (!ZVarItem_ZADIB::Make(&m_undoList, source, x0, y0, x1, y1, region,
                            static_cast<uint8_t>(Continuation(m_historyFlags)), m_layoutParity,
                            GetCurrentLayer())) {
    // Without its "before" the step cannot be undone: its "after" is not kept either.
    m_unpairedUndo = true;
    return false;
  }
  m_unpairedUndo = false;
  Notify(kCanvasUndoPossible);
  return true;
}

bool ZDBase::RecordUndoRect(int x0, int y0, int x1, int y1, bool region) {
  ZADIB* image = GetEditImage();
  if (!HistoryEnabled() || !image) return false;
  return PushUndoRecord(*image, x0, y0, x1, y1, region);
}

bool ZDBase::RecordUndoAll(bool region) {
  const ZADIB* image = GetEditImage();
  const ZSize size = image ? image->GetSize() : ZSize{};
  if (size.w <= 0 || size.h <= 0) return false;
  return RecordUndoRect(0, 0, size.w - 1, size.h - 1, region);
}

bool ZDBase::RecordRedoRect(int x0, int y0, int x1, int y1, bool region) {
  ZADIB* image = GetEditImage();
  if (!HistoryEnabled() || !image) return false;
  bool recorded = false;
  if (m_unpairedUndo) {
    m_unpairedUndo = false;
  } else if (ZVarItem_ZADIB::Make(&m_redoList, *image, x0, y0, x1, y1, region,
                                  static_cast<uint8_t>(Continuation(m_historyFlags)),
                                  m_layoutParity, GetCurrentLayer())) {
    recorded = true;
  } else {
    DropUnpairedUndo();
  }
  m_historyFlags &= static_cast<uint16_t>(~kHistoryGroup);
  m_actionLabel.Clear();
  if (recorded && CanStepForward(m_redoList)) Notify(kCanvasRedoPossible);
  return recorded;
}

void ZDBase::DropUnpairedUndo() {
  // The newest undo record lost its partner: it goes. Its push cut the undo list's tail after
  // the position and may have dropped the oldest step beyond the limit; the redo list does the
  // same so that both keep one entry per step.
  if (m_undoList.Count() > 0) m_undoList.Remove(m_undoList.GetNode(m_undoList.Count()), true);
  if (m_undoList.m_position > m_undoList.Count()) m_undoList.m_position = m_undoList.Count();
  while (m_redoList.Count() > m_redoList.m_position && m_redoList.Count() > 0)
    m_redoList.Remove(m_redoList.GetNode(m_redoList.Count()), true);
  while (m_redoList.Count() > m_undoList.Count()) {
    m_redoList.Remove(m_redoList.GetNode(1), true);
    if (m_redoList.m_position > 0) --m_redoList.m_position;
  }
}

bool ZDBase::RecordRedoAll(bool region) {
  const ZADIB* image = GetEditImage();
  const ZSize size = image ? image->GetSize() : ZSize{};
  if (size.w <= 0 || size.h <= 0) return false;
  return RecordRedoRect(0, 0, size.w - 1, size.h - 1, region);
}

void ZDBase::SaveBackup() {
  if (!HistoryEnabled() || !m_holder) return;
  const ZADIB* image = GetEditImage();
  const ZSize size = image ? image->GetSize() : ZSize{};
  if (size.w <= 0 || size.h <= 0) {
    m_undoBackup.FreePlanes();
    return;
  }
  // The copy makes each plane at the image's size and depth, so the planes start empty; the
  // backup stays plain DIBs.
  m_undoBackup.AllocPlanes(m_holder->m_mask);
  m_undoBackup.CopyFrom(*image, true);
}

bool ZDBase::RecordUndoFromBackupRect(int x0, int y0, int x1, int y1) {
  if (!HistoryEnabled() || !m_holder) return false;
  return PushUndoRecord(m_undoBackup, x0, y0, x1, y1, true);
}

bool ZDBase::RecordUndoFromBackupAll() {
  const ZADIB* image = GetEditImage();
  const ZSize size = image ? image->GetSize() : ZSize{};
  if (size.w <= 0 || size.h <= 0) return false;
  return RecordUndoFromBackupRect(0, 0, size.w - 1, size.h - 1);
}

void ZDBase::SetUndoGroup(bool continued) {
  if (!HistoryEnabled()) return;
  if (continued) m_historyFlags |= kHistoryGroup;
  else m_historyFlags &= static_cast<uint16_t>(~kHistoryGroup);
  RecordUndoAll(true);
}

void ZDBase::RecordRedoSnapshot() {
  if (HistoryEnabled()) RecordRedoAll(true);
}

bool ZDBase::StepHistory(bool forward) {
  if (!HistoryEnabled()) return false;
  bool applied = false;
  if (!forward) {
    while (CanStepBack(m_undoList)) {
      ApplyHistoryItem(m_undoList.GetAt(m_undoList.m_position));
      applied = true;
      if (m_undoList.m_position > 0) --m_undoList.m_position;
      if (m_redoList.m_position > 0) --m_redoList.m_position;
      if (!CanStepBack(m_undoList)) Notify(kCanvasNothingToUndo);
      Notify(kCanvasRedoPossible);
      const ZVarItem* now = m_undoList.GetAt(m_undoList.m_position);
      if (!now || !now->m_continued) break;
    }
    return applied;
  }
  while (CanStepForward(m_redoList)) {
    ++m_redoList.m_position;
    if (m_undoList.m_position < m_undoList.Count()) ++m_undoList.m_position;
    const ZVarItem* entry = m_redoList.GetAt(m_redoList.m_position);
    ApplyHistoryItem(const_cast<ZVarItem*>(entry));
    applied = true;
    if (!CanStepForward(m_redoList)) Notify(kCanvasNothingToRedo);
    Notify(kCanvasUndoPossible);
    if (!entry || !entry->m_continued) break;
  }
  return applied;
}

void ZDBase::ApplyHistoryItem(ZVarItem* entry) {
  if (!entry || entry->GetTypeId() != kVarItemImage) return;
  auto* item = static_cast<ZVarItem_ZADIB*>(entry);
  if (m_editFlags & kEditRestoreEmptyCells) item->m_image.ClearEmptyCells(m_values[0].secondary);
  SelectLayer(item->m_layer, 1);
  m_layoutParity = item->m_parity;
  if (ZADIB* image = GetEditImage()) {
    if (item->m_region) {
      image->PasteRegion(item->m_image, item->m_x0, item->m_y0,
                         ZRect{0, 0, item->m_x1 - item->m_x0, item->m_y1 - item->m_y0});
    } else {
      const ZSize before = image->GetSize();
      // The image stays drawable: its planes remain sections.
      image->CopyFrom(item->m_image, true);
      const ZSize after = image->GetSize();
      ResizeMarks(after.w, after.h);
      // A crop or resize undone changes the size: the scroll range follows it.
      if (before.w != after.w || before.h != after.h) {
        SetZoomXY(FrameZoomX(), FrameZoomY());
        RefreshAutoScrollRect();
      }
    }
  }
  ComposeLayers();
}

bool ZDBase::Undo() {
  if (!HistoryEnabled()) return true;
  EndTool(m_activeTool);
  if (StepHistory(false)) {
    SaveBackup();
    Redraw();
  }
  return true;
}

bool ZDBase::Redo() {
  if (!HistoryEnabled()) return true;
  EndTool(m_activeTool);
  if (StepHistory(true)) {
    ComposeLayers();
    SaveBackup();
    Redraw();
  }
  return true;
}
