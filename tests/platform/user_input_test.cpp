// Input: mouse routing and activation by click, double clicks, capture, hit testing, mouse
// hooks, the wheel, keyboard messages and their lParam bits, TranslateMessage and the input
// method.
#include <cstdio>

#include "platform/kernel/code_pages.h"
#include "user_test_util.h"

using namespace user_test;
namespace T = tavelo::platform::testing;
using Lines = std::vector<std::string>;

class UserInput : public UserTest {
 protected:
  // Adds a class without CS_DBLCLKS for the double click test. Painting messages are kept out of
  // the log because the tests compare whole message lists, and repaints would mix into them.
  void SetUp() override {
    UserTest::SetUp();
    Register(WTEXT("Plain"), 0, COLOR_WINDOW + 1);
    TheLog().skip.push_back(WM_PAINT);
    TheLog().skip.push_back(WM_ERASEBKGND);
    TheLog().skip.push_back(WM_NCPAINT);
  }
};

TEST_F(UserInput, ClickOnAChildOfAnInactiveTopLevelWindow) {
  HWND b = Make("B", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  Make("bc", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, b);
  HWND a = Make("A", WS_POPUP | WS_VISIBLE, 300, 0, 200, 200);
  ASSERT_EQ(GetActiveWindow(), a);
  T::RunUntilIdle();
  // Has the log add wParam to WM_ACTIVATE, which tells losing activation (0) from gaining it by a
  // click (2) in the list below.
  TheLog().with_wparam[WM_ACTIVATE] = true;
  Clear();
  T::Click(20, 20);
  T::RunUntilIdle();
  // The child under the pointer is asked about activation first and its default procedure passes
  // the question to B. A is deactivated before B is activated, and focus goes to B, not to the
  // clicked child. The press is delivered after all that. The last four entries belong to the
  // release, which asks nothing about activation.
  const Lines expected = {
      "bc:WM_NCHITTEST", "B:WM_PARENTNOTIFY", "bc:WM_MOUSEACTIVATE", "B:WM_MOUSEACTIVATE",
      "B:WM_WINDOWPOSCHANGING", "B:WM_WINDOWPOSCHANGED", "A:WM_NCACTIVATE", "A:WM_ACTIVATE(0)",
      "B:WM_NCACTIVATE", "B:WM_ACTIVATE(2)", "A:WM_KILLFOCUS", "B:WM_SETFOCUS", "bc:WM_SETCURSOR",
      "B:WM_SETCURSOR", "bc:WM_LBUTTONDOWN", "bc:WM_NCHITTEST", "bc:WM_SETCURSOR", "B:WM_SETCURSOR",
      "bc:WM_LBUTTONUP"};
  EXPECT_EQ(Got(), expected);
  EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(UserInput, MouseActivateAnswersDecideActivationAndEating) {
  struct Case {
    LRESULT answer;
    bool activates;
    bool delivered;
  };
  // The answers combine two independent choices, whether the window is activated and whether the
  // press is still delivered, so the table covers the four pairs.
  const Case cases[] = {{MA_ACTIVATE, true, true},
                        {MA_ACTIVATEANDEAT, true, false},
                        {MA_NOACTIVATE, false, true},
                        {MA_NOACTIVATEANDEAT, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    HWND b = Make("B", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // Created second, so A is active when the press comes and B has something to gain.
    HWND a = Make("A", WS_POPUP | WS_VISIBLE, 300, 0, 100, 100);
    bool down = false;
    // Answers for B alone; returning true makes *r the result of the message, while false leaves
    // the message to its usual handling.
    TheLog().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (m == WM_LBUTTONDOWN) down = true;
      if (m == WM_MOUSEACTIVATE && h == b) {
        *r = c.answer;
        return true;
      }
      return false;
    };
    T::PressButton(VK_LBUTTON, 10, 10);
    T::RunUntilIdle();
    EXPECT_EQ(GetActiveWindow() == b, c.activates);
    EXPECT_EQ(down, c.delivered);
    // Lets the button go again, so the next case starts with a fresh press.
    T::ReleaseButton(VK_LBUTTON, 10, 10);
    T::RunUntilIdle();
    // Removed before the windows are destroyed, because the handler refers to locals of this pass
    // and destruction sends further messages.
    TheLog().handler = nullptr;
    DestroyWindow(a);
    DestroyWindow(b);
  }
}

TEST_F(UserInput, DoubleClicksNeedTheClassStyleTimeAndDistance) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100);
  Make("d", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, p);                              // CS_DBLCLKS
  Make("n", WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, p, WS_EX_NOPARENTNOTIFY, WTEXT("Plain"));
  T::RunUntilIdle();
  // Makes three presses: the second follows the first by gap milliseconds and dx pixels, the third
  // follows the second at once and in place. The third therefore shows how the second was counted.
  // With a gap of 600 the second is too late, so it opens a new pair and the third completes it.
  auto clicks = [&](int x, DWORD gap, int dx) {
    Clear();
    T::Click(x, 10);
    T::RunUntilIdle();
    T::AdvanceClock(gap);
    T::Click(x + dx, 10);
    T::RunUntilIdle();
    T::Click(x + dx, 10);  // a third click is a plain press again
    T::RunUntilIdle();
    Lines buttons;
    // Keeps presses and double clicks by dropping the lines with UP; hit tests, cursor messages
    // and parent notices do not contain BUTTON.
    for (const std::string& l : Got())
      if (l.find("BUTTON") != std::string::npos && l.find("UP") == std::string::npos) buttons.push_back(l);
    return buttons;
  };
  EXPECT_EQ(clicks(10, 100, 1), (Lines{"d:WM_LBUTTONDOWN", "d:WM_LBUTTONDBLCLK", "d:WM_LBUTTONDOWN"}));
  // Steps past the 500 ms double click time, so the last press of one run cannot pair with the
  // first of the next.
  T::AdvanceClock(1000);
  EXPECT_EQ(clicks(10, 600, 0), (Lines{"d:WM_LBUTTONDOWN", "d:WM_LBUTTONDOWN", "d:WM_LBUTTONDBLCLK"}));
  T::AdvanceClock(1000);
  EXPECT_EQ(clicks(10, 100, 5), (Lines{"d:WM_LBUTTONDOWN", "d:WM_LBUTTONDOWN", "d:WM_LBUTTONDBLCLK"}));
  T::AdvanceClock(1000);
  // At x 150 the clicks land on n, whose class lacks CS_DBLCLKS: time and place would fit, yet all
  // three arrive as plain presses.
  EXPECT_EQ(clicks(150, 100, 0), (Lines{"n:WM_LBUTTONDOWN", "n:WM_LBUTTONDOWN", "n:WM_LBUTTONDOWN"}));
  EXPECT_EQ(GetDoubleClickTime(), 500u);
}

TEST_F(UserInput, CaptureRoutesTheMouseAndItsLossIsReported) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND a = Make("a", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p);
  HWND b = Make("b", WS_CHILD | WS_VISIBLE, 100, 100, 50, 50, p);
  T::RunUntilIdle();
  // Starting lost_to at -1 keeps "no message yet" apart from 0, which would mean that no window
  // took the capture.
  LPARAM last_move = 0, lost_to = -1;
  TheLog().handler = [&](HWND h, UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_MOUSEMOVE && h == a) last_move = lp;
    if (m == WM_CAPTURECHANGED && h == a) lost_to = lp;
    return false;
  };
  T::PressButton(VK_LBUTTON, 20, 20);
  T::RunUntilIdle();
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_TRUE(T::PointerGrabbed());  // a held button makes capture a grab
  Clear();
  T::MovePointer(5, 120);  // outside a, over nothing of it
  T::RunUntilIdle();
  EXPECT_EQ(Got(), (Lines{"a:WM_MOUSEMOVE"}));  // no hit test, no WM_SETCURSOR under capture
  // The client origin of a is at (10, 10), so screen (5, 120) becomes (-5, 110). The coordinates
  // must be read as signed: taken as an unsigned word, -5 would be 65531.
  EXPECT_EQ(GET_X_LPARAM(last_move), -5);
  EXPECT_EQ(GET_Y_LPARAM(last_move), 110);
  T::ReleaseButton(VK_LBUTTON, 5, 120);
  T::RunUntilIdle();
  EXPECT_FALSE(T::PointerGrabbed());
  EXPECT_EQ(GetCapture(), a);  // without a button it stays a routing rule
  Clear();
  SetCapture(b);
  // No queue run is needed before this check, because the loser is told during SetCapture itself,
  // with the new owner in lParam.
  EXPECT_EQ(Got(), (Lines{"a:WM_CAPTURECHANGED"}));
  EXPECT_EQ(lost_to, reinterpret_cast<LPARAM>(b));
  EXPECT_FALSE(T::PointerGrabbed());
  Clear();
  ReleaseCapture();
  EXPECT_EQ(Got(), (Lines{"b:WM_CAPTURECHANGED"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

// A button that shows hover by holding the capture with no button down, as the toolkit's
// buttons, scroll bars, tabs, menus, headers and toolbars do: captured while the pointer is
// inside its client area, released outside.
TEST_F(UserInput, HoverByCaptureEndsWhenThePointerLeavesTheProgram) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
  HWND b = Make("b", WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, p);
  HWND other = Make("other", WS_POPUP | WS_VISIBLE, 500, 100, 100, 100);
  T::RunUntilIdle();
  bool hover = false;
  POINT last{0, 0};
  // The hover logic under test: b captures at the first move inside its client area and lets go at
  // the first one outside. It depends wholly on hearing a move outside, without which hover would
  // stay on.
  TheLog().handler = [&](HWND h, UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m != WM_MOUSEMOVE || h != b) return false;
    last = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    RECT c;
    GetClientRect(b, &c);
    hover = PtInRect(&c, last) != FALSE;
    if (hover && GetCapture() != b) SetCapture(b);
    if (!hover && GetCapture() == b) ReleaseCapture();
    return false;
  };
  auto enter = [&] {
    // The client area of b starts at screen (110, 110), so this is its point (20, 10), well
    // inside.
    T::MovePointer(130, 120);
    T::RunUntilIdle();
    ASSERT_TRUE(hover);
    ASSERT_EQ(GetCapture(), b);
  };
  // Over another part of the program the captured button hears the move and lets go.
  enter();
  // Inside p, which reaches to (400, 300), but outside b.
  T::MovePointer(250, 250);
  T::RunUntilIdle();
  EXPECT_FALSE(hover);
  EXPECT_EQ(GetCapture(), nullptr);
  // Leaving the program: one last move, where the pointer went, outside the client area.
  enter();
  Clear();
  // Relative to b's origin at (110, 110) this is (-15, 2). The vertical position is still within
  // the button, so the negative x alone tells it that the pointer has gone.
  T::LeavePointer(95, 112);
  T::RunUntilIdle();
  EXPECT_EQ(Got(), (Lines{"b:WM_MOUSEMOVE", "b:WM_CAPTURECHANGED"}));
  EXPECT_EQ(last.x, -15);
  EXPECT_EQ(last.y, 2);
  EXPECT_FALSE(hover);
  // No capture: a leave says nothing. A point over another window of the program is no leave.
  Clear();
  T::LeavePointer(50, 50);
  enter();
  Clear();
  // This point is in the window "other", which covers 500 to 600 across and 100 to 200 down. It
  // still belongs to the program, so the capture and the hover remain.
  T::LeavePointer(550, 150);
  T::RunUntilIdle();
  EXPECT_TRUE(Got().empty());
  EXPECT_TRUE(hover);
  // With a button held the pointer grab keeps the moves coming: the leave adds nothing.
  T::PressButton(VK_LBUTTON, 130, 120);
  T::RunUntilIdle();
  Clear();
  // Outside the program's windows this time, yet nothing is sent while the button is down.
  T::LeavePointer(20, 20);
  T::RunUntilIdle();
  EXPECT_TRUE(Got().empty());
  EXPECT_EQ(GetCapture(), b);
  (void)other;
}

TEST_F(UserInput, HitTestingPassesThroughTransparentAndDisabledWindows) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND under = Make("under", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, p);
  // Covers "under" exactly and is created after it, so it lies in front and is asked first.
  HWND glass = Make("glass", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, p);
  HWND off = Make("off", WS_CHILD | WS_VISIBLE | WS_DISABLED, 150, 0, 100, 100, p);
  TheLog().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    // HTTRANSPARENT passes the search on to the window beneath, which is how "under" gets the
    // point and later the click.
    if (m == WM_NCHITTEST && h == glass) {
      *r = HTTRANSPARENT;
      return true;
    }
    return false;
  };
  T::RunUntilIdle();
  EXPECT_EQ(WindowFromPoint(POINT{50, 50}), under);
  EXPECT_EQ(WindowFromPoint(POINT{160, 10}), p);  // a disabled child lets its parent have it
  // This call picks by position and flags: CWP_ALL still finds the disabled child, and
  // CWP_SKIPDISABLED falls back to the parent.
  EXPECT_EQ(ChildWindowFromPointEx(p, POINT{160, 10}, CWP_ALL), off);
  EXPECT_EQ(ChildWindowFromPointEx(p, POINT{160, 10}, CWP_SKIPDISABLED), p);
  Clear();
  T::Click(50, 50);
  T::RunUntilIdle();
  Lines buttons;
  for (const std::string& l : Got())
    if (l.find("BUTTON") != std::string::npos) buttons.push_back(l);
  EXPECT_EQ(buttons, (Lines{"under:WM_LBUTTONDOWN", "under:WM_LBUTTONUP"}));
  // A disabled top-level window gets no mouse messages, only the cursor question.
  EnableWindow(p, FALSE);
  Clear();
  T::Click(200, 200);
  T::RunUntilIdle();
  // One cursor question for the press and one for the release; the button messages themselves are
  // dropped.
  EXPECT_EQ(Got(), (Lines{"p:WM_SETCURSOR", "p:WM_SETCURSOR"}));
}

