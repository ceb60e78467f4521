// Window classes.
#include <cstring>

#include "platform/user/core.h"
#include "platform/user/resources.h"

namespace tavelo::platform::user {

// Keeps the registered window classes in the list of the shared state S() and answers the Win32
// class calls from it. Registration copies the caller's record into a WindowClass the list owns,
// and FindClass serves registration, removal and queries alike. Windows hold plain pointers to
// their class, so a class may go only when no window uses it, and a change through
// SetClassLongPtrW is seen by every window of the class.
static bool SameName(const std::u16string& a, LPCWSTR b) {
  // Class names compare without regard to ASCII case, as Windows compares them.
  size_t i = 0;
  for (; b[i]; ++i) {
    if (i >= a.size()) return false;
    char16_t x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char16_t>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return i == a.size();
}

// A class of the given instance wins at once; otherwise the first other match is returned. With
// exact_instance that fallback must be a CS_GLOBALCLASS class, so the result can still belong to
// another instance, and callers that need their own must compare it. The pointer holds until the
// class is unregistered, as the list stores owning pointers and its growth does not move the
// classes.
WindowClass* FindClass(LPCWSTR name, HINSTANCE instance, bool exact_instance) {
  if (!name) return nullptr;
  WindowClass* any = nullptr;
  for (auto& c : S().classes) {
    // A name whose value fits in 16 bits is an atom, not a pointer, and must not reach SameName,
    // which would dereference it.
    bool match = IS_INTRESOURCE(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))
                                      : SameName(c->name, name);
    if (!match) continue;
    if (c->instance == instance) return c.get();
    if (!any && (!exact_instance || (c->wc.style & CS_GLOBALCLASS))) any = c.get();
  }
  return any;
}

// The window's own big icon goes before the class's; null when neither is set.
HICON WindowIcon(const Window* w) {
  if (w->icon_big) return w->icon_big;
  return w->cls ? w->cls->wc.hIcon : nullptr;
}

void ShowWindowIcon(Window* w) {
  if (!w->native) return;
  const HICON icon = WindowIcon(w);
  Display().SetIcon(w->native, reinterpret_cast<uintptr_t>(icon), CursorPictureOf(icon));
}

}  // namespace tavelo::platform::user

using namespace tavelo::platform::user;

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc) {
  // 48 is the record's size in a 32-bit program; callers written for one pass it, and the
  // fields are the same.
  if (!wc || (wc->cbSize != sizeof(WNDCLASSEXW) && wc->cbSize != 48) || !wc->lpszClassName ||
      !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName) || wc->cbWndExtra < 0 ||
      wc->cbClsExtra < 0 || wc->cbWndExtra > 4096 || wc->cbClsExtra > 4096)
    return FailWith(ERROR_INVALID_PARAMETER, ATOM{0});
  const WindowClass* existing = FindClass(wc->lpszClassName, wc->hInstance, true);
  // The lookup may have returned another instance's global class, which does not block registering
  // the same name here.
  if (existing && existing->instance == wc->hInstance)
    return FailWith(ERROR_CLASS_ALREADY_EXISTS, ATOM{0});
  auto c = std::make_unique<WindowClass>();
  c->name = wc->lpszClassName;
  c->instance = wc->hInstance;
  c->wc = *wc;
  // The caller's string may be gone after this call, so the record points at the class's own copy.
  // The WindowClass stays at its heap address when its owner is moved into the list, which keeps
  // this pointer good.
  c->wc.lpszClassName = c->name.c_str();
  c->wc.lpszMenuName = nullptr;
  c->class_extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  c->atom = S().next_atom++;
  // Read before the move below, which leaves c null.
  ATOM atom = c->atom;
  S().classes.push_back(std::move(c));
  return atom;
}

// Widens the record, with no small icon, so that both calls share one set of checks.
ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) return 0;
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra,
                 wc->hInstance, wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName,
                 wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

BOOL WINAPI UnregisterClassW(LPCWSTR class_name, HINSTANCE instance) {
  WindowClass* c = FindClass(class_name, instance, true);
  // Another instance's global class can be found by name but not removed from here.
  if (!c || c->instance != instance) return FailWith(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
  for (auto& [h, w] : S().windows)
    if (w->cls == c) return FailWith(ERROR_CLASS_HAS_WINDOWS, FALSE);  // a class in use stays
  auto& list = S().classes;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      // Destroys the class and invalidates the iterator, so the loop must not go on.
      list.erase(it);
      return TRUE;
    }
  return FALSE;
}

