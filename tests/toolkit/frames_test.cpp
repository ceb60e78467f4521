// The test application on the headless display: the application frame with the chart editor's
// English main menu and main toolbar (icons from the two strips), the File menu open with a
// help text in the status bar, then 50 % progress; a dialog with the first part's controls and
// an OK and Cancel row; a message box with a heading. Each window is compared exactly with its
// reference image in tests/fixtures/toolkit/frames (TAVELO_WRITE_FIXTURES=1 writes them).
#include <string>

#include "app_descriptions.h"
#include "controls_test_util.h"
#include "menu_test_util.h"
#include "message_box_answers.h"
#include "toolkit/app_frame.h"
#include "toolkit/check_box.h"
#include "toolkit/icon_strip.h"
#include "toolkit/message_box.h"
#include "toolkit/toolbar.h"
#include "toolkit_test_util.h"
#include "window/application.h"
#include "window/commands.h"
#include "window/form.h"

using namespace controls_test;
namespace A = message_box_answers;

namespace {

// The chart editor's frame as far as the toolkit goes: menu, main toolbar, status bar.
class EditorFrame : public ZAppFrame_W {
 public:
  void OnCreate(bool* cancel) override {
    ZAppFrame_W::OnCreate(cancel);
    m_icons.SetSlotCount(2);
    m_icons.LoadStrip("IDB_BITMAP1", 1, 24);
    m_icons.LoadStrip("IDB_BITMAP2", 2, 24);
    m_menuBar.ParseDescription(Str(app_descriptions::kMainMenu));
    m_menuBar.m_iconStrip = &m_icons;
    m_menuBar.InitMenuBar();
    m_menuBar.Create(ZRect{0, 0, 0, 21}, this, kMenuBarId);
    m_toolBar.m_defaultWidth = m_toolBar.m_defaultHeight = 28;
    m_toolBar.ParseDescription(Str(app_descriptions::kMainToolbar));
    m_toolBar.m_iconStrip = &m_icons;
    m_toolBar.Create(ZRect{0, 22, 0, 51}, this, 191);
    // The editor's first state: nothing to undo, cut or paste; x1, marks and mesh on.
    for (int id : {201, 202, 203, 204, 205}) m_toolBar.SetItemState(0, 3, id);
    m_toolBar.PressCommand(801);
    m_toolBar.SetItemState(1, 1, 307);
    m_toolBar.SetItemState(1, 1, 306);
  }
  ZIconStrip m_icons;
  ZToolBar m_toolBar;
};

class FramesTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    toolkit_test::RemoveSettingsFile();
    A::Clear();
    SetAppNameAndMutex(ZStr("Tavelo"));
  }
  void TearDown() override {
    SetMainFrameWindow(nullptr);
    ReleaseInstanceLock();
    ControlTest::TearDown();
  }
  static Picture Client(ZWin0* w) {
    const ZRect c = w->GetClientArea();
    return Grab(w->m_hwnd, 0, 0, c.right + 1, c.bottom + 1);
  }
};

TEST_F(FramesTest, TheEditorFrameWithItsMenuToolbarAndStatusBar) {
  auto* frame = new EditorFrame();
  frame->SetLayoutRect(0, 0, 799, 599);
  ZFormClass form;
  ASSERT_TRUE(form.Create(0, nullptr, frame));
  form.Show();
  T::RunUntilIdle();
  RECT outer;
  GetWindowRect(frame->m_hwnd, &outer);
  EXPECT_EQ(outer.right - outer.left, 800);
  EXPECT_EQ(outer.bottom - outer.top, 600);

  // The File menu, the pointer on "Open...": its help text in the status bar.
  ZMenu* menu = menu_test::OpenBarMenu(frame->m_menuBar, 2);
  ASSERT_NE(menu, nullptr);
  menu_test::MovePointerTo(menu_test::RowPoint(menu, 4));
  ExpectMatchesFixture(Client(frame), "frame_file_menu", "frames");
  ExpectMatchesFixture(Client(menu), "file_menu", "frames");

  // The menu closed, a long operation half done.
  T::TypeKey(VK_ESCAPE);
  T::MovePointer(400, 400);
  T::RunUntilIdle();
  SendCommandMessage(frame, 50, nullptr, kProgressNotifyId);
  T::RunUntilIdle();
  ExpectMatchesFixture(Client(frame), "frame_progress", "frames");
  form.Close();
}

// A dialog of its own: a label, a check box, two radio buttons in a group, a push button, and
// the OK and Cancel row under a heading.
class SampleDialog : public ZDlgBase {
 public:
  void OnCreate(bool*) override {
    SetText(ZStr("Chart information"));
    SetBounds(false, 0, 0, 419, 259);
    CenterWindowOnOwner(m_parent, this, 0, 0);
    SetHeading(ZStr("Chart information"));
    const ZRect body = GetBodyRect();
    m_label.CreateAt(this, 10, ZPoint{body.left, body.top + 16}, 120, ZStr("Title:"), 1);
    m_check.CreateAt(this, 11, ZPoint{body.left, body.top + 46}, 180, ZStr("&Show the grid"), 1);
    m_check.SetChecked(true, false);
    m_square.CreateAt(this, 12, ZPoint{body.left, body.top + 76}, 150, ZStr("&Square"), 1);
    m_peyote.CreateAt(this, 13, ZPoint{body.left + 160, body.top + 76}, 150, ZStr("&Peyote"), 1);
    m_layouts.AddMember(&m_square);
    m_layouts.AddMember(&m_peyote);
    m_layouts.SelectById(12);
    m_button.CreateInRect(this, 14, ZRect{body.right - 110, body.top, body.right, body.top + 27});
    m_button.SetCaption(ZStr("&Browse..."));
    for (ZWin0* control : {static_cast<ZWin0*>(&m_check), static_cast<ZWin0*>(&m_square),
                           static_cast<ZWin0*>(&m_peyote), static_cast<ZWin0*>(&m_button)})
      m_tabOrder.AddWidget(control);
    m_row.type = 1;
    CreateButtonRow();
  }
  ZStatic m_label;
  ZCheckBox m_check;
  ZRadioButton m_square, m_peyote;
  ZGroup m_layouts;
  ZButton m_button;
};

TEST_F(FramesTest, ADialogWithControlsAndItsRow) {
  auto* dialog = new SampleDialog();
  ZFormClass form;
  ASSERT_TRUE(form.Create(11, nullptr, dialog));
  T::WhenIdle([dialog] {
    ExpectMatchesFixture(Client(dialog), "dialog", "frames");
    T::RequestClose(dialog->m_hwnd);
  });
  EXPECT_EQ(form.Show(), 0);
  form.Close();
}

TEST_F(FramesTest, AMessageBoxWithAHeading) {
  T::WhenIdle([] {
    ZMsgBox* box = A::TopBox();
    ASSERT_NE(box, nullptr);
    ExpectMatchesFixture(Client(box), "message_box", "frames");
    T::RequestClose(box->m_hwnd);
  });
  EXPECT_EQ(ShowMessageBox(nullptr, kMsgBoxYesNoCancel | kMsgBoxWarning,
                           Str("The chart \"rose\" has changes.\n-\nSave them before closing?"),
                           Str("Unsaved changes")),
            kIdCancel);
}

}  // namespace
