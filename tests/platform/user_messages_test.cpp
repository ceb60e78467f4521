// Message order: what the window manager sends on its own, in Windows' order.
#include "frame_metrics.h"
#include "user_test_util.h"
#include "platform/kernel/code_pages.h"

using namespace user_test;
namespace T = tavelo::platform::testing;
using Lines = std::vector<std::string>;

// The tests compare a log of "window:MESSAGE" lines with the expected order. Clear() empties the
// lines but keeps the settings: with_wparam adds the wParam in brackets, skip leaves messages out,
// and handler sees each message first. A handler that returns true supplies the result itself;
// false lets normal processing go on.
class UserMessages : public UserTest {};

// Named sequences, reused wherever the same call is recorded ("w" is the window made, "p" its
// parent).
const Lines kCreateOverlapped = {"w:WM_GETMINMAXINFO", "w:WM_NCCREATE", "w:WM_NCCALCSIZE", "w:WM_CREATE"};
// Unlike an overlapped window, a plain popup is not asked for WM_GETMINMAXINFO, and its size and
// position are reported during creation, size first.
const Lines kCreatePopup = {"w:WM_NCCREATE", "w:WM_NCCALCSIZE", "w:WM_CREATE", "w:WM_SIZE", "w:WM_MOVE"};
// The parent is told last, when the child has already handled WM_CREATE and knows its size.
const Lines kCreateChild = {"w:WM_NCCREATE", "w:WM_NCCALCSIZE", "w:WM_CREATE", "w:WM_SIZE", "w:WM_MOVE",
                            "p:WM_PARENTNOTIFY"};
// Activation and focus happen between the two position messages, so a window is already active
// when it hears WM_WINDOWPOSCHANGED.
const Lines kShowActivating = {"w:WM_SHOWWINDOW", "w:WM_WINDOWPOSCHANGING", "w:WM_ACTIVATEAPP", "w:WM_NCACTIVATE",
                               "w:WM_ACTIVATE", "w:WM_SETFOCUS", "w:WM_WINDOWPOSCHANGED"};
// A child is shown without taking activation or focus, which leaves just the outer part of the
// sequence above.
const Lines kShowChild = {"w:WM_SHOWWINDOW", "w:WM_WINDOWPOSCHANGING", "w:WM_WINDOWPOSCHANGED"};
// What an overlapped window hears after its first show, and only then.
const Lines kFirstSize = {"w:WM_SIZE", "w:WM_MOVE"};
// The window manager moves and sizes a top-level window for the user.
const Lines kUserMoveAndSize = {"w:WM_WINDOWPOSCHANGING", "w:WM_GETMINMAXINFO", "w:WM_NCCALCSIZE",
                                "w:WM_WINDOWPOSCHANGED", "w:WM_MOVE", "w:WM_SIZE"};

// Joins the parts into one flat list in the order given, so it can be compared with the log
// directly.
Lines Seq(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(UserMessages, CreationOrderOfEachKindOfWindow) {
  struct Case {
    const char* what;
    bool top;
    DWORD style;
    Lines expected;
  };
  // An overlapped window (neither popup nor child) hears no WM_SIZE and WM_MOVE while it is
  // created hidden; popups and children hear them before CreateWindowExW returns.
  const Case cases[] = {
      {"hidden overlapped", true, WS_OVERLAPPEDWINDOW, kCreateOverlapped},
      {"visible overlapped", true, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
       Seq({kCreateOverlapped, kShowActivating, kFirstSize})},
      {"hidden popup", true, WS_POPUP, kCreatePopup},
      {"visible popup", true, WS_POPUP | WS_VISIBLE, Seq({kCreatePopup, kShowActivating})},
      {"hidden child", false, WS_CHILD, kCreateChild},
      {"visible child", false, WS_CHILD | WS_VISIBLE, Seq({kCreateChild, kShowChild})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from an empty window manager and a fresh log. The class is registered again
    // after the reset because Make needs it.
    T::Reset();
    TheLog() = Log();
    Register(WTEXT("Log"), CS_DBLCLKS, COLOR_WINDOW + 1);
    HWND parent = c.top ? nullptr : Make("p", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200);
    // Drops the parent's own creation messages, so the log starts with the window under test.
    Clear();
    HWND h = Make("w", c.style, 10, 20, 100, 50, parent);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Got(), c.expected);
  }
}

TEST_F(UserMessages, AHiddenOverlappedWindowHearsItsFirstSizeWhenFirstShown) {
  // Painting is left out because the last step runs the queue until idle, which would mix paint
  // messages into the sequence.
  TheLog().skip.insert(TheLog().skip.end(), {WM_PAINT, WM_ERASEBKGND, WM_NCPAINT});
  LPARAM size = 0, move = 0;
  TheLog().handler = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_SIZE) size = lp;
    if (m == WM_MOVE) move = lp;
    return false;
  };
  HWND h = Make("w", WS_OVERLAPPEDWINDOW, 30, 40, 200, 100);
  RECT c;
  // The client size and its screen origin are read while the window is still hidden. The first
  // show must report exactly these values in the lParam of WM_SIZE and WM_MOVE.
  GetClientRect(h, &c);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  struct Step {
    const char* what;
    std::function<void()> act;
    Lines expected;
  };
  // The steps build on one another: the third shows the same window again and proves that the late
  // size and move are sent once, not at each show.
  const Step steps[] = {
      {"first show", [&] { ShowWindow(h, SW_SHOW); }, Seq({kShowActivating, kFirstSize})},
      {"hidden again", [&] { ShowWindow(h, SW_HIDE); },
       {"w:WM_SHOWWINDOW", "w:WM_WINDOWPOSCHANGING", "w:WM_WINDOWPOSCHANGED", "w:WM_NCACTIVATE", "w:WM_ACTIVATE",
        "w:WM_ACTIVATEAPP", "w:WM_KILLFOCUS"}},
      {"shown again: no size", [&] { ShowWindow(h, SW_SHOW); }, kShowActivating},
      {"sized by the user", [&] {
         T::ConfigureWindow(h, RECT{50, 60, 350, 260});
         // The log is compared right after the step, so the queue is run here to let the change
         // reach the window first.
         T::RunUntilIdle();
       },
       kUserMoveAndSize},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Clear();
    s.act();
    EXPECT_EQ(Got(), s.expected);
    // Comparing addresses picks out the first step. The values must be checked now, since the last
    // step overwrites them with a new size and position.
    if (&s == &steps[0]) {
      EXPECT_EQ(size, MAKELPARAM(c.right, c.bottom));
      EXPECT_EQ(move, MAKELPARAM(origin.x, origin.y));
    }
  }
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.right, 350);
}

