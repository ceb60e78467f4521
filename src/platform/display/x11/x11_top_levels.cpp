// The X11 backend's native top-level windows: frame extents, creation, showing and focus,
// placement and stacking, titles, presenting, and what the server reports back about them.
#include "platform/display/x11/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/display/x11/x11_helpers.h"
#include "platform/kernel/utf.h"

namespace tavelo::platform::display::x11 {

FrameExtents X11Backend::FrameFor(DWORD, DWORD) {
  if (extents_known_ || !c_->HasWindowManager()) return extents_;
  extents_known_ = true;
  // Ask the window manager what it would put around a window we have not shown yet, when it
  // says it can answer.
  Display* d = c_->display();
  const Atoms& at = c_->atoms();
  std::vector<long> supported;
  c_->ReadLongs(c_->root(), at.net_supported, XA_ATOM, &supported);
  if (std::find(supported.begin(), supported.end(),
                static_cast<long>(at.net_request_frame_extents)) == supported.end())
    return extents_;
  XSetWindowAttributes a{};
  a.event_mask = PropertyChangeMask;
  Window probe = XCreateWindow(d, c_->root(), 0, 0, 100, 100, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWEventMask, &a);
  SendClientMessage(d, c_->root(), probe, at.net_request_frame_extents, {0, 0, 0, 0, 0},
                    SubstructureNotifyMask | SubstructureRedirectMask);
  XFlush(d);
  const uint32_t deadline = Now() + 300;
  XEvent e;
  struct Match {
    Window w;
    Atom a;
  } m{probe, at.net_frame_extents};
  auto is_it = [](Display*, XEvent* ev, XPointer p) -> Bool {
    const Match* mm = reinterpret_cast<const Match*>(p);
    return ev->type == PropertyNotify && ev->xproperty.window == mm->w &&
                   ev->xproperty.atom == mm->a
               ? True
               : False;
  };
  while (static_cast<int32_t>(deadline - Now()) > 0) {
    if (XCheckIfEvent(d, &e, is_it, reinterpret_cast<XPointer>(&m))) {
      if (const auto f = ReadFrameExtents(probe)) extents_ = *f;
      break;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 20);
  }
  XDestroyWindow(d, probe);
  return extents_;
}

// Any client may set the property on our windows: only extents that a frame can have are taken,
// none negative and none wider or taller than the screen.
std::optional<FrameExtents> X11Backend::ReadFrameExtents(Window w) {
  std::vector<long> v;
  if (!c_->ReadLongs(w, c_->atoms().net_frame_extents, XA_CARDINAL, &v, 4) || v.size() != 4)
    return std::nullopt;
  const SIZE screen = ScreenSize();
  // The property is left, right, top, bottom.
  const long limits[4] = {screen.cx, screen.cx, screen.cy, screen.cy};
  for (int i = 0; i < 4; ++i)
    if (v[i] < 0 || v[i] > limits[i]) return std::nullopt;
  return FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                      static_cast<int>(v[3])};
}