TEST_F(UserInput, MouseHookSeesClientAndNonClientMessagesAndCanSwallow) {
  // The hook is a plain function pointer, so its lambda cannot capture; what it shares with the
  // test has to be static. Statics outlive a run, hence the reset below.
  static std::vector<std::string> seen;
  static bool swallow_down;
  seen.clear();
  swallow_down = true;
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 50, p);
  T::RunUntilIdle();
  static HHOOK hook;
  hook = SetWindowsHookExW(
      WH_MOUSE,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        auto* mh = reinterpret_cast<MOUSEHOOKSTRUCT*>(lp);
        char line[64];
        std::snprintf(line, sizeof line, "%s hit=%u at %ld,%ld", MessageName(static_cast<UINT>(wp)),
                      mh->wHitTestCode, static_cast<long>(mh->pt.x), static_cast<long>(mh->pt.y));
        seen.push_back(line);
        // A nonzero result stops the message. It has been recorded by then, so the press appears
        // in seen but not among the messages c receives.
        if (code == HC_ACTION && wp == WM_LBUTTONDOWN && swallow_down) return 1;
        return CallNextHookEx(hook, code, wp, lp);
      },
      nullptr, 0);
  ASSERT_NE(hook, nullptr);
  // c starts at x 10 and its border is one pixel wide, so x 10 is border (hit code 18) and x 30 is
  // client area (1).
  T::MovePointer(10, 30);  // on c's border
  T::MovePointer(30, 30);
  T::Click(30, 30);
  // The input is still queued here, since neither hook nor window hears of it until the queue
  // runs; clearing now removes nothing that is checked.
  Clear();
  T::RunUntilIdle();
  EXPECT_EQ(seen, (Lines{"WM_NCMOUSEMOVE hit=18 at 10,30", "WM_MOUSEMOVE hit=1 at 30,30",
                         "WM_LBUTTONDOWN hit=1 at 30,30", "WM_LBUTTONUP hit=1 at 30,30"}));
  Lines to_c;
  // Keeps the lines of c, leaving out its non-client messages, hit tests included, and the cursor
  // questions.
  for (const std::string& l : Got())
    if (l.rfind("c:WM_NC", 0) != 0 && l.find("c:WM_") == 0 && l.find("SETCURSOR") == std::string::npos)
      to_c.push_back(l);
  EXPECT_EQ(to_c, (Lines{"c:WM_MOUSEMOVE", "c:WM_LBUTTONUP"}));  // the press was swallowed
  (void)c;
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  seen.clear();
  T::MovePointer(31, 31);
  T::RunUntilIdle();
  EXPECT_TRUE(seen.empty());
}

