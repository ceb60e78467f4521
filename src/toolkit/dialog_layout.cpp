/*
 * Turns a layout text into live controls and groups and finds them again by id. PlanDialogLayout
 * works out the items, with Measure supplying text widths; Parse then creates the groups, makes
 * each control through MakeControl, joins it to its group and applies the default choices. The
 * layout owns the controls and groups through plain pointers and deletes them in Clear. The owner
 * window has to be set before Parse, since it is the parent of the controls and supplies the
 * device context for measuring.
 */
#include "toolkit/dialog_layout.h"

#include <new>

#include "graphics/device_context.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/group.h"
#include "toolkit/line_edit.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/spin_edit.h"

ZDialogLayout::ZDialogLayout() = default;

ZDialogLayout::~ZDialogLayout() { Clear(); }

void ZDialogLayout::Clear() {
  // Groups first: a group that goes forgets its members, and a member that is not a button
  // would not tell a group that outlived it.
  for (int i = 1; i <= m_groups.Count(); ++i) delete *m_groups.At(i);
  for (int i = 1; i <= m_controls.Count(); ++i) delete *m_controls.At(i);
  m_groups.Reset(0);
  m_controls.Reset(0);
  m_title.Clear();
  m_tabOrder.Clear();
  m_type.Clear();
  m_firstFocusId = 0;
  m_body = ZRect{};
  m_plan = ZLayoutPlan();
}

// Empties the layout before making room, so objects from an earlier text are deleted and not just
// forgotten.
void ZDialogLayout::Reset() {
  Clear();
  m_controls.Reset(kControlRoom);
  m_groups.Reset(kGroupRoom);
}

// Indexes count from 1; one outside the list gives null.
ZWidget* ZDialogLayout::ControlAt(int index) const {
  ZWidget* const* slot = index >= 1 && index <= m_controls.Count() ? m_controls.At(index) : nullptr;
  return slot ? *slot : nullptr;
}

int32_t ZDialogLayout::Measure(const ZStr& text) const {
  // Without a window or any text there is nothing to measure with, and the width is 0.
  if (!m_ownerWindow || !m_ownerWindow->m_hwnd || text.IsEmpty()) return 0;
  ZClientDC dc(m_ownerWindow);
  if (!dc.Hdc()) return 0;
  ZTextContext context(&dc);
  // The last argument is false here and true when a heading is painted: this call is made only for
  // the extents left in the context. Both edges are counted, so 0 to 41 is 42 pixels.
  DrawStyledText(&dc, 0, 0, text, &context, false);
  return context.m_right - context.m_left + 1;
}

// Takes over the control even when it fails: if the list does not accept it, it is deleted, and
// the caller must not use the pointer again.
bool ZDialogLayout::AddControl(ZWidget* control) {
  if (m_controls.Add(control)) return true;
  delete control;
  return false;
}

namespace {

// The control once its window is made; otherwise the object goes and there is none.
template <class T, class Make>
ZWidget* Created(T* control, Make make) {
  // A failed allocation and a window that could not be made both end as null, so callers need one
  // test only.
  if (!control) return nullptr;
  if (make(*control)) return control;
  delete control;
  return nullptr;
}

}  // namespace