// Falls back to a class of any instance when this one has none. The class name in the copied
// record points into the class itself and is valid only until the class is unregistered. Success
// is the atom rather than TRUE.
BOOL WINAPI GetClassInfoExW(HINSTANCE instance, LPCWSTR class_name, WNDCLASSEXW* wc) {
  WindowClass* c = FindClass(class_name, instance, false);
  if (!c) return FailWith(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
  if (!wc) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  *wc = c->wc;
  return c->atom;
}

BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR class_name, WNDCLASSW* wc) {
  WNDCLASSEXW ex{};
  if (!GetClassInfoExW(instance, class_name, &ex) || !wc) return FALSE;
  *wc = WNDCLASSW{ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance,
                  ex.hIcon, ex.hCursor, ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return TRUE;
}

// The named indices are negative and select a member of the record; from 0 up, an index is a byte
// offset into the class's extra bytes.
ULONG_PTR WINAPI GetClassLongPtrW(HWND hwnd, int index) {
  Window* w = WindowOrError(hwnd);
  if (!w || !w->cls) return 0;
  WNDCLASSEXW& wc = w->cls->wc;
  switch (index) {
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(wc.hIcon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(wc.hIconSm);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(wc.hCursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(wc.hbrBackground);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(wc.lpfnWndProc);
    case GCL_STYLE: return wc.style;
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(wc.cbWndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(wc.cbClsExtra);
  }
  // The whole value must fit: with 16 extra bytes and an 8-byte LONG_PTR, index 8 is accepted and
  // 9 is not (9 + 8 = 17). The sign is tested first because a negative index would turn huge in
  // the cast.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->cls->class_extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, w->cls->class_extra.data() + index, sizeof v);
    return static_cast<ULONG_PTR>(v);
  }
  return 0;
}

// Returns the previous value, read before anything is overwritten. The two extra-size members have
// no case here, so setting them changes nothing and returns 0.
ULONG_PTR WINAPI SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = WindowOrError(hwnd);
  if (!w || !w->cls) return 0;
  ULONG_PTR old = GetClassLongPtrW(hwnd, index);
  WNDCLASSEXW& wc = w->cls->wc;
  switch (index) {
    case GCLP_HICON:
      wc.hIcon = reinterpret_cast<HICON>(value);
      // Every top-level window of the class without an icon of its own shows the new one.
      for (Window* t : Desktop()->children)
        if (t->cls == w->cls && !t->icon_big) ShowWindowIcon(t);
      return old;
    case GCLP_HICONSM: wc.hIconSm = reinterpret_cast<HICON>(value); return old;
    case GCLP_HCURSOR: wc.hCursor = reinterpret_cast<HCURSOR>(value); return old;
    case GCLP_HBRBACKGROUND: wc.hbrBackground = reinterpret_cast<HBRUSH>(value); return old;
    case GCLP_WNDPROC: wc.lpfnWndProc = reinterpret_cast<WNDPROC>(value); return old;
    case GCL_STYLE: wc.style = static_cast<UINT>(value); return old;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->cls->class_extra.size()) {
    // Byte copy, as the offset need not be a multiple of the value's size.
    std::memcpy(w->cls->class_extra.data() + index, &value, sizeof value);
    return old;
  }
  return 0;
}

// The new value is sign-extended to pointer width, and the old one comes back as its low 32 bits.
DWORD WINAPI SetClassLongA(HWND hwnd, int index, LONG value) {
  return static_cast<DWORD>(SetClassLongPtrW(hwnd, index, static_cast<LONG_PTR>(value)));
}

int WINAPI GetClassNameW(HWND hwnd, LPWSTR name, int max_count) {
  Window* w = WindowOrError(hwnd);
  if (!w || !name || max_count <= 0) return 0;
  // A window without a class reports #32769, the name Windows uses for the desktop's class.
  std::u16string n = w->cls ? w->cls->name : u"#32769";
  // One place is kept for the NUL: "Button" with max_count 4 stores "But" and returns 3.
  int count = static_cast<int>(n.size()) < max_count - 1 ? static_cast<int>(n.size()) : max_count - 1;
  std::memcpy(name, n.data(), static_cast<size_t>(count) * sizeof(WCHAR));
  name[count] = 0;
  return count;
}
