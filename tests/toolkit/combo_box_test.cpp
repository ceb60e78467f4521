// The drop-down list: looking rows up by key, presses outside and inside the open popup, keys
// while it is closed and open (Escape never reaches the dialog while it is open), the popup
// closing when its window loses the activation, and one hook for the whole program.
#include <string>
#include <vector>

#include "controls_test_util.h"
#include "toolkit/combo_box.h"
#include "toolkit/dialog_box.h"
#include "toolkit_test_util.h"
#include "window/application.h"
#include "window/form.h"

using namespace controls_test;
using toolkit_test::Readable;

namespace {

constexpr int kComboId = 300;

void Fill(ZComboBox& combo) {
  const std::pair<const char*, const char*> rows[] = {{"A4", "a4"}, {"A3", "a3"}, {"Letter", "letter"}, {"B5", "b5"}};
  for (const auto& [text, key] : rows) combo.List().AddTextItem(Str(text), Str(key));
}

bool MakeCombo(ZComboBox& combo, ZWin0* parent, int x, int y) {
  combo.SetFramedBorder();
  if (!combo.CreateAt(parent, kComboId, x, y, 150) || !combo.CreateList()) return false;
  Fill(combo);
  combo.UpdateList();
  return true;
}

class ComboTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 100, 100, 400, 300));
    ASSERT_TRUE(MakeCombo(combo, &host, 20, 40));
    T::RunUntilIdle();
    host.Take();
  }
  void Open() {
    ClickAt(&combo.m_button, 5, 5);
    ASSERT_TRUE(combo.IsOpen());
  }
  // A click on a row of the open list, in screen coordinates.
  void ClickListRow(int row) {
    ZRect r;
    ASSERT_TRUE(combo.List().RowRect(row, &r));
    MoveTo(&combo.List(), 20, (r.top + r.bottom) / 2);
    ClickAt(&combo.List(), 20, (r.top + r.bottom) / 2);
  }
  std::string Field() { return Readable(*combo.GetCaption()); }
  Host host;
  ZComboBox combo;
};

// A dialog with a combo box below a line of text.
class ComboDialog : public ZDialogBox {
 public:
  void BuildLayout() override {
    ParseLayout(Str("@TYPE`OKCANCEL;@TITLE`Paper;@BODY;TEXT`Paper size:;@BR;@BR;"));
    FitToLayout();
    MakeCombo(combo, this, 30, 90);
  }
  ZComboBox combo;
};

}  // namespace

TEST_F(ComboTest, SelectTextFindsTheKeyOrShowsTheLastRow) {
  EXPECT_EQ(combo.SelectText(Str("b5")), 4);
  EXPECT_EQ(Field(), "B5");
  EXPECT_EQ(combo.SelectText(Str("a3")), 2);
  EXPECT_EQ(Field(), "A3");
  int row = 0;
  EXPECT_TRUE(combo.GetSelection(&row));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(combo.SelectText(Str("A3")), 0);  // keys compare exactly
  EXPECT_EQ(combo.List().GetCurrentRow(), 4);
  EXPECT_EQ(Field(), "B5");
  T::RunUntilIdle();
  EXPECT_TRUE(host.Take().empty());
}

TEST_F(ComboTest, APressOutsideClosesWithoutChanging) {
  combo.SelectText(Str("a4"));
  // The window raised above the popup it owns: opening puts the popup on top again.
  host.BringToTop();
  Open();
  ASSERT_FALSE(T::TopLevelWindows().empty());
  EXPECT_EQ(T::TopLevelWindows().front(), combo.m_popup.m_hwnd);
  EXPECT_EQ(combo.m_button.m_glyphKind, ZDButton::kGlyphUp);
  EXPECT_TRUE(IsDropDownHookInstalled());
  // Under the combo box, as wide as its field and button.
  const ZRect c = combo.GetScreenRect(), p = combo.m_popup.GetScreenRect();
  EXPECT_EQ(p.left, c.left + 2);
  EXPECT_EQ(p.top, c.bottom + 2);
  EXPECT_EQ(p.right, c.left + combo.m_popupWidth);
  // The first move only takes the hover off the drop button, which holds the pointer.
  MoveTo(&combo.List(), 20, 5);
  MoveTo(&combo.List(), 20, 30);  // the choice follows the pointer
  EXPECT_EQ(combo.List().GetCurrentRow(), 2);
  ClickAt(&host, 350, 250);
  EXPECT_FALSE(combo.IsOpen());
  EXPECT_FALSE(IsDropDownHookInstalled());
  EXPECT_EQ(combo.m_button.m_glyphKind, ZDButton::kGlyphDown);
  EXPECT_EQ(Field(), "A4");
  EXPECT_TRUE(host.Take().empty());
}