TEST_F(UserInput, WheelGoesToTheFocusWindowInScreenCoordinates) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 100, 100, 300, 300);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p);
  SetFocus(c);
  T::RunUntilIdle();
  WPARAM wp = 0;
  LPARAM lp = 0;
  TheLog().handler = [&](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT*) {
    if (m == WM_MOUSEWHEEL && h == p) {
      wp = w;
      lp = l;
    }
    return false;
  };
  Clear();
  // The pointer is inside p but outside c, which ends at 160. The wheel still goes to c first,
  // because it follows the focus and not the pointer.
  T::Wheel(350, 350, -WHEEL_DELTA);
  T::RunUntilIdle();
  EXPECT_EQ(Got(), (Lines{"c:WM_MOUSEWHEEL", "p:WM_MOUSEWHEEL"}));  // passed up by the default
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wp), -120);
  // Still the screen position; in client coordinates of p it would be 250.
  EXPECT_EQ(GET_X_LPARAM(lp), 350);
}

namespace {
// Writes message, key and lParam as one line. lParam is cut to 32 bits first: in a 64-bit LPARAM a
// key release has its top bits set by sign extension.
std::string KeyLine(UINT m, WPARAM wp, LPARAM lp) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%s %02X %08X", MessageName(m), static_cast<unsigned>(wp),
                static_cast<unsigned>(static_cast<DWORD>(lp)));
  return buf;
}
}  // namespace

