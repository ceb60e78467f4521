/*
 * Translates X keyboard and mouse input into Windows terms, by fixed tables and without state.
 * KeyFromX takes the virtual key from the keysym where it can and from the key's position
 * otherwise, with ScanFromEvdev supplying the scan code; KeyLParam packs the result into the
 * message parameter and KeyText filters the characters that go with it. Separate functions map a
 * layout string to a language, X button numbers to buttons or wheel steps, and the X modifier
 * state to MK_ flags.
 */
#include "platform/display/x11/keymap.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include "platform/win32/user.h"

namespace tavelo::platform::display::x11 {
namespace {

// Several keysyms may share a virtual key, and then scan and extended tell the keys apart:
// XK_Insert and XK_KP_Insert both give VK_INSERT with scan 0x52, but only the first is extended. A
// scan of 0 means that the table has no position to offer.
struct KeysymEntry {
  unsigned long keysym;
  UINT vk;
  UINT scan;  // used when the keycode is not a PC key the evdev table knows
  bool extended;
};

// Keys whose keysym names the virtual key. Letters and digits are handled apart.
constexpr KeysymEntry kKeysyms[] = {
    {XK_BackSpace, VK_BACK, 0x0E, false},
    {XK_Tab, VK_TAB, 0x0F, false},
    {XK_ISO_Left_Tab, VK_TAB, 0x0F, false},
    {XK_Clear, VK_CLEAR, 0x4C, false},
    {XK_Return, VK_RETURN, 0x1C, false},
    {XK_Pause, VK_PAUSE, 0x45, false},
    {XK_Scroll_Lock, VK_SCROLL, 0x46, false},
    {XK_Sys_Req, VK_SNAPSHOT, 0x37, true},
    {XK_Print, VK_SNAPSHOT, 0x37, true},
    {XK_Escape, VK_ESCAPE, 0x01, false},
    {XK_Delete, VK_DELETE, 0x53, true},
    {XK_Home, VK_HOME, 0x47, true},
    {XK_Left, VK_LEFT, 0x4B, true},
    {XK_Up, VK_UP, 0x48, true},
    {XK_Right, VK_RIGHT, 0x4D, true},
    {XK_Down, VK_DOWN, 0x50, true},
    {XK_Prior, VK_PRIOR, 0x49, true},
    {XK_Next, VK_NEXT, 0x51, true},
    {XK_End, VK_END, 0x4F, true},
    {XK_Select, VK_SELECT, 0, false},
    {XK_Execute, VK_EXECUTE, 0, false},
    {XK_Insert, VK_INSERT, 0x52, true},
    {XK_Menu, VK_APPS, 0x5D, true},
    {XK_Cancel, VK_CANCEL, 0x46, true},
    {XK_Help, VK_HELP, 0, false},
    {XK_Break, VK_CANCEL, 0x46, true},
    {XK_Num_Lock, VK_NUMLOCK, 0x45, true},
    {XK_Caps_Lock, VK_CAPITAL, 0x3A, false},
    {XK_Shift_L, VK_SHIFT, 0x2A, false},
    {XK_Shift_R, VK_SHIFT, 0x36, false},
    {XK_Control_L, VK_CONTROL, 0x1D, false},
    {XK_Control_R, VK_CONTROL, 0x1D, true},
    {XK_Alt_L, VK_MENU, 0x38, false},
    {XK_Meta_L, VK_MENU, 0x38, false},
    {XK_Alt_R, VK_MENU, 0x38, true},
    {XK_Meta_R, VK_MENU, 0x38, true},
    {XK_ISO_Level3_Shift, VK_MENU, 0x38, true},
    {XK_Super_L, VK_LWIN, 0x5B, true},
    {XK_Super_R, VK_RWIN, 0x5C, true},
    {XK_space, VK_SPACE, 0x39, false},
    // Keypad: the keysym the key produced, so NumLock decides digits or navigation.
    {XK_KP_Enter, VK_RETURN, 0x1C, true},
    {XK_KP_Multiply, VK_MULTIPLY, 0x37, false},
    {XK_KP_Add, VK_ADD, 0x4E, false},
    {XK_KP_Separator, VK_SEPARATOR, 0x53, false},
    {XK_KP_Subtract, VK_SUBTRACT, 0x4A, false},
    {XK_KP_Decimal, VK_DECIMAL, 0x53, false},
    {XK_KP_Divide, VK_DIVIDE, 0x35, true},
    {XK_KP_0, VK_NUMPAD0, 0x52, false},
    {XK_KP_1, VK_NUMPAD1, 0x4F, false},
    {XK_KP_2, VK_NUMPAD2, 0x50, false},
    {XK_KP_3, VK_NUMPAD3, 0x51, false},
    {XK_KP_4, VK_NUMPAD4, 0x4B, false},
    {XK_KP_5, VK_NUMPAD5, 0x4C, false},
    {XK_KP_6, VK_NUMPAD6, 0x4D, false},
    {XK_KP_7, VK_NUMPAD7, 0x47, false},
    {XK_KP_8, VK_NUMPAD8, 0x48, false},
    {XK_KP_9, VK_NUMPAD9, 0x49, false},
    {XK_KP_Insert, VK_INSERT, 0x52, false},
    {XK_KP_End, VK_END, 0x4F, false},
    {XK_KP_Down, VK_DOWN, 0x50, false},
    {XK_KP_Next, VK_NEXT, 0x51, false},
    {XK_KP_Left, VK_LEFT, 0x4B, false},
    {XK_KP_Begin, VK_CLEAR, 0x4C, false},
    {XK_KP_Right, VK_RIGHT, 0x4D, false},
    {XK_KP_Home, VK_HOME, 0x47, false},
    {XK_KP_Up, VK_UP, 0x48, false},
    {XK_KP_Prior, VK_PRIOR, 0x49, false},
    {XK_KP_Delete, VK_DELETE, 0x53, false},
    // Punctuation of the US layout; other layouts fall back to the key's position.
    {XK_semicolon, VK_OEM_1, 0x27, false},
    {XK_equal, VK_OEM_PLUS, 0x0D, false},
    {XK_comma, VK_OEM_COMMA, 0x33, false},
    {XK_minus, VK_OEM_MINUS, 0x0C, false},
    {XK_period, VK_OEM_PERIOD, 0x34, false},
    {XK_slash, VK_OEM_2, 0x35, false},
    {XK_grave, VK_OEM_3, 0x29, false},
    {XK_bracketleft, VK_OEM_4, 0x1A, false},
    {XK_backslash, VK_OEM_5, 0x2B, false},
    {XK_bracketright, VK_OEM_6, 0x1B, false},
    {XK_apostrophe, VK_OEM_7, 0x28, false},
    {XK_less, VK_OEM_102, 0x56, false},
    // Japanese keyboards.
    {XK_Henkan_Mode, VK_CONVERT, 0x79, false},
    {XK_Muhenkan, VK_NONCONVERT, 0x7B, false},
    {XK_Hiragana_Katakana, VK_KANA, 0x70, false},
    {XK_Zenkaku_Hankaku, VK_KANJI, 0x29, false},
    {XK_Kanji, VK_KANJI, 0x29, false},
};

// US positions of the set-1 scan codes 0x00-0x58, for keys whose keysym names nothing here.
constexpr unsigned char kVkOfScan[0x59] = {
    0, VK_ESCAPE, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', VK_OEM_MINUS, VK_OEM_PLUS,
    VK_BACK, VK_TAB,
    // 0x10
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', VK_OEM_4, VK_OEM_6, VK_RETURN, VK_CONTROL,
    'A', 'S',
    // 0x20
    'D', 'F', 'G', 'H', 'J', 'K', 'L', VK_OEM_1, VK_OEM_7, VK_OEM_3, VK_SHIFT, VK_OEM_5, 'Z', 'X',
    'C', 'V',
    // 0x30
    'B', 'N', 'M', VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_2, VK_SHIFT, VK_MULTIPLY, VK_MENU, VK_SPACE,
    VK_CAPITAL, VK_F1, VK_F2, VK_F3, VK_F4, VK_F5,
    // 0x40
    VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_NUMLOCK, VK_SCROLL, VK_NUMPAD7, VK_NUMPAD8, VK_NUMPAD9,
    VK_SUBTRACT, VK_NUMPAD4, VK_NUMPAD5, VK_NUMPAD6, VK_ADD, VK_NUMPAD1,
    // 0x50
    VK_NUMPAD2, VK_NUMPAD3, VK_NUMPAD0, VK_DECIMAL, 0, 0, VK_OEM_102, VK_F11, VK_F12};

// Scan and extended belong together: NumLock (69) and Pause (119) both have scan 0x45 and differ
// only in the flag.
struct EvdevEntry {
  unsigned evdev;
  UINT scan;
  bool extended;
};

// Evdev codes past the set-1 block, and NumLock, which Windows reports as an extended key.
constexpr EvdevEntry kEvdevExtra[] = {
    {69, 0x45, true},   {85, 0x29, false},  {89, 0x73, false},  {92, 0x79, false},
    {93, 0x70, false},  {94, 0x7B, false},  {96, 0x1C, true},   {97, 0x1D, true},
    {98, 0x35, true},   {99, 0x37, true},   {100, 0x38, true},  {102, 0x47, true},
    {103, 0x48, true},  {104, 0x49, true},  {105, 0x4B, true},  {106, 0x4D, true},
    {107, 0x4F, true},  {108, 0x50, true},  {109, 0x51, true},  {110, 0x52, true},
    {111, 0x53, true},  {119, 0x45, false}, {124, 0x7D, false}, {125, 0x5B, true},
    {126, 0x5C, true},  {127, 0x5D, true},
};

// The range takes in both the digits and the navigation keysyms of the keypad, so either NumLock
// state is recognised.
bool IsKeypadKeysym(unsigned long keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_9; }

}  // namespace

// Answers a position only; vk stays 0 for the caller to fill in. A code that is unknown gives an
// empty key.
VirtualKey ScanFromEvdev(unsigned evdev) {
  // This table has to be searched first, because 69 and 85 also lie inside the block below and
  // would otherwise come back unchanged, NumLock without its extended flag.
  for (const EvdevEntry& e : kEvdevExtra)
    if (e.evdev == evdev) return VirtualKey{0, e.scan, e.extended};
  // In this block the evdev code equals the set-1 scan code: 30, the A position, is 0x1E.
  if (evdev >= 1 && evdev <= 0x58) return VirtualKey{0, evdev, false};
  return VirtualKey{};
}

// The virtual key follows the layout while the scan code follows the hardware. On a French
// keyboard keycode 38 has the keysym q, so vk is 'Q', but the scan code is 38 - 8 = 30, that is
// 0x1E, the A position of a US keyboard.
VirtualKey KeyFromX(unsigned long unshifted, unsigned long produced, unsigned keycode) {
  const unsigned long keysym = IsKeypadKeysym(produced) ? produced : unshifted;
  // X keycodes are evdev codes plus 8. Smaller keycodes have no evdev code and would wrap in the
  // subtraction, so they get an empty position.
  const VirtualKey position = keycode >= 8 ? ScanFromEvdev(keycode - 8) : VirtualKey{};
  VirtualKey key;
  for (const KeysymEntry& e : kKeysyms) {
    if (e.keysym != keysym) continue;
    key.vk = e.vk;
    // Scan and flag are taken from the same source, never mixed. If Caps Lock is remapped to
    // Control_L, vk becomes VK_CONTROL while the scan code stays 0x3A; the entry's own scan code
    // serves only when the position is unknown.
    key.scan = position.scan ? position.scan : e.scan;
    key.extended = position.scan ? position.extended : e.extended;
    return key;
  }
  if (keysym >= XK_F1 && keysym <= XK_F24) {
    key.vk = VK_F1 + static_cast<UINT>(keysym - XK_F1);
  } else if (keysym >= XK_a && keysym <= XK_z) {
    key.vk = static_cast<UINT>('A' + (keysym - XK_a));
  } else if (keysym >= XK_A && keysym <= XK_Z) {
    key.vk = static_cast<UINT>('A' + (keysym - XK_A));
  } else if (keysym >= XK_0 && keysym <= XK_9) {
    key.vk = static_cast<UINT>('0' + (keysym - XK_0));
  } else if (position.scan && !position.extended && position.scan < sizeof kVkOfScan) {
    // Reached when the keysym names no virtual key. On a French keyboard the key with keycode 10
    // gives an ampersand; its scan code is 2, so it becomes '1'. Extended keys are kept out
    // because the table holds the plain keys: extended 0x35 is the keypad's divide, not the slash.
    key.vk = kVkOfScan[position.scan];
  }
  // Without a virtual key the position is dropped too, so callers can test vk alone.
  if (key.vk == 0) return VirtualKey{};
  key.scan = position.scan;
  key.extended = position.extended;
  return key;
}

LPARAM KeyLParam(const VirtualKey& key, unsigned repeat_count, bool alt_down, bool was_down,
                 bool key_up) {
  // Repeat count and scan code are masked so that neither can spill into the fields above it.
  // Releasing A with a count of 1, was_down and key_up set gives 0xC01E0001.
  uint32_t bits = repeat_count & 0xFFFFu;
  bits |= (key.scan & 0xFFu) << 16;
  if (key.extended) bits |= 1u << 24;
  if (alt_down) bits |= 1u << 29;
  if (was_down) bits |= 1u << 30;
  if (key_up) bits |= 1u << 31;
  // The 32-bit value, zero-extended as the documented bit layout reads.
  return static_cast<LPARAM>(bits);
}

// Filters the text X produced for a key down to what should count as typed. Delete gives none,
// although X supplies the character 0x7F for it.
std::u16string KeyText(UINT vk, const std::u16string& text, bool ctrl, bool alt) {
  if (vk == VK_DELETE) return {};
  std::u16string out;
  for (char16_t c : text)
    if (c != 0) out.push_back(c);
  // With Ctrl alone, only a single control character or a space passes: Ctrl+A yields U+0001 and
  // is kept, Ctrl+1 yields "1" and is dropped. Ctrl together with Alt is let through because
  // Windows treats AltGr as that pair, and it types ordinary characters.
  if (ctrl && !alt && !(out.size() == 1 && (out[0] < 0x20 || out[0] == u' '))) return {};
  return out;
}

namespace {

struct LayoutLanguage {
  const char* layout;
  WORD lang;
  BYTE charset;
};

// XKB layout codes and the language Windows gives their keyboard, with its character set.
constexpr LayoutLanguage kLayouts[] = {
    {"us", 0x0409, 0},    {"gb", 0x0809, 0},    {"de", 0x0407, 0},     {"fr", 0x040C, 0},
    {"es", 0x0C0A, 0},    {"it", 0x0410, 0},    {"pt", 0x0816, 0},     {"br", 0x0416, 0},
    {"nl", 0x0413, 0},    {"be", 0x080C, 0},    {"ch", 0x0807, 0},     {"at", 0x0C07, 0},
    {"se", 0x041D, 0},    {"no", 0x0414, 0},    {"dk", 0x0406, 0},     {"fi", 0x040B, 0},
    {"ca", 0x0C0C, 0},    {"latam", 0x080A, 0}, {"ie", 0x1809, 0},     {"is", 0x040F, 0},
    {"pl", 0x0415, 238},  {"cz", 0x0405, 238},  {"sk", 0x041B, 238},   {"hu", 0x040E, 238},
    {"ro", 0x0418, 238},  {"hr", 0x041A, 238},  {"si", 0x0424, 238},   {"ru", 0x0419, 204},
    {"ua", 0x0422, 204},  {"by", 0x0423, 204},  {"bg", 0x0402, 204},   {"rs", 0x0C1A, 204},
    {"gr", 0x0408, 161},  {"tr", 0x041F, 162},  {"il", 0x040D, 177},   {"ara", 0x0401, 178},
    {"lt", 0x0427, 186},  {"lv", 0x0426, 186},  {"ee", 0x0425, 186},   {"vn", 0x042A, 163},
    {"th", 0x041E, 222},  {"jp", 0x0411, 128},  {"kr", 0x0412, 129},   {"cn", 0x0804, 134},
    {"tw", 0x0404, 136},
};

}  // namespace

// Walks the parts of an XKB symbols string and returns the first known layout of the wanted group,
// counted from 0. For "pc+us+ru:2+inet(evdev)", group 0 passes over "pc", which is not in the
// table, and finds "us"; group 1 finds "ru". No match gives a default InputLanguage.
InputLanguage LanguageOfLayout(std::string_view symbols, int group) {
  while (!symbols.empty()) {
    const size_t plus = symbols.find('+');
    std::string_view token = symbols.substr(0, plus);
    // The rest is advanced before any of the checks below, so each continue moves on to the next
    // part and the loop ends.
    symbols = plus == std::string_view::npos ? std::string_view() : symbols.substr(plus + 1);
    // "ru:2" is the layout of group 2 (counted from 1); a layout without a number is group 1.
    int index = 0;
    const size_t colon = token.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view number = token.substr(colon + 1);
      if (number.size() != 1 || number[0] < '1' || number[0] > '4') continue;
      index = number[0] - '1';
      token = token.substr(0, colon);
    }
    // The variant in brackets is cut off, so "us(intl)" is looked up as "us".
    token = token.substr(0, token.find('('));
    if (index != group) continue;
    for (const LayoutLanguage& l : kLayouts)
      if (token == l.layout) return InputLanguage{l.lang, l.charset};
  }
  return InputLanguage{};
}

