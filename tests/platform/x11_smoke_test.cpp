// The X11 display on a real server: each test starts its own Xvfb on a free display number and
// talks to the program's windows as a second client would. Waits for the server are bounded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/x11/clipboard_formats.h"
#include "platform/display/x11/clipboard_transport.h"
#include "platform/display/x11/x11_backend.h"
#include "platform/user/core.h"
#include "platform/user/drop_hook.h"
#include "platform/embedded_resources.h"
#include "platform/win32.h"
#include "cursor_files.h"
#include "frame_metrics.h"
#include "xvfb_server.h"

// After gtest and our headers: Xlib's macros (None, Bool, Status) would clash with them.
#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include "x11_client.h"
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

using tavelo::platform::display::ClipboardItem;
using tavelo::platform::display::Current;
using tavelo::platform::display::Install;
using tavelo::platform::display::x11::ClipboardTransport;
using tavelo::platform::display::x11::Connection;
using tavelo::platform::display::x11::X11Backend;

using xvfb_test::MonotonicMs;
using Xvfb = xvfb_test::XvfbServer;

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
std::vector<Logged> g_log;

// Paints the whole client area in one colour, the way the smoke windows show themselves.
void PaintSolid(HWND h, COLORREF colour) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
  EndPaint(h, &ps);
}

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  g_log.push_back({h, m, wp, lp});
  if (m == WM_PAINT) {
    PaintSolid(h, RGB(0, 0, 255));
    return 0;
  }
  if (m == WM_CLOSE) return 0;  // the test only wants to see it
  return DefWindowProcW(h, m, wp, lp);
}

LRESULT CALLBACK ChildProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  g_log.push_back({h, m, wp, lp});
  if (m == WM_PAINT) {
    PaintSolid(h, RGB(255, 0, 0));
    return 0;
  }
  return DefWindowProcW(h, m, wp, lp);
}

// A child that shows hover by holding the capture with no button down, as the toolkit's buttons
// do: captured while the pointer is inside its client area, released outside.
LRESULT CALLBACK HoverProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  g_log.push_back({h, m, wp, lp});
  if (m == WM_MOUSEMOVE) {
    RECT c;
    GetClientRect(h, &c);
    const bool inside = PtInRect(&c, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) != FALSE;
    if (inside && GetCapture() != h) SetCapture(h);
    if (!inside && GetCapture() == h) ReleaseCapture();
    return 0;
  }
  return ChildProc(h, m, wp, lp);
}

const Logged* Find(HWND h, UINT msg) {
  for (const Logged& l : g_log)
    if ((!h || l.hwnd == h) && l.msg == msg) return &l;
  return nullptr;
}

class X11Smoke : public ::testing::Test {
 protected:
  virtual int Depth() const { return 24; }
  void SetUp() override {
    std::string why;
    if (!server_.Start(Depth(), &why)) {
      if (why == xvfb_test::kNotInstalled) GTEST_SKIP() << "skipped: " << why;
      FAIL() << why;
    }
    std::string error;
    auto backend = X11Backend::Open(server_.display().c_str(), &error);
    ASSERT_TRUE(backend) << error;
    backend_ = backend.get();
    Install(std::move(backend));
    other_ = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(other_, nullptr);
    g_log.clear();
  }
  void TearDown() override {
    for (HWND h : windows_) DestroyWindow(h);
    if (backend_) Install(nullptr);
    if (other_) XCloseDisplay(other_);
  }

