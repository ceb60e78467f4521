/*
 * Opens the X display and settles in Open what the rest of the code reads from the connection:
 * screen, visual, extensions and atoms. X errors go into one process-wide count, and Trap and
 * Untrap bracket requests to learn whether one of them failed. ReadLongs fetches 32-bit properties
 * for WorkArea and HasWindowManager, which fall back to the full screen and to false when the
 * window manager supplies nothing usable.
 */
#include "platform/display/x11/connection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace tavelo::platform::display::x11 {
namespace {

// Errors are counted, not fatal: Xlib's default handler would end the program for a window
// that another client destroyed between two of our requests.
std::atomic<int> g_errors{0};

// Xlib ignores the return value. A handler must not send requests to the display, so it does no
// more than count.
int CountError(Display*, XErrorEvent*) {
  g_errors.fetch_add(1);
  return 0;
}

}  // namespace

std::unique_ptr<Connection> Connection::Open(const char* name, std::string* error) {
  const char* shown = name ? name : std::getenv("DISPLAY");
  if (!shown || !*shown) {
    if (error) *error = "DISPLAY is not set";
    return nullptr;
  }
  // Has to come before the display is opened, so that its locks exist for use from several
  // threads.
  XInitThreads();
  Display* d = XOpenDisplay(name);
  if (!d) {
    if (error) *error = std::string("cannot open the X display ") + shown;
    return nullptr;
  }
  // The handler applies to the whole process, not to this display alone.
  XSetErrorHandler(CountError);
  std::unique_ptr<Connection> c(new Connection());
  c->display_ = d;
  c->screen_ = DefaultScreen(d);
  c->root_ = RootWindow(d, c->screen_);

  XVisualInfo want{};
  want.screen = c->screen_;
  want.depth = 24;
  want.c_class = TrueColor;
  int count = 0;
  XVisualInfo* found = XGetVisualInfo(d, VisualScreenMask | VisualDepthMask | VisualClassMask,
                                      &want, &count);
  for (int i = 0; i < count && found; ++i) {
    // With these masks a pixel is plain 0xRRGGBB: 0x336699 is red 0x33, green 0x66, blue 0x99,
    // with no shifting. The fallback visual below makes no such promise, so direct_pixels_ is not
    // set there.
    if (found[i].red_mask == 0xFF0000 && found[i].green_mask == 0xFF00 &&
        found[i].blue_mask == 0xFF) {
      c->visual_ = found[i].visual;
      c->depth_ = 24;
      c->direct_pixels_ = true;
      break;
    }
  }
  if (found) XFree(found);
  if (!c->visual_) {
    c->visual_ = DefaultVisual(d, c->screen_);
    c->depth_ = DefaultDepth(d, c->screen_);
  }

  int major = 0, minor = 0;
  Bool pixmaps = False;
  // Shared memory works only when the server is on this machine; Attach failures are caught
  // when an image is first made.
  c->has_shm_ = XShmQueryExtension(d) && XShmQueryVersion(d, &major, &minor, &pixmaps);
  int fixes_error = 0;
  c->has_xfixes_ = XFixesQueryExtension(d, &c->xfixes_event_base_, &fixes_error);
  if (c->has_xfixes_) {
    // XFixes expects the client to state its version before it uses other requests of the
    // extension.
    int fmajor = 5, fminor = 0;
    XFixesQueryVersion(d, &fmajor, &fminor);
  }

  // The order must follow the members of Atoms, because the results are copied over by position.
  // The assertion below catches a wrong count, not two swapped names.
  const char* names[] = {
      "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_STATE", "WM_TRANSIENT_FOR",
      "_NET_WM_NAME", "_NET_WM_ICON", "_NET_WM_PID", "_NET_WM_PING", "_NET_WM_STATE",
      "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
      "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
      "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_UTILITY",
      "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_USER_TIME", "_NET_FRAME_EXTENTS",
      "_NET_REQUEST_FRAME_EXTENTS", "_NET_WORKAREA", "_NET_CURRENT_DESKTOP",
      "_NET_ACTIVE_WINDOW", "_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_MOTIF_WM_HINTS",
      "UTF8_STRING", "TARGETS", "MULTIPLE", "TIMESTAMP", "INCR", "ATOM", "ATOM_PAIR",
      "CLIPBOARD", "_TAVELO_CLIPBOARD", "_TAVELO_CLIPBOARD_TARGETS",
      "XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave", "XdndDrop",
      "XdndFinished", "XdndSelection", "XdndTypeList", "XdndActionCopy", "XdndActionMove",
      "XdndActionLink", "text/uri-list", "_TAVELO_DROP"};
  constexpr int kCount = sizeof names / sizeof names[0];
  static_assert(sizeof(Atoms) == kCount * sizeof(Atom), "one name per atom");
  Atom atoms[kCount];
  XInternAtoms(d, const_cast<char**>(names), kCount, False, atoms);
  Atom* dst = reinterpret_cast<Atom*>(&c->atoms_);
  for (int i = 0; i < kCount; ++i) dst[i] = atoms[i];
  return c;
}

