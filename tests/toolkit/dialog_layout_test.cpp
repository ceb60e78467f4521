// Dialogs built from layout texts on the headless display: the options dialog and the new-chart
// dialog of the editor, controls where the placement pass put them, Tab along "@TABORDER",
// the "@FIRST" focus, OK disabled while a spin edit is out of range, the results of OK and
// Cancel, and the accessors by id.
#include <string>
#include <utility>
#include <vector>

#include "controls_test_util.h"
#include "toolkit/check_box.h"
#include "toolkit/dialog_box.h"
#include "toolkit/group.h"
#include "toolkit/line_edit.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/spin_edit.h"
#include "toolkit_test_util.h"
#include "window/application.h"
#include "window/form.h"

using namespace controls_test;
using toolkit_test::Readable;

namespace {

class LayoutDialog : public ZDialogBox {
 public:
  void BuildLayout() override {
    ParseLayout(m_text);
    FitToLayout();
  }
  void OnControlCommand(int id, int code) override { commands.push_back({id, code}); }
  ZStr m_text;
  Notes commands;
};

const char kOptions[] =
    "@TITLE`Options;@BODY;LABEL`File association:;BUTTON`Set`101;@BR;LABEL`Recent Files:;BUTTON`Clear`102;"
    "@BR;@TABORDER`101,102;@FIRST`150;";

// The editor's new-chart dialog (mode 0) as the application writes it.
const char kNewChart[] =
    "@TYPE`OKCANCEL;@SETTAB`115;@TITLE`New Chart;@BODY;"
    "TEXT`Please enter information for new chart.;@BR;"
    "LABEL`Title:;EDIT``150`300;@BR;"
    "LABEL`Author:;EDIT``151`300;@BR;"
    "LABEL`Chart Size:;TEXT`Width(ct):;EDIT`S,I,8,1,2000`121`50;TEXT`Width(cm):;EDIT`S,R,1,1,2000`120`55;@BR;"
    "LABEL;TEXT`Height(ct):;EDIT`S,I,1,1,2000`126`50;TEXT`Height(cm):;EDIT`S,R,8,1,2000`125`55;@BR;"
    "{`903;LABEL`Palette:;RADIOBUTTON`Delica`130;RADIOBUTTON`Toho Best`131;}`130;@BR;"
    "{`911;LABEL`Stitch Type:;RADIOBUTTON`Square`210;RADIOBUTTON`Peyote(V)`211;RADIOBUTTON`Peyote(H)`212;}`210;@BR;"
    "LABEL`Th. Count:;TEXT`H:;EDIT`S,R,1,0,200`104`50;{`902;RADIOBUTTON`Linen Th./cm`105;"
    "RADIOBUTTON`count/inch`106;}`105;@BR;"
    "LABEL;TEXT`V:;EDIT`S,R,1,0,200`108`50;CHECKBOX`Rect`107`0;@BR;"
    "@TABORDER`150,151,101,102,161,104,105,106,108,107,240,121,120,126,125,130,131,171,210,211,212;@FIRST`150;";

class DialogLayoutTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    SetAppNameAndMutex(ZStr("Tavelo"));
  }
  LayoutDialog* Make(const char* text) {
    auto* dialog = new LayoutDialog();
    dialog->m_text = Str(text);
    form.m_window = dialog;
    EXPECT_TRUE(form.Create(nullptr, 11));
    return dialog;
  }
  // The id of the control that holds the keyboard focus (a spin edit's field counts as it).
  static int FocusId(LayoutDialog* d) {
    HWND focus = GetFocus();
    for (int i = 1; i <= d->Layout().ControlCount(); ++i) {
      ZWidget* c = d->Layout().ControlAt(i);
      if (c->m_hwnd == focus || IsChild(c->m_hwnd, focus)) return c->Id();
    }
    for (int i = 1; i <= d->m_buttonCount; ++i)
      if (d->RowButton(i)->m_hwnd == focus) return d->RowButton(i)->Id();
    return -1;
  }
  static POINT Centre(ZWin0* w) {
    RECT r;
    GetWindowRect(w->m_hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  ZForm<LayoutDialog> form;
};

}  // namespace

