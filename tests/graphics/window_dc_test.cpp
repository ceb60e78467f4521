// Window DCs through the window hooks, with a fake window whose DC is a memory DC on a DIB.
#include <gtest/gtest.h>

#include "graphics/palette.h"
#include "platform/testing.h"
#include "graphics_test_util.h"

namespace {

// Stands in for a window behind an opaque ZWin0 pointer: the hooks cast that pointer back to this
// struct. FakeGetDC selects `pixels` into a fresh memory DC, so whatever a test draws lands in the
// DIB and can still be read once the DC is gone.
struct FakeWindow {
  HWND hwnd = reinterpret_cast<HWND>(0x1234);
  int insets[4] = {2, 2, 2, 2};
  bool followsPalette = false;
  ZDIB pixels{true};
  HGDIOBJ oldBitmap = nullptr;
  // Captured by FakeReleaseDC just before it deletes the DC, since the DC can't be queried
  // afterwards.
  HGDIOBJ paletteAtRelease = nullptr;
  int gets = 0, releases = 0;
};
// FakeReleaseDC and the getClientRect hook receive no ZWin0 and use this without a null check, so
// it must be set before a DC is made and cleared only after the last one is destroyed.
FakeWindow* g_window = nullptr;

ZWin0* AsWin(FakeWindow* w) { return reinterpret_cast<ZWin0*>(w); }

HDC FakeGetDC(HWND hwnd) {
  if (!g_window || hwnd != g_window->hwnd) return nullptr;
  HDC hdc = CreateCompatibleDC(nullptr);
  // There is one slot for the old bitmap, and GDI allows a bitmap in only one DC at a time, so a
  // fake window supports one held DC at a time.
  g_window->oldBitmap = SelectObject(hdc, g_window->pixels.Handle());
  ++g_window->gets;
  return hdc;
}

int FakeReleaseDC(HWND, HDC hdc) {
  g_window->paletteAtRelease = GetCurrentObject(hdc, OBJ_PAL);
  // The DIB has to leave the DC before the DC is deleted, so that the next FakeGetDC can select it
  // again.
  SelectObject(hdc, g_window->oldBitmap);
  DeleteDC(hdc);
  ++g_window->releases;
  return 1;
}

// The hooks are global state, so each test that calls this ends by installing an empty
// ZWindowDcHooks.
void InstallFakeHooks() {
  ZWindowDcHooks hooks;
  hooks.windowHandle = [](ZWin0* w) { return reinterpret_cast<FakeWindow*>(w)->hwnd; };
  hooks.followsPalette = [](ZWin0* w) { return reinterpret_cast<FakeWindow*>(w)->followsPalette; };
  hooks.borderInsets = [](ZWin0* w, int* l, int* t, int* r, int* b) {
    FakeWindow* f = reinterpret_cast<FakeWindow*>(w);
    *l = f->insets[0], *t = f->insets[1], *r = f->insets[2], *b = f->insets[3];
  };
  hooks.getDC = &FakeGetDC;
  hooks.releaseDC = &FakeReleaseDC;
  // Reports the whole DIB, border included; the insets come separately from borderInsets.
  hooks.getClientRect = [](HWND, RECT* r) {
    *r = RECT{0, 0, g_window->pixels.m_width, g_window->pixels.m_height};
    return TRUE;
  };
  SetWindowDcHooks(hooks);
}

}  // namespace

TEST(WindowDC, ClientDcDrawsInsideTheBorder) {
  FakeWindow window;
  g_window = &window;
  ASSERT_TRUE(window.pixels.Create(32, 10, 6));
  window.pixels.Fill(0xFFFFFF);
  InstallFakeHooks();
  {
    // The inner scope makes the destructor give the DC back before the release count is checked.
    ZClientDC dc(AsWin(&window));
    ASSERT_NE(dc.m_hdc, nullptr);
    ZBrush black(0x000000);
    dc.SelectObject(black);
    dc.FillRect(0, 0, 0, 0);  // the first pixel inside the border
    EXPECT_EQ(window.pixels.GetPixel(2, 2), 0x000000u);
    EXPECT_EQ(window.pixels.GetPixel(1, 1), 0xFFFFFFu);
    // Corners are inclusive and relative to the inner origin: -10..40 becomes -8..42 in the DIB.
    // Insets of 2 on 10 x 6 pixels leave columns 2..7 and rows 2..3, the six by two block in the
    // picture below.
    dc.FillRect(-10, -10, 40, 40);  // clipped to the inner area
  }
  EXPECT_EQ(window.releases, 1);
  std::string picture;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) picture += window.pixels.GetPixel(x, y) == 0 ? '#' : '.';
    picture += '\n';
  }
  EXPECT_EQ(picture, gtest_graphics::Rows({"..........", "..........", "..######..",
                                           "..######..", "..........", ".........."}));
  g_window = nullptr;
  SetWindowDcHooks(ZWindowDcHooks{});
}

