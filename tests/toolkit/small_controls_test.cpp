// Check boxes, radio buttons, glyph buttons, the group frame and the corner box: where their
// boxes lie, how they click, the flipped arrow, the flat face, the caption gap.
#include "controls_test_util.h"
#include "toolkit/check_box.h"
#include "toolkit/corner_box.h"
#include "toolkit/glyph_button.h"
#include "toolkit/group.h"
#include "toolkit/group_frame.h"

using namespace controls_test;

namespace {

class SmallControlsTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 100, 100, 320, 240));
  }
  uint32_t HostPixel(int x, int y) { return T::PixelAt(host.m_hwnd, x, y); }
  // The rows of a column of the host whose pixel has the colour.
  std::vector<int> RowsOf(int x, int y0, int y1, COLORREF colour) {
    std::vector<int> rows;
    for (int y = y0; y <= y1; ++y)
      if (HostPixel(x, y) == Rgb(colour)) rows.push_back(y);
    return rows;
  }
  Host host;
};

}  // namespace

TEST_F(SmallControlsTest, CheckBoxBoxAtTheBaselineAndInARectangle) {
  ZCheckBox atBaseline, inRect;
  ASSERT_TRUE(atBaseline.CreateAt(&host, 1, ZPoint{10, 40}, 120, Str("Baseline"), 1));
  ASSERT_TRUE(inRect.CreateInRect(&host, 2, ZRect{150, 0, 269, 29}));
  inRect.SetCaption(Str("Rect"));
  T::RunUntilIdle();
  EXPECT_EQ(atBaseline.GetRectInParent().top, 22);
  // The box frame (slot 33) from y 28 to 40 at the baseline; its shadow (slot 63) one lower.
  EXPECT_EQ(RowsOf(10 + 12, 20, 50, GetUiColor(33)), (std::vector<int>{28, 40}));
  EXPECT_EQ(HostPixel(10 + 12, 41), Rgb(GetUiColor(63)));
  // In a 30-pixel rectangle the box area starts at y0 = 5: its frame from 8 to 20.
  EXPECT_EQ(RowsOf(150 + 12, 0, 29, GetUiColor(33)), (std::vector<int>{8, 20}));
  // The caption starts 23 pixels right of the left edge: nothing dark left of it but the box.
  bool textLeft = false, textRight = false;
  for (int y = 22; y <= 47; ++y) {
    for (int x = 10 + 20; x < 10 + 23; ++x) textLeft |= HostPixel(x, y) < 0x808080;
    for (int x = 10 + 23; x < 10 + 60; ++x) textRight |= HostPixel(x, y) < 0x808080;
  }
  EXPECT_FALSE(textLeft);
  EXPECT_TRUE(textRight);
  // The caption sits on the baseline: no ink below it in a caption without descenders.
  int lowest = 0;
  for (int y = 22; y <= 47; ++y)
    for (int x = 10 + 23; x < 10 + 80; ++x)
      if (HostPixel(x, y) < 0x808080) lowest = y;
  EXPECT_EQ(lowest, 39);
}

TEST_F(SmallControlsTest, CheckBoxToggles) {
  ZCheckBox box;
  ASSERT_TRUE(box.CreateAt(&host, 7, ZPoint{10, 40}, 120, Str("Check"), 1));
  T::RunUntilIdle();
  const std::vector<uint32_t> empty = Grab(host.m_hwnd, 16, 31, 10, 9).px;
  host.Take();
  ClickAt(&box, 12, 10);
  EXPECT_TRUE(box.IsChecked());
  EXPECT_EQ(host.Take(), (Notes{{7, 11}, {7, 1}, {7, 111}}));
  // The check mark is drawn inside the box.
  DragTo(&box, 200, 100);
  EXPECT_NE(Grab(host.m_hwnd, 16, 31, 10, 9).px, empty);
  T::AdvanceClock(1000);  // no double click
  ClickAt(&box, 12, 10);
  EXPECT_FALSE(box.IsChecked());
  EXPECT_EQ(host.Take(), (Notes{{7, 11}, {7, 1}}));
  DragTo(&box, 200, 100);
  EXPECT_EQ(Grab(host.m_hwnd, 16, 31, 10, 9).px, empty);
}

TEST_F(SmallControlsTest, RadioButtonsOfAGroupKeepOneChecked) {
  ZRadioButton a, b;
  ASSERT_TRUE(a.CreateAt(&host, 1, ZPoint{10, 40}, 120, Str("One"), 1));
  ASSERT_TRUE(b.CreateAt(&host, 2, ZPoint{10, 70}, 120, Str("Two"), 1));
  ZGroup group;
  group.AddMember(&a)->AddMember(&b);
  group.m_owner = &host;
  group.m_groupId = 60;
  group.SelectById(1);
  T::RunUntilIdle();
  // With y0 = 40 - 16: the disc's outline crosses the middle column first at y0 + 3, and the
  // checked dot {10, y0 + 7, 15, y0 + 12} is black.
  std::vector<int> dark;
  for (int y = 20; y <= 50; ++y)
    if (HostPixel(10 + 12, y) < 0x808080) dark.push_back(y);
  ASSERT_FALSE(dark.empty());
  EXPECT_EQ(dark.front(), 24 + 3);
  for (int y = 24 + 8; y <= 24 + 12; ++y) EXPECT_EQ(HostPixel(10 + 12, y), 0u) << y;
  EXPECT_NE(HostPixel(10 + 12, 24 + 14), 0u);
  host.Take();
  ClickAt(&b, 12, 10);
  EXPECT_TRUE(b.IsChecked());
  EXPECT_FALSE(a.IsChecked());
  EXPECT_EQ(host.Take(), (Notes{{2, 11}, {2, 1}, {60, 2}, {2, 111}}));
  T::AdvanceClock(1000);
  ClickAt(&b, 12, 10);
  EXPECT_TRUE(b.IsChecked());
  EXPECT_EQ(host.Take(), (Notes{{2, 11}}));
}

