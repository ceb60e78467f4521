// The X11 backend: the connection, the event loop and its dispatch, the clipboard calls, and
// the program start's choice of this display.
#include "platform/display/x11/x11_backend.h"

#include <X11/XKBlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/kernel/clock.h"

namespace tavelo::platform::display::x11 {

// Only the connection can fail here, and it fills *error. The constructor is private, so
// make_unique cannot be used.
std::unique_ptr<X11Backend> X11Backend::Open(const char* display_name, std::string* error) {
  std::unique_ptr<Connection> c = Connection::Open(display_name, error);
  if (!c) return nullptr;
  return std::unique_ptr<X11Backend>(new X11Backend(std::move(c)));
}

// xdnd_ reads its atoms through c_, so c_ must stay declared before it. The input method pushes
// into the same queue_ as Dispatch, which keeps its events in order with the others.
X11Backend::X11Backend(std::unique_ptr<Connection> connection)
    : c_(std::move(connection)),
      xdnd_(XdndAtoms{c_->atoms().uri_list, c_->atoms().xdnd_action_copy,
                      c_->atoms().xdnd_action_move, c_->atoms().xdnd_action_link}) {
  Display* d = c_->display();
  SetManualClock(false);  // a real display runs on real time
  clipboard_ = std::make_unique<ClipboardTransport>(*c_, [this](Window w) { return FindWindow(w) != nullptr; });
  ime_ = std::make_unique<InputMethod>(*c_, [this](const InputEvent& e) { Push(e); });
  // Non-blocking, so that neither Wake on a full counter nor the read in Wait can hang.
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  char host[256] = {};
  // The buffer is zeroed and its last byte withheld, so even a truncated name is terminated. If
  // the call fails, the name stays empty and drops match only an empty host or "localhost".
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
  // The active window is announced as a property of the root window; without this mask
  // OnActiveWindow would not hear of changes.
  XSelectInput(d, c_->root(), PropertyChangeMask);
  XFlush(d);
}

// The clipboard is handed over first, while the connection and windows still exist. Each presenter
// goes before its window, and ime_ and clipboard_ go before c_, which they refer to and which, as
// an earlier member, is destroyed last.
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

// Keeps the low 32 bits, so the value wraps after about 49.7 days; compare times by unsigned
// subtraction.
uint32_t X11Backend::Now() { return static_cast<uint32_t>(ClockMilliseconds()); }

// A NativeId is the X window number itself. The pointer stays valid until that entry is erased, as
// map nodes do not move.
X11Backend::Native* X11Backend::Find(NativeId id) {
  auto it = natives_.find(static_cast<Window>(id));
  return it == natives_.end() ? nullptr : &it->second;
}

X11Backend::Native* X11Backend::FindWindow(Window w) { return Find(static_cast<NativeId>(w)); }

// False until the first present as well, since the segment is created only then.
bool X11Backend::UsingShm(NativeId id) const {
  auto it = natives_.find(static_cast<Window>(id));
  return it != natives_.end() && it->second.presenter && it->second.presenter->UsingShm();
}

bool X11Backend::Poll(InputEvent* event) {
  ProcessPending();
  if (queue_.empty()) return false;
  *event = std::move(queue_.front());
  queue_.pop_front();
  // Events queued without a time get the moment they are taken out, not the moment they were
  // queued.
  if (event->time == 0) event->time = Now();
  return true;
}

// Returns true on a timeout too, so the caller must ask Poll whether an event came. The first
// ProcessPending is needed because Xlib may already have read events into its own queue, where
// poll on the socket cannot see them.
bool X11Backend::Wait(int timeout_ms) {
  ProcessPending();
  if (!queue_.empty()) return true;
  Display* d = c_->display();
  // Requests still in Xlib's buffer would otherwise stay unsent while the thread sleeps.
  XFlush(d);
  pollfd p[2] = {{ConnectionNumber(d), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  poll(p, 2, timeout_ms < 0 ? -1 : timeout_ms);
  // One read resets the counter to zero, so several calls to Wake cost a single pass.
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

// Drains what the server has sent into queue_. Settle runs once after the backlog, not once per
// event, and also when nothing was pending.
void X11Backend::ProcessPending() {
  Display* d = c_->display();
  while (XPending(d)) {
    XEvent e;
    XNextEvent(d, &e);
    // The input method gets each event first. One that it consumes, such as a key that is part of
    // a composition, must not be dispatched as well.
    if (XFilterEvent(&e, None)) continue;
    Dispatch(e);
  }
  ime_->Settle();
}

// Routes one event. The clipboard goes first and what it claims ends there, so the SelectionNotify
// case below sees only what it left. n is null for windows not in natives_, such as the root.
void X11Backend::Dispatch(XEvent& e) {
  if (clipboard_->HandleEvent(e)) return;
  if (xkb_event_base_ >= 0 && e.type == xkb_event_base_) {
    const auto& x = reinterpret_cast<const XkbEvent&>(e);
    // All XKB events share one event type; the kind is in xkb_type, and only a change of group
    // matters here.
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
        // The surface includes the frame, so client positions shift by the frame extents. With
        // extents of 4 left and 30 top, an exposed 100x50 area at (10, 5) is {14, 35, 114, 85} in
        // the surface.
        Present(static_cast<NativeId>(n->window), r);
      }
      break;
    case ConfigureNotify:
      if (n) OnConfigure(*n);
      break;
    case MapNotify:
      if (n) {
        n->mapped = true;
        // X refuses the focus to a window that is not viewable, so a wish recorded earlier is
        // carried out once the window is mapped.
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
      // Grabs produce focus events although the focus has not really moved, and NotifyPointer only
      // reports where the pointer is. Acting on them would switch activation back and forth.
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
        // If active_ already names another window of ours, a late FocusOut must not clear it.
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
      // Crossings caused by a grab starting or ending are ignored, as the pointer did not move.
      // Leaving into a child window counts as a move, not as a leave.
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
        // The length passed below counts 32-bit units, so 4 << 20 allows 16 MiB. A non-zero after
        // means there was more, and data then stays empty.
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
        // Called even without data, so that the drop logic learns of the failed transfer and can
        // reply.
        ApplyDrop(n, xdnd_.Data(data, host_name_));
      }
      break;
    default:
      break;
  }
}

void X11Backend::PublishClipboard(const std::vector<ClipboardItem>& items) {
  // Selection ownership is claimed with the time of a user event, so that the server can order
  // competing claims.
  clipboard_->Publish(items, last_user_time_);
}

std::vector<ClipboardItem> X11Backend::ReadClipboard(const std::vector<std::string>& registered_names) {
  return clipboard_->Read(registered_names);
}

std::vector<UINT> X11Backend::AvailableClipboardFormats(std::vector<std::string>* names) {
  // Owner changes that have already arrived must reach the clipboard before it answers. Input read
  // along the way stays in queue_ for Poll.
  ProcessPending();
  return clipboard_->AvailableFormats(names);
}

// Lists formats and names only; no data is fetched. names runs parallel to formats, and where it
// is shorter the name stays empty.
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

// Either reason pointer may be null, and both strings are left alone on success, when Install
// takes over the backend.
bool InstallX11Display(std::string* reason_en, std::string* reason_ja) {
  std::string error;
  std::unique_ptr<X11Backend> backend = X11Backend::Open(nullptr, &error);
  if (!backend) {
    const char* shown = std::getenv("DISPLAY");
    // An empty DISPLAY counts as unset; any other value is quoted in the message, for example
    // Cannot open the X display ":7".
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
