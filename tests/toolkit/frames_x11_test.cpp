// The application frame on a real X server (an Xvfb of the test's own, XTest input from a second
// client): it maps with the program icon, a click opens the File menu, Esc closes it, a click on
// an item reaches the frame's command with its id, and the screen shows what it painted.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app_descriptions.h"
#include "graphics/cleanup_chain.h"
#include "graphics/ui_colors.h"
#include "platform/gdiplus.h"
#include "platform/win32.h"
#include "platform/xvfb_server.h"
#include "toolkit/app_frame.h"
#include "toolkit_test_util.h"
#include "window/application.h"
#include "window/form.h"
#include "window/resource_library.h"
#include "window/window_registry.h"

// After gtest and our headers: Xlib's macros (None, Bool, Status, CursorShape) would clash with
// them.
#include "platform/display/x11/x11_backend.h"
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/x11_client.h"

namespace {

using tavelo::platform::display::Current;
using tavelo::platform::display::Install;
using tavelo::platform::display::x11::X11Backend;
using toolkit_test::Str;

class SmokeFrame : public ZAppFrame_W {
 public:
  void OnCreate(bool* cancel) override {
    ZAppFrame_W::OnCreate(cancel);
    SetText(ZStr("Tavelo toolkit smoke"));
    m_menuBar.ParseDescription(Str(app_descriptions::kMainMenu));
    m_menuBar.InitMenuBar();
    m_menuBar.Create(ZRect{0, 0, 0, 21}, this, kMenuBarId);
  }
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override {
    ZAppFrame_W::OnCommand(id, code, sender);
    if (id == kMenuBarId && code == kMenuTrackingEnded) chosen.push_back(m_menuBar.CurrentCommand());
  }
  std::vector<int> chosen;
};

class FrameX11Smoke : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!server_.Start(24, &why)) {
      if (why == xvfb_test::kNotInstalled) GTEST_SKIP() << "skipped: " << why;
      FAIL() << why;
    }
    std::string error;
    auto backend = X11Backend::Open(server_.display().c_str(), &error);
    ASSERT_TRUE(backend) << error;
    Install(std::move(backend));
    installed_ = true;
    other_ = XOpenDisplay(server_.display().c_str());
    ASSERT_NE(other_, nullptr);
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr), Gdiplus::Ok);
    CreateWindowRegistry();
    CreateTraceLog();
    RegisterEmbeddedResources();
    LoadResourceLibrary();
    ApplyUiColorScheme();
    toolkit_test::RemoveSettingsFile();
  }
  void TearDown() override {
    if (form_.Window()) form_.Close();
    ReleaseInstanceLock();
    if (installed_) {
      RunCleanupChain(nullptr);
      DeleteWindowRegistry();
      FreeTraceLog();
      Gdiplus::GdiplusShutdown(gdiplus_);
      Install(nullptr);
    }
    if (other_) XCloseDisplay(other_);
  }

  // Runs the program's loop until done() or the time is up.
  bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 10000) {
    const int64_t deadline = xvfb_test::MonotonicMs() + timeout_ms;
    for (;;) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (done()) return true;
      if (xvfb_test::MonotonicMs() >= deadline) return false;
      Current().Wait(20);
    }
  }

  Window NativeByTitle(const char* title) { return xvfb_test::NativeByTitle(other_, title); }
  uint32_t ScreenPixel(int x, int y) { return xvfb_test::ScreenPixel(other_, x, y); }

  void ClickAt(POINT p) {
    XTestFakeMotionEvent(other_, 0, p.x, p.y, CurrentTime);
    XTestFakeButtonEvent(other_, 1, True, CurrentTime);
    XTestFakeButtonEvent(other_, 1, False, CurrentTime);
    XFlush(other_);
  }

  bool HasServerFocus(Window native) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(other_, &focus, &revert);
    return focus != 0 && focus == native;
  }

  static POINT Screen(ZWin0* w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w->m_hwnd, &p);
    return p;
  }

  xvfb_test::XvfbServer server_;
  Display* other_ = nullptr;
  bool installed_ = false;
  ULONG_PTR gdiplus_ = 0;
  ZFormClass form_;
};

TEST_F(FrameX11Smoke, MapsWithItsIconAndWorksItsMenus) {
  auto* frame = new SmokeFrame();
  frame->SetLayoutRect(20, 20, 619, 459);
  ASSERT_TRUE(form_.Create(0, nullptr, frame));
  form_.Show();
  Window native = 0;
  ASSERT_TRUE(PumpUntil([&] { return (native = NativeByTitle("Tavelo toolkit smoke")) != 0; }));

  // The program icon as _NET_WM_ICON: width and height first, then the pixels.
  std::vector<long> icon;
  ASSERT_TRUE(PumpUntil([&] {
    Atom actual = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(other_, native, XInternAtom(other_, "_NET_WM_ICON", False), 0, 1 << 16, False, XA_CARDINAL,
                           &actual, &format, &n, &after, &data) == Success && data && format == 32)
      icon.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + n);
    if (data) XFree(data);
    return icon.size() > 2;
  }));
  EXPECT_EQ(icon[0], icon[1]);
  EXPECT_EQ(static_cast<size_t>(icon[0] * icon[1] + 2), icon.size());

  // The screen shows the painted bar: the face colour right of the last menu.
  ZRect help;
  frame->m_menuBar.GetItemRect(8, &help);
  const POINT empty = Screen(&frame->m_menuBar, help.right + 40, 8);
  const COLORREF face = GetUiColor(22);
  const uint32_t faceRgb = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(empty.x, empty.y) == faceRgb; }))
      << std::hex << ScreenPixel(empty.x, empty.y);

  // A click opens the File menu; Esc closes it.
  ZRect file;
  frame->m_menuBar.GetItemRect(2, &file);
  const POINT fileCell = Screen(&frame->m_menuBar, file.left + 8, 8);
  ClickAt(fileCell);
  ASSERT_TRUE(PumpUntil([&] { return frame->m_menuBar.OpenChild() != nullptr; }));
  ASSERT_TRUE(PumpUntil([&] { return HasServerFocus(native); }));
  const KeyCode escape = XKeysymToKeycode(other_, XK_Escape);
  XTestFakeKeyEvent(other_, escape, True, CurrentTime);
  XTestFakeKeyEvent(other_, escape, False, CurrentTime);
  XFlush(other_);
  ASSERT_TRUE(PumpUntil([&] { return !frame->m_menuBar.IsTracking(); }));
  EXPECT_EQ(ZMenu::OpenLevelCount(), 0);
  EXPECT_EQ(frame->chosen, std::vector<int>{0});

  // Open again and click "Open...": the command reaches the frame with its id.
  ClickAt(fileCell);
  ZMenu* level = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (level = frame->m_menuBar.OpenChild()) != nullptr; }));
  ASSERT_TRUE(PumpUntil([&] { return level->m_hwnd && IsWindowVisible(level->m_hwnd); }));
  ZRect row;
  ASSERT_TRUE(level->GetItemRect(4, &row));
  const POINT open = Screen(level, 30, (row.top + row.bottom) / 2);
  XTestFakeMotionEvent(other_, 0, open.x, open.y, CurrentTime);
  XFlush(other_);
  ASSERT_TRUE(PumpUntil([&] { return level->HotItem() == 4; }));
  ClickAt(open);
  ASSERT_TRUE(PumpUntil([&] { return frame->chosen.size() == 2; }));
  EXPECT_EQ(frame->chosen[1], 102);
}

}  // namespace
