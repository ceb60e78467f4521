// The splitter bar and its drag record: one report for a click, nothing drawn by the first
// move, the inverted bar of a non-live drag seen and wiped in the pixels beneath, Esc, and live
// drags that report every move and end where the pointer left the bar.
#include "controls_test_util.h"
#include "graphics/device_context.h"
#include "graphics/gdi_objects.h"
#include "toolkit/splitter.h"

using namespace controls_test;

namespace {

constexpr COLORREF kPane = RGB(0x33, 0x66, 0x99);

// Two panes painted in one colour, split by a vertical bar; it records the drag distance of
// every 405 and, when asked, moves the bar by it as an owner lays out its panes.
class PaneHost : public Host {
 public:
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) override {
    ZBrush brush(kPane);
    dc->SelectObject(brush);
    dc->FillRect(left, top, right, bottom);
  }
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override {
    Host::OnCommand(id, code, sender);
    if (code != kCodeSplitterMoved || !splitter) return;
    const int d = splitter->GetDragDelta();
    deltas.push_back(d);
    if (!follow) return;
    const ZRect r = splitter->GetRectInParent();
    splitter->SetBounds(true, r.left + d, r.top, r.right + d, r.bottom);
    T::RunUntilIdle();
  }
  ZSepWin* splitter = nullptr;
  bool follow = false;
  std::vector<int> deltas;
};

class SplitterTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 100, 100, 300, 200));
    T::RunUntilIdle();
  }
  void Make(bool live) {
    bar.SetOrientation(true, live);
    ASSERT_TRUE(bar.Create(ZRect{150, 0, 154, 199}, &host, 252));
    host.splitter = &bar;
    T::RunUntilIdle();
  }
  uint32_t HostPixel(int x, int y) { return T::PixelAt(host.m_hwnd, x, y); }
  int BarLeft() { return bar.GetRectInParent().left; }
  // Columns of the host's row whose pixel is the pane colour inverted.
  std::vector<int> InvertedColumns(int y) {
    std::vector<int> xs;
    for (int x = 0; x < 300; ++x)
      if (HostPixel(x, y) == (~Rgb(kPane) & 0xFFFFFF)) xs.push_back(x);
    return xs;
  }
  PaneHost host;
  ZSepWin bar;
};

}  // namespace

TEST_F(SplitterTest, AClickReportsOnceWithNoDistance) {
  Make(false);
  PressAt(&bar, 2, 50);
  ReleaseAt(&bar, 2, 50);
  EXPECT_EQ(host.Take(), (Notes{{252, kCodeSplitterMoved}}));
  EXPECT_EQ(host.deltas, (std::vector<int>{0}));
  EXPECT_EQ(bar.GetDragDelta(), 0);
}

TEST_F(SplitterTest, NonLiveBarIsInvertedOnTheOverlayAndWipedAtTheEnd) {
  Make(false);
  EXPECT_EQ(bar.m_cursor, LoadCursorW(nullptr, IDC_SIZEWE));
  PressAt(&bar, 2, 50);
  // The first move arms the drag and draws nothing.
  DragTo(&bar, 10, 50);
  EXPECT_TRUE(InvertedColumns(50).empty());
  ASSERT_NE(bar.Drag().overlay, nullptr);
  // From the second move on the bar (thickness 2: three columns) follows the pointer.
  DragTo(&bar, 20, 50);
  EXPECT_EQ(InvertedColumns(50), (std::vector<int>{170, 171, 172}));
  EXPECT_EQ(InvertedColumns(140), (std::vector<int>{170, 171, 172}));
  DragTo(&bar, 40, 50);
  EXPECT_EQ(InvertedColumns(50), (std::vector<int>{190, 191, 192}));
  EXPECT_TRUE(host.Take().empty());
  ReleaseAt(&bar, 40, 50);
  EXPECT_TRUE(InvertedColumns(50).empty());
  EXPECT_EQ(host.deltas, (std::vector<int>{40}));
  EXPECT_FALSE(bar.Drag().overlay->IsVisible());
}

