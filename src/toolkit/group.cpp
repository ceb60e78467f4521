/*
 * Holds check-type buttons to one choice, and separately collects control ids into a tab-order
 * text. Membership is recorded twice, in the list and in the button's m_group, and both must
 * change together. The selection is a position in the list, so removing a member can shift it.
 * Select unchecks the previous member but does not check the new one; its caller sees to that, as
 * SelectById does.
 */
#include "toolkit/group.h"

#include <string>

#include "toolkit/button.h"
#include "window/commands.h"

ZGroup::ZGroup() = default;

ZGroup::~ZGroup() {
  for (ZListNode* n = m_members.first; n; n = n->next) {
    auto* member = static_cast<ZWidget*>(n->element);
    if (member->m_group == this) member->m_group = nullptr;
  }
  m_members.Clear();
}

ZGroup* ZGroup::AddMember(ZButton* button) {
  if (!button) return this;
  // A button belongs to one group at a time, so it leaves the old one first.
  if (button->m_group && button->m_group != this) button->m_group->RemoveMember(button);
  m_members.Add(button);
  button->m_group = this;
  return this;
}

int32_t ZGroup::PositionOf(const ZWidget* button) const {
  int32_t position = 1;
  for (ZListNode* n = m_members.first; n; n = n->next, ++position)
    if (n->element == button) return position;
  return 0;
}

void ZGroup::RemoveMember(ZButton* button) {
  if (!button) return;
  // AddMember does not look for duplicates, so this repeats until the button is no longer found.
  // With selection 3, removing position 1 makes the selection 2.
  while (const int32_t position = PositionOf(button)) {
    m_members.Unlink(m_members.GetNode(position));
    if (position == m_selection) m_selection = 0;
    else if (position < m_selection) --m_selection;
  }
  if (button->m_group == this) button->m_group = nullptr;
}

void ZGroup::Select(int32_t position) {
  bool changed = false;
  if (m_selection > 0 && m_selection != position) {
    if (ZWidget* previous = m_members.GetAt(m_selection)) previous->Uncheck(true);
    changed = true;
  }
  m_selection = position;
  if (changed && m_owner && m_groupId) SendCommandMessage(m_owner, kCodeChanged, m_owner, m_groupId);
}

void ZGroup::SelectById(int id) {
  int32_t position = 1;
  for (ZListNode* n = m_members.first; n; n = n->next, ++position) {
    auto* member = static_cast<ZWidget*>(n->element);
    if (member->Id() != id) continue;
    member->SetChecked(true, true);
    Select(position);
    return;
  }
}

void ZGroup::SelectButton(ZWidget* button) {
  if (const int32_t position = PositionOf(button)) Select(position);
}

// ---- ZTabOrderBuilder -------------------------------------------------------------------------

ZTabOrderBuilder::~ZTabOrderBuilder() {
  if (!m_applied && m_window) Apply();
}

ZTabOrderBuilder& ZTabOrderBuilder::AddWidget(ZWin0* control) {
  if (!control) return *this;
  if (m_window && m_window->m_children) control->JoinOwnerList(m_window);
  // The comma goes in before every id but the first, so 5 and 7 give "5,7".
  if (!m_idText.IsEmpty()) m_idText.PutText(",", 1);
  m_idText.PutText(std::to_string(control->Id()).c_str(), 1);
  return *this;
}

void ZTabOrderBuilder::Apply() {
  if (m_applied) return;
  if (m_window) m_window->SetTabOrder(m_idText);
  m_applied = true;
}
