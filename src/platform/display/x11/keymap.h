// X11 keys and buttons as Windows sees them: virtual-key codes, scan codes, the extended-key bit
// and the lParam of key messages, and pointer buttons 1 to 9. Pure functions, no display needed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win32/types.h"

namespace tavelo::platform::display::x11 {

struct VirtualKey {
  UINT vk = 0;        // 0: the key has no virtual-key code here
  UINT scan = 0;      // set-1 scan code without the E0 prefix
  bool extended = false;
};

// The key from its unshifted keysym (level 0 of group 0, so that Shift+1 is still '1'), the keysym
// it produced (which decides only on the keypad, where NumLock picks digits or navigation) and the
// server's keycode. The keysym decides the virtual key where it names one; otherwise the key's
// position on a PC keyboard does, as Windows gives position codes on non-Latin layouts.
VirtualKey KeyFromX(unsigned long unshifted, unsigned long produced, unsigned keycode);

// The set-1 scan code of an evdev keycode (the server's keycode minus 8); {0, false} if none.
VirtualKey ScanFromEvdev(unsigned evdev);

// The documented lParam of WM_KEYDOWN/WM_KEYUP/WM_SYSKEYDOWN/WM_SYSKEYUP: repeat count in bits
// 0-15, scan code 16-23, extended key 24, context (Alt held) 29, previous state 30, transition 31.
LPARAM KeyLParam(const VirtualKey& key, unsigned repeat_count, bool alt_down, bool was_down,
                 bool key_up);

// The character a key down gives, as Windows makes WM_CHAR: the display's text, except that
// Delete gives none, NUL is never a character, and with Ctrl held (AltGr is not Ctrl here) only
// the control characters and space remain, so Ctrl+1 types nothing while Ctrl+A is 0x01.
std::u16string KeyText(UINT vk, const std::u16string& text, bool ctrl, bool alt);

// The input language of a keyboard group, from the XKB symbols name ("pc+us+ru:2+inet(evdev)"):
// the layout of the group's number (the first layout is group 0), as a language id and the
// character set WM_INPUTLANGCHANGE carries. lang 0 when the layout is not one we know.
struct InputLanguage {
  WORD lang = 0;
  BYTE charset = 0;
};
InputLanguage LanguageOfLayout(std::string_view symbols, int group);

// Pointer buttons. Buttons 1-3 and 8-9 are mouse buttons (a VK_ code); 4-7 are wheel steps.
struct ButtonAction {
  enum Kind { kNone, kButton, kWheel } kind = kNone;
  int vk = 0;               // VK_LBUTTON, VK_MBUTTON, VK_RBUTTON, VK_XBUTTON1, VK_XBUTTON2
  int wheel_delta = 0;      // a multiple of WHEEL_DELTA: positive away from the user / right
  bool horizontal = false;
};
ButtonAction ButtonFromX(unsigned button);

// The MK_ flags of a pointer or key state mask (ShiftMask, ControlMask, Button1Mask ...).
WPARAM MouseKeysFromX(unsigned state);

}  // namespace tavelo::platform::display::x11
