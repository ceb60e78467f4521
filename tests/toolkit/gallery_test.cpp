// Reference images of the controls, compared exactly: a gallery of every control in each look
// (normal, hovered, pressed, checked, disabled, focused), a frame with both bars and its corner
// box, a tab window with three tabs, and the tooltip. Written again with
// TAVELO_WRITE_FIXTURES=1 and looked at before they are committed.
#include <memory>
#include <vector>

#include "controls_test_util.h"
#include "toolkit/check_box.h"
#include "toolkit/frame.h"
#include "toolkit/glyph_button.h"
#include "toolkit/group_frame.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/tab_window.h"
#include "toolkit/tooltip.h"

using namespace controls_test;

namespace {

// The order matters: the gallery test casts 0 to kLooks - 1 to Look and draws each value in its
// own column, so moving or inserting a value shifts the columns away from the reference image.
// kLooks stays last because it is the count, not a look.
enum Look { kNormal, kHovered, kPressed, kChecked, kDisabled, kFocused, kLooks };

// The look set straight on the state bits: the gallery shows looks, not how they come about.
void SetLook(ZButton* b, Look look) {
  switch (look) {
    case kHovered: b->m_widgetState |= ZWidget::kHover; break;
    case kPressed:
      // Both are set: the state bit says the button is held, and the look passed to SetLook is
      // what is drawn.
      b->m_widgetState |= ZWidget::kPressed;
      b->SetLook(ZWidget::kLookPressed);
      break;
    case kChecked: b->SetChecked(true, false); break;
    case kDisabled:
      // The disabled column is also checked, so the check box and radio button show their marks in
      // the disabled look.
      b->SetChecked(true, false);
      b->Enable(false);
      break;
    // Setting the flag avoids moving the real keyboard focus, which only one window can hold,
    // while a whole column of buttons has to look focused at once.
    case kFocused: b->m_keyFlags |= ZWin3::kKeyHasFocus; break;
    default: break;
  }
  // Writing the bits paints nothing by itself, so the button is repainted here before the picture
  // is taken.
  b->RepaintNow(ZPoint{});
}

// A scroll bar has no checked or focused look, so those two columns are used for other states.
// Call this after the bar's range is set: the kFocused case replaces that range.
void SetLook(ZScrollBar* bar, Look look) {
  switch (look) {
    case kHovered: bar->m_widgetState |= ZWidget::kHover; break;
    case kPressed:
      bar->m_widgetState |= ZWidget::kPressed | ZWidget::kHover;
      // The state bit alone doesn't say where the bar is held; the part picks the piece to draw
      // pressed.
      bar->m_pressedPart = ZScrollBar::kPartLineForward;
      break;
    case kChecked:  // the pressed page area
      bar->m_widgetState |= ZWidget::kPressed;
      bar->m_pressedPart = ZScrollBar::kPartPageForwardArea;
      break;
    case kDisabled: bar->Enable(false); break;
    case kFocused: bar->SetRange(9, 0, 10); break;  // nothing to scroll
    default: break;
  }
  bar->Redraw();
}

class GalleryTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 20, 20, 560, 300));
  }
  Picture Client() {
    const ZRect c = host.ZWin0::GetClientArea();
    return Grab(host.m_hwnd, 0, 0, c.Width(), c.Height());
  }
  // Declared before the controls so that it is destroyed after them: members go in reverse order,
  // and the controls are created on this host.
  Host host;
  std::vector<std::unique_ptr<ZWin0>> controls;
};

// The list owns the control. The returned pointer stays good while the list grows, since only the
// unique_ptrs move, not the controls.
template <class W>
W* Add(std::vector<std::unique_ptr<ZWin0>>& list) {
  auto* w = new W();
  list.emplace_back(w);
  return w;
}

}  // namespace

