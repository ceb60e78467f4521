// Painting inside the insets, mouse and key events, Tab order, mnemonics, the keyboard grab and
// the input method.
#include <algorithm>

#include "window_test_util.h"

using namespace window_test;

namespace {

using Strings = std::vector<std::string>;

// Written as 0xRRGGBB. RGB(0, 255, 0) has its red in the low byte, but green sits in the middle
// byte, so the number is the same in both orders.
constexpr uint32_t kGreenPixel = 0x00FF00;

// A top-level window at (100, 100) with a 100 x 50 child at (10, 10) with insets 2 on every side.
class InputTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(MakeTop(top, 100, 100, 300, 200));
    child.m_insetLeft = child.m_insetTop = child.m_insetRight = child.m_insetBottom = 2;
    // Rectangle edges are inclusive: 10 to 109 is 100 columns and 10 to 59 is 50 rows. With the
    // insets of 2 the inner area is 96 x 46.
    ASSERT_TRUE(child.Create(ZRect{10, 10, 109, 59}, &top, 5));
    // Keys stay with the child: nothing travels up to the top-level window.
    child.m_handleKeys = true;
    T::RunUntilIdle();
    // Throws away the lines logged by creation and the first paint, so a test's expected list
    // holds only what the test itself causes.
    Take();
  }
  // The child's own lines (those of named windows left out).
  Strings Mine() {
    // Take runs the message queue and empties the log, so the lines of "top" are lost here too and
    // a second call returns only newer events. A line of the child would also be left out if its
    // text contained a colon.
    Strings got;
    for (std::string& line : Take())
      if (line.find(':') == std::string::npos) got.push_back(line);
    return got;
  }
  // Screen point of a client point of the child.
  POINT At(int x, int y) {
    // Client points count from the window's corner, insets included, while events count from the
    // inner area: At(12, 7) is reported as (10,5).
    POINT p{x, y};
    ClientToScreen(child.m_hwnd, &p);
    return p;
  }

  RecWin top{ZWin0::kKindTopLevel, "top"};
  RecWin child{ZWin0::kKindChild};
};

}  // namespace

TEST_F(InputTest, PaintGetsTheInnerRectangleAndIsClippedToIt) {
  // With a colour set, the recorder fills from -50 to 500 on both axes, so only the clip can keep
  // the insets unpainted.
  child.m_paintColour = RGB(0, 255, 0);
  child.Redraw();
  EXPECT_EQ(Take(), (Strings{"Paint(0,0,95,45)"}));
  struct Probe {
    int x, y;
    bool painted;
  };
  // Probes are client points. The inner area covers columns 2 to 97 and rows 2 to 47, so 1 is the
  // last inset pixel before it, and column 98 and row 48 are the first ones after it.
  const Probe probes[] = {{2, 2, true}, {97, 47, true}, {1, 1, false}, {98, 20, false}, {20, 48, false}, {50, 1, false}};
  for (const Probe& p : probes)
    EXPECT_EQ(T::PixelAt(child.m_hwnd, p.x, p.y) == kGreenPixel, p.painted) << p.x << "," << p.y;
  const ZRect inner = child.GetInnerRect();
  EXPECT_EQ(inner.right, 95);
  EXPECT_EQ(inner.bottom, 45);
}

TEST_F(InputTest, MouseEventsAreRelativeToTheInnerArea) {
  POINT p = At(1, 5);
  T::Click(p.x, p.y);
  EXPECT_TRUE(Mine().empty());  // outside the inner area: dropped
  p = At(12, 7);
  T::Click(p.x, p.y);
  // In these lines b is the button mask, e the button that caused the event, m the modifiers and w
  // the wheel. The released button is still in the mask of its Up event.
  EXPECT_EQ(Mine(), (Strings{"Down(10,5 b1 e1 m0 w0)", "Up(10,5 b1 e1 m0 w0)"}));
  T::PressKey(VK_SHIFT);
  p = At(20, 20);
  T::Click(p.x, p.y, VK_RBUTTON);
  T::ReleaseKey(VK_SHIFT);
  EXPECT_EQ(Mine(), (Strings{"Down(18,18 b4 e2 m1 w0)", "Up(18,18 b4 e2 m1 w0)"}));
  // While the window holds the capture, points outside the inner area arrive too.
  child.CaptureMouse();
  // Column 1 lies in the left inset, so the reported point goes negative: 1 - 2 = -1 and 5 - 2 =
  // 3.
  p = At(1, 5);
  T::PressButton(VK_LBUTTON, p.x, p.y);
  T::ReleaseButton(VK_LBUTTON, p.x, p.y);
  T::RunUntilIdle();
  child.ReleaseMouse();
  Strings got = Mine();
  // Stops the test on an empty list, since got[0] is read next. Only the first line is compared;
  // what follows the press is left open.
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0], "Down(-1,3 b1 e1 m0 w0)");
}

