// The drag auto-scroller: direction bits, the rate chosen when the timer starts, and the ticks
// the owner receives on the manual clock.
#include "toolkit/drag_auto_scroll.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui_test_support.h"
#include "window/window_chain.h"

namespace {

namespace T = tavelo::platform::testing;

class TickCounter : public ZWin {
 public:
  TickCounter() {
    SetKind(kKindTopLevel);
    SetLayoutRect(0, 0, 199, 199);
  }
  void OnTimer(UINT_PTR id) override { ticks.push_back(static_cast<int>(id)); }
  std::vector<int> ticks;
};

class AutoScrollTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(window.CreateDefault(nullptr, 0));
    T::RunUntilIdle();
    scroller.owner = &window;
    scroller.tracked = ZRect{10, 20, 109, 119};
  }
  // Ticks that arrive within `ms` of the manual clock.
  int TicksWithin(int ms) {
    window.ticks.clear();
    T::AdvanceClock(static_cast<DWORD>(ms));
    T::RunUntilIdle();
    return static_cast<int>(window.ticks.size());
  }
  TickCounter window;
  ZAutoScroller scroller;
};

TEST_F(AutoScrollTest, DirectionsAndRateByPosition) {
  struct Case {
    int x, y;
    bool outside;
    uint16_t bits;
    int elapse;
  };
  const Case cases[] = {
      {50, 10, true, ZAutoScroller::kUp, 400},                             // 10 above
      {50, 200, true, ZAutoScroller::kDown, 300},                          // 81 below
      {0, 50, true, ZAutoScroller::kLeft, 400},                            // 10 left
      {159, 124, true, ZAutoScroller::kDown | ZAutoScroller::kRight, 300},  // 50 right decides
      {-15, -100, true, ZAutoScroller::kUp | ZAutoScroller::kLeft, 400},   // 25 left, 120 above
      {10, 20, false, 0, 0},                                               // corner: inside
      {109, 119, false, 0, 0},
  };
  for (const Case& c : cases) {
    scroller.Stop();
    EXPECT_EQ(scroller.Update(c.x, c.y), c.outside) << c.x << "," << c.y;
    EXPECT_EQ(scroller.directions, c.bits) << c.x << "," << c.y;
    EXPECT_EQ(scroller.Running(), c.outside) << c.x << "," << c.y;
    if (c.outside) {
      EXPECT_EQ(scroller.timer.elapse, c.elapse) << c.x << "," << c.y;
      EXPECT_EQ(scroller.timer.id, ZAutoScroller::kTimerId);
    }
  }
}

TEST_F(AutoScrollTest, ARunningTimerKeepsItsRateAndStopsInside) {
  scroller.Update(50, 10);  // 10 above: slow
  EXPECT_EQ(TicksWithin(399), 0);
  EXPECT_EQ(TicksWithin(1), 1);
  EXPECT_EQ(window.ticks, std::vector<int>{ZAutoScroller::kTimerId});
  scroller.Update(50, -80);  // 100 above: the running timer is not sped up
  EXPECT_EQ(scroller.timer.elapse, 400);
  EXPECT_EQ(TicksWithin(400), 1);
  scroller.Update(50, 50);  // back inside
  EXPECT_FALSE(scroller.Running());
  EXPECT_EQ(scroller.directions, 0);
  EXPECT_EQ(TicksWithin(2000), 0);
  // Far outside from a stop starts the fast rate.
  scroller.Update(50, -80);
  EXPECT_EQ(TicksWithin(299), 0);
  EXPECT_EQ(TicksWithin(1), 1);
  scroller.Stop();
  EXPECT_EQ(TicksWithin(2000), 0);
}

TEST_F(AutoScrollTest, WithoutAnOwnerNothingHappens) {
  ZAutoScroller lone;
  lone.tracked = ZRect{0, 0, 9, 9};
  EXPECT_FALSE(lone.Update(50, 50));
  EXPECT_EQ(lone.directions, 0);
  EXPECT_FALSE(lone.Running());
}

}  // namespace