TEST_F(UserInput, KeyboardMessagesAndLParamBits) {
  Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  T::RunUntilIdle();
  Lines keys;
  SHORT shift_in_a = 0;
  TheLog().handler = [&](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT*) {
    // This range covers key presses, releases and characters, both the plain and the system kind.
    if ((m >= WM_KEYFIRST && m <= WM_SYSCHAR)) keys.push_back(KeyLine(m, wp, lp));
    if (m == WM_KEYDOWN && wp == 'A') shift_in_a = GetKeyState(VK_SHIFT);
    return false;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, bool>> presses;  // key, down
    Lines expected;
  };
  // The last number is lParam. In C01E0001 the low word is a count of 1, 1E is the scan code, and
  // the leading C sets bits 30 and 31: the key was down before and is being released. With Alt
  // held bit 29 is added, giving E01E0001. The arrow's 014B0001 carries the extended bit 24, and a
  // repeated press shows bit 30 as 40300001.
  const Case cases[] = {
      {"letter", {{'A', true}, {'A', false}},
       {"WM_KEYDOWN 41 001E0001", "WM_CHAR 61 001E0001", "WM_KEYUP 41 C01E0001"}},
      {"shift+letter", {{VK_SHIFT, true}, {'A', true}, {'A', false}, {VK_SHIFT, false}},
       {"WM_KEYDOWN 10 002A0001", "WM_KEYDOWN 41 001E0001", "WM_CHAR 41 001E0001", "WM_KEYUP 41 C01E0001",
        "WM_KEYUP 10 C02A0001"}},
      {"alt+letter", {{VK_MENU, true}, {'A', true}, {'A', false}, {VK_MENU, false}},
       {"WM_SYSKEYDOWN 12 20380001", "WM_SYSKEYDOWN 41 201E0001", "WM_SYSCHAR 61 201E0001",
        "WM_SYSKEYUP 41 E01E0001", "WM_KEYUP 12 C0380001"}},
      {"alt alone", {{VK_MENU, true}, {VK_MENU, false}},
       {"WM_SYSKEYDOWN 12 20380001", "WM_SYSKEYUP 12 C0380001"}},
      {"F10", {{VK_F10, true}, {VK_F10, false}}, {"WM_SYSKEYDOWN 79 00440001", "WM_SYSKEYUP 79 C0440001"}},
      {"arrow", {{VK_LEFT, true}, {VK_LEFT, false}}, {"WM_KEYDOWN 25 014B0001", "WM_KEYUP 25 C14B0001"}},
      {"repeat", {{'B', true}, {'B', true}, {'B', false}},
       {"WM_KEYDOWN 42 00300001", "WM_CHAR 62 00300001", "WM_KEYDOWN 42 40300001", "WM_CHAR 62 40300001",
        "WM_KEYUP 42 C0300001"}},
      {"ctrl+letter", {{VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}},
       {"WM_KEYDOWN 11 001D0001", "WM_KEYDOWN 43 002E0001", "WM_CHAR 03 002E0001", "WM_KEYUP 43 C02E0001",
        "WM_KEYUP 11 C01D0001"}},
      {"enter and numpad", {{VK_RETURN, true}, {VK_NUMPAD5, true}},
       {"WM_KEYDOWN 0D 001C0001", "WM_CHAR 0D 001C0001", "WM_KEYDOWN 65 004C0001", "WM_CHAR 35 004C0001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keys.clear();
    // The whole sequence is queued before any of it is handled, so the messages must reflect the
    // key state at each event and not the final one.
    for (auto [vk, down] : c.presses) {
      if (down) T::PressKey(vk);
      else T::ReleaseKey(vk);
    }
    T::RunUntilIdle();
    EXPECT_EQ(keys, c.expected);
  }
  T::PressKey('A');
  T::ReleaseKey('A');
  T::RunUntilIdle();
  // The sign of GetKeyState tells whether a key is down: negative is down, so a result of zero or
  // more means Shift was up when this A arrived.
  EXPECT_GE(shift_in_a, 0);
  T::PressKey(VK_SHIFT);
  T::PressKey('A');
  T::RunUntilIdle();
  EXPECT_LT(shift_in_a, 0);  // the key state follows the queue
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  BYTE state[256];
  GetKeyboardState(state);
  // In the state array the high bit of a byte marks a key that is down; Shift was not released
  // above.
  EXPECT_EQ(state[VK_SHIFT] & 0x80, 0x80);
  EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_CHAR), static_cast<UINT>('A'));
  // The scan code comes without the extended mark that the arrow's messages carry in bit 24.
  EXPECT_EQ(MapVirtualKeyA(VK_LEFT, MAPVK_VK_TO_VSC), 0x4Bu);
  EXPECT_EQ(MapVirtualKeyA(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
}

TEST_F(UserInput, TextFromTheDisplayLayoutAndCommittedText) {
  HWND w = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  T::RunUntilIdle();
  std::u16string chars;
  TheLog().handler = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (m == WM_CHAR) chars.push_back(static_cast<char16_t>(wp));
    return false;
  };
  // The text given with the key wins over what the key code alone would produce.
  T::PressKey('E', u"\u00e9");  // a layout that gives é for this key
  T::ReleaseKey('E');
  T::TypeText(u"\U0001F600x");  // a surrogate pair arrives as two units
  T::RunUntilIdle();
  // Four units in all: one for the key, two for the surrogate pair and one for x.
  EXPECT_EQ(chars, u"\u00e9\U0001F600x");
  (void)w;
}

TEST_F(UserInput, InputMethodCompositionAndResult) {
  HWND w = Make("w", WS_POPUP | WS_VISIBLE, 40, 30, 200, 100);
  T::RunUntilIdle();
  std::u16string comp, result, chars;
  LONG cursor = -1;
  // lParam says which strings the message brings, and the handler reads those alone. The composing
  // message fills comp and cursor, the committing one fills result.
  TheLog().handler = [&](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT*) {
    if (m == WM_CHAR) chars.push_back(static_cast<char16_t>(wp));
    if (m != WM_IME_COMPOSITION) return false;
    HIMC imc = ImmGetContext(h);
    WCHAR buf[16] = {};
    if (lp & GCS_COMPSTR) {
      LONG n = ImmGetCompositionStringW(imc, GCS_COMPSTR, buf, sizeof buf);
      // Lengths are in bytes and the string is not terminated, so the count is halved to get
      // UTF-16 units.
      comp.assign(buf, static_cast<size_t>(n) / 2);
      cursor = ImmGetCompositionStringW(imc, GCS_CURSORPOS, nullptr, 0);
    }
    if (lp & GCS_RESULTSTR) {
      // With no buffer the call returns the size needed; for the two characters committed here
      // that is 4 bytes.
      LONG need = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
      LONG n = ImmGetCompositionStringW(imc, GCS_RESULTSTR, buf, static_cast<DWORD>(need));
      result.assign(buf, static_cast<size_t>(n) / 2);
    }
    ImmReleaseContext(h, imc);
    return false;
  };
  HIMC imc = ImmGetContext(w);
  // The point is in client coordinates: (5, 6) in a window at (40, 30) puts the input method at
  // screen (45, 36).
  COMPOSITIONFORM form{CFS_POINT, {5, 6}, {0, 0, 0, 0}};
  EXPECT_TRUE(ImmSetCompositionWindow(imc, &form));
  EXPECT_EQ(T::ImeSpot().x, 45);
  EXPECT_EQ(T::ImeSpot().y, 36);
  T::ImeStart();
  T::ImeCompose(u"\u304b", 1);
  T::ImeCommit(u"\u6f22\u5b57");
  T::ImeEnd();
  Clear();
  T::RunUntilIdle();
  // The second WM_IME_COMPOSITION carries the result. The default procedure then turns it into two
  // WM_IME_CHAR and those into two WM_CHAR, which is how a program that ignores input methods
  // still gets the text.
  EXPECT_EQ(Got(), (Lines{"w:WM_IME_STARTCOMPOSITION", "w:WM_IME_COMPOSITION", "w:WM_IME_COMPOSITION",
                          "w:WM_IME_CHAR", "w:WM_IME_CHAR", "w:WM_CHAR", "w:WM_CHAR", "w:WM_IME_ENDCOMPOSITION"}));
  EXPECT_EQ(comp, u"\u304b");
  EXPECT_EQ(cursor, 1);
  EXPECT_EQ(result, u"\u6f22\u5b57");
  EXPECT_EQ(chars, u"\u6f22\u5b57");
}

TEST_F(UserInput, CursorsFollowSetCursorAndTheDefaultProcedure) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = LoggingProc;
  // The default answer to WM_SETCURSOR shows the class cursor over the client area, so the beam
  // should appear without any call by the window.
  wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  wc.lpszClassName = WTEXT("Beam");
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  Make("c", WS_CHILD | WS_VISIBLE | WS_THICKFRAME, 10, 10, 100, 100, p, 0, WTEXT("Beam"));
  T::MovePointer(50, 50);
  T::RunUntilIdle();
  EXPECT_EQ(T::CursorShape(), 32513u);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_IBEAM));
  T::MovePointer(10, 50);  // the child's sizing frame
  T::RunUntilIdle();
  // x 10 is the child's left frame, halfway down and away from the corners, so the default
  // procedure chooses the horizontal sizing arrow over the class cursor.
  EXPECT_EQ(T::CursorShape(), 32644u);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  // SetCursor returns the cursor it replaces, which shows that the sizing arrow was really set and
  // not just displayed.
  EXPECT_EQ(SetCursor(arrow), LoadCursorW(nullptr, IDC_SIZEWE));
  EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(32649), IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE),
            LoadCursorW(nullptr, IDC_HAND));
  EXPECT_EQ(LoadImageA(nullptr, "IDC_HAND_OPEN", IMAGE_CURSOR, 0, 0, LR_SHARED), nullptr);
  POINT pt;
  GetCursorPos(&pt);
  // Setting a cursor does not move the pointer, so x is where the last move left it.
  EXPECT_EQ(pt.x, 10);
}

