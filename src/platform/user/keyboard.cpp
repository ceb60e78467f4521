// Keyboard: scan codes, the key state that follows the queue, TranslateMessage on the US layout
// (a display layout may hand its own character with a key), MapVirtualKey, and the input-method
// context calls.
#include <cstring>

#include "platform/kernel/code_pages.h"
#include "platform/user/core.h"

namespace tavelo::platform::user {

namespace {
// Answers the Win32 keyboard and input-method calls out of the state behind S() and what the
// display reports. One table ties virtual keys to scan codes, and MapVirtualKeyW reads it in both
// directions. TranslateMessage turns a key-down message into characters, taken from text already
// waiting for that key or else worked out by CharOfKey from the modifier bytes in key_state, and
// posts them as new messages. Key state is only read here, never changed. The calls that read or
// set composition data share one state, whichever window's context they are given.
struct ScanEntry {
  UINT vk;
  UINT scan;
};
// Each virtual key stands here once, but scan codes repeat: 0x47 belongs to both VK_HOME and
// VK_NUMPAD7. Going from key to code is therefore plain, while MapVirtualKeyW must choose among
// several keys for one code.
const ScanEntry kScans[] = {
    {VK_ESCAPE, 0x01}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07},
    {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {VK_OEM_MINUS, 0x0C}, {VK_OEM_PLUS, 0x0D},
    {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {'Q', 0x10}, {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14},
    {'Y', 0x15}, {'U', 0x16}, {'I', 0x17}, {'O', 0x18}, {'P', 0x19}, {VK_OEM_4, 0x1A}, {VK_OEM_6, 0x1B},
    {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D}, {'A', 0x1E}, {'S', 0x1F}, {'D', 0x20}, {'F', 0x21},
    {'G', 0x22}, {'H', 0x23}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {VK_OEM_1, 0x27}, {VK_OEM_7, 0x28},
    {VK_OEM_3, 0x29}, {VK_SHIFT, 0x2A}, {VK_OEM_5, 0x2B}, {'Z', 0x2C}, {'X', 0x2D}, {'C', 0x2E},
    {'V', 0x2F}, {'B', 0x30}, {'N', 0x31}, {'M', 0x32}, {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34},
    {VK_OEM_2, 0x35}, {VK_MULTIPLY, 0x37}, {VK_MENU, 0x38}, {VK_SPACE, 0x39}, {VK_CAPITAL, 0x3A},
    {VK_F1, 0x3B}, {VK_F2, 0x3C}, {VK_F3, 0x3D}, {VK_F4, 0x3E}, {VK_F5, 0x3F}, {VK_F6, 0x40},
    {VK_F7, 0x41}, {VK_F8, 0x42}, {VK_F9, 0x43}, {VK_F10, 0x44}, {VK_NUMLOCK, 0x45}, {VK_SCROLL, 0x46},
    {VK_HOME, 0x47}, {VK_UP, 0x48}, {VK_PRIOR, 0x49}, {VK_SUBTRACT, 0x4A}, {VK_LEFT, 0x4B},
    {VK_CLEAR, 0x4C}, {VK_RIGHT, 0x4D}, {VK_ADD, 0x4E}, {VK_END, 0x4F}, {VK_DOWN, 0x50}, {VK_NEXT, 0x51},
    {VK_INSERT, 0x52}, {VK_DELETE, 0x53}, {VK_OEM_102, 0x56}, {VK_F11, 0x57}, {VK_F12, 0x58},
    {VK_NUMPAD7, 0x47}, {VK_NUMPAD8, 0x48}, {VK_NUMPAD9, 0x49}, {VK_NUMPAD4, 0x4B}, {VK_NUMPAD5, 0x4C},
    {VK_NUMPAD6, 0x4D}, {VK_NUMPAD1, 0x4F}, {VK_NUMPAD2, 0x50}, {VK_NUMPAD3, 0x51}, {VK_NUMPAD0, 0x52},
    {VK_DECIMAL, 0x53}, {VK_DIVIDE, 0x35}, {VK_LWIN, 0x5B}, {VK_RWIN, 0x5C}, {VK_APPS, 0x5D},
    {VK_PAUSE, 0x45}, {VK_SNAPSHOT, 0x37}, {VK_LSHIFT, 0x2A}, {VK_RSHIFT, 0x36}, {VK_LCONTROL, 0x1D},
    {VK_RCONTROL, 0x1D}, {VK_LMENU, 0x38}, {VK_RMENU, 0x38},
};

char16_t ShiftedOem(UINT vk, bool shift) {
  switch (vk) {
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    case VK_OEM_102: return shift ? '|' : '\\';
  }
  return 0;
}
}  // namespace

UINT ScanCodeOf(UINT vk) {
  for (const ScanEntry& e : kScans)
    if (e.vk == vk) return e.scan;
  return 0;
}

bool IsExtendedKey(UINT vk) {
  switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_INSERT: case VK_DELETE:
    case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_DIVIDE: case VK_NUMLOCK:
    case VK_RCONTROL: case VK_RMENU: case VK_LWIN: case VK_RWIN: case VK_APPS: case VK_SNAPSHOT:
    case VK_CANCEL:
      return true;
  }
  return false;
}

// A result of 0 means the key makes no character. Ctrl is tested first and ends the search, so
// shift and caps have no effect while it is down.
char16_t CharOfKey(UINT vk, bool shift, bool caps, bool ctrl, bool numlock) {
  if (ctrl) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<char16_t>(vk - 'A' + 1);
    switch (vk) {
      case VK_OEM_4: return 0x1B;
      case VK_OEM_5: return 0x1C;
      case VK_OEM_6: return 0x1D;
      case VK_BACK: return 0x7F;
      case VK_RETURN: return 0x0A;
      case VK_SPACE: return ' ';
      case VK_ESCAPE: return 0x1B;
    }
    return 0;
  }
  // Shift and Caps Lock cancel each other, so both together give a small letter. The key code is
  // the capital, and adding 32 makes it small: 'A' 65 becomes 'a' 97.
  if (vk >= 'A' && vk <= 'Z') return static_cast<char16_t>((shift != caps) ? vk : vk + 32);
  if (vk >= '0' && vk <= '9') {
    // Indexed by the digit, so the list starts with the character above 0: shift and '2' pick
    // element 2, '@'. Caps Lock plays no part.
    static const char kShifted[] = ")!@#$%^&*(";
    return static_cast<char16_t>(shift ? kShifted[vk - '0'] : vk);
  }
  if (char16_t c = ShiftedOem(vk, shift)) return c;
  // The number-pad codes themselves mean Num Lock is on (the display sends the editing keys
  // otherwise), so they give digits whatever the toggle state the queue has seen.
  (void)numlock;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char16_t>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DIVIDE: return '/';
    case VK_DECIMAL: return '.';
  }
  return 0;
}

}  // namespace tavelo::platform::user

