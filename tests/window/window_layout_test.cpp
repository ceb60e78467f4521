// Anchors, docking and window geometry; borders and the focus frame; timers; commands and
// notification targets; widget state.
#include "graphics/cleanup_chain.h"
#include "graphics/ui_colors.h"
#include "window/layout.h"
#include "window/timer.h"
#include "window_test_util.h"

using namespace window_test;

namespace {
using Strings = std::vector<std::string>;

// A COLORREF keeps red in the low byte, while pixels are read back as 0xRRGGBB: RGB(1, 2, 3) is
// 0x030201 and becomes 0x010203.
uint32_t PixelOf(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
}  // namespace

TEST_F(WindowTest, AnchoredChildrenMeasureFromTheFarEdges) {
  RecWin top(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 0, 0, 300, 200));
  // R and B: the client area's inclusive right and bottom edge.
  RECT client;
  GetClientRect(top.m_hwnd, &client);
  // GetClientRect returns an exclusive right and bottom, while ZRect edges are inclusive, hence
  // the - 1.
  const int R = client.right - 1, B = client.bottom - 1;
  struct Case {
    int32_t anchors;
    ZRect layout;
    ZRect placed;
  };
  // The table shows the bits: 0x02, 0x04, 0x08 and 0x10 measure left, top, right and bottom from
  // the far edge. 0x20 and 0x40 measure left or top that way too, but keep the size: with left 30
  // and right 19 the child starts at R - 30 and ends 19 further on, at R - 11.
  const Case cases[] = {
      {0x0A, {20, 5, 10, 30}, {R - 20, 5, R - 10, 30}},
      {0x14, {0, 40, 50, 10}, {0, B - 40, 50, B - 10}},
      {0x22, {30, 0, 19, 9}, {R - 30, 0, R - 11, 9}},  // width kept
      {0x44, {0, 25, 9, 4}, {0, B - 25, 9, B - 21}},   // height kept
      {0x18, {10, 10, 0, 0}, {10, 10, R, B}},          // stretched to the edges
  };
  for (const Case& c : cases) {
    RecWin child(ZWin0::kKindChild);
    child.SetAnchors(c.anchors);
    ASSERT_TRUE(child.Create(c.layout, &top, 1));
    top.LayoutChildren();
    const ZRect r = child.GetRectInParent();
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int>{c.placed.left, c.placed.top, c.placed.right, c.placed.bottom}))
        << c.anchors;
    // The layout keeps the distances: a wider parent moves the child along.
    EXPECT_EQ(child.m_layout.left, c.layout.left);
  }
}

TEST_F(WindowTest, DockedBarsShrinkTheRoomOfTheFillChild) {
  RecWin top(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 0, 0, 300, 200));
  RecWin bar(ZWin0::kKindChild), status(ZWin0::kKindChild), side(ZWin0::kKindChild), fill(ZWin0::kKindChild);
  bar.SetAnchors(0x08);
  bar.SetDock(ZWin0::kDockTop);
  status.SetAnchors(0x1C);
  status.SetDock(ZWin0::kDockBottom);
  side.SetDock(ZWin0::kDockLeft);
  fill.SetDock(ZWin0::kDockFill);
  // The bar is 20 rows high. The status bar's anchors measure its top and bottom from below, so 15
  // and 0 give 16 rows, and the side bar takes columns 0 to 39.
  ASSERT_TRUE(bar.Create(ZRect{0, 0, 0, 19}, &top, 1));
  ASSERT_TRUE(status.Create(ZRect{0, 15, 0, 0}, &top, 2));
  ASSERT_TRUE(side.Create(ZRect{0, 20, 39, 184}, &top, 3));
  ASSERT_TRUE(fill.Create(ZRect{0, 0, 0, 0}, &top, 4));
  top.LayoutChildren();
  auto rect = [](ZWin0& w) {
    const ZRect r = w.GetRectInParent();
    return std::vector<int>{r.left, r.top, r.right, r.bottom};
  };
  // The client area's inclusive right and bottom edge.
  auto edges = [&] {
    RECT c;
    GetClientRect(top.m_hwnd, &c);
    return std::pair<int, int>{c.right - 1, c.bottom - 1};
  };
  auto [R, B] = edges();
  EXPECT_EQ(rect(bar), (std::vector<int>{0, 0, R, 19}));
  EXPECT_EQ(rect(status), (std::vector<int>{0, B - 15, R, B}));
  // The fill child's own rectangle is all zeros; its place is what the others leave: column 39 +
  // 1, row 19 + 1, and the row above the status bar, (B - 15) - 1.
  EXPECT_EQ(rect(fill), (std::vector<int>{40, 20, R, B - 16}));
  // Sizing the parent lays the children out again.
  top.Resize(400, 300);
  // R and B must be read again, because the old values belong to the client area before the
  // resize.
  std::tie(R, B) = edges();
  EXPECT_EQ(rect(bar), (std::vector<int>{0, 0, R, 19}));
  EXPECT_EQ(rect(fill), (std::vector<int>{40, 20, R, B - 16}));
}

