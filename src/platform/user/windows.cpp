// Windows: creation and destruction, placement and Z order, showing, the tree queries, window
// longs, texts and properties.
#include <algorithm>
#include <cstring>

#include "platform/user/core.h"

namespace tavelo::platform::user {

WindowClass* FindClass(LPCWSTR name, HINSTANCE instance, bool exact_instance);

// Internal WINDOWPOS flags: what DefWindowProc reads to decide on WM_MOVE and WM_SIZE.
constexpr UINT kNoClientSize = 0x0800;
constexpr UINT kNoClientMove = 0x1000;

static int Width(const RECT& r) { return r.right - r.left; }
static int Height(const RECT& r) { return r.bottom - r.top; }

static bool SendsMinMax(DWORD style) {
  return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD));
}

MINMAXINFO QueryMinMax(Window* w) {
  MINMAXINFO mmi{};
  // A maximized window fills the work area (or its parent's client area) with only its frame
  // border outside; a display frame, caption included, stays inside the work area.
  int border = 0;
  if (!HasDisplayFrame(w->style)) {
    if (w->style & WS_THICKFRAME) border = GetSystemMetrics(SM_CXFRAME);
    else if ((w->style & WS_DLGFRAME) || (w->ex_style & WS_EX_DLGMODALFRAME)) border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (w->style & WS_BORDER) border = GetSystemMetrics(SM_CXBORDER);
  }
  RECT area = IsTopLevel(w) ? Display().WorkArea()
                            : RECT{0, 0, Width(w->parent->client_rect), Height(w->parent->client_rect)};
  mmi.ptMaxSize = POINT{Width(area) + 2 * border, Height(area) + 2 * border};
  mmi.ptMaxPosition = POINT{area.left - border, area.top - border};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return mmi;
}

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

static void InsertInZOrder(Window* w, HWND after) {
  auto& sib = w->parent->children;
  sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  auto topmost = [](Window* x) { return (x->ex_style & WS_EX_TOPMOST) != 0; };
  size_t pos = 0;
  if (after == HWND_BOTTOM) {
    pos = sib.size();
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    pos = 0;
  } else {
    Window* a = FromHandle(after);
    auto it = std::find(sib.begin(), sib.end(), a);
    pos = it == sib.end() ? 0 : static_cast<size_t>(it - sib.begin()) + 1;
  }
  if (IsTopLevel(w)) {
    // Topmost windows stay above the others.
    size_t first_normal = 0;
    while (first_normal < sib.size() && topmost(sib[first_normal])) ++first_normal;
    if (topmost(w)) pos = std::min(pos, first_normal);
    else pos = std::max(pos, first_normal);
  }
  sib.insert(sib.begin() + static_cast<long>(std::min(pos, sib.size())), w);
}

static void SyncNative(Window* w) {
  if (!IsTopLevel(w) || IsOverlay(w) || !w->native) return;
  // A minimised window is the window manager's icon; its native window keeps its place.
  if (w->style & WS_MINIMIZE) return;
  Display().PlaceTopLevel(w->native, w->window_rect);
}

