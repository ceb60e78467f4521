// A small program's window on the headless display: it is created, paints, takes a click and
// keys, moves a captioned child by its caption, and closes, ending its message loop.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "user_test_util.h"

using namespace user_test;
namespace T = tavelo::platform::testing;

namespace {
struct Example {
  int clicks = 0;
  std::u16string typed;
  bool destroyed = false;
};

// The Example travels as the create parameter and then lives in the window's extra bytes, so one
// procedure needs no globals. Before WM_NCCREATE has stored it, ex is null; the cases that use ex
// handle messages that come later.
LRESULT CALLBACK ExampleProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* ex = reinterpret_cast<Example*>(GetWindowLongPtrW(hwnd, 0));
  switch (msg) {
    case WM_NCCREATE:
      SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
      // Breaks instead of returning, because creation goes on only if WM_NCCREATE is answered with
      // a nonzero value, which the default procedure gives.
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint also validates the update region. Without it the window would stay invalid and
      // WM_PAINT would keep coming, so the loop would not become idle.
      HDC dc = BeginPaint(hwnd, &ps);
      HBRUSH b = CreateSolidBrush(RGB(0, 128, 0));
      RECT r{10, 10, 30, 30};
      FillRect(dc, &r, b);
      DeleteObject(b);
      SetBkMode(dc, TRANSPARENT);
      TextOutW(dc, 40, 10, WTEXT("Beads"), 5);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      ++ex->clicks;
      return 0;
    case WM_CHAR:
      ex->typed.push_back(static_cast<char16_t>(wp));
      return 0;
    case WM_DESTROY:
      ex->destroyed = true;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

class UserExample : public UserTest {};

TEST_F(UserExample, CreatesPaintsTakesInputAndCloses) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = ExampleProc;
  // Room for the one pointer that ExampleProc keeps at offset 0; without these bytes storing it
  // would fail and ex would stay null.
  wc.cbWndExtra = sizeof(void*);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = WTEXT("Example");
  ASSERT_NE(RegisterClassExW(&wc), 0);
  Example ex;
  HWND main = CreateWindowExW(0, WTEXT("Example"), WTEXT("Example"), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              100, 100, 320, 200, nullptr, nullptr, nullptr, &ex);
  ASSERT_NE(main, nullptr);
  HWND pane = Make("pane", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, 150, 50, 120, 100, main);
  ShowWindow(main, SW_SHOWNORMAL);
  UpdateWindow(main);
  EXPECT_EQ(T::PixelAt(main, 15, 15), 0x008000u);
  int ink = 0;
  // Counts pure black pixels in a 40 by 15 box starting at the text's origin. The background is
  // the button face colour and the text is drawn transparently, so black there is ink from the
  // glyphs.
  for (int y = 10; y < 25; ++y)
    for (int x = 40; x < 80; ++x) ink += T::PixelAt(main, x, y) == 0u;
  EXPECT_GT(ink, 10);  // the text is there

  // The script of the run: a click, some keys, a drag of the pane by its caption, then the
  // display's close button.
  POINT o{0, 0};  // the client origin on the screen
  ClientToScreen(main, &o);
  // The steps are handed over before the loop starts, because GetMessageW then holds this thread
  // until WM_QUIT. The origin is captured by value.
  T::WhenIdle([o] {
    // Client point (20, 50) lies left of the pane, which starts at x 150, so this press reaches
    // the main window and is counted.
    T::Click(o.x + 20, o.y + 50);
    T::TypeKey('H');
    T::TypeKey('I');
  });
  T::WhenIdle([o] {
    // The pane's top is at client y 50. Adding the frame height and 5 more pixels lands in its
    // caption, and x 200 is within its span of 150 to 270.
    int cap_y = o.y + 50 + GetSystemMetrics(SM_CYFRAME) + 5;
    T::PressButton(VK_LBUTTON, o.x + 200, cap_y);
    T::MovePointer(o.x + 210, cap_y + 20);
    T::ReleaseButton(VK_LBUTTON, o.x + 210, cap_y + 20);
  });
  T::WhenIdle([&] { T::RequestClose(main); });
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  EXPECT_FALSE(T::Stalled());
  EXPECT_EQ(m.wParam, 0u);
  // The press on the pane's caption goes to the pane, so the main window has counted just the
  // first click.
  EXPECT_EQ(ex.clicks, 1);
  // The keys were given as the codes 'H' and 'I'; with Shift up, TranslateMessage makes lower case
  // characters of them.
  EXPECT_EQ(ex.typed, u"hi");
  EXPECT_TRUE(ex.destroyed);
  EXPECT_FALSE(IsWindow(pane));
  EXPECT_TRUE(T::TopLevelWindows().empty());
}

TEST_F(UserExample, ChildWindowsMoveAndSizeByTheirFrame) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, 50, 50, 120, 100, p);
  T::RunUntilIdle();
  // Sizing by the right edge.
  T::PressButton(VK_LBUTTON, 50 + 119, 100);
  // The child spans x 50 to 169, so the press took its last column. Moving 30 pixels right makes
  // the width 120 + 30 = 150 while the left edge stays.
  T::MovePointer(50 + 149, 100);
  T::ReleaseButton(VK_LBUTTON, 50 + 149, 100);
  T::RunUntilIdle();
  RECT r;
  GetWindowRect(c, &r);
  EXPECT_EQ(r.right - r.left, 150);
  EXPECT_EQ(r.left, 50);
  // Esc during a move puts it back.
  T::PressButton(VK_LBUTTON, 100, 60);
  T::MovePointer(150, 90);
  // By now the drag has moved 50 right and 30 down. Escape must come before the release, which
  // would otherwise accept the new place; the release after it finds no drag to finish.
  T::TypeKey(VK_ESCAPE);
  T::ReleaseButton(VK_LBUTTON, 150, 90);
  T::RunUntilIdle();
  GetWindowRect(c, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UserExample, ZOrderAndTopmostWindows) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND t = Make("t", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_TOPMOST);
  HWND b = Make("b", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  EXPECT_EQ(T::TopLevelWindows(), (std::vector<HWND>{t, b, a}));  // topmost stays above
  // HWND_TOP raises a above b but not above t, since ordinary windows stay below the topmost ones.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(T::TopLevelWindows(), (std::vector<HWND>{t, a, b}));
  // This makes b topmost as well and puts it in front of t, the earlier topmost window.
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(T::TopLevelWindows(), (std::vector<HWND>{b, t, a}));
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), t);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), t);
  EXPECT_EQ(GetTopWindow(nullptr), b);
}