  // Runs the program's loop until done() or the time is up.
  bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 10000) {
    const int64_t deadline = MonotonicMs() + timeout_ms;
    for (;;) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (done()) return true;
      if (MonotonicMs() >= deadline) return false;
      Current().Wait(20);
    }
  }

  HWND MakeFrame() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = WTEXT("SmokeFrame");
    RegisterClassExW(&wc);
    wc.lpfnWndProc = ChildProc;
    wc.lpszClassName = WTEXT("SmokeChild");
    RegisterClassExW(&wc);
    HWND top = CreateWindowExW(0, WTEXT("SmokeFrame"), WTEXT("Smoke"),
                               WS_OVERLAPPEDWINDOW, 40, 30, 300, 200, nullptr, nullptr, nullptr,
                               nullptr);
    windows_.push_back(top);
    return top;
  }

  // The program's native window, found the way another client would: by its title.
  Window NativeByTitle(const char* title) { return xvfb_test::NativeByTitle(other_, title); }
  uint32_t ScreenPixel(int x, int y) { return xvfb_test::ScreenPixel(other_, x, y); }

  // Shows the frame with a red child and waits until the screen has both colours.
  void PaintAndRead(HWND top, uint32_t red, uint32_t blue) {
    HWND child = CreateWindowExW(0, WTEXT("SmokeChild"), WTEXT(""), WS_CHILD | WS_VISIBLE, 20,
                                 10, 100, 50, top, nullptr, nullptr, nullptr);
    ASSERT_TRUE(child);
    ShowWindow(top, SW_SHOW);
    UpdateWindow(top);
    POINT c{0, 0}, f{0, 0};
    ClientToScreen(child, &c);
    ClientToScreen(top, &f);
    EXPECT_TRUE(PumpUntil([&] {
      return ScreenPixel(c.x + 50, c.y + 25) == red && ScreenPixel(f.x + 5, f.y + 150) == blue;
    })) << std::hex << ScreenPixel(c.x + 50, c.y + 25) << " " << ScreenPixel(f.x + 5, f.y + 150);
  }

  // Puts text on the clipboard as the program copies it.
  static void CopyText(HWND owner, const std::u16string& text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
    std::memcpy(GlobalLock(h), text.c_str(), (text.size() + 1) * 2);
    GlobalUnlock(h);
    SetClipboardData(CF_UNICODETEXT, h);
    CloseClipboard();
  }

  // A keycode without symbols, given this one keysym; 0 if there is none.
  int SpareKeyAs(KeySym sym) {
    int min = 0, max = 0, per = 0;
    XDisplayKeycodes(other_, &min, &max);
    KeySym* map = XGetKeyboardMapping(other_, static_cast<KeyCode>(min), max - min + 1, &per);
    int spare = 0;
    for (int k = max; k >= min && !spare; --k) {
      bool empty = true;
      for (int i = 0; i < per; ++i) empty = empty && map[(k - min) * per + i] == NoSymbol;
      if (empty) spare = k;
    }
    XFree(map);
    if (spare) XChangeKeyboardMapping(other_, spare, 1, &sym, 1);
    XSync(other_, False);
    return spare;
  }

  // Keys go where the server's focus is; the layer's own focus is set long before that.
  bool HasServerFocus(const char* title) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(other_, &focus, &revert);
    return focus != 0 && focus == NativeByTitle(title);
  }

  // Asks the program for the CLIPBOARD in one target, as another client pastes; the data, with
  // its type in *type, or nothing when refused or unanswered.
  std::optional<std::string> Paste(const char* target, Atom* type = nullptr) {
    const Atom clipboard = XInternAtom(other_, "CLIPBOARD", False);
    const Atom prop = XInternAtom(other_, "SMOKE_PASTE", False);
    if (!paste_window_)
      paste_window_ = XCreateSimpleWindow(other_, DefaultRootWindow(other_), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(other_, clipboard, XInternAtom(other_, target, False), prop, paste_window_,
                      CurrentTime);
    XFlush(other_);
    XEvent ev{};
    if (!PumpUntil([&] { return XCheckTypedWindowEvent(other_, paste_window_, SelectionNotify, &ev); }) ||
        ev.xselection.property != prop)
      return std::nullopt;
    Atom actual = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(other_, paste_window_, prop, 0, 1 << 20, True, AnyPropertyType, &actual,
                       &format, &n, &after, &data);
    if (type) *type = actual;
    std::string out;
    if (data) out.assign(reinterpret_cast<char*>(data), n * (format == 32 ? sizeof(long) : format / 8));
    if (data) XFree(data);
    return out;
  }

  Window paste_window_ = 0;
  Xvfb server_;
  X11Backend* backend_ = nullptr;
  Display* other_ = nullptr;
  std::vector<HWND> windows_;
};