TEST_F(GalleryTest, EveryControlInEachLook) {
  for (int look = 0; look < kLooks; ++look) {
    // Columns are 90 apart and 80 wide, as right edges are inclusive: look 5 starts at 460 and
    // ends at 539, inside the 560 wide host.
    const int x = 10 + 90 * look;
    auto* push = Add<ZButton>(controls);
    ASSERT_TRUE(push->CreateInRect(&host, 1, ZRect{x, 10, x + 79, 35}));
    push->SetCaption(Str("&Open"));
    auto* check = Add<ZCheckBox>(controls);
    ASSERT_TRUE(check->CreateInRect(&host, 2, ZRect{x, 44, x + 79, 69}));
    check->SetCaption(Str("Check"));
    auto* radio = Add<ZRadioButton>(controls);
    ASSERT_TRUE(radio->CreateInRect(&host, 3, ZRect{x, 78, x + 79, 103}));
    radio->SetCaption(Str("Radio"));
    auto* close = Add<ZDButton>(controls);
    close->SetGlyph(ZDButton::kGlyphClose, 0, 7, ZDButton::kBackFace);
    ASSERT_TRUE(close->CreateInRect(&host, 4, ZRect{x, 112, x + 19, 131}));
    auto* flat = Add<ZDButton>(controls);
    flat->SetGlyph(ZDButton::kGlyphLeft, ZDButton::kFlipWhenChecked, 7, ZDButton::kBackFlat);
    ASSERT_TRUE(flat->CreateInRect(&host, 5, ZRect{x + 24, 112, x + 43, 131}));
    auto* restore = Add<ZDButton>(controls);
    restore->SetGlyph(ZDButton::kGlyphRestore, 0, 7, ZDButton::kBackFlatDark);
    ASSERT_TRUE(restore->CreateInRect(&host, 6, ZRect{x + 48, 112, x + 67, 131}));
    auto* text = Add<ZStatic>(controls);
    ASSERT_TRUE(text->CreateInRect(&host, 7, ZRect{x, 140, x + 79, 159}));
    text->SetCaption(Str("Static"));
    text->m_texts.SetText(2, Str("Off"));
    auto* bold = Add<ZButton>(controls);
    bold->m_buttonStyle |= ZButton::kStyleBold | ZButton::kStyleDefaultFrameFocused;
    ASSERT_TRUE(bold->CreateAt(&host, 8, ZPoint{x, 190}, 79, Str("Default"), 0));
    // The casts give the braced list one element type. The scroll bar is handled separately below,
    // through its own overload.
    for (ZButton* b : {static_cast<ZButton*>(push), static_cast<ZButton*>(check), static_cast<ZButton*>(radio),
                       static_cast<ZButton*>(close), static_cast<ZButton*>(flat), static_cast<ZButton*>(restore),
                       static_cast<ZButton*>(text), bold})
      SetLook(b, static_cast<Look>(look));
    auto* bar = Add<ZScrollBar>(controls);
    bar->Setup(ZScrollBar::kHorizontal, 0);
    ASSERT_TRUE(bar->Create(ZRect{x, 210, x + 79, 225}, &host, 9));
    bar->SetRange(99, 0, 30);
    bar->SetPosition(20, false);
    SetLook(bar, static_cast<Look>(look));
  }
  auto* captioned = Add<ZStaticFrame>(controls);
  captioned->SetCaption(Str("Group"));
  ASSERT_TRUE(captioned->Create(ZRect{10, 232, 180, 262}, &host, 20));
  auto* plain = Add<ZStaticFrame>(controls);
  ASSERT_TRUE(plain->Create(ZRect{190, 232, 360, 262}, &host, 21));
  // This test doesn't run the message loop before the grab, so the frames, which get no SetLook
  // call, are painted explicitly here.
  captioned->InvalidateAndUpdate();
  plain->InvalidateAndUpdate();
  ExpectMatchesFixture(Client(), "gallery");
}

TEST_F(GalleryTest, FrameWithBothBarsAndItsCornerBox) {
  ZFrame frame;
  ASSERT_TRUE(frame.Create(ZRect{10, 10, 209, 159}, &host, 30));
  // The extent of 400 x 300 exceeds the 200 x 150 frame in both directions, which gives both bars
  // something to scroll before their positions are set.
  frame.SetExtentSize(400, 300, 1.0, 1.0);
  frame.m_verticalBar->SetPosition(60, false);
  frame.m_horizontalBar->SetPosition(100, false);
  T::RunUntilIdle();
  ExpectMatchesFixture(Grab(host.m_hwnd, 10, 10, 200, 150), "frame");
}

TEST_F(GalleryTest, TabWindowWithThreeTabs) {
  ZTabWin tabs;
  ASSERT_TRUE(tabs.Create(ZRect{10, 10, 309, 129}, &host, 40));
  tabs.AddPage(Str("beads"), Str("Beads"), ZStr());
  tabs.AddPage(Str("stitch"), Str("Other Stitch"), ZStr());
  tabs.AddPage(Str("comment"), Str("Comment"), ZStr());
  tabs.SelectPage(2);
  T::RunUntilIdle();
  // The pointer rests on the third tab.
  DragTo(&tabs.m_tabBar, 200, 10);
  // The 300 x 120 grab matches the inclusive rectangle 10 to 309 by 10 to 129, so nothing of the
  // host around the tabs is in the image.
  ExpectMatchesFixture(Grab(host.m_hwnd, 10, 10, 300, 120), "tab_window");
}

TEST_F(GalleryTest, Tooltip) {
  ZWidget target;
  ASSERT_TRUE(target.Create(ZRect{10, 10, 109, 59}, &host, 5));
  ShowPopupHelpAt(&target, Str("Opens a chart"), kTipTopLeft, true, 300, 300);
  ShowPopupHelpAt(&target, Str("Opens a chart"), kTipTopLeft, true, 300, 300);
  T::RunUntilIdle();
  ZPopupHelp* tip = GetPopupHelp();
  // The null test comes first, and a failure ends the test before tip is used below.
  ASSERT_TRUE(tip && IsWindowVisible(tip->m_hwnd));
  const ZRect r = tip->GetScreenRect();
  // The tip is a window of its own, so it is grabbed through its own handle from (0, 0), at its
  // actual size rather than a fixed one.
  ExpectMatchesFixture(Grab(tip->m_hwnd, 0, 0, r.Width(), r.Height()), "tooltip");
}