// Core X has no wheel events: a notch arrives as a press of button 4 to 7. Up and right are
// positive, as in Windows. X numbers the middle button 2 and the right one 3. Other numbers leave
// the action at its defaults.
ButtonAction ButtonFromX(unsigned button) {
  ButtonAction a;
  switch (button) {
    case 1: a.kind = ButtonAction::kButton; a.vk = VK_LBUTTON; break;
    case 2: a.kind = ButtonAction::kButton; a.vk = VK_MBUTTON; break;
    case 3: a.kind = ButtonAction::kButton; a.vk = VK_RBUTTON; break;
    case 4: a.kind = ButtonAction::kWheel; a.wheel_delta = WHEEL_DELTA; break;
    case 5: a.kind = ButtonAction::kWheel; a.wheel_delta = -WHEEL_DELTA; break;
    case 6: a.kind = ButtonAction::kWheel; a.wheel_delta = -WHEEL_DELTA; a.horizontal = true; break;
    case 7: a.kind = ButtonAction::kWheel; a.wheel_delta = WHEEL_DELTA; a.horizontal = true; break;
    case 8: a.kind = ButtonAction::kButton; a.vk = VK_XBUTTON1; break;
    case 9: a.kind = ButtonAction::kButton; a.vk = VK_XBUTTON2; break;
    default: break;
  }
  return a;
}

// The X state describes the moment before the event, so the press of a button does not yet include
// that button. Buttons 8 and 9 have no bit in it, so no MK_XBUTTON flag can be derived here.
WPARAM MouseKeysFromX(unsigned state) {
  WPARAM mk = 0;
  if (state & Button1Mask) mk |= MK_LBUTTON;
  if (state & Button2Mask) mk |= MK_MBUTTON;
  if (state & Button3Mask) mk |= MK_RBUTTON;
  if (state & ShiftMask) mk |= MK_SHIFT;
  if (state & ControlMask) mk |= MK_CONTROL;
  return mk;
}

}  // namespace tavelo::platform::display::x11