TEST_F(X11Smoke, WindowPaintsTakesInputAndCloses) {
  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  HWND child = CreateWindowExW(0, WTEXT("SmokeChild"), WTEXT(""), WS_CHILD | WS_VISIBLE, 20, 10,
                               100, 50, top, nullptr, nullptr, nullptr);
  ASSERT_TRUE(child);
  ShowWindow(top, SW_SHOW);
  UpdateWindow(top);

  POINT c{0, 0}, f{0, 0};
  ClientToScreen(child, &c);
  ClientToScreen(top, &f);
  // The screenshot shows the child's red over the frame's blue.
  ASSERT_TRUE(PumpUntil([&] {
    return ScreenPixel(c.x + 50, c.y + 25) == 0xFF0000 && ScreenPixel(f.x + 5, f.y + 150) == 0x0000FF;
  })) << std::hex << ScreenPixel(c.x + 50, c.y + 25) << " " << ScreenPixel(f.x + 5, f.y + 150);
  const Window native = NativeByTitle("Smoke");
  ASSERT_NE(native, 0u);

  // A click on the child, at client point (5, 6).
  XTestFakeMotionEvent(other_, 0, c.x + 5, c.y + 6, CurrentTime);
  XTestFakeButtonEvent(other_, 1, True, CurrentTime);
  XTestFakeButtonEvent(other_, 1, False, CurrentTime);
  XFlush(other_);
  ASSERT_TRUE(PumpUntil([&] { return Find(child, WM_LBUTTONUP) != nullptr; }));
  const Logged* down = Find(child, WM_LBUTTONDOWN);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->lp, MAKELPARAM(5, 6));
  EXPECT_EQ(down->wp & MK_LBUTTON, WPARAM{MK_LBUTTON});
  // Out of the window onto the bare screen: the layer forgets the window under the pointer.
  ASSERT_NE(tavelo::platform::user::S().last_mouse_window, nullptr);
  XTestFakeMotionEvent(other_, 0, 2, 2, CurrentTime);
  XFlush(other_);
  ASSERT_TRUE(PumpUntil([&] { return tavelo::platform::user::S().last_mouse_window == nullptr; }));
  XTestFakeMotionEvent(other_, 0, c.x + 5, c.y + 6, CurrentTime);
  XFlush(other_);

  // A wheel step away from the user.
  XTestFakeButtonEvent(other_, 4, True, CurrentTime);
  XTestFakeButtonEvent(other_, 4, False, CurrentTime);
  XFlush(other_);
  ASSERT_TRUE(PumpUntil([&] { return Find(nullptr, WM_MOUSEWHEEL) != nullptr; }));
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Find(nullptr, WM_MOUSEWHEEL)->wp), WHEEL_DELTA);

  // The key 'a': the virtual key, its scan code, and the character.
  ASSERT_TRUE(PumpUntil([&] { return HasServerFocus("Smoke"); }));
  const KeyCode a = XKeysymToKeycode(other_, XK_a);
  XTestFakeKeyEvent(other_, a, True, CurrentTime);
  XTestFakeKeyEvent(other_, a, False, CurrentTime);
  XFlush(other_);
  ASSERT_TRUE(PumpUntil([&] { return Find(nullptr, WM_KEYUP) && Find(nullptr, WM_CHAR); }));
  const Logged* key = Find(nullptr, WM_KEYDOWN);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->wp, WPARAM{'A'});
  EXPECT_EQ((key->lp >> 16) & 0xFF, 0x1E);
  EXPECT_EQ(Find(nullptr, WM_CHAR)->wp, WPARAM{'a'});

  // The window manager's close button.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = native;
  close.xclient.message_type = XInternAtom(other_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(other_, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(other_, native, False, NoEventMask, &close);
  XFlush(other_);
  ASSERT_TRUE(PumpUntil([&] { return Find(top, WM_CLOSE) != nullptr; }));
}

TEST_F(X11Smoke, HoverByCaptureEndsWhenThePointerLeavesTheWindow) {
  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = HoverProc;
  wc.lpszClassName = WTEXT("SmokeHover");
  RegisterClassExW(&wc);
  HWND hover = CreateWindowExW(0, WTEXT("SmokeHover"), WTEXT(""), WS_CHILD | WS_VISIBLE, 20, 10,
                               100, 50, top, nullptr, nullptr, nullptr);
  ASSERT_TRUE(hover);
  ShowWindow(top, SW_SHOW);
  UpdateWindow(top);
  POINT c{0, 0};
  ClientToScreen(hover, &c);
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(c.x + 50, c.y + 25) == 0xFF0000; }));
  XTestFakeMotionEvent(other_, 0, c.x + 5, c.y + 6, CurrentTime);
  XFlush(other_);
  ASSERT_TRUE(PumpUntil([&] { return GetCapture() == hover; }));
  g_log.clear();
  // Onto the bare screen, past the window: the leave brings one last move, outside.
  XTestFakeMotionEvent(other_, 0, 2, 2, CurrentTime);
  XFlush(other_);
  ASSERT_TRUE(PumpUntil([&] { return GetCapture() == nullptr; }));
  const Logged* last = nullptr;
  for (const Logged& l : g_log)
    if (l.hwnd == hover && l.msg == WM_MOUSEMOVE) last = &l;
  ASSERT_TRUE(last);
  EXPECT_EQ(GET_X_LPARAM(last->lp), 2 - c.x);
  EXPECT_EQ(GET_Y_LPARAM(last->lp), 2 - c.y);
}

// A window manager (here the second client) frames the program's window; the frame metrics are
// read off that frame, and a dialog made afterwards shows the same frame.
TEST_F(X11Smoke, FrameMetricsAgreeWithTheWindowManagersFrame) {
  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  ShowWindow(top, SW_SHOW);
  const Window native = NativeByTitle("Smoke");
  ASSERT_NE(native, 0u);
  const long extents[4] = {3, 3, 26, 4};  // left, right, top, bottom
  XChangeProperty(other_, native, XInternAtom(other_, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
  XFlush(other_);
  const std::vector<int> framed = {3, 26, 3, 4};
  ASSERT_TRUE(PumpUntil([&] { return frame_metrics::Measured(top) == framed; }));
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 22);
  EXPECT_EQ(GetSystemMetrics(SM_CYSIZE), 21);
  EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(SM_CYDLGFRAME), 4);
  EXPECT_EQ(frame_metrics::Measured(top), frame_metrics::FromMetrics(WS_OVERLAPPEDWINDOW, 0));
  HWND dialog = CreateWindowExW(0, WTEXT("SmokeFrame"), WTEXT("Dialog"), WS_POPUP | WS_CAPTION, 60, 60,
                                200, 100, top, nullptr, nullptr, nullptr);
  ASSERT_TRUE(dialog);
  windows_.push_back(dialog);
  EXPECT_EQ(frame_metrics::Measured(dialog), frame_metrics::FromMetrics(WS_POPUP | WS_CAPTION, 0));
}

// The user switches the keyboard to its second layout (Russian): the keyboard layout the program
// sees follows the active XKB group.
TEST_F(X11Smoke, KeyboardLayoutFollowsTheActiveGroup) {
  const std::string display = server_.display();
  const char* argv[] = {"setxkbmap", "-display", display.c_str(), "-layout", "us,ru", nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "setxkbmap", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    GTEST_SKIP() << "skipped: setxkbmap is missing";
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  ShowWindow(top, SW_SHOW);
  auto language = [] { return LOWORD(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0))); };
  XkbLockGroup(other_, XkbUseCoreKbd, 1);
  XFlush(other_);
  ASSERT_TRUE(PumpUntil([&] { return language() == 0x0419; })) << std::hex << language();
  XkbLockGroup(other_, XkbUseCoreKbd, 0);
  XFlush(other_);
  ASSERT_TRUE(PumpUntil([&] { return language() == 0x0409; })) << std::hex << language();
}

