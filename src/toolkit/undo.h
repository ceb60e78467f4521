// The undo stack shared by the colour list, the text editor, the canvas and the application:
// typed records (ZVarItem), a bounded history of them with a current position
// (ZLList<ZVarItem*>), and the abstract stack (ZUndo) whose subclasses take and put back
// snapshots of their object. A record's continuation flag chains it to the next newer record, so
// that one undo or redo moves over the whole user step. ZUndoTextList is the application's
// journal of named steps ("IMG:...", "CLT:...", "MKT:...").
//
// History positions, base b, position p, count n:
//   base 0: entries are changes; p = 0 is a resting point before the first; undo needs
//           1 <= p <= n, redo 0 <= p < n;
//   base 1: entry 1 is the initial state and is never stepped past; undo needs 2 <= p <= n,
//           redo 1 <= p < n.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/mixed_string.h"

// Type ids of the records. Code that reads a record tests the id before it casts.
enum : int32_t {
  kVarItemPlain = 0,       // ZVarItem itself; the application's mark-table snapshot
  kVarItemText = 1,        // ZVarItem_ZStr
  // 2 is not used.
  kVarItemImage = 3,       // ZVarItem_ZADIB of the canvas
  kVarItemShapes = 4,      // ZVarItem_ZShapeSet of the canvas line layer
  kVarItemColourList = 5,  // ZVarItem_ZListBox_Col_List
  kVarItemEditStep = 6,    // ZVarItem_ZSEdit
};

class ZVarItem {
 public:
  ZVarItem() = default;
  virtual ~ZVarItem();
  virtual int32_t GetTypeId() const;

  // 1: an intermediate state of a step that goes on with the next newer record.
  uint8_t m_continued = 0;

  ZVarItem(const ZVarItem&) = delete;
  ZVarItem& operator=(const ZVarItem&) = delete;
};

class ZVarItem_ZStr : public ZVarItem {
 public:
  int32_t GetTypeId() const override;

  ZStr m_text;
};

// The history. It owns its records: Clear, Push, DropOldest and the destructor delete them.
template <>
class ZLList<ZVarItem*> : public ZListClass {
 public:
  static constexpr int32_t kDefaultLimit = 25;

  ZLList() = default;
  ~ZLList() override { Clear(); }
  void DeleteItem(void* element) override { delete static_cast<ZVarItem*>(element); }

  // Deletes every record; count and position 0, limit and base kept.
  void Clear();
  // Limit 25, base 1, empty; true.
  bool ResetBase1();
  // Drops the redo tail, appends the record, advances, drops the oldest step beyond the limit.
  // False (nothing changes) for no record.
  bool Push(ZVarItem* record);
  // Drops the oldest step as a whole: the oldest record and the ones chained from it. With base
  // 1 the new oldest entry becomes the initial state, so records chained into it go as well.
  void DropOldest();
  bool CanUndo() const;
  bool CanRedo() const;
  bool MoveBack();
  bool MoveForward();
  // A ZVarItem_ZStr with a copy of the text and the flag, pushed.
  bool PushText(const ZStr& text, uint8_t continued);
  // The entry at the position when it is a text record, else none.
  ZVarItem_ZStr* CurrentTextItem() const;
  bool CurrentIsContinued() const;

  ZVarItem* GetAt(int32_t n) const {
    ZListNode* node = GetNode(n);
    return node ? static_cast<ZVarItem*>(node->element) : nullptr;
  }

  int32_t m_limit = kDefaultLimit;
  int32_t m_position = 0;
  uint16_t m_base = 0;

 private:
  // Deletes the oldest record and its node; answers its continuation flag.
  bool RemoveOldest();
};

using ZUndoHistory = ZLList<ZVarItem*>;

// The undo stack of one object. Subclasses hold a pointer back to their object and test the
// record's type id in Restore.
class ZUndo {
 public:
  ZUndo() = default;
  virtual ~ZUndo();

  // Puts the object into the state the record holds (none: nothing to restore).
  virtual void Restore(ZVarItem* record);
  // When enabled: a snapshot of the object's current state pushed onto the history.
  virtual void Record();
  // Shows the object again after one or more Restore calls.
  virtual void Refresh();

  // Enabled, limit 25, base 1, empty, then Record: the current state becomes entry 1.
  void Reset();
  // One user step back (redo false) or forward; true when at least one record was restored.
  bool Step(bool redo);
  bool CanUndo() const { return m_history.CanUndo(); }
  bool CanRedo() const { return m_history.CanRedo(); }

  bool m_enabled = false;
  ZUndoHistory m_history;

  ZUndo(const ZUndo&) = delete;
  ZUndo& operator=(const ZUndo&) = delete;
};

// The application's journal of named steps: text records plus the current step name.
class ZUndoTextList : public ZUndoHistory {
 public:
  ZUndoTextList() = default;
  ~ZUndoTextList() override;

  // Copies the text of the text record at the position into the current name (true); otherwise
  // empties the name (false).
  bool LoadCurrentName();

  ZStr m_currentName;
};
