// Painting: clipping of siblings and children, exposure after moves and hides, UpdateWindow,
// erase flags, update regions and the transparent overlay.
#include "platform/gdiplus.h"
#include "user_test_util.h"

using namespace user_test;
namespace T = tavelo::platform::testing;
using Lines = std::vector<std::string>;

namespace {
// Gives 0xRRGGBB, the layout PixelAt results are compared in, while a COLORREF keeps red in the
// low byte: RGB(255, 0, 0) is 0x0000FF and comes back as 0xFF0000.
uint32_t Px(int sys_color) {
  COLORREF c = GetSysColor(sys_color);
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
}  // namespace

// Adds window classes that differ in background brush and redraw style to the "Log" class of
// UserTest. Most tests let the first paint finish with RunUntilIdle, change one thing, and then
// compare pixels with the brush colour of the window expected there.
class UserPaint : public UserTest {
 protected:
  void SetUp() override {
    // Goes first: it resets the platform and the log and registers "Log" before the extra classes
    // are added.
    UserTest::SetUp();
    // A system colour index plus one may stand in for a background brush handle; the plus one
    // keeps index 0 apart from a null brush.
    Register(WTEXT("Blue"), 0, COLOR_HIGHLIGHT + 1);
    Register(WTEXT("Dark"), 0, COLOR_3DDKSHADOW + 1);
    // Brush 0 becomes a null background, so the default procedure erases nothing for this class.
    Register(WTEXT("Bare"), 0, 0);
    // CS_HREDRAW makes a change of width invalidate the whole client area instead of just the new
    // part.
    Register(WTEXT("Wide"), CS_HREDRAW, COLOR_WINDOW + 1);
  }
};

TEST_F(UserPaint, OverlappingSiblingsWithAndWithoutClipSiblings) {
  // b lies above a; siblings paint topmost first, so a without WS_CLIPSIBLINGS paints over b.
  struct Case {
    DWORD a_style;
    uint32_t overlap;
  };
  // The windows span 10 to 109 and 50 to 149 on both axes, so (60, 60) lies in both and shows who
  // painted last. With WS_CLIPSIBLINGS the overlap keeps the colour of b; without it a fills it.
  const Case cases[] = {{WS_CLIPSIBLINGS, Px(COLOR_3DDKSHADOW)}, {0, Px(COLOR_HIGHLIGHT)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a_style);
    HWND p = Make("p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200);
    HWND a = Make("a", WS_CHILD | WS_VISIBLE | c.a_style, 10, 10, 100, 100, p, 0, WTEXT("Blue"));
    Make("b", WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, p, 0, WTEXT("Dark"));
    T::RunUntilIdle();
    EXPECT_EQ(T::PixelAt(p, 60, 60), c.overlap);
    EXPECT_EQ(T::PixelAt(p, 20, 20), Px(COLOR_HIGHLIGHT));
    EXPECT_EQ(T::PixelAt(p, 140, 140), Px(COLOR_3DDKSHADOW));
    EXPECT_EQ(T::PixelAt(p, 180, 20), Px(COLOR_WINDOW));
    // PixelAt takes client coordinates of the window it is given, so this is (10, 10) in p.
    EXPECT_EQ(T::PixelAt(a, 0, 0), Px(COLOR_HIGHLIGHT));
    // Destroying the parent also destroys a and b, so the next case starts with its own three
    // windows.
    DestroyWindow(p);
  }
}

TEST_F(UserPaint, ParentWithAndWithoutClipChildren) {
  struct Case {
    DWORD p_style;
    uint32_t child_pixel;
  };
  // The child covers 20 to 69 on both axes, so (30, 30) is a child pixel that the parent's erase
  // either spares or overwrites.
  const Case cases[] = {{WS_CLIPCHILDREN, Px(COLOR_HIGHLIGHT)}, {0, Px(COLOR_WINDOW)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p_style);
    HWND p = Make("p", WS_POPUP | WS_VISIBLE | c.p_style, 0, 0, 200, 200);
    Make("c", WS_CHILD | WS_VISIBLE, 20, 20, 50, 50, p, 0, WTEXT("Blue"));
    T::RunUntilIdle();
    // Repaint only the parent: its erase reaches the child's pixels unless it clips children.
    RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_UPDATENOW);
    // RDW_UPDATENOW has painted inside the call, so there is no wait here. RDW_NOCHILDREN keeps
    // the child from painting again and hiding what the parent's erase did.
    EXPECT_EQ(T::PixelAt(p, 30, 30), c.child_pixel);
    EXPECT_EQ(T::PixelAt(p, 100, 100), Px(COLOR_WINDOW));
    DestroyWindow(p);
  }
}

TEST_F(UserPaint, MovingAndHidingRepaintWhatTheyUncover) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 40, 30, p, 0, WTEXT("Blue"));
  T::RunUntilIdle();
  // Gets one rectangle per WM_PAINT of p, so its size shows how often the parent painted and its
  // content shows where.
  std::vector<RECT> painted;
  TheLog().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    // Returning false hands the message to DefWindowProcW, which is how the child gets painted
    // with its class brush.
    if (m != WM_PAINT || h != p) return false;
    PAINTSTRUCT ps;
    // BeginPaint also sends the pending erase and empties the update region. Without it the window
    // would stay invalid and WM_PAINT would keep coming.
    BeginPaint(h, &ps);
    painted.push_back(ps.rcPaint);
    EndPaint(h, &ps);
    *r = 0;
    return true;
  };
  // Only the place the child leaves is exposed in p, since WS_CLIPCHILDREN keeps the new place out
  // of the parent's painting. Right and bottom are exclusive: 10 + 40 = 50 and 10 + 30 = 40.
  MoveWindow(c, 100, 100, 40, 30, TRUE);
  T::RunUntilIdle();
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].left, 10);
  EXPECT_EQ(painted[0].top, 10);
  EXPECT_EQ(painted[0].right, 50);
  EXPECT_EQ(painted[0].bottom, 40);
  EXPECT_EQ(T::PixelAt(p, 20, 20), Px(COLOR_WINDOW));
  EXPECT_EQ(T::PixelAt(p, 110, 110), Px(COLOR_HIGHLIGHT));
  painted.clear();
  ShowWindow(c, SW_HIDE);
  T::RunUntilIdle();
  ASSERT_EQ(painted.size(), 1u);
  // The hidden child stood at x 100 and was 40 wide, so the exposed strip ends at 140.
  EXPECT_EQ(painted[0].left, 100);
  EXPECT_EQ(painted[0].right, 140);
  EXPECT_EQ(T::PixelAt(p, 110, 110), Px(COLOR_WINDOW));
  // Showing it again repaints the child, not the parent.
  painted.clear();
  ShowWindow(c, SW_SHOW);
  T::RunUntilIdle();
  EXPECT_TRUE(painted.empty());
  EXPECT_EQ(T::PixelAt(p, 110, 110), Px(COLOR_HIGHLIGHT));
}

