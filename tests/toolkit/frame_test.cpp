// The scrollable frame: which bars an extent needs, their ranges, pages and steps, the corner
// box, scroll positions, the bar notifications turned into OnScrolled and passed on, keys and
// the wheel.
#include <cmath>
#include <limits>

#include "controls_test_util.h"
#include "toolkit/corner_box.h"
#include "toolkit/frame.h"
#include "toolkit/scroll_bar.h"

using namespace controls_test;

namespace {

class CountingFrame : public ZFrame {
 public:
  void OnScrolled() override { ++scrolled; }
  void OnScrollChanged() override { ++changed; }
  int scrolled = 0;
  int changed = 0;
};

class FrameTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 100, 100, 500, 400));
    // 404 x 304 with the 2-pixel border: an inner area of 400 x 300.
    ASSERT_TRUE(frame.Create(ZRect{10, 10, 413, 313}, &host, 30));
    T::RunUntilIdle();
    host.Take();
  }
  // A bar is created only when first needed, so a null pointer counts as hidden.
  bool Visible(ZWin0* w) { return w && w->IsVisible(); }
  // Declared before the frame, so that the child is destroyed before its parent.
  Host host;
  CountingFrame frame;
};

}  // namespace

TEST_F(FrameTest, TheExtentDecidesTheBars) {
  struct Case {
    const char* name;
    int32_t width, height;
    double scale;
    int flags;
    bool horizontal, vertical;
    int viewWidth, viewHeight;
  };
  // A bar takes 15 pixels: 400 x 300 becomes 385 wide or 285 high. In the third row 290 fits into
  // 300, but not into the 285 left by the horizontal bar, so the second bar follows. In the last
  // row 200 x 150 at scale 2 fills the area exactly and needs none. The rows share one frame, so
  // bars must hide again as well.
  const Case cases[] = {
      {"fits", 400, 300, 1.0, 0, false, false, 400, 300},
      {"one bar", 401, 100, 1.0, 0, true, false, 400, 285},
      {"the second bar on a later pass", 401, 290, 1.0, 0, true, true, 385, 285},
      {"taller only", 100, 301, 1.0, 0, false, true, 385, 300},
      {"forced bars", 10, 10, 1.0, ZFrame::kForceHorizontal | ZFrame::kForceVertical, true, true, 385, 285},
      {"fits again", 200, 150, 2.0, 0, false, false, 400, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = frame.changed;
    frame.SetExtentSize(c.width, c.height, c.scale, c.scale, c.flags);
    T::RunUntilIdle();
    EXPECT_EQ(frame.changed, before + 1);
    EXPECT_EQ(Visible(frame.m_horizontalBar), c.horizontal);
    EXPECT_EQ(Visible(frame.m_verticalBar), c.vertical);
    EXPECT_EQ((frame.m_frameFlags & ZFrame::kHorizontalShown) != 0, c.horizontal);
    EXPECT_EQ((frame.m_frameFlags & ZFrame::kVerticalShown) != 0, c.vertical);
    const bool corner = c.horizontal && c.vertical;
    EXPECT_EQ(Visible(frame.m_cornerBox), corner);
    EXPECT_EQ((frame.m_frameFlags & ZFrame::kCornerShown) != 0, corner);
    EXPECT_EQ(frame.GetContentSize().w, c.viewWidth);
    EXPECT_EQ(frame.GetContentSize().h, c.viewHeight);
    if (c.horizontal) {
      // A 15-pixel strip along the bottom inside the border, left of the vertical bar.
      const ZRect r = frame.m_horizontalBar->GetRectInParent();
      // Bounds are inclusive: rows 287 to 301 are 15 pixels. Beside a vertical bar the strip ends
      // at 386 and the corner box begins at 387.
      EXPECT_EQ(r.left, 2);
      EXPECT_EQ(r.top, 302 - 15);
      EXPECT_EQ(r.bottom, 301);
      EXPECT_EQ(r.right, c.vertical ? 401 - 15 : 401);
    }
    if (corner) {
      const ZRect r = frame.m_cornerBox->GetRectInParent();
      EXPECT_EQ(r.left, 401 - 14);
      EXPECT_EQ(r.top, 301 - 14);
    }
  }
  // The last row shows no bars, yet the objects are kept and can still be asked.
  EXPECT_EQ(frame.m_cornerBox->m_mode, ZResizeBox::kModeCorner);
  EXPECT_EQ(frame.m_horizontalBar->Id(), 21011);
  EXPECT_EQ(frame.m_verticalBar->Id(), 21012);
  EXPECT_FALSE(frame.m_verticalBar->TakesFocus());
}

TEST_F(FrameTest, ScaledExtentGivesRangesPagesAndSteps) {
  frame.SetExtentSize(1000, 500, 2.0, 2.0, 0);
  // Both bars show, as 2000 x 1000 scaled pixels exceed the area. The view is measured in extent
  // units, cut down: 385 / 2 gives 192 and 285 / 2 gives 142.
  EXPECT_EQ(frame.GetContentSize().w, 385);
  EXPECT_EQ(frame.GetContentSize().h, 285);
  EXPECT_EQ(frame.GetViewSize().w, 192);
  EXPECT_EQ(frame.GetViewSize().h, 142);
  ZScrollBar* h = frame.m_horizontalBar;
  ZScrollBar* v = frame.m_verticalBar;
  ASSERT_TRUE(h && v);
  EXPECT_EQ(h->m_rangeMin, 0);
  // Ranges are in extent units and end at the last one, 999 of 1000. The line and page steps come
  // to a fiftieth and a fifth of the extent: 20 and 200 here, 10 and 100 for 500.
  EXPECT_EQ(h->m_rangeMax, 999);
  EXPECT_EQ(h->m_page, 192);
  EXPECT_EQ(h->m_lineStep, 20);
  EXPECT_EQ(h->m_pageStep, 200);
  EXPECT_EQ(v->m_rangeMax, 499);
  EXPECT_EQ(v->m_page, 142);
  EXPECT_EQ(v->m_lineStep, 10);
  EXPECT_EQ(v->m_pageStep, 100);
  EXPECT_EQ(frame.GetClientArea().right, 399);
  EXPECT_EQ(frame.GetClientAreaWithoutBars().right, 384);
  EXPECT_EQ(frame.GetContentRect().right, 384);
  // The scroll unit divides the ranges and multiplies the origin.
  frame.m_scrollUnit = 4;
  // The new unit reaches the bars with the next extent: 1000 / 4 is 250 steps, so the last is 249,
  // and the page is 192 / 4 = 48.
  frame.SetExtentSize(1000, 500, 2.0, 2.0, 0);
  EXPECT_EQ(h->m_rangeMax, 249);
  EXPECT_EQ(h->m_page, 48);
  h->SetPosition(10, false);
  v->SetPosition(3, false);
  EXPECT_EQ(frame.GetScrollOrigin().x, 40);
  EXPECT_EQ(frame.GetScrollOrigin().y, 12);
  const ZRect visible = frame.GetVisibleRect();
  EXPECT_EQ(visible.left, 40);
  EXPECT_EQ(visible.right, 40 + 192 - 1);
  ZPoint positions;
  frame.GetScrollPositions(&positions);
  EXPECT_EQ(positions.x, 10);
  EXPECT_EQ(positions.y, 3);
}

TEST_F(FrameTest, ScalesThatAreNotPositiveAndUnitsBelowOneCountAsOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN compares false with everything, so a plain test for values of zero or less would let it
  // through; infinity passes that test too.
  for (double bad : {0.0, -2.0, nan, inf}) {
    SCOPED_TRACE(bad);
    frame.m_scrollUnit = 0;
    frame.SetExtentSize(800, 600, bad, bad, 0);
    EXPECT_EQ(frame.XScale(), 1.0);
    EXPECT_EQ(frame.GetViewSize().w, 385);
    EXPECT_EQ(frame.m_horizontalBar->m_rangeMax, 799);
    frame.m_scrollUnit = -3;
    EXPECT_EQ(frame.GetScrollOrigin().x, frame.m_horizontalBar->Position());
  }
  frame.m_scrollUnit = 1;
}

TEST_F(FrameTest, NegativePositionsCountFromTheEnd) {
  frame.SetExtentSize(1000, 100, 1.0, 1.0, 0);
  ASSERT_EQ(frame.m_verticalBar, nullptr);
  // Position -1 means 1000 - 1 = 999. That is past the last place the view can start, so the bar
  // stops at its upper limit.
  frame.SetHScrollPos(-1);
  EXPECT_EQ(frame.m_horizontalBar->Position(), frame.m_horizontalBar->m_upperLimit);
  EXPECT_EQ(frame.scrolled, 1);  // 405 reaches OnScrolled
  frame.SetHScrollPos(100);
  EXPECT_EQ(frame.m_horizontalBar->Position(), 100);
  frame.SetVScrollPos(-1);  // no vertical bar: nothing
  frame.SetExtentSize(1000, 1000, 1.0, 1.0, 0);
  frame.SetVScrollPos(-400);
  EXPECT_EQ(frame.m_verticalBar->Position(), 1000 - 400);
}

TEST_F(FrameTest, BarCommandsBecomeOnScrolledAndStopsArePassedOn) {
  frame.SetExtentSize(1000, 1000, 1.0, 1.0, 0);
  host.Take();
  frame.m_verticalBar->LineForward();
  frame.m_horizontalBar->PageForward();
  EXPECT_EQ(frame.scrolled, 2);
  // The frame has used up both commands for OnScrolled; its parent hears nothing of them.
  EXPECT_TRUE(host.Take().empty());
  // Already at the start or the end: 410/411 become 401/402 (horizontal) or 403/404 (vertical).
  frame.m_horizontalBar->SetPosition(0, false);
  // The bar is already at 0 from the silent call before, so this one moves nothing and reports the
  // stop. The pairs below work alike, and their order is that of the expected notes.
  frame.m_horizontalBar->SetPosition(0, true);
  frame.m_verticalBar->SetPosition(5000, false);
  frame.m_verticalBar->SetPosition(5000, true);
  frame.m_verticalBar->SetPosition(0, false);
  frame.m_verticalBar->SetPosition(0, true);
  frame.m_horizontalBar->SetPosition(5000, false);
  frame.m_horizontalBar->SetPosition(5000, true);
  EXPECT_EQ(host.Take(), (Notes{{30, 401}, {30, 404}, {30, 403}, {30, 402}}));
  // Other children's commands go on with the frame as sender.
  SendMessageW(frame.m_hwnd, WM_COMMAND, MAKEWPARAM(77, 5), 0);
  ASSERT_EQ(host.senders.size(), 1u);
  // Identifier 77 and code 5 stay as sent, unlike the stops, which carry the frame's own
  // identifier 30.
  EXPECT_EQ(host.senders[0], frame.m_hwnd);
  EXPECT_EQ(host.Take(), (Notes{{77, 5}}));
}

TEST_F(FrameTest, ThumbDragsScrollAtOnceOnlyWithLiveDrag) {
  frame.SetExtentSize(100, 1000, 1.0, 1.0, 0);
  ZScrollBar* v = frame.m_verticalBar;
  ASSERT_NE(v, nullptr);
  // Five pixels into the thumb, so that the press takes hold of it instead of paging.
  const int thumb = v->m_thumbStart + 5;
  PressAt(v, 8, thumb);
  DragTo(v, 8, thumb + 40);
  EXPECT_GT(v->Position(), 0);
  EXPECT_EQ(frame.scrolled, 0);
  ReleaseHere();  // the release reports 405
  EXPECT_EQ(frame.scrolled, 1);
  frame.m_frameFlags |= ZFrame::kLiveDrag;
  PressAt(v, 8, v->m_thumbStart + 5);
  DragTo(v, 8, v->m_thumbStart + 45);
  // With live drag the move counts once and the release once more.
  EXPECT_EQ(frame.scrolled, 2);
  ReleaseHere();
  EXPECT_EQ(frame.scrolled, 3);
}

TEST_F(FrameTest, APressOnABarActivatesTheParentWindow) {
  frame.SetExtentSize(100, 1000, 1.0, 1.0, 0);
  Host other;
  ASSERT_TRUE(MakeHost(other, 700, 100, 100, 100));
  SetActiveWindow(other.m_hwnd);
  T::RunUntilIdle();
  // Without this the last check could pass although the press did nothing.
  ASSERT_EQ(GetActiveWindow(), other.m_hwnd);
  ZScrollBar* v = frame.m_verticalBar;
  PressAt(v, 8, 250);
  ReleaseHere();
  EXPECT_EQ(GetActiveWindow(), host.m_hwnd);
}

TEST_F(FrameTest, KeysAndTheWheelScrollTheBars) {
  frame.SetExtentSize(1000, 1000, 1.0, 1.0, 0);
  // The bars take no focus, so the keys reach the frame and it moves the bars.
  frame.Focus();
  T::RunUntilIdle();
  Key(VK_NEXT);
  EXPECT_EQ(frame.m_verticalBar->Position(), frame.m_verticalBar->m_pageStep);
  Key(VK_RIGHT);
  EXPECT_EQ(frame.m_horizontalBar->Position(), frame.m_horizontalBar->m_lineStep);
  Key(VK_DOWN);
  Key(VK_UP);
  Key(VK_HOME);
  // Down and Up cancel out, and Home leaves the vertical bar where it is, so only the first page
  // step remains.
  EXPECT_EQ(frame.m_verticalBar->Position(), frame.m_verticalBar->m_pageStep);
  // The wheel moves the vertical bar while it can scroll, else the horizontal one.
  const POINT p = At(&frame, 100, 100);
  T::Wheel(p.x, p.y, -120);
  T::RunUntilIdle();
  EXPECT_EQ(frame.m_verticalBar->Position(), frame.m_verticalBar->m_pageStep + frame.m_verticalBar->m_lineStep);
  frame.SetExtentSize(1000, 100, 1.0, 1.0, 0);
  // Taken after the new extent, so the check depends on no position left by the keys.
  const int32_t h = frame.m_horizontalBar->Position();
  T::Wheel(p.x, p.y, -120);
  T::RunUntilIdle();
  EXPECT_EQ(frame.m_horizontalBar->Position(), h + frame.m_horizontalBar->m_lineStep);
  T::Wheel(p.x, p.y, 120);
  T::RunUntilIdle();
  EXPECT_EQ(frame.m_horizontalBar->Position(), h);
}

TEST_F(FrameTest, ResizingFitsTheBarsAgain) {
  frame.SetExtentSize(410, 200, 1.0, 1.0, 0);
  EXPECT_TRUE(Visible(frame.m_horizontalBar));
  // 420 pixels less the border of 2 on each side are 416, enough for 410.
  frame.SetBounds(true, 10, 10, 10 + 419, 313);
  T::RunUntilIdle();
  EXPECT_FALSE(Visible(frame.m_horizontalBar));
  EXPECT_EQ(frame.GetContentSize().w, 416);
  // Without this flag a resize keeps the old result: the frame is 404 wide again, yet the content
  // size stays 416. The cast is needed because the complement is an int.
  frame.m_frameFlags &= static_cast<uint16_t>(~ZFrame::kRefitOnResize);
  frame.SetBounds(true, 10, 10, 10 + 403, 313);
  T::RunUntilIdle();
  EXPECT_EQ(frame.GetContentSize().w, 416);
}