TEST_F(InputTest, DoubleClicksWithAndWithoutTheDoubleClickFlag) {
  const POINT p = At(30, 20);
  T::Click(p.x, p.y, VK_RBUTTON);
  T::Click(p.x, p.y, VK_RBUTTON);
  EXPECT_EQ(Mine(), (Strings{"Down(28,18 b4 e2 m0 w0)", "Up(28,18 b4 e2 m0 w0)", "Double(28,18 b4 e0 m0 w0)",
                             "Up(28,18 b4 e2 m0 w0)"}));
  // Moves the clock past the double-click time, so the next press starts a new pair instead of
  // counting with the clicks above.
  T::AdvanceClock(2000);
  child.m_mouseFlags = 0;
  T::Click(p.x, p.y, VK_RBUTTON);
  T::Click(p.x, p.y, VK_RBUTTON);
  const Strings got = Mine();
  ASSERT_EQ(got.size(), 4u);
  // Without the flag the second press comes as a plain Down, yet its event button is still 0, just
  // as in the Double event. A handler that looks at EventButton alone would miss this press.
  EXPECT_EQ(got[2], "Down(28,18 b4 e0 m0 w0)");
}

TEST_F(InputTest, WheelPointsAreConvertedFromTheScreen) {
  // Windows sends wheel messages to the window with the focus, and their point is in screen
  // coordinates, unlike that of the button messages. The result is 40 - 2 = 38 and 30 - 2 = 28.
  child.Focus();
  Take();
  const POINT p = At(40, 30);
  T::Wheel(p.x, p.y, 120);
  T::Wheel(p.x, p.y, -120);
  EXPECT_EQ(Mine(), (Strings{"Wheel(38,28 b0 e0 m0 w120)", "Wheel(38,28 b0 e0 m0 w-120)"}));
}

TEST_F(InputTest, MouseActivationFollowsTheTakesFocusFlag) {
  EXPECT_NE(SendMessageW(child.m_hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top.m_hwnd), HTCLIENT), MA_NOACTIVATE);
  child.SetTakesFocus(false);
  EXPECT_EQ(SendMessageW(child.m_hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top.m_hwnd), HTCLIENT), MA_NOACTIVATE);
}

TEST_F(InputTest, KeyMessagesBecomeKeyEvents) {
  child.Focus();
  Take();
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    Strings expected;
  };
  // The low word of lParam is the repeat count, so 2 stands for two merged key-downs. Bit 29 says
  // that Alt is held, which gives modifier 4. The numpad 5 is reported as the digit '5' (53) and
  // VK_EXECUTE as Return (13).
  const Case cases[] = {
      {WM_KEYDOWN, 'A', 1, {"KeyDown(65,0)"}},
      {WM_KEYDOWN, 'A', 2, {}},  // a coalesced auto-repeat is dropped
      {WM_KEYDOWN, VK_NUMPAD5, 1, {"KeyDown(53,0)"}},
      {WM_KEYDOWN, VK_EXECUTE, 1, {"KeyDown(13,0)"}},
      {WM_KEYDOWN, 0, 1, {}},
      {WM_SYSKEYDOWN, 'X', 1 | (1 << 29), {"KeyDown(88,4)"}},
      {WM_CHAR, 'q', 1, {"Char(113,)"}},
      {WM_CHAR, VK_RETURN, 1, {}},  // control characters arrive only as key-downs
      {WM_KEYUP, 'A', 1, {"KeyUp(65,0)"}},
  };
  for (const Case& c : cases) {
    // Sending goes straight to the window procedure and skips the message loop's key translation,
    // so a WM_KEYDOWN here brings no Char line of its own.
    SendMessageW(child.m_hwnd, c.message, c.wParam, c.lParam);
    EXPECT_EQ(Mine(), c.expected) << c.message << " " << c.wParam;
  }
}

