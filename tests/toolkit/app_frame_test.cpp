// The main frame and the application frame: menu help in the status bar, closing by the menu
// and by Alt+F4 through the save question, the command-line file, dropped files, progress, the
// About box, the program icon and the saved geometry.
#include <string>
#include <vector>

#include "app_descriptions.h"
#include "controls_test_util.h"
#include "fake_data_object.h"
#include "menu_test_util.h"
#include "message_box_answers.h"
#include "platform/ole/testing.h"
#include "toolkit/app_frame.h"
#include "toolkit_test_util.h"
#include "window/application.h"
#include "window/commands.h"
#include "window/form.h"

using namespace controls_test;
namespace A = message_box_answers;
namespace O = tavelo::platform::ole::testing;
using toolkit_test::ReadSettingText;
using toolkit_test::RemoveSettingsFile;

namespace {

using Strings = std::vector<std::string>;

// The application's part: records the document operations and may refuse a close.
class TestFrame : public ZAppFrame_W {
 public:
  // The log line keeps both arguments after the path, so "1,0" is a file from the command line and
  // "1,1" a dropped one.
  bool OpenDocument(const ZStr& paths, int flag, int dropped) override {
    log.push_back("open " + StrToUtf8(paths) + " " + std::to_string(flag) + "," + std::to_string(dropped));
    return true;
  }
  // The question is logged before the answer, so a refused close still leaves "save?" in the log.
  // Without refuse, *cancel stays as the caller set it.
  void QuerySaveChanges(bool* cancel) override {
    log.push_back("save?");
    if (refuse) *cancel = true;
  }
  // The base class runs first, and the menu bar is then parsed, initialised and created as a child
  // of the frame.
  void OnCreate(bool* cancel) override {
    ZAppFrame_W::OnCreate(cancel);
    m_menuBar.ParseDescription(Str(app_descriptions::kMainMenu));
    m_menuBar.InitMenuBar();
    m_menuBar.Create(ZRect{0, 0, 0, 21}, this, kMenuBarId);
  }
  Strings log;
  bool refuse = false;
};

class AppFrameTest : public ControlTest {
 protected:
  // The frame is handed to the form, and the fixture itself does not delete it. Tests go on
  // reading it through Shown() after a close, so the object has to outlive its window.
  void SetUp() override {
    ControlTest::SetUp();
    // The geometry test reads MainWindow_x back from the settings; a value left by an earlier run
    // would let it pass without a save.
    RemoveSettingsFile();
    A::Clear();
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    frame = new TestFrame();
    frame->SetLayoutRect(100, 100, 739, 579);
    ASSERT_TRUE(form.Create(0, nullptr, frame));
    form.Show();
    T::RunUntilIdle();
    // Tests compare the whole log, so whatever creation and showing recorded has to go first.
    frame->log.clear();
  }
  void TearDown() override {
    if (form.Window()) {
      // The drop test ends with refuse still set; a close that asks would then be cancelled and
      // leave the window to the next test.
      frame->refuse = false;
      form.Close();
    }
    // The main frame is program-wide state, so it is reset here, and the instance lock is
    // released, before the next fixture makes its own frame.
    SetMainFrameWindow(nullptr);
    ReleaseInstanceLock();
    OleUninitialize();
    ControlTest::TearDown();
  }
  // Both numbers count from one and include the opening @< entry: on the bar File is 2 and Help is
  // 8. Captions, separators and "/" entries count as rows too. A failed ASSERT leaves only this
  // helper, and the calling test runs on.
  void ClickMenu(int barIndex, int row) {
    ZMenu* level = menu_test::OpenBarMenu(frame->m_menuBar, barIndex);
    ASSERT_NE(level, nullptr);
    menu_test::ClickScreen(menu_test::RowPoint(level, row));
  }
  // A closed frame may have no window handle at all, so the handle is tested before its
  // visibility; both cases count as not shown.
  bool Shown() { return frame->m_hwnd && IsWindowVisible(frame->m_hwnd); }