// The control comes back not yet in the list, and the caller must add it; the scroll bar is the
// exception and has already been added.
ZWidget* ZDialogLayout::MakeControl(const ZLayoutItem& item) {
  ZWin0* parent = m_ownerWindow;
  auto atBaseline = [&](ZButton& b) {
    return b.CreateAt(parent, item.id, item.point, item.width, item.caption, item.alignment);
  };
  switch (item.kind) {
    case ZLayoutKind::kLabel:
    case ZLayoutKind::kText:
    case ZLayoutKind::kHeader:
      return Created(new (std::nothrow) ZStatic(), [&](ZStatic& label) {
        // Style and colour are set before the window is made. Labels are bold, while text and
        // header items are created alike.
        if (item.kind == ZLayoutKind::kLabel) label.m_buttonStyle |= ZButton::kStyleBold;
        if (item.hasColour) label.m_textColour = item.colour;
        return atBaseline(label);
      });
    case ZLayoutKind::kButton:
    case ZLayoutKind::kCheckBox:
    case ZLayoutKind::kRadioButton: {
      ZButton* button = nullptr;
      if (item.kind == ZLayoutKind::kButton) button = new (std::nothrow) ZButton();
      else if (item.kind == ZLayoutKind::kCheckBox) button = new (std::nothrow) ZCheckBox();
      else button = new (std::nothrow) ZRadioButton();
      return Created(button, [&](ZButton& b) {
        // Taking the focus is also what lets Parse enter the button in the tab order.
        b.SetTakesFocus(true);
        return atBaseline(b);
      });
    }
    case ZLayoutKind::kSpinEdit:
      return Created(new (std::nothrow) ZSpinEdit(), [&](ZSpinEdit& spin) {
        spin.SetNumberRange(item.numberKind, item.value, item.minimum, item.maximum, 1.0);
        return spin.CreateAt(parent, item.id, item.point.x, item.point.y, item.width);
      });
    case ZLayoutKind::kLineEdit:
      return Created(new (std::nothrow) ZLEdit(), [&](ZLEdit& edit) {
        edit.SetEditMode(item.filter);
        return edit.CreateField(parent, item.id, item.point.x, item.point.y, item.width);
      });
    case ZLayoutKind::kScrollBar: {
      ZWidget* made = Created(new (std::nothrow) ZScrollBar(), [&](ZScrollBar& bar) {
        bar.Setup(ZScrollBar::kHorizontal, 1);
        bar.SetRange(item.barMaximum, item.barMinimum, 1);
        return bar.Create(item.rect, parent, item.id);
      });
      // Added first: the position's notification may already reach the dialog.
      if (!made || !AddControl(made)) return nullptr;
      auto* bar = static_cast<ZScrollBar*>(made);
      bar->SetPosition(item.barPosition, true);
      // The bar shows its value tip.
      bar->m_widgetState |= ZWidget::kTooltipOn;
      return bar;
    }
  }
  return nullptr;
}

bool ZDialogLayout::Parse(const ZStr& text, ZDialogLayout* layout) {
  if (!layout) return false;
  // A layout that has no room yet is prepared here; one the dialog has already reset is used as it
  // stands.
  if (layout->m_controls.Capacity() == 0) layout->Reset();
  ZLayoutPlan& plan = layout->m_plan;
  PlanDialogLayout(text, [layout](const ZStr& s) { return layout->Measure(s); }, &plan);
  // A failure does not stop the work: the remaining groups and controls are still made, and the
  // caller learns from false that something is absent.
  bool allMade = true;
  for (const ZLayoutGroupPlan& g : plan.groups) {
    auto* group = new (std::nothrow) ZGroup();
    // A group that does not fit in the list has no owner, so it is deleted at once.
    if (group && !layout->m_groups.Add(group)) {
      delete group;
      group = nullptr;
    }
    if (!group) {
      allMade = false;
      continue;
    }
    group->m_groupId = g.id;
    group->m_owner = layout->m_ownerWindow;
  }
  for (const ZLayoutItem& item : plan.items) {
    ZWidget* control = layout->MakeControl(item);
    if (!control) {
      allMade = false;
      continue;
    }
    // A scroll bar is already in the list. Adding it again would make Clear delete it twice.
    if (item.kind != ZLayoutKind::kScrollBar && !layout->AddControl(control)) {
      allMade = false;
      continue;
    }
    // A control made while a group was open joins it, whatever its kind.
    ZGroup* const* slot = item.group > 0 ? layout->m_groups.At(item.group) : nullptr;
    if (slot && *slot) {
      // Buttons join through the group's own AddMember. Other controls have the two links set by
      // hand: the member list and the control's pointer back to its group.
      if (auto* button = dynamic_cast<ZButton*>(control)) (*slot)->AddMember(button);
      else {
        (*slot)->m_members.Add(control);
        control->m_group = *slot;
      }
    }
  }
  // The default choices, checked silently.
  for (size_t i = 0; i < plan.groups.size(); ++i) {
    // The plan counts its groups from 0 and the list from 1, so plan group 0 is list entry 1. This
    // waits until the controls exist, since SelectById needs the members in place.
    ZGroup* const* slot = layout->m_groups.At(static_cast<int32_t>(i + 1));
    if (slot && *slot && plan.groups[i].checkedId != 0) (*slot)->SelectById(plan.groups[i].checkedId);
  }
  plan.title.CopyTo(layout->m_title);
  plan.tabOrder.CopyTo(layout->m_tabOrder);
  plan.type.CopyTo(layout->m_type);
  layout->m_firstFocusId = plan.firstFocus;
  layout->m_body = plan.body;
  // Every focusable control joins the dialog, in creation order.
  if (layout->m_tabOrderBuilder)
    for (int i = 1; i <= layout->ControlCount(); ++i) {
      ZWidget* control = layout->ControlAt(i);
      // Controls that do not take the focus are left out, so the Tab key has no stop on them.
      if (control && control->TakesFocus()) layout->m_tabOrderBuilder->AddWidget(control);
    }
  return allMade;
}