TEST_F(UserMessages, AnOverlappedWindowFirstShownMaximizedHearsItsMaximizedSize) {
  TheLog().with_wparam[WM_SIZE] = true;
  HWND h = Make("w", WS_OVERLAPPEDWINDOW, 30, 40, 200, 100);
  Clear();
  ShowWindow(h, SW_SHOWMAXIMIZED);
  // The size is reported twice. WM_MOVE and the first WM_SIZE belong to the maximizing itself, and
  // the closing pair is the late report an overlapped window gets at its first show. Both sizes
  // carry 2, SIZE_MAXIMIZED, so no stale normal size slips through.
  const Lines expected = {"w:WM_GETMINMAXINFO", "w:WM_SHOWWINDOW", "w:WM_WINDOWPOSCHANGING", "w:WM_NCCALCSIZE",
                          "w:WM_ACTIVATEAPP", "w:WM_NCACTIVATE", "w:WM_ACTIVATE", "w:WM_SETFOCUS",
                          "w:WM_WINDOWPOSCHANGED", "w:WM_MOVE", "w:WM_SIZE(2)", "w:WM_SIZE(2)", "w:WM_MOVE"};
  EXPECT_EQ(Got(), expected);
}

TEST_F(UserMessages, CreationParametersAndGeometry) {
  LPARAM size = 0, move = 0;
  // Keeps the latest values heard by either window. The child is made last, so after its creation
  // they are the child's.
  TheLog().handler = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_SIZE) size = lp;
    if (m == WM_MOVE) move = lp;
    return false;
  };
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200);  // no frame: client = window
  HWND c = Make("c", WS_CHILD | WS_BORDER | WS_VISIBLE, 10, 20, 100, 50, p);
  EXPECT_EQ(size, MAKELPARAM(98, 48));  // the border takes one pixel on each side
  // WM_MOVE gives the client corner in the parent's client coordinates: 10 + 1 and 20 + 1 for the
  // border.
  EXPECT_EQ(move, MAKELPARAM(11, 21));
  RECT r;
  GetWindowRect(c, &r);
  // Window rectangles are in screen coordinates: the parent's 100 plus the child's 10. The client
  // origin below adds the border pixel, giving 111.
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.top, 70);
  GetClientRect(c, &r);
  EXPECT_EQ(r.right, 98);
  POINT pt{0, 0};
  ClientToScreen(c, &pt);
  EXPECT_EQ(pt.x, 111);
  EXPECT_EQ(pt.y, 71);
  EXPECT_EQ(GetParent(c), p);
  ShowWindow(p, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(c));  // ancestors count
  // Hiding the parent does not touch the child's own style bit. That is why the child is visible
  // again as soon as the parent is, with no call for the child.
  EXPECT_TRUE(GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE);
  ShowWindow(p, SW_SHOWNA);
  EXPECT_TRUE(IsWindowVisible(c));
  EXPECT_EQ(GetAncestor(c, GA_ROOT), p);
  EXPECT_TRUE(IsChild(p, c));
  RECT adj{0, 0, 100, 50};
  AdjustWindowRectEx(&adj, WS_CHILD | WS_CAPTION, FALSE, 0);
  // A captioned window without a sizing border has a frame of 3 pixels, and the caption sits below
  // it: with a caption of 19 the top moves to -22.
  EXPECT_EQ(adj.top, -3 - GetSystemMetrics(SM_CYCAPTION));
  EXPECT_EQ(adj.left, -3);
}