  ZFormClass form;
  TestFrame* frame = nullptr;
};

TEST_F(AppFrameTest, TheFrameIsTheMainFrameWithItsBarsAndIcon) {
  EXPECT_EQ(GetMainFrameWindow(), frame);
  EXPECT_NE(frame->m_clientPanel.m_hwnd, nullptr);
  EXPECT_EQ(frame->m_clientPanel.Id(), kClientPanelId);
  const ZRect client = frame->GetClientArea();
  const ZRect status = frame->m_statusBar.GetRectInParent();
  EXPECT_EQ(status.bottom - status.top, 26);
  EXPECT_EQ(status.bottom, client.bottom);
  EXPECT_EQ(frame->GetContentWindow(), frame->m_clientPanel.GetContentWindow());
  // LR_SHARED gives the same handle for repeated loads of one resource, which is what makes
  // comparing it with the class icon meaningful. A shared icon must not be destroyed here.
  HANDLE icon = LoadImageA(GetAppInstance(), MAKEINTRESOURCEA(kProgramIconId), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(reinterpret_cast<HANDLE>(GetClassLongPtrW(frame->m_hwnd, GCLP_HICON)), icon);
  EXPECT_EQ(StrToUtf8(frame->m_statusText), "Processing...");
  // Nothing is checked afterwards: the call only has to return.
  frame->DisableArrangeCommands();
}

TEST_F(AppFrameTest, MenuHelpShowsInTheStatusBar) {
  ZMenu* level = menu_test::OpenBarMenu(frame->m_menuBar, 2);
  ASSERT_NE(level, nullptr);
  // Row 4 is counted as @<`2, the caption, New and then Open.
  menu_test::MovePointerTo(menu_test::RowPoint(level, 4));  // Open...
  EXPECT_EQ(frame->m_statusBar.m_paneGroup, 0);
  EXPECT_EQ(StrToUtf8(frame->m_statusBar.m_message), "Load a chart");
  // An item without a help text brings the panes back, and so does the end of the menu.
  menu_test::MovePointerTo(menu_test::RowPoint(level, 11));  // Import...
  EXPECT_EQ(frame->m_statusBar.m_paneGroup, 1);
  // Going back to an item with help puts the pane group at 0 again, so the 1 after Escape comes
  // from the menu's end and not from Import.
  menu_test::MovePointerTo(menu_test::RowPoint(level, 3));
  EXPECT_EQ(frame->m_statusBar.m_paneGroup, 0);
  Key(VK_ESCAPE);
  EXPECT_EQ(frame->m_statusBar.m_paneGroup, 1);
}

TEST_F(AppFrameTest, AltF4ClosesThroughTheSaveQuestionAndF4AloneDoesNothing) {
  // Without Alt the key must not even ask, hence the empty log.
  Key(VK_F4);
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(frame->log.empty());
  frame->refuse = true;
  // Alt is held down around the whole F4 stroke, and the messages run only after both keys are up.
  T::PressKey(VK_MENU);
  T::TypeKey(VK_F4);
  T::ReleaseKey(VK_MENU);
  T::RunUntilIdle();
  EXPECT_EQ(frame->log, (Strings{"save?"}));
  EXPECT_TRUE(Shown());
  frame->refuse = false;
  T::PressKey(VK_MENU);
  T::TypeKey(VK_F4);
  T::ReleaseKey(VK_MENU);
  T::RunUntilIdle();
  EXPECT_FALSE(Shown());
  // The geometry was saved as the window hid.
  EXPECT_NE(ReadSettingText("[WindowPos]", "MainWindow_x"), "<none>");
  EXPECT_EQ(ReadSettingText("[WindowPos]", "MainWindow_s"), "0");
}

TEST_F(AppFrameTest, TheCloseCommandAsksAndMayBeRefused) {
  frame->refuse = true;
  // The File block has 18 entries up to Exit, counting its opening, four captions, three
  // separators and the "/" entry.
  ClickMenu(2, 18);  // File: Exit
  EXPECT_EQ(frame->log, (Strings{"save?"}));
  EXPECT_TRUE(Shown());
  frame->refuse = false;
  ClickMenu(2, 18);
  EXPECT_FALSE(Shown());
}

TEST_F(AppFrameTest, TheAboutBoxShowsTheHeadingWithAnEmptyText) {
  // The answer is queued before the click, because the box opens while the click is being handled
  // and would otherwise find no answer waiting.
  A::Queue(kIdOk);
  ClickMenu(8, 4);  // Help: Version...
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].heading, "About this program:");
  EXPECT_EQ(A::Boxes()[0].text, "");
  EXPECT_EQ(A::Boxes()[0].type, 0);
  EXPECT_TRUE(Shown());
}

TEST_F(AppFrameTest, TheCommandLineFileOpensOnce) {
  // The program name and the -x switch are passed over, the first file is opened and second.tvcht
  // is ignored. No "save?" is logged on this path.
  frame->OpenCommandLineFile(ZCommandLine(Str("tavelo -x /charts/rose.tvcht second.tvcht")));
  EXPECT_EQ(frame->log, (Strings{"open /charts/rose.tvcht 1,0"}));
  frame->log.clear();
  frame->OpenCommandLineFile(ZCommandLine(Str("tavelo -x")));
  EXPECT_TRUE(frame->log.empty());
}

TEST_F(AppFrameTest, DroppedFilesOpenTogetherAfterTheSaveQuestion) {
  const POINT inside = menu_test::OnScreen(frame, 300, 200);
  // The three paths arrive in one OpenDocument call, joined by line breaks, and not as three
  // calls.
  EXPECT_EQ(O::DragEnterAt(inside.x, inside.y, {"/a/one.tvcht", "/a/two.tvcht", "/b/three.tvcht"}), DWORD{DROPEFFECT_COPY});
  EXPECT_EQ(O::DropAt(inside.x, inside.y), DWORD{DROPEFFECT_COPY});
  EXPECT_EQ(frame->log, (Strings{"save?", "open /a/one.tvcht\n/a/two.tvcht\n/b/three.tvcht 1,1"}));
  // Unsaved changes kept: nothing opens.
  frame->log.clear();
  frame->refuse = true;
  O::DragEnterAt(inside.x, inside.y, {"/a/one.tvcht"});
  O::DropAt(inside.x, inside.y);
  EXPECT_EQ(frame->log, (Strings{"save?"}));
}