// Any client may set _NET_FRAME_EXTENTS on the program's window. Values no frame can have
// (past the screen, negative, or overflowing a coordinate) are ignored: the window keeps its
// frame and the frame metrics keep theirs; a sane frame set afterwards is taken.
TEST_F(X11Smoke, HostileFrameExtentsAreIgnored) {
  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  ShowWindow(top, SW_SHOW);
  const Window native = NativeByTitle("Smoke");
  ASSERT_NE(native, 0u);
  const Atom extents = XInternAtom(other_, "_NET_FRAME_EXTENTS", False);
  auto set = [&](std::vector<long> v) {
    XChangeProperty(other_, native, extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(v.data()), 4);
    XFlush(other_);
  };
  const std::vector<int> unframed = frame_metrics::Measured(top);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const std::vector<std::vector<long>> hostile = {
      {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, {-50, -50, -50, -50}, {0, 0, 100000, 0}};
  for (const auto& v : hostile) {
    set(v);
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(frame_metrics::Measured(top), unframed) << v[0] << " " << v[2];
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), caption);
  }
  set({2, 2, 20, 2});
  const std::vector<int> framed = {2, 20, 2, 2};
  EXPECT_TRUE(PumpUntil([&] { return frame_metrics::Measured(top) == framed; }));
}

// A clipboard owner that answers slowly (an INCR transfer a byte at a time) and never answers
// its private targets holds the program for the read limit at most, and only the private
// targets the program knows are asked for.
TEST_F(X11Smoke, ASlowClipboardOwnerHoldsTheProgramNoLongerThanTheReadLimit) {
  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  backend_->clipboard().SetReadLimits(300, 1200);
  RegisterClipboardFormatA("Slow 3");
  std::atomic<bool> owned{false}, stop{false};
  std::atomic<int> private_asks{0};
  std::thread owner([&] {
    Display* d = XOpenDisplay(server_.display().c_str());
    if (!d) return;
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False), targets = XInternAtom(d, "TARGETS", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False), incr = XInternAtom(d, "INCR", False);
    std::vector<Atom> offered = {targets, utf8};
    for (int i = 0; i < 20; ++i)
      for (const std::string& t : tavelo::platform::display::x11::TargetsForFormat(0xC000, "Slow " + std::to_string(i)))
        offered.push_back(XInternAtom(d, t.c_str(), False));
    XSetSelectionOwner(d, clipboard, w, CurrentTime);
    XSync(d, False);
    owned = true;
    Window drip_to = 0;
    Atom drip_property = None;
    int64_t next_drip = 0;
    while (!stop) {
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, 20);
      while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == PropertyNotify && e.xproperty.window == drip_to && e.xproperty.state == PropertyDelete)
          next_drip = MonotonicMs() + 250;  // the next byte, slowly
        if (e.type != SelectionRequest) continue;
        const XSelectionRequestEvent& r = e.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = r.property;
        if (r.target == targets) {
          XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
        } else if (r.target == utf8) {
          XSelectInput(d, r.requestor, PropertyChangeMask);
          const long size = 1000;
          XChangeProperty(d, r.requestor, r.property, incr, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&size), 1);
          drip_to = r.requestor;
          drip_property = r.property;
        } else {
          ++private_asks;  // never answered
          continue;
        }
        XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(d);
      }
      if (next_drip && MonotonicMs() >= next_drip) {
        next_drip = 0;
        XChangeProperty(d, drip_to, drip_property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>("x"), 1);
        XFlush(d);
      }
    }
    XCloseDisplay(d);
  });
  while (!owned) std::this_thread::yield();
  EXPECT_TRUE(PumpUntil([&] { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }));
  const int64_t start = MonotonicMs();
  ASSERT_TRUE(OpenClipboard(top));
  const int64_t took = MonotonicMs() - start;
  CloseClipboard();
  stop = true;
  owner.join();
  EXPECT_LT(took, 2500);
  EXPECT_LE(private_asks.load(), 1);  // only "Slow 3", the one the program knows
}

