// Windows: creation, in Windows' order of messages, and destruction.
#include <algorithm>
#include <cstring>

#include "platform/user/core.h"
#include "platform/user/resources.h"

namespace tavelo::platform::user {

WindowClass* FindClass(LPCWSTR name, HINSTANCE instance, bool exact_instance);

static void SendParentNotify(Window* w, WORD event) {
  // Travels up while the sender is a child that did not opt out.
  HWND sender = w->hwnd;
  WPARAM wp = MAKEWPARAM(event, static_cast<WORD>(w->id));
  for (Window* c = w; c && (c->style & WS_CHILD) && !(c->ex_style & WS_EX_NOPARENTNOTIFY);
       c = c->parent) {
    if (!c->parent || c->parent == Desktop()) break;
    HWND at = c->hwnd;
    Send(c->parent, WM_PARENTNOTIFY, wp, reinterpret_cast<LPARAM>(sender));
    // A parent may destroy itself (and so the chain) when it hears of its child.
    if (!FromHandle(at)) break;
  }
}

}  // namespace tavelo::platform::user

using namespace tavelo::platform::user;

static void FreeWindow(Window* w);

static HWND NewHandle() {
  State& s = S();
  s.next_handle += 4;
  return reinterpret_cast<HWND>(s.next_handle);
}