// Searches in creation order, so if two controls share an id, the first one made is found.
ZWidget* ZDialogLayout::FindControl(int id) const {
  for (int i = 1; i <= ControlCount(); ++i)
    if (ZWidget* c = ControlAt(i); c && c->Id() == id) return c;
  return nullptr;
}

ZGroup* ZDialogLayout::FindGroup(int groupId) const {
  for (int i = 1; i <= m_groups.Count(); ++i)
    if (ZGroup* g = *m_groups.At(i); g && g->m_groupId == groupId) return g;
  return nullptr;
}

int ZDialogLayout::GetRadioSelection(int groupId) const {
  const ZGroup* group = FindGroup(groupId);
  // The selection is a member position counted from 1, and below 1 means none. The answer is the
  // control's id, with 0 for an unknown group as well as for no choice.
  if (!group || group->m_selection < 1) return 0;
  const ZWidget* member = group->m_members.GetAt(group->m_selection);
  return member ? member->Id() : 0;
}

void ZDialogLayout::SelectRadio(int groupId, int controlId) {
  if (ZGroup* group = FindGroup(groupId)) group->SelectById(controlId);
}

void ZDialogLayout::EnableControl(int id, bool enable) {
  // An unknown id is ignored, so a dialog can use the same code for layouts that lack the control.
  if (ZWidget* c = FindControl(id)) c->Enable(enable);
}

void ZDialogLayout::SetControlText(int id, const ZStr& text) {
  ZWidget* c = FindControl(id);
  if (!c) return;
  c->SetCaption(text);
  c->Redraw();
}

ZStr ZDialogLayout::GetControlText(int id) const {
  ZWidget* c = FindControl(id);
  if (!c) return ZStr();
  const ZStr* caption = c->GetCaption();
  // Returns a copy. An unknown id, a control without a caption and an empty caption all give an
  // empty string, so the result cannot tell them apart.
  return caption ? ZStr(*caption) : ZStr();
}

bool ZDialogLayout::IsChecked(int id) const {
  const ZWidget* c = FindControl(id);
  return c && c->IsChecked();
}

void ZDialogLayout::SetChecked(int id, bool state) {
  if (ZWidget* c = FindControl(id)) c->SetChecked(state, true);
}

void ZDialogLayout::ShowControl(int id, bool show) {
  ZWidget* c = FindControl(id);
  if (!c) return;
  // Hide puts back a parent the control disabled for a modal run before it goes.
  if (show) c->Show();
  else c->Hide();
}

bool ZDialogLayout::AnyInvalid() const {
  // Stops at the first invalid control. Whether a control is shown or enabled is not tested here,
  // so a hidden one that reports an invalid entry also keeps OK disabled.
  for (int i = 1; i <= ControlCount(); ++i)
    if (ZWidget* c = ControlAt(i); c && c->IsInvalid()) return true;
  return false;
}