RECT X11Backend::FrameOf(const Native& n) const {
  // In 64 bits: a client area at the edge of the coordinate space and its frame stay in range.
  auto clamp = [](int64_t v) {
    return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return RECT{clamp(int64_t{n.client.left} - n.ext.left), clamp(int64_t{n.client.top} - n.ext.top),
              clamp(int64_t{n.client.right} + n.ext.right), clamp(int64_t{n.client.bottom} + n.ext.bottom)};
}

NativeId X11Backend::CreateTopLevel(const TopLevelDesc& desc, Surface* surface) {
  Display* d = c_->display();
  const Atoms& at = c_->atoms();
  Native n;
  n.surface = surface;
  n.desc = desc;
  n.ext = desc.popup || !desc.framed ? FrameExtents{} : FrameFor(0, 0);
  n.client = RECT{desc.frame_rect.left + n.ext.left, desc.frame_rect.top + n.ext.top,
                  desc.frame_rect.right - n.ext.right, desc.frame_rect.bottom - n.ext.bottom};
  const int w = std::max<int>(1, n.client.right - n.client.left);
  const int h = std::max<int>(1, n.client.bottom - n.client.top);

  XSetWindowAttributes a{};
  a.override_redirect = desc.popup ? True : False;
  a.background_pixmap = None;  // the surface paints everything; no flash of a background
  a.border_pixel = 0;
  a.colormap = XCreateColormap(d, c_->root(), c_->visual(), AllocNone);
  a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                 ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                 StructureNotifyMask | FocusChangeMask | PropertyChangeMask;
  a.cursor = CursorFor(cursor_shape_);
  Window win = XCreateWindow(d, c_->root(), n.client.left, n.client.top, static_cast<unsigned>(w),
                             static_cast<unsigned>(h), 0, c_->depth(), InputOutput, c_->visual(),
                             CWOverrideRedirect | CWBackPixmap | CWBorderPixel | CWColormap |
                                 CWEventMask | CWCursor,
                             &a);
  if (!win) {
    XFreeColormap(d, a.colormap);
    return 0;
  }
  n.window = win;
  n.colormap = a.colormap;

  XClassHint cls{const_cast<char*>("tavelo"), const_cast<char*>("Tavelo")};
  XSetClassHint(d, win, &cls);
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(d, win, &hints);
  XSizeHints size{};
  // Static gravity: the position we give is the client area's, wherever the frame goes.
  size.flags = PPosition | USPosition | PSize | PWinGravity;
  size.x = n.client.left;
  size.y = n.client.top;
  size.width = w;
  size.height = h;
  size.win_gravity = StaticGravity;
  XSetWMNormalHints(d, win, &size);
  Atom protocols[] = {at.wm_delete_window, at.net_wm_ping};
  XSetWMProtocols(d, win, protocols, 2);
  const long pid = static_cast<long>(getpid());
  XChangeProperty(d, win, at.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  Atom type = at.net_wm_window_type_normal;
  if (desc.popup)
    type = at.net_wm_window_type_popup_menu;
  else if (desc.tool_window)
    type = at.net_wm_window_type_utility;
  else if (desc.owner)
    type = at.net_wm_window_type_dialog;
  XChangeProperty(d, win, at.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  std::vector<Atom> state;
  if (desc.topmost) state.push_back(at.net_wm_state_above);
  if (desc.tool_window) state.push_back(at.net_wm_state_skip_taskbar);
  if (!state.empty())
    XChangeProperty(d, win, at.net_wm_state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state.data()),
                    static_cast<int>(state.size()));
  if (desc.owner) XSetTransientForHint(d, win, static_cast<Window>(desc.owner));
  if (!desc.popup && !desc.framed) {
    // No caption and no sizing frame: a managed window without decorations (the Motif hints
    // that window managers read for it: flags, functions, decorations, input mode, status).
    const long motif[5] = {2, 0, 0, 0, 0};
    const Atom hints = c_->Intern("_MOTIF_WM_HINTS");
    XChangeProperty(d, win, hints, hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
  }
  if (!desc.popup) {
    const long version = kXdndVersion;
    XChangeProperty(d, win, at.xdnd_aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
  }
  if (const long mask = ime_->Attach(win, static_cast<NativeId>(win)))
    XSelectInput(d, win, a.event_mask | mask);
  n.presenter = std::make_unique<Presenter>(*c_, win);
  natives_.emplace(win, std::move(n));
  SetTitle(static_cast<NativeId>(win), desc.title);
  if (desc.icon) SetIcon(static_cast<NativeId>(win), desc.icon, desc.icon_picture);
  XFlush(d);
  return static_cast<NativeId>(win);
}

void X11Backend::DestroyTopLevel(NativeId id) {
  auto it = natives_.find(static_cast<Window>(id));
  if (it == natives_.end()) return;
  Display* d = c_->display();
  ime_->Detach(it->first);
  it->second.presenter.reset();
  XDestroyWindow(d, it->first);
  XFreeColormap(d, it->second.colormap);
  natives_.erase(it);
  if (active_ == id) active_ = 0;
  // Queued input for a window that is gone must not reach whatever takes its id next.
  // Drags are routed by their point and stay, so the drop target hears the drag end.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                              [id](const InputEvent& e) {
                                return e.window == id && e.kind != InputEvent::kDragEnter &&
                                       e.kind != InputEvent::kDragOver &&
                                       e.kind != InputEvent::kDragLeave &&
                                       e.kind != InputEvent::kDrop;
                              }),
               queue_.end());
  XFlush(d);
}

void X11Backend::RequestFocus(Native& n) {
  Display* d = c_->display();
  if (c_->HasWindowManager() && !n.desc.popup) {
    SendClientMessage(d, c_->root(), n.window, c_->atoms().net_active_window,
                      {1, static_cast<long>(last_user_time_), 0, 0, 0},
                      SubstructureNotifyMask | SubstructureRedirectMask);
  } else if (n.mapped) {
    c_->Trap();
    XSetInputFocus(d, n.window, RevertToParent, CurrentTime);
    c_->Untrap();
  }
}

void X11Backend::ShowTopLevel(NativeId id, bool show, bool activate) {
  Native* n = Find(id);
  if (!n) return;
  Display* d = c_->display();
  if (!show) {
    n->want_focus = false;
    if (n->desc.popup)
      XUnmapWindow(d, n->window);
    else
      XWithdrawWindow(d, n->window, c_->screen());
    XFlush(d);
    return;
  }
  n->want_focus = activate && !n->desc.popup;
  if (!activate) {
    // A user time of zero asks the window manager not to focus the window when it maps.
    const long zero = 0;
    XChangeProperty(d, n->window, c_->atoms().net_wm_user_time, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&zero), 1);
  }
  if (n->mapped) {
    if (n->want_focus) RequestFocus(*n);
  } else {
    XMapRaised(d, n->window);
  }
  XFlush(d);
}

