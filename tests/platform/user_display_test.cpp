// What the window manager tells the display and hears from it beyond input: the frame flag and
// class icon of a native window, size hints, size states both ways, activation of a window
// already shown, mirrored properties, the pointer leaving, the extended-key bit as the display
// gave it, and format questions answered without reading the clipboard.
#include "cursor_files.h"
#include "platform/display/headless/headless_backend.h"
#include "platform/embedded_resources.h"
#include "platform/user/core.h"
#include "user_test_util.h"

using namespace user_test;
namespace T = tavelo::platform::testing;
namespace D = tavelo::platform::display;

namespace {

class UserDisplay : public UserTest {
 protected:
  D::HeadlessBackend& H() { return *D::Headless(); }
  const D::HeadlessBackend::NativeInfo& Native(HWND h) {
    static const D::HeadlessBackend::NativeInfo none;
    tavelo::platform::user::Window* w = tavelo::platform::user::FromHandle(h);
    const D::HeadlessBackend::NativeInfo* info = w ? H().Info(w->native) : nullptr;
    return info ? *info : none;
  }
  D::NativeId NativeOf(HWND h) { return tavelo::platform::user::FromHandle(h)->native; }
  // The logging class "Iconed" with a class icon.
  static void RegisterIconed(HICON icon) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = LoggingProc;
    wc.hIcon = icon;
    wc.lpszClassName = WTEXT("Iconed");
    ASSERT_NE(RegisterClassExW(&wc), 0);
  }
  void Push(D::InputEvent e) { H().Push(e); }
};

// The class icon from the program's embedded .ico reaches the display with its picture; a
// window's own icon (WM_SETICON) takes its place there, and a later class icon does not.
TEST_F(UserDisplay, ClassAndWindowIconsFromEmbeddedIcoData) {
  const std::vector<uint8_t> ico = cursor_files::SolidFile(false, 2, {0, 0, 255, 255});
  tavelo::platform::RegisterEmbeddedResource(IMAGE_ICON, "#20001", ico.data(), ico.size());
  tavelo::platform::RegisterEmbeddedResource(IMAGE_ICON, "SECOND", ico.data(), ico.size());
  const HINSTANCE module = GetModuleHandleW(nullptr);
  const HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(20001), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(20001)), icon);  // loaded once, shared
  RegisterIconed(icon);
  HWND frame = Make("frame", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, nullptr, 0, WTEXT("Iconed"));
  EXPECT_EQ(Native(frame).desc.icon, reinterpret_cast<uintptr_t>(icon));
  EXPECT_TRUE(Native(frame).icon_has_picture);
  const HICON own = LoadIconW(module, WTEXT("second"));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(SendMessageW(frame, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(own)), 0);
  EXPECT_EQ(Native(frame).desc.icon, reinterpret_cast<uintptr_t>(own));
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(frame, WM_GETICON, ICON_BIG, 0)), own);
  SetClassLongPtrW(frame, GCLP_HICON, reinterpret_cast<LONG_PTR>(LoadIconW(nullptr, IDI_ERROR)));
  EXPECT_EQ(Native(frame).desc.icon, reinterpret_cast<uintptr_t>(own));
  // Without its own icon the window shows the class's again; a system icon has no picture.
  SendMessageW(frame, WM_SETICON, ICON_BIG, 0);
  EXPECT_EQ(Native(frame).desc.icon, reinterpret_cast<uintptr_t>(LoadIconW(nullptr, IDI_ERROR)));
  EXPECT_FALSE(Native(frame).icon_has_picture);
}

