// The status bar: panes, messages and progress as pixels, the size grips and their drags.
#include <string>

#include "controls_test_util.h"
#include "graphics/ui_colors.h"
#include "toolkit/status_bar.h"
#include "toolkit_test_util.h"

using namespace controls_test;

namespace {

// A frame at (100, 100), 400 x 300, with a 27-pixel status bar along its bottom as the main
// frame makes it.
class StatusBarTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    host.SetLayoutRect(100, 100, 499, 399);
    ASSERT_TRUE(host.CreateDefault(nullptr, 0));
    bar.m_paneCount = 1;
    bar.m_panes.ResetCapacity(1);
    bar.SetFirstPane(200, ZStr());
    bar.m_panes.GetAt(1)->flags |= ZStatusBarItem::kLastPane;
    ASSERT_TRUE(bar.Create(ZRect{0, 26, 0, 0}, &host, 21003));
    host.LayoutChildren();
    ShowWindow(host.m_hwnd, SW_SHOWNORMAL);
    T::RunUntilIdle();
  }
  uint32_t Ink(int x, int y) { return Pixel(&bar, x, y); }
  bool Green(int x, int y) { return Ink(x, y) == Rgb(GetUiColor(37)); }
  // The rightmost column in x0..x1 of the band's middle row that is not the bar's face.
  int LastInk(int x0, int x1) {
    int last = -1;
    for (int x = x0; x <= x1; ++x)
      for (int y = 5; y <= 20; ++y)
        if (Ink(x, y) != Rgb(GetUiColor(22))) last = x;
    return last;
  }
  POINT Screen(int x, int y) { return ControlTest::At(&bar, x, y); }
  // The host's window rectangle as moved from where it was made.
  std::string HostRect() {
    RECT r;
    GetWindowRect(host.m_hwnd, &r);
    return std::to_string(r.left - 100) + "," + std::to_string(r.top - 100) + "," + std::to_string(r.right - 500) +
           "," + std::to_string(r.bottom - 400);
  }
  int R() { return bar.GetInnerRect().right; }
  int B() { return bar.GetInnerRect().bottom; }

  Host host;
  ZStatusBar bar;
};

TEST_F(StatusBarTest, TheBarSitsAlongTheBottom) {
  const ZRect r = bar.GetRectInParent();
  const ZRect client = host.GetClientArea();
  EXPECT_EQ(r.top, client.bottom - 26);
  EXPECT_EQ(r.bottom, client.bottom);
  EXPECT_EQ(r.right, client.right);
}

TEST_F(StatusBarTest, ProgressBlocksFollowThePercentage) {
  // Percentage box at x 18 (no message), the blocks from x 67.
  struct Case {
    int percent;
    bool at68, at150, at250;
  } cases[] = {{40, true, false, false}, {0, false, false, false}, {-5, false, false, false}, {100, true, true, true},
               {150, true, true, true}};
  for (const Case& c : cases) {
    bar.SetProgress(c.percent, ZStr());
    EXPECT_EQ(Green(68, 13), c.at68) << c.percent;
    EXPECT_EQ(Green(150, 13), c.at150) << c.percent;
    EXPECT_EQ(Green(250, 13), c.at250) << c.percent;
  }
  // The rule before the percentage box, then the one before the bar.
  EXPECT_EQ(Ink(18, 13), Rgb(GetUiColor(51)));
  EXPECT_EQ(Ink(63, 13), Rgb(GetUiColor(51)));
  // A message takes 150 pixels in front of them.
  bar.SetProgress(50, Str("Processing..."));
  EXPECT_EQ(Ink(173, 13), Rgb(GetUiColor(51)));
  EXPECT_TRUE(Green(223, 13));
  EXPECT_NE(LastInk(21, 166), -1);
}

TEST_F(StatusBarTest, TheLastPaneReachesTheRightGrip) {
  ZStatusBarItem* pane = bar.m_panes.GetAt(1);
  pane->text = Str("Ready");
  pane->flags = static_cast<uint16_t>(pane->flags | (ZStatusBarItem::kAlignRight << ZStatusBarItem::kAlignShift));
  bar.ShowPanes();
  // Ends at R - 18 whatever its width says: a right-aligned text ends 3 pixels before that.
  const int last = LastInk(R() - 100, R() - 14);
  EXPECT_LE(last, R() - 18 - 3);
  EXPECT_GE(last, R() - 18 - 6);
  bar.SetMessage(Str("Load a chart"));
  EXPECT_NE(LastInk(21, 120), -1);
  EXPECT_EQ(bar.m_paneGroup, 0);
  bar.ShowPanes();
  EXPECT_EQ(bar.m_paneGroup, 1);
  EXPECT_EQ(LastInk(21, 120), -1);
}

TEST_F(StatusBarTest, TheGripsAreDiagonalLinePairs) {
  const uint32_t dark = Rgb(GetUiColor(54));
  // The dark line of the first pair passes (R - 2, B - 2); the pairs are 4 apart.
  EXPECT_EQ(Ink(R() - 2, B() - 2), dark);
  EXPECT_EQ(Ink(R() - 6, B() - 2), dark);
  EXPECT_EQ(Ink(R() - 10, B() - 2), dark);
  EXPECT_NE(Ink(R() - 4, B() - 2), dark);
  EXPECT_NE(Ink(R() - 14, B() - 2), dark);
  // Mirrored on the left.
  EXPECT_EQ(Ink(2, B() - 2), dark);
  EXPECT_EQ(Ink(6, B() - 2), dark);
  EXPECT_NE(Ink(4, B() - 2), dark);
}

TEST_F(StatusBarTest, DraggingTheRightGripResizesTheParent) {
  const POINT start = Screen(R() - 7, 13);
  T::MovePointer(start.x, start.y);
  T::RunUntilIdle();
  EXPECT_EQ(T::CursorShape(), 32642u);  // IDC_SIZENWSE
  T::PressButton(VK_LBUTTON, start.x, start.y);
  T::MovePointer(start.x + 30, start.y + 20);
  T::RunUntilIdle();
  EXPECT_EQ(HostRect(), "0,0,30,20");
  // Never below the minimum, however far it goes.
  T::MovePointer(start.x - 600, start.y - 500);
  T::RunUntilIdle();
  EXPECT_EQ(HostRect(), "0,0,-200,-200");
  T::ReleaseButton(VK_LBUTTON, start.x - 600, start.y - 500);
  T::RunUntilIdle();
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(StatusBarTest, DraggingTheLeftGripMovesTheLeftEdge) {
  const POINT start = Screen(5, 13);
  T::MovePointer(start.x, start.y);
  T::PressButton(VK_LBUTTON, start.x, start.y);
  T::MovePointer(start.x - 40, start.y + 10);
  T::RunUntilIdle();
  EXPECT_EQ(HostRect(), "-40,0,0,10");
  T::ReleaseButton(VK_LBUTTON, start.x - 40, start.y + 10);
  T::RunUntilIdle();
}

TEST_F(StatusBarTest, ABarWithoutGripsIgnoresPresses) {
  bar.m_gripFlags = 0;
  const POINT start = Screen(R() - 7, 13);
  T::MovePointer(start.x, start.y);
  T::RunUntilIdle();
  EXPECT_EQ(T::CursorShape(), kArrowShape);
  T::PressButton(VK_LBUTTON, start.x, start.y);
  T::MovePointer(start.x + 30, start.y + 20);
  T::ReleaseButton(VK_LBUTTON, start.x + 30, start.y + 20);
  T::RunUntilIdle();
  EXPECT_EQ(HostRect(), "0,0,0,0");
}

}  // namespace
