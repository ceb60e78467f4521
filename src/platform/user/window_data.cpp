// Windows: texts, window longs and extra bytes, control ids, and properties.
#include <algorithm>
#include <cstring>

#include "platform/kernel/utf.h"
#include "platform/user/core.h"

using namespace tavelo::platform::user;

// The text goes to the window procedure as WM_SETTEXT, which decides what is stored; a null text
// is passed on as null.
BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text) {
  Window* w = WindowOrError(hwnd);
  if (!w) return FALSE;
  return Send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

std::u16string tavelo::platform::user::WidenAnsi(LPCSTR text) {
  if (!text || !*text) return std::u16string();
  // The first call measures and the second converts. A length of -1 makes the count include the
  // terminator: "abc" gives n = 4, and the string is cut to 3 characters. A failed measurement
  // yields an empty string.
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return std::u16string();
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(out.data()), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
  const std::u16string wide = WidenAnsi(text);
  // A null text stays null and does not turn into an empty string. The widened copy lives until
  // this call returns, so the pointer is good only while WM_SETTEXT is being handled.
  return SetWindowTextW(hwnd, text ? reinterpret_cast<LPCWSTR>(wide.c_str()) : nullptr);
}

int WINAPI GetWindowTextW(HWND hwnd, LPWSTR text, int max_count) {
  Window* w = WindowOrError(hwnd);
  if (!w || !text || max_count <= 0) return 0;
  // Terminated first, so a procedure that writes nothing leaves the caller an empty string.
  text[0] = 0;
  return static_cast<int>(Send(w, WM_GETTEXT, static_cast<WPARAM>(max_count), reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetWindowTextLengthW(HWND hwnd) {
  Window* w = WindowOrError(hwnd);
  return w ? static_cast<int>(Send(w, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// Negative indexes name fields of the window; indexes from 0 are byte offsets into the extra
// bytes. A result of 0 can be a stored value as well as a failure.
LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index) {
  Window* w = WindowOrError(hwnd);
  if (!w) return 0;
  switch (index) {
    // The cast through LONG sign-extends: a style with WS_POPUP (0x80000000) comes back with its
    // upper 32 bits set.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->ex_style));
    case GWLP_USERDATA: return w->user_data;
    case GWLP_ID: return static_cast<LONG_PTR>(w->id);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->owner ? w->owner->hwnd : nullptr);
  }
  // The sign is tested first because the unsigned sum would wrap: -1 plus 8 gives 7 and would seem
  // to fit. memcpy allows offsets that are not aligned.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  // A tail too short for a pointer is still readable as a LONG: with 16 extra bytes, index 12
  // fails the test above but 12 + 4 fits.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->extra.size()) {
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  return FailWith(ERROR_INVALID_INDEX, LONG_PTR{0});
}

// Passed with both style messages; the new style is read back after the first.
typedef struct tagSTYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
} STYLESTRUCT;

// Shared by the pointer and LONG setters. The size matters only for the extra bytes, where it sets
// the range check and the number of bytes written. The previous value is read before the change
// and returned.
static LONG_PTR SetLong(HWND hwnd, int index, LONG_PTR value, size_t size) {
  Window* w = WindowOrError(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      STYLESTRUCT ss{index == GWL_STYLE ? w->style : w->ex_style, static_cast<DWORD>(value)};
      // The procedure may alter styleNew here, and what it leaves is what gets stored. It may also
      // destroy the window, hence the new lookup.
      Send(w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      if (!(w = FromHandle(hwnd))) return 0;
      if (index == GWL_STYLE) w->style = ss.styleNew;
      else w->ex_style = ss.styleNew;
      // The window is not touched after this send, so it may be destroyed by it. No frame is
      // recalculated here; that takes SetWindowPos with SWP_FRAMECHANGED.
      Send(w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      return old;
    }
    case GWLP_USERDATA: w->user_data = value; return old;
    case GWLP_ID: w->id = static_cast<UINT_PTR>(value); return old;
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return old;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWLP_HWNDPARENT: {
      // A null or unknown handle clears the owner. A child given as owner is replaced by its
      // top-level window, as at creation.
      Window* o = FromHandle(reinterpret_cast<HWND>(value));
      if (IsTopLevel(w)) w->owner = o ? TopLevelOf(o) : nullptr;
      return old;
    }
  }
  if (index >= 0 && static_cast<size_t>(index) + size <= w->extra.size()) {
    // A LONG write changes four bytes and leaves the neighbouring four as they were.
    if (size == sizeof(LONG)) {
      LONG v = static_cast<LONG>(value);
      std::memcpy(w->extra.data() + index, &v, sizeof v);
    } else {
      std::memcpy(w->extra.data() + index, &value, sizeof value);
    }
    return old;
  }
  return FailWith(ERROR_INVALID_INDEX, LONG_PTR{0});
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  return SetLong(hwnd, index, value, sizeof(LONG_PTR));
}
LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value) {
  // The old value may have been read as eight bytes; the cast keeps the low half, which on a
  // little-endian machine is the LONG at that offset.
  return static_cast<LONG>(SetLong(hwnd, index, value, sizeof(LONG)));
}
LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value) { return SetWindowLongW(hwnd, index, value); }
LONG WINAPI GetWindowLongW(HWND hwnd, int index) {
  Window* w = WindowOrError(hwnd);
  // Offsets into the extra bytes are read as exactly four bytes; named fields and bad indexes go
  // through the pointer version.
  if (w && index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->extra.size()) {
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}
LONG WINAPI GetWindowLongA(HWND hwnd, int index) { return GetWindowLongW(hwnd, index); }

int WINAPI GetDlgCtrlID(HWND hwnd) {
  Window* w = WindowOrError(hwnd);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  Window* w = WindowOrError(dialog);
  if (!w) return nullptr;
  // Direct children only, from the top of the Z order down, so of two controls with the same id
  // the upper one is found.
  for (Window* c : w->children)
    if (static_cast<int>(c->id) == id) return c->hwnd;
  return FailWith(ERROR_CONTROL_ID_NOT_FOUND, HWND{nullptr});
}

// Property names compare as UTF-8 text, whichever call named them: the A calls' bytes are ANSI
// code page text.
static std::string PropKey(const WCHAR* name) {
  // An atom is a number in place of a pointer: 49152 becomes the key "#49152", the same key as
  // that text would give.
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return tavelo::platform::Utf16ToUtf8(reinterpret_cast<const char16_t*>(name));
}
static std::string PropKey(const char* name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return tavelo::platform::Utf16ToUtf8(WidenAnsi(name));
}

// A named property of a top-level window is also a property of its native window, so that
// another process of the program can find the window by it.
static void MirrorProp(Window* w, const std::string& key, HANDLE data, bool present) {
  // Children's properties, and keys that start with '#', stay in the window's own table.
  if (!IsTopLevel(w) || !w->native || key.empty() || key[0] == '#') return;
  Display().MirrorProperty(w->native, key, reinterpret_cast<uintptr_t>(data), present);
}

template <typename C>
static BOOL SetPropT(HWND hwnd, const C* name, HANDLE data) {
  Window* w = FromHandle(hwnd);
  if (!w || !name) return FALSE;
  const std::string key = PropKey(name);
  // An existing property of this name is overwritten.
  w->props[key] = data;
  MirrorProp(w, key, data, true);
  return TRUE;
}
template <typename C>
static HANDLE GetPropT(HWND hwnd, const C* name) {
  Window* w = FromHandle(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(PropKey(name));
  // Null means either no such property or one stored as null.
  return it == w->props.end() ? nullptr : it->second;
}
template <typename C>
static HANDLE RemovePropT(HWND hwnd, const C* name) {
  Window* w = FromHandle(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(PropKey(name));
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  // Copied before the erase, which destroys the entry's own key; the mirror still needs it.
  const std::string key = it->first;
  w->props.erase(it);
  MirrorProp(w, key, nullptr, false);
  return h;
}

BOOL WINAPI SetPropA(HWND hwnd, LPCSTR name, HANDLE data) { return SetPropT(hwnd, name, data); }
HANDLE WINAPI GetPropA(HWND hwnd, LPCSTR name) { return GetPropT(hwnd, name); }
HANDLE WINAPI RemovePropA(HWND hwnd, LPCSTR name) { return RemovePropT(hwnd, name); }
BOOL WINAPI SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) { return SetPropT(hwnd, name, data); }
HANDLE WINAPI GetPropW(HWND hwnd, LPCWSTR name) { return GetPropT(hwnd, name); }
HANDLE WINAPI RemovePropW(HWND hwnd, LPCWSTR name) { return RemovePropT(hwnd, name); }

DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD process_id) {
  if (!WindowOrError(hwnd)) return 0;
  // All windows report process 1 and thread 1. For a bad handle the caller's variable is left
  // unchanged.
  if (process_id) *process_id = 1;
  return 1;
}
