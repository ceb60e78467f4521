// The window tree: handles, coordinates, visibility and the non-client insets.
#include <algorithm>
#include <iterator>
#include "platform/display/backend.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/user/core.h"
#include "platform/user/resources.h"

namespace tavelo::platform::user {

State& S() {
  static State* state = new State();  // never destroyed: window procedures may run at exit
  return *state;
}

display::Backend& Display() { return display::Current(); }

// Built on first use as the root of the tree: it has no parent, which is where the walks up the
// tree end. It lives outside the windows map.
Window* Desktop() {
  State& s = S();
  if (!s.desktop) {
    auto d = std::make_unique<Window>();
    d->hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10004));
    SIZE size = Display().ScreenSize();
    d->window_rect = RECT{0, 0, size.cx, size.cy};
    d->client_rect = d->window_rect;
    d->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    d->proc = DefWindowProcW;
    s.desktop = std::move(d);
    gdi::SetScreenSize(size.cx, size.cy);
    gdi::SetSystemColorSource([](int index) -> COLORREF { return GetSysColor(index); });
  }
  return s.desktop.get();
}

// The desktop needs its own test because it is not in the map. An unknown or destroyed handle
// gives null.
Window* FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  State& s = S();
  if (s.desktop && hwnd == s.desktop->hwnd) return s.desktop.get();
  auto it = s.windows.find(hwnd);
  return it == s.windows.end() ? nullptr : it->second.get();
}

Window* WindowOrError(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  return w ? w : FailWith(ERROR_INVALID_WINDOW_HANDLE, static_cast<Window*>(nullptr));
}

bool IsTopLevel(const Window* w) { return w && w->parent == S().desktop.get(); }

// Climbs until the parent is the desktop. The desktop itself has no parent and is returned as is.
Window* TopLevelOf(Window* w) {
  while (w && w->parent && !IsTopLevel(w)) w = w->parent;
  return w;
}

// A window counts as its own descendant.
bool IsDescendant(const Window* ancestor, const Window* w) {
  for (; w; w = w->parent)
    if (w == ancestor) return true;
  return false;
}

// Each client_rect is relative to the parent's client area, so the offsets add up: a child at 5,5
// inside a client area at 100,130 gives 105,135. The desktop adds nothing.
POINT ClientOrigin(const Window* w) {
  POINT p{0, 0};
  for (; w && w->parent; w = w->parent) {
    p.x += w->client_rect.left;
    p.y += w->client_rect.top;
  }
  return p;
}

// Window rectangles are also relative to the parent's client area, so only the last step differs
// from ClientOrigin.
POINT WindowOrigin(const Window* w) {
  if (!w || !w->parent) return POINT{0, 0};
  POINT p = ClientOrigin(w->parent);
  p.x += w->window_rect.left;
  p.y += w->window_rect.top;
  return p;
}

static RECT Offset(RECT r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

RECT WindowRectScreen(const Window* w) {
  if (!w->parent) return w->window_rect;
  POINT p = ClientOrigin(w->parent);
  return Offset(w->window_rect, p.x, p.y);
}

RECT ClientRectScreen(const Window* w) {
  if (!w->parent) return w->client_rect;
  POINT p = ClientOrigin(w->parent);
  return Offset(w->client_rect, p.x, p.y);
}

// Such a window has no surface of its own in use: SurfaceHost redirects it to its owner's.
bool IsOverlay(const Window* w) {
  return IsTopLevel(w) && (w->ex_style & WS_EX_TRANSPARENT) && w->owner;
}

Window* SurfaceHost(Window* w) {
  Window* top = TopLevelOf(w);
  // An overlay may be owned by another overlay; the guard of 8 steps ends the walk if owners form
  // a ring.
  for (int guard = 0; top && IsOverlay(top) && guard < 8; ++guard) top = TopLevelOf(top->owner);
  return top;
}

// Subtracting the host's origin turns screen coordinates into surface ones: an overlay at 120,140
// over a host at 100,100 lands at 20,40.
RECT WindowRectInTop(Window* w) {
  POINT o = WindowOrigin(SurfaceHost(w));
  return Offset(WindowRectScreen(w), -o.x, -o.y);
}

RECT ClientRectInTop(Window* w) {
  POINT o = WindowOrigin(SurfaceHost(w));
  return Offset(ClientRectScreen(w), -o.x, -o.y);
}

// One hidden ancestor hides the window. The desktop's own style is not tested, and null counts as
// not visible.
bool ReallyVisible(const Window* w) {
  for (; w && w->parent; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return false;
  return w != nullptr;
}

bool HasDisplayFrame(DWORD style) {
  // WS_CAPTION consists of two bits, one of them WS_BORDER, so both must be compared; a plain
  // border would otherwise pass as a caption.
  return !(style & WS_CHILD) && ((style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME));
}

// The result holds four thicknesses, not a rectangle's corners.
RECT NonClientInsets(DWORD style, DWORD ex_style) {
  RECT in{0, 0, 0, 0};
  auto add = [&](int n) {
    in.left += n;
    in.top += n;
    in.right += n;
    in.bottom += n;
  };
  if (HasDisplayFrame(style)) {
    // The window manager's decorations: the display reports their size.
    display::FrameExtents f = Display().FrameFor(style, ex_style);
    in = RECT{f.left, f.top, f.right, f.bottom};
  } else {
    // The border kinds exclude one another and the first match wins. A thick frame gets here only
    // on child windows, as others take the display's frame.
    if (style & WS_THICKFRAME)
      add(GetSystemMetrics(SM_CXFRAME));
    else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
      add(GetSystemMetrics(SM_CXDLGFRAME));
    else if (style & WS_BORDER)
      add(GetSystemMetrics(SM_CXBORDER));
    if ((style & WS_CAPTION) == WS_CAPTION)
      in.top += GetSystemMetrics((ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  }
  // Edges and scroll bars lie inside the frame, so they are added whichever branch was taken.
  if (ex_style & WS_EX_CLIENTEDGE) add(GetSystemMetrics(SM_CXEDGE));
  if (ex_style & WS_EX_STATICEDGE) add(GetSystemMetrics(SM_CXBORDER));
  if (style & WS_VSCROLL) in.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return in;
}

}  // namespace tavelo::platform::user

namespace tavelo::platform::user {

void ResetClipboard();

void ResetAll() {
  State& s = S();
  ResetClipboard();
  ResetResources();
  // Windows are dropped without messages: a reset is for a fresh start, not a shut-down.
  for (auto& [h, w] : s.windows) ReleaseWindowDCs(w.get());
  // Goes after the loop above, which still needs the windows to release their device contexts.
  s.windows.clear();
  // The next Desktop() call builds a new one, sized to the display installed by then.
  s.desktop.reset();
  s.classes.clear();
  {
    // Other threads may be posting at this moment, and both containers belong to post_mutex.
    std::lock_guard<std::mutex> lock(s.post_mutex);
    s.posted.clear();
    s.live.clear();
  }
  s.quit_pending = false;
  s.input.clear();
  s.ready.clear();
  s.timers.clear();
  // These refer to windows just dropped, so they must not survive the reset.
  s.focus = s.active = s.capture = nullptr;
  s.last_mouse_window = nullptr;
  s.app_active = false;
  s.cursor = nullptr;
  s.hooks.clear();
  std::fill(std::begin(s.key_state), std::end(s.key_state), 0);
  std::fill(std::begin(s.async_state), std::end(s.async_state), 0);
  s.last_click_hwnd = nullptr;
  s.ime_comp.clear();
  s.ime_result.clear();
  s.input_language = 0;
}

}  // namespace tavelo::platform::user