// Another client sends the program's clipboard owner a forged request that names one of the
// program's own windows as the requestor. It is refused: nothing is written to that window and
// its events (clicks here) keep coming.
TEST_F(X11Smoke, AForgedSelectionRequestForOneOfOurWindowsIsRefused) {
  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  ShowWindow(top, SW_SHOW);
  UpdateWindow(top);
  const Window native = NativeByTitle("Smoke");
  ASSERT_NE(native, 0u);
  backend_->clipboard().SetChunkSize(16);  // the text goes through INCR
  CopyText(top, std::u16string(200, u'z'));
  const Atom clipboard = XInternAtom(other_, "CLIPBOARD", False);
  const Window owner = XGetSelectionOwner(other_, clipboard);
  ASSERT_NE(owner, 0u);
  const Atom property = XInternAtom(other_, "FORGED", False);
  XEvent forged{};
  forged.xselectionrequest.type = SelectionRequest;
  forged.xselectionrequest.owner = owner;
  forged.xselectionrequest.requestor = native;
  forged.xselectionrequest.selection = clipboard;
  forged.xselectionrequest.target = XInternAtom(other_, "UTF8_STRING", False);
  forged.xselectionrequest.property = property;
  forged.xselectionrequest.time = CurrentTime;
  XSendEvent(other_, owner, False, NoEventMask, &forged);
  XFlush(other_);
  PumpUntil([] { return false; }, 300);
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(other_, native, property, 0, 16, False, AnyPropertyType, &type, &format, &n, &after, &data);
  if (data) XFree(data);
  EXPECT_EQ(type, static_cast<Atom>(None));
  // The window still hears clicks.
  POINT c{10, 10};
  ClientToScreen(top, &c);
  g_log.clear();
  XTestFakeMotionEvent(other_, 0, c.x, c.y, CurrentTime);
  XTestFakeButtonEvent(other_, 1, True, CurrentTime);
  XTestFakeButtonEvent(other_, 1, False, CurrentTime);
  XFlush(other_);
  EXPECT_TRUE(PumpUntil([&] { return Find(top, WM_LBUTTONUP) != nullptr; }, 3000));
}

// Copy in the program, paste in another client; then the other way round, large enough that
// the data comes in pieces (INCR).
TEST_F(X11Smoke, ClipboardTextTravelsBothWays) {
  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  CopyText(top, u"h\u00e9llo\r\nworld");

  EXPECT_EQ(Paste("UTF8_STRING"), "h\xc3\xa9llo\nworld");
  EXPECT_EQ(Paste("text/plain;charset=utf-8"), "h\xc3\xa9llo\nworld");
  EXPECT_EQ(Paste("STRING"), std::nullopt);

  // Another program copies 300 000 characters; its owner thread serves them in 4 KB pieces.
  std::string big;
  for (int i = 0; i < 30000; ++i) big += "line " + std::to_string(i % 10) + "..\n";
  std::string error;
  auto conn = Connection::Open(server_.display().c_str(), &error);
  ASSERT_TRUE(conn) << error;
  std::atomic<bool> owned{false}, stop{false};
  std::thread owner([&] {
    ClipboardTransport transport(*conn);
    transport.SetChunkSize(4096);
    std::vector<uint8_t> bytes(big.begin(), big.end());
    std::u16string wide;
    for (char ch : big) wide.push_back(static_cast<char16_t>(ch));
    std::vector<uint8_t> w16;
    for (char16_t u : wide) w16.push_back(static_cast<uint8_t>(u)), w16.push_back(0);
    w16.push_back(0), w16.push_back(0);
    transport.Publish({ClipboardItem{CF_UNICODETEXT, "", w16}}, CurrentTime);
    owned = true;
    Display* d = conn->display();
    while (!stop) {
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, 20);
      while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        transport.HandleEvent(e);
      }
    }
  });
  while (!owned) std::this_thread::yield();
  ASSERT_TRUE(PumpUntil([&] { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }));
  ASSERT_TRUE(OpenClipboard(top));
  HANDLE got = GetClipboardData(CF_UNICODETEXT);
  std::u16string pasted;
  if (got) {
    const char16_t* p = static_cast<const char16_t*>(GlobalLock(got));
    if (p) pasted.assign(p);
    GlobalUnlock(got);
  }
  CloseClipboard();
  stop = true;
  owner.join();
  std::u16string expected;
  for (char ch : big) {
    if (ch == '\n') expected.push_back(u'\r');
    expected.push_back(static_cast<char16_t>(ch));
  }
  EXPECT_EQ(pasted.size(), expected.size());
  EXPECT_TRUE(pasted == expected);
}

// Drags the message loop handed to the drop handler, which answers copy.
std::vector<tavelo::platform::display::InputEvent> g_drags;
DWORD RecordDrag(const tavelo::platform::display::InputEvent& e) {
  g_drags.push_back(e);
  return DROPEFFECT_COPY;
}

