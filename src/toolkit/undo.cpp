#include "toolkit/undo.h"

#include <new>

ZVarItem::~ZVarItem() = default;
int32_t ZVarItem::GetTypeId() const { return kVarItemPlain; }

int32_t ZVarItem_ZStr::GetTypeId() const { return kVarItemText; }

// ---- History ------------------------------------------------------------------------------

void ZLList<ZVarItem*>::Clear() {
  ZListClass::Clear();
  m_position = 0;
}

bool ZLList<ZVarItem*>::ResetBase1() {
  m_limit = kDefaultLimit;
  m_base = 1;
  Clear();
  return true;
}

bool ZLList<ZVarItem*>::Push(ZVarItem* record) {
  if (!record) return false;
  // The redo tail goes, newest first.
  while (count > m_position && last) Remove(last, true);
  if (!Append(record)) {
    delete record;
    return false;
  }
  ++m_position;
  if (count > m_limit) DropOldest();
  return true;
}

bool ZLList<ZVarItem*>::RemoveOldest() {
  auto* record = static_cast<ZVarItem*>(first->element);
  const bool continued = record && record->m_continued;
  Remove(first, true);
  if (m_position > 0) --m_position;
  return continued;
}

void ZLList<ZVarItem*>::DropOldest() {
  if (!first) return;
  // A chained step leaves as a whole: the oldest record up to and including the first one
  // without the flag.
  bool continued = RemoveOldest();
  while (continued && first) continued = RemoveOldest();
  if (m_base != 1) return;
  // With base 1 the oldest entry is the state the history rests on; a record chained into a
  // later one is the middle of a step and cannot be that, so it goes too. The newest record
  // always stays.
  while (count > 1) {
    const auto* oldest = static_cast<const ZVarItem*>(first->element);
    if (!oldest || !oldest->m_continued) break;
    RemoveOldest();
  }
}

bool ZLList<ZVarItem*>::CanUndo() const {
  return m_position >= (m_base == 1 ? 2 : 1) && m_position <= count;
}

bool ZLList<ZVarItem*>::CanRedo() const {
  return m_position >= (m_base == 1 ? 1 : 0) && m_position < count;
}

bool ZLList<ZVarItem*>::MoveBack() {
  if (m_position <= 0) return false;
  --m_position;
  return true;
}

bool ZLList<ZVarItem*>::MoveForward() {
  if (m_position >= count) return false;
  ++m_position;
  return true;
}

bool ZLList<ZVarItem*>::PushText(const ZStr& text, uint8_t continued) {
  auto* record = new (std::nothrow) ZVarItem_ZStr();
  if (!record) return false;
  record->m_text = text;
  record->m_continued = continued ? 1 : 0;
  return Push(record);
}

ZVarItem_ZStr* ZLList<ZVarItem*>::CurrentTextItem() const {
  ZVarItem* record = GetAt(m_position);
  if (!record || record->GetTypeId() != kVarItemText) return nullptr;
  return static_cast<ZVarItem_ZStr*>(record);
}

bool ZLList<ZVarItem*>::CurrentIsContinued() const {
  const ZVarItem_ZStr* record = CurrentTextItem();
  return record && record->m_continued;
}

// ---- Undo stack ---------------------------------------------------------------------------

ZUndo::~ZUndo() { m_history.Clear(); }

void ZUndo::Restore(ZVarItem*) {}
void ZUndo::Record() {}
void ZUndo::Refresh() {}

void ZUndo::Reset() {
  m_enabled = true;
  m_history.ResetBase1();
  Record();
}

bool ZUndo::Step(bool redo) {
  ZUndoHistory& h = m_history;
  bool stepped = false;
  if (!redo) {
    while (h.CanUndo()) {
      --h.m_position;
      ZVarItem* record = h.GetAt(h.m_position);  // none at position 0 (base 0 only)
      Restore(record);
      stepped = true;
      if (!record || !record->m_continued) break;
    }
    return stepped;
  }
  while (h.CanRedo()) {
    ++h.m_position;
    ZVarItem* record = h.GetAt(h.m_position);
    Restore(record);
    stepped = true;
    if (!record || !record->m_continued) break;
  }
  return stepped;
}

// ---- Journal ------------------------------------------------------------------------------

ZUndoTextList::~ZUndoTextList() {
  m_currentName.Clear();
  Clear();
}

bool ZUndoTextList::LoadCurrentName() {
  if (const ZVarItem_ZStr* record = CurrentTextItem()) {
    m_currentName = record->m_text;
    return true;
  }
  m_currentName.Clear();
  return false;
}
