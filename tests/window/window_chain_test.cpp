// Creation, size states, the close protocol, modal runs, forms and the window registry.
#include "window_test_util.h"

using namespace window_test;

namespace {
using Strings = std::vector<std::string>;
}

// Create sends the move and size reports itself, after OnCreate, because those Windows sends
// inside CreateWindowExW do not reach the handlers. The log must therefore show each of them once,
// in this order.
TEST_F(WindowTest, TopLevelCreationReportsMoveAndSizeOnlyAtTheEnd) {
  RecWin top(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 100, 100, 300, 200));
  // WM_SIZE and WM_MOVE of CreateWindowExW reached DefWindowProcW; Create makes up for them.
  EXPECT_EQ(Log(), (Strings{"OnPreCreate", "OnCreate", "OnMove", "OnSizeState(0)", "OnSize(0)"}));
  // Take empties the log as well as returning it, so that the second Create below can be judged by
  // an empty one.
  Take();
  // The window's extra bytes at offset 0 hold the address of its object, which links the handle
  // back to the C++ side.
  EXPECT_EQ(GetWindowLongPtrW(top.m_hwnd, 0), reinterpret_cast<LONG_PTR>(&top));
  EXPECT_TRUE(top.m_children != nullptr);
  // The name is read back as 16-bit units whatever the size of wchar_t; the array has room for 16
  // of them either way.
  wchar_t cls[16] = {};
  GetClassNameW(top.m_hwnd, reinterpret_cast<LPWSTR>(cls), 16);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(cls)), u"ZWindow");
  // A second Create does nothing.
  EXPECT_TRUE(top.CreateDefault(nullptr, 0));
  EXPECT_TRUE(Take().empty());
}

// The window chain after Create, against the order the window manager sends in: a hidden
// top-level window hears its first WM_SIZE and WM_MOVE at its first show (they repeat the
// catch-up of Create and are swallowed); one created visible heard them inside CreateWindowExW.
// Either way the catch-up comes once and every later move or resize by the user arrives.
TEST_F(WindowTest, TheCatchUpComesOnceAndNoLaterResizeIsSwallowed) {
  // afterShow lists what the first Show may add to the log. It is compared only for windows
  // created hidden, since the visible one is not shown a second time.
  struct Case {
    const char* what;
    int kind;
    bool visible;
    Strings afterShow;
  };
  const Strings none;
  const Case cases[] = {
      {"hidden top-level", ZWin0::kKindTopLevel, false, {"OnSizeState(0)"}},
      {"visible top-level", ZWin0::kKindTopLevel, true, none},
      {"hidden popup", ZWin0::kKindCaptionPopup, false, none},
  };
  const Strings userMove = {"OnMove", "OnSizeState(0)", "OnSize(0)"};
  // Takes the log without its paint lines, whose coming depends on what is visible and has no
  // bearing on moves and sizes.
  auto sizes = [&] {
    Strings got;
    for (const std::string& line : Take())
      if (line.rfind("Paint", 0) != 0) got.push_back(line);
    return got;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecWin top(c.kind);
    // The flag must go before Create, which decides by it whether the window starts visible. The
    // cast is needed because ~ yields an int.
    if (!c.visible) top.m_flags &= static_cast<uint16_t>(~ZWin0::kFlagVisibleAtCreation);
    ASSERT_TRUE(MakeTop(top, 100, 100, 300, 200));
    EXPECT_EQ(sizes(), (Strings{"OnPreCreate", "OnCreate", "OnMove", "OnSizeState(0)", "OnSize(0)"}));
    if (!c.visible) {
      top.Show();
      // The hidden top-level window repeats its size state at this point, but neither OnMove nor
      // OnSize may come a second time.
      EXPECT_EQ(sizes(), c.afterShow);
    }
    // The user drags the frame: a new place and size from the window manager.
    T::ConfigureWindow(top.m_hwnd, RECT{120, 110, 440, 330});
    EXPECT_EQ(sizes(), userMove);
    // Only the right edge differs, 460 instead of 440: the width grows from 320 to 340 while the
    // corner stays at 120,110, so no OnMove is due.
    T::ConfigureWindow(top.m_hwnd, RECT{120, 110, 460, 330});
    EXPECT_EQ(sizes(), (Strings{"OnSizeState(0)", "OnSize(0)"}));
  }
}