Connection::~Connection() {
  if (display_) XCloseDisplay(display_);
}

// An invalid atom raises an X error and yields a null name; the result is then empty, as for None.
std::string Connection::AtomName(Atom atom) const {
  if (atom == None) return {};
  Trap();
  char* name = XGetAtomName(display_, atom);
  Untrap();
  std::string out = name ? name : "";
  if (name) XFree(name);
  return out;
}

// The sync brings in errors of earlier requests before the count is cleared, so they are not
// blamed on the bracketed ones. Pairs do not nest: an inner Trap or Untrap wipes what the outer
// one has counted.
void Connection::Trap() const {
  XSync(display_, False);
  g_errors.store(0);
}

// Errors arrive asynchronously; without the sync a failed request could still look successful.
// Each call costs a round trip.
bool Connection::Untrap() const {
  XSync(display_, False);
  return g_errors.exchange(0) != 0;
}

SIZE Connection::ScreenSize() const {
  return SIZE{DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
}

bool Connection::ReadLongs(Window w, Atom property, Atom type, std::vector<long>* out,
                           long max_items) const {
  Atom actual = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  out->clear();
  if (XGetWindowProperty(display_, w, property, 0, max_items, False, type, &actual, &format, &n,
                         &after, &data) != Success)
    return false;
  // A missing property or another type fails here. An existing but empty one succeeds with no
  // items, so callers check the size too.
  const bool ok = data && format == 32 && (type == AnyPropertyType || actual == type);
  if (ok) {
    const long* v = reinterpret_cast<const long*>(data);
    out->assign(v, v + n);
  }
  if (data) XFree(data);
  return ok;
}

RECT Connection::WorkArea() const {
  const SIZE s = ScreenSize();
  RECT full{0, 0, s.cx, s.cy};
  std::vector<long> area, desktop;
  if (!ReadLongs(root_, atoms_.net_workarea, XA_CARDINAL, &area) || area.size() < 4) return full;
  size_t index = 0;
  // The property holds four values per desktop. With 8 values, desktop 1 starts at index 4, since
  // 1 * 4 + 4 fits; desktop 2 would need 12, so the first desktop's area is used.
  if (ReadLongs(root_, atoms_.net_current_desktop, XA_CARDINAL, &desktop, 1) && !desktop.empty() &&
      desktop[0] >= 0 && static_cast<size_t>(desktop[0]) * 4 + 4 <= area.size())
    index = static_cast<size_t>(desktop[0]) * 4;
  // Position and size become edges: 0, 30, 1920, 1050 gives top 30 and bottom 1080.
  RECT r{static_cast<LONG>(area[index]), static_cast<LONG>(area[index + 1]),
         static_cast<LONG>(area[index] + area[index + 2]),
         static_cast<LONG>(area[index + 1] + area[index + 3])};
  // A work area outside the screen or empty is a window manager's mistake; ignore it.
  if (r.left < 0 || r.top < 0 || r.right > s.cx || r.bottom > s.cy || r.left >= r.right ||
      r.top >= r.bottom)
    return full;
  return r;
}

bool Connection::HasWindowManager() const {
  std::vector<long> check;
  return ReadLongs(root_, atoms_.net_supporting_wm_check, XA_WINDOW, &check, 1) && !check.empty() &&
         check[0] != 0;
}

}  // namespace tavelo::platform::display::x11