TEST_F(UserPaint, ResizingRepaintsTheNewPartOrAllWithRedrawStyles) {
  struct Case {
    LPCWSTR cls;
    LONG left;
  };
  // "Log" has no redraw style, so growing from 100 to 150 invalidates x 100 to 150 only. "Wide"
  // has CS_HREDRAW and repaints from 0.
  const Case cases[] = {{WTEXT("Log"), 100}, {WTEXT("Wide"), 0}};
  for (const Case& c : cases) {
    HWND p = Make("p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 300, 300);
    HWND w = Make("w", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, p, 0, c.cls);
    T::RunUntilIdle();
    RECT paint{};
    TheLog().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (m != WM_PAINT || h != w) return false;
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      paint = ps.rcPaint;
      EndPaint(h, &ps);
      *r = 0;
      return true;
    };
    // The zero position and the null z-order handle are ignored because of the flags; only the
    // width changes.
    SetWindowPos(w, nullptr, 0, 0, 150, 50, SWP_NOMOVE | SWP_NOZORDER);
    T::RunUntilIdle();
    EXPECT_EQ(paint.left, c.left);
    EXPECT_EQ(paint.right, 150);
    // The handler holds references to locals of this pass, and DestroyWindow still sends messages,
    // so it is removed first.
    TheLog().handler = nullptr;
    DestroyWindow(p);
  }
}

