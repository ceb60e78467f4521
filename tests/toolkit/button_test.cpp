// The push button and the static text: the press and release table with its notifications, the
// Space key, geometry at a baseline point, the mnemonic and the disabled text.
#include "controls_test_util.h"
#include "graphics/device_context.h"
#include "graphics/styled_text.h"
#include "toolkit/button.h"

using namespace controls_test;

namespace {

// The tests clear what the host has recorded with Take() before the steps they check, so that
// notifications from creation and focus do not count.
class ButtonTest : public ControlTest {
 public:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 100, 100, 300, 200));
  }
  Host host;
};

// Steps of a mouse sequence on a button of the host.
enum Step { kPress, kOut, kIn, kRelease };

// Points are relative to the button. On the 80 by 24 buttons used here (20, 10) and (30, 12) lie
// inside and (120, 60) outside. The release happens wherever the last step left the pointer.
void RunSteps(ZButton& b, const std::vector<Step>& steps) {
  for (Step s : steps) {
    switch (s) {
      case kPress: ControlTest::PressAt(&b, 20, 10); break;
      case kOut: ControlTest::DragTo(&b, 120, 60); break;
      case kIn: ControlTest::DragTo(&b, 30, 12); break;
      case kRelease: ControlTest::ReleaseHere(); break;
    }
  }
}

}  // namespace

TEST_F(ButtonTest, PressMoveAndReleaseFollowTheStateTable) {
  struct Case {
    const char* name;
    bool checkedBefore;
    std::vector<Step> steps;
    std::vector<int> codes;
    int look;
    bool checked;
  };
  // Code 11 reports the press and code 1 the completed click. Only a release inside sends 1 and
  // flips the check; a release outside restores the earlier look, so a checked button pressed,
  // left and released sends just 11 and stays checked.
  const Case cases[] = {
      {"click", false, {kPress, kRelease}, {11, 1}, ZWidget::kLookChecked, true},
      {"out and release", false, {kPress, kOut, kRelease}, {11}, ZWidget::kLookNormal, false},
      {"out, in and release", false, {kPress, kOut, kIn, kRelease}, {11, 1}, ZWidget::kLookChecked, true},
      {"checked, out and release", true, {kPress, kOut, kRelease}, {11}, ZWidget::kLookChecked, true},
      {"checked click", true, {kPress, kRelease}, {11, 1}, ZWidget::kLookNormal, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZButton b;
    ASSERT_TRUE(b.CreateInRect(&host, 7, ZRect{10, 10, 89, 33}));
    b.SetCaption(Str("OK"));
    if (c.checkedBefore) b.SetChecked(true, false);
    T::RunUntilIdle();
    host.Take();
    RunSteps(b, c.steps);
    EXPECT_EQ(host.Codes(), c.codes);
    EXPECT_EQ(b.Look(), c.look);
    EXPECT_EQ(b.IsChecked(), c.checked);
    EXPECT_FALSE(b.IsPressed());
    // The notes must come from this button alone, with its own handle and its id 7.
    for (HWND sender : host.senders) EXPECT_EQ(sender, b.m_hwnd);
    for (const auto& n : host.notes) EXPECT_EQ(n.first, 7);
  }
}

TEST_F(ButtonTest, LeavingShowsTheNormalFaceAndComingBackThePressedOne) {
  ZButton b;
  ASSERT_TRUE(b.CreateInRect(&host, 7, ZRect{10, 10, 89, 33}));
  T::RunUntilIdle();
  const uint32_t normal = Pixel(&b, 40, 2);
  PressAt(&b, 20, 10);
  const uint32_t pressed = Pixel(&b, 40, 2);
  EXPECT_NE(pressed, normal);
  DragTo(&b, 120, 60);
  // Outside, IsPressed() turns false but Look() stays at kLookPressed: the press is still pending,
  // and coming back inside resumes it.
  EXPECT_FALSE(b.IsPressed());
  EXPECT_EQ(b.Look(), ZWidget::kLookPressed);
  DragTo(&b, 30, 12);
  EXPECT_TRUE(b.IsPressed());
  EXPECT_EQ(Pixel(&b, 40, 2), pressed);
  ReleaseHere();
}

TEST_F(ButtonTest, SpaceClicksAndEscapeCancels) {
  ZButton b;
  ASSERT_TRUE(b.CreateInRect(&host, 7, ZRect{10, 10, 89, 33}));
  b.Focus();
  T::RunUntilIdle();
  host.Take();
  // The keyboard click sends only code 1, without the 11 a mouse press sends first.
  Key(VK_SPACE);
  EXPECT_EQ(host.Codes(), std::vector<int>{1});
  EXPECT_TRUE(b.IsChecked());
  host.Take();
  // Press and release are sent apart so that Escape falls between them. The later release must
  // then find nothing to complete, and the check from the first click remains.
  T::PressKey(VK_SPACE);
  T::RunUntilIdle();
  EXPECT_TRUE(b.IsPressed());
  Key(VK_ESCAPE);
  EXPECT_FALSE(b.IsPressed());
  T::ReleaseKey(VK_SPACE);
  T::RunUntilIdle();
  EXPECT_TRUE(host.Codes().empty());
  EXPECT_TRUE(b.IsChecked());  // the cancelled press did not toggle
}

TEST_F(ButtonTest, AButtonThatDoesNotToggleAlwaysChecks) {
  ZButton b;
  // The complement is computed as an int, so the cast brings it back to the 16 bits of the style.
  b.m_buttonStyle &= static_cast<uint16_t>(~ZButton::kStyleToggles);
  ASSERT_TRUE(b.CreateInRect(&host, 7, ZRect{10, 10, 89, 33}));
  // The second round is the telling one: a toggling button would go back to unchecked there.
  for (int i = 0; i < 2; ++i) {
    PressAt(&b, 20, 10);
    ReleaseHere();
    EXPECT_TRUE(b.IsChecked());
    EXPECT_EQ(b.Look(), ZWidget::kLookChecked);
  }
}

TEST_F(ButtonTest, CreateAtPlacesTheRectangleAroundTheBaseline) {
  ZButton right;
  // The last argument decides which edge sits at x = 10. With 2 it is the right edge, so the left
  // is 10 - 80 = -70; with 1 it is the left edge and the right is 10 + 80 = 90. Around the
  // baseline at 40 the rectangle reaches 18 up and 7 down, from 22 to 47.
  ASSERT_TRUE(right.CreateAt(&host, 1, ZPoint{10, 40}, 80, Str("Right"), 2));
  const ZRect r = right.GetRectInParent();
  EXPECT_EQ(r.left, -70);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.top, 22);
  EXPECT_EQ(r.bottom, 47);
  ZButton left;
  ASSERT_TRUE(left.CreateAt(&host, 2, ZPoint{10, 40}, 80, Str("Left"), 1));
  const ZRect l = left.GetRectInParent();
  EXPECT_EQ(l.left, 10);
  EXPECT_EQ(l.right, 90);
  EXPECT_EQ(left.m_captionAlign, 1);
}

