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

namespace {

// What CreateWindowExW works on, step by step.
struct Creation {
  // The call's arguments.
  DWORD ex_style;
  LPCWSTR class_name, window_name;
  DWORD style;  // with the styles Windows adds, WS_VISIBLE and the size states included
  int x, y, width, height;
  HWND parent_handle;
  HMENU menu;
  HINSTANCE instance;
  LPVOID param;
  // Found and made on the way.
  WindowClass* cls = nullptr;
  Window* parent = nullptr;
  Window* owner = nullptr;
  Window* w = nullptr;
  HWND hwnd = nullptr;
  CREATESTRUCTW cs{};

  // The one question after every message: the window's procedure may have destroyed it.
  bool StillThere() const { return FromHandle(hwnd) == w; }
};

HWND NewHandle() {
  State& s = S();
  s.next_handle += 4;
  return reinterpret_cast<HWND>(s.next_handle);
}

// The class, and the parent of a child or the owner of a top-level window.
bool FindClassAndParent(Creation& c) {
  c.cls = FindClass(c.class_name, c.instance, false);
  if (!c.cls) return FailWith(ERROR_CANNOT_FIND_WND_CLASS, false);
  if (c.style & WS_CHILD) {
    if (!c.parent_handle) return FailWith(ERROR_TLW_WITH_WSCHILD, false);
    c.parent = WindowOrError(c.parent_handle);
    return c.parent && !c.parent->destroying;
  }
  c.parent = Desktop();
  if (c.parent_handle && c.parent_handle != HWND_MESSAGE) {
    c.owner = WindowOrError(c.parent_handle);
    if (!c.owner) return false;
    c.owner = TopLevelOf(c.owner);
  }
  return true;
}

// CW_USEDEFAULT: a top-level window cascades into the work area at three quarters of its size;
// a child starts empty at its parent's origin. Negative sizes are none.
void DefaultPlacement(Creation& c) {
  const bool top = c.parent == Desktop();
  const RECT work = Display().WorkArea();
  if (c.x == CW_USEDEFAULT) {
    c.x = top ? work.left + 26 : 0;
    c.y = top ? work.top + 26 : 0;
  }
  if (c.width == CW_USEDEFAULT) {
    c.width = top ? (work.right - work.left) * 3 / 4 : 0;
    c.height = top ? (work.bottom - work.top) * 3 / 4 : 0;
  }
  c.width = std::max(0, c.width);
  c.height = std::max(0, c.height);
}

// The window record, in the tree and at the top of its siblings, hidden and normal-sized until
// the messages below have been heard.
void MakeWindowRecord(Creation& c) {
  // Top-level windows always clip their siblings; overlapped windows always have a caption.
  if (!(c.style & WS_CHILD)) {
    c.style |= WS_CLIPSIBLINGS;
    if (!(c.style & WS_POPUP)) c.style |= WS_CAPTION;
  }
  DefaultPlacement(c);
  auto holder = std::make_unique<Window>();
  Window* w = holder.get();
  w->hwnd = NewHandle();
  w->cls = c.cls;
  w->proc = c.cls->wc.lpfnWndProc;
  w->instance = c.instance;
  w->parent = c.parent;
  w->owner = c.owner;
  // Extra bytes are rounded up to whole pointers: a class that asks for 4 bytes, sized for a
  // 32-bit pointer, still holds a pointer at offset 0 on this 64-bit system.
  size_t extra = static_cast<size_t>(c.cls->wc.cbWndExtra);
  extra = (extra + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR) * sizeof(LONG_PTR);
  w->extra.assign(extra, 0);
  w->id = (c.style & WS_CHILD) ? reinterpret_cast<UINT_PTR>(c.menu) : 0;
  w->style = c.style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  w->ex_style = c.ex_style;
  w->first_size_owed = !(c.style & (WS_POPUP | WS_CHILD));
  w->window_rect = RECT{c.x, c.y, c.x + c.width, c.y + c.height};
  w->client_rect = w->window_rect;
  c.w = w;
  c.hwnd = w->hwnd;
  S().windows[c.hwnd] = std::move(holder);
  {
    std::lock_guard<std::mutex> lock(S().post_mutex);
    S().live.insert(c.hwnd);
  }
  InsertInZOrder(w, HWND_TOP);
  c.cs = CREATESTRUCTW{c.param, c.instance, c.menu, c.parent_handle, c.height, c.width, c.y, c.x,
                       static_cast<LONG>(c.style), c.window_name, c.class_name, c.ex_style};
}

// A top-level window (but a transparent overlay) owns its surface and a native window.
void MakeNativeWindow(Creation& c) {
  Window* w = c.w;
  if (!IsTopLevel(w) || IsOverlay(w)) return;
  w->surface = std::make_unique<tavelo::platform::Surface>(c.width, c.height, GetSysColor(COLOR_WINDOW) & 0xffffff);
  tavelo::platform::display::TopLevelDesc desc;
  desc.frame_rect = w->window_rect;
  desc.popup = (c.style & WS_POPUP) && !HasDisplayFrame(c.style);
  desc.framed = HasDisplayFrame(c.style);
  desc.icon = reinterpret_cast<uintptr_t>(c.cls->wc.hIcon);
  desc.icon_picture = CursorPictureOf(c.cls->wc.hIcon);
  desc.tool_window = (c.ex_style & WS_EX_TOOLWINDOW) != 0;
  desc.topmost = (c.ex_style & WS_EX_TOPMOST) != 0;
  desc.owner = c.owner ? c.owner->native : 0;
  if (c.window_name) desc.title = c.window_name;
  w->native = Display().CreateTopLevel(desc, w->surface.get());
}

// The steps that send messages. Each answers false to stop the creation; after each one the
// window must still be there.

// WM_GETMINMAXINFO: a sizable or overlapped window is made no larger than its maximum tracking
// size, and the window manager keeps the user's sizing of it within the tracking sizes.
bool AskTrackingSize(Creation& c) {
  if (!SendsMinMax(c.style)) return true;
  const MINMAXINFO mmi = QueryMinMax(c.w);
  if (!c.StillThere()) return false;
  c.width = std::min<int>(c.width, mmi.ptMaxTrackSize.x);
  c.height = std::min<int>(c.height, mmi.ptMaxTrackSize.y);
  if (c.w->native && (c.style & WS_THICKFRAME))
    Display().SetSizeHints(c.w->native, SIZE{mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y},
                           SIZE{mmi.ptMaxTrackSize.x, mmi.ptMaxTrackSize.y});
  c.w->window_rect = RECT{c.x, c.y, c.x + c.width, c.y + c.height};
  c.cs.cx = c.width;
  c.cs.cy = c.height;
  return true;
}

// WM_NCCREATE: a window refused here was never created, so only WM_NCDESTROY follows.
bool SendNcCreate(Creation& c) {
  if (Send(c.w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&c.cs))) return true;
  if (c.StillThere()) {
    c.w->destroying = true;
    FreeWindow(c.w);
  }
  return false;
}

