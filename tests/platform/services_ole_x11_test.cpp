// Files dragged from another client on a real X server reach the registered drop target: the
// XDND messages go through the X11 display and on to IDropTarget with a DROPFILES block. The
// test starts its own Xvfb; waits for the server are bounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/x11/x11_backend.h"
#include "platform/kernel/utf.h"
#include "platform/shell/spawn.h"
#include "platform/win32.h"
#include "xvfb_server.h"

// After our headers: Xlib's macros would clash with them.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "x11_client.h"

// Plays both ends of a drag and drop in one process and checks what the drop target was told. The
// installed backend owns a window with a registered IDropTarget; a second Xlib connection acts as
// the drag source, finds that window by its title, sends it the XDND messages and answers the
// request for the dragged data. Both ends share one thread, so the waits alternate between pumping
// the window's messages and serving the source's events. The target records its calls and the file
// names it reads, which are compared at the end.
extern char** environ;

namespace {

using tavelo::platform::display::Current;
using tavelo::platform::display::Install;
using tavelo::platform::display::x11::X11Backend;

using xvfb_test::XvfbServer;
int64_t NowMs() { return xvfb_test::MonotonicMs(); }

// Lives on the test's stack, so Release only counts down and never deletes it.
class Target : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count; }
  ULONG STDMETHODCALLTYPE Release() override { return --count; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL pt, DWORD* effect) override {
    calls.push_back("enter " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  // Left out of calls, so the expected list holds however many times the pointer is reported.
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    calls.push_back("leave");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    calls.push_back("drop");
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m;
    if (data->GetData(&f, &m) == S_OK) {
      HDROP drop = reinterpret_cast<HDROP>(m.hGlobal);
      // Index 0xFFFFFFFF asks for the number of files instead of a name.
      for (UINT i = 0; i < DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
        WCHAR name[MAX_PATH];
        // The result is the length without the terminating null, so exactly n characters are
        // converted.
        UINT n = DragQueryFileW(drop, i, name, MAX_PATH);
        files.push_back(tavelo::platform::Utf16ToUtf8(std::u16string(reinterpret_cast<char16_t*>(name), n)));
      }
      ReleaseStgMedium(&m);
    }
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  ULONG count = 1;
  std::vector<std::string> calls, files;
};

}  // namespace

TEST(OleX11, DroppedFilesReachTheRegisteredTarget) {
  XvfbServer server;
  std::string why;
  if (!server.Start(24, &why)) {
    if (why == xvfb_test::kNotInstalled) GTEST_SKIP() << why;
    FAIL() << why;
  }
  std::string error;
  auto backend = X11Backend::Open(server.display().c_str(), &error);
  ASSERT_TRUE(backend) << error;
  Install(std::move(backend));
  Display* other = XOpenDisplay(server.display().c_str());
  ASSERT_NE(other, nullptr);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = WTEXT("DropFrame");
  RegisterClassExW(&wc);
  HWND top = CreateWindowExW(0, WTEXT("DropFrame"), WTEXT("Drop here"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 300,
                             200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(OleInitialize(nullptr), S_OK);
  Target target;
  ASSERT_EQ(RegisterDragDrop(top, &target), S_OK);

  // Messages are drained before done() is asked, so the condition sees their effects; after 10
  // seconds without success the result is false.
  auto pump_until = [&](const std::function<bool()>& done) {
    int64_t deadline = NowMs() + 10000;
    for (;;) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      if (done()) return true;
      if (NowMs() >= deadline) return false;
      Current().Wait(20);
    }
  };
  // Looks only at the root's direct children, where the window stays as long as no window manager
  // puts a frame around it. Returns 0 until a window with that title is there, so it is polled.
  auto native_by_title = [&]() -> Window {
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    XQueryTree(other, DefaultRootWindow(other), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(other, children[i], &name) && name) {
        if (std::strcmp(name, "Drop here") == 0) found = children[i];
        XFree(name);
      }
    }
    if (children) XFree(children);
    return found;
  };
  Window native = 0;
  ASSERT_TRUE(pump_until([&] { return (native = native_by_title()) != 0; }));

  auto atom = [&](const char* name) { return XInternAtom(other, name, False); };
  const Atom uri_list = atom("text/uri-list"), copy = atom("XdndActionCopy");
  Window source = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
  // The dragged data is requested from the owner of XdndSelection, so the source must own it
  // before the drop.
  XSetSelectionOwner(other, atom("XdndSelection"), source, CurrentTime);
  auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
    xvfb_test::SendXdndMessage(other, native, source, type, l1, l2, l3, l4);
  };
  bool finished = false;
  // XPending keeps this from blocking when the source has no events, so pumping can go on.
  auto serve = [&] {
    XEvent e;
    while (XPending(other)) {
      XNextEvent(other, &e);
      if (e.type == ClientMessage && e.xclient.window == source && e.xclient.message_type == atom("XdndFinished"))
        finished = true;
      if (e.type == SelectionRequest) {
        const std::string list = "file:///tmp/first%20chart.tvcht\r\nfile:///tmp/second.tvcht\r\n";
        xvfb_test::AnswerSelection(other, e.xselectionrequest, uri_list, list);
      }
    }
  };

  // The top byte of the first value is the protocol version, 5. Its lowest bit is clear, so the
  // offered types are listed in the message itself, here one.
  send("XdndEnter", 5L << 24, static_cast<long>(uri_list), 0, 0);
  // The root position packs x into the high 16 bits and y into the low ones: 100 and 80 arrive in
  // DragEnter as "100,80".
  send("XdndPosition", 0, (100L << 16) | 80, CurrentTime, static_cast<long>(copy));
  ASSERT_TRUE(pump_until([&] {
    serve();
    return !target.calls.empty();
  }));
  send("XdndDrop", 0, CurrentTime, 0, 0);
  ASSERT_TRUE(pump_until([&] {
    serve();
    return finished && target.calls.size() >= 2;
  }));
  EXPECT_EQ(target.calls, (std::vector<std::string>{"enter 100,80", "drop"}));
  EXPECT_EQ(target.files, (std::vector<std::string>{"/tmp/first chart.tvcht", "/tmp/second.tvcht"}));

  // The target is revoked while its window and OLE still exist, and the backend goes only after
  // the window.
  EXPECT_EQ(RevokeDragDrop(top), S_OK);
  OleUninitialize();
  DestroyWindow(top);
  Install(nullptr);
  XCloseDisplay(other);
}
