// ZGroup ties check-type buttons (radio buttons above all) into a group in which one member at a
// time is checked, and tells its owner when the choice changes: WM_COMMAND(group id, 2) with the
// owner's own handle. ZTabOrderBuilder registers a dialog's controls with the dialog window and
// collects their ids, in the order added, into the window's tab-order list.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/mixed_string.h"
#include "window/widget.h"

class ZButton;

enum : int { kCodeChanged = 2 };

class ZGroup {
 public:
  ZGroup();
  // Empties the member list without deleting the members; they forget the group.
  ~ZGroup();

  // Appends the button and points its group pointer here; returns the group for chaining.
  ZGroup* AddMember(ZButton* button);
  // A member that goes away leaves the list; the selection keeps pointing at the member it
  // pointed at (none when that was the one that left).
  void RemoveMember(ZButton* button);
  // Unchecks the member selected before (with redraw) when it differs; sends the change to the
  // owner when there was a previous selection, an owner and a group id.
  void Select(int32_t position);
  // Checks the first member with that control id (with redraw) and selects it; nothing when no
  // member has it. Silent when nothing was selected before.
  void SelectById(int id);
  // Selects the button's first position (a grouped button the user checked).
  void SelectButton(ZWidget* button);

  int32_t m_selection = 0;  // 1-based, 0 none
  uint16_t m_groupId = 0;   // 0 sends nothing
  ZWin0* m_owner = nullptr;
  ZLList<ZWidget*> m_members;

  ZGroup(const ZGroup&) = delete;
  ZGroup& operator=(const ZGroup&) = delete;

 private:
  int32_t PositionOf(const ZWidget* button) const;
};

class ZTabOrderBuilder {
 public:
  explicit ZTabOrderBuilder(ZWin0* window = nullptr) : m_window(window) {}
  // Applies the list when that was not done yet.
  ~ZTabOrderBuilder();

  // With a control and a window that keeps a child list: the window becomes the control's
  // owner and the control joins its owned windows; the id is appended to the list. Without a
  // control nothing is appended. Returns the builder for chaining.
  ZTabOrderBuilder& AddWidget(ZWin0* control);
  // Once only: the window's tab-order list becomes the collected ids.
  void Apply();

  ZWin0* m_window = nullptr;
  ZStr m_idText;
  bool m_applied = false;

  ZTabOrderBuilder(const ZTabOrderBuilder&) = delete;
  ZTabOrderBuilder& operator=(const ZTabOrderBuilder&) = delete;
};