TEST_F(WindowTest, KeepInWorkAreaMovesOnlyWindowsOutsideIt) {
  ZScreenAndWorkArea area;
  GetScreenAndWorkArea(&area);
  const RECT w = area.workArea;
  struct Case {
    int x, y, width, height;
    int expectX, expectY;
  };
  // A window past the left or top edge is put one pixel inside, while one past the right edge ends
  // flush: its left becomes w.right - 200 for a width of 200. If it is too large to fit, the top
  // left corner wins.
  const Case cases[] = {
      {w.left - 50, 100, 200, 100, w.left + 1, 100},      // left of the work area
      {100, 100, 200, 100, 100, 100},                    // inside: not moved
      {w.right - 100, 100, 200, 100, w.right - 200, 100},  // past the right edge
      {100, w.top - 20, 200, 100, 100, w.top + 1},
      {300, 200, 2000, 1500, w.left, w.top},  // larger than the work area: corner inside
  };
  for (const Case& c : cases) {
    RecWin top(ZWin0::kKindTopLevel);
    ASSERT_TRUE(MakeTop(top, c.x, c.y, c.width, c.height));
    top.KeepInWorkArea();
    const ZPoint o = top.GetScreenOrigin();
    EXPECT_EQ(o.x, c.expectX) << c.x << "," << c.y;
    EXPECT_EQ(o.y, c.expectY) << c.x << "," << c.y;
  }
}

TEST_F(WindowTest, GeometryWithoutAHandle) {
  RecWin w(ZWin0::kKindChild);
  // Without a handle the size is 1 x 1, not 0 x 0.
  EXPECT_EQ(w.GetWindowSize().w, 1);
  EXPECT_EQ(w.GetWindowSize().h, 1);
  EXPECT_FALSE(w.IsVisible());
  EXPECT_FALSE(w.IsEnabled());
  EXPECT_FALSE(w.IsMaximized());
  EXPECT_EQ(w.GetScreenOrigin().x, 0);
  // The last two numbers are edges, not sizes: a height of 40 from row 2 would give an inclusive
  // bottom of 41. The layout is stored even though there is no window to move yet.
  w.SetBounds(false, 1, 2, 30, 40);
  EXPECT_EQ(w.m_layout.right, 30);
  EXPECT_EQ(w.m_layout.bottom, 40);
}