TEST_F(UserPaint, UpdateWindowPaintsBeforeReturning) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  T::RunUntilIdle();
  InvalidateRect(p, nullptr, TRUE);
  // Drops the creation and first paint messages, so the log holds only what UpdateWindow causes.
  Clear();
  UpdateWindow(p);
  // WM_PAINT comes first because the erase is sent from within its default handling, by
  // BeginPaint.
  EXPECT_EQ(Got(), (Lines{"p:WM_PAINT", "p:WM_ERASEBKGND"}));
  MSG m;
  // The filter admits WM_PAINT alone, so a paint still owed to the window would show up here.
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  RECT r;
  EXPECT_FALSE(GetUpdateRect(p, &r, FALSE));
  Clear();
  UpdateWindow(p);  // nothing to paint
  EXPECT_TRUE(Got().empty());
}

TEST_F(UserPaint, EraseFlags) {
  struct Case {
    const char* what;
    LPCWSTR cls;
    BOOL erase;
    bool sent;
    BOOL f_erase;
  };
  // The third case still sends WM_ERASEBKGND, but with no brush the default procedure reports it
  // as not erased, and fErase tells the painter to do it.
  const Case cases[] = {
      {"no erase asked", WTEXT("Log"), FALSE, false, FALSE},
      {"erased with the class brush", WTEXT("Log"), TRUE, true, FALSE},
      {"no brush: left to the painter", WTEXT("Bare"), TRUE, true, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, c.cls);
    T::RunUntilIdle();
    bool sent = false;
    // Neither TRUE nor FALSE, so a case whose WM_PAINT never arrives fails instead of matching by
    // accident.
    BOOL f_erase = -1;
    TheLog().handler = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
      // Only noted: the next test returns false for it, so the default procedure still does the
      // erasing.
      if (m == WM_ERASEBKGND) sent = true;
      if (m != WM_PAINT) return false;
      PAINTSTRUCT ps;
      BeginPaint(p, &ps);
      f_erase = ps.fErase;
      EndPaint(p, &ps);
      *r = 0;
      return true;
    };
    InvalidateRect(p, nullptr, c.erase);
    UpdateWindow(p);
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(f_erase, c.f_erase);
    TheLog().handler = nullptr;
    DestroyWindow(p);
  }
}

TEST_F(UserPaint, UpdateRegionsAreRegionsNotRectangles) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, WTEXT("Bare"));
  T::RunUntilIdle();
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  TheLog().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, black);  // clipped to what was invalid
    EndPaint(h, &ps);
    *r = 0;
    return true;
  };
  // The two squares have the bounds (0, 0) to (60, 60). The point (30, 30) is inside those bounds
  // but in neither square, so it turns black only if the region is widened to a rectangle.
  RECT a{0, 0, 10, 10}, b{50, 50, 60, 60};
  // Both calls come before any paint is dispatched, so the areas add up in one update region.
  InvalidateRect(p, &a, FALSE);
  InvalidateRect(p, &b, FALSE);
  T::RunUntilIdle();
  EXPECT_EQ(T::PixelAt(p, 5, 5), 0u);
  EXPECT_EQ(T::PixelAt(p, 55, 55), 0u);
  EXPECT_EQ(T::PixelAt(p, 30, 30), Px(COLOR_WINDOW));  // inside the bounds, outside the region
  DeleteObject(black);
}