// Files dragged from another client: the program hears enter and drop with the local paths,
// and the source hears that the drop was taken.
TEST_F(X11Smoke, DroppedFilesArriveAsLocalPaths) {
  using tavelo::platform::display::InputEvent;
  g_drags.clear();
  tavelo::platform::user::SetDropHandler(&RecordDrag);
  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  ShowWindow(top, SW_SHOW);
  Window native = 0;
  ASSERT_TRUE(PumpUntil([&] { return (native = NativeByTitle("Smoke")) != 0; }));

  auto atom = [&](const char* name) { return XInternAtom(other_, name, False); };
  const Atom uri_list = atom("text/uri-list"), copy = atom("XdndActionCopy");
  Window source = XCreateSimpleWindow(other_, DefaultRootWindow(other_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(other_, atom("XdndSelection"), source, CurrentTime);
  auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
    xvfb_test::SendXdndMessage(other_, native, source, type, l1, l2, l3, l4);
  };
  // The source's side: answers the request for the data, collects what it is told.
  std::vector<XClientMessageEvent> told;
  auto serve = [&] {
    XEvent e;
    while (XPending(other_)) {
      XNextEvent(other_, &e);
      if (e.type == ClientMessage && e.xclient.window == source) told.push_back(e.xclient);
      if (e.type == SelectionRequest) {
        const std::string list = "# dragged\r\nfile:///tmp/a%20b.txt\r\nfile:///tmp/c\r\nhttp://x/y\r\n";
        xvfb_test::AnswerSelection(other_, e.xselectionrequest, uri_list, list);
      }
    }
  };
  auto told_about = [&](const char* type) -> const XClientMessageEvent* {
    for (const XClientMessageEvent& m : told)
      if (m.message_type == atom(type)) return &m;
    return nullptr;
  };

  send("XdndEnter", 5L << 24, static_cast<long>(uri_list), 0, 0);
  send("XdndPosition", 0, (100L << 16) | 80, CurrentTime, static_cast<long>(copy));
  ASSERT_TRUE(PumpUntil([&] { serve(); return told_about("XdndStatus") != nullptr && !g_drags.empty(); }));
  EXPECT_EQ(told_about("XdndStatus")->data.l[1] & 1, 1) << "accepted";
  EXPECT_EQ(static_cast<Atom>(told_about("XdndStatus")->data.l[4]), copy);
  EXPECT_EQ(g_drags[0].kind, InputEvent::kDragEnter);
  EXPECT_EQ(g_drags[0].point.x, 100);
  EXPECT_EQ(g_drags[0].point.y, 80);

  send("XdndDrop", 0, CurrentTime, 0, 0);
  ASSERT_TRUE(PumpUntil([&] {
    serve();
    return told_about("XdndFinished") != nullptr && g_drags.back().kind == InputEvent::kDrop;
  }));
  EXPECT_EQ(told_about("XdndFinished")->data.l[1] & 1, 1) << "taken";
  EXPECT_EQ(g_drags.back().paths, (std::vector<std::string>{"/tmp/a b.txt", "/tmp/c"}));
  tavelo::platform::user::SetDropHandler(nullptr);
}

// A copy outlives the program: at the end a running clipboard manager is handed the text.
TEST_F(X11Smoke, ClipboardManagerKeepsTheCopyAtExit) {
  std::string error;
  auto conn = Connection::Open(server_.display().c_str(), &error);
  ASSERT_TRUE(conn) << error;
  Display* m = conn->display();
  auto atom = [&](const char* name) { return XInternAtom(m, name, False); };
  Window manager = XCreateSimpleWindow(m, DefaultRootWindow(m), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(m, atom("CLIPBOARD_MANAGER"), manager, CurrentTime);
  XSync(m, False);
  std::atomic<bool> stop{false};
  std::string saved;
  std::thread keeper([&] {
    // A small clipboard manager: on SAVE_TARGETS it fetches the text and answers.
    bool fetching = false;
    XEvent request{};
    while (!stop) {
      pollfd p{ConnectionNumber(m), POLLIN, 0};
      poll(&p, 1, 20);
      while (XPending(m)) {
        XEvent e;
        XNextEvent(m, &e);
        if (e.type == SelectionRequest && e.xselectionrequest.target == atom("SAVE_TARGETS")) {
          request = e;
          fetching = true;
          XConvertSelection(m, atom("CLIPBOARD"), atom("UTF8_STRING"), atom("KEPT"), manager,
                            CurrentTime);
          XFlush(m);
        } else if (e.type == SelectionNotify && fetching) {
          Atom type = 0;
          int format = 0;
          unsigned long n = 0, after = 0;
          unsigned char* data = nullptr;
          XGetWindowProperty(m, manager, atom("KEPT"), 0, 1 << 20, True, AnyPropertyType, &type,
                             &format, &n, &after, &data);
          if (data) saved.assign(reinterpret_cast<char*>(data), n), XFree(data);
          xvfb_test::NotifySelection(m, request.xselectionrequest);
          fetching = false;
        }
      }
    }
  });

  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  CopyText(top, u"kept");
  DestroyWindow(top);
  windows_.clear();
  Install(nullptr);  // the program ends its display
  backend_ = nullptr;
  stop = true;
  keeper.join();
  EXPECT_EQ(saved, "kept");
}

// An image and a registered format offered to other programs, each under its target.
TEST_F(X11Smoke, ClipboardOffersImagesAndRegisteredFormats) {
  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  // A 1 x 1 top-down 32-bit DIB.
  std::vector<uint8_t> dib(40 + 4, 0);
  dib[0] = 40;
  dib[4] = 1;
  dib[8] = 0xFF, dib[9] = 0xFF, dib[10] = 0xFF, dib[11] = 0xFF;  // height -1
  dib[12] = 1;
  dib[14] = 32;
  dib[40] = 0x11, dib[41] = 0x22, dib[42] = 0x33;
  const std::string chart = "chart bytes\0with a NUL";
  const UINT format = RegisterClipboardFormatA("Tavelo Chart");
  ASSERT_TRUE(OpenClipboard(top));
  EmptyClipboard();
  auto block = [](const void* p, size_t n) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), p, n);
    GlobalUnlock(h);
    return h;
  };
  SetClipboardData(CF_DIB, block(dib.data(), dib.size()));
  SetClipboardData(format, block(chart.data(), chart.size()));
  CloseClipboard();

  Atom type = 0;
  const std::optional<std::string> targets = Paste("TARGETS", &type);
  ASSERT_TRUE(targets);
  EXPECT_EQ(type, XA_ATOM);
  std::vector<std::string> names;
  for (size_t i = 0; i + sizeof(long) <= targets->size(); i += sizeof(long)) {
    long a = 0;
    std::memcpy(&a, targets->data() + i, sizeof a);
    char* name = XGetAtomName(other_, static_cast<Atom>(a));
    names.push_back(name ? name : "");
    if (name) XFree(name);
  }
  for (const char* want : {"TARGETS", "image/bmp", "application/x-tavelo-format-Tavelo%20Chart"})
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;

  const std::optional<std::string> bmp = Paste("image/bmp");
  ASSERT_TRUE(bmp);
  ASSERT_EQ(bmp->size(), 14 + dib.size());
  EXPECT_EQ(bmp->substr(0, 2), "BM");
  EXPECT_EQ(static_cast<uint8_t>((*bmp)[10]), 54) << "pixels right after the header";
  EXPECT_EQ(bmp->substr(14), std::string(dib.begin(), dib.end()));
  // Registered data may hold more than the program wrote (the block is the clipboard's size).
  const std::optional<std::string> mine = Paste("application/x-tavelo-format-Tavelo%20Chart");
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->substr(0, chart.size()), chart);
}