TEST_F(SmallControlsTest, GlyphButtonArrowFlipsWhileChecked) {
  ZDButton flipping, right;
  flipping.SetGlyph(ZDButton::kGlyphLeft, ZDButton::kFlipWhenChecked, 7, ZDButton::kBackFlat);
  right.SetGlyph(ZDButton::kGlyphRight, 0, 7, ZDButton::kBackFlat);
  ASSERT_TRUE(flipping.CreateInRect(&host, 1, ZRect{10, 10, 29, 29}));
  ASSERT_TRUE(right.CreateInRect(&host, 2, ZRect{40, 10, 59, 29}));
  T::RunUntilIdle();
  EXPECT_FALSE(Grab(host.m_hwnd, 10, 10, 20, 20) == Grab(host.m_hwnd, 40, 10, 20, 20));
  flipping.SetChecked(true, true);
  T::RunUntilIdle();
  EXPECT_TRUE(Grab(host.m_hwnd, 10, 10, 20, 20) == Grab(host.m_hwnd, 40, 10, 20, 20));
  // The kind is read from its low byte.
  ZDButton high;
  high.SetGlyph(0x1000 | ZDButton::kGlyphRight, 0, 7, ZDButton::kBackFlat);
  ASSERT_TRUE(high.CreateInRect(&host, 3, ZRect{70, 10, 89, 29}));
  T::RunUntilIdle();
  EXPECT_TRUE(Grab(host.m_hwnd, 70, 10, 20, 20) == Grab(host.m_hwnd, 40, 10, 20, 20));
}

TEST_F(SmallControlsTest, FlatGlyphButtonShowsItsFaceOnlyOnHover) {
  struct Case {
    int background;
    bool flatAtRest;
  };
  // Kind 11 is outside 0-2: the 3D face, as the application's colour index 11 asks.
  const Case cases[] = {{ZDButton::kBackFace, false}, {ZDButton::kBackFlat, true}, {ZDButton::kBackFlatDark, true}, {11, false}};
  int x = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background);
    ZDButton b;
    b.SetGlyph(ZDButton::kGlyphClose, 0, 7, c.background);
    ASSERT_TRUE(b.CreateInRect(&host, 1, ZRect{x, 10, x + 19, 29}));
    T::RunUntilIdle();
    const uint32_t flat = Rgb(GetUiColor(c.background == ZDButton::kBackFlatDark ? 83 : 22));
    EXPECT_EQ(HostPixel(x, 10) == flat, c.flatAtRest);
    DragTo(&b, 5, 5);
    EXPECT_NE(HostPixel(x, 10), flat);
    EXPECT_EQ(HostPixel(x + 16, 15), Rgb(GetUiColor(35)));  // the hovered face
    DragTo(&b, 60, 60);
    EXPECT_EQ(HostPixel(x, 10) == flat, c.flatAtRest);
    x += 30;
  }
}

TEST_F(SmallControlsTest, GroupFrameCaptionInterruptsTheTopEdge) {
  ZStaticFrame empty, captioned;
  ASSERT_TRUE(empty.Create(ZRect{10, 10, 109, 79}, &host, 1));
  captioned.SetCaption(Str("Options"));
  ASSERT_TRUE(captioned.Create(ZRect{150, 10, 299, 79}, &host, 2));
  T::RunUntilIdle();
  const uint32_t grey = 0x808080;
  const uint32_t back = Rgb(GetUiColor(22));
  // Empty caption: a gap of two pixels, left + 6 and left + 7.
  EXPECT_EQ(HostPixel(10 + 5, 20), grey);
  EXPECT_EQ(HostPixel(10 + 6, 20), back);
  EXPECT_EQ(HostPixel(10 + 7, 20), back);
  EXPECT_EQ(HostPixel(10 + 8, 20), grey);
  EXPECT_EQ(HostPixel(109, 20), grey);
  EXPECT_EQ(HostPixel(10, 79), grey);
  EXPECT_EQ(HostPixel(10, 19), back);  // nothing above the top edge
  // With a caption the gap runs to left + caption width + 7.
  int resume = 0;
  for (int x = 150 + 8; x < 299 && !resume; ++x)
    if (HostPixel(x, 20) == grey) resume = x;
  EXPECT_GT(resume, 150 + 8 + 30);
  for (int x = 150 + 6; x < resume; ++x) EXPECT_NE(HostPixel(x, 20), grey) << x;
  // Children's commands go on to the host with the frame as sender.
  host.Take();
  SendMessageW(captioned.m_hwnd, WM_COMMAND, MAKEWPARAM(5, 1), 0);
  ASSERT_EQ(host.senders.size(), 1u);
  EXPECT_EQ(host.senders[0], captioned.m_hwnd);
}

TEST_F(SmallControlsTest, CornerBoxShowsItsColour) {
  ZResizeBox box;
  ASSERT_TRUE(box.Create(ZRect{10, 10, 24, 24}, &host, 0));
  T::RunUntilIdle();
  EXPECT_EQ(box.GetValue(), static_cast<int32_t>(GetUiColor(22)));
  EXPECT_EQ(HostPixel(15, 15), Rgb(GetUiColor(22)));
  box.SetValue(static_cast<int32_t>(RGB(10, 200, 30)), 0);
  T::RunUntilIdle();
  EXPECT_EQ(HostPixel(15, 15), 0x0AC81Eu);
  EXPECT_FALSE(box.TakesFocus());
}