TEST_F(WindowTest, CancelledCreationOfATopLevelWindowQuits) {
  RecWin top(ZWin0::kKindTopLevel);
  // Makes the recorder's OnCreate cancel. For a top-level window that means more than a false from
  // Create: it also posts a quit.
  top.m_cancelCreate = true;
  EXPECT_FALSE(MakeTop(top, 0, 0, 50, 50));
  EXPECT_TRUE(top.m_hwnd != nullptr);  // the handle stays
  EXPECT_TRUE(HasTrace("ZrExit:_ZrExit:"));
  MSG m;
  // The range from WM_QUIT to WM_QUIT looks for the quit alone, so other messages left by the
  // creation cannot satisfy the check.
  EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(WindowTest, ChildrenJoinTheParentListAndLeaveItWhenDeleted) {
  RecWin top(ZWin0::kKindTopLevel, "top");
  ASSERT_TRUE(MakeTop(top, 0, 0, 200, 100));
  auto* child = new RecWin(ZWin0::kKindChild, "child");
  ASSERT_TRUE(child->Create(ZRect{5, 5, 24, 14}, &top, 7));
  EXPECT_EQ(top.m_children->children.Count(), 1);
  EXPECT_EQ(GetParent(child->m_hwnd), top.m_hwnd);
  EXPECT_EQ(GetDlgCtrlID(child->m_hwnd), 0);  // the id lives in the object
  EXPECT_EQ(child->Id(), 7);
  // The parent lives on here, so the child's destructor has to take it out of the parent's list,
  // or the list would keep a dead entry.
  delete child;
  EXPECT_EQ(top.m_children->children.Count(), 0);
}

TEST_F(WindowTest, AParentDeletedBeforeItsChildLeavesNoDanglingParent) {
  auto* top = new RecWin(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(*top, 0, 0, 200, 100));
  // The child is a local that outlives its parent. Its destructor runs at the end of the test, so
  // by then it must hold neither the old handle nor a pointer to the deleted parent.
  RecWin child(ZWin0::kKindChild);
  ASSERT_TRUE(child.Create(ZRect{0, 0, 9, 9}, top, 1));
  delete top;  // destroys both handles
  EXPECT_EQ(child.m_hwnd, nullptr);
  EXPECT_EQ(child.m_parent, nullptr);
}

TEST_F(WindowTest, SizeStatesFollowMaximizeMinimizeAndRestore) {
  RecWin top(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 100, 100, 300, 200));
  Take();
  struct Step {
    int command;
    int state;
  };
  // The order of the steps matters, because a restore reports where it came from: 1 after
  // maximized, 0 after minimized.
  const Step steps[] = {{SW_MAXIMIZE, 3}, {SW_RESTORE, 1}, {SW_MINIMIZE, 2}, {SW_RESTORE, 0}, {SW_MAXIMIZE, 3}};
  for (const Step& s : steps) {
    ShowWindow(top.m_hwnd, s.command);
    EXPECT_EQ(top.SizeState(), s.state) << s.command;
    bool seen = false;
    // Moves and sizes may be logged around the state, so the line is searched for. Take empties
    // the log at each step, so the 3 of the first maximize cannot count for the last one.
    for (const std::string& line : Take()) seen |= line == "OnSizeState(" + std::to_string(s.state) + ")";
    EXPECT_TRUE(seen) << s.command;
  }
}

