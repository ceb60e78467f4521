// Windows: showing, hiding, minimizing and maximizing, enabling, size states from the display,
// and the placement record.
#include <algorithm>
#include <cstring>

#include "platform/user/core.h"

namespace tavelo::platform::user {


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

}  // namespace tavelo::platform::user

using namespace tavelo::platform::user;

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