TEST_F(WindowTest, BorderInsetsByKindAndFocusFrame) {
  struct Case {
    int kind;
    bool focusFrame;
    int l, t, r, b;
  };
  const Case cases[] = {{0, false, 0, 0, 0, 0}, {5, true, 4, 4, 4, 4}, {7, false, 3, 3, 3, 3},
                        {14, false, 0, 1, 0, 0}, {15, false, 0, 0, 0, 1}, {16, false, 1, 0, 0, 0},
                        {17, true, 2, 2, 3, 2}, {20, true, 2, 2, 2, 2}, {20, false, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    RecWin w;
    // The insets are worked out in SetBorder, so the frame flag has to be set before it. Kind 20
    // shows the frame's own share: 0 without it, 2 on each side with it.
    w.m_focusFrame = c.focusFrame;
    w.SetBorder(c.kind);
    EXPECT_EQ((std::vector<int>{w.m_insetLeft, w.m_insetTop, w.m_insetRight, w.m_insetBottom}),
              (std::vector<int>{c.l, c.t, c.r, c.b}))
        << c.kind << " " << c.focusFrame;
  }
}

TEST_F(WindowTest, TheFocusFrameShowsTheFocusAtOnce) {
  ApplyUiColorScheme();
  RecWin top(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 0, 0, 200, 100));
  RecWin child(ZWin0::kKindChild);
  child.m_focusFrame = 1;
  child.SetBorder(1);
  ASSERT_TRUE(child.Create(ZRect{10, 10, 59, 39}, &top, 1));
  T::RunUntilIdle();
  auto pixel = [&](int x, int y) { return T::PixelAt(child.m_hwnd, x, y); };
  EXPECT_EQ(pixel(0, 0), PixelOf(GetUiColor(22)));
  EXPECT_EQ(pixel(2, 2), PixelOf(GetUiColor(3)));  // the kind-1 outline inside it
  // The message queue is not run between the focus change and the pixel reads, so the frame has to
  // be drawn during the change itself. It is two pixels wide, colour 28 outside and 29 inside;
  // without the focus both are colour 22.
  child.Focus();
  EXPECT_EQ(pixel(0, 0), PixelOf(GetUiColor(28)));
  EXPECT_EQ(pixel(1, 1), PixelOf(GetUiColor(29)));
  SetFocus(top.m_hwnd);
  EXPECT_EQ(pixel(0, 0), PixelOf(GetUiColor(22)));
  EXPECT_EQ(pixel(1, 1), PixelOf(GetUiColor(22)));
  RunCleanupChain(nullptr);
}

TEST_F(WindowTest, AccentMarksFillTheBorderBand) {
  ApplyUiColorScheme();
  RecWin top(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 0, 0, 200, 100));
  RecWin child(ZWin0::kKindChild);
  child.SetBorder(13);  // 3 pixels of space, no drawing
  // The child is 50 x 30, so inside the 3-pixel band the inner area has columns 3 to 46 and rows 3
  // to 26. A length of 10 covers columns 3 to 12.
  child.m_accentMarks[ZWin::kMarkTopFromLeft] = 10;
  // 255 is longer than the 24 inner rows, and the mark still ends at the corners.
  child.m_accentMarks[ZWin::kMarkLeftFromBottom] = 255;
  ASSERT_TRUE(child.Create(ZRect{10, 10, 59, 39}, &top, 1));
  T::RunUntilIdle();
  const uint32_t mark = PixelOf(GetUiColor(22));
  auto pixel = [&](int x, int y) { return T::PixelAt(child.m_hwnd, x, y); };
  EXPECT_EQ(pixel(3, 0), mark);   // top mark from the inner left column
  EXPECT_EQ(pixel(12, 2), mark);
  EXPECT_NE(pixel(13, 0), mark);
  EXPECT_NE(pixel(2, 0), mark);
  EXPECT_EQ(pixel(0, 3), mark);   // the whole left edge between the corners
  EXPECT_EQ(pixel(2, 26), mark);
  EXPECT_NE(pixel(0, 27), mark);
  RunCleanupChain(nullptr);
}

TEST_F(WindowTest, TimersRunOnTheClockAndStartOnce) {
  RecWin top(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 0, 0, 50, 50));
  Take();
  ZTimer timer;
  EXPECT_FALSE(timer.Start());  // not set up
  timer.SetUp(&top, 7, 100);
  EXPECT_TRUE(timer.Start());
  EXPECT_TRUE(timer.Start());  // still one timer
  T::AdvanceClock(99);
  EXPECT_TRUE(Take().empty());
  T::AdvanceClock(1);
  // One line only, although Start was called twice: the second call did not add a timer. The next
  // 100 ms bring another line, so the timer repeats until Stop.
  EXPECT_EQ(Take(), (Strings{"Timer(7)"}));
  T::AdvanceClock(100);
  EXPECT_EQ(Take(), (Strings{"Timer(7)"}));
  timer.Stop();
  T::AdvanceClock(500);
  EXPECT_TRUE(Take().empty());
  // An interval of 0 is refused.
  timer.SetUp(&top, 8, 0);
  EXPECT_FALSE(timer.Start());
  RecWin unmade;
  timer.SetUp(&unmade, 9, 100);
  EXPECT_FALSE(timer.Start());  // no window yet
}

