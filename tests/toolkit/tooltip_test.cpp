// The shared tooltip under the manual clock: arming, showing near the pointer, following it,
// expiring, leaving, re-arming for a new text, tips at a fixed point, targets that go away, and
// a tooltip whose window cannot be made.
#include <memory>

#include "controls_test_util.h"
#include "toolkit/tooltip.h"
#include "window/widget.h"

using namespace controls_test;

namespace {

class TooltipTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 100, 100, 300, 200));
    target = std::make_unique<ZWidget>();
    // 100 x 50 pixels; points below are relative to its top-left corner on the screen.
    ASSERT_TRUE(target->Create(ZRect{10, 10, 109, 59}, &host, 5));
    origin = target->GetScreenOrigin();
    PointAt(20, 20);
  }
  void PointAt(int dx, int dy) {
    T::MovePointer(origin.x + dx, origin.y + dy);
    T::RunUntilIdle();
  }
  static ZPopupHelp* Tip() { return GetPopupHelp(); }
  static bool Shown() { return Tip() && Tip()->m_hwnd && IsWindowVisible(Tip()->m_hwnd); }
  static ZRect TipRect() { return Tip()->GetScreenRect(); }
  // Ticks of the 400 ms timer.
  static void Ticks(int n) { Tick(400 * n, 400); }

  Host host;
  std::unique_ptr<ZWidget> target;
  ZPoint origin;
};

}  // namespace

TEST_F(TooltipTest, FirstRequestOnlyArmsThenTheTipShowsFollowsAndExpires) {
  ShowPopupHelp(target.get(), Str("Tip"));
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(Tip()->m_tickCount, 1);
  EXPECT_EQ(Tip()->m_target, nullptr);
  Ticks(1);
  EXPECT_FALSE(Shown());
  // Served: shown on the first tick at pointer + (2, 20).
  ShowPopupHelp(target.get(), Str("Tip"));
  EXPECT_EQ(Tip()->m_target, target.get());
  EXPECT_FALSE(Shown());
  Tick(300);
  EXPECT_FALSE(Shown());
  Tick(100);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(TipRect().left, origin.x + 20 + 2);
  EXPECT_EQ(TipRect().top, origin.y + 20 + 20);
  EXPECT_EQ(Tip()->m_tickCount, 2);
  // Sized to the text: 8 and 4 pixels more than it measures.
  EXPECT_GT(TipRect().Width(), 8);
  EXPECT_GT(TipRect().Height(), 4);
  // It follows the pointer on the next tick.
  PointAt(40, 30);
  Ticks(1);
  EXPECT_EQ(TipRect().left, origin.x + 40 + 2);
  EXPECT_EQ(TipRect().top, origin.y + 30 + 20);
  // Shown from tick count 2 to 10: nine ticks, then it expires.
  Ticks(7);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Tip()->m_tickCount, 10);
  Ticks(1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Tip()->m_tickCount, 0);
  EXPECT_EQ(Tip()->m_target, nullptr);
  // After expiry the next request is swallowed and the one after it served.
  ShowPopupHelp(target.get(), Str("Tip"));
  EXPECT_EQ(Tip()->m_target, nullptr);
  ShowPopupHelp(target.get(), Str("Tip"));
  EXPECT_EQ(Tip()->m_target, target.get());
}

TEST_F(TooltipTest, TheTipGoesOnTheFirstTickAfterThePointerLeft) {
  ShowPopupHelp(target.get(), Str("Tip"));
  ShowPopupHelp(target.get(), Str("Tip"));
  Ticks(2);
  ASSERT_TRUE(Shown());
  // Edges belong to the target.
  PointAt(99, 49);
  Ticks(1);
  EXPECT_TRUE(Shown());
  PointAt(100, 20);
  Ticks(1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Tip()->m_tickCount, 1);  // armed: the next request is served at once
  PointAt(20, 20);
  ShowPopupHelp(target.get(), Str("Tip"));
  Ticks(1);
  EXPECT_TRUE(Shown());
  // HidePopupHelp hides and re-arms.
  EXPECT_TRUE(HidePopupHelp());
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Tip()->m_tickCount, 1);
}

TEST_F(TooltipTest, AChangedTextReArmsAndAtAFixedPointShowsAtOnce) {
  ShowPopupHelp(target.get(), Str("One"));
  ShowPopupHelp(target.get(), Str("One"));
  Ticks(2);
  ASSERT_TRUE(Shown());
  // The same text changes nothing; another text re-arms and shows on the next tick.
  ShowPopupHelp(target.get(), Str("One"));
  EXPECT_TRUE(Shown());
  ShowPopupHelp(target.get(), Str("Another text"));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(StrToUtf8(Tip()->m_text), "Another text");
  Ticks(1);
  EXPECT_TRUE(Shown());
  // At a fixed point a changed text shows at once, there.
  ShowPopupHelpAt(target.get(), Str("Third"), kTipTopLeft, false, 400, 300);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(TipRect().left, 400);
  EXPECT_EQ(TipRect().top, 300);
  EXPECT_EQ(Tip()->m_follow, 0);
  // Empty texts and no window are refused.
  ShowPopupHelp(nullptr, Str("x"));
  ShowPopupHelp(target.get(), ZStr());
  EXPECT_EQ(StrToUtf8(Tip()->m_text), "Third");
}