TEST_F(InputTest, ModifiersPressedAloneGiveTheirOwnKeyCodes) {
  child.Focus();
  Take();
  T::TypeKey(VK_CONTROL);
  // The extra code, 354 for Ctrl and 355 for Shift, comes only after the key-up, because until
  // then another key could still make it a combination.
  EXPECT_EQ(Mine(), (Strings{"KeyDown(17,2)", "KeyUp(17,0)", "KeyDown(354,0)"}));
  T::TypeKey(VK_SHIFT);
  EXPECT_EQ(Mine(), (Strings{"KeyDown(16,1)", "KeyUp(16,0)", "KeyDown(355,0)"}));
  T::PressKey(VK_CONTROL);
  T::TypeKey('C');
  T::ReleaseKey(VK_CONTROL);
  // Ctrl+C used the modifier, so its release must not report the lone-Ctrl code.
  for (const std::string& line : Mine()) EXPECT_NE(line, "KeyDown(354,0)");
  T::PressKey(VK_SHIFT);
  T::TypeKey('B');
  T::ReleaseKey(VK_SHIFT);
  const Strings got = Mine();
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[1], "KeyDown(66,1)");
  EXPECT_EQ(got[2], "Char(66,)");
}

TEST_F(InputTest, KeysTypedDuringACompositionAreDroppedAndTheResultArrivesAsText) {
  child.Focus();
  child.m_logIme = true;
  Take();
  T::ImeStart();
  T::ImeCompose(u"かんじ", 3);
  T::ImeCommit(u"漢字");
  T::ImeEnd();
  T::RunUntilIdle();
  // Under any keyboard layout but a Chinese or Korean one the result is stored as Shift-JIS.
  Strings got = Mine();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), "Ime(1)");
  EXPECT_EQ(got.back(), "Ime(2)");
  // How often phases 4 and 5 are reported is left open, so they are removed before the order of
  // the others is compared: start, phase 3, the text with character value 0, end.
  got.erase(std::remove_if(got.begin(), got.end(), [](const std::string& l) { return l == "Ime(5)" || l == "Ime(4)"; }),
            got.end());
  EXPECT_EQ(got, (Strings{"Ime(1)", "Ime(3)", "Char(0,漢字@53)", "Ime(2)"}));
  // A key typed while composing is dropped.
  T::ImeStart();
  // The start must be handled before the key goes out, as SendMessageW overtakes anything still
  // waiting in the queue.
  T::RunUntilIdle();
  SendMessageW(child.m_hwnd, WM_KEYDOWN, 'A', 1);
  T::ImeEnd();
  T::RunUntilIdle();
  for (const std::string& line : Mine()) EXPECT_EQ(line.find("KeyDown"), std::string::npos);
  EXPECT_FALSE(child.m_keyState & ZWin3::kComposing);
}

TEST_F(InputTest, TheKeyboardGrabTakesKeysOfEveryWindow) {
  RecWin menu(ZWin0::kKindTopLevel, "menu");
  ASSERT_TRUE(MakeTop(menu, 500, 100, 50, 50));
  child.Focus();
  Take();
  // The grab is a static pointer shared by all windows. It has to be cleared before the local menu
  // is destroyed, or later keys would go to a dead window.
  ZWin3::s_keyboardGrab = &menu;
  SendMessageW(child.m_hwnd, WM_KEYDOWN, 'X', 1);
  ZWin3::s_keyboardGrab = nullptr;
  // Uses Take because Mine would leave out the "menu:" line. The list also shows that the child,
  // which was sent the message, got no key event.
  EXPECT_EQ(Take(), (Strings{"menu:KeyDown(88,0)"}));
}

