// X11 keys and buttons as Windows codes: the keysym table, the position fallback for layouts
// without Latin keysyms, the lParam bits of key messages and the wheel buttons.
#include <gtest/gtest.h>
// After gtest: X.h defines None.
#include <X11/X.h>
#include <X11/keysym.h>

#include "platform/display/x11/keymap.h"
#include "platform/win32.h"

using namespace tavelo::platform::display::x11;

namespace {

// One expected translation. The first three inputs go to KeyFromX and the last three are compared
// with the VirtualKey it returns; what only names the row in a failure message.
struct KeyCase {
  const char* what;
  unsigned long unshifted;
  // Needed beside the unshifted keysym because NumLock shows only here: keycode 83 with XK_KP_Left
  // in both fields is VK_LEFT, while XK_KP_4 here makes it VK_NUMPAD4.
  unsigned long produced;
  unsigned keycode;  // evdev code + 8
  UINT vk;
  // For the main block this equals the evdev code, so keycode 38 gives 38 - 8 = 30 = 0x1E.
  // Extended keys break that pattern, and a keycode of 250 has no usable position, so XK_Home must
  // still yield 0x47 from its keysym.
  UINT scan;
  // Tells apart keys that share a virtual key and scan code: the arrow (keycode 113) and the
  // keypad arrow (83) are both VK_LEFT with 0x4B.
  bool extended;
};

// The rows also fix which input wins. A Latin keysym decides the virtual key even when the
// position disagrees: XK_z on keycode 29 is 'Z' but keeps that position's scan code 0x15. Position
// decides the virtual key for keysyms such as XK_Cyrillic_ef, which becomes 'A' on keycode 38.
// With neither known, all results are zero.
const KeyCase kKeys[] = {
    {"letter", XK_a, XK_a, 38, 'A', 0x1E, false},
    {"shifted letter", XK_a, XK_A, 38, 'A', 0x1E, false},
    {"digit under Shift stays the digit", XK_1, XK_exclam, 10, '1', 0x02, false},
    {"return", XK_Return, XK_Return, 36, VK_RETURN, 0x1C, false},
    {"keypad enter is extended", XK_KP_Enter, XK_KP_Enter, 104, VK_RETURN, 0x1C, true},
    {"arrow is extended", XK_Left, XK_Left, 113, VK_LEFT, 0x4B, true},
    {"keypad arrow without NumLock", XK_KP_Left, XK_KP_Left, 83, VK_LEFT, 0x4B, false},
    {"keypad digit with NumLock", XK_KP_Left, XK_KP_4, 83, VK_NUMPAD4, 0x4B, false},
    {"delete", XK_Delete, XK_Delete, 119, VK_DELETE, 0x53, true},
    {"left shift", XK_Shift_L, XK_Shift_L, 50, VK_SHIFT, 0x2A, false},
    {"right shift", XK_Shift_R, XK_Shift_R, 62, VK_SHIFT, 0x36, false},
    {"left control", XK_Control_L, XK_Control_L, 37, VK_CONTROL, 0x1D, false},
    {"right control", XK_Control_R, XK_Control_R, 105, VK_CONTROL, 0x1D, true},
    {"left alt", XK_Alt_L, XK_Alt_L, 64, VK_MENU, 0x38, false},
    {"right alt as AltGr", XK_ISO_Level3_Shift, XK_ISO_Level3_Shift, 108, VK_MENU, 0x38, true},
    {"F10", XK_F10, XK_F10, 76, VK_F10, 0x44, false},
    {"F12", XK_F12, XK_F12, 96, VK_F12, 0x58, false},
    {"num lock is extended", XK_Num_Lock, XK_Num_Lock, 77, VK_NUMLOCK, 0x45, true},
    {"pause is not", XK_Pause, XK_Pause, 127, VK_PAUSE, 0x45, false},
    {"US punctuation", XK_bracketleft, XK_bracketleft, 34, VK_OEM_4, 0x1A, false},
    {"Cyrillic letter by position", XK_Cyrillic_ef, XK_Cyrillic_ef, 38, 'A', 0x1E, false},
    {"German umlaut by position", XK_odiaeresis, XK_odiaeresis, 47, VK_OEM_1, 0x27, false},
    {"German z on the US y key", XK_z, XK_z, 29, 'Z', 0x15, false},
    {"Japanese convert", XK_Henkan_Mode, XK_Henkan_Mode, 100, VK_CONVERT, 0x79, false},
    {"table scan when the keycode is unknown", XK_Home, XK_Home, 250, VK_HOME, 0x47, true},
    {"unknown key", XK_VoidSymbol, XK_VoidSymbol, 250, 0, 0, false},
};

TEST(X11Keymap, KeysymsAndPositions) {
  for (const KeyCase& c : kKeys) {
    const VirtualKey k = KeyFromX(c.unshifted, c.produced, c.keycode);
    EXPECT_EQ(k.vk, c.vk) << c.what;
    EXPECT_EQ(k.scan, c.scan) << c.what;
    EXPECT_EQ(k.extended, c.extended) << c.what;
  }
}

// The arguments after the key are the repeat count, Alt held, key was already down, and release.
// They land in bits 0-15, 29, 30 and 31, with the scan code from bit 16 and the extended flag in
// bit 24.
TEST(X11Keymap, KeyLParamBits) {
  const VirtualKey a{'A', 0x1E, false};
  const VirtualKey right_ctrl{VK_CONTROL, 0x1D, true};
  EXPECT_EQ(KeyLParam(a, 1, false, false, false), LPARAM{0x001E0001});
  EXPECT_EQ(KeyLParam(a, 1, false, true, false), LPARAM{0x401E0001});   // auto-repeat
  // A release sets both bit 30 and bit 31, hence 0xC0. The expected value is positive, so a
  // sign-extended 32-bit result would not match.
  EXPECT_EQ(KeyLParam(a, 1, false, true, true), LPARAM{0xC01E0001});    // release
  EXPECT_EQ(KeyLParam(a, 1, true, false, false), LPARAM{0x201E0001});   // with Alt held
  EXPECT_EQ(KeyLParam(right_ctrl, 1, false, false, false), LPARAM{0x011D0001});
  // The count is cut, not clamped. Left whole, its bit 16 would spill into the scan code and turn
  // 0x1E into 0x1F.
  EXPECT_EQ(KeyLParam(a, 0x12345, false, false, false), LPARAM{0x001E2345});  // count is 16 bits
}

TEST(X11Keymap, CharactersOfKeysAsWindowsTypesThem) {
  struct Case {
    UINT vk;
    // What X produced for the key, with Ctrl already applied where it has an effect: Ctrl+A
    // arrives as U+0001 and is passed on unchanged.
    std::u16string text;
    // Ctrl alone suppresses ordinary text such as "1", but Ctrl with Alt lets it through, since
    // that pair stands for AltGr.
    bool ctrl, alt;
    std::u16string typed;
  } cases[] = {
      {'A', u"a", false, false, u"a"},
      {'A', u"\x01", true, false, u"\x01"},     // Ctrl+A
      {'1', u"1", true, false, u""},             // Ctrl+1 types nothing
      {VK_SPACE, u" ", true, false, u" "},
      {VK_OEM_4, u"\x1b", true, false, u"\x1b"}, // Ctrl+[
      {'Q', u"@", false, false, u"@"},           // AltGr+Q on a German layout: no Ctrl mask
      {'A', u"a", true, true, u"a"},             // Ctrl+Alt as AltGr
      {VK_DELETE, u"\x7f", false, false, u""},
      {VK_BACK, u"\b", false, false, u"\b"},
      {VK_SPACE, std::u16string(1, u'\0'), true, false, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyText(c.vk, c.text, c.ctrl, c.alt), c.typed) << c.vk;
}

TEST(X11Keymap, InputLanguageOfKeyboardGroups) {
  struct Case {
    const char* symbols;
    // Counted from 0, while the ":2" suffix in the symbols string counts from 1, so "ru:2" is
    // found with group 1.
    int group;
    // Zero means no language was found. The charset cannot show that, because it is 0 for the US
    // layout too.
    WORD lang;
    BYTE charset;
  } cases[] = {
      {"pc+us+inet(evdev)", 0, 0x0409, 0},
      {"pc+us+ru:2+inet(evdev)+group(alt_shift_toggle)", 1, 0x0419, 204},
      {"pc+us+ru:2+inet(evdev)", 0, 0x0409, 0},
      {"pc+jp(OADG109A)+inet(evdev)", 0, 0x0411, 128},
      {"pc+de(nodeadkeys)+gr:2+il:3", 2, 0x040D, 177},
      {"pc+us+inet(evdev)", 1, 0, 0},      // no such group
      {"pc+xx+inet(evdev)", 0, 0, 0},      // a layout we do not know
      {"pc+us+ru:9", 1, 0, 0},             // numbers out of range are skipped
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const InputLanguage l = LanguageOfLayout(c.symbols, c.group);
    EXPECT_EQ(l.lang, c.lang) << c.symbols << " " << c.group;
    EXPECT_EQ(l.charset, c.charset) << c.symbols << " " << c.group;
  }
}

TEST(X11Pointer, ButtonsAndWheel) {
  struct Case {
    unsigned button;
    ButtonAction::Kind kind;
    int vk;
    // Positive is away from the user or to the right. The pairs therefore run opposite ways:
    // button 4 is positive and 5 negative, but 6 is negative and 7 positive.
    int delta;
    bool horizontal;
  } cases[] = {
      {1, ButtonAction::kButton, VK_LBUTTON, 0, false},
      {2, ButtonAction::kButton, VK_MBUTTON, 0, false},
      {3, ButtonAction::kButton, VK_RBUTTON, 0, false},
      {4, ButtonAction::kWheel, 0, WHEEL_DELTA, false},
      {5, ButtonAction::kWheel, 0, -WHEEL_DELTA, false},
      {6, ButtonAction::kWheel, 0, -WHEEL_DELTA, true},
      {7, ButtonAction::kWheel, 0, WHEEL_DELTA, true},
      {8, ButtonAction::kButton, VK_XBUTTON1, 0, false},
      {9, ButtonAction::kButton, VK_XBUTTON2, 0, false},
      {10, ButtonAction::kNone, 0, 0, false},
  };
  for (const Case& c : cases) {
    const ButtonAction a = ButtonFromX(c.button);
    EXPECT_EQ(a.kind, c.kind) << c.button;
    EXPECT_EQ(a.vk, c.vk) << c.button;
    EXPECT_EQ(a.wheel_delta, c.delta) << c.button;
    EXPECT_EQ(a.horizontal, c.horizontal) << c.button;
  }
  // Mod1Mask is passed in but must leave no trace, as the MK_ flags have none for Alt.
  EXPECT_EQ(MouseKeysFromX(Button1Mask | ShiftMask | Mod1Mask),
            WPARAM{MK_LBUTTON | MK_SHIFT});
  // X numbers the middle button 2 and the right one 3, whereas MK_RBUTTON is a lower bit than
  // MK_MBUTTON, so shifting the X mask would not give this result.
  EXPECT_EQ(MouseKeysFromX(Button2Mask | Button3Mask | ControlMask),
            WPARAM{MK_MBUTTON | MK_RBUTTON | MK_CONTROL});
}

}  // namespace