TEST_F(TooltipTest, AnchoredTipsStayInsideTheWorkArea) {
  ShowPopupHelpAt(target.get(), Str("Corner"), kTipBottomRight, true, 600, 400);
  EXPECT_FALSE(Shown());  // the first request arms
  ShowPopupHelpAt(target.get(), Str("Corner"), kTipBottomRight, true, 600, 400);
  ASSERT_TRUE(Shown());
  ZRect r = TipRect();
  EXPECT_EQ(r.right, 599);
  EXPECT_EQ(r.bottom, 399);
  // Near the top-left corner it comes back inside: the work area is 0..1023 x 0..737.
  HidePopupHelp();
  ShowPopupHelpAt(target.get(), Str("Corner"), kTipBottomRight, true, 5, 5);
  r = TipRect();
  EXPECT_GE(r.left, 0);
  EXPECT_GE(r.top, 0);
  HidePopupHelp();
  ShowPopupHelpAt(target.get(), Str("Corner"), kTipTopLeft, true, 1020, 736);
  r = TipRect();
  EXPECT_LE(r.right, 1023);
  EXPECT_LE(r.bottom, 737);
  // A tip shown at once counts its ticks while the pointer stays on the target.
  const int before = Tip()->m_tickCount;
  Ticks(1);
  EXPECT_EQ(Tip()->m_tickCount, before + 1);
  EXPECT_EQ(TipRect().left, r.left);  // it does not follow
}

TEST_F(TooltipTest, ADestroyedTargetIsForgotten) {
  // Pending.
  ShowPopupHelp(target.get(), Str("Tip"));
  ShowPopupHelp(target.get(), Str("Tip"));
  target.reset();
  Ticks(1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Tip()->m_target, nullptr);
  // Shown.
  target = std::make_unique<ZWidget>();
  ASSERT_TRUE(target->Create(ZRect{10, 10, 109, 59}, &host, 6));
  ShowPopupHelp(target.get(), Str("Tip"));
  Ticks(1);
  ASSERT_TRUE(Shown());
  target.reset();
  Ticks(1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Tip()->m_target, nullptr);
}

namespace {

LRESULT CALLBACK RefuseCreation(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) return FALSE;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

TEST_F(TooltipTest, ATooltipThatCannotBeMadeLeavesNothingBehindAndIsTriedAgain) {
  // A class of the tooltip's name whose windows refuse to be made.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = RefuseCreation;
  wc.hInstance = GetAppInstance();
  wc.lpszClassName = WTEXT("ZRPopHelp");
  ASSERT_NE(RegisterClassExW(&wc), 0);
  const int32_t objects = GetWindowObjectCount();
  const int32_t handles = GetWindowHandleCount();
  for (int i = 0; i < 3; ++i) {
    ShowPopupHelp(target.get(), Str("Tip"));
    EXPECT_EQ(GetPopupHelp(), nullptr);
    EXPECT_EQ(GetWindowObjectCount(), objects);
    EXPECT_EQ(GetWindowHandleCount(), handles);
  }
  ASSERT_TRUE(UnregisterClassW(WTEXT("ZRPopHelp"), GetAppInstance()));
  ShowPopupHelp(target.get(), Str("Tip"));
  ASSERT_NE(GetPopupHelp(), nullptr);
  EXPECT_EQ(GetWindowObjectCount(), objects + 2);
}

TEST_F(TooltipTest, PaintsItsTextOnTheTipColour) {
  ShowPopupHelpAt(target.get(), Str("Tip"), kTipTopLeft, true, 400, 300);
  ShowPopupHelpAt(target.get(), Str("Tip"), kTipTopLeft, true, 400, 300);
  T::RunUntilIdle();
  ASSERT_TRUE(Shown());
  const HWND tip = Tip()->m_hwnd;
  const ZRect r = TipRect();
  EXPECT_EQ(T::PixelAt(tip, 0, 0), Rgb(GetUiColor(60)));
  EXPECT_EQ(T::PixelAt(tip, 1, 1), Rgb(GetUiColor(25)));
  int dark = 0;
  for (int y = 1; y < r.Height() - 1; ++y)
    for (int x = 1; x < r.Width() - 1; ++x) dark += T::PixelAt(tip, x, y) < 0x404040;
  EXPECT_GT(dark, 5);
}