namespace {

// A dialog (kind 4) with three controls 10, 11 and 12 in its tab order; 11 is disabled.
class TabTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(MakeTop(main, 0, 0, 400, 300));
    // The dialog's parent is the main window (no Windows parent for kind 4): unhandled keys
    // travel there.
    dialog.SetLayoutRect(50, 50, 249, 199);
    ASSERT_TRUE(dialog.CreateDefault(&main, 99));
    int y = 10;
    for (int i = 0; i < 3; ++i, y += 30) {
      ASSERT_TRUE(controls[i].Create(ZRect{10, y, 89, y + 19}, &dialog, 10 + i));
      ASSERT_TRUE(controls[i].JoinOwnerList(&dialog));
    }
    dialog.SetTabOrder(ZStr("10,11"));
    dialog.AddTabOrder(ZStr("12"));
    controls[1].SetCaption(ZStr("&Open"));
    controls[2].SetCaption(ZStr("&Save"));
    EnableWindow(controls[1].m_hwnd, FALSE);
    // Positions in the tab order count from 1, so this is control 10, the first entry.
    dialog.m_children->tabPosition = 1;
    T::RunUntilIdle();
  }
  HWND Focused() { return GetFocus(); }

  RecWin main{ZWin0::kKindTopLevel, "main"};
  RecWin dialog{ZWin0::kKindDialog, "dialog"};
  RecWidget controls[3];
};

}  // namespace

TEST_F(TabTest, TabSkipsDisabledControlsAndWraps) {
  EXPECT_EQ(StrToUtf8(dialog.m_children->tabOrder), "10,11,12");
  struct Case {
    bool noWrap;
    bool shift;
    int focusedAfter;  // index into controls
    int tabPosition;
  };
  // From position 1, Tab skips the disabled 11 and lands on 12 at position 3. Shift+Tab wraps
  // round to the same entry. With wrapping off, Shift+Tab finds nothing before the first entry:
  // the focus stays and the position becomes 0.
  const Case cases[] = {{false, false, 2, 3}, {false, true, 2, 3}, {true, true, 0, 0}, {true, false, 2, 3}};
  for (const Case& c : cases) {
    dialog.m_keyFlags = static_cast<uint16_t>(c.noWrap ? dialog.m_keyFlags | ZWin3::kKeyNoWrap : dialog.m_keyFlags & ~ZWin3::kKeyNoWrap);
    // The third case ends with the focus on controls[0] but position 0. Focusing a window that
    // already has the focus sends no message, so the focus is removed first to make the position
    // return to 1.
    SetFocus(nullptr);
    controls[0].Focus();
    ASSERT_EQ(Focused(), controls[0].m_hwnd);
    EXPECT_EQ(dialog.m_children->tabPosition, 1);
    if (c.shift) T::PressKey(VK_SHIFT);
    T::TypeKey(VK_TAB);
    if (c.shift) T::ReleaseKey(VK_SHIFT);
    T::RunUntilIdle();
    EXPECT_EQ(Focused(), controls[c.focusedAfter].m_hwnd) << c.noWrap << c.shift;
    EXPECT_EQ(dialog.m_children->tabPosition, c.tabPosition) << c.noWrap << c.shift;
  }
}

TEST_F(TabTest, ActivationFocusesTheCurrentTabEntry) {
  // Activating the main window first makes the dialog's activation a real change.
  SetActiveWindow(main.m_hwnd);
  SetActiveWindow(dialog.m_hwnd);
  EXPECT_EQ(Focused(), controls[0].m_hwnd);
  EXPECT_EQ(GetActiveWindow(), dialog.m_hwnd);
}

