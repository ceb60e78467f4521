/*
 * Checks pixel by pixel that a blinking caret inverts its rectangle and puts back exactly what was
 * there. The fixture paints a striped child, attaches the caret and takes a snapshot before it is
 * first shown. Later snapshots are compared with that original or with its inversion inside the
 * rectangle. The tests advance the clock themselves, one blink interval per Tick(), so they know
 * which phase they are in.
 */
#include "toolkit/caret.h"

#include <vector>

#include "editor_test_util.h"
#include "graphics/device_context.h"

using namespace editor_test;

namespace {

// A child that paints vertical stripes of two colours, so that every caret pixel has a known
// original and a known inversion.
class Striped : public ZWin {
 public:
  Striped() { SetKind(kKindChild); }
  void OnPaint(ZDC* dc, int, int, int, int, int, int, int, int) override {
    for (int x = 0; x < 100; ++x) {
      HBRUSH b = CreateSolidBrush(x % 2 ? RGB(0x20, 0x40, 0x60) : RGB(0xF0, 0xE0, 0xD0));
      RECT r{x, 0, x + 1, 40};
      FillRect(dc->Hdc(), &r, b);
      DeleteObject(b);
    }
  }
};

class CaretTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 200, 100));
    ASSERT_TRUE(view.Create(ZRect{10, 10, 109, 49}, &host, 3));
    T::RunUntilIdle();
    ASSERT_TRUE(caret.Attach(&view));
    caret.SetSize(3, 19);
    caret.MoveTo(10, 5);
    // This must come before any Show(), or the inverted caret would become part of the reference.
    original = Snapshot();
  }
  std::vector<uint32_t> Snapshot() {
    std::vector<uint32_t> px;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 100; ++x) px.push_back(T::PixelAt(view.m_hwnd, x, y));
    return px;
  }
  // Pixels that differ from the original and lie outside the rectangle at (x, y).
  int Changed(int x0, int y0, bool insideInverted) {
    const auto now = Snapshot();
    int bad = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 100; ++x) {
        const bool inside = x >= x0 && x < x0 + 3 && y >= y0 && y < y0 + 19;
        const uint32_t was = original[y * 100 + x];
        // The mask clears the top byte that ~ sets, so 0x204060 becomes 0xDFBF9F.
        const uint32_t want = inside && insideInverted ? (~was & 0xFFFFFF) : was;
        bad += now[y * 100 + x] != want;
      }
    return bad;
  }
  void Tick() {
    T::AdvanceClock(ZCaret::kBlinkMs);
    T::RunUntilIdle();
  }

  Host host;
  Striped view;
  ZCaret caret;
  std::vector<uint32_t> original;
};

}  // namespace

TEST_F(CaretTest, BlinksEveryHalfSecondAndHidesWithoutTraceInEitherPhase) {
  caret.Show();
  EXPECT_TRUE(caret.IsBlinking());
  EXPECT_EQ(Changed(10, 5, true), 0);
  Tick();
  EXPECT_EQ(Changed(10, 5, false), 0) << "the second phase shows the pixels as they were";
  caret.Hide();  // mid-blink, not inverted
  EXPECT_EQ(Changed(10, 5, false), 0);
  T::AdvanceClock(2000);
  T::RunUntilIdle();
  EXPECT_EQ(Changed(10, 5, false), 0) << "no tick after the hide";

  caret.Show();
  Tick();
  Tick();
  EXPECT_EQ(Changed(10, 5, true), 0);
  caret.Hide();  // inverted
  EXPECT_EQ(Changed(10, 5, false), 0);
  EXPECT_FALSE(caret.IsBlinking());
}

TEST_F(CaretTest, MovingWhileBlinkingLeavesTheOldPlaceClean) {
  caret.Show();
  Tick();  // not inverted at the moment of the move
  // The move starts a visible phase at the new place at once, although the caret was not inverted
  // just before.
  caret.MoveTo(41, 12);
  EXPECT_EQ(Changed(41, 12, true), 0);
  caret.MoveTo(70, 0);
  EXPECT_EQ(Changed(70, 0, true), 0);
  caret.Hide();
  EXPECT_EQ(Changed(70, 0, false), 0);
}