TEST_F(SplitterTest, EscapeEndsTheDragSilently) {
  Make(false);
  HWND before = GetFocus();
  PressAt(&bar, 2, 50);
  DragTo(&bar, 10, 50);
  DragTo(&bar, 30, 50);
  ASSERT_FALSE(InvertedColumns(50).empty());
  Key(VK_ESCAPE);
  EXPECT_TRUE(InvertedColumns(50).empty());
  EXPECT_FALSE(bar.Drag().IsActive());
  EXPECT_EQ(bar.GetDragDelta(), 0);
  EXPECT_EQ(GetFocus(), before);
  ReleaseAt(&bar, 30, 50);
  EXPECT_TRUE(host.Take().empty());
  EXPECT_EQ(BarLeft(), 150);
}

TEST_F(SplitterTest, LiveDragReportsEveryMoveAndEndsWhereThePointerLeftIt) {
  Make(true);
  host.follow = true;
  PressAt(&bar, 0, 50);
  const POINT start = At(&host, 150, 50);
  for (int dx : {3, 10, 25, 60}) {
    T::MovePointer(start.x + dx, start.y);
    T::RunUntilIdle();
  }
  EXPECT_EQ(bar.Drag().overlay, nullptr);
  EXPECT_TRUE(InvertedColumns(50).empty());
  // The arming move reports where the press was; every later one the step since the last.
  EXPECT_EQ(host.deltas, (std::vector<int>{0, 10, 15, 35}));
  EXPECT_EQ(BarLeft(), 210);
  T::ReleaseButton(VK_LBUTTON, start.x + 60, start.y);
  T::RunUntilIdle();
  // The closing report carries nothing that was reported already.
  EXPECT_EQ(host.deltas.back(), 0);
  EXPECT_EQ(host.Codes(), (std::vector<int>(5, kCodeSplitterMoved)));
  EXPECT_EQ(BarLeft(), 210);
}

TEST_F(SplitterTest, HorizontalBarMovesAlongYAndDrawsGripMarks) {
  bar.SetOrientation(false, false);
  bar.m_sepStyle |= ZSepWin::kGripMarks;
  ASSERT_TRUE(bar.Create(ZRect{0, 100, 299, 105}, &host, 254));
  host.splitter = &bar;
  T::RunUntilIdle();
  EXPECT_EQ(bar.m_cursor, LoadCursorW(nullptr, IDC_SIZENS));
  // Grip dashes along the middle rows 2 and 3 of the six: white above 0x404040, four pixels
  // long every six, two steps in every five.
  EXPECT_EQ(HostPixel(2, 102), 0xFFFFFFu);
  EXPECT_EQ(HostPixel(5, 102), 0xFFFFFFu);
  EXPECT_EQ(HostPixel(6, 102), Rgb(GetUiColor(22)));
  EXPECT_EQ(HostPixel(2, 103), 0x404040u);
  EXPECT_EQ(HostPixel(8, 102), 0xFFFFFFu);
  EXPECT_EQ(HostPixel(14, 102), Rgb(GetUiColor(22)));
  EXPECT_EQ(HostPixel(32, 102), 0xFFFFFFu);
  PressAt(&bar, 50, 1);
  DragTo(&bar, 50, -20);
  DragTo(&bar, 50, -40);
  std::vector<int> rows;
  for (int y = 0; y < 200; ++y)
    if (HostPixel(20, y) == (~Rgb(kPane) & 0xFFFFFF)) rows.push_back(y);
  EXPECT_EQ(rows, (std::vector<int>{60, 61, 62}));
  ReleaseAt(&bar, 50, -40);
  EXPECT_EQ(host.deltas, (std::vector<int>{-40}));
}

TEST_F(SplitterTest, DragRecordWithoutParentRefuses) {
  ZSepWin orphan;
  ZDragFeedback drag;
  EXPECT_FALSE(drag.Begin(&orphan, true, 0, false));
  EXPECT_EQ(drag.owner, nullptr);
  ZWin* window = new ZTransparentWin();
  DeleteOwnedWindow(&window);
  EXPECT_EQ(window, nullptr);
}