TEST_F(DialogLayoutTest, OptionsDialogBuildsTwoRowsOfLabelAndButton) {
  LayoutDialog* d = Make(kOptions);
  ZDialogLayout& layout = d->Layout();
  ASSERT_EQ(layout.ControlCount(), 4);
  EXPECT_EQ(d->m_buttonCount, 1);  // no @TYPE: OK only
  EXPECT_EQ(Readable(d->m_row.heading), "Options");
  EXPECT_EQ(d->m_row.bandHeight, 28);
  for (int row = 0; row < 2; ++row) {
    ZWidget* label = layout.ControlAt(1 + 2 * row);
    ZWidget* button = layout.FindControl(101 + row);
    ASSERT_NE(button, nullptr);
    const ZRect l = label->GetRectInParent(), b = button->GetRectInParent();
    EXPECT_EQ(l.right, 120);
    EXPECT_EQ(b.left, 130);
    EXPECT_EQ(l.top, 37 + 30 * row);
    EXPECT_TRUE(static_cast<ZButton*>(label)->m_buttonStyle & ZButton::kStyleBold);
  }
  // Every control sits where the placement pass put it.
  for (int i = 1; i <= layout.ControlCount(); ++i) {
    const ZRect got = layout.ControlAt(i)->GetRectInParent();
    const ZRect want = layout.Plan().items[static_cast<size_t>(i - 1)].rect;
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
  }
  // Narrow content still gives a dialog 340 pixels wide.
  RECT window;
  GetWindowRect(d->m_hwnd, &window);
  EXPECT_EQ(window.right - window.left, 340);
  const ZSize size = d->ComputeSize();
  EXPECT_EQ(window.bottom - window.top, size.h);
  EXPECT_EQ(size.h, layout.m_body.bottom + 1 + GetSystemMetrics(SM_CYSIZE) + 2 * GetSystemMetrics(SM_CYDLGFRAME) + 63);
  // The tab order: the layout's ids, then the row.
  EXPECT_EQ(Readable(d->m_children->tabOrder), "101,102,1");
  // @FIRST names no control: nothing takes the focus for it, and the dialog still runs.
  int focused = 0;
  T::WhenIdle([&] {
    focused = FocusId(d);
    T::TypeKey(VK_RETURN);
  });
  T::WhenIdle([] { T::TypeKey(VK_ESCAPE); });
  const int result = form.Show();
  EXPECT_EQ(result, 1);
  EXPECT_NE(focused, -1);
}

TEST_F(DialogLayoutTest, NewChartDialogBuildsWithItsGroupsAndTabOrder) {
  LayoutDialog* d = Make(kNewChart);
  ZDialogLayout& layout = d->Layout();
  EXPECT_EQ(d->m_buttonCount, 2);
  EXPECT_EQ(layout.GroupCount(), 3);
  // "}" checked the default choice of each group silently.
  EXPECT_EQ(layout.GetRadioSelection(903), 130);
  EXPECT_EQ(layout.GetRadioSelection(911), 210);
  EXPECT_EQ(layout.GetRadioSelection(902), 105);
  EXPECT_TRUE(layout.IsChecked(130));
  EXPECT_FALSE(layout.IsChecked(131));
  EXPECT_TRUE(d->commands.empty());
  EXPECT_EQ(layout.GetRadioSelection(999), 0);
  // The kinds the edits asked for.
  EXPECT_NE(dynamic_cast<ZSpinEdit*>(layout.FindControl(121)), nullptr);
  EXPECT_EQ(dynamic_cast<ZSpinEdit*>(layout.FindControl(120))->m_numberKind, ZSpinEdit::kKindReal);
  EXPECT_EQ(dynamic_cast<ZSpinEdit*>(layout.FindControl(126))->m_numberKind, ZSpinEdit::kKindInteger);
  auto* title = dynamic_cast<ZLEdit*>(layout.FindControl(150));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetRectInParent().right - title->GetRectInParent().left + 1, 310);
  EXPECT_EQ(Readable(layout.GetControlText(121)), "8");
  EXPECT_NE(dynamic_cast<ZCheckBox*>(layout.FindControl(107)), nullptr);
  // Ids that name no control are left out of the tab order.
  EXPECT_EQ(Readable(d->m_children->tabOrder), "150,151,104,105,106,108,107,121,120,126,125,130,131,210,211,212,1,2");
  // Every focusable control joined the dialog.
  for (int id : {150, 151, 121, 120, 126, 125, 130, 131, 210, 211, 212, 104, 105, 106, 108, 107})
    EXPECT_EQ(layout.FindControl(id)->m_owner, d) << id;

  std::vector<int> walk;
  T::WhenIdle([&] {
    walk.push_back(FocusId(d));
    for (int i = 0; i < 4; ++i) {
      T::TypeKey(VK_TAB);
      T::RunUntilIdle();
      walk.push_back(FocusId(d));
    }
    T::TypeKey(VK_ESCAPE);
  });
  EXPECT_EQ(form.Show(), 2);
  // @FIRST had the focus; Tab went along @TABORDER.
  EXPECT_EQ(walk, (std::vector<int>{150, 151, 104, 105, 106}));
}