TEST_F(UserDisplay, NativeWindowsCarryFrameIconHintsAndProperties) {
  const HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
  RegisterIconed(icon);
  TheLog().handler = [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_GETMINMAXINFO) reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = POINT{320, 240};
    return false;
  };
  HWND frame = Make("frame", WS_OVERLAPPEDWINDOW, 10, 10, 400, 300, nullptr, 0, WTEXT("Iconed"));
  HWND fixed = Make("fixed", WS_POPUP | WS_CAPTION, 10, 10, 200, 100);
  HWND bare = Make("bare", WS_POPUP | WS_BORDER, 10, 10, 200, 100);
  EXPECT_TRUE(Native(frame).desc.framed);
  EXPECT_FALSE(Native(frame).desc.popup);
  EXPECT_TRUE(Native(fixed).desc.framed);
  EXPECT_FALSE(Native(bare).desc.framed);
  EXPECT_TRUE(Native(bare).desc.popup);

  EXPECT_EQ(Native(frame).desc.icon, reinterpret_cast<uintptr_t>(icon));
  const HICON other = LoadIconW(nullptr, IDI_ERROR);
  SetClassLongPtrW(frame, GCLP_HICON, reinterpret_cast<LONG_PTR>(other));
  EXPECT_EQ(Native(frame).desc.icon, reinterpret_cast<uintptr_t>(other));

  // Only a sizable window is held to its tracking sizes.
  EXPECT_EQ(Native(frame).min_size.cx, 320);
  EXPECT_EQ(Native(frame).min_size.cy, 240);
  EXPECT_GT(Native(frame).max_size.cx, 320);
  EXPECT_EQ(Native(fixed).min_size.cx, 0);

  // A named property of a top-level window is on its native window; numbered ones and
  // children's stay inside.
  HWND child = Make("child", WS_CHILD, 0, 0, 10, 10, frame);
  EXPECT_TRUE(SetPropA(frame, "TaveloMainFrame", reinterpret_cast<HANDLE>(0x1234)));
  EXPECT_TRUE(SetPropA(frame, MAKEINTRESOURCEA(7), reinterpret_cast<HANDLE>(1)));
  EXPECT_TRUE(SetPropA(child, "Inside", reinterpret_cast<HANDLE>(1)));
  EXPECT_EQ(Native(frame).properties, (std::map<std::string, uintptr_t>{{"TaveloMainFrame", 0x1234}}));
  RemovePropA(frame, "TaveloMainFrame");
  EXPECT_TRUE(Native(frame).properties.empty());
  // Names are text: one written by the W call (a pair of surrogates in it) is mirrored as UTF-8
  // and found again by the A call in the ANSI code page.
  const std::u16string wide = u"b\u00e9ad\U0001F600";
  EXPECT_TRUE(SetPropW(frame, reinterpret_cast<LPCWSTR>(wide.c_str()), reinterpret_cast<HANDLE>(5)));
  EXPECT_EQ(Native(frame).properties,
            (std::map<std::string, uintptr_t>{{"b\xC3\xA9" "ad\xF0\x9F\x98\x80", 5}}));
  const std::u16string latin = u"b\u00e9ad";
  SetPropW(frame, reinterpret_cast<LPCWSTR>(latin.c_str()), reinterpret_cast<HANDLE>(6));
  char ansi[8] = {};
  WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(latin.c_str()), -1, ansi, sizeof ansi, nullptr, nullptr);
  EXPECT_EQ(GetPropA(frame, ansi), reinterpret_cast<HANDLE>(6));
}