TEST_F(AppFrameTest, ADragWithoutAFileListIsRefused) {
  // The drop target is called directly, since the drag helpers used above take lists of files and
  // this drag offers only CF_TEXT.
  ZDropTarget* target = frame->m_dropHook.Target();
  ASSERT_NE(target, nullptr);
  FakeDataObject text;
  text.Offer(CF_TEXT, {'h', 'i', 0});
  DWORD effect = DROPEFFECT_COPY;
  target->DragEnter(&text, 0, POINTL{300, 300}, &effect);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE});
  // The effect is both input and output. Without setting it back to copy, the NONE left by
  // DragEnter would satisfy the check on Drop.
  effect = DROPEFFECT_COPY;
  target->Drop(&text, 0, POINTL{300, 300}, &effect);
  EXPECT_EQ(effect, DWORD{DROPEFFECT_NONE});
  EXPECT_TRUE(frame->log.empty());
}

TEST_F(AppFrameTest, ProgressNotifications) {
  ZStatusBar& bar = frame->m_statusBar;
  // Codes from 0 to 100 are taken as the percentage itself, and each one switches the bar to the
  // message group.
  for (int code : {0, 50, 100}) {
    SendCommandMessage(frame, code, nullptr, kProgressNotifyId);
    EXPECT_EQ(bar.m_paneGroup, 0);
    EXPECT_EQ(bar.m_messageMode, ZStatusBar::kModeProgress);
    EXPECT_EQ(bar.m_percent, code);
    EXPECT_EQ(StrToUtf8(bar.m_message), "Processing...");
  }
  // A code above 100 is held at 100 and does not end the display; only kProgressEnd brings the
  // panes back.
  SendCommandMessage(frame, 101, nullptr, kProgressNotifyId);
  EXPECT_EQ(bar.m_percent, 100);
  EXPECT_EQ(bar.m_paneGroup, 0);
  SendCommandMessage(frame, kProgressEnd, nullptr, kProgressNotifyId);
  EXPECT_EQ(bar.m_paneGroup, 1);
}

TEST_F(AppFrameTest, LosingTheActivationEndsATrackingMenu) {
  menu_test::OpenBarMenu(frame->m_menuBar, 2);
  ASSERT_TRUE(frame->m_menuBar.IsTracking());
  // A second top-level window takes the activation while the File menu is open, which must end the
  // tracking and close every open level.
  Host other;
  other.SetLayoutRect(600, 500, 799, 699);
  ASSERT_TRUE(other.CreateDefault(nullptr, 0));
  ShowWindow(other.m_hwnd, SW_SHOWNORMAL);
  T::RunUntilIdle();
  EXPECT_FALSE(frame->m_menuBar.IsTracking());
  EXPECT_EQ(ZMenu::OpenLevelCount(), 0);
}

TEST_F(AppFrameTest, TheInstanceLockAndTheAutoSavePath) {
  // Only a lower bound is checked, as the number depends on which instances already hold a lock;
  // the path is then compared with the number really obtained.
  EXPECT_GE(frame->m_instanceNumber, 1);
  const std::string path = StrToUtf8(frame->m_autoSavePath);
  EXPECT_NE(path.find(".autosave_" + std::to_string(frame->m_instanceNumber) + ".tmp"), std::string::npos) << path;
}

}  // namespace

namespace {

TEST_F(AppFrameTest, JapaneseTextsOfTheFrame) {
  // The frame of this fixture is English; a second one made under a Japanese interface.
  form.Close();
  // The interface language has to change before the frame is made, because the fixture's first
  // frame already holds its English texts. The object lives to the end of the test, so the About
  // box is opened under it too.
  toolkit_test::JapaneseInterface japanese;
  frame = new TestFrame();
  frame->SetLayoutRect(100, 100, 739, 579);
  ASSERT_TRUE(form.Create(0, nullptr, frame));
  form.Show();
  T::RunUntilIdle();
  EXPECT_EQ(StrToUtf8(frame->m_statusText), "\xE5\x87\xA6\xE7\x90\x86\xE4\xB8\xAD...");
  // This answer serves the later menu click: the bare notification shows no box and so leaves it
  // in the queue.
  A::Queue(kIdOk);
  SendCommandMessage(frame, kMenuTrackingEnded, &frame->m_menuBar, kMenuBarId);
  // The menu's current command is not the About command: nothing is shown.
  EXPECT_TRUE(A::Boxes().empty());
  ClickMenu(8, 4);
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].heading,
            "\xE3\x81\x93\xE3\x81\xAE\xE3\x83\x97\xE3\x83\xAD\xE3\x82\xB0\xE3\x83\xA9\xE3\x83\xA0\xE3\x81\xAB"
            "\xE3\x81\xA4\xE3\x81\x84\xE3\x81\xA6:");
}

}  // namespace