TEST_F(TabTest, AltMnemonicsFocusEnabledControlsAndAltF4TravelsUp) {
  EXPECT_EQ(controls[2].m_mnemonic, 'S');
  EXPECT_EQ(StrToUtf8(*controls[2].GetCaption()), "&Save");
  controls[0].Focus();
  Take();
  // Alt stays down for O, S and F4, so each arrives as a system key; the last is logged as key 115
  // with modifier 4.
  T::PressKey(VK_MENU);
  T::TypeKey('O');  // control 11 is disabled
  T::RunUntilIdle();
  EXPECT_EQ(Focused(), controls[0].m_hwnd);
  T::TypeKey('S');
  T::RunUntilIdle();
  EXPECT_EQ(Focused(), controls[2].m_hwnd);
  Take();
  T::TypeKey(VK_F4);
  T::ReleaseKey(VK_MENU);
  bool reachedMain = false;
  for (const std::string& line : Take()) reachedMain |= line == "main:KeyDown(115,4)";
  EXPECT_TRUE(reachedMain);
  EXPECT_EQ(Focused(), controls[2].m_hwnd);
}

TEST_F(TabTest, MnemonicKeysComeFromTheCaption) {
  struct Case {
    const char* caption;
    uint8_t key;
  };
  // The key is the upper-cased character after '&'. A trailing '&' has none and gives 0, and in
  // "&&" the second '&' is itself the key. The caption keeps its '&' signs in each case.
  const Case cases[] = {{"&Open", 'O'}, {"a&b", 'B'}, {"x&", 0}, {"&&", '&'}};
  for (const Case& c : cases) {
    RecWidget w;
    w.SetCaption(ZStr(c.caption));
    EXPECT_EQ(w.m_mnemonic, c.key) << c.caption;
    EXPECT_EQ(StrToUtf8(*w.GetCaption()), c.caption);
  }
}

namespace {
struct ChildClickRecorder : RecWin {
  ChildClickRecorder() : RecWin(ZWin0::kKindTopLevel, "top") {}
  void OnChildMouseDown(ZMouseEvent e) override { Note(MouseText("ChildDown", e)); }
};
}  // namespace

TEST_F(WindowTest, AButtonPressedInAChildReachesTheParent) {
  ChildClickRecorder top;
  ASSERT_TRUE(MakeTop(top, 100, 100, 200, 100));
  RecWin child(ZWin0::kKindChild);
  ASSERT_TRUE(child.Create(ZRect{10, 10, 59, 39}, &top, 1));
  Take();
  POINT p{30, 30};
  ClientToScreen(top.m_hwnd, &p);
  T::Click(p.x, p.y, VK_RBUTTON);
  bool seen = false;
  // The parent learns which button was pressed but not where: the point is (0,0) although the
  // click was at (30,30) in its client area.
  for (const std::string& line : Take()) seen |= line == "top:ChildDown(0,0 b4 e2 m0 w0)";
  EXPECT_TRUE(seen);
}

TEST_F(WindowTest, TheSystemKeysFlagDecidesWhetherAltF4ClosesTheWindow) {
  for (bool systemKeys : {true, false}) {
    RecWin top(ZWin0::kKindTopLevel);
    ASSERT_TRUE(MakeTop(top, 0, 0, 100, 100));
    // The flag is on by default, so only the second pass changes it. With the flag Alt+F4 leaves
    // the window visible; without it the window is hidden but keeps its handle.
    if (!systemKeys) top.m_keyFlags &= ~ZWin3::kKeySystemKeys;
    top.Focus();
    T::PressKey(VK_MENU);
    T::TypeKey(VK_F4);
    T::ReleaseKey(VK_MENU);
    T::RunUntilIdle();
    EXPECT_EQ(top.IsVisible(), systemKeys) << systemKeys;
    EXPECT_TRUE(top.m_hwnd != nullptr);
  }
}

TEST_F(WindowTest, TheWindowCursorIsSetOverTheClientArea) {
  RecWin top(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 100, 100, 200, 100));
  top.m_cursor = static_cast<HCURSOR>(LoadImageA(nullptr, MAKEINTRESOURCEA(32514), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  T::MovePointer(150, 150);
  T::RunUntilIdle();
  // 32514 is the system's wait cursor and 32512 the arrow. The second is set at once, without
  // another pointer move.
  EXPECT_EQ(T::CursorShape(), 32514u);
  EXPECT_TRUE(SetArrowCursor() != nullptr);
  EXPECT_EQ(T::CursorShape(), 32512u);
}