TEST_F(DialogLayoutTest, OkIsDisabledWhileASpinEditIsOutOfRange) {
  LayoutDialog* d = Make(kNewChart);
  ZDialogLayout& layout = d->Layout();
  ZButton* ok = d->RowButton(1);
  ASSERT_EQ(ok->Id(), kIdOk);
  bool enabledBefore = false, disabledWhileInvalid = true, enabledAfter = false;
  T::WhenIdle([&] {
    enabledBefore = ok->IsEnabled();
    // Width(ct) accepts 1 to 2000.
    auto* spin = static_cast<ZSpinEdit*>(layout.FindControl(121));
    spin->m_field.Focus();
    T::TypeKey(VK_END);
    T::TypeText(u"0000");
    T::RunUntilIdle();
    disabledWhileInvalid = !ok->IsEnabled() && layout.AnyInvalid();
    T::TypeKey(VK_BACK);
    T::TypeKey(VK_BACK);
    T::RunUntilIdle();
    enabledAfter = ok->IsEnabled();
    const POINT p = Centre(ok);
    T::Click(p.x, p.y);
  });
  EXPECT_EQ(form.Show(), 1);
  EXPECT_TRUE(enabledBefore);
  EXPECT_TRUE(disabledWhileInvalid);
  EXPECT_TRUE(enabledAfter);
  EXPECT_EQ(Readable(layout.GetControlText(121)), "800");
  // The spin edit's change went on to the subclass.
  bool changed = false;
  for (const auto& [id, code] : d->commands) changed |= id == 121 && code == 2;
  EXPECT_TRUE(changed);
}

TEST_F(DialogLayoutTest, AccessorsReadAndSetControlsById) {
  LayoutDialog* d = Make("@TYPE`OKCANCEL;@BODY;TEXT`XXXXXXXXXX`130;@BR;CHECKBOX`Matte`171`0;@BR;"
                         "{`903;RADIOBUTTON`A`10;RADIOBUTTON`B`11;RADIOBUTTON`C`12;}`11;@BR;"
                         "SCBAR`0,100,30`300`120;@BR;EDIT``150`100;");
  ZDialogLayout& layout = d->Layout();
  layout.SetControlText(130, Str("Chart 1"));
  EXPECT_EQ(Readable(layout.GetControlText(130)), "Chart 1");
  layout.SetControlText(150, Str("Author"));
  EXPECT_EQ(Readable(layout.GetControlText(150)), "Author");
  EXPECT_TRUE(layout.GetControlText(999).IsEmpty());
  layout.SetControlText(999, Str("nothing"));
  layout.SetChecked(171, true);
  EXPECT_TRUE(layout.IsChecked(171));
  EXPECT_FALSE(layout.IsChecked(999));
  EXPECT_EQ(layout.GetRadioSelection(903), 11);
  d->commands.clear();
  layout.SelectRadio(903, 12);
  EXPECT_EQ(layout.GetRadioSelection(903), 12);
  EXPECT_FALSE(layout.IsChecked(11));
  // A change of a selection there was before is the group's notification.
  EXPECT_EQ(d->commands, (Notes{{903, 2}}));
  layout.EnableControl(171, false);
  EXPECT_FALSE(layout.FindControl(171)->IsEnabled());
  // The dialog is not shown yet: the control's own style tells.
  auto shown = [&] { return (GetWindowLongW(layout.FindControl(171)->m_hwnd, GWL_STYLE) & WS_VISIBLE) != 0; };
  layout.ShowControl(171, false);
  EXPECT_FALSE(shown());
  layout.ShowControl(171, true);
  EXPECT_TRUE(shown());
  auto* bar = dynamic_cast<ZScrollBar*>(layout.FindControl(300));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Position(), 30);
  EXPECT_TRUE(bar->IsHorizontal());
  EXPECT_EQ(bar->GetRectInParent().right - bar->GetRectInParent().left + 1, 140);
  EXPECT_TRUE(bar->m_widgetState & ZWidget::kTooltipOn);
  EXPECT_EQ(layout.FindControl(999), nullptr);
  EXPECT_EQ(layout.FindGroup(903)->m_groupId, 903);
  T::WhenIdle([] { T::TypeKey(VK_ESCAPE); });
  EXPECT_EQ(form.Show(), 2);
}