// A dead key composes through the input method, as on a layout with accents: the accent alone
// gives no character, the letter after it gives the accented one.
TEST_F(X11Smoke, DeadKeyComposesThroughTheInputMethod) {
  const int spare = SpareKeyAs(XK_dead_acute);
  ASSERT_NE(spare, 0);

  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  ShowWindow(top, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return HasServerFocus("Smoke"); }));
  g_log.clear();
  const KeyCode e = XKeysymToKeycode(other_, XK_e);
  for (KeyCode k : {static_cast<KeyCode>(spare), e}) {
    XTestFakeKeyEvent(other_, k, True, CurrentTime);
    XTestFakeKeyEvent(other_, k, False, CurrentTime);
  }
  XFlush(other_);
  ASSERT_TRUE(PumpUntil([&] { return Find(nullptr, WM_CHAR) != nullptr; }));
  std::vector<WPARAM> chars;
  for (const Logged& l : g_log)
    if (l.msg == WM_CHAR) chars.push_back(l.wp);
  EXPECT_EQ(chars, std::vector<WPARAM>{0xE9});
}

// AltGr reaches the program as Windows reports it: a left Ctrl around the right Alt.
TEST_F(X11Smoke, AltGrIsCtrlAndRightAlt) {
  const int alt_gr = SpareKeyAs(XK_ISO_Level3_Shift);
  ASSERT_NE(alt_gr, 0);
  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  ShowWindow(top, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return HasServerFocus("Smoke"); }));
  g_log.clear();
  XTestFakeKeyEvent(other_, static_cast<KeyCode>(alt_gr), True, CurrentTime);
  XTestFakeKeyEvent(other_, static_cast<KeyCode>(alt_gr), False, CurrentTime);
  XFlush(other_);
  std::vector<std::string> keys;
  ASSERT_TRUE(PumpUntil([&] {
    keys.clear();
    for (const Logged& l : g_log) {
      if (l.msg != WM_KEYDOWN && l.msg != WM_KEYUP && l.msg != WM_SYSKEYDOWN && l.msg != WM_SYSKEYUP)
        continue;
      const bool ext = (l.lp >> 24) & 1;
      keys.push_back(std::string(l.msg == WM_KEYDOWN ? "down " : l.msg == WM_KEYUP ? "up " : "sys ") +
                     (l.wp == VK_CONTROL ? "ctrl" : l.wp == VK_MENU ? "alt" : "?") + (ext ? "+ext" : ""));
    }
    return keys.size() >= 4;
  }));
  EXPECT_EQ(keys, (std::vector<std::string>{"down ctrl", "down alt+ext", "up alt+ext", "up ctrl"}));
}

// A cursor from the program's resources is what the server shows over the window.
TEST_F(X11Smoke, ResourceCursorIsShown) {
  // A 4 x 4 .cur file, hot spot (1, 2), of opaque red.
  const std::vector<uint8_t> cur = cursor_files::SolidFile(true, 4, {0, 0, 255, 255}, 1, 2);
  tavelo::platform::RegisterEmbeddedResource(IMAGE_CURSOR, "SMOKE", cur.data(), cur.size());
  HCURSOR cursor = static_cast<HCURSOR>(
      LoadImageA(GetModuleHandleW(nullptr), "SMOKE", IMAGE_CURSOR, 0, 0, 0));
  ASSERT_TRUE(cursor);

  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  ShowWindow(top, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return NativeByTitle("Smoke") != 0; }));
  POINT f{10, 10};
  ClientToScreen(top, &f);
  XTestFakeMotionEvent(other_, 0, f.x, f.y, CurrentTime);
  XFlush(other_);
  ASSERT_TRUE(PumpUntil([&] { return Find(top, WM_MOUSEMOVE) != nullptr; }));
  SetCursor(cursor);
  XFixesCursorImage* image = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    if (image) XFree(image);
    image = XFixesGetCursorImage(other_);
    return image && image->width == 4;
  }));
  EXPECT_EQ(image->height, 4);
  EXPECT_EQ(image->xhot, 1);
  EXPECT_EQ(image->yhot, 2);
  EXPECT_EQ(image->pixels[0] & 0xFFFFFFFF, 0xFFFF0000u);
  XFree(image);
}

