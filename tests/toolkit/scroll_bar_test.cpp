// The scroll bar: layout of its parts, ranges and values, its notifications, auto-repeat with
// parking, the page-area stop, thumb drags, keys, the wheel, cursors, hints and the value tip.
#include <memory>

#include "controls_test_util.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/tooltip.h"

using namespace controls_test;

namespace {

// Fixture for the bars under test. One host window receives the notifications as (id, code) pairs.
// The helpers press and move by distance along the bar, so one test body can serve both
// orientations. Tests empty the host's record with Take before a step and compare the exact list
// after it, which also catches extra notifications.
class ScrollBarTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 300, 100, 400, 300));
  }
  // A bar at (10, 10) of the host, `length` pixels along and 16 across.
  std::unique_ptr<ZScrollBar> MakeBar(int orientation, int length, uint16_t style = 0x11) {
    // Checked with EXPECT below because a fatal ASSERT needs a function returning void. The caller
    // owns the bar, so it goes away at the end of the test or loop pass that made it.
    auto bar = std::make_unique<ZScrollBar>();
    bar->Setup(orientation, 0);
    bar->m_style = style;
    // Rectangles include their last pixel: length 200 gives 10 to 209, and 10 to 25 is 16 pixels
    // across.
    const ZRect r = orientation == ZScrollBar::kHorizontal ? ZRect{10, 10, 10 + length - 1, 25}
                                                           : ZRect{10, 10, 25, 10 + length - 1};
    EXPECT_TRUE(bar->Create(r, &host, 21));
    T::RunUntilIdle();
    // Drops whatever creation reported, so a test's first Take starts from an empty record.
    host.Take();
    return bar;
  }
  // A client point of the bar at `along` pixels along it, in the middle across.
  static void PressAlong(ZScrollBar* bar, int along) {
    if (bar->IsHorizontal()) PressAt(bar, along, 8);
    else PressAt(bar, 8, along);
  }
  // Moves the pointer only. With no button pressed before it, this is a plain hover, which the
  // cursor and hint tests rely on.
  static void DragAlong(ZScrollBar* bar, int along) {
    if (bar->IsHorizontal()) DragTo(bar, along, 8);
    else DragTo(bar, 8, along);
  }
  // Counts one code in the record without emptying it, unlike Take, so totals can be compared
  // across several ticks.
  int Count(int code) {
    int n = 0;
    for (const auto& note : host.notes) n += note.second == code;
    return n;
  }
  // A fixture member, so it outlives the bars, which are locals of the test bodies.
  Host host;
};

// First and last pixel along the bar, both included.
struct Span {
  int from, to;
};

// Picks the axis the bar runs along, so expected spans are written the same way for both
// orientations.
Span Along(const ZScrollBar& bar, int part) {
  const ZRect& r = bar.PartRect(part);
  return bar.IsHorizontal() ? Span{r.left, r.right} : Span{r.top, r.bottom};
}

}  // namespace