TEST_F(UserMessages, ShowHideMoveSizeMaximizeRestore) {
  HWND h = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100);
  T::RunUntilIdle();
  TheLog().with_wparam[WM_SIZE] = true;
  TheLog().with_wparam[WM_SHOWWINDOW] = true;
  struct Step {
    const char* what;
    std::function<void()> act;
    Lines expected;
  };
  // The steps share one window, so their order matters. Maximizing activates the window here
  // because the step before showed it without activation, and minimizing starts from the restored
  // state. A move alone recomputes no client area, while a new size asks for the size limits and
  // WM_NCCALCSIZE.
  const Step steps[] = {
      {"move", [&] { SetWindowPos(h, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
       {"w:WM_WINDOWPOSCHANGING", "w:WM_WINDOWPOSCHANGED", "w:WM_MOVE"}},
      {"size", [&] { SetWindowPos(h, nullptr, 0, 0, 250, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
       {"w:WM_WINDOWPOSCHANGING", "w:WM_GETMINMAXINFO", "w:WM_NCCALCSIZE", "w:WM_WINDOWPOSCHANGED",
        "w:WM_SIZE(0)"}},
      {"move and size", [&] { MoveWindow(h, 5, 6, 220, 110, TRUE); },
       {"w:WM_WINDOWPOSCHANGING", "w:WM_GETMINMAXINFO", "w:WM_NCCALCSIZE", "w:WM_WINDOWPOSCHANGED",
        "w:WM_MOVE", "w:WM_SIZE(0)"}},
      {"hide", [&] { ShowWindow(h, SW_HIDE); },
       {"w:WM_SHOWWINDOW(0)", "w:WM_WINDOWPOSCHANGING", "w:WM_WINDOWPOSCHANGED", "w:WM_NCACTIVATE",
        "w:WM_ACTIVATE", "w:WM_ACTIVATEAPP", "w:WM_KILLFOCUS"}},
      {"show without activation", [&] { ShowWindow(h, SW_SHOWNOACTIVATE); },
       {"w:WM_SHOWWINDOW(1)", "w:WM_WINDOWPOSCHANGING", "w:WM_WINDOWPOSCHANGED"}},
      {"maximize", [&] { ShowWindow(h, SW_SHOWMAXIMIZED); },
       {"w:WM_GETMINMAXINFO", "w:WM_WINDOWPOSCHANGING", "w:WM_NCCALCSIZE", "w:WM_ACTIVATEAPP",
        "w:WM_NCACTIVATE", "w:WM_ACTIVATE", "w:WM_SETFOCUS", "w:WM_WINDOWPOSCHANGED", "w:WM_MOVE",
        "w:WM_SIZE(2)"}},
      {"restore", [&] { ShowWindow(h, SW_RESTORE); },
       {"w:WM_WINDOWPOSCHANGING", "w:WM_GETMINMAXINFO", "w:WM_NCCALCSIZE", "w:WM_WINDOWPOSCHANGED",
        "w:WM_MOVE", "w:WM_SIZE(0)"}},
      {"minimize", [&] { ShowWindow(h, SW_MINIMIZE); },
       {"w:WM_WINDOWPOSCHANGING", "w:WM_NCCALCSIZE", "w:WM_WINDOWPOSCHANGED", "w:WM_MOVE", "w:WM_SIZE(1)",
        "w:WM_NCACTIVATE", "w:WM_ACTIVATE", "w:WM_ACTIVATEAPP", "w:WM_KILLFOCUS"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Clear();
    s.act();
    EXPECT_EQ(Got(), s.expected);
  }
  EXPECT_TRUE(IsIconic(h));
  // Restoring from the minimized state returns to the last normal rectangle, the 5, 6, 220 by 110
  // set by the "move and size" step. The earlier maximizing is not remembered, because the window
  // was restored before it was minimized.
  ShowWindow(h, SW_RESTORE);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right - r.left, 220);
  EXPECT_FALSE(IsZoomed(h));
}

TEST_F(UserMessages, MaximizeFillsTheWorkAreaAndPlacementRemembersTheNormalRect) {
  HWND h = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100);
  ShowWindow(h, SW_MAXIMIZE);
  RECT work, r;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(h, &r);
  EXPECT_TRUE(EqualRect(&work, &r));
  WINDOWPLACEMENT wp{};
  GetWindowPlacement(h, &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  // The placement still holds the rectangle from before maximizing: left 10, and right 10 + 200 =
  // 210.
  EXPECT_EQ(wp.rcNormalPosition.left, 10);
  EXPECT_EQ(wp.rcNormalPosition.right, 210);
}

TEST_F(UserMessages, DestroyParentWithChildrenAndOwnedPopup) {
  HWND p = Make("p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
  HWND a = Make("a", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, p);
  Make("a1", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a);
  Make("b", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, p, WS_EX_NOPARENTNOTIFY);
  HWND pop = Make("pop", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, p);
  // Showing the popup may have moved the activation, so it is put back on the parent with the
  // focus in a child. Destroying the parent then has to take both away, which is where
  // a:WM_KILLFOCUS comes from.
  SetActiveWindow(p);
  SetFocus(a);
  T::RunUntilIdle();
  TheLog().skip.push_back(WM_PAINT);
  TheLog().skip.push_back(WM_ERASEBKGND);
  TheLog().skip.push_back(WM_NCPAINT);
  Clear();
  ASSERT_TRUE(DestroyWindow(p));
  // WM_DESTROY runs from the parent down, so a window handling it can still reach its children;
  // WM_NCDESTROY runs from the children up. The children a and a1 would normally notify their
  // parents, but no WM_PARENTNOTIFY is sent when they go along with the window being destroyed.
  const Lines expected = {
      "p:WM_WINDOWPOSCHANGING", "p:WM_WINDOWPOSCHANGED", "p:WM_NCACTIVATE", "p:WM_ACTIVATE",
      "p:WM_ACTIVATEAPP", "pop:WM_ACTIVATEAPP", "a:WM_KILLFOCUS",
      // owned windows go first, completely
      "pop:WM_WINDOWPOSCHANGING", "pop:WM_WINDOWPOSCHANGED", "pop:WM_DESTROY", "pop:WM_NCDESTROY",
      // then the window, then its children in Z order; WM_NCDESTROY children first, the window last
      "p:WM_DESTROY", "b:WM_DESTROY", "a:WM_DESTROY", "a1:WM_DESTROY", "b:WM_NCDESTROY", "a1:WM_NCDESTROY",
      "a:WM_NCDESTROY", "p:WM_NCDESTROY"};
  EXPECT_EQ(Got(), expected);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(IsWindow(pop));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(UserMessages, DestroyingAChildNotifiesItsParentFirst) {
  HWND p = Make("p", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300);
  HWND c = Make("c", WS_CHILD, 0, 0, 50, 50, p);
  Clear();
  DestroyWindow(c);
  // The parent hears of it while the child still exists. Code that handles WM_PARENTNOTIFY can
  // therefore still use the child's handle.
  EXPECT_EQ(Got(), (Lines{"p:WM_PARENTNOTIFY", "c:WM_DESTROY", "c:WM_NCDESTROY"}));
}

TEST_F(UserMessages, FocusChangesAndEnableWindow) {
  HWND p = Make("p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
  HWND a = Make("a", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, p);
  HWND b = Make("b", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, p);
  // WM_KILLFOCUS names the window that gains the focus and WM_SETFOCUS the one that loses it. The
  // two values must therefore point at each other's window.
  WPARAM lost_to = 0, gained_from = 0;
  TheLog().handler = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (m == WM_KILLFOCUS && h == a) lost_to = wp;
    if (m == WM_SETFOCUS && h == b) gained_from = wp;
    return false;
  };
  EXPECT_EQ(GetFocus(), p);
  Clear();
  // SetFocus returns the window that had the focus before, not the one that receives it.
  EXPECT_EQ(SetFocus(a), p);
  EXPECT_EQ(Got(), (Lines{"p:WM_KILLFOCUS", "a:WM_SETFOCUS"}));
  Clear();
  SetFocus(b);
  EXPECT_EQ(Got(), (Lines{"a:WM_KILLFOCUS", "b:WM_SETFOCUS"}));
  EXPECT_EQ(lost_to, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(gained_from, reinterpret_cast<WPARAM>(a));
  // Disabling the focus window takes the focus away; a disabled window cannot take it.
  Clear();
  // EnableWindow returns whether the window was disabled before the call: false here, and true
  // when it is enabled again below.
  EXPECT_FALSE(EnableWindow(b, FALSE));
  EXPECT_EQ(Got(), (Lines{"b:WM_CANCELMODE", "b:WM_KILLFOCUS", "b:WM_ENABLE"}));
  EXPECT_EQ(GetFocus(), nullptr);
  // The null result alone would not show a refusal, since no window had the focus before. The
  // GetFocus check after it does.
  EXPECT_EQ(SetFocus(b), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_TRUE(EnableWindow(b, TRUE));
  // Hiding the focus window gives the focus to its parent.
  SetFocus(b);
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(GetFocus(), p);
}

TEST_F(UserMessages, ActivationMovesBetweenTopLevelWindows) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Make("b", WS_OVERLAPPEDWINDOW, 200, 0, 100, 100);
  Clear();
  TheLog().with_wparam[WM_ACTIVATE] = true;
  ShowWindow(b, SW_SHOW);
  // The old window is deactivated before the new one is activated, and the focus moves only after
  // both. The closing WM_SIZE and WM_MOVE are there because this is b's first show.
  EXPECT_EQ(Got(), (Lines{"b:WM_SHOWWINDOW", "b:WM_WINDOWPOSCHANGING", "a:WM_NCACTIVATE", "a:WM_ACTIVATE(0)",
                            "b:WM_NCACTIVATE", "b:WM_ACTIVATE(1)", "a:WM_KILLFOCUS", "b:WM_SETFOCUS",
                            "b:WM_WINDOWPOSCHANGED", "b:WM_SIZE", "b:WM_MOVE"}));
  EXPECT_EQ(GetActiveWindow(), b);
  Clear();
  EXPECT_EQ(SetActiveWindow(a), b);
  EXPECT_EQ(GetFocus(), a);
  // Activation also raises the window: the list of top-level windows starts with the front one.
  EXPECT_EQ(T::TopLevelWindows().front(), a);
}

TEST_F(UserMessages, CloseRequestsAndSystemCommands) {
  HWND h = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  bool refuse = true;
  // Claiming WM_CLOSE keeps it from the default processing, which would destroy the window. Once
  // refuse is false the same request goes through.
  TheLog().handler = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m == WM_CLOSE && refuse) {
      *r = 0;
      return true;
    }
    return false;
  };
  T::RunUntilIdle();
  Clear();
  // The request takes the same path as the system menu: WM_SYSCOMMAND comes first, and its default
  // processing sends WM_CLOSE.
  T::RequestClose(h);
  T::RunUntilIdle();
  EXPECT_EQ(Got(), (Lines{"w:WM_SYSCOMMAND", "w:WM_CLOSE"}));
  // A disabled window ignores the display's close button.
  EnableWindow(h, FALSE);
  Clear();
  T::RequestClose(h);
  T::RunUntilIdle();
  EXPECT_TRUE(Got().empty());
  EnableWindow(h, TRUE);
  refuse = false;
  T::RequestClose(h);
  T::RunUntilIdle();
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(UserMessages, PostedBeforeInputBeforePaintBeforeTimers) {
  HWND h = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  T::RunUntilIdle();
  SetTimer(h, 7, 10, nullptr);
  // The work is made ready in the reverse of the expected order: timer, paint, key, posted
  // message. The result thus shows the priority of each kind and not the order of arrival.
  T::AdvanceClock(10);
  InvalidateRect(h, nullptr, FALSE);
  T::TypeKey('A');
  PostMessageW(h, WM_USER, 0, 0);
  Clear();
  TheLog().with_wparam[WM_TIMER] = true;
  MSG m;
  std::vector<std::string> order;
  // Each message must be dispatched before the next peek, because WM_PAINT keeps coming back until
  // the window has painted. TranslateMessage is not called, so the key yields WM_KEYDOWN and
  // WM_KEYUP but no WM_CHAR.
  for (int i = 0; i < 5 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    order.push_back(MessageName(m.message));
    DispatchMessageW(&m);
  }
  EXPECT_EQ(order, (Lines{"WM_USER", "WM_KEYDOWN", "WM_KEYUP", "WM_PAINT", "WM_TIMER"}));
  // A message filter skips what it does not admit; PM_NOREMOVE leaves the message.
  PostMessageW(h, WM_USER, 0, 0);
  PostMessageW(h, WM_USER + 1, 0, 0);
  // The filter admits just the second message. As it is only looked at, the two reads below still
  // get both messages in posting order.
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
  EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0));
}

TEST_F(UserMessages, PostQuitEndsTheLoopAfterPostedMessages) {
  HWND h = Make("w", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  PostMessageW(h, WM_USER, 0, 0);
  // The quit request is not an entry in the queue with a place of its own. The message posted
  // after it is still delivered first, and WM_QUIT follows when no posted message is left.
  PostQuitMessage(3);
  PostMessageW(h, WM_USER + 1, 0, 0);
  Clear();
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
  // GetMessageW returns 0 for WM_QUIT but still fills in m, which is how the exit code 3 reaches
  // the caller.
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(Got(), (Lines{"w:WM_USER", "w:WM_USER+1"}));
  // The loop ended through the quit request and not because the queue had run dry.
  EXPECT_FALSE(T::Stalled());
}

TEST_F(UserMessages, ModalLoopInsideAModalLoop) {
  HWND h = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  std::vector<std::string> trace;
  bool outer_done = false, inner_done = false;
  auto pump = [&](bool* flag) {
    MSG m;
    // The flag is tested before waiting. A loop whose flag was set by the last dispatch must not
    // ask for another message, as there may be none.
    while (!*flag && GetMessageW(&m, nullptr, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  };
  TheLog().handler = [&](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
    if (msg == WM_USER && wp == 1) {
      trace.push_back("inner begins");
      // This runs inside the outer loop's DispatchMessageW, so the outer loop stands still until
      // message 2 sets inner_done.
      pump(&inner_done);
      trace.push_back("inner ends");
    }
    if (msg == WM_USER && wp == 2) inner_done = true;
    if (msg == WM_USER && wp == 3) outer_done = true;
    return false;
  };
  PostMessageW(h, WM_USER, 1, 0);
  // The idle callbacks are registered before either loop starts. The first posts the message that
  // releases the inner loop, the second the one that releases the outer.
  T::WhenIdle([&] { PostMessageW(h, WM_USER, 2, 0); });
  T::WhenIdle([&] { PostMessageW(h, WM_USER, 3, 0); });
  pump(&outer_done);
  EXPECT_EQ(trace, (Lines{"inner begins", "inner ends"}));
  EXPECT_TRUE(outer_done);
  EXPECT_FALSE(T::Stalled());
  // With nothing left to happen a waiting loop ends instead of hanging.
  MSG m;
  EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_TRUE(T::Stalled());
}

TEST_F(UserMessages, TimersRunOnTheVirtualClock) {
  HWND h = Make("w", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  std::vector<WPARAM> ticks;
  TheLog().handler = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (m == WM_TIMER) ticks.push_back(wp);
    return false;
  };
  EXPECT_EQ(SetTimer(h, 0, 100, nullptr), 1u);  // non-zero even for id 0
  EXPECT_EQ(SetTimer(h, 5, 250, nullptr), 5u);
  T::RunUntilIdle();
  EXPECT_TRUE(ticks.empty());
  // The 100 ms timer must stay silent at 99 and fire at exactly 100, which the single millisecond
  // below adds.
  T::AdvanceClock(99);
  T::RunUntilIdle();
  EXPECT_TRUE(ticks.empty());
  T::AdvanceClock(1);
  T::RunUntilIdle();
  // WM_TIMER carries the id that was passed in, 0, although SetTimer returned 1 for it.
  EXPECT_EQ(ticks, (std::vector<WPARAM>{0}));
  // The clock goes from 100 to 1100. Both timers are overdue, the first by many periods, yet each
  // adds one tick, in the order they came due: 0 at 200 and 5 at 250.
  T::AdvanceClock(1000);  // late ticks are not caught up: one each
  T::RunUntilIdle();
  EXPECT_EQ(ticks, (std::vector<WPARAM>{0, 0, 5}));
  EXPECT_TRUE(KillTimer(h, 0));
  // The first call removed the timer, so the second finds none and fails. From here on just timer
  // 5 ticks.
  EXPECT_FALSE(KillTimer(h, 0));
  ticks.clear();
  T::AdvanceClock(1000);
  T::RunUntilIdle();
  EXPECT_EQ(ticks, (std::vector<WPARAM>{5}));
  // A thread timer with a procedure gets its own id.
  static int calls = 0;
  // Only a lambda without captures converts to a timer procedure, which is why the counter is
  // static. With no window given, the id passed in is ignored and the returned one identifies the
  // timer.
  UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
  EXPECT_NE(id, 0u);
  T::AdvanceClock(10);
  T::RunUntilIdle();
  EXPECT_EQ(calls, 1);
  // Message times come from the same clock.
  EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), T::Now());
}

TEST_F(UserMessages, WindowTextLongsAndProperties) {
  HWND h = Make("w", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  Clear();
  SetWindowTextW(h, WTEXT("Bead chart"));
  EXPECT_EQ(Got(), (Lines{"w:WM_SETTEXT"}));
  WCHAR buf[5];
  // The buffer size counts the terminator: five characters of room hold "Bead" and the zero, and
  // the result is 4. The full length, 10, comes from GetWindowTextLengthW.
  EXPECT_EQ(GetWindowTextW(h, buf, 5), 4);
  EXPECT_EQ(std::u16string(buf), u"Bead");
  EXPECT_EQ(GetWindowTextLengthW(h), 10);
  // The variable just lends its address, a full-width pointer value that would not survive being
  // cut to 32 bits.
  int object = 0;
  SetWindowLongPtrW(h, 0, reinterpret_cast<LONG_PTR>(&object));
  EXPECT_EQ(GetWindowLongPtrW(h, 0), reinterpret_cast<LONG_PTR>(&object));
  EXPECT_EQ(GetWindowLongPtrW(h, 8), 0);  // past the extra bytes
  EXPECT_EQ(SetWindowLongPtrW(h, 8, 1), 0);
  // A class sized for a 32-bit pointer still holds a pointer at offset 0.
  WNDCLASSEXW small{};
  small.cbSize = 48;  // the size a 32-bit program passes
  small.lpfnWndProc = LoggingProc;
  // Four bytes cannot hold a 64-bit pointer, yet the value read back below must be whole. The
  // window's storage therefore has to be larger than the class asks for.
  small.cbWndExtra = 4;
  small.lpszClassName = WTEXT("Small");
  ASSERT_NE(RegisterClassExW(&small), 0);
  HWND s4 = Make("s4", WS_POPUP, 0, 0, 10, 10, nullptr, 0, WTEXT("Small"));
  SetWindowLongPtrW(s4, 0, reinterpret_cast<LONG_PTR>(&object));
  EXPECT_EQ(GetWindowLongPtrW(s4, 0), reinterpret_cast<LONG_PTR>(&object));
  DestroyWindow(s4);
  SetWindowLongPtrW(h, GWLP_USERDATA, 42);
  EXPECT_EQ(GetWindowLongPtrW(h, GWLP_USERDATA), 42);
  LONG style = GetWindowLongA(h, GWL_STYLE);
  Clear();
  // Changing the style sends the two style messages and nothing about the frame. The client area
  // is recomputed only when SetWindowPos is called with SWP_FRAMECHANGED.
  SetWindowLongA(h, GWL_STYLE, style & ~WS_THICKFRAME);
  EXPECT_EQ(Got(), (Lines{"w:WM_STYLECHANGING", "w:WM_STYLECHANGED"}));
  EXPECT_EQ(GetWindowLongA(h, GWL_STYLE), style & ~WS_THICKFRAME);
  EXPECT_TRUE(SetPropA(h, "Tavelo", reinterpret_cast<HANDLE>(1000)));
  EXPECT_EQ(GetPropA(h, "Tavelo"), reinterpret_cast<HANDLE>(1000));
  EXPECT_EQ(RemovePropA(h, "Tavelo"), reinterpret_cast<HANDLE>(1000));
  EXPECT_EQ(GetPropA(h, "Tavelo"), nullptr);
  // Classes: the same name twice fails, info is read back, a class in use stays registered.
  WNDCLASSW wc{};
  // The class was registered as "Log"; class names are matched without regard to case.
  EXPECT_TRUE(GetClassInfoW(nullptr, WTEXT("log"), &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS));
  WNDCLASSEXW again{};
  again.cbSize = sizeof again;
  again.lpfnWndProc = LoggingProc;
  again.lpszClassName = WTEXT("Log");
  EXPECT_EQ(RegisterClassExW(&again), 0);
  // The window h still uses the class, so it stays registered. The same call succeeds at the end,
  // after h is destroyed.
  EXPECT_FALSE(UnregisterClassW(WTEXT("Log"), nullptr));
  SetClassLongPtrW(h, GCLP_HICON, 77);
  EXPECT_EQ(GetClassLongPtrW(h, GCLP_HICON), 77u);
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClassW(WTEXT("Log"), nullptr));
}

TEST_F(UserMessages, MetricsColoursAndTheUserModule) {
  RECT work{};
  EXPECT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_LE(work.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  // Both calls must return the same handle: system colour brushes are shared, so callers do not
  // own or delete them.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_BTNFACE));
  HMODULE user32 = LoadLibraryA("User32.dll");
  ASSERT_NE(user32, nullptr);
  // GetProcAddress returns a general function pointer. The step through void (*)() is the neutral
  // form that GCC accepts in casts between function types without a warning.
  auto get = reinterpret_cast<DWORD(WINAPI*)(HANDLE, DWORD)>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetGuiResources")));
  ASSERT_NE(get, nullptr);
  // The count is taken as a difference, so the test does not depend on how many user objects
  // existed before.
  DWORD before = get(nullptr, GR_USEROBJECTS);
  Make("w", WS_POPUP, 0, 0, 10, 10);
  EXPECT_EQ(get(nullptr, GR_USEROBJECTS), before + 1);
  EXPECT_EQ(GetProcAddress(user32, "ExitWindowsEx"), nullptr);
  EXPECT_EQ(LoadLibraryA("ZRV0900.DLL"), nullptr);  // not shipped: no error, no code loaded
  EXPECT_TRUE(FreeLibrary(user32));
}

// The headless display frames top-level windows as the classic Windows desktop does; the
// metrics are read off those frames, and the layer's own frames of child windows take them too.
TEST_F(UserMessages, FrameMetricsAgreeWithTheFramesOfEachKind) {
  struct Case {
    const char* what;
    bool child;
    DWORD style, ex_style;
  };
  const Case cases[] = {
      {"captioned popup (dialog)", false, WS_POPUP | WS_CAPTION, 0},
      {"sizing overlapped", false, WS_OVERLAPPEDWINDOW, 0},
      {"sizing popup without caption", false, WS_POPUP | WS_THICKFRAME, 0},
      {"tool window", false, WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW},
      {"dialog-framed child", true, WS_CHILD | WS_DLGFRAME, 0},
      {"captioned child", true, WS_CHILD | WS_CAPTION, 0},
      {"sizing child", true, WS_CHILD | WS_OVERLAPPEDWINDOW, 0},
  };
  // The parent has no frame of its own, so nothing but the child's own frame enters the
  // measurements.
  HWND parent = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND h = Make("w", c.style | WS_VISIBLE, 20, 30, 300, 200, c.child ? parent : nullptr, c.ex_style);
    ASSERT_NE(h, nullptr);
    // The left side is taken from the live window, the right side is worked out from the styles
    // alone. If they differ, a program that computes its window size from the system metrics gets
    // the wrong client area.
    EXPECT_EQ(frame_metrics::Measured(h), frame_metrics::FromMetrics(c.style, c.ex_style));
  }
  // The classic sizes; the caption buttons fill the caption but its bottom line.
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CYSIZE), 18);
  EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(SM_CYFRAME), 4);
}

// A call that fails says why in the thread's last error, as Windows does.
TEST_F(UserMessages, FailingCallsSetTheDocumentedLastError) {
  // This window stays alive through all rows. It keeps the class "Log" in use for the row that
  // tries to unregister it.
  HWND live = Make("w", WS_POPUP, 0, 0, 10, 10);
  HWND gone = Make("gone", WS_POPUP, 0, 0, 10, 10);
  // The handle value is kept after the window is gone, so that the rows below can pass a handle
  // that was once valid.
  DestroyWindow(gone);
  WNDCLASSEXW again{};
  again.cbSize = sizeof again;
  again.lpfnWndProc = LoggingProc;
  again.lpszClassName = WTEXT("Log");
  HDC dead_dc = CreateCompatibleDC(nullptr);
  DeleteDC(dead_dc);
  struct Case {
    const char* what;
    std::function<bool()> fails;
    DWORD error;
  };
  // Each function returns true when its call reports failure. For some calls zero is also an
  // ordinary result: ShowWindow returns it for a window that was hidden, and a window long may
  // hold it. There the error code is what tells a failure from a normal answer.
  const Case cases[] = {
      {"class registered twice", [&] { return RegisterClassExW(&again) == 0; }, ERROR_CLASS_ALREADY_EXISTS},
      {"class unregistered while in use", [&] { return !UnregisterClassW(WTEXT("Log"), nullptr); },
       ERROR_CLASS_HAS_WINDOWS},
      {"unknown class unregistered", [&] { return !UnregisterClassW(WTEXT("NoSuch"), nullptr); },
       ERROR_CLASS_DOES_NOT_EXIST},
      {"window of an unknown class",
       [&] { return !CreateWindowExW(0, WTEXT("NoSuch"), nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr); },
       ERROR_CANNOT_FIND_WND_CLASS},
      {"child without a parent",
       [&] { return !CreateWindowExW(0, WTEXT("Log"), nullptr, WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr); },
       ERROR_TLW_WITH_WSCHILD},
      {"destroyed window shown", [&] { return !ShowWindow(gone, SW_SHOW); }, ERROR_INVALID_WINDOW_HANDLE},
      {"destroyed window's rectangle", [&] {
         RECT r;
         return !GetWindowRect(gone, &r);
       },
       ERROR_INVALID_WINDOW_HANDLE},
      {"message posted to a destroyed window", [&] { return !PostMessageW(gone, WM_USER, 0, 0); },
       ERROR_INVALID_WINDOW_HANDLE},
      {"window long past the extra bytes", [&] { return GetWindowLongPtrW(live, 4096) == 0; }, ERROR_INVALID_INDEX},
      {"unknown hook removed", [&] { return !UnhookWindowsHookEx(reinterpret_cast<HHOOK>(0x1234)); },
       ERROR_INVALID_HOOK_HANDLE},
      {"clipboard read while closed", [&] { return GetClipboardData(CF_TEXT) == nullptr; }, ERROR_CLIPBOARD_NOT_OPEN},
      {"deleted DC drawn on", [&] { return !Rectangle(dead_dc, 0, 0, 5, 5); }, ERROR_INVALID_HANDLE},
      {"a pen where a brush belongs", [&] {
         RECT r{0, 0, 1, 1};
         return FillRect(GetDC(live), &r, static_cast<HBRUSH>(GetStockObject(BLACK_PEN))) == 0;
       },
       ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Several rows in succession expect the same code. Without the reset, a call that sets no
    // error would pass on the one left by the row before.
    SetLastError(0);
    EXPECT_TRUE(c.fails());
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(UserMessages, FrameChangeRecomputesTheClientArea) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 100, p);
  TheLog().with_wparam[WM_SIZE] = true;
  Clear();
  // Taking the border away changes only the style for now; the client area stays at 98 by 98 until
  // the next call.
  SetWindowLongA(c, GWL_STYLE, GetWindowLongA(c, GWL_STYLE) & ~WS_BORDER);
  // The flags keep position and size, so the zeros are ignored and only the frame is recomputed.
  // The client grows from 98 to 100 and its corner moves from 11 to 10, which is why WM_MOVE and
  // WM_SIZE come although the window itself stays put.
  SetWindowPos(c, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(Got(), (std::vector<std::string>{"c:WM_STYLECHANGING", "c:WM_STYLECHANGED", "c:WM_WINDOWPOSCHANGING",
                                             "c:WM_NCCALCSIZE", "c:WM_WINDOWPOSCHANGED", "c:WM_MOVE",
                                             "c:WM_SIZE(0)"}));
  RECT r;
  GetClientRect(c, &r);
  EXPECT_EQ(r.right, 100);
  // The same frame again changes nothing of the client: no WM_MOVE, no WM_SIZE.
  Clear();
  SetWindowPos(c, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(Got(), (std::vector<std::string>{"c:WM_WINDOWPOSCHANGING", "c:WM_NCCALCSIZE", "c:WM_WINDOWPOSCHANGED"}));
}

TEST_F(UserMessages, RefusedCreation) {
  struct Case {
    UINT refusing;
    std::vector<std::string> expected;
  };
  // How far creation got decides the clean-up. A window refused at WM_NCCREATE hears only
  // WM_NCDESTROY, while one refused at WM_CREATE was already created and hears WM_DESTROY as well.
  const Case cases[] = {
      {WM_NCCREATE, {"w:WM_GETMINMAXINFO", "w:WM_NCCREATE", "w:WM_NCDESTROY"}},
      {WM_CREATE,
       {"w:WM_GETMINMAXINFO", "w:WM_NCCREATE", "w:WM_NCCALCSIZE", "w:WM_CREATE", "w:WM_DESTROY", "w:WM_NCDESTROY"}},
  };
  for (const Case& c : cases) {
    // The two messages refuse in different ways: WM_NCCREATE by returning FALSE, WM_CREATE by
    // returning -1. Zero from WM_CREATE would mean success.
    TheLog().handler = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (m != c.refusing) return false;
      *r = m == WM_CREATE ? -1 : FALSE;
      return true;
    };
    Clear();
    EXPECT_EQ(Make("w", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100), nullptr);
    EXPECT_EQ(Got(), c.expected);
    // A refused window must leave nothing behind; otherwise the next row would start with a
    // half-made one.
    EXPECT_TRUE(T::TopLevelWindows().empty());
  }
}

TEST_F(UserMessages, OwnedPopupsFollowTheirOwnerIntoTheTaskbarAndBack) {
  HWND owner = Make("o", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
  HWND pop = Make("pop", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner, WS_EX_TOOLWINDOW);
  // This popup is never shown. It checks that restoring the owner does not simply show all the
  // popups it owns.
  HWND hidden = Make("hid", WS_POPUP, 10, 10, 50, 50, owner);
  TheLog().with_wparam[WM_SHOWWINDOW] = true;
  Clear();
  ShowWindow(owner, SW_MINIMIZE);
  EXPECT_FALSE(IsWindowVisible(pop));
  Lines shows;
  // Only the popup's show messages matter here, so lines that do not begin with that prefix are
  // dropped.
  for (const std::string& l : Got())
    if (l.rfind("pop:WM_SHOWWINDOW", 0) == 0) shows.push_back(l);
  EXPECT_EQ(shows, (Lines{"pop:WM_SHOWWINDOW(0)", "pop:WM_SHOWWINDOW(0)"}));  // from the owner, then the hide
  ShowWindow(owner, SW_RESTORE);
  EXPECT_TRUE(IsWindowVisible(pop));
  EXPECT_FALSE(IsWindowVisible(hidden));  // only what was hidden with the owner comes back
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(UserMessages, WindowDestroyedWhileItIsActivatedByShowing) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Make("b", WS_OVERLAPPEDWINDOW, 200, 0, 100, 100);
  TheLog().handler = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    // Destroys the window in the middle of its own ShowWindow call. The low word holds the
    // activation state; the high word tells whether the window is minimized, so it is masked off
    // before comparing.
    if (h == b && m == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE) DestroyWindow(h);
    return false;
  };
  Clear();
  ShowWindow(b, SW_SHOW);
  // ShowWindow has to notice that its window is gone and return without sending it the remaining
  // messages.
  EXPECT_FALSE(IsWindow(b));
  EXPECT_TRUE(IsWindow(a));
}

TEST_F(UserMessages, WindowDestroyedByTheWindowThatTakesOverTheActivation) {
  HWND b = Make("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 0, 100, 100);
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  // The test depends on a being active: only then does minimizing it hand the activation to b.
  ASSERT_EQ(GetActiveWindow(), a);
  TheLog().handler = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (h == b && m == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE) DestroyWindow(a);
    return false;
  };
  // The activation passes to b, whose handler destroys a while this call is still at work on it.
  // The call must return without using a again, and b must keep the activation.
  ShowWindow(a, SW_MINIMIZE);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(UserMessages, ParentThatGoesWhenItHearsOfItsChild) {
  HWND parent = Make("p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  HWND box = Make("box", WS_CHILD | WS_VISIBLE, 0, 0, 150, 150, parent);
  HWND child = Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, box);
  // The inner container closes itself when its child goes.
  TheLog().handler = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    // The low word of wParam says what happened to the child; creation is reported through the
    // same message. The check on box keeps the handler from acting on the notice its parent gets.
    if (h == box && m == WM_PARENTNOTIFY && LOWORD(wp) == WM_DESTROY) DestroyWindow(box);
    return false;
  };
  // The notice goes out before the child is destroyed, so box takes the child down with it while
  // this call is still running. On return the child is already gone, and the call must still
  // report success.
  EXPECT_TRUE(DestroyWindow(child));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindow(parent));
}

// The A form of a window text is in the ANSI code page, not Latin-1: Shift-JIS bytes under
// 932, and 0x80-0x9F as the 1252 letters they are there.
TEST_F(UserMessages, WindowTextOfTheAnsiCallIsDecodedThroughTheCodePage) {
  struct Case {
    const char* acp;
    const char* bytes;
    std::u16string wide;
  };
  // Under 932 two bytes form one character, so the four bytes give a text of length 2. Under 1252
  // each byte is a character of its own: 0x80 is the euro sign U+20AC, where Latin-1 would give
  // the control code U+0080.
  const Case cases[] = {{"932", "\x82\xa0\x8a\xbf", u"\u3042\u6f22"}, {"1252", "\x80\x9c", u"\u20ac\u0153"}};
  for (const Case& c : cases) {
    setenv("TAVELO_ACP", c.acp, 1);
    // Without the reset a code page determined earlier could stay in use, and the second row would
    // be decoded with the first row's.
    tavelo::platform::ResetAcpForTesting();
    HWND w = Make("w", WS_POPUP, 0, 0, 50, 50);
    ASSERT_TRUE(SetWindowTextA(w, c.bytes)) << c.acp;
    WCHAR out[16] = {};
    ASSERT_EQ(GetWindowTextW(w, out, 16), static_cast<int>(c.wide.size())) << c.acp;
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), c.wide) << c.acp;
    DestroyWindow(w);
  }
  // The variable belongs to the whole process, so it is removed and the code page reset for the
  // tests that run afterwards.
  unsetenv("TAVELO_ACP");
  tavelo::platform::ResetAcpForTesting();
}