TEST_F(ButtonTest, MnemonicIsDrawnUnderlinedWithoutTheAmpersand) {
  // The same caption written with the underline markup must look the same.
  ZButton mnemonic, markup, plain;
  // The three buttons have the same size and x and stand 40 pixels apart, so pictures grabbed at
  // 10, 50 and 90 can be compared directly.
  ASSERT_TRUE(mnemonic.CreateInRect(&host, 1, ZRect{10, 10, 89, 33}));
  ASSERT_TRUE(markup.CreateInRect(&host, 2, ZRect{10, 50, 89, 73}));
  ASSERT_TRUE(plain.CreateInRect(&host, 3, ZRect{10, 90, 89, 113}));
  mnemonic.SetCaption(Str("&Open"));
  EXPECT_EQ(mnemonic.m_mnemonic, 'O');
  ZStr underlined;
  ZStrView on, off;
  on.SetCommand("u+");
  off.SetCommand("u-");
  underlined.AppendView(on);
  underlined.PutText("O", 1);
  underlined.AppendView(off);
  underlined.PutText("pen", 1);
  markup.SetCaption(underlined);
  plain.SetCaption(Str("Open"));
  for (ZButton* b : {&mnemonic, &markup, &plain}) b->InvalidateAndUpdate();
  T::RunUntilIdle();
  const Picture a = Grab(host.m_hwnd, 10, 10, 80, 24);
  const Picture b = Grab(host.m_hwnd, 10, 50, 80, 24);
  const Picture c = Grab(host.m_hwnd, 10, 90, 80, 24);
  EXPECT_TRUE(a == b);
  // If no underline were drawn at all, the first two pictures would still match; the plain caption
  // rules that out.
  EXPECT_FALSE(a == c);
  // A caption without an ampersand keeps its length, and a trailing ampersand with no letter after
  // it is dropped, leaving the three letters of "End".
  EXPECT_EQ(MarkMnemonic(Str("None")).CharCount(), 4);
  EXPECT_EQ(MarkMnemonic(Str("End&")).CharCount(), 3);
}

