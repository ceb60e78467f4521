#include "platform/display/x11/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/display/x11/cursor_image.h"
#include "platform/display/x11/keymap.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/utf.h"
#include "platform/win32.h"

namespace tavelo::platform::display::x11 {
namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Latin1ToUtf8(const char* s, int n) {
  std::u16string w;
  for (int i = 0; i < n; ++i) w.push_back(static_cast<unsigned char>(s[i]));
  return Utf16ToUtf8(w);
}

// A 32-bit client message about one window, sent to another (or to the root with a mask).
void SendClientMessage(Display* d, Window to, Window about, Atom type, const long (&l)[5],
                       long mask = NoEventMask) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = about;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = l[i];
  XSendEvent(d, to, False, mask, &e);
}

}  // namespace

std::unique_ptr<X11Backend> X11Backend::Open(const char* display_name, std::string* error) {
  std::unique_ptr<Connection> c = Connection::Open(display_name, error);
  if (!c) return nullptr;
  return std::unique_ptr<X11Backend>(new X11Backend(std::move(c)));
}

X11Backend::X11Backend(std::unique_ptr<Connection> connection)
    : c_(std::move(connection)),
      xdnd_(XdndAtoms{c_->atoms().uri_list, c_->atoms().xdnd_action_copy,
                      c_->atoms().xdnd_action_move, c_->atoms().xdnd_action_link}) {
  Display* d = c_->display();
  SetManualClock(false);  // a real display runs on real time
  clipboard_ = std::make_unique<ClipboardTransport>(*c_);
  ime_ = std::make_unique<InputMethod>(*c_, [this](const InputEvent& e) { Push(e); });
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) host_name_ = host;
  // Held keys repeat as presses only, so a repeat is a press of a key that is down.
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(d, True, &detectable);
  // Keyboard group changes are input-language changes.
  int opcode = 0, xkb_error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (XkbQueryExtension(d, &opcode, &xkb_event_base_, &xkb_error, &major, &minor))
    XkbSelectEventDetails(d, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask, XkbGroupStateMask);
  else
    xkb_event_base_ = -1;
  XSelectInput(d, c_->root(), PropertyChangeMask);
  XFlush(d);
}

X11Backend::~X11Backend() {
  Display* d = c_->display();
  clipboard_->HandOver();
  for (auto& [w, n] : natives_) {
    ime_->Detach(w);
    n.presenter.reset();
    XDestroyWindow(d, w);
    XFreeColormap(d, n.colormap);
  }
  natives_.clear();
  for (auto& [shape, cursor] : cursors_) XFreeCursor(d, cursor);
  ime_.reset();
  clipboard_.reset();
  if (wake_fd_ >= 0) close(wake_fd_);
  XSync(d, False);
}

uint32_t X11Backend::Now() { return static_cast<uint32_t>(ClockMilliseconds()); }

X11Backend::Native* X11Backend::Find(NativeId id) {
  auto it = natives_.find(static_cast<Window>(id));
  return it == natives_.end() ? nullptr : &it->second;
}

X11Backend::Native* X11Backend::FindWindow(Window w) { return Find(static_cast<NativeId>(w)); }

bool X11Backend::UsingShm(NativeId id) const {
  auto it = natives_.find(static_cast<Window>(id));
  return it != natives_.end() && it->second.presenter && it->second.presenter->UsingShm();
}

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
      std::vector<long> v;
      if (c_->ReadLongs(probe, at.net_frame_extents, XA_CARDINAL, &v, 4) && v.size() == 4)
        extents_ = FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[2]),
                                static_cast<int>(v[1]), static_cast<int>(v[3])};
      break;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 20);
  }
  XDestroyWindow(d, probe);
  return extents_;
}