TEST_F(UserExample, PostMessageFromAnotherThreadWakesTheLoop) {
  HWND h = Make("w", WS_POPUP, 0, 0, 10, 10);
  std::vector<WPARAM> got;
  // The handler runs on this thread, inside DispatchMessageW, so got needs no lock; the other
  // thread just posts.
  TheLog().handler = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (m == WM_USER) {
      got.push_back(wp);
      if (wp == 99) PostQuitMessage(0);
    }
    return false;
  };
  std::thread poster([h] {
    for (WPARAM i = 0; i < 50; ++i) PostMessageW(h, WM_USER, i, 0);
    PostMessageW(h, WM_USER, 99, 0);
  });
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
  // Joined before the assertion, which may return early: destroying a thread that is still
  // joinable ends the process.
  poster.join();
  ASSERT_EQ(got.size(), 51u);
  for (WPARAM i = 0; i < 50; ++i) EXPECT_EQ(got[i], i);  // in the order posted
}

TEST_F(UserExample, CaptionDoubleClickMaximizesAChildWithinItsParent) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 50, 50, 120, 100, p);
  T::RunUntilIdle();
  int cap_y = 50 + GetSystemMetrics(SM_CYFRAME) + 5;
  // Both clicks fall on the same point with no clock step between them, so the second counts as a
  // double click.
  T::Click(80, cap_y);
  T::Click(80, cap_y);
  T::RunUntilIdle();
  ASSERT_TRUE(IsZoomed(c));
  RECT client;
  GetClientRect(c, &client);
  EXPECT_EQ(client.right, 400);  // the frame border lies outside the parent, the caption inside
  EXPECT_EQ(client.bottom, 300 - GetSystemMetrics(SM_CYCAPTION));
  RECT r;
  GetWindowRect(c, &r);
  T::AdvanceClock(1000);
  // The maximized child's top frame lies above the parent, so r.top is negative. Adding the frame
  // height returns to the parent's edge, and 5 more pixels reach the caption.
  int top_y = r.top + GetSystemMetrics(SM_CYFRAME) + 5;
  T::Click(200, top_y);
  T::Click(200, top_y);
  T::RunUntilIdle();
  EXPECT_FALSE(IsZoomed(c));
  GetWindowRect(c, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.right - r.left, 120);
  SendMessageW(c, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(c));
  SendMessageW(c, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(c));
}

TEST_F(UserExample, SurfacesSaveAsPng) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 64, 32);
  T::RunUntilIdle();
  char path[] = "/tmp/tavelo_user_png_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // mkstemp is used for a unique name; its descriptor is closed because SavePng is given the path.
  close(fd);
  ASSERT_TRUE(T::SavePng(p, path));
  FILE* f = std::fopen(path, "rb");
  ASSERT_NE(f, nullptr);
  // Enough for the 8 byte signature, the chunk's length and type, and then width and height. Those
  // two are big-endian, so their low bytes are at 19 and 23.
  unsigned char head[24] = {};
  EXPECT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
  std::fclose(f);
  std::remove(path);
  EXPECT_EQ(head[0], 0x89);
  EXPECT_EQ(head[1], 'P');
  EXPECT_EQ(head[19], 64);  // IHDR width
  EXPECT_EQ(head[23], 32);  // IHDR height
  EXPECT_FALSE(T::SavePng(reinterpret_cast<HWND>(0x42), path));
}