TEST_F(ScrollBarTest, LayoutOfArrowsTrackAndThumb) {
  struct Case {
    const char* name;
    int orientation;
    uint16_t style;
    int length;
    // In the argument order of SetRange, maximum first.
    int32_t max, min, page, position;
    // Listed as pairs, in the order they lie on the bar; the part numbers group them differently.
    Span back1, forward1, back2, forward2, back3, forward3;
    int trackStart, trackEnd, trackLength, thumbStart, thumbLength;
  };
  // What an absent part must report: its end lies before its start, so it covers no pixel.
  const Span none{0, -1};
  // With arrows on 33 of 200 pixels the track has 167. A page of 50 in a span of 100 gives a thumb
  // of 167 * 50 / 100 = 83; a page of 10 would give 16 and is held at 24. That leaves 167 - 24 + 1
  // = 144 thumb starts for the 91 positions 0 to 90, so position 90 lies 144 * 90 / 91 = 142
  // pixels into the track.
  const Case cases[] = {
      {"one pair", ZScrollBar::kVertical, 0x11, 200, 99, 0, 10, 0,
       {167, 182}, {183, 199}, none, none, none, none, 0, 166, 167, 0, 24},
      {"two pairs", ZScrollBar::kVertical, 0x3, 200, 99, 0, 10, 0,
       {135, 150}, {151, 167}, {168, 183}, {184, 199}, none, none, 0, 134, 135, 0, 24},
      {"three pairs", ZScrollBar::kHorizontal, 0x7, 200, 99, 0, 10, 0,
       {103, 118}, {119, 135}, {136, 151}, {152, 168}, {169, 184}, {185, 199}, 0, 102, 103, 0, 24},
      {"arrows at the start", ZScrollBar::kVertical, 0x1001, 200, 99, 0, 10, 90,
       {0, 15}, {16, 32}, none, none, none, none, 33, 199, 167, 33 + 144 * 90 / 91, 24},
      // Past 32767 the mapping still places the thumb by the whole position.
      {"a long range", ZScrollBar::kVertical, 0x11, 200, 99999, 0, 100, 50000,
       {167, 182}, {183, 199}, none, none, none, none, 0, 166, 167, 144 * 50000 / 99901, 24},
      {"a big page", ZScrollBar::kHorizontal, 0x11, 200, 99, 0, 50, 0,
       {167, 182}, {183, 199}, none, none, none, none, 0, 166, 167, 0, 83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bar = MakeBar(c.orientation, c.length, c.style);
    bar->SetRange(c.max, c.min, c.page);
    bar->SetPosition(c.position, false);
    // Reordered to match the part numbers: the three back arrows are 0 to 2, the three forward
    // arrows 3 to 5.
    const Span parts[6] = {c.back1, c.back2, c.back3, c.forward1, c.forward2, c.forward3};
    for (int p = 0; p < 6; ++p) {
      const Span got = Along(*bar, p);
      EXPECT_EQ(got.from, parts[p].from) << "part " << p;
      EXPECT_EQ(got.to, parts[p].to) << "part " << p;
    }
    EXPECT_EQ(bar->m_trackStart, c.trackStart);
    EXPECT_EQ(bar->m_trackEnd, c.trackEnd);
    EXPECT_EQ(bar->m_trackLength, c.trackLength);
    EXPECT_EQ(bar->m_thumbStart, c.thumbStart);
    EXPECT_EQ(bar->m_thumbLength, c.thumbLength);
    EXPECT_EQ(Along(*bar, ZScrollBar::kPartThumb).from, c.thumbStart);
    // Across the bar every part spans the full width.
    const ZRect& arrow = bar->PartRect(0);
    // 15 is last minus first pixel, so the arrow covers all 16 pixels across.
    if (bar->IsHorizontal()) EXPECT_EQ(arrow.bottom - arrow.top, 15);
    else EXPECT_EQ(arrow.right - arrow.left, 15);
  }
}

TEST_F(ScrollBarTest, RangeLimitsAndSteps) {
  auto bar = MakeBar(ZScrollBar::kVertical, 200);
  bar->SetRange(99, 0, 10);
  // The last position still shows a full page: 99 - 10 + 1 = 90.
  EXPECT_EQ(bar->m_upperLimit, 90);
  EXPECT_EQ(bar->m_lowerLimit, 0);
  // The page step is a twentieth of the span and the line step a hundredth: 100 gives 5 and 1, a
  // million gives 50000 and 10000. Neither depends on the page size.
  EXPECT_EQ(bar->m_pageStep, 5);
  EXPECT_EQ(bar->m_lineStep, 1);
  // The page step of a long range stays positive.
  bar->SetRange(999999, 0, 10);
  EXPECT_EQ(bar->m_pageStep, 50000);
  EXPECT_EQ(bar->m_lineStep, 10000);
  host.Take();
  bar->PageForward();
  EXPECT_EQ(bar->Position(), 50000);
  EXPECT_EQ(host.Take(), (Notes{{21, 404}, {21, 2}}));
  // A page above the span is cut to it.
  bar->SetRange(9, 0, 50);
  // The span 0 to 9 holds 10 values, so a page of 50 becomes 10. The upper limit is then 0 and
  // nothing is left to scroll.
  EXPECT_EQ(bar->m_page, 10);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_FALSE(bar->CanScroll());
}

TEST_F(ScrollBarTest, AReversedRangeCountsDown) {
  auto bar = MakeBar(ZScrollBar::kHorizontal, 200);
  // Maximum below minimum. Positions still count up from 0, but the value is 100 minus the
  // position: position 90 reads 10, and value 30 lands on position 70.
  bar->SetRange(0, 100, 10);
  EXPECT_EQ(bar->GetValue(), 100);
  bar->SetPosition(90, false);
  EXPECT_EQ(bar->GetValue(), 10);
  bar->SetValue(30, 0);
  EXPECT_EQ(bar->Position(), 70);
  bar->SetRange(100, 0, 10);
  bar->SetValue(30, 0);
  EXPECT_EQ(bar->Position(), 30);
  EXPECT_EQ(bar->GetValue(), 30);
}

// The return value tells whether the position changed. When asked to notify, an unchanged position
// reports 410 at the lower limit and 411 at 40 or at the upper limit, while a change reports 405
// followed by 2.
TEST_F(ScrollBarTest, SetPositionReportsNoChangeAt410And411) {
  auto bar = MakeBar(ZScrollBar::kVertical, 200);
  bar->SetRange(99, 0, 10);
  host.Take();
  EXPECT_FALSE(bar->SetPosition(0, true));
  EXPECT_EQ(host.Take(), (Notes{{21, 410}}));
  EXPECT_FALSE(bar->SetPosition(-5, true));  // clamped to 0: no change either
  EXPECT_EQ(host.Take(), (Notes{{21, 410}}));
  EXPECT_TRUE(bar->SetPosition(40, true));
  EXPECT_EQ(host.Take(), (Notes{{21, 405}, {21, 2}}));
  EXPECT_FALSE(bar->SetPosition(40, true));
  EXPECT_EQ(host.Take(), (Notes{{21, 411}}));
  // Clamped to the upper limit of 90, which still counts as a change from 40.
  EXPECT_TRUE(bar->SetPosition(500, true));
  EXPECT_EQ(bar->Position(), 90);
  host.Take();
  EXPECT_FALSE(bar->SetPosition(90, true));
  EXPECT_EQ(host.Take(), (Notes{{21, 411}}));
  EXPECT_FALSE(bar->SetPosition(90, false));
  EXPECT_TRUE(bar->SetPosition(10, false));
  EXPECT_TRUE(host.notes.empty());
  // ScrollBy is relative and silent here: 10 - 3 = 7.
  EXPECT_TRUE(bar->ScrollBy(-3));
  EXPECT_EQ(bar->Position(), 7);
  EXPECT_TRUE(host.notes.empty());
}

TEST_F(ScrollBarTest, HoldingAnArrowRepeatsAfter400MsThenEvery100AndPausesOffTheBar) {
  auto bar = MakeBar(ZScrollBar::kVertical, 200);
  bar->SetRange(99, 0, 10);
  PressAlong(bar.get(), 190);  // the forward arrow
  // The press moves one line at once, before any timer. 402 names the move, 2 follows it, and 420
  // reports the press itself.
  EXPECT_EQ(host.Take(), (Notes{{21, 402}, {21, 2}, {21, 420}}));
  EXPECT_EQ(bar->Position(), 1);
  // 300 ms is still inside the first delay; the next 100 complete the 400 and give position 2.
  // Three repeats at 100 ms then reach 5.
  Tick(300);
  EXPECT_EQ(bar->Position(), 1);
  Tick(100);
  EXPECT_EQ(bar->Position(), 2);
  Tick(300);
  EXPECT_EQ(bar->Position(), 5);
  // Off every part: parked, nothing moves.
  DragTo(bar.get(), 60, 100);
  // Parking remembers the arrow while no part counts as pressed, so the hold can resume without a
  // new press.
  EXPECT_EQ(bar->m_parkedPart, ZScrollBar::kPartLineForward);
  EXPECT_EQ(bar->m_pressedPart, ZScrollBar::kPartNone);
  Tick(500);
  EXPECT_EQ(bar->Position(), 5);
  // Back over another part: still parked. Over the same arrow: it resumes.
  DragAlong(bar.get(), 170);
  EXPECT_EQ(bar->m_parkedPart, ZScrollBar::kPartLineForward);
  DragAlong(bar.get(), 190);
  EXPECT_EQ(bar->m_parkedPart, ZScrollBar::kPartNone);
  Tick(100);
  EXPECT_EQ(bar->Position(), 6);
  host.Take();
  ReleaseHere();
  // Ending the hold away from the starting position reports 405, as a finished thumb drag does.
  EXPECT_EQ(host.Take(), (Notes{{21, 405}, {21, 2}}));
  Tick(500);
  EXPECT_EQ(bar->Position(), 6);
}

TEST_F(ScrollBarTest, PagingOnTheTrackStopsOnceTheThumbPassedThePointer) {
  auto bar = MakeBar(ZScrollBar::kVertical, 200);
  bar->SetRange(99, 0, 10);
  PressAlong(bar.get(), 100);
  EXPECT_EQ(bar->m_pressedPart, ZScrollBar::kPartPageForwardArea);
  // The pointer less half the 24-pixel thumb: the thumb start at which the thumb would be centred
  // under the pointer.
  EXPECT_EQ(bar->m_pageTarget, 100 - 12);
  // Pages of 5 put the thumb start at 144 * 55 / 91 = 87 for position 55, not yet past the target
  // of 88, and at 94 for position 60, where paging stops.
  Tick(3000);
  EXPECT_GT(bar->m_thumbStart, bar->m_pageTarget);
  // Still short of the limit, so the pointer ended the paging and not the end of the range.
  EXPECT_LT(bar->Position(), bar->m_upperLimit);
  const int32_t stopped = bar->Position();
  const int pages = Count(404);
  Tick(1000);
  EXPECT_EQ(bar->Position(), stopped);
  EXPECT_EQ(Count(404), pages);
  // One page less would not have passed it.
  EXPECT_LE(bar->PositionToPixel(stopped - bar->m_pageStep), bar->m_pageTarget);
  ReleaseHere();
}

TEST_F(ScrollBarTest, ThumbDragsReportTheirDirectionAndNo405WhenBackAtTheStart) {
  auto bar = MakeBar(ZScrollBar::kVertical, 200);
  bar->SetRange(99, 0, 10);
  PressAlong(bar.get(), 10);
  EXPECT_EQ(bar->m_pressedPart, ZScrollBar::kPartThumb);
  EXPECT_EQ(host.Take(), (Notes{{21, 420}}));
  DragAlong(bar.get(), 60);
  // The thumb was grabbed 10 pixels from its start, so the pointer at 60 asks for a thumb start of
  // 50.
  EXPECT_EQ(bar->Position(), bar->PixelToPosition(50));
  // The thumb snaps to the pixel of the whole position instead of following the pointer exactly.
  EXPECT_EQ(bar->m_thumbStart, bar->PositionToPixel(bar->Position()));
  EXPECT_EQ(host.Take(), (Notes{{21, 409}, {21, 2}}));
  EXPECT_EQ(T::CursorShape(), HandShape(kHandGrasp));
  DragAlong(bar.get(), 30);
  EXPECT_EQ(host.Take(), (Notes{{21, 408}, {21, 2}}));
  // This asks for a thumb start of -10, which is held at 0, the position the drag began from. The
  // release therefore has no change to report.
  DragAlong(bar.get(), 0);
  EXPECT_EQ(bar->Position(), 0);
  host.Take();
  ReleaseHere();
  EXPECT_TRUE(host.notes.empty());
  // A drag that ends elsewhere reports 405 on release.
  PressAlong(bar.get(), 10);
  DragAlong(bar.get(), 80);
  host.Take();
  ReleaseHere();
  EXPECT_EQ(host.Take(), (Notes{{21, 405}, {21, 2}}));
}

TEST_F(ScrollBarTest, ABarTooShortForItsThumbKeepsTheThumbAtTheStartAndIgnoresDrags) {
  // These lengths leave less track than the 24-pixel thumb needs: beside 33 pixels of arrows, a
  // bar of 40 has 7 left.
  for (int length : {40, 33, 20}) {
    SCOPED_TRACE(length);
    auto bar = MakeBar(ZScrollBar::kVertical, length);
    bar->SetRange(99, 0, 10);
    bar->SetPosition(50, false);
    EXPECT_EQ(bar->m_thumbStart, bar->m_trackStart);
    EXPECT_EQ(bar->PositionToPixel(90), bar->m_trackStart);
    // With no travel, a pixel cannot select a position, so the current one comes back instead of a
    // division by an empty range.
    EXPECT_EQ(bar->PixelToPosition(5), 50);
    PressAlong(bar.get(), 2);
    // Read after the press, since the press may itself move the bar; only the drag must change
    // nothing.
    const int32_t pressed = bar->Position();
    DragAlong(bar.get(), 6);
    EXPECT_EQ(bar->Position(), pressed);
    ReleaseHere();
  }
}

TEST_F(ScrollBarTest, NothingToScrollMovesNothingButAPressStillReports420) {
  auto bar = MakeBar(ZScrollBar::kVertical, 200);
  // Page and span are both 10, so the upper limit is 0.
  bar->SetRange(9, 0, 10);
  bar->Focus();
  T::RunUntilIdle();
  host.Take();
  for (UINT vk : {VK_NEXT, VK_END, VK_DOWN}) Key(vk);
  PressAlong(bar.get(), 190);
  ReleaseHere();
  EXPECT_EQ(host.Take(), (Notes{{21, 420}}));
  EXPECT_EQ(bar->Position(), 0);
  // Arrows and thumb in slot 24.
  const uint32_t disabled = Rgb(GetUiColor(24));
  EXPECT_EQ(Pixel(bar.get(), 1, 170), disabled);
  EXPECT_EQ(Pixel(bar.get(), 1, 10), disabled);
  // Also thumb: a page as large as the span stretches it over the whole track.
  EXPECT_EQ(Pixel(bar.get(), 8, 100), disabled);
  // The standard arrow cursor.
  DragAlong(bar.get(), 10);
  EXPECT_EQ(T::CursorShape(), kArrowShape);
}

TEST_F(ScrollBarTest, KeysFollowTheOrientationAndTheWheelStepsOneLine) {
  struct Case {
    int orientation;
    UINT vk;
    // The notification expected, or 0 when the bar must ignore the key, as with arrow keys that
    // run across it.
    int code;
  };
  const Case cases[] = {
      {ZScrollBar::kVertical, VK_NEXT, 404},       {ZScrollBar::kVertical, VK_PRIOR, 403},
      {ZScrollBar::kVertical, VK_END, 407},        {ZScrollBar::kVertical, VK_HOME, 406},
      {ZScrollBar::kVertical, VK_DOWN, 402},       {ZScrollBar::kVertical, VK_UP, 401},
      {ZScrollBar::kVertical, VK_RIGHT, 0},        {ZScrollBar::kHorizontal, VK_RIGHT, 402},
      {ZScrollBar::kHorizontal, VK_LEFT, 401},     {ZScrollBar::kHorizontal, VK_DOWN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " " << c.vk);
    auto bar = MakeBar(c.orientation, 200);
    bar->SetRange(99, 0, 10);
    bar->SetPosition(40, false);
    bar->Focus();
    T::RunUntilIdle();
    host.Take();
    Key(c.vk);
    if (c.code) EXPECT_EQ(host.Take(), (Notes{{21, c.code}, {21, 2}}));
    else EXPECT_TRUE(host.Take().empty());
  }
  auto bar = MakeBar(ZScrollBar::kVertical, 200);
  bar->SetRange(99, 0, 10);
  bar->SetPosition(40, false);
  bar->Focus();
  T::RunUntilIdle();
  host.Take();
  const POINT p = At(bar.get(), 8, 100);
  // Three notches of 120 in one message still move a single line, from 40 to 41.
  T::Wheel(p.x, p.y, -360);
  T::RunUntilIdle();
  EXPECT_EQ(bar->Position(), 41);
  T::Wheel(p.x, p.y, 120);
  T::RunUntilIdle();
  EXPECT_EQ(bar->Position(), 40);
  EXPECT_EQ(host.Take(), (Notes{{21, 402}, {21, 2}, {21, 401}, {21, 2}}));
}

TEST_F(ScrollBarTest, CursorsFollowThePartUnderThePointer) {
  auto bar = MakeBar(ZScrollBar::kVertical, 200);
  bar->SetRange(99, 0, 10);
  DragAlong(bar.get(), 190);
  EXPECT_EQ(T::CursorShape(), HandShape(kHandPoint));
  // Hovering alone takes the capture, so the bar also hears moves outside its window and can
  // notice that the pointer left.
  EXPECT_EQ(GetCapture(), bar->m_hwnd);
  DragAlong(bar.get(), 10);
  EXPECT_EQ(T::CursorShape(), HandShape(kHandOpen));
  DragAlong(bar.get(), 100);
  EXPECT_EQ(T::CursorShape(), HandShape(kHandPoint));
  // Leaving the bar gives up the capture, also when the pointer leaves the program's windows.
  DragTo(bar.get(), 60, 100);
  EXPECT_NE(GetCapture(), bar->m_hwnd);
  EXPECT_EQ(bar->m_widgetState & ZWidget::kHover, 0);
  DragAlong(bar.get(), 100);
  ASSERT_EQ(GetCapture(), bar->m_hwnd);
  T::LeavePointer(5, 700);
  T::RunUntilIdle();
  EXPECT_NE(GetCapture(), bar->m_hwnd);
  EXPECT_EQ(bar->m_widgetState & ZWidget::kHover, 0);
  // A press on an arrow leaves the cursor alone while held.
  PressAlong(bar.get(), 190);
  // Over the thumb this would show the open hand if the button were up.
  DragAlong(bar.get(), 10);
  EXPECT_EQ(T::CursorShape(), HandShape(kHandPoint));
  ReleaseHere();
}

TEST_F(ScrollBarTest, HoverHintsAndTheValueTip) {
  auto bar = MakeBar(ZScrollBar::kVertical, 200);
  bar->SetRange(99, 0, 10);
  bar->SetPosition(40, false);
  bar->m_widgetState |= ZWidget::kTooltipOn;
  // A list of NAME=text entries. The back arrow has none, so its hint is null, and the unknown
  // name is ignored.
  bar->SetSubText(Str("NEXTLINE=One line down;PREVPAGE2=Page up;NEXTPAGE2=Page down;TRACKING=Drag;BOGUS=x"));
  ASSERT_NE(bar->HintForPart(ZScrollBar::kPartLineForward), nullptr);
  EXPECT_EQ(bar->HintForPart(ZScrollBar::kPartLineBack), nullptr);
  EXPECT_EQ(StrToUtf8(*bar->HintForPart(ZScrollBar::kPartPageBackArea)), "Page up");
  EXPECT_EQ(StrToUtf8(*bar->HintForPart(ZScrollBar::kPartPageForwardArea)), "Page down");
  EXPECT_EQ(StrToUtf8(*bar->HintForPart(ZScrollBar::kPartThumb)), "Drag");
  // The first tooltip request arms it; moving between parts asks again.
  DragAlong(bar.get(), 190);
  DragAlong(bar.get(), 10);
  DragAlong(bar.get(), 190);
  ASSERT_NE(GetPopupHelp(), nullptr);
  EXPECT_EQ(StrToUtf8(GetPopupHelp()->m_text), "One line down");
  bar->SetCaption(Str("Rows"));
  DragAlong(bar.get(), 160);
  // A caption is put in front of the part's hint.
  EXPECT_EQ(StrToUtf8(GetPopupHelp()->m_text), "Rows : Page down");
  Tick(400, 400);
  // Left of a vertical bar, anchored at its top-right corner.
  EXPECT_EQ(GetPopupHelp()->GetScreenRect().right, bar->GetScreenRect().left - 2);
  DragTo(bar.get(), 60, 100);

  // The value tip: 15 significant digits, trailing zeros dropped.
  bar->SetPosition(12, false);
  // Set by hand in place of a real drag; the tip's top follows it, 30 pixels below the bar's top.
  bar->m_pointerCoord = 30;
  bar->ShowValueTip();
  EXPECT_EQ(StrToUtf8(GetPopupHelp()->m_text), "12");
  EXPECT_TRUE(IsWindowVisible(GetPopupHelp()->m_hwnd));
  EXPECT_EQ(GetPopupHelp()->GetScreenRect().top, bar->GetScreenRect().top + 30);
  // The tip shows the scaled value: 5 * 0.5 = 2.5.
  bar->m_valueScale = 0.5;
  bar->SetPosition(5, false);
  bar->ShowValueTip();
  EXPECT_EQ(StrToUtf8(GetPopupHelp()->m_text), "2.5");
  // Without tooltips the bar shows no value tip.
  bar->m_widgetState &= static_cast<uint16_t>(~ZWidget::kTooltipOn);
  bar->SetPosition(7, false);
  bar->ShowValueTip();
  // The old text staying shows the call did nothing; position 7 would have read 3.5.
  EXPECT_EQ(StrToUtf8(GetPopupHelp()->m_text), "2.5");
}

TEST_F(ScrollBarTest, PaintsPressedArrowsAndThePressedPageArea) {
  auto bar = MakeBar(ZScrollBar::kVertical, 200);
  bar->SetRange(99, 0, 10);
  bar->SetPosition(40, false);
  T::RunUntilIdle();
  // The whole track in slot 30, the thumb inside its margin in slot 32.
  EXPECT_EQ(Pixel(bar.get(), 8, 5), Rgb(GetUiColor(30)));
  // Even one page on, at position 45, the thumb covers only 71 to 94, so pixel 150 stays in the
  // page area.
  PressAlong(bar.get(), 150);
  EXPECT_EQ(Pixel(bar.get(), 8, 150), Rgb(GetUiColor(62)));
  ReleaseHere();
  EXPECT_NE(Pixel(bar.get(), 8, 150), Rgb(GetUiColor(62)));
}