TEST_F(WindowTest, CommandsReachTheTargetSentOrPosted) {
  RecWin top(ZWin0::kKindTopLevel, "top");
  ASSERT_TRUE(MakeTop(top, 0, 0, 100, 100));
  RecWidget button;
  ASSERT_TRUE(button.Create(ZRect{0, 0, 9, 9}, &top, 1001));
  Take();
  EXPECT_EQ(SendCommandMessage(&top, 3, &button, 1001), 0);
  // Log is read directly here because Take would run the queue and hide the difference: a sent
  // command is already recorded, a posted one only after the queue has run.
  EXPECT_EQ(Log(), (Strings{"top:Command(1001,3)"}));
  EXPECT_EQ(top.m_lastSender, button.m_hwnd);
  Log().clear();
  EXPECT_TRUE(PostCommandMessage(&top, 2, &button, 1002));
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Take(), (Strings{"top:Command(1002,2)"}));
  RecWin unmade;
  // A target without a window also gives 0, the same result as the delivered command above, so the
  // return value does not tell the two apart.
  EXPECT_EQ(SendCommandMessage(&unmade, 1, &button, 1), 0);
  EXPECT_FALSE(PostCommandMessage(nullptr, 1, &button, 1));
}

TEST_F(WindowTest, NotificationsGoToTheOwnerOrTheParent) {
  RecWin top(ZWin0::kKindTopLevel), other(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 0, 0, 100, 100));
  ASSERT_TRUE(MakeTop(other, 0, 0, 100, 100));
  struct Case {
    bool owned;
    bool notifyParent;
    ZWin0* expected;
  };
  // An owner takes the notifications ahead of the parent, unless kFocusNotifyParent sends them
  // back to the parent.
  const Case cases[] = {{false, false, &top}, {true, false, &other}, {true, true, &top}};
  for (const Case& c : cases) {
    RecWidget w;
    ASSERT_TRUE(w.Create(ZRect{0, 0, 9, 9}, &top, 1));
    if (c.owned) {
      ASSERT_TRUE(w.JoinOwnerList(&other));
    }
    if (c.notifyParent) w.m_focusFlags |= ZWin0::kFocusNotifyParent;
    EXPECT_EQ(w.GetNotifyTarget(), c.expected);
  }
  EXPECT_EQ(other.m_children->controls.Count(), 0);  // the widgets left on deletion
}

TEST_F(WindowTest, WidgetCheckStateAndRepaint) {
  RecWin top(ZWin0::kKindTopLevel);
  ASSERT_TRUE(MakeTop(top, 0, 0, 100, 100));
  RecWidget w;
  ASSERT_TRUE(w.Create(ZRect{0, 0, 19, 19}, &top, 1));
  EXPECT_EQ(w.m_flags & ZWin0::kFlagFollowsPalette, ZWin0::kFlagFollowsPalette);
  EXPECT_EQ(w.m_state & ZWin0::kStateErase, 0);
  // The first paint has to be finished, or its pending update area would make the GetUpdateRect
  // check below fail.
  T::RunUntilIdle();
  Take();
  w.SetChecked(true, false);
  EXPECT_EQ(w.Look(), ZWidget::kLookChecked);
  EXPECT_TRUE(w.IsChecked());
  RECT update;
  EXPECT_FALSE(GetUpdateRect(w.m_hwnd, &update, FALSE));
  w.Uncheck(true);
  EXPECT_EQ(w.Look(), ZWidget::kLookNormal);
  // Passing true repaints at once: the line is in the log before the queue has run. SetChecked
  // with false left no area to update.
  EXPECT_EQ(Log(), (Strings{"Paint(0,0,19,19)"}));
  EXPECT_EQ(w.GetKind(), 512);
  EXPECT_TRUE(w.SetValue(4, 0));
  // SetValue reports success, yet the plain widget's value stays 0.
  EXPECT_EQ(w.GetValue(), 0);
}