TEST_F(ComboTest, APressInTheListChoosesTheRow) {
  Open();
  ClickListRow(3);
  EXPECT_FALSE(combo.IsOpen());
  EXPECT_EQ(Field(), "Letter");
  EXPECT_EQ(host.Take(), (Notes{{kComboId, kCodeRowChosen}}));
  // A click on the field opens it again; a second one closes it.
  T::AdvanceClock(1000);
  ClickAt(&combo.m_field, 10, 5);
  EXPECT_TRUE(combo.IsOpen());
  T::AdvanceClock(1000);
  ClickAt(&combo.m_field, 10, 5);
  EXPECT_FALSE(combo.IsOpen());
}

TEST_F(ComboTest, KeysWhileClosedAndOpen) {
  combo.SelectText(Str("letter"));
  combo.m_field.Focus();
  T::RunUntilIdle();
  // Up while closed moves the choice and tells it.
  Key(VK_UP);
  EXPECT_FALSE(combo.IsOpen());
  EXPECT_EQ(Field(), "A3");
  EXPECT_EQ(host.Take(), (Notes{{kComboId, kCodeRowChosen}}));
  // Down opens; Escape closes without taking.
  Key(VK_DOWN);
  EXPECT_TRUE(combo.IsOpen());
  Key(VK_ESCAPE);
  EXPECT_FALSE(combo.IsOpen());
  EXPECT_EQ(Field(), "A3");
  EXPECT_TRUE(host.Take().empty());
  // Space opens, Enter takes.
  Key(VK_SPACE);
  EXPECT_TRUE(combo.IsOpen());
  Key(VK_RETURN);
  EXPECT_FALSE(combo.IsOpen());
  EXPECT_EQ(host.Take(), (Notes{{kComboId, kCodeRowChosen}}));
  // Tab closes the list and goes on.
  Key(VK_SPACE);
  Key(VK_TAB);
  EXPECT_FALSE(combo.IsOpen());
}

TEST_F(ComboTest, EscapeWithTheListOpenDoesNotCancelTheDialog) {
  SetAppNameAndMutex(ZStr("Tavelo"));
  ZForm<ComboDialog> form;
  ASSERT_TRUE(form.Create(nullptr, 11));
  ComboDialog* d = form.Get();
  bool openBefore = false, closedByEscape = false, dialogStayed = false;
  T::WhenIdle([&] {
    d->combo.m_field.Focus();
    T::TypeKey(VK_DOWN);
    T::RunUntilIdle();
    openBefore = d->combo.IsOpen();
    T::TypeKey(VK_ESCAPE);
    T::RunUntilIdle();
    closedByEscape = !d->combo.IsOpen();
    dialogStayed = IsWindowVisible(d->m_hwnd) != FALSE;
    // Closed, Escape is the dialog's again.
    T::TypeKey(VK_ESCAPE);
  });
  EXPECT_EQ(form.Show(), kIdCancel);
  EXPECT_TRUE(openBefore);
  EXPECT_TRUE(closedByEscape);
  EXPECT_TRUE(dialogStayed);
}

TEST_F(ComboTest, LosingTheActivationClosesTheList) {
  Open();
  Host other;
  ASSERT_TRUE(MakeHost(other, 520, 100, 200, 150));
  SetActiveWindow(other.m_hwnd);
  T::RunUntilIdle();
  EXPECT_FALSE(combo.IsOpen());
  EXPECT_FALSE(IsDropDownHookInstalled());
  EXPECT_EQ(host.m_hook, nullptr);
}

TEST_F(ComboTest, ASecondPopupInstallsNoHook) {
  ZComboBox second;
  ASSERT_TRUE(MakeCombo(second, &host, 200, 40));
  Open();
  ASSERT_TRUE(IsDropDownHookInstalled());
  EXPECT_FALSE(InstallDropDownHook(&second, ZRect{}, ZRect{}));
  second.OpenPopup();
  T::RunUntilIdle();
  EXPECT_TRUE(second.IsOpen());
  // The hook still reports to the first: a press outside both closes the first only.
  ClickAt(&host, 350, 250);
  EXPECT_FALSE(combo.IsOpen());
  EXPECT_TRUE(second.IsOpen());
  second.ClosePopup(false);
  EXPECT_FALSE(InstallDropDownHook(nullptr, ZRect{}, ZRect{}));
}
