// The edit-command binder with the application's menu bar and toolbar.
#include "toolkit/edit_command_link.h"

#include "app_descriptions.h"
#include "editor_fixture.h"
#include "toolkit/menu.h"
#include "toolkit/toolbar.h"

using namespace editor_test;

namespace {

// A host that hands the editor's notifications to the binder, as the main window does.
class LinkHost : public Host {
 public:
  // The base handler runs first, so the host still sees the notification before the binder does.
  // Only control id 5 is forwarded, the id under which SetUp creates the editor; commands from the
  // menu bar or the toolbar never reach OnEditNotify here.
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override {
    Host::OnCommand(id, code, sender);
    if (id == 5 && link) link->OnEditNotify(code);
  }
  // Null until the end of SetUp, so what the editor sends while it is created and focused does not
  // reach a half-wired binder. The host does not own the binder.
  ZEditCommandLink* link = nullptr;
};

class EditCommandLinkTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 640, 480));
    menu.ParseDescription(ZStr(app_descriptions::kMainMenu));
    menu.InitMenuBar();
    ASSERT_TRUE(menu.Create(ZRect{0, 0, 0, 21}, &host, 21002));
    toolbar.ParseDescription(ZStr(app_descriptions::kMainToolbar));
    ASSERT_TRUE(toolbar.Create(ZRect{0, 24, 639, 53}, &host, 191));
    editor.SetEditMode(kEditModeText);
    ASSERT_TRUE(editor.Create(ZRect{10, 60, 409, 259}, &host, 5));
    editor.Focus();
    T::RunUntilIdle();
    link.editor = &editor;
    link.menu = &menu;
    link.toolbar = &toolbar;
    // These ids must be the ones in the menu and toolbar descriptions, since Enabled looks up the
    // same five numbers in both.
    link.undoId = 201, link.redoId = 202, link.cutId = 203, link.copyId = 204, link.pasteId = 205, link.deleteId = 0;
    host.link = &link;
  }
  // Which of Undo, Redo, Cut, Copy, Paste are enabled, as "UR.CP" letters, in the menu and
  // on the toolbar alike.
  std::string Enabled() {
    std::string menuState, barState;
    const char letters[] = "URXCP";
    const uint16_t ids[] = {201, 202, 203, 204, 205};
    for (int i = 0; i < 5; ++i) {
      // A query result of 0 counts as enabled, any other result as a dot.
      menuState += menu.QueryItem(1, 1, ids[i], nullptr) == 0 ? letters[i] : '.';
      const ZButtonItem* item = toolbar.ItemAt(toolbar.FindCommand(ids[i]));
      // A button that is not found counts as disabled. An id missing from the toolbar therefore
      // shows up as a disagreement as soon as the menu has it enabled.
      barState += item && (item->state & ZToolItemState::Enabled) ? letters[i] : '.';
    }
    // A mismatch fails the test but does not end it, and the menu's letters are what the caller
    // compares.
    EXPECT_EQ(menuState, barState) << "menu and toolbar agree";
    return menuState;
  }

  LinkHost host;
  ZMenu menu;
  ZToolBar toolbar;
  ZSEdit editor;
  ZEditCommandLink link;
};

}  // namespace

TEST_F(EditCommandLinkTest, ResetLeavesOnlyPasteWhenTheClipboardHasText) {
  ASSERT_TRUE(CopyTextToClipboard(&host, ZStr("text")));
  link.Reset();
  EXPECT_EQ(Enabled(), "....P");
  OpenClipboard(host.m_hwnd);
  EmptyClipboard();
  CloseClipboard();
  // The clipboard was emptied with direct calls, not through the editor, so Reset has to look at
  // the clipboard afresh for Paste to go out.
  link.Reset();
  EXPECT_EQ(Enabled(), ".....");
}

TEST_F(EditCommandLinkTest, CutAndCopyFollowTheSelection) {
  editor.InsertText(ZStr("hello world"));
  link.Reset();
  // Two shifted steps from the row start select "he". No Refresh follows, so Cut and Copy have to
  // change through the editor's notifications; positions 2 and 3 of the string are theirs.
  Keys("Home S+Right S+Right");
  EXPECT_EQ(Enabled().substr(2, 2), "XC");
  Keys("C+C");
  EXPECT_EQ(Enabled().substr(4), "P") << "a copy enables Paste";
  T::Click(ScreenPoint(&editor, 200, 100).x, ScreenPoint(&editor, 200, 100).y);
  T::RunUntilIdle();
  EXPECT_EQ(Enabled().substr(2, 2), "..") << "the click dropped the selection";
}

TEST_F(EditCommandLinkTest, UndoAndRedoFollowTheHistoryAtEachRefresh) {
  link.Reset();
  Keys("type:a");
  // Undo and Redo are read after an explicit Refresh. One typed letter gives one step to undo and
  // none to redo; after Ctrl+Z it is the other way round.
  link.Refresh();
  EXPECT_EQ(Enabled().substr(0, 2), "U.");
  Keys("C+Z");
  link.Refresh();
  EXPECT_EQ(Enabled().substr(0, 2), ".R");
}