TEST(WindowDC, NoHooksNoDC) {
  SetWindowDcHooks(ZWindowDcHooks{});
  FakeWindow window;
  ZClientDC client(AsWin(&window));
  ZPaintDC paint(AsWin(&window));
  ZDC dc;
  EXPECT_EQ(client.m_hdc, nullptr);
  EXPECT_EQ(paint.m_hdc, nullptr);
  EXPECT_FALSE(dc.AttachWindowDC(AsWin(&window)));
  client.FillRect(0, 0, 3, 3);  // does nothing
}

// A palette-following window's DC selects the shared palette while held and gives the HDC back
// with the palette it had.
TEST(WindowDC, PaletteFollowingDcGetsTheSharedPaletteAndPutsItBack) {
  FakeWindow window;
  window.followsPalette = true;
  g_window = &window;
  ASSERT_TRUE(window.pixels.Create(32, 4, 4));
  InstallFakeHooks();
  InstallPaletteHook();
  ASSERT_NE(GetSharedPalette(), nullptr);
  {
    ZClientDC dc(AsWin(&window));
    EXPECT_TRUE(dc.FollowsPalette());
    EXPECT_EQ(GetCurrentObject(dc.m_hdc, OBJ_PAL), GetSharedPalette()->palette);
  }
  // A new memory DC starts with the default palette, so finding it here shows that the shared one
  // was deselected before the release hook ran.
  EXPECT_EQ(window.paletteAtRelease, GetStockObject(DEFAULT_PALETTE));
  // A window that does not follow the palette is never touched.
  window.followsPalette = false;
  {
    ZClientDC dc(AsWin(&window));
    EXPECT_EQ(GetCurrentObject(dc.m_hdc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
  }
  g_window = nullptr;
  SetWindowDcHooks(ZWindowDcHooks{});
}

// The same DCs on a real window of the headless window manager.
namespace {

// Laid out differently from FakeWindow, so it needs hooks with casts of their own; the two kinds
// must not be mixed.
struct RealWindow {
  HWND hwnd = nullptr;
  int insets[4] = {2, 2, 2, 2};
  int paints = 0;
};
RealWindow* g_real = nullptr;

LRESULT CALLBACK PaintingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT && g_real) {
    ZPaintDC dc(reinterpret_cast<ZWin0*>(g_real));
    if (dc.m_hdc) {
      // A COLORREF is 0x00BBGGRR, so this is blue, while PixelAt reports the same colour as
      // 0x0000FF.
      ZBrush blue(0xFF0000);
      dc.SelectObject(blue);
      dc.FillRect(0, 0, 99, 99);
      ++g_real->paints;
    }
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

TEST(WindowDC, PaintAndClientDcOnAWindow) {
  tavelo::platform::testing::Reset();
  WNDCLASSW wc{};
  wc.lpfnWndProc = &PaintingProc;
  wc.lpszClassName = WTEXT("GraphicsTestWindow");
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  ASSERT_NE(RegisterClassW(&wc), 0);
  RealWindow window;
  g_real = &window;
  // Only the handle and the insets are supplied; the other hooks keep the defaults of
  // ZWindowDcHooks.
  ZWindowDcHooks hooks;
  hooks.windowHandle = [](ZWin0* w) { return reinterpret_cast<RealWindow*>(w)->hwnd; };
  hooks.borderInsets = [](ZWin0* w, int* l, int* t, int* r, int* b) {
    RealWindow* f = reinterpret_cast<RealWindow*>(w);
    *l = f->insets[0], *t = f->insets[1], *r = f->insets[2], *b = f->insets[3];
  };
  SetWindowDcHooks(hooks);
  window.hwnd = CreateWindowExW(0, WTEXT("GraphicsTestWindow"), WTEXT(""), WS_POPUP | WS_VISIBLE, 0, 0,
                                20, 12, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window.hwnd, nullptr);
  // Counted after the window exists, so later comparisons cover just the DCs used for painting and
  // drawing.
  const int liveDCs = GdiCounters().liveDCs;
  tavelo::platform::testing::RunUntilIdle();
  EXPECT_GE(window.paints, 1);
  EXPECT_EQ(GdiCounters().liveDCs, liveDCs);
  using tavelo::platform::testing::PixelAt;
  // This corner lies in the 2-pixel border, yet it is blue: the paint DC is not held to the insets
  // as the client DC below is.
  EXPECT_EQ(PixelAt(window.hwnd, 19, 11), 0x0000FFu);  // 0x00RRGGBB: blue
  {
    ZClientDC dc(reinterpret_cast<ZWin0*>(&window));
    ASSERT_NE(dc.m_hdc, nullptr);
    ZBrush red(0x0000FF);
    dc.SelectObject(red);
    // On a 20 x 12 window the inner area is columns 2..17 and rows 2..9. The checks below probe
    // two opposite corners of it, now red, and the pixels diagonally outside them, still blue from
    // the paint.
    dc.FillRect(-5, -5, 100, 100);
  }
  EXPECT_EQ(GdiCounters().liveDCs, liveDCs);
  EXPECT_EQ(PixelAt(window.hwnd, 2, 2), 0xFF0000u);
  EXPECT_EQ(PixelAt(window.hwnd, 17, 9), 0xFF0000u);
  EXPECT_EQ(PixelAt(window.hwnd, 1, 1), 0x0000FFu);
  EXPECT_EQ(PixelAt(window.hwnd, 18, 10), 0x0000FFu);
  DestroyWindow(window.hwnd);
  g_real = nullptr;
  SetWindowDcHooks(ZWindowDcHooks{});
}

// Attaching GDI+ to a palette-following DC and detaching it again acquires the DC a second
// time; the release still puts back the palette the DC had at first.
class WindowDCGdiplus : public gtest_graphics::GdiplusFixture {};

TEST_F(WindowDCGdiplus, PaletteSurvivesAnAttachment) {
  FakeWindow window;
  window.followsPalette = true;
  g_window = &window;
  ASSERT_TRUE(window.pixels.Create(32, 4, 4));
  InstallFakeHooks();
  InstallPaletteHook();
  ASSERT_NE(GetSharedPalette(), nullptr);
  {
    ZClientDC dc(AsWin(&window));
    { ZGdiplusMode g(&dc); }
    EXPECT_EQ(GetCurrentObject(dc.m_hdc, OBJ_PAL), GetSharedPalette()->palette);
  }
  // Were the second acquisition to save the palette selected at that moment, it would record the
  // shared one and this would fail.
  EXPECT_EQ(window.paletteAtRelease, GetStockObject(DEFAULT_PALETTE));
  g_window = nullptr;
  SetWindowDcHooks(ZWindowDcHooks{});
}

// A DC attached again gives the HDC it holds back first: none is lost.
TEST(WindowDC, AttachingAgainGivesTheHeldDcBack) {
  FakeWindow window;
  g_window = &window;
  ASSERT_TRUE(window.pixels.Create(32, 4, 4));
  InstallFakeHooks();
  const int liveDCs = GdiCounters().liveDCs;
  {
    ZClientDC dc(AsWin(&window));
    // The constructor already holds a DC, so this is the second get. The old DC must go back
    // first, which leaves one release and one live DC at this point.
    ASSERT_TRUE(dc.Attach(AsWin(&window)));
    EXPECT_EQ(window.releases, 1);
    EXPECT_EQ(GdiCounters().liveDCs, liveDCs + 1);
  }
  EXPECT_EQ(window.gets, 2);
  EXPECT_EQ(window.releases, 2);
  EXPECT_EQ(GdiCounters().liveDCs, liveDCs);
  {
    ZMemDC mem;
    ASSERT_TRUE(mem.ConstructCompatible(nullptr));
    // The same rule without hooks: the second call replaces the first memory DC, so the count
    // rises by one, not two.
    ASSERT_TRUE(mem.ConstructCompatible(nullptr));
    EXPECT_EQ(GdiCounters().liveDCs, liveDCs + 1);
  }
  EXPECT_EQ(GdiCounters().liveDCs, liveDCs);
  g_window = nullptr;
  SetWindowDcHooks(ZWindowDcHooks{});
}