// WM_NCCALCSIZE: the client area inside the frame.
bool ComputeClientArea(Creation& c) {
  RECT client = c.w->window_rect;
  Send(c.w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  if (!c.StillThere()) return false;
  c.w->client_rect = client;
  return true;
}

// WM_CREATE: -1 refuses the window, which is destroyed.
bool SendCreate(Creation& c) {
  if (Send(c.w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&c.cs)) != -1) return true;
  if (c.StillThere()) DestroyWindow(c.hwnd);
  return false;
}

// WM_SIZE and WM_MOVE for popups and children; an overlapped window hears them at its first
// show instead, as on Windows.
bool SendFirstSize(Creation& c) {
  if (!c.w->first_size_owed && !SendSizeAndMove(c.w)) return false;
  c.w->normal_rect = c.w->window_rect;
  return true;
}

// WM_PARENTNOTIFY up the chain of a child's ancestors.
bool NotifyParents(Creation& c) {
  if (c.style & WS_CHILD) SendParentNotify(c.w, WM_CREATE);
  return true;
}

// WS_VISIBLE (with WS_MAXIMIZE or WS_MINIMIZE): shown as asked. A hidden window created
// maximized keeps the state for its first show.
bool ShowIfVisible(Creation& c) {
  if (c.style & WS_VISIBLE) {
    const int cmd = (c.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (c.style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
    ShowWindow(c.hwnd, cmd);
  } else if (c.style & WS_MAXIMIZE) {
    c.w->style |= WS_MAXIMIZE;
  }
  return true;
}

}  // namespace

HWND WINAPI CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style,
                            int x, int y, int width, int height, HWND parent_handle, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  Creation c{ex_style, class_name, window_name, style, x, y, width, height, parent_handle, menu, instance, param};
  // The class and the parent or owner; the window record; a top-level's surface and native
  // window. Nothing is sent yet.
  if (!FindClassAndParent(c)) return nullptr;
  MakeWindowRecord(c);
  MakeNativeWindow(c);
  // Then the messages, in Windows' order.
  using Step = bool (*)(Creation&);
  static constexpr Step kSteps[] = {
      AskTrackingSize,    // WM_GETMINMAXINFO
      SendNcCreate,       // WM_NCCREATE
      ComputeClientArea,  // WM_NCCALCSIZE
      SendCreate,         // WM_CREATE
      SendFirstSize,      // WM_SIZE, WM_MOVE
      NotifyParents,      // WM_PARENTNOTIFY
      ShowIfVisible,      // ShowWindow
  };
  for (Step step : kSteps)
    if (!step(c) || !c.StillThere()) return nullptr;
  return c.hwnd;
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