// What another client (a window manager, a second instance) reads off the program's window: the
// class icon, the size hints of a sizable window, a mirrored property; and the window manager
// iconifying and maximising it is heard as the program's own size state.
TEST_F(X11Smoke, WindowManagerSeesIconHintsPropertyAndSizeStates) {
  // A 4 x 4 .ico file of opaque red.
  const std::vector<uint8_t> ico = cursor_files::SolidFile(false, 4, {0, 0, 255, 255});
  tavelo::platform::RegisterEmbeddedResource(IMAGE_ICON, "SMOKEICON", ico.data(), ico.size());
  HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleW(nullptr), "SMOKEICON", IMAGE_ICON, 0, 0, 0));
  ASSERT_TRUE(icon);

  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  ShowWindow(top, SW_SHOW);
  Window native = 0;
  ASSERT_TRUE(PumpUntil([&] { return (native = NativeByTitle("Smoke")) != 0; }));
  SetClassLongPtrW(top, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
  SetPropA(top, "TaveloSmokeMark", reinterpret_cast<HANDLE>(0x42));
  auto longs = [&](const char* name, Atom type) {
    std::vector<long> out;
    Atom actual = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(other_, native, XInternAtom(other_, name, False), 0, 1024, False, type, &actual,
                           &format, &n, &after, &data) == Success && data && format == 32)
      out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + n);
    if (data) XFree(data);
    return out;
  };
  std::vector<long> pixels;
  ASSERT_TRUE(PumpUntil([&] { return (pixels = longs("_NET_WM_ICON", XA_CARDINAL)).size() == 18; }));
  EXPECT_EQ(pixels[0], 4);
  EXPECT_EQ(pixels[1], 4);
  EXPECT_EQ(static_cast<unsigned long>(pixels[2]) & 0xFFFFFFFF, 0xFFFF0000u);
  ASSERT_TRUE(PumpUntil([&] { return longs("TaveloSmokeMark", XA_CARDINAL) == std::vector<long>{0x42}; }));

  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(other_, native, &hints, &supplied));
  EXPECT_TRUE(hints.flags & PMinSize);
  EXPECT_EQ(hints.min_width, GetSystemMetrics(SM_CXMINTRACK));  // no frame without a window manager

  // The window manager iconifies the window, then shows it maximised.
  const Atom wm_state = XInternAtom(other_, "WM_STATE", False);
  auto set_wm_state = [&](long state) {
    const long v[2] = {state, 0};
    XChangeProperty(other_, native, wm_state, wm_state, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(v), 2);
    XFlush(other_);
  };
  g_log.clear();
  set_wm_state(IconicState);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(top) != FALSE; }));
  const Logged* sized = Find(top, WM_SIZE);
  ASSERT_TRUE(sized);
  EXPECT_EQ(sized->wp, WPARAM{SIZE_MINIMIZED});
  const Atom maxed[2] = {XInternAtom(other_, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                         XInternAtom(other_, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
  XChangeProperty(other_, native, XInternAtom(other_, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(maxed), 2);
  set_wm_state(NormalState);
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(top) != FALSE && IsIconic(top) == FALSE; }));

  // Minimised by the program with no window manager to keep an icon: out of sight until restored.
  auto map_state = [&] {
    XWindowAttributes wa{};
    XGetWindowAttributes(other_, native, &wa);
    return wa.map_state;
  };
  ShowWindow(top, SW_MINIMIZE);
  ASSERT_TRUE(PumpUntil([&] { return map_state() == IsUnmapped; }));
  ShowWindow(top, SW_RESTORE);
  ASSERT_TRUE(PumpUntil([&] { return map_state() == IsViewable; }));
  EXPECT_TRUE(IsZoomed(top));  // it was maximised when minimised
}

// Painting reaches the screen by every path: plain images as for a server on another machine,
// and a 16-bit screen whose pixels are converted.
TEST_F(X11Smoke, PaintsWithPlainImages) {
  backend_->connection().DisableShm();
  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  PaintAndRead(top, 0xFF0000, 0x0000FF);
}

class X11Smoke16 : public X11Smoke {
 protected:
  int Depth() const override { return 16; }
};

TEST_F(X11Smoke16, PaintsOnA16BitScreen) {
  HWND top = MakeFrame();
  ASSERT_TRUE(top);
  // 5-6-5 pixels: full red and full blue.
  PaintAndRead(top, 0xF800, 0x001F);
}

TEST(X11Start, NoDisplayIsAClearFailure) {
  std::string en, ja;
  unsetenv("DISPLAY");
  EXPECT_FALSE(tavelo::platform::display::x11::InstallX11Display(&en, &ja));
  EXPECT_NE(en.find("DISPLAY is not set"), std::string::npos) << en;
  EXPECT_FALSE(ja.empty());
  // A display number nobody serves.
  setenv("DISPLAY", ":65000", 1);
  EXPECT_FALSE(tavelo::platform::display::x11::InstallX11Display(&en, &ja));
  EXPECT_NE(en.find(":65000"), std::string::npos) << en;
  EXPECT_NE(ja.find(":65000"), std::string::npos) << ja;
}

}  // namespace
