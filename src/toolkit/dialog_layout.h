// ZDialogLayout, the controls of a dialog built from a layout text: the placement pass
// (dialog_layout_plan.h) says what goes where, and Parse creates each control as a child of the
// dialog, ties radio buttons into groups, registers the focusable controls with the dialog's
// tab-order builder and keeps the title, the button set, the tab order, the first focus and
// the body rectangle. The accessors read and set the controls by id; an id that names no
// control does nothing and reads as empty, unchecked or 0.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "foundation/mixed_string.h"
#include "toolkit/dialog_layout_plan.h"

class ZDialogBox;
class ZGroup;
class ZTabOrderBuilder;
class ZWidget;
class ZWin0;

class ZDialogLayout {
 public:
  enum : int { kControlRoom = 100, kGroupRoom = 20 };

  ZDialogLayout();
  ~ZDialogLayout();

  // Builds the controls of the text into the layout's owner window. True when every control
  // the text asks for was made.
  static bool Parse(const ZStr& text, ZDialogLayout* layout);

  // The first match in creation order, none without.
  ZWidget* FindControl(int id) const;
  ZGroup* FindGroup(int groupId) const;
  // The id of the group's checked member; 0 when none is checked or there is no such group.
  int GetRadioSelection(int groupId) const;
  // Checks that member (ZGroup::SelectById).
  void SelectRadio(int groupId, int controlId);
  void EnableControl(int id, bool enable);
  // The control's caption (an edit's text), redrawn; nothing is notified.
  void SetControlText(int id, const ZStr& text);
  ZStr GetControlText(int id) const;
  bool IsChecked(int id) const;
  void SetChecked(int id, bool state);
  void ShowControl(int id, bool show);
  // Any control reports an invalid entry.
  bool AnyInvalid() const;
  // Deletes the controls and groups and empties the texts.
  void Clear();
  // Clear, then room for 100 controls and 20 groups.
  void Reset();

  int ControlCount() const { return m_controls.Count(); }
  ZWidget* ControlAt(int index) const;
  int GroupCount() const { return m_groups.Count(); }
  // What the placement pass made of the last text.
  const ZLayoutPlan& Plan() const { return m_plan; }

  // ---- Fields, in order ----
  ZDialogBox* m_dialog = nullptr;
  ZWin0* m_ownerWindow = nullptr;
  ZLArray<ZWidget*> m_controls;
  ZLArray<ZGroup*> m_groups;
  ZTabOrderBuilder* m_tabOrderBuilder = nullptr;
  uint16_t m_firstFocusId = 0;
  ZRect m_body;
  ZStr m_title;
  ZStr m_tabOrder;
  ZStr m_type;

  ZDialogLayout(const ZDialogLayout&) = delete;
  ZDialogLayout& operator=(const ZDialogLayout&) = delete;

 private:
  // The width of a text measured on a client DC of the owner window.
  int32_t Measure(const ZStr& text) const;
  ZWidget* MakeControl(const ZLayoutItem& item);
  bool AddControl(ZWidget* control);

  ZLayoutPlan m_plan;
};