TEST_F(UserPaint, TransparentOverlayDrawsOnTheWindowBeneath) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100);
  HWND child = Make("c", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, p, 0, WTEXT("Blue"));
  T::RunUntilIdle();
  // Made without WS_VISIBLE over the same screen area as p, after p has painted, and then shown
  // without taking activation.
  HWND overlay = Make("o", WS_POPUP, 50, 50, 200, 100, p, WS_EX_TRANSPARENT, WTEXT("Bare"));
  ShowWindow(overlay, SW_SHOWNOACTIVATE);
  T::RunUntilIdle();
  // The same surface pointer means the overlay has no pixels of its own.
  EXPECT_EQ(T::WindowSurface(overlay), T::WindowSurface(p));
  // An inverted bar drawn on the overlay inverts the pixels of the window beneath.
  HDC dc = GetDC(overlay);
  // The bar covers x 90 to 109 and so crosses the child's right edge at 100: 95 inverts the
  // child's colour, 105 the parent's, and 120 is untouched.
  PatBlt(dc, 90, 0, 20, 100, DSTINVERT);
  ReleaseDC(overlay, dc);
  // The mask drops the top byte, which the complement sets and a pixel value leaves at zero.
  EXPECT_EQ(T::PixelAt(p, 95, 10), ~Px(COLOR_HIGHLIGHT) & 0xFFFFFF);
  EXPECT_EQ(T::PixelAt(p, 105, 10), ~Px(COLOR_WINDOW) & 0xFFFFFF);
  EXPECT_EQ(T::PixelAt(p, 120, 10), Px(COLOR_WINDOW));
  // The overlay takes no input, and hiding it repaints nothing.
  EXPECT_EQ(WindowFromPoint(POINT{60, 60}), child);
  Clear();
  ShowWindow(overlay, SW_HIDE);
  T::RunUntilIdle();
  for (const std::string& line : Got()) EXPECT_EQ(line.find("WM_PAINT"), std::string::npos) << line;
}

TEST_F(UserPaint, ChildFramesAreDrawnByTheDefaultProcedure) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CAPTION, 10, 10, 100, 80, p, 0, WTEXT("Blue"));
  T::RunUntilIdle();
  // The child draws on its parent's surface, so the Get coordinates below are those of p, not of
  // c.
  const tavelo::platform::Surface* s = T::WindowSurface(p);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Get(10, 10), Px(COLOR_3DLIGHT));  // outer edge of the fixed frame
  // This is (50, 10) within the child, below the 3-pixel top frame and in the caption, which is
  // inactive until the child has the focus.
  EXPECT_EQ(s->Get(60, 20), Px(COLOR_INACTIVECAPTION));
  SetFocus(c);
  T::RunUntilIdle();
  EXPECT_EQ(s->Get(60, 20), Px(COLOR_ACTIVECAPTION));
  EXPECT_EQ(T::PixelAt(c, 5, 5), Px(COLOR_HIGHLIGHT));
  RECT client;
  GetClientRect(c, &client);
  // The frame takes 3 pixels on each side, leaving 94 across; the caption comes off the height as
  // well.
  EXPECT_EQ(client.right, 100 - 6);
  EXPECT_EQ(client.bottom, 80 - 6 - GetSystemMetrics(SM_CYCAPTION));
}

TEST_F(UserPaint, ChildCaptionsShowTheirText) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 300, 200);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE | WS_CAPTION, 10, 10, 200, 100, p);
  SetWindowTextW(c, WTEXT("Palette"));
  SetFocus(c);
  T::RunUntilIdle();
  const tavelo::platform::Surface* s = T::WindowSurface(p);
  int text = 0;
  // The caption starts at 13, the child's position 10 plus the 3-pixel frame. Counting pixels of
  // the exact text colour proves that text was drawn without depending on glyph shapes.
  for (int y = 13; y < 13 + GetSystemMetrics(SM_CYCAPTION) - 1; ++y)
    for (int x = 13; x < 80; ++x) text += s->Get(x, y) == Px(COLOR_CAPTIONTEXT);
  EXPECT_GT(text, 20);
  EXPECT_EQ(s->Get(150, 20), Px(COLOR_ACTIVECAPTION));  // past the text
}

TEST_F(UserPaint, AHeldDCFollowsItsWindow) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, p, 0, WTEXT("Blue"));
  T::RunUntilIdle();
  // Taken before the move and held through the move and the hide, so each later drawing must use
  // the window's current state.
  HDC dc = GetDC(c);
  MoveWindow(c, 100, 100, 40, 40, TRUE);
  T::RunUntilIdle();
  // Client (0, 0) now maps to (100, 100) in p; a DC stuck at its old origin would blacken (10, 10)
  // instead.
  PatBlt(dc, 0, 0, 5, 5, BLACKNESS);
  EXPECT_EQ(T::PixelAt(p, 101, 101), 0u);
  EXPECT_EQ(T::PixelAt(p, 11, 11), Px(COLOR_WINDOW));
  ShowWindow(c, SW_HIDE);
  T::RunUntilIdle();
  PatBlt(dc, 10, 10, 5, 5, BLACKNESS);  // a hidden window draws nothing
  EXPECT_EQ(T::PixelAt(p, 111, 111), Px(COLOR_WINDOW));
  EXPECT_EQ(WindowFromDC(dc), c);
  EXPECT_EQ(ReleaseDC(c, dc), 1);
  // The first release ended the hold on this DC, so a second one has nothing to release and
  // returns 0.
  EXPECT_EQ(ReleaseDC(c, dc), 0);
}