RECT X11Backend::FrameOf(const Native& n) const {
  return RECT{n.client.left - n.ext.left, n.client.top - n.ext.top, n.client.right + n.ext.right,
              n.client.bottom + n.ext.bottom};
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

bool X11Backend::Poll(InputEvent* event) {
  ProcessPending();
  if (queue_.empty()) return false;
  *event = std::move(queue_.front());
  queue_.pop_front();
  if (event->time == 0) event->time = Now();
  return true;
}

bool X11Backend::Wait(int timeout_ms) {
  ProcessPending();
  if (!queue_.empty()) return true;
  Display* d = c_->display();
  XFlush(d);
  pollfd p[2] = {{ConnectionNumber(d), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  poll(p, 2, timeout_ms < 0 ? -1 : timeout_ms);
  if (p[1].revents & POLLIN) {
    uint64_t count = 0;
    if (read(wake_fd_, &count, sizeof count) < 0) count = 0;
  }
  ProcessPending();
  return true;
}

void X11Backend::Wake() {
  const uint64_t one = 1;
  if (write(wake_fd_, &one, sizeof one) < 0) {
    // The counter is full: the loop is awake already.
  }
}

void X11Backend::ProcessPending() {
  Display* d = c_->display();
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
    if (XFilterEvent(&e, None)) continue;
    Dispatch(e);
  }
  ime_->Settle();
}

void X11Backend::Dispatch(XEvent& e) {
  if (clipboard_->HandleEvent(e)) return;
  if (xkb_event_base_ >= 0 && e.type == xkb_event_base_) {
    const auto& x = reinterpret_cast<const XkbEvent&>(e);
    if (x.any.xkb_type == XkbStateNotify && (x.state.changed & XkbGroupStateMask))
      OnKeyboardGroup(x.state.group);
    return;
  }
  Display* d = c_->display();
  const Atoms& at = c_->atoms();
  Native* n = FindWindow(e.xany.window);
  switch (e.type) {
    case Expose:
      if (n && n->surface && n->presenter) {
        // Shown again straight from the surface: the program is not asked to paint.
        const RECT r{e.xexpose.x + n->ext.left, e.xexpose.y + n->ext.top,
                     e.xexpose.x + e.xexpose.width + n->ext.left,
                     e.xexpose.y + e.xexpose.height + n->ext.top};
        Present(static_cast<NativeId>(n->window), r);
      }
      break;
    case ConfigureNotify:
      if (n) OnConfigure(*n);
      break;
    case MapNotify:
      if (n) {
        n->mapped = true;
        if (n->want_focus) RequestFocus(*n);
      }
      break;
    case UnmapNotify:
      if (n) n->mapped = false;
      break;
    case PropertyNotify:
      if (n && e.xproperty.atom == at.net_frame_extents) OnFrameExtents(*n);
      if (n && (e.xproperty.atom == at.wm_state || e.xproperty.atom == at.net_wm_state))
        OnWindowState(*n);
      if (e.xproperty.window == c_->root() && e.xproperty.atom == at.net_active_window)
        OnActiveWindow();
      break;
    case FocusIn:
      if (n && e.xfocus.detail != NotifyPointer && e.xfocus.mode != NotifyGrab &&
          e.xfocus.mode != NotifyUngrab) {
        ime_->Focus(n->window, true);
        SetActive(static_cast<NativeId>(n->window));
      }
      break;
    case FocusOut:
      if (n && e.xfocus.detail != NotifyPointer && e.xfocus.mode != NotifyGrab &&
          e.xfocus.mode != NotifyUngrab) {
        ime_->Focus(n->window, false);
        // Keys released elsewhere send us no release; the next press is no repeat.
        keys_down_.clear();
        if (active_ == static_cast<NativeId>(n->window)) SetActive(0);
      }
      break;
    case KeyPress:
    case KeyRelease:
      if (n) OnKey(e.xkey, e.type == KeyPress);
      break;
    case ButtonPress:
    case ButtonRelease:
      if (n) OnButton(e.xbutton, e.type == ButtonPress);
      break;
    case MotionNotify: {
      if (!n) break;
      // Only the latest position of a burst matters.
      XEvent next;
      while (XCheckTypedWindowEvent(d, e.xmotion.window, MotionNotify, &next)) e = next;
      InputEvent ie;
      ie.kind = InputEvent::kPointerMove;
      ie.window = static_cast<NativeId>(n->window);
      ie.point = POINT{e.xmotion.x_root, e.xmotion.y_root};
      Push(ie);
      break;
    }
    case EnterNotify:
    case LeaveNotify:
      if (n && e.xcrossing.mode == NotifyNormal) {
        InputEvent ie;
        // Leaving for the frame or another program: the layer forgets the window under the
        // pointer. Entering moves the pointer there.
        ie.kind = e.type == LeaveNotify && e.xcrossing.detail != NotifyInferior
                      ? InputEvent::kPointerLeave
                      : InputEvent::kPointerMove;
        ie.window = static_cast<NativeId>(n->window);
        ie.point = POINT{e.xcrossing.x_root, e.xcrossing.y_root};
        Push(ie);
      }
      break;
    case ClientMessage:
      OnClientMessage(e.xclient);
      break;
    case MappingNotify:
      // Another layout or a remapped key: lookups must see it from the next key on.
      if (e.xmapping.request == MappingKeyboard || e.xmapping.request == MappingModifier)
        XRefreshKeyboardMapping(&e.xmapping);
      break;
    case SelectionNotify:
      if (n && e.xselection.selection == at.xdnd_selection) {
        std::optional<std::string> data;
        if (e.xselection.property != None) {
          Atom type = None;
          int format = 0;
          unsigned long count = 0, after = 0;
          unsigned char* raw = nullptr;
          // A list of dropped files is small; a longer one is refused rather than cut.
          if (XGetWindowProperty(d, n->window, e.xselection.property, 0, 4 << 20, True,
                                 AnyPropertyType, &type, &format, &count, &after,
                                 &raw) == Success &&
              raw && format == 8 && after == 0)
            data = std::string(reinterpret_cast<const char*>(raw), count);
          if (raw) XFree(raw);
        }
        ApplyDrop(n, xdnd_.Data(data, host_name_));
      }
      break;
    default:
      break;
  }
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
  InputEvent e;
  e.kind = InputEvent::kConfigure;
  e.window = static_cast<NativeId>(n.window);
  e.rect = FrameOf(n);
  Push(e);
}

void X11Backend::OnFrameExtents(Native& n) {
  std::vector<long> v;
  if (!c_->ReadLongs(n.window, c_->atoms().net_frame_extents, XA_CARDINAL, &v, 4) || v.size() != 4)
    return;
  // The property is left, right, top, bottom.
  const FrameExtents f{static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                       static_cast<int>(v[3])};
  if (!n.desc.popup) {
    extents_ = f;
    extents_known_ = true;
  }
  if (f.left == n.ext.left && f.top == n.ext.top && f.right == n.ext.right &&
      f.bottom == n.ext.bottom)
    return;
  n.ext = f;
  // The window rectangle grows by the frame; the client area stays where it is.
  InputEvent e;
  e.kind = InputEvent::kConfigure;
  e.window = static_cast<NativeId>(n.window);
  e.rect = FrameOf(n);
  Push(e);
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

void X11Backend::OnKey(XKeyEvent& k, bool press) {
  last_user_time_ = k.time;
  const KeySym unshifted = XLookupKeysym(&k, 0);
  KeySym produced = NoSymbol;
  std::string chars;
  char buf[64];
  XIC ic = ime_->ContextOf(k.window);
  if (press && ic) {
    Status status = 0;
    int len = Xutf8LookupString(ic, &k, buf, sizeof buf, &produced, &status);
    if (status == XBufferOverflow) {
      std::vector<char> big(static_cast<size_t>(len) + 1);
      len = Xutf8LookupString(ic, &k, big.data(), len, &produced, &status);
      if (status == XLookupChars || status == XLookupBoth) chars.assign(big.data(), len);
    } else if (status == XLookupChars || status == XLookupBoth) {
      chars.assign(buf, static_cast<size_t>(len));
    }
    if (status != XLookupKeySym && status != XLookupBoth) produced = NoSymbol;
  } else {
    const int len = XLookupString(&k, buf, sizeof buf, &produced, nullptr);
    if (press) {
      if ((produced & 0xFF000000) == 0x01000000) {
        std::u16string w;
        const char32_t c = static_cast<char32_t>(produced & 0x00FFFFFF);
        if (c < 0x10000) {
          w.push_back(static_cast<char16_t>(c));
        } else if (c <= 0x10FFFF) {
          w.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
          w.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        chars = Utf16ToUtf8(w);
      } else {
        chars = Latin1ToUtf8(buf, len);
      }
    }
  }
  const NativeId id = static_cast<NativeId>(k.window);
  // Text from the input method: a commit, or plain text when nothing was being composed.
  if (press && (k.keycode == 0 || (ime_->Composing() && !chars.empty()))) {
    if (chars.empty()) return;
    InputEvent e;
    e.kind = ime_->Composing() ? InputEvent::kImeCommit : InputEvent::kText;
    e.window = id;
    e.text = Utf8ToUtf16(chars);
    Push(e);
    return;
  }
  const VirtualKey key = KeyFromX(unshifted, produced, k.keycode);
  if (key.vk == 0) {
    if (press && !chars.empty()) {
      InputEvent e;
      e.kind = InputEvent::kText;
      e.window = id;
      e.text = Utf8ToUtf16(chars);
      Push(e);
    }
    return;
  }
  InputEvent e;
  e.kind = press ? InputEvent::kKeyDown : InputEvent::kKeyUp;
  e.window = id;
  e.point = POINT{k.x_root, k.y_root};
  e.vk = key.vk;
  e.scan = key.scan;
  e.extended = key.extended;
  // AltGr is Ctrl+Alt to Windows programs: a left Ctrl goes down before it and up after it, so
  // AltGr characters are typed as characters and not taken as Alt shortcuts.
  const bool alt_gr = unshifted == XK_ISO_Level3_Shift;
  InputEvent ctrl = e;
  ctrl.vk = VK_CONTROL;
  ctrl.scan = 0x1D;
  ctrl.extended = false;
  if (press) {
    e.repeat = !keys_down_.insert(k.keycode).second;
    e.text = KeyText(key.vk, Utf8ToUtf16(chars), (k.state & ControlMask) != 0,
                     (k.state & Mod1Mask) != 0);
    ctrl.repeat = e.repeat;
    if (alt_gr) Push(ctrl);
    Push(e);
  } else {
    keys_down_.erase(k.keycode);
    Push(e);
    if (alt_gr) Push(ctrl);
  }
}

InputLanguage X11Backend::LanguageOfGroup(int group) {
  Display* d = c_->display();
  XkbDescPtr kb = XkbAllocKeyboard();
  if (!kb) return InputLanguage{};
  std::string symbols;
  if (XkbGetNames(d, XkbSymbolsNameMask, kb) == Success && kb->names && kb->names->symbols)
    symbols = c_->AtomName(kb->names->symbols);
  XkbFreeKeyboard(kb, 0, True);
  return LanguageOfLayout(symbols, group);
}

WORD X11Backend::KeyboardLanguage() {
  if (!keyboard_language_known_ && xkb_event_base_ >= 0) {
    XkbStateRec state{};
    if (XkbGetState(c_->display(), XkbUseCoreKbd, &state) == Success)
      keyboard_language_ = LanguageOfGroup(state.group).lang;
    keyboard_language_known_ = true;
  }
  return keyboard_language_;
}

void X11Backend::OnKeyboardGroup(int group) {
  const InputLanguage language = LanguageOfGroup(group);
  keyboard_language_ = language.lang;
  keyboard_language_known_ = true;
  if (!language.lang) return;
  InputEvent e;
  e.kind = InputEvent::kInputLanguage;
  e.window = active_;
  e.vk = language.lang;
  e.scan = language.charset;
  Push(e);
}

void X11Backend::OnButton(const XButtonEvent& b, bool press) {
  last_user_time_ = b.time;
  const ButtonAction a = ButtonFromX(b.button);
  InputEvent e;
  e.window = static_cast<NativeId>(b.window);
  e.point = POINT{b.x_root, b.y_root};
  if (a.kind == ButtonAction::kWheel) {
    if (!press) return;  // a wheel step is one press and release; the press counts
    e.kind = InputEvent::kWheel;
    e.wheel_delta = a.wheel_delta;
    e.horizontal = a.horizontal;
  } else if (a.kind == ButtonAction::kButton) {
    e.kind = press ? InputEvent::kButtonDown : InputEvent::kButtonUp;
    e.button = a.vk;
  } else {
    return;
  }
  Push(e);
}

void X11Backend::OnClientMessage(const XClientMessageEvent& m) {
  Display* d = c_->display();
  const Atoms& at = c_->atoms();
  Native* n = FindWindow(m.window);
  if (!n || m.format != 32) return;
  if (m.message_type == at.wm_protocols) {
    const Atom what = static_cast<Atom>(m.data.l[0]);
    if (what == at.wm_delete_window) {
      InputEvent e;
      e.kind = InputEvent::kCloseRequest;
      e.window = static_cast<NativeId>(n->window);
      Push(e);
    } else if (what == at.net_wm_ping) {
      XEvent reply{};
      reply.xclient = m;
      reply.xclient.window = c_->root();
      XSendEvent(d, c_->root(), False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
    }
    return;
  }
  const unsigned long source = static_cast<unsigned long>(m.data.l[0]);
  if (m.message_type == at.xdnd_enter) {
    const int version = static_cast<int>((static_cast<unsigned long>(m.data.l[1]) >> 24) & 0xFF);
    std::vector<unsigned long> types;
    if (m.data.l[1] & 1) {
      std::vector<long> list;
      c_->Trap();
      c_->ReadLongs(static_cast<Window>(source), at.xdnd_type_list, XA_ATOM, &list, 1024);
      c_->Untrap();
      types.assign(list.begin(), list.end());
    } else {
      for (int i = 2; i < 5; ++i)
        if (m.data.l[i]) types.push_back(static_cast<unsigned long>(m.data.l[i]));
    }
    ApplyDrop(n, xdnd_.Enter(source, static_cast<NativeId>(n->window), version, types));
  } else if (m.message_type == at.xdnd_position) {
    const unsigned long packed = static_cast<unsigned long>(m.data.l[2]);
    const POINT root{static_cast<LONG>((packed >> 16) & 0xFFFF), static_cast<LONG>(packed & 0xFFFF)};
    Window r = 0, c = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(d, c_->root(), &r, &c, &rx, &ry, &wx, &wy, &mask);
    ApplyDrop(n, xdnd_.Position(source, root, static_cast<unsigned long>(m.data.l[3]),
                                static_cast<unsigned long>(m.data.l[4]),
                                static_cast<DWORD>(MouseKeysFromX(mask))));
  } else if (m.message_type == at.xdnd_leave) {
    ApplyDrop(n, xdnd_.Leave(source));
  } else if (m.message_type == at.xdnd_drop) {
    ApplyDrop(n, xdnd_.Drop(source, static_cast<unsigned long>(m.data.l[2])));
  }
}

void X11Backend::ApplyDrop(Native* n, const XdndTarget::Reply& r) {
  Display* d = c_->display();
  const Atoms& at = c_->atoms();
  const long self = static_cast<long>(n->window);
  c_->Trap();
  if (r.send_status)
    SendClientMessage(d, static_cast<Window>(r.source), static_cast<Window>(r.source),
                      at.xdnd_status,
                      {self, r.accept ? 3L : 2L, 0, 0, static_cast<long>(r.action)});
  if (r.send_finished)
    SendClientMessage(d, static_cast<Window>(r.source), static_cast<Window>(r.source),
                      at.xdnd_finished,
                      {self, r.accept ? 1L : 0L, r.accept ? static_cast<long>(r.action) : 0L, 0, 0});
  if (r.request_data)
    XConvertSelection(d, at.xdnd_selection, at.uri_list, at.xdnd_property, n->window,
                      static_cast<Time>(r.data_time));
  c_->Untrap();
  if (r.event) {
    // The drag goes to the program with its other input, in order.
    InputEvent e;
    e.kind = r.event->kind == DropEvent::kEnter  ? InputEvent::kDragEnter
             : r.event->kind == DropEvent::kOver ? InputEvent::kDragOver
             : r.event->kind == DropEvent::kDrop ? InputEvent::kDrop
                                                 : InputEvent::kDragLeave;
    e.window = r.event->window;
    e.point = r.event->point;
    e.key_state = r.event->key_state;
    e.effects = r.event->allowed;
    e.paths = r.event->paths;
    Push(e);
  }
}

Cursor X11Backend::CursorFor(uintptr_t shape, const CursorPicture* picture) {
  auto it = cursors_.find(shape);
  if (it != cursors_.end()) return it->second;
  Display* d = c_->display();
  Cursor cursor = None;
  if (shape == 0) {
    // No cursor: an empty one-pixel bitmap.
    static const char zero[1] = {0};
    Pixmap p = XCreateBitmapFromData(d, c_->root(), zero, 1, 1);
    XColor black{};
    cursor = XCreatePixmapCursor(d, p, p, &black, &black, 0, 0);
    XFreePixmap(d, p);
  } else if (shape > 0xFFFF) {
    // A cursor from the program's resources: its own picture with its hot spot.
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    if (picture && CursorPixels(picture->image, &w, &h, &argb)) {
      if (XcursorImage* image = XcursorImageCreate(w, h)) {
        image->xhot = static_cast<XcursorDim>(std::clamp<LONG>(picture->hot_spot.x, 0, w - 1));
        image->yhot = static_cast<XcursorDim>(std::clamp<LONG>(picture->hot_spot.y, 0, h - 1));
        std::copy(argb.begin(), argb.end(), image->pixels);
        cursor = XcursorImageLoadCursor(d, image);
        XcursorImageDestroy(image);
      }
    }
    if (!cursor) cursor = XCreateFontCursor(d, XC_left_ptr);
  } else {
    unsigned glyph = XC_left_ptr;
    switch (shape) {
      case 32513: glyph = XC_xterm; break;               // IDC_IBEAM
      case 32514: glyph = XC_watch; break;               // IDC_WAIT
      case 32515: glyph = XC_crosshair; break;           // IDC_CROSS
      case 32516: glyph = XC_sb_up_arrow; break;         // IDC_UPARROW
      case 32642: glyph = XC_bottom_right_corner; break; // IDC_SIZENWSE
      case 32643: glyph = XC_bottom_left_corner; break;  // IDC_SIZENESW
      case 32644: glyph = XC_sb_h_double_arrow; break;   // IDC_SIZEWE
      case 32645: glyph = XC_sb_v_double_arrow; break;   // IDC_SIZENS
      case 32646: glyph = XC_fleur; break;               // IDC_SIZEALL
      case 32648: glyph = XC_X_cursor; break;            // IDC_NO
      case 32649: glyph = XC_hand2; break;               // IDC_HAND
      case 32650: glyph = XC_watch; break;               // IDC_APPSTARTING
      case 32651: glyph = XC_question_arrow; break;      // IDC_HELP
      default: break;                                    // IDC_ARROW and unknown shapes
    }
    cursor = XCreateFontCursor(d, glyph);
  }
  cursors_[shape] = cursor;
  return cursor;
}

void X11Backend::SetCursorShape(uintptr_t cursor, const CursorPicture* picture) {
  if (cursor == cursor_shape_) return;
  cursor_shape_ = cursor;
  const Cursor c = CursorFor(cursor, picture);
  for (auto& [w, n] : natives_) XDefineCursor(c_->display(), w, c);
  XFlush(c_->display());
}

POINT X11Backend::PointerPos() {
  Window r = 0, c = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(c_->display(), c_->root(), &r, &c, &rx, &ry, &wx, &wy, &mask);
  return POINT{rx, ry};
}

void X11Backend::WarpPointer(POINT pt) {
  XWarpPointer(c_->display(), None, c_->root(), 0, 0, 0, 0, pt.x, pt.y);
  XFlush(c_->display());
}

void X11Backend::GrabPointer(NativeId id) {
  Native* n = Find(id);
  if (!n) return;
  // A grab without a button held would take the pointer from every other program.
  Window r = 0, c = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(c_->display(), c_->root(), &r, &c, &rx, &ry, &wx, &wy, &mask);
  if (!(mask & (Button1Mask | Button2Mask | Button3Mask))) return;
  XGrabPointer(c_->display(), n->window, True,
               ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                   LeaveWindowMask,
               GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  XFlush(c_->display());
}

void X11Backend::UngrabPointer() {
  XUngrabPointer(c_->display(), CurrentTime);
  XFlush(c_->display());
}

void X11Backend::PublishClipboard(const std::vector<ClipboardItem>& items) {
  clipboard_->Publish(items, last_user_time_);
}

std::vector<ClipboardItem> X11Backend::ReadClipboard() { return clipboard_->Read(); }

std::vector<UINT> X11Backend::AvailableClipboardFormats(std::vector<std::string>* names) {
  ProcessPending();
  return clipboard_->AvailableFormats(names);
}

void X11Backend::SetImeSpot(NativeId id, POINT screen_pt) {
  Native* n = Find(id);
  if (!n) return;
  ime_->SetSpot(n->window, screen_pt.x - n->client.left, screen_pt.y - n->client.top);
}

void X11Backend::SetIcon(NativeId id, const Surface& icon) {
  if (icon.Width() <= 0 || icon.Height() <= 0) return;
  std::vector<uint32_t> argb;
  argb.reserve(static_cast<size_t>(icon.Width()) * icon.Height());
  for (int y = 0; y < icon.Height(); ++y)
    for (int x = 0; x < icon.Width(); ++x) argb.push_back(0xFF000000u | (icon.Get(x, y) & 0xFFFFFFu));
  SetIconPixels(id, icon.Width(), icon.Height(), argb);
}

void X11Backend::SetIcon(NativeId id, uintptr_t icon, const CursorPicture* picture) {
  Native* n = Find(id);
  if (!n) return;
  int w = 0, h = 0;
  std::vector<uint32_t> argb;
  if (!icon || !picture || !CursorPixels(picture->image, &w, &h, &argb)) {
    // No picture we can read (a system icon, or none): the window manager's own icon.
    XDeleteProperty(c_->display(), n->window, c_->atoms().net_wm_icon);
    XFlush(c_->display());
    return;
  }
  // The cursor pictures are premultiplied; the icon property is not.
  for (uint32_t& p : argb) {
    const uint32_t a = p >> 24;
    if (a == 0 || a == 255) continue;
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    p = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
  }
  SetIconPixels(id, w, h, argb);
}

void X11Backend::SetIconPixels(NativeId id, int width, int height, const std::vector<uint32_t>& argb) {
  Native* n = Find(id);
  if (!n || width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * height) return;
  // Width, height, then ARGB pixels, each in a long as Xlib passes 32-bit items.
  std::vector<long> data;
  data.reserve(2 + argb.size());
  data.push_back(width);
  data.push_back(height);
  for (uint32_t p : argb) data.push_back(static_cast<long>(p));
  XChangeProperty(c_->display(), n->window, c_->atoms().net_wm_icon, XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                  static_cast<int>(data.size()));
  XFlush(c_->display());
}

void X11Backend::WriteNormalHints(const Native& n) {
  XSizeHints size{};
  size.flags = PPosition | USPosition | PSize | PWinGravity;
  size.x = n.client.left;
  size.y = n.client.top;
  size.width = n.client.right - n.client.left;
  size.height = n.client.bottom - n.client.top;
  size.win_gravity = StaticGravity;
  if (n.min_size.cx > 0 || n.max_size.cx > 0) {
    // Tracking sizes are window sizes; the hints are for the client area inside the frame.
    size.flags |= PMinSize | PMaxSize;
    size.min_width = std::max(1, static_cast<int>(n.min_size.cx) - n.ext.left - n.ext.right);
    size.min_height = std::max(1, static_cast<int>(n.min_size.cy) - n.ext.top - n.ext.bottom);
    size.max_width = std::max(size.min_width, static_cast<int>(n.max_size.cx) - n.ext.left - n.ext.right);
    size.max_height = std::max(size.min_height, static_cast<int>(n.max_size.cy) - n.ext.top - n.ext.bottom);
  }
  XSetWMNormalHints(c_->display(), n.window, &size);
}

void X11Backend::SetSizeHints(NativeId id, SIZE min_size, SIZE max_size) {
  Native* n = Find(id);
  if (!n) return;
  n->min_size = min_size;
  n->max_size = max_size;
  WriteNormalHints(*n);
  XFlush(c_->display());
}

void X11Backend::SetSizeState(NativeId id, int state) {
  Native* n = Find(id);
  if (!n || n->desc.popup || n->size_state == state) return;
  Display* d = c_->display();
  const Atoms& at = c_->atoms();
  const int was = n->size_state;
  n->size_state = state;
  if (state == SIZE_MINIMIZED) {
    // Without a window manager nobody keeps icons: the window goes out of sight until restored.
    if (c_->HasWindowManager())
      XIconifyWindow(d, n->window, c_->screen());
    else
      XUnmapWindow(d, n->window);
    XFlush(d);
    return;
  }
  if (was == SIZE_MINIMIZED) XMapWindow(d, n->window);  // back from the icon
  const bool maximized = state == SIZE_MAXIMIZED;
  if (n->mapped) {
    SendClientMessage(d, c_->root(), n->window, at.net_wm_state,
                      {maximized ? 1L : 0L, static_cast<long>(at.net_wm_state_maximized_vert),
                       static_cast<long>(at.net_wm_state_maximized_horz), 1, 0},
                      SubstructureNotifyMask | SubstructureRedirectMask);
  } else {
    std::vector<long> list;
    c_->ReadLongs(n->window, at.net_wm_state, XA_ATOM, &list);
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](long a) {
                                return static_cast<Atom>(a) == at.net_wm_state_maximized_vert ||
                                       static_cast<Atom>(a) == at.net_wm_state_maximized_horz;
                              }),
               list.end());
    if (maximized) {
      list.push_back(static_cast<long>(at.net_wm_state_maximized_vert));
      list.push_back(static_cast<long>(at.net_wm_state_maximized_horz));
    }
    XChangeProperty(d, n->window, at.net_wm_state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
  }
  XFlush(d);
}

void X11Backend::OnWindowState(Native& n) {
  const Atoms& at = c_->atoms();
  std::vector<long> wm_state;
  // Withdrawn (hidden by the program) says nothing about the size state.
  if (!c_->ReadLongs(n.window, at.wm_state, at.wm_state, &wm_state, 2) || wm_state.empty() ||
      wm_state[0] == WithdrawnState)
    return;
  std::vector<long> list;
  c_->ReadLongs(n.window, at.net_wm_state, XA_ATOM, &list);
  auto has = [&](Atom a) { return std::find(list.begin(), list.end(), static_cast<long>(a)) != list.end(); };
  int state = SIZE_RESTORED;
  if (wm_state[0] == IconicState)
    state = SIZE_MINIMIZED;
  else if (has(at.net_wm_state_maximized_vert) && has(at.net_wm_state_maximized_horz))
    state = SIZE_MAXIMIZED;
  if (state == n.size_state) return;
  n.size_state = state;
  InputEvent e;
  e.kind = InputEvent::kSizeState;
  e.window = static_cast<NativeId>(n.window);
  e.vk = static_cast<UINT>(state);
  Push(e);
}

void X11Backend::ActivateTopLevel(NativeId id) {
  Native* n = Find(id);
  if (!n || id == active_) return;  // the display told us of this activation itself
  if (!n->mapped) {
    n->want_focus = !n->desc.popup;  // asked for once it is mapped
    return;
  }
  RequestFocus(*n);
  XFlush(c_->display());
}

std::vector<ClipboardItem> X11Backend::ClipboardFormats() {
  std::vector<std::string> names;
  const std::vector<UINT> formats = AvailableClipboardFormats(&names);
  std::vector<ClipboardItem> items;
  for (size_t i = 0; i < formats.size(); ++i) {
    ClipboardItem item;
    item.format = formats[i];
    if (i < names.size()) item.name = names[i];
    items.push_back(std::move(item));
  }
  return items;
}

void X11Backend::MirrorProperty(NativeId id, const std::string& name, uintptr_t value,
                                bool present) {
  Native* n = Find(id);
  if (!n || name.empty()) return;
  const Atom a = c_->Intern(name.c_str());
  if (present) {
    const long v = static_cast<long>(value);
    XChangeProperty(c_->display(), n->window, a, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&v), 1);
  } else {
    XDeleteProperty(c_->display(), n->window, a);
  }
  XFlush(c_->display());
}

bool InstallX11Display(std::string* reason_en, std::string* reason_ja) {
  std::string error;
  std::unique_ptr<X11Backend> backend = X11Backend::Open(nullptr, &error);
  if (!backend) {
    const char* shown = std::getenv("DISPLAY");
    if (!shown || !*shown) {
      if (reason_en) *reason_en = "No display: DISPLAY is not set. Start the program on an X display.";
      if (reason_ja)
        *reason_ja = "ディスプレイがありません。DISPLAY が設定されていません。X ディスプレイ上でプログラムを起動してください。";
    } else {
      if (reason_en) *reason_en = std::string("Cannot open the X display \"") + shown + "\".";
      if (reason_ja) *reason_ja = std::string("X ディスプレイ \"") + shown + "\" を開けません。";
    }
    return false;
  }
  Install(std::move(backend));
  return true;
}

}  // namespace tavelo::platform::display::x11