TEST_F(WindowTest, CloseOnADialogWindowAsksAndHides) {
  for (bool refuse : {true, false}) {
    RecWin dialog(ZWin0::kKindDialog);
    dialog.m_refuseClose = refuse;
    ASSERT_TRUE(MakeTop(dialog, 10, 10, 100, 80));
    ASSERT_TRUE(IsWindowVisible(dialog.m_hwnd));
    // A refused close returns 0 and leaves the window visible; an accepted one returns 1 and hides
    // it.
    const LRESULT r = dialog.Close();
    EXPECT_EQ(r, refuse ? 0 : 1);
    EXPECT_EQ(IsWindowVisible(dialog.m_hwnd) != FALSE, refuse);
    EXPECT_TRUE(dialog.m_hwnd != nullptr);  // a close never destroys
    EXPECT_TRUE(HasTrace("Close(0):"));
  }
}

TEST_F(WindowTest, ClosingTheLastVisibleTopLevelWindowQuits) {
  // Stands in for a main loop, which this test does not start.
  GetWindowRegistry()->loopRunning = true;
  ZForm<RecWin> a, b;
  // The forms hold recorders of kind 0 made here.
  a.m_window = new RecWin(ZWin0::kKindTopLevel, "a");
  b.m_window = new RecWin(ZWin0::kKindTopLevel, "b");
  ASSERT_TRUE(a.Create(nullptr, 0));
  ASSERT_TRUE(b.Create(nullptr, 0));
  EXPECT_FALSE(IsWindowVisible(a.Get()->m_hwnd));  // forms create hidden
  a.Show();
  b.Show();
  EXPECT_FALSE(NoTopLevelWindowVisible());
  MSG m;
  EXPECT_EQ(a.Get()->Close(), 1);
  // Window b is still visible, so closing a must not post a quit; the quit comes only when b is
  // closed too.
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_FALSE(HasTrace("_ZrExit"));
  EXPECT_EQ(b.Get()->Close(), 1);
  EXPECT_TRUE(HasTrace("_ZrExit:"));
  EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  // The window's Close above only hid the windows; the form's Close deletes them.
  a.Close();
  b.Close();
}

TEST_F(WindowTest, RunModalWithoutAChildListReturnsAtOnce) {
  RecWin top(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 0, 0, 50, 50));
  RecWin child(ZWin0::kKindChild);
  ASSERT_TRUE(child.Create(ZRect{0, 0, 9, 9}, &top, 1));
  // The 9 would come back if the run took place. The expected 0 shows that RunModal left before
  // it, and the stall check that it did not wait for messages.
  child.m_result = 9;
  EXPECT_EQ(child.RunModal(), 0);
  EXPECT_FALSE(T::Stalled());
}