using namespace tavelo::platform::user;

SHORT WINAPI GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE b = S().key_state[vk];
  // A key that is down sets the sign bit, so callers can test for a negative value, as the message
  // box does for Shift. Bit 0 carries the toggle: 0x81 becomes 0xFF81.
  return static_cast<SHORT>(((b & 0x80) ? 0xFF80 : 0) | (b & 0x01));
}

SHORT WINAPI GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  return static_cast<SHORT>((S().async_state[vk] & 0x80) ? 0x8000 : 0);
}

BOOL WINAPI GetKeyboardState(PBYTE state) {
  if (!state) return FALSE;
  std::memcpy(state, S().key_state, 256);
  return TRUE;
}

// The layout the user switched to last (as the queue handed the change out), else the one the
// display has in use, else the language of the locale.
HKL WINAPI GetKeyboardLayout(DWORD /*idThread*/) {
  WORD id = S().input_language;
  if (!id) id = Display().KeyboardLanguage();
  if (!id) id = tavelo::platform::LangIdFromLocale(tavelo::platform::CurrentLocaleName());
  // The language fills both halves, so 0x0409 gives 0x04090409. The step through DWORD keeps the
  // widening to a 64-bit handle from copying the top bit upwards.
  return reinterpret_cast<HKL>(static_cast<ULONG_PTR>(static_cast<DWORD>(MAKELONG(id, id))));
}

UINT WINAPI MapVirtualKeyW(UINT code, UINT map_type) {
  switch (map_type) {
    case MAPVK_VK_TO_VSC:
      return ScanCodeOf(code);
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX:
      // The right Shift code stands in the table only under VK_RSHIFT, which the loop below skips,
      // so it needs an answer of its own.
      if (code == 0x36) return map_type == MAPVK_VSC_TO_VK ? VK_SHIFT : VK_RSHIFT;
      if (map_type == MAPVK_VSC_TO_VK_EX) {
        if (code == 0x2A) return VK_LSHIFT;
        if (code == 0x1D) return VK_LCONTROL;
        if (code == 0x38) return VK_LMENU;
      }
      // The lowest virtual key with this code wins, once the skipped ranges are out: 0x35 gives
      // VK_OEM_2, not VK_DIVIDE.
      for (UINT vk = 1; vk < 256; ++vk) {
        if (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) continue;  // the editing keys own these codes
        if (vk >= VK_LSHIFT && vk <= VK_RMENU) continue;
        // Code 0 must not match, because ScanCodeOf gives 0 for each key the table lacks.
        if (ScanCodeOf(vk) == code && code) return vk;
      }
      return 0;
    case MAPVK_VK_TO_CHAR: {
      if (code >= 'a' && code <= 'z') return 0;
      if (code >= VK_NUMPAD0 && code <= VK_NUMPAD9) return '0' + (code - VK_NUMPAD0);
      char16_t c = CharOfKey(code, false, true, false, true);
      return c;
    }
  }
  return 0;
}