void X11Backend::PlaceTopLevel(NativeId id, const RECT& frame_rect) {
  Native* n = Find(id);
  if (!n) return;
  const RECT client{frame_rect.left + n->ext.left, frame_rect.top + n->ext.top,
                    frame_rect.right - n->ext.right, frame_rect.bottom - n->ext.bottom};
  if (SameRect(client, n->client)) return;  // the echo of a move the display reported
  n->client = client;
  XMoveResizeWindow(c_->display(), n->window, client.left, client.top,
                    static_cast<unsigned>(std::max<LONG>(1, client.right - client.left)),
                    static_cast<unsigned>(std::max<LONG>(1, client.bottom - client.top)));
  XFlush(c_->display());
}

void X11Backend::RestackTopLevel(NativeId id, NativeId below) {
  Native* n = Find(id);
  if (!n) return;
  Display* d = c_->display();
  if (!below || !Find(below)) {
    XRaiseWindow(d, n->window);
  } else {
    XWindowChanges ch{};
    ch.sibling = static_cast<Window>(below);
    ch.stack_mode = Below;
    c_->Trap();
    XReconfigureWMWindow(d, n->window, c_->screen(), CWSibling | CWStackMode, &ch);
    c_->Untrap();
  }
  XFlush(d);
}

void X11Backend::SetTitle(NativeId id, const std::u16string& title) {
  Native* n = Find(id);
  if (!n) return;
  Display* d = c_->display();
  const std::string utf8 = Utf16ToUtf8(title);
  XChangeProperty(d, n->window, c_->atoms().net_wm_name, c_->atoms().utf8_string, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
  // The old property too, in the encoding Xlib picks, for window managers that read only it.
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty text{};
  if (Xutf8TextListToTextProperty(d, list, 1, XStdICCTextStyle, &text) >= Success) {
    XSetWMName(d, n->window, &text);
    XFree(text.value);
  }
  XFlush(d);
}

void X11Backend::Present(NativeId id, const RECT& damage) {
  Native* n = Find(id);
  if (!n || !n->surface || !n->presenter) return;
  const SIZE size{n->client.right - n->client.left, n->client.bottom - n->client.top};
  n->presenter->Present(*n->surface, POINT{n->ext.left, n->ext.top}, damage, size);
}

void X11Backend::OnConfigure(Native& n) {
  Display* d = c_->display();
  XWindowAttributes wa{};
  int x = 0, y = 0;
  Window child = 0;
  c_->Trap();
  const bool ok = XGetWindowAttributes(d, n.window, &wa) &&
                  XTranslateCoordinates(d, n.window, c_->root(), 0, 0, &x, &y, &child);
  if (c_->Untrap() || !ok) return;
  const RECT client{x, y, x + wa.width, y + wa.height};
  if (SameRect(client, n.client)) return;
  n.client = client;
  PushConfigure(n);
}

// The window manager moved or sized the window, or changed its frame: the program hears the
// window rectangle it has now.
void X11Backend::PushConfigure(const Native& n) {
  InputEvent e;
  e.kind = InputEvent::kConfigure;
  e.window = static_cast<NativeId>(n.window);
  e.rect = FrameOf(n);
  Push(e);
}

void X11Backend::OnFrameExtents(Native& n) {
  const std::optional<FrameExtents> read = ReadFrameExtents(n.window);
  if (!read) return;  // the frame stays as it was
  const FrameExtents f = *read;
  if (!n.desc.popup) {
    extents_ = f;
    extents_known_ = true;
  }
  if (f.left == n.ext.left && f.top == n.ext.top && f.right == n.ext.right &&
      f.bottom == n.ext.bottom)
    return;
  n.ext = f;
  // The window rectangle grows by the frame; the client area stays where it is.
  PushConfigure(n);
}

void X11Backend::OnActiveWindow() {
  std::vector<long> v;
  if (!c_->ReadLongs(c_->root(), c_->atoms().net_active_window, XA_WINDOW, &v, 1) || v.empty())
    return;
  const Window w = static_cast<Window>(v[0]);
  if (FindWindow(w))
    SetActive(static_cast<NativeId>(w));
  else if (active_)
    SetActive(0);
}

void X11Backend::SetActive(NativeId id) {
  if (id == active_) return;
  if (active_) {
    InputEvent e;
    e.kind = InputEvent::kFocusOut;
    e.window = active_;
    Push(e);
  }
  active_ = id;
  if (id) {
    InputEvent e;
    e.kind = InputEvent::kFocusIn;
    e.window = id;
    Push(e);
  }
}

}  // namespace tavelo::platform::display::x11