TEST_F(WindowTest, FormsRunModallyInsideAModalForm) {
  GetWindowRegistry()->loopRunning = true;
  ZForm<RecWin> mainForm, outer, inner;
  mainForm.m_window = new RecWin(ZWin0::kKindTopLevel, "main");
  outer.m_window = new RecWin(ZWin0::kKindDialog, "outer");
  inner.m_window = new RecWin(ZWin0::kKindDialog, "inner");
  ASSERT_TRUE(mainForm.Create(nullptr, 0));
  mainForm.Show();
  RecWin* main = mainForm.Get();
  RecWin* o = outer.Get();
  RecWin* i = inner.Get();
  // With this flag Show does not return at once but runs a message loop until the window is
  // dismissed, and then returns its result.
  o->m_flags |= ZWin0::kFlagModal;
  i->m_flags |= ZWin0::kFlagModal;
  ASSERT_TRUE(outer.Create(main, 11));
  ASSERT_TRUE(inner.Create(o, 11));
  // The outer dialog's command handler shows the inner one modally.
  o->m_modalCommand = 100;
  o->m_modalForm = &inner;
  // Posted before any loop runs, so it waits in the queue. The loop inside outer.Show delivers it,
  // and its handler then starts the inner run within the outer one.
  PostCommandMessage(o, 0, nullptr, 100);
  bool innerChecked = false, outerChecked = false;
  // The scripts are used in the order they were given, one each time a loop runs dry. This first
  // one meets the inner loop, with both windows beneath it disabled.
  T::WhenIdle([&] {
    innerChecked = !IsWindowEnabled(main->m_hwnd) && !IsWindowEnabled(o->m_hwnd) && IsWindowVisible(i->m_hwnd);
    i->Dismiss(5);
    // The script runs while the loop waits: wake it so that it sees its end flag.
    PostMessageW(i->m_hwnd, WM_NULL, 0, 0);
  });
  T::WhenIdle([&] {
    // The inner run has ended by now: the outer dialog is enabled again, but the main window must
    // stay disabled until the outer run ends too.
    outerChecked = IsWindowEnabled(o->m_hwnd) && !IsWindowVisible(i->m_hwnd) && !IsWindowEnabled(main->m_hwnd);
    o->Dismiss(7);
    PostMessageW(o->m_hwnd, WM_NULL, 0, 0);
  });
  EXPECT_EQ(outer.Show(), 7);
  EXPECT_TRUE(innerChecked);
  EXPECT_TRUE(outerChecked);
  // The result of the inner run arrives in the outer dialog's handler, separate from the 7 that
  // outer.Show returns.
  EXPECT_EQ(o->m_modalResult, 5);
  EXPECT_TRUE(IsWindowEnabled(main->m_hwnd));
  EXPECT_FALSE(IsWindowVisible(o->m_hwnd));
  EXPECT_FALSE(T::Stalled());
  // Closing the main window now quits (the dialogs are hidden, and only kind 0 counts).
  EXPECT_EQ(main->Close(), 1);
  EXPECT_TRUE(HasTrace("_ZrExit:"));
  mainForm.Close();
}

TEST_F(WindowTest, AQuitDuringAModalRunEndsTheLoopAroundItToo) {
  ZForm<RecWin> dialog;
  dialog.m_window = new RecWin(ZWin0::kKindDialog);
  dialog.m_window->m_flags |= ZWin0::kFlagModal;
  ASSERT_TRUE(dialog.Create(nullptr, 11));
  // The quit reaches the modal loop first. That loop must end and pass it on with its code, or the
  // pump below would never see the 3.
  T::WhenIdle([] { PostQuitMessage(3); });
  dialog.Show();
  int code = 0;
  EXPECT_TRUE(PumpMessagesUntil(nullptr, &code));
  EXPECT_EQ(code, 3);
}

TEST_F(WindowTest, AModalWindowDeletedDuringItsRunEndsTheRunWithItsResult) {
  ZForm<RecWin> dialog;
  dialog.m_window = new RecWin(ZWin0::kKindDialog);
  dialog.m_window->m_flags |= ZWin0::kFlagModal;
  ASSERT_TRUE(dialog.Create(nullptr, 11));
  const int32_t objects = GetWindowObjectCount();
  T::WhenIdle([&] {
    // The result is set before the window goes, as Show can no longer read it from the object
    // afterwards.
    dialog.Get()->m_result = 6;
    // Deleted from inside its own run: the run ends and touches nothing of the window.
    dialog.Close();
    // The usual wake-up message cannot be addressed to the window, which is gone, so it goes to
    // the thread's queue with a null handle.
    PostMessageW(nullptr, WM_NULL, 0, 0);
  });
  EXPECT_EQ(dialog.Show(), 6);
  EXPECT_EQ(dialog.Window(), nullptr);
  EXPECT_EQ(GetWindowObjectCount(), objects - 1);
  EXPECT_FALSE(T::Stalled());
}