TEST_F(UserPaint, GdiplusDrawsOnWindowDCsWithTheirOriginAndClip) {
  using namespace Gdiplus;
  using namespace Gdiplus::DllExports;
  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  // Startup has to succeed before the other GDI+ calls, and shutdown comes after the brush and
  // graphics are deleted.
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  HWND p = Make("p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200);
  HWND a = Make("a", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 20, 20, 100, 100, p, 0, WTEXT("Bare"));
  Make("b", WS_CHILD | WS_VISIBLE, 60, 60, 100, 100, p, 0, WTEXT("Dark"));
  T::RunUntilIdle();
  HDC dc = GetDC(a);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  GpSolidFill* brush = nullptr;
  // The colour is ARGB: alpha 0xFF makes the green opaque, so it replaces the pixels without
  // blending.
  GdipCreateSolidFill(0xFF00FF00, &brush);
  GdipFillRectangleI(g, brush, 0, 0, 100, 100);
  GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
  // The graphics object draws through the DC, so it goes before the DC is released.
  GdipDeleteGraphics(g);
  ReleaseDC(a, dc);
  EXPECT_EQ(T::PixelAt(p, 25, 25), 0x00FF00u);               // a's client at its origin
  // This is (50, 50) in a, inside the filled rectangle; only the sibling clip of a keeps it from
  // turning green.
  EXPECT_EQ(T::PixelAt(p, 70, 70), Px(COLOR_3DDKSHADOW));    // b above a is clipped out
  EXPECT_EQ(T::PixelAt(p, 10, 10), Px(COLOR_WINDOW));        // outside a
  GdiplusShutdown(token);
}

TEST_F(UserPaint, NoRedrawMovesInvalidateNothing) {
  HWND p = Make("p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200);
  HWND c = Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 40, 30, p, 0, WTEXT("Blue"));
  T::RunUntilIdle();
  // SWP_NOSIZE makes the zero width and height ignored, so the child keeps 40 by 30.
  SetWindowPos(c, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
  RECT r;
  EXPECT_FALSE(GetUpdateRect(p, &r, FALSE));
  EXPECT_FALSE(GetUpdateRect(c, &r, FALSE));
  EXPECT_EQ(T::PixelAt(p, 20, 20), Px(COLOR_HIGHLIGHT));  // the old pixels stay until repainted
  // RDW_ALLCHILDREN includes the child at its new place, and RDW_UPDATENOW paints before the
  // pixels are read.
  RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(T::PixelAt(p, 20, 20), Px(COLOR_WINDOW));
  EXPECT_EQ(T::PixelAt(p, 110, 110), Px(COLOR_HIGHLIGHT));
}

TEST_F(UserPaint, RedrawingEveryWindowSurvivesAPaintThatMakesWindows) {
  HWND a = Make("a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  Make("b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 0, 100, 100);
  T::RunUntilIdle();
  std::vector<HWND> made;
  // Creating a popup sends messages through this same handler. The popups are not visible and made
  // is no longer empty after the first one, so the creation does not repeat itself.
  TheLog().handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    // The first paint makes popups lazily, as a tooltip would be made.
    if (m == WM_PAINT && made.empty())
      for (int i = 0; i < 16; ++i) made.push_back(Make("tip", WS_POPUP, 0, 0, 10, 10, h));
    return false;
  };
  Clear();
  // A null window means all top-level windows, and the set of those grows by 16 while the call is
  // at work.
  EXPECT_TRUE(RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN));
  EXPECT_EQ(made.size(), 16u);
  EXPECT_TRUE(IsWindow(a));
  int painted = 0;
  // Adds 1 for each matching line, so the total of 2 leaves no room for a window painted twice on
  // top of the other's paint.
  for (const std::string& l : Got()) painted += l == "a:WM_PAINT" || l == "b:WM_PAINT";
  EXPECT_EQ(painted, 2);
}