UINT WINAPI MapVirtualKeyA(UINT code, UINT map_type) { return MapVirtualKeyW(code, map_type); }

BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return m == WM_KEYUP || m == WM_SYSKEYUP;
  State& s = S();
  UINT vk = static_cast<UINT>(msg->wParam) & 0xFF;
  std::u16string text;
  // Waiting text is used only if both key and time match this message, so text from one key press
  // isn't given to another. It goes ahead of the modifier checks below.
  if (!s.pending_text.empty() && s.pending_text_vk == vk && s.pending_text_time == msg->time) {
    text = s.pending_text;
  } else {
    bool ctrl = (s.key_state[VK_CONTROL] & 0x80) != 0;
    bool alt = (s.key_state[VK_MENU] & 0x80) != 0;
    if (ctrl && alt) return TRUE;  // no AltGr characters on this layout
    char16_t c = CharOfKey(vk, (s.key_state[VK_SHIFT] & 0x80) != 0, (s.key_state[VK_CAPITAL] & 1) != 0,
                           ctrl, (s.key_state[VK_NUMLOCK] & 1) != 0);
    if (c) text.push_back(c);
  }
  UINT char_msg = m == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // The characters are posted, not sent, so they reach the window through a later turn of the
  // message loop. Text of several UTF-16 units makes one message for each, all with the lParam of
  // the key.
  for (char16_t c : text) Post(msg->hwnd, char_msg, c, msg->lParam);
  return TRUE;
}

static Window* WindowOfImc(HIMC imc) {
  return FromHandle(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(imc) - 1));
}

// No context object is made: the handle is the window handle plus 1, so 0x10010 gives 0x10011, and
// WindowOfImc takes the 1 off again. Releasing it has nothing to free.
HIMC WINAPI ImmGetContext(HWND hwnd) {
  Window* w = WindowOrError(hwnd);
  if (!w || w == Desktop()) return nullptr;
  return reinterpret_cast<HIMC>(reinterpret_cast<uintptr_t>(hwnd) + 1);
}

BOOL WINAPI ImmReleaseContext(HWND hwnd, HIMC imc) { return WindowOrError(hwnd) && WindowOfImc(imc) ? TRUE : FALSE; }

LONG WINAPI ImmGetCompositionStringW(HIMC imc, DWORD index, LPVOID buffer, DWORD buffer_bytes) {
  if (!WindowOfImc(imc)) return IMM_ERROR_GENERAL;
  State& s = S();
  const std::u16string* text = nullptr;
  switch (index) {
    case GCS_COMPSTR: text = &s.ime_comp; break;
    case GCS_RESULTSTR: text = &s.ime_result; break;
    case GCS_CURSORPOS: return s.ime_cursor;
    default: return IMM_ERROR_NODATA;
  }
  // Sizes are in bytes, not characters. A call without a buffer returns the size needed, and no
  // terminator is counted or written.
  DWORD need = static_cast<DWORD>(text->size() * sizeof(char16_t));
  if (!buffer || buffer_bytes == 0) return static_cast<LONG>(need);
  DWORD n = need < buffer_bytes ? need : buffer_bytes;
  // Cuts to whole characters: three need 6 bytes, and a 5-byte buffer gets 4, which is two.
  n -= n % 2;
  std::memcpy(buffer, text->data(), n);
  return static_cast<LONG>(n);
}

BOOL WINAPI ImmSetCompositionWindow(HIMC imc, LPCOMPOSITIONFORM form) {
  Window* w = WindowOfImc(imc);
  if (!w || !form) return FALSE;
  S().ime_form = *form;
  if (form->dwStyle & (CFS_POINT | CFS_FORCE_POSITION | CFS_RECT)) {
    POINT p = form->ptCurrentPos;
    // The caller gives the point in client coordinates of its own window, while the display gets
    // it in screen coordinates together with the native handle of the top-level window.
    ClientToScreen(w->hwnd, &p);
    Window* top = TopLevelOf(w);
    Display().SetImeSpot(top ? top->native : 0, p);
  }
  return TRUE;
}

BOOL WINAPI ImmSetCompositionFontA(HIMC imc, struct tagLOGFONTA* font) {
  return WindowOfImc(imc) && font ? TRUE : FALSE;
}