TEST_F(WindowTest, FormCreateIsOnceAndCloseDeletesRegisteredWindows) {
  ZForm<RecWin> form;
  form.m_window = new RecWin(ZWin0::kKindTopLevel);
  ASSERT_TRUE(form.Create(nullptr, 0));
  HWND hwnd = form.Get()->m_hwnd;
  // A second Create reports success but keeps the existing window: same handle and still one
  // registry entry.
  EXPECT_TRUE(form.Create(nullptr, 0));
  EXPECT_EQ(form.Get()->m_hwnd, hwnd);
  EXPECT_EQ(GetWindowRegistry()->windows.Count(), 1);
  const int32_t objects = GetWindowObjectCount();
  form.Close();
  EXPECT_EQ(form.Window(), nullptr);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(GetWindowRegistry()->windows.Count(), 0);
  EXPECT_EQ(GetWindowObjectCount(), objects - 1);
}

TEST_F(WindowTest, FormCloseOfAChildKindWindowOnlyForgetsIt) {
  RecWin top(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 0, 0, 100, 100));
  RecWidget child;
  ZFormClass form;
  ASSERT_TRUE(form.Create(3, &top, &child));
  // Close on a form deletes registered windows only. This child is a local of the test, so
  // deleting it would be an error; the form just drops its pointer and the child keeps its handle.
  EXPECT_FALSE(IsRegisteredWindow(&child));
  form.Close();
  EXPECT_EQ(form.Window(), nullptr);
  EXPECT_TRUE(IsWindow(child.m_hwnd));
}

TEST_F(WindowTest, RegistryDeletionTellsTheFormAndARefusedCloseKeepsTheWindow) {
  ZForm<RecWin> form;
  form.m_window = new RecWin(ZWin0::kKindTopLevel);
  ASSERT_TRUE(form.Create(nullptr, 0));
  form.Show();
  RecWin* w = form.Get();
  w->m_refuseClose = true;
  // DestroyWindowObject asks the visible window first. After a refusal the object, its
  // registration and the form's pointer must all remain.
  EXPECT_FALSE(DestroyWindowObject(w));
  form.Close();  // refused too
  EXPECT_EQ(form.Window(), w);
  EXPECT_TRUE(IsRegisteredWindow(w));
  EXPECT_TRUE(IsWindowVisible(w->m_hwnd));
  // The end of a run destroys the remaining windows, last registered first.
  w->m_refuseClose = false;
  ZWinRegistry* registry = GetWindowRegistry();
  // Each success takes an entry off the list, which is what ends the loop. The ASSERT leaves the
  // test if a window refuses, where the loop would otherwise turn forever on the same one.
  while (registry->windows.Count() > 0) {
    auto* last = static_cast<ZWin0*>(registry->windows.last->element);
    ASSERT_TRUE(DestroyWindowObject(last));
  }
  // The form had no part in this deletion, so its pointer is null only because the deletion told
  // it.
  EXPECT_EQ(form.Window(), nullptr);
}

TEST_F(WindowTest, ClassNamesAreRecordedOnce) {
  RecWin a(ZWin0::kKindTopLevel), b(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(a, 0, 0, 10, 10));
  ASSERT_TRUE(MakeTop(b, 0, 0, 10, 10));
  // Both windows share one window class, so the list of names to unregister later must hold it
  // once.
  ASSERT_EQ(GetWindowRegistry()->classNames.Count(), 1);
  auto* name = static_cast<ZUnicode*>(GetWindowRegistry()->classNames.first->element);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name->WideText())), u"ZWindow");
}

TEST_F(WindowTest, TextRoundTripsThroughTheWindow) {
  RecWin top(ZWin0::kKindTopLevel);
  ZStr text;
  // Without a handle there is nothing to set or read: SetText returns false and GetText a length
  // of 0.
  EXPECT_FALSE(top.SetText(ZStr("x")));
  EXPECT_EQ(top.GetText(text), 0);
  ASSERT_TRUE(MakeTop(top, 0, 0, 10, 10));
  ZStr japanese = StrFromUtf8("ビーズ図案 Beads");
  EXPECT_TRUE(top.SetText(japanese));
  // The length counts characters, not UTF-8 bytes: 5 Japanese ones, a space and 5 letters.
  EXPECT_EQ(top.GetText(text), 11);
  EXPECT_EQ(StrToUtf8(text), StrToUtf8(japanese));
}