HWND WINAPI CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style,
                            int x, int y, int width, int height, HWND parent_handle, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  WindowClass* cls = FindClass(class_name, instance, false);
  if (!cls) return FailWith(ERROR_CANNOT_FIND_WND_CLASS, HWND{nullptr});
  Window* parent = nullptr;
  Window* owner = nullptr;
  if (style & WS_CHILD) {
    if (!parent_handle) return FailWith(ERROR_TLW_WITH_WSCHILD, HWND{nullptr});
    parent = WindowOrError(parent_handle);
    if (!parent || parent->destroying) return nullptr;
  } else {
    parent = Desktop();
    if (parent_handle && parent_handle != HWND_MESSAGE) {
      owner = WindowOrError(parent_handle);
      if (!owner) return nullptr;
      owner = TopLevelOf(owner);
    }
  }

  auto holder = std::make_unique<Window>();
  Window* w = holder.get();
  w->hwnd = NewHandle();
  w->cls = cls;
  w->proc = cls->wc.lpfnWndProc;
  w->instance = instance;
  w->parent = parent;
  w->owner = owner;
  // Extra bytes are rounded up to whole pointers: a class that asks for 4 bytes, sized for a
  // 32-bit pointer, still holds a pointer at offset 0 on this 64-bit system.
  size_t extra = static_cast<size_t>(cls->wc.cbWndExtra);
  extra = (extra + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR) * sizeof(LONG_PTR);
  w->extra.assign(extra, 0);
  w->id = (style & WS_CHILD) ? reinterpret_cast<UINT_PTR>(menu) : 0;
  // Top-level windows always clip their siblings; overlapped windows always have a caption.
  if (!(style & WS_CHILD)) {
    style |= WS_CLIPSIBLINGS;
    if (!(style & WS_POPUP)) style |= WS_CAPTION;
  }
  DWORD initial = style;
  w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  w->ex_style = ex_style;
  w->first_size_owed = !(style & (WS_POPUP | WS_CHILD));

  // Default placement for top-level windows.
  RECT work = Display().WorkArea();
  if (x == CW_USEDEFAULT) {
    if (parent == Desktop()) {
      x = work.left + 26;
      y = work.top + 26;
    } else {
      x = 0;
      y = 0;
    }
  }
  if (width == CW_USEDEFAULT) {
    if (parent == Desktop()) {
      width = (work.right - work.left) * 3 / 4;
      height = (work.bottom - work.top) * 3 / 4;
    } else {
      width = 0;
      height = 0;
    }
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  w->window_rect = RECT{x, y, x + width, y + height};
  w->client_rect = w->window_rect;
  HWND hwnd = w->hwnd;
  S().windows[hwnd] = std::move(holder);
  {
    std::lock_guard<std::mutex> lock(S().post_mutex);
    S().live.insert(hwnd);
  }
  InsertInZOrder(w, HWND_TOP);

  if (IsTopLevel(w) && !IsOverlay(w)) {
    w->surface = std::make_unique<tavelo::platform::Surface>(width, height,
                                                            GetSysColor(COLOR_WINDOW) & 0xffffff);
    tavelo::platform::display::TopLevelDesc desc;
    desc.frame_rect = w->window_rect;
    desc.popup = (style & WS_POPUP) && !HasDisplayFrame(style);
    desc.framed = HasDisplayFrame(style);
    desc.icon = reinterpret_cast<uintptr_t>(cls->wc.hIcon);
    desc.icon_picture = CursorPictureOf(cls->wc.hIcon);
    desc.tool_window = (ex_style & WS_EX_TOOLWINDOW) != 0;
    desc.topmost = (ex_style & WS_EX_TOPMOST) != 0;
    desc.owner = owner ? owner->native : 0;
    if (window_name) desc.title = window_name;
    w->native = Display().CreateTopLevel(desc, w->surface.get());
  }

  CREATESTRUCTW cs{param, instance, menu, parent_handle, height, width, y, x,
                   static_cast<LONG>(initial), window_name, class_name, ex_style};
  if (SendsMinMax(style)) {
    MINMAXINFO mmi = QueryMinMax(w);
    if (!FromHandle(hwnd)) return nullptr;
    // A window is never made larger than its maximum tracking size.
    width = std::min<int>(width, mmi.ptMaxTrackSize.x);
    height = std::min<int>(height, mmi.ptMaxTrackSize.y);
    // The window manager keeps the user's sizing of a sizable window inside the same limits.
    if (w->native && (style & WS_THICKFRAME))
      Display().SetSizeHints(w->native, SIZE{mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y},
                             SIZE{mmi.ptMaxTrackSize.x, mmi.ptMaxTrackSize.y});
    w->window_rect = RECT{x, y, x + width, y + height};
    cs.cx = width;
    cs.cy = height;
  }
  if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    // Refused before it was created: only WM_NCDESTROY follows.
    if (Window* again = FromHandle(hwnd)) {
      again->destroying = true;
      FreeWindow(again);
    }
    return nullptr;
  }
  if (!FromHandle(hwnd)) return nullptr;
  RECT client = w->window_rect;
  Send(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  if (!FromHandle(hwnd)) return nullptr;
  w->client_rect = client;
  if (Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (FromHandle(hwnd)) DestroyWindow(hwnd);
    return nullptr;
  }
  if (!FromHandle(hwnd)) return nullptr;
  if (!w->first_size_owed && !SendSizeAndMove(w)) return nullptr;
  w->normal_rect = w->window_rect;
  if (style & WS_CHILD) SendParentNotify(w, WM_CREATE);
  if (!FromHandle(hwnd)) return nullptr;
  if (initial & WS_VISIBLE) {
    int cmd = (initial & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (initial & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
    ShowWindow(hwnd, cmd);
  } else if (initial & WS_MAXIMIZE) {
    w->style |= WS_MAXIMIZE;
  }
  return FromHandle(hwnd) ? hwnd : nullptr;
}

static void SendDestroy(Window* w) {
  HWND h = w->hwnd;
  Send(w, WM_DESTROY, 0, 0);
  if (!FromHandle(h)) return;
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids)
    if (Window* c = FromHandle(k)) {
      c->destroying = true;
      SendDestroy(c);
    }
}

static void FreeWindow(Window* w) {
  State& s = S();
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids)
    if (Window* c = FromHandle(k)) FreeWindow(c);
  HWND h = w->hwnd;
  if (s.capture == w) ReleaseCaptureInternal(nullptr);
  if (s.focus == w) s.focus = nullptr;
  if (s.active == w) s.active = nullptr;
  if (s.last_mouse_window == w) s.last_mouse_window = nullptr;
  Send(w, WM_NCDESTROY, 0, 0);
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.hwnd == h; }),
                 s.timers.end());
  ForgetWindowMessages(h);
  for (auto& [oh, o] : s.windows)
    if (o->owner == w) o->owner = nullptr;
  auto& sib = w->parent->children;
  sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  ReleaseWindowDCs(w);
  if (w->native) Display().DestroyTopLevel(w->native);
  s.windows.erase(h);
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
  Window* w = WindowOrError(hwnd);
  if (!w || w == Desktop() || w->destroying) return FALSE;
  w->destroying = true;
  if (w->style & WS_CHILD) SendParentNotify(w, WM_DESTROY);
  if (!FromHandle(hwnd)) return TRUE;
  if (w->style & WS_VISIBLE) {
    UINT flags = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
    if (S().active != w) flags |= SWP_NOACTIVATE;
    SetWindowPosInternal(w, nullptr, 0, 0, 0, 0, flags);
    if (!FromHandle(hwnd)) return TRUE;
  } else {
    // Hidden windows can still hold the focus or the capture.
    State& s = S();
    if (s.capture && IsDescendant(w, s.capture)) ReleaseCaptureInternal(nullptr);
    if (s.focus && IsDescendant(w, s.focus)) SetFocusInternal(nullptr);
  }
  // Owned windows go first, each completely.
  std::vector<HWND> owned;
  for (auto& [h, o] : S().windows)
    if (o->owner == w) owned.push_back(h);
  for (HWND h : owned) DestroyWindow(h);
  if (!FromHandle(hwnd)) return TRUE;
  SendDestroy(w);
  if (Window* again = FromHandle(hwnd)) FreeWindow(again);
  return TRUE;
}