TEST_F(ButtonTest, DisabledButtonShowsItsThirdTextInGrey) {
  ZButton disabled, reference;
  // Both get the same flat face, so that the pictures can differ only in how the text is drawn.
  for (ZButton* b : {&disabled, &reference}) b->SetFaceKind(ZButton::kFaceFlat);
  ASSERT_TRUE(disabled.CreateInRect(&host, 1, ZRect{10, 10, 89, 33}));
  ASSERT_TRUE(reference.CreateInRect(&host, 2, ZRect{10, 50, 89, 73}));
  disabled.SetCaption(Str("Go"));
  // Texts are indexed from zero, so 2 is the third one, shown in place of "Go" once the button is
  // disabled.
  disabled.m_texts.SetText(2, Str("Off"));
  disabled.Enable(false);
  reference.SetCaption(Str("Off"));
  reference.m_textColour = RGB(128, 128, 128);
  reference.InvalidateAndUpdate();
  T::RunUntilIdle();
  EXPECT_TRUE(Grab(host.m_hwnd, 10, 10, 80, 24) == Grab(host.m_hwnd, 10, 50, 80, 24));
  // Two pictures without any text would be equal as well, so at least one pixel must have the
  // exact grey 128, 128, 128.
  bool grey = false;
  for (uint32_t p : Grab(host.m_hwnd, 10, 10, 80, 24).px) grey |= p == 0x808080;
  EXPECT_TRUE(grey);
}

TEST_F(ButtonTest, StaticTextReportsEachPressOnceAndForwardsChildCommands) {
  ZStatic text;
  ASSERT_TRUE(text.CreateInRect(&host, 9, ZRect{10, 10, 89, 33}));
  text.SetCaption(Str("Label"));
  T::RunUntilIdle();
  host.Take();
  // The static text reports code 1 at the press itself, with no 11 before it and nothing at the
  // release.
  PressAt(&text, 20, 10);
  EXPECT_EQ(host.Codes(), std::vector<int>{1});
  // The pointer moves while held: no second click on release.
  DragTo(&text, 25, 12);
  ReleaseHere();
  EXPECT_EQ(host.Codes(), std::vector<int>{1});
  EXPECT_FALSE(text.IsChecked());
  // A double click is two presses.
  host.Take();
  // T::Click takes screen coordinates, so the point inside the static has to be converted first.
  POINT p{20, 10};
  ClientToScreen(text.m_hwnd, &p);
  T::Click(p.x, p.y);
  T::Click(p.x, p.y);
  T::RunUntilIdle();
  EXPECT_EQ(host.Codes(), (std::vector<int>{1, 1}));
  EXPECT_FALSE(text.TakesFocus());
  // Its children's commands reach the host with the static as sender.
  host.Take();
  // The low word carries the id 44 and the high word the code 3. The sender handle is passed as 0,
  // yet the host must see the static's own handle.
  SendMessageW(text.m_hwnd, WM_COMMAND, MAKEWPARAM(44, 3), 0);
  ASSERT_EQ(host.notes.size(), 1u);
  EXPECT_EQ(host.notes[0], std::make_pair(44, 3));
  EXPECT_EQ(host.senders[0], text.m_hwnd);
}

TEST_F(ButtonTest, HoverCapturesAndAsksForTheTooltip) {
  ZButton b;
  ASSERT_TRUE(b.CreateInRect(&host, 7, ZRect{10, 10, 89, 33}));
  b.SetSubText(Str("Opens a chart"));
  DragTo(&b, 20, 10);
  // The capture taken on hovering lets the button see the pointer move outside its window, which
  // is how it can end the hover and let go.
  EXPECT_EQ(GetCapture(), b.m_hwnd);
  EXPECT_TRUE(b.IsHovered());
  EXPECT_EQ(T::CursorShape(), HandShape(kHandPoint));
  DragTo(&b, 120, 60);
  EXPECT_NE(GetCapture(), b.m_hwnd);
  EXPECT_FALSE(b.IsHovered());
  // The pointer leaving every window of the program ends the hover too.
  DragTo(&b, 20, 10);
  ASSERT_TRUE(b.IsHovered());
  T::LeavePointer(900, 700);
  T::RunUntilIdle();
  EXPECT_NE(GetCapture(), b.m_hwnd);
  EXPECT_FALSE(b.IsHovered());
}

TEST_F(ButtonTest, AClickHandlerMayDeleteTheButton) {
  // A host that deletes the clicked button from its handler, as a closing dialog may.
  class Deleter : public Host {
   public:
    // The delete happens while the button is still handling its own release, so after sending code
    // 1 the button must not touch its members. The note is recorded first, and victim is nulled so
    // that the test can tell the delete took place.
    void OnCommand(uint16_t id, uint16_t code, HWND sender) override {
      Host::OnCommand(id, code, sender);
      if (code == 1) {
        delete victim;
        victim = nullptr;
      }
    }
    ZButton* victim = nullptr;
  } deleter;
  ASSERT_TRUE(MakeHost(deleter, 500, 100, 200, 100));
  // It lives on the heap because the handler deletes it; a local button would be destroyed twice.
  auto* b = new ZButton();
  b->m_widgetState |= ZWidget::kReportsToGroup;
  ASSERT_TRUE(b->CreateInRect(&deleter, 7, ZRect{10, 10, 89, 33}));
  deleter.victim = b;
  PressAt(b, 20, 10);
  ReleaseHere();
  EXPECT_EQ(deleter.victim, nullptr);
  EXPECT_EQ(deleter.Codes(), (std::vector<int>{11, 1}));  // no 111 from a deleted button
}