namespace {
// Answers WM_USER itself and lets everything else through.
struct UserHook : ZWinMsgHook {
  int seen = 0;
  // The return value counts only when handled is set. The 0 for other messages leaves it
  // untouched, so they go on to the normal handling.
  LRESULT OnMessage(const ZWinMsg& m, bool* handled) override {
    // Counted before the test for WM_USER, so messages the hook lets through are counted too.
    ++seen;
    if (m.message != WM_USER) return 0;
    *handled = true;
    return 42;
  }
};
}  // namespace

TEST_F(WindowTest, AHookSeesTheMessagesThatReachTheBase) {
  RecWin top(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 0, 0, 50, 50));
  UserHook hook;
  top.m_hook = &hook;
  EXPECT_EQ(SendMessageW(top.m_hwnd, WM_USER, 0, 0), 42);
  const int before = hook.seen;
  SendMessageW(top.m_hwnd, WM_COMMAND, 5, 0);  // taken by ZWin before the base
  EXPECT_EQ(hook.seen, before);
  // The hook is declared after the window and so is destroyed before it. Left attached, it would
  // be called through a dead pointer by the messages of the window's destruction.
  top.m_hook = nullptr;
}

TEST_F(WindowTest, EnableReachesChildrenButNotModalOnes) {
  RecWin top(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 0, 0, 100, 100));
  RecWin plain(ZWin0::kKindChild), modal(ZWin0::kKindChild);
  // A modal window disables those around it while it runs, so disabling the parent must not reach
  // it, or the user could no longer answer it.
  modal.m_flags |= ZWin0::kFlagModal;
  ASSERT_TRUE(plain.Create(ZRect{0, 0, 9, 9}, &top, 1));
  ASSERT_TRUE(modal.Create(ZRect{20, 0, 29, 9}, &top, 2));
  top.Enable(false);
  EXPECT_FALSE(top.IsEnabled());
  EXPECT_FALSE(plain.IsEnabled());
  EXPECT_TRUE(modal.IsEnabled());
  top.Enable(true);
  EXPECT_TRUE(plain.IsEnabled());
}

TEST_F(WindowTest, KindOneChildrenMadeInOnCreateHearOnCreated) {
  struct Parent : RecWin {
    Parent() : RecWin(ZWin0::kKindTopLevel, "parent") {}
    void OnCreate(bool* cancel) override {
      RecWin::OnCreate(cancel);
      // The inner window is created while the parent's own Create is still under way. Its whole
      // sequence therefore falls between the parent's OnCreate and the parent's late move and size
      // reports.
      inner.Create(ZRect{0, 0, 9, 9}, this, 3);
    }
    // As a member it is destroyed before the RecWin base of its parent, so the parent's child list
    // still exists when it leaves.
    RecWin inner{ZWin0::kKindChild, "inner"};
  } parent;
  ASSERT_TRUE(MakeTop(parent, 0, 0, 100, 100));
  const Strings got = Log();
  const Strings expected{"parent:OnPreCreate", "parent:OnCreate", "inner:OnPreCreate", "inner:OnCreate",
                         "inner:OnMove", "inner:OnSizeState(0)", "inner:OnSize(0)", "inner:OnCreated",
                         "parent:OnMove", "parent:OnSizeState(0)", "parent:OnSize(0)"};
  EXPECT_EQ(got, expected);
}

