// Windows: SetWindowPos and the messages it sends, the Z order, the native window's place and
// surface, and the calls that move, size and restack.
#include <algorithm>
#include <cstring>

#include "platform/user/core.h"

namespace tavelo::platform::user {


bool SendsMinMax(DWORD style) {
  // An overlapped window has no style bit of its own; it is recognised by having neither WS_POPUP
  // nor WS_CHILD. A popup or child qualifies only with WS_THICKFRAME.
  return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD));
}

// Fills in the defaults, then lets the window procedure change them. The procedure may also
// destroy the window, so a caller must check that it still exists before using it again.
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
  // With a border of 4 and a work area of 1920 by 1040 at (0, 0), the window is 1928 by 1048 at
  // (-4, -4), which puts the border just outside on all four sides.
  mmi.ptMaxSize = POINT{Width(area) + 2 * border, Height(area) + 2 * border};
  mmi.ptMaxPosition = POINT{area.left - border, area.top - border};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  Send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return mmi;
}

// The front of the children list is the top of the Z order. The window is taken out first, so the
// same code serves new and existing windows, and positions are counted without it.
void InsertInZOrder(Window* w, HWND after) {
  auto& sib = w->parent->children;
  sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  auto topmost = [](Window* x) { return (x->ex_style & WS_EX_TOPMOST) != 0; };
  size_t pos = 0;
  if (after == HWND_BOTTOM) {
    pos = sib.size();
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    pos = 0;
  } else {
    // Placed directly below the given sibling: behind one at index 2, it goes to index 3. A handle
    // that is not a sibling puts it at the top.
    Window* a = FromHandle(after);
    auto it = std::find(sib.begin(), sib.end(), a);
    pos = it == sib.end() ? 0 : static_cast<size_t>(it - sib.begin()) + 1;
  }
  if (IsTopLevel(w)) {
    // Topmost windows stay above the others.
    size_t first_normal = 0;
    while (first_normal < sib.size() && topmost(sib[first_normal])) ++first_normal;
    // With two topmost windows in front of two normal ones, a normal window asking for the top
    // goes from 0 to 2, and a topmost one asking for the bottom goes from 4 to 2.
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

int SizeStateOf(const Window* w) {
  // Minimized is tested first and wins when both bits are set.
  return (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void ResizeSurface(Window* top) {
  if (!top->surface) return;
  int cx = std::max(0, Width(top->window_rect)), cy = std::max(0, Height(top->window_rect));
  // An unchanged size skips the resize, so a plain move keeps the surface as it is.
  if (cx != top->surface->Width() || cy != top->surface->Height())
    top->surface->Resize(cx, cy, GetSysColor(COLOR_WINDOW) & 0xffffff);
}

static void RemoveActivationFrom(Window* w);

// WM_SIZE (with the size state) and WM_MOVE of the client area as it is; false when the window
// went away meanwhile.
bool SendSizeAndMove(Window* w) {
  // The handle is kept because the window may be freed while it handles a message; a lookup by
  // handle shows whether it is still there.
  const HWND hwnd = w->hwnd;
  Send(w, WM_SIZE, static_cast<WPARAM>(SizeStateOf(w)),
       MAKELPARAM(w->client_rect.right - w->client_rect.left, w->client_rect.bottom - w->client_rect.top));
  if (!(w = FromHandle(hwnd))) return false;
  // The client area is read afresh, since the WM_SIZE handler may have moved the window.
  Send(w, WM_MOVE, 0, MAKELPARAM(w->client_rect.left, w->client_rect.top));
  return FromHandle(hwnd) != nullptr;
}

// The common path for moving, sizing, restacking, showing and hiding. It settles the request, lets
// the procedure amend it, computes the new rectangles, commits them, updates the native window and
// DCs, activates if called for, and reports the result. Handlers run at several points and may
// destroy the window, so callers must look the handle up again before using the pointer.
void SetWindowPosInternal(Window* w, HWND after, int x, int y, int cx, int cy, UINT flags) {
  bool visible = (w->style & WS_VISIBLE) != 0;
  // Showing a visible window or hiding a hidden one is dropped, so the later steps act on real
  // changes only.
  if (visible) flags &= ~SWP_SHOWWINDOW;
  if (!visible) flags &= ~SWP_HIDEWINDOW;
  // The present values replace ignored arguments, so that the WM_WINDOWPOSCHANGING handler sees
  // real coordinates.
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
  // A request that changes nothing counts as no move or no size: asking for 300 by 200 when the
  // window already has that size avoids WM_NCCALCSIZE.
  if (x == w->window_rect.left && y == w->window_rect.top) flags |= SWP_NOMOVE;
  if (cx == Width(w->window_rect) && cy == Height(w->window_rect)) flags |= SWP_NOSIZE;
  if (!(flags & SWP_NOZORDER) && IsTopLevel(w)) {
    // Must precede InsertInZOrder, which reads this bit to choose the window's group.
    if (after == HWND_TOPMOST) w->ex_style |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) w->ex_style &= ~WS_EX_TOPMOST;
  }

  WINDOWPOS wp{w->hwnd, after, x, y, cx, cy, flags};
  if (!(flags & SWP_NOSENDCHANGING)) Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (!FromHandle(wp.hwnd)) return;
  // The handler's changes to flags, place and size take effect from here on.
  flags = wp.flags;

  RECT old_window = w->window_rect, old_client = w->client_rect;
  RECT new_window{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
  // While SWP_NOMOVE or SWP_NOSIZE is still set, the old place or size overrides whatever the
  // structure holds.
  if (flags & SWP_NOMOVE) OffsetRect(&new_window, old_window.left - new_window.left, old_window.top - new_window.top);
  if (flags & SWP_NOSIZE) {
    new_window.right = new_window.left + Width(old_window);
    new_window.bottom = new_window.top + Height(old_window);
  }
  RECT new_client;
  if (!(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p{};
    // On entry the first rectangle is the proposed window; on return it is the new client area.
    p.rgrc[0] = new_window;
    p.rgrc[1] = old_window;
    p.rgrc[2] = old_client;
    p.lppos = &wp;
    Send(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    if (!FromHandle(wp.hwnd)) return;
    new_client = p.rgrc[0];
  } else {
    // With size and frame unchanged the client area just moves along: a window going from (10, 10)
    // to (110, 60) takes its client area from (14, 40) to (114, 90).
    new_client = old_client;
    OffsetRect(&new_client, new_window.left - old_window.left, new_window.top - old_window.top);
  }
  // A window smaller than its frame gets an empty client area, not a negative one.
  if (Width(new_client) < 0) new_client.right = new_client.left;
  if (Height(new_client) < 0) new_client.bottom = new_client.top;

  Window* host = SurfaceHost(w);
  bool overlay = IsOverlay(TopLevelOf(w));
  std::unique_ptr<Exposure> exposure;
  // Begun before the rectangles, Z order and visibility change, and finished after them. A child
  // uses the window whose surface it draws on, a top-level window itself. SWP_NOREDRAW and
  // overlays go without.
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
      // The last native window met before this one is its nearest neighbour above. Windows without
      // one are passed over, and 0 is sent when there is none above.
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
  // DCs still held take up the new origin, surface and visible region, so this has to follow the
  // changes above.
  RefreshWindowDCs();
  if ((flags & SWP_FRAMECHANGED) && ReallyVisible(w)) w->ncpaint_pending = true;

  // A visible top-level window is activated when it is restacked or shown, not when it is merely
  // moved or sized. Windows already active, minimized, overlays or marked WS_EX_NOACTIVATE are
  // left out.
  if (IsTopLevel(w) && !(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW) &&
      (w->style & WS_VISIBLE) && !(w->style & WS_CHILD) && !(w->ex_style & WS_EX_NOACTIVATE) &&
      (!(flags & SWP_NOZORDER) || (flags & SWP_SHOWWINDOW)) && S().active != w && !IsOverlay(w) &&
      !(w->style & WS_MINIMIZE)) {
    HWND hwnd = w->hwnd;
    ActivateWindow(w, WA_ACTIVE);
    if (!FromHandle(hwnd)) return;  // destroyed by its own activation
  }

  // These flags tell the receiver of WM_WINDOWPOSCHANGED what the client area did. A changed size
  // state counts as a size change even when width and height are equal.
  if (old_client.left == new_client.left && old_client.top == new_client.top) flags |= kNoClientMove;
  if (Width(old_client) == Width(new_client) && Height(old_client) == Height(new_client) &&
      !w->size_state_changed)
    flags |= kNoClientSize;
  w->size_state_changed = false;
  wp.flags = flags;
  // The structure is refilled from the final rectangle, since ignored or negative values may have
  // left it different.
  wp.x = new_window.left;
  wp.y = new_window.top;
  wp.cx = Width(new_window);
  wp.cy = Height(new_window);
  Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  if (!FromHandle(wp.hwnd)) return;
  // DestroyWindow hides a visible window through this path, so focus, capture and activation are
  // dealt with before WM_DESTROY is sent.
  if (flags & SWP_HIDEWINDOW) RemoveActivationFrom(w);
}

// Moves the focus and the activation away from a window that is hidden or going away.
static void RemoveActivationFrom(Window* w) {
  State& s = S();
  if (s.capture && IsDescendant(w, s.capture)) ReleaseCaptureInternal(nullptr);
  // Activation is handled before the focus, which is then read again in case it has moved.
  if (s.active == w) FocusOrActivationLost(w);
  if (s.focus && IsDescendant(w, s.focus)) {
    // A child hands the focus to its parent, unless that is being destroyed; a top-level window
    // leaves it with no window.
    Window* to = (w->style & WS_CHILD) && w->parent != Desktop() ? w->parent : nullptr;
    if (to && to->destroying) to = nullptr;
    SetFocusInternal(to);
  }
}

}  // namespace tavelo::platform::user

using namespace tavelo::platform::user;

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = WindowOrError(hwnd);
  if (!w || w == Desktop()) return FALSE;
  if (!(flags & SWP_NOSIZE) && (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) == 0) {
    // A later restore returns to the size set last.
  }
  SetWindowPosInternal(w, insert_after, x, y, cx, cy, flags);
  // The restore rectangle is left alone while the window is maximized or minimized, so a restore
  // still finds the normal place. The call succeeds even if a handler destroyed the window.
  if (Window* again = FromHandle(hwnd))
    if (!(again->style & (WS_MAXIMIZE | WS_MINIMIZE))) again->normal_rect = again->window_rect;
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // Without repaint, SWP_NOREDRAW means that no exposure is computed.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI BringWindowToTop(HWND hwnd) {
  // The zeros are ignored because of the flags. SWP_NOACTIVATE is absent, so a visible top-level
  // window may also become active.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
