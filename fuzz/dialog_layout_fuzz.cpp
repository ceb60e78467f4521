// libFuzzer target: any text as a dialog layout, parsed into a dialog on the headless display,
// then every accessor of the layout used on every id the text named (controls and groups), and
// the dialog closed. Nothing may crash, leak or leave a window behind; the controls must lie
// where the placement pass put them.
#include <cstdint>
#include <cstdlib>
#include <set>

#include "foundation/charset.h"
#include "platform/testing.h"
#include "toolkit/dialog_box.h"
#include "toolkit/group.h"
#include "window/form.h"
#include "window/widget.h"
#include "window/window_registry.h"

namespace {

// Texts longer than this only repeat what shorter ones reach, at a window a statement.
constexpr size_t kMaxText = 8192;

class FuzzDialog : public ZDialogBox {
 public:
  void BuildLayout() override {
    ParseLayout(m_text);
    FitToLayout();
  }
  ZStr m_text;
};

void Start() {
  static bool started = [] {
    tavelo::platform::testing::Reset();
    CreateWindowRegistry();
    return true;
  }();
  (void)started;
}

void UseEveryAccessor(ZDialogLayout& layout, int id) {
  const ZStr text = layout.GetControlText(id);
  layout.SetControlText(id, text);
  layout.SetChecked(id, !layout.IsChecked(id));
  layout.EnableControl(id, false);
  layout.EnableControl(id, true);
  layout.ShowControl(id, false);
  layout.ShowControl(id, true);
  layout.SelectRadio(id, id);
  layout.GetRadioSelection(id);
  layout.FindGroup(id);
  layout.AnyInvalid();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Start();
  if (size > kMaxText) size = kMaxText;
  ZStr text;
  PutAnsiBytes(text, data, static_cast<int32_t>(size), true);
  auto* dialog = new FuzzDialog();
  dialog->m_text = text;
  ZForm<FuzzDialog> form;
  form.m_window = dialog;
  if (!form.Create(nullptr, 11)) std::abort();
  ZDialogLayout& layout = dialog->Layout();
  const ZLayoutPlan& plan = layout.Plan();
  std::set<int> ids{0, 1, 2, 65535};
  for (const ZLayoutItem& item : plan.items) ids.insert(item.id);
  for (const ZLayoutGroupPlan& group : plan.groups) ids.insert(group.id), ids.insert(group.checkedId);
  ids.insert(plan.firstFocus);
  // Every control the plan asked for exists, in its place.
  if (layout.ControlCount() != static_cast<int>(plan.items.size())) std::abort();
  for (int i = 1; i <= layout.ControlCount(); ++i) {
    const ZRect got = layout.ControlAt(i)->GetRectInParent();
    const ZRect& want = plan.items[static_cast<size_t>(i - 1)].rect;
    if (got.left != want.left || got.top != want.top || got.right != want.right || got.bottom != want.bottom)
      std::abort();
  }
  for (int id : ids) UseEveryAccessor(layout, id);
  dialog->UpdateOkButton();
  tavelo::platform::testing::RunUntilIdle(2000);
  form.Close();
  if (form.Window()) std::abort();
  return 0;
}