TEST_F(WindowTest, SetKindOnACreatedWindowChangesItsStyle) {
  RecWin top(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 0, 0, 100, 100));
  RecWin child(ZWin0::kKindChild);
  ASSERT_TRUE(child.Create(ZRect{0, 0, 19, 19}, &top, 1));
  // WS_CAPTION is made of two style bits, so a false here means that neither is set.
  EXPECT_FALSE(GetWindowLongW(child.m_hwnd, GWL_STYLE) & WS_CAPTION);
  child.SetKind(ZWin0::kKindCaptionChild);
  const LONG style = GetWindowLongW(child.m_hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  // The style is rewritten on a live window, so the visible bit has to be carried over, or the
  // child would count as hidden.
  EXPECT_TRUE(style & WS_VISIBLE);
  EXPECT_TRUE(child.m_flags & ZWin0::kFlagOwnChildList);
}

TEST_F(WindowTest, AMainLoopOnTheRegistryRunsAndEndsCleanly) {
  // What the application object's loop does: pump until the quit, then destroy what is left,
  // last registered first, and unregister the classes.
  ZWinRegistry* registry = GetWindowRegistry();
  ZForm<RecWin> mainForm, toolForm;
  mainForm.m_window = new RecWin(ZWin0::kKindTopLevel, "main");
  toolForm.m_window = new RecWin(ZWin0::kKindDialog, "tool");
  ASSERT_TRUE(mainForm.Create(nullptr, 0));
  ASSERT_TRUE(toolForm.Create(mainForm.Get(), 0));
  RecWidget* button = new RecWidget();
  ASSERT_TRUE(button->Create(ZRect{5, 5, 44, 24}, mainForm.Get(), 1001));
  mainForm.Show();
  toolForm.Show();
  HWND mainHwnd = mainForm.Get()->m_hwnd;
  registry->loopRunning = true;
  // The tool window stays visible, yet closing the main window ends the loop: only top-level
  // windows of kind 0 are counted.
  T::WhenIdle([&] { T::RequestClose(mainHwnd); });
  int code = -1;
  EXPECT_TRUE(PumpMessagesUntil(nullptr, &code));
  EXPECT_EQ(code, 0);
  registry->loopRunning = false;
  // Drops what the run itself logged, so that the comparison below covers the destruction alone.
  // The nameless OnDestroy at its end is the button's, which goes down with the main window.
  Log().clear();
  while (registry->windows.Count() > 0)
    ASSERT_TRUE(DestroyWindowObject(static_cast<ZWin0*>(registry->windows.last->element)));
  // The visible tool window was asked first; the hidden main window was not.
  EXPECT_EQ(Log(), (Strings{"tool:QueryClose", "tool:OnDestroy", "main:OnDestroy", "OnDestroy"}));
  EXPECT_EQ(mainForm.Window(), nullptr);
  EXPECT_EQ(toolForm.Window(), nullptr);
  EXPECT_EQ(button->m_hwnd, nullptr);  // destroyed with its parent, the object is its owner's
  delete button;
  // A class can be unregistered only when no window of it is left, so this has to follow the loop
  // that destroys the windows.
  for (ZListNode* n = registry->classNames.first; n; n = n->next)
    EXPECT_TRUE(UnregisterClassW(static_cast<ZUnicode*>(n->element)->WideText(), GetAppInstance()));
  EXPECT_EQ(GetWindowHandleCount(), 0);
  EXPECT_FALSE(T::Stalled());
}

TEST_F(WindowTest, AWindowDeletedOutsideTheRegistryIsForgottenByItAndItsForm) {
  ZForm<RecWin> form;
  form.m_window = new RecWin(ZWin0::kKindTopLevel);
  ASSERT_TRUE(form.Create(nullptr, 0));
  AddSystemWindow(form.Get());
  ZWin3::s_keyboardGrab = form.Get();
  // A plain delete goes past both the form and the registry, so the destructor has to clear every
  // place that still points to the window: the form, the two registry lists and the static
  // keyboard grab.
  delete form.Get();
  EXPECT_EQ(form.Window(), nullptr);
  EXPECT_EQ(GetWindowRegistry()->windows.Count(), 0);
  EXPECT_EQ(GetWindowRegistry()->systemWindows.Count(), 0);
  EXPECT_EQ(ZWin3::s_keyboardGrab, nullptr);
}