TEST_F(UserInput, InputLanguageChangeReachesEveryChild) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  Make("c", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, p);
  T::RunUntilIdle();
  LPARAM hkl = 0;
  TheLog().handler = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_INPUTLANGCHANGE) hkl = lp;
    return false;
  };
  Clear();
  // Before any change the layout is the locale's; afterwards the one the user switched to.
  const LANGID locale = tavelo::platform::LangIdFromLocale(tavelo::platform::CurrentLocaleName());
  // The low word of a layout handle is its language, the part that can be compared with the
  // locale.
  EXPECT_EQ(LOWORD(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0))), locale);
  T::ChangeInputLanguage(0x0411, 128);
  T::RunUntilIdle();
  // The parent gets the message and its default procedure passes it on to the child.
  EXPECT_EQ(Got(), (Lines{"p:WM_INPUTLANGCHANGE", "c:WM_INPUTLANGCHANGE"}));
  EXPECT_EQ(LOWORD(hkl), 0x0411);
  EXPECT_EQ(GetKeyboardLayout(0), reinterpret_cast<HKL>(static_cast<uintptr_t>(0x04110411)));
}

TEST_F(UserInput, AltF4ClosesTheTopLevelWindowOfTheFocus) {
  HWND p = Make("p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, p);
  // With the focus on the child, the keys go to c, so closing p shows that the command climbs to
  // the top-level window.
  SetFocus(c);
  T::RunUntilIdle();
  // Alt must go down first: that makes F4 arrive as a system key, which the default procedure
  // turns into a close command.
  T::PressKey(VK_MENU);
  T::PressKey(VK_F4);
  T::RunUntilIdle();
  EXPECT_FALSE(IsWindow(p));  // WM_SYSCOMMAND SC_CLOSE, WM_CLOSE, DestroyWindow by default
}