TEST_F(UserDisplay, SizeStatesTravelBothWays) {
  HWND frame = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300);
  T::RunUntilIdle();
  ShowWindow(frame, SW_SHOWMAXIMIZED);
  EXPECT_EQ(Native(frame).size_state, SIZE_MAXIMIZED);
  ShowWindow(frame, SW_MINIMIZE);
  EXPECT_EQ(Native(frame).size_state, SIZE_MINIMIZED);
  ShowWindow(frame, SW_RESTORE);  // back to maximized, as it was before
  EXPECT_EQ(Native(frame).size_state, SIZE_MAXIMIZED);
  ShowWindow(frame, SW_RESTORE);
  EXPECT_EQ(Native(frame).size_state, SIZE_RESTORED);
  RECT before;
  GetWindowRect(frame, &before);

  // The window manager's own buttons: the program hears the state in WM_SIZE.
  TheLog().with_wparam[WM_SIZE] = true;
  Clear();
  D::InputEvent e;
  e.kind = D::InputEvent::kSizeState;
  e.window = NativeOf(frame);
  e.vk = SIZE_MINIMIZED;
  Push(e);
  T::RunUntilIdle();
  EXPECT_TRUE(IsIconic(frame));
  EXPECT_NE(GetActiveWindow(), frame);
  EXPECT_NE(std::find(Got().begin(), Got().end(), "frame:WM_SIZE(1)"), Got().end());
  e.vk = SIZE_RESTORED;
  Push(e);
  T::RunUntilIdle();
  EXPECT_FALSE(IsIconic(frame));
  EXPECT_NE(std::find(Got().begin(), Got().end(), "frame:WM_SIZE(0)"), Got().end());
  RECT after;
  GetWindowRect(frame, &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  Clear();
  e.vk = SIZE_MAXIMIZED;
  Push(e);
  T::RunUntilIdle();
  EXPECT_TRUE(IsZoomed(frame));
  EXPECT_NE(std::find(Got().begin(), Got().end(), "frame:WM_SIZE(2)"), Got().end());
  // The display is not told back what it said itself.
  EXPECT_EQ(Native(frame).size_state, SIZE_RESTORED);

  // Minimised by the program, restored from the window manager's icon: the restored place,
  // not the icon's.
  ShowWindow(frame, SW_RESTORE);
  ShowWindow(frame, SW_MINIMIZE);
  e.vk = SIZE_RESTORED;
  Push(e);
  T::RunUntilIdle();
  EXPECT_FALSE(IsIconic(frame));
  GetWindowRect(frame, &after);
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(UserDisplay, ActivatingAShownWindowAsksTheDisplay) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100);
  HWND b = Make("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 10, 200, 100);
  T::RunUntilIdle();
  ASSERT_EQ(GetActiveWindow(), b);
  SetActiveWindow(a);
  EXPECT_EQ(H().LastActivated(), NativeOf(a));
  SetForegroundWindow(b);
  EXPECT_EQ(H().LastActivated(), NativeOf(b));
}

TEST_F(UserDisplay, PointerLeavingForgetsTheWindowUnderIt) {
  HWND w = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  T::RunUntilIdle();
  T::MovePointer(50, 50);
  T::RunUntilIdle();
  D::InputEvent e;
  e.kind = D::InputEvent::kPointerLeave;
  e.window = NativeOf(w);
  e.point = POINT{500, 400};
  Push(e);
  T::RunUntilIdle();
  EXPECT_EQ(tavelo::platform::user::S().last_mouse_window, nullptr);
  EXPECT_EQ(tavelo::platform::user::S().pointer.x, 500);
}

// A keypad key with NumLock off is the navigation key but not an extended one; the display
// says which physical key it was.
TEST_F(UserDisplay, ExtendedBitIsTheDisplays) {
  Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  T::RunUntilIdle();
  std::vector<LPARAM> downs;
  TheLog().handler = [&](HWND, UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_KEYDOWN) downs.push_back(lp);
    return false;
  };
  D::InputEvent e;
  e.kind = D::InputEvent::kKeyDown;
  e.vk = VK_HOME;
  e.scan = 0x47;
  e.extended = false;  // the keypad's 7
  Push(e);
  T::PressKey(VK_HOME);  // the dedicated key
  T::RunUntilIdle();
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0] & (1 << 24), 0);
  EXPECT_NE(downs[1] & (1 << 24), 0);
}

TEST_F(UserDisplay, FormatQuestionsDoNotReadTheClipboard) {
  const std::u16string text = u"pasted";
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.c_str()),
                             reinterpret_cast<const uint8_t*>(text.c_str() + text.size() + 1));
  T::SetForeignClipboard(CF_UNICODETEXT, "", bytes);
  const int reads = H().ClipboardReads();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(CountClipboardFormats(), 1);
  EXPECT_EQ(H().ClipboardReads(), reads);
}

}  // namespace