static int SizeStateOf(const Window* w) {
  return (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void ApplyDisplaySizeState(Window* w, int state) {
  if (!w || !IsTopLevel(w) || IsOverlay(w) || SizeStateOf(w) == state) return;
  HWND hwnd = w->hwnd;
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal_rect = w->window_rect;
  // Back from the icon the window takes its restored place again (the native window never
  // left it); the window manager's configure follows for a maximised one.
  const bool from_icon = (w->style & WS_MINIMIZE) && state != SIZE_MINIMIZED;
  const RECT r = w->normal_rect;
  if (state == SIZE_MINIMIZED) {
    w->restore_to_maximized = (w->style & WS_MAXIMIZE) != 0;
    w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
  } else if (state == SIZE_MAXIMIZED) {
    w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
  } else {
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    w->restore_to_maximized = false;
  }
  // The geometry is the window manager's (it follows as a configure); the program hears the
  // new state as a frame change with WM_SIZE of that state.
  w->size_state_changed = true;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
  if (!from_icon) flags |= SWP_NOMOVE | SWP_NOSIZE;
  SetWindowPosInternal(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
  if ((w = FromHandle(hwnd)) && state == SIZE_MINIMIZED && S().active == w) FocusOrActivationLost(w);
}

void ResizeSurface(Window* top) {
  if (!top->surface) return;
  int cx = std::max(0, Width(top->window_rect)), cy = std::max(0, Height(top->window_rect));
  if (cx != top->surface->Width() || cy != top->surface->Height())
    top->surface->Resize(cx, cy, GetSysColor(COLOR_WINDOW) & 0xffffff);
}

static void RemoveActivationFrom(Window* w);

// WM_SIZE (with the size state) and WM_MOVE of the client area as it is; false when the window
// went away meanwhile.
static bool SendSizeAndMove(Window* w) {
  const HWND hwnd = w->hwnd;
  Send(w, WM_SIZE, static_cast<WPARAM>(SizeStateOf(w)),
       MAKELPARAM(w->client_rect.right - w->client_rect.left, w->client_rect.bottom - w->client_rect.top));
  if (!(w = FromHandle(hwnd))) return false;
  Send(w, WM_MOVE, 0, MAKELPARAM(w->client_rect.left, w->client_rect.top));
  return FromHandle(hwnd) != nullptr;
}

void SetWindowPosInternal(Window* w, HWND after, int x, int y, int cx, int cy, UINT flags) {
  bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible) flags &= ~SWP_SHOWWINDOW;
  if (!visible) flags &= ~SWP_HIDEWINDOW;
  if (flags & SWP_NOMOVE) {
    x = w->window_rect.left;
    y = w->window_rect.top;
  }
  if (flags & SWP_NOSIZE) {
    cx = Width(w->window_rect);
    cy = Height(w->window_rect);
  }
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;
  if (x == w->window_rect.left && y == w->window_rect.top) flags |= SWP_NOMOVE;
  if (cx == Width(w->window_rect) && cy == Height(w->window_rect)) flags |= SWP_NOSIZE;
  if (!(flags & SWP_NOZORDER) && IsTopLevel(w)) {
    if (after == HWND_TOPMOST) w->ex_style |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) w->ex_style &= ~WS_EX_TOPMOST;
  }

  WINDOWPOS wp{w->hwnd, after, x, y, cx, cy, flags};
  if (!(flags & SWP_NOSENDCHANGING)) Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (!FromHandle(wp.hwnd)) return;
  flags = wp.flags;

  RECT old_window = w->window_rect, old_client = w->client_rect;
  RECT new_window{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
  if (flags & SWP_NOMOVE) OffsetRect(&new_window, old_window.left - new_window.left, old_window.top - new_window.top);
  if (flags & SWP_NOSIZE) {
    new_window.right = new_window.left + Width(old_window);
    new_window.bottom = new_window.top + Height(old_window);
  }
  RECT new_client;
  if (!(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p{};
    p.rgrc[0] = new_window;
    p.rgrc[1] = old_window;
    p.rgrc[2] = old_client;
    p.lppos = &wp;
    Send(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    if (!FromHandle(wp.hwnd)) return;
    new_client = p.rgrc[0];
  } else {
    new_client = old_client;
    OffsetRect(&new_client, new_window.left - old_window.left, new_window.top - old_window.top);
  }
  if (Width(new_client) < 0) new_client.right = new_client.left;
  if (Height(new_client) < 0) new_client.bottom = new_client.top;

  Window* host = SurfaceHost(w);
  bool overlay = IsOverlay(TopLevelOf(w));
  std::unique_ptr<Exposure> exposure;
  if (!(flags & SWP_NOREDRAW) && host && !overlay && !IsTopLevel(w)) exposure = std::make_unique<Exposure>(host);
  if (!(flags & SWP_NOREDRAW) && IsTopLevel(w) && !overlay) exposure = std::make_unique<Exposure>(w);

  w->window_rect = new_window;
  w->client_rect = new_client;
  if (!(flags & SWP_NOZORDER)) InsertInZOrder(w, after);
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  if (IsTopLevel(w)) {
    ResizeSurface(w);
    SyncNative(w);
    if (!(flags & SWP_NOZORDER) && w->native) {
      // The display stacks its native window right below the one above it here.
      Window* above = nullptr;
      for (Window* t : Desktop()->children) {
        if (t == w) break;
        if (t->native) above = t;
      }
      Display().RestackTopLevel(w->native, above ? above->native : 0);
    }
    if (w->native && (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
      Display().ShowTopLevel(w->native, (flags & SWP_SHOWWINDOW) != 0, !(flags & SWP_NOACTIVATE));
  }
  if (exposure) exposure->Finish();
  RefreshWindowDCs();
  if ((flags & SWP_FRAMECHANGED) && ReallyVisible(w)) w->ncpaint_pending = true;

  if (IsTopLevel(w) && !(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW) &&
      (w->style & WS_VISIBLE) && !(w->style & WS_CHILD) && !(w->ex_style & WS_EX_NOACTIVATE) &&
      (!(flags & SWP_NOZORDER) || (flags & SWP_SHOWWINDOW)) && S().active != w && !IsOverlay(w) &&
      !(w->style & WS_MINIMIZE)) {
    HWND hwnd = w->hwnd;
    ActivateWindow(w, WA_ACTIVE);
    if (!FromHandle(hwnd)) return;  // destroyed by its own activation
  }

  if (old_client.left == new_client.left && old_client.top == new_client.top) flags |= kNoClientMove;
  if (Width(old_client) == Width(new_client) && Height(old_client) == Height(new_client) &&
      !w->size_state_changed)
    flags |= kNoClientSize;
  w->size_state_changed = false;
  wp.flags = flags;
  wp.x = new_window.left;
  wp.y = new_window.top;
  wp.cx = Width(new_window);
  wp.cy = Height(new_window);
  Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  if (!FromHandle(wp.hwnd)) return;
  if (flags & SWP_HIDEWINDOW) RemoveActivationFrom(w);
}

// Moves the focus and the activation away from a window that is hidden or going away.
static void RemoveActivationFrom(Window* w) {
  State& s = S();
  if (s.capture && IsDescendant(w, s.capture)) ReleaseCaptureInternal(nullptr);
  if (s.active == w) FocusOrActivationLost(w);
  if (s.focus && IsDescendant(w, s.focus)) {
    Window* to = (w->style & WS_CHILD) && w->parent != Desktop() ? w->parent : nullptr;
    if (to && to->destroying) to = nullptr;
    SetFocusInternal(to);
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

BOOL WINAPI IsWindow(HWND hwnd) { return FromHandle(hwnd) != nullptr; }
BOOL WINAPI IsWindowVisible(HWND hwnd) { return ReallyVisible(FromHandle(hwnd)); }

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  Window* w = WindowOrError(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = WindowOrError(hwnd);
  if (!w) return FALSE;
  BOOL was_disabled = (w->style & WS_DISABLED) != 0;
  if (enable && was_disabled) {
    w->style &= ~WS_DISABLED;
    Send(w, WM_ENABLE, TRUE, 0);
  } else if (!enable && !was_disabled) {
    Send(w, WM_CANCELMODE, 0, 0);
    if (!FromHandle(hwnd)) return FALSE;
    w->style |= WS_DISABLED;
    State& s = S();
    if (s.focus && IsDescendant(w, s.focus)) SetFocusInternal(nullptr);
    if (s.capture && IsDescendant(w, s.capture)) ReleaseCaptureInternal(nullptr);
    Send(w, WM_ENABLE, FALSE, 0);
  }
  return was_disabled;
}

BOOL WINAPI IsZoomed(HWND hwnd) {
  Window* w = WindowOrError(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

BOOL WINAPI IsIconic(HWND hwnd) {
  Window* w = WindowOrError(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL WINAPI ShowWindow(HWND hwnd, int cmd) {
  Window* w = WindowOrError(hwnd);
  if (!w || w == Desktop()) return FALSE;
  BOOL was_visible = (w->style & WS_VISIBLE) != 0;
  bool show = cmd != SW_HIDE;
  UINT flags = SWP_NOSIZE | SWP_NOMOVE;
  bool child = (w->style & WS_CHILD) != 0;
  if (child) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
  RECT target = w->window_rect;

  auto remember_normal = [&] {
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal_rect = w->window_rect;
  };
  switch (cmd) {
    case SW_HIDE:
      if (!was_visible) return FALSE;
      flags |= SWP_HIDEWINDOW;
      if (S().active != w) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
      break;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
    case SW_SHOWMINIMIZED:
      flags |= SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE;
      if (!(w->style & WS_MINIMIZE)) {
        remember_normal();
        w->restore_to_maximized = (w->style & WS_MAXIMIZE) != 0;
        w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        flags &= ~(SWP_NOSIZE | SWP_NOMOVE);
        int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
        POINT p = w->min_pos.x != -1 ? w->min_pos : (IsTopLevel(w) ? POINT{-32000, -32000} : POINT{0, 0});
        target = RECT{p.x, p.y, p.x + cx, p.y + cy};
      }
      break;
    case SW_SHOWMAXIMIZED: {
      MINMAXINFO mmi = QueryMinMax(w);
      if (!FromHandle(hwnd)) return FALSE;
      flags |= SWP_SHOWWINDOW | SWP_FRAMECHANGED;
      if (!(w->style & WS_MAXIMIZE)) {
        remember_normal();
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        flags &= ~(SWP_NOSIZE | SWP_NOMOVE);
        target = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                      mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
      }
      break;
    }
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
    case SW_SHOW:
      flags |= SWP_SHOWWINDOW;
      if (cmd != SW_SHOW) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
      if (cmd == SW_SHOWNOACTIVATE && (w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        // Shown in its restored position without activation.
        flags &= ~(SWP_NOSIZE | SWP_NOMOVE);
        flags |= SWP_FRAMECHANGED;
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        target = w->normal_rect;
      }
      break;
    default:  // SW_SHOWNORMAL, SW_RESTORE, SW_SHOWDEFAULT
      flags |= SWP_SHOWWINDOW;
      if (w->style & WS_MINIMIZE) {
        flags &= ~(SWP_NOSIZE | SWP_NOMOVE);
        flags |= SWP_FRAMECHANGED;
        if (w->restore_to_maximized) {
          w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
          MINMAXINFO mmi = QueryMinMax(w);
          if (!FromHandle(hwnd)) return FALSE;
          target = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                        mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
        } else {
          w->style &= ~WS_MINIMIZE;
          target = w->normal_rect;
        }
        w->restore_to_maximized = false;
      } else if (w->style & WS_MAXIMIZE) {
        flags &= ~(SWP_NOSIZE | SWP_NOMOVE);
        flags |= SWP_FRAMECHANGED;
        w->style &= ~WS_MAXIMIZE;
        target = w->normal_rect;
      }
      break;
  }
  if (flags & SWP_FRAMECHANGED) w->size_state_changed = true;
  if (show != static_cast<bool>(was_visible)) {
    Send(w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!FromHandle(hwnd)) return was_visible;
  }
  SetWindowPosInternal(w, HWND_TOP, target.left, target.top, target.right - target.left,
                       target.bottom - target.top, flags);
  if (!FromHandle(hwnd)) return was_visible;
  // The window manager iconifies, maximises and restores the native window too.
  if (show && IsTopLevel(w) && w->native && !IsOverlay(w)) Display().SetSizeState(w->native, SizeStateOf(w));
  // The first show of an overlapped window tells it its size and place.
  if (show && w->first_size_owed) {
    w->first_size_owed = false;
    if (!SendSizeAndMove(w)) return was_visible;
  }
  if ((cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) && S().active == w)
    FocusOrActivationLost(w);
  // The window that took over the activation may have destroyed this one.
  if (!FromHandle(hwnd)) return was_visible;
  // Owned popups go away while their owner is minimized and come back with it.
  if (IsTopLevel(w)) {
    bool minimized = (w->style & WS_MINIMIZE) != 0;
    std::vector<HWND> owned;
    for (Window* t : Desktop()->children)
      if (t->owner == w && (t->style & WS_POPUP)) owned.push_back(t->hwnd);
    for (HWND oh : owned) {
      Window* t = FromHandle(oh);
      if (!t) continue;
      if (minimized && (t->style & WS_VISIBLE)) {
        t->hidden_with_owner = true;
        Send(t, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
      } else if (!minimized && show && t->hidden_with_owner) {
        t->hidden_with_owner = false;
        Send(t, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
      }
    }
    if (!FromHandle(hwnd)) return was_visible;  // an owned popup may have destroyed its owner
  }
  return was_visible;
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = WindowOrError(hwnd);
  if (!w || w == Desktop()) return FALSE;
  if (!(flags & SWP_NOSIZE) && (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) == 0) {
    // A later restore returns to the size set last.
  }
  SetWindowPosInternal(w, insert_after, x, y, cx, cy, flags);
  if (Window* again = FromHandle(hwnd))
    if (!(again->style & (WS_MAXIMIZE | WS_MINIMIZE))) again->normal_rect = again->window_rect;
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* p) {
  Window* w = WindowOrError(hwnd);
  if (!w || !p) return FALSE;
  p->length = sizeof(WINDOWPLACEMENT);
  p->flags = w->restore_to_maximized ? WPF_RESTORETOMAXIMIZED : 0;
  p->showCmd = !(w->style & WS_VISIBLE) ? SW_HIDE
               : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
               : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                          : SW_SHOWNORMAL;
  p->ptMinPosition = w->min_pos;
  p->ptMaxPosition = w->max_pos;
  p->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normal_rect : w->window_rect;
  return TRUE;
}

BOOL WINAPI SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* p) {
  Window* w = WindowOrError(hwnd);
  if (!w || !p) return FALSE;
  if (p->flags & WPF_SETMINPOSITION) w->min_pos = p->ptMinPosition;
  w->max_pos = p->ptMaxPosition;
  w->restore_to_maximized = (p->flags & WPF_RESTORETOMAXIMIZED) != 0;
  const RECT& r = p->rcNormalPosition;
  if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
    w->normal_rect = r;
  } else {
    SetWindowPosInternal(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    if (Window* again = FromHandle(hwnd)) again->normal_rect = again->window_rect;
  }
  if (!FromHandle(hwnd)) return FALSE;
  UINT cmd = p->showCmd;
  if (cmd == SW_HIDE && !(w->style & WS_VISIBLE)) return TRUE;
  ShowWindow(hwnd, static_cast<int>(cmd));
  return TRUE;
}

HWND WINAPI GetParent(HWND hwnd) {
  Window* w = WindowOrError(hwnd);
  if (!w || w == Desktop()) return nullptr;
  if (w->style & WS_CHILD) return w->parent->hwnd;
  if ((w->style & WS_POPUP) && w->owner) return w->owner->hwnd;
  return nullptr;
}

HWND WINAPI SetParent(HWND child, HWND new_parent) {
  Window* w = WindowOrError(child);
  Window* p = new_parent ? WindowOrError(new_parent) : Desktop();
  if (!w || !p || IsDescendant(w, p) || w == Desktop()) return nullptr;
  if (IsTopLevel(w) != (p == Desktop())) return nullptr;  // a child stays a child here
  Window* old = w->parent;
  bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible) ShowWindow(child, SW_HIDE);
  auto& sib = old->children;
  sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  w->parent = p;
  InsertInZOrder(w, HWND_TOP);
  if (visible) ShowWindow(child, SW_SHOWNA);
  RefreshWindowDCs();
  return old->hwnd;
}

HWND WINAPI GetWindow(HWND hwnd, UINT cmd) {
  Window* w = WindowOrError(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->hwnd;
  if (cmd == GW_OWNER) return w->owner ? w->owner->hwnd : nullptr;
  if (cmd == GW_ENABLEDPOPUP) return nullptr;
  if (!w->parent) return nullptr;
  auto& sib = w->parent->children;
  auto it = std::find(sib.begin(), sib.end(), w);
  if (it == sib.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return sib.front()->hwnd;
    case GW_HWNDLAST: return sib.back()->hwnd;
    case GW_HWNDNEXT: return it + 1 == sib.end() ? nullptr : (*(it + 1))->hwnd;
    case GW_HWNDPREV: return it == sib.begin() ? nullptr : (*(it - 1))->hwnd;
  }
  return FailWith(ERROR_INVALID_GW_COMMAND, HWND{nullptr});
}

HWND WINAPI GetTopWindow(HWND hwnd) {
  Window* w = hwnd ? WindowOrError(hwnd) : Desktop();
  return w && !w->children.empty() ? w->children.front()->hwnd : nullptr;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT flags) {
  Window* w = WindowOrError(hwnd);
  if (!w || w == Desktop()) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent->hwnd;
    case GA_ROOT: return TopLevelOf(w)->hwnd;
    case GA_ROOTOWNER: {
      Window* r = TopLevelOf(w);
      for (int guard = 0; r->owner && guard < 64; ++guard) r = TopLevelOf(r->owner);
      return r->hwnd;
    }
  }
  return nullptr;
}

BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  Window* p = WindowOrError(parent);
  Window* w = WindowOrError(hwnd);
  if (!p || !w || p == w) return FALSE;
  for (Window* c = w; c && (c->style & WS_CHILD); c = c->parent)
    if (c->parent == p) return TRUE;
  return FALSE;
}

HWND WINAPI GetDesktopWindow() { return Desktop()->hwnd; }

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lparam) {
  std::vector<HWND> list;
  for (Window* w : Desktop()->children) list.push_back(w->hwnd);
  for (HWND h : list)
    if (FromHandle(h) && !proc(h, lparam)) return FALSE;
  return TRUE;
}

static bool EnumChildren(Window* w, WNDENUMPROC proc, LPARAM lparam) {
  std::vector<HWND> list;
  for (Window* c : w->children) list.push_back(c->hwnd);
  for (HWND h : list) {
    Window* c = FromHandle(h);
    if (!c) continue;
    if (!proc(h, lparam)) return false;
    if ((c = FromHandle(h)) && !EnumChildren(c, proc, lparam)) return false;
  }
  return true;
}

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam) {
  Window* w = parent ? WindowOrError(parent) : Desktop();
  if (!w || !proc) return FALSE;
  return EnumChildren(w, proc, lparam);
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = WindowOrError(hwnd);
  if (!w || !rect) return FALSE;
  *rect = WindowRectScreen(w);
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = WindowOrError(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client_rect.right - w->client_rect.left, w->client_rect.bottom - w->client_rect.top};
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
  Window* w = WindowOrError(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
  Window* w = WindowOrError(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  Window* a = from ? WindowOrError(from) : Desktop();
  Window* b = to ? WindowOrError(to) : Desktop();
  if (!a || !b) return 0;
  POINT oa = ClientOrigin(a), ob = ClientOrigin(b);
  int dx = oa.x - ob.x, dy = oa.y - ob.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

static bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  Window* p = WindowOrError(parent);
  if (!p) return nullptr;
  RECT client{0, 0, p->client_rect.right - p->client_rect.left, p->client_rect.bottom - p->client_rect.top};
  if (p == Desktop()) client = p->client_rect;
  if (!Contains(client, pt)) return nullptr;
  for (Window* c : p->children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->ex_style & WS_EX_TRANSPARENT)) continue;
    if (Contains(c->window_rect, pt)) return c->hwnd;
  }
  return parent;
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style) {
  if (!rect) return FALSE;
  RECT in = NonClientInsets(style, ex_style);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  if (menu) rect->top -= GetSystemMetrics(SM_CYMENU);
  return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text) {
  Window* w = WindowOrError(hwnd);
  if (!w) return FALSE;
  return Send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

std::u16string tavelo::platform::user::WidenAnsi(LPCSTR text) {
  if (!text || !*text) return std::u16string();
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return std::u16string();
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(out.data()), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
  const std::u16string wide = WidenAnsi(text);
  return SetWindowTextW(hwnd, text ? reinterpret_cast<LPCWSTR>(wide.c_str()) : nullptr);
}

int WINAPI GetWindowTextW(HWND hwnd, LPWSTR text, int max_count) {
  Window* w = WindowOrError(hwnd);
  if (!w || !text || max_count <= 0) return 0;
  text[0] = 0;
  return static_cast<int>(Send(w, WM_GETTEXT, static_cast<WPARAM>(max_count), reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetWindowTextLengthW(HWND hwnd) {
  Window* w = WindowOrError(hwnd);
  return w ? static_cast<int>(Send(w, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index) {
  Window* w = WindowOrError(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->ex_style));
    case GWLP_USERDATA: return w->user_data;
    case GWLP_ID: return static_cast<LONG_PTR>(w->id);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->owner ? w->owner->hwnd : nullptr);
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->extra.size()) {
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  return FailWith(ERROR_INVALID_INDEX, LONG_PTR{0});
}

typedef struct tagSTYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
} STYLESTRUCT;

static LONG_PTR SetLong(HWND hwnd, int index, LONG_PTR value, size_t size) {
  Window* w = WindowOrError(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      STYLESTRUCT ss{index == GWL_STYLE ? w->style : w->ex_style, static_cast<DWORD>(value)};
      Send(w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      if (!(w = FromHandle(hwnd))) return 0;
      if (index == GWL_STYLE) w->style = ss.styleNew;
      else w->ex_style = ss.styleNew;
      Send(w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      return old;
    }
    case GWLP_USERDATA: w->user_data = value; return old;
    case GWLP_ID: w->id = static_cast<UINT_PTR>(value); return old;
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return old;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWLP_HWNDPARENT: {
      Window* o = FromHandle(reinterpret_cast<HWND>(value));
      if (IsTopLevel(w)) w->owner = o ? TopLevelOf(o) : nullptr;
      return old;
    }
  }
  if (index >= 0 && static_cast<size_t>(index) + size <= w->extra.size()) {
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
  return static_cast<LONG>(SetLong(hwnd, index, value, sizeof(LONG)));
}
LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value) { return SetWindowLongW(hwnd, index, value); }
LONG WINAPI GetWindowLongW(HWND hwnd, int index) {
  Window* w = WindowOrError(hwnd);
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
  for (Window* c : w->children)
    if (static_cast<int>(c->id) == id) return c->hwnd;
  return FailWith(ERROR_CONTROL_ID_NOT_FOUND, HWND{nullptr});
}

static std::string PropKey(const char* name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return std::string(name);
}
static std::string PropKey(const WCHAR* name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  std::string out;
  for (const WCHAR* p = name; *p; ++p) {
    char32_t c = *p;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// A named property of a top-level window is also a property of its native window, so that
// another process of the program can find the window by it.
static void MirrorProp(Window* w, const std::string& key, HANDLE data, bool present) {
  if (!IsTopLevel(w) || !w->native || key.empty() || key[0] == '#') return;
  Display().MirrorProperty(w->native, key, reinterpret_cast<uintptr_t>(data), present);
}

template <typename C>
static BOOL SetPropT(HWND hwnd, const C* name, HANDLE data) {
  Window* w = FromHandle(hwnd);
  if (!w || !name) return FALSE;
  const std::string key = PropKey(name);
  w->props[key] = data;
  MirrorProp(w, key, data, true);
  return TRUE;
}
template <typename C>
static HANDLE GetPropT(HWND hwnd, const C* name) {
  Window* w = FromHandle(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(PropKey(name));
  return it == w->props.end() ? nullptr : it->second;
}
template <typename C>
static HANDLE RemovePropT(HWND hwnd, const C* name) {
  Window* w = FromHandle(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(PropKey(name));
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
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
  if (process_id) *process_id = 1;
  return 1;
}
