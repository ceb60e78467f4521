// The toolbar: its description language and layout, check states, pressing and releasing,
// hover, tooltips under the manual clock, and the looks.
#include <cstdlib>
#include <string>
#include <vector>

#include "app_descriptions.h"
#include "graphics/ui_colors.h"
#include "toolkit/icon_strip.h"
#include "toolkit/toolbar.h"
#include "toolkit/tooltip.h"
#include "toolkit_test_util.h"
#include "controls_test_util.h"

using namespace toolkit_test;
namespace T = tavelo::platform::testing;
namespace S = ZToolItemState;

namespace {

using Strings = std::vector<std::string>;

// "label:left,top,right,bottom" of every button.
std::string Layout(const ZToolBar& bar) {
  std::string s;
  for (int i = 1; i <= bar.ButtonCount(); ++i) {
    const ZButtonItem* b = bar.ItemAt(i);
    if (!s.empty()) s += ' ';
    s += StrToUtf8(b->label) + ":" + std::to_string(b->rect.left) + "," + std::to_string(b->rect.top) + "," +
         std::to_string(b->rect.right) + "," + std::to_string(b->rect.bottom);
  }
  return s;
}

TEST(ToolbarDescription, LayoutTable) {
  struct Case {
    const char* description;
    int perRow;
    const char* layout;
  } cases[] = {
      // An empty item is skipped, "@>" ends: B starts at x = 1 + 25.
      {"@<;A`1;;B`2;@>;C`3", 0, "A:1,0,26,20 B:26,0,51,20"},
      {"A`1;-;B`2;/;C`3", 0, "A:1,0,26,20 -:26,0,51,20 B:51,0,76,20 /:76,0,88,9 C:88,0,113,20"},
      {"A`1`40;B`2`0;C`3`-7", 0, "A:1,0,41,20 B:41,0,66,20 C:66,0,91,20"},
      // Two a row: the third starts at column 1 one row lower; "@<" starts a new group.
      {"A`1;B`2;C`3;@<;D`4;E`5", 2, "A:1,0,26,20 B:26,0,51,20 C:1,22,26,42 D:1,22,26,42 E:26,22,51,42"},
      // Widths too large for the layout's sums are clamped.
      {"W`1`2147483647;X`2`99999", 0, "W:1,0,4097,20 X:4097,0,8193,20"},
  };
  for (const Case& c : cases) {
    ZToolBar bar;
    bar.m_buttonsPerRow = static_cast<int16_t>(c.perRow);
    EXPECT_FALSE(bar.ParseDescription(Str(c.description)));
    EXPECT_EQ(Layout(bar), c.layout) << c.description;
  }
}

TEST(ToolbarDescription, FieldsOfTheApplicationsButtons) {
  ZToolBar bar;
  bar.m_defaultWidth = bar.m_defaultHeight = 28;
  bar.ParseDescription(Str(app_descriptions::kMainToolbar));
  ASSERT_EQ(bar.ButtonCount(), 24);
  const ZButtonItem* fresh = bar.ItemAt(1);
  EXPECT_EQ(fresh->commandId, 101);
  EXPECT_EQ(fresh->state, S::Visible | S::Enabled | S::IconContent);
  EXPECT_EQ(fresh->iconColumn, 0);
  EXPECT_EQ(fresh->iconRow, 1);
  EXPECT_EQ(fresh->iconStrip, 1);
  EXPECT_EQ(StrToUtf8(fresh->tooltip), "New chart");
  const ZButtonItem* x1 = bar.ItemAt(bar.FindCommand(801));
  EXPECT_EQ(x1->rect.right - x1->rect.left, 14);
  EXPECT_EQ(x1->Kind(), S::RadioGroup);
  EXPECT_EQ(x1->radioGroup, 800);
  EXPECT_EQ(x1->iconColumn, 1);
  EXPECT_EQ(x1->iconRow, 8);
  EXPECT_EQ(x1->iconStrip, 2);
  EXPECT_EQ(bar.ItemAt(bar.FindCommand(307))->Kind(), S::Toggle);

  ZToolBar other;
  other.ParseDescription(Str("Go`-;P`5```Passive`p;I`6``1,2,3,4;H`7``99999,70000,-3;R`8````g!100;G`9````g42;>;L`10"));
  const ZButtonItem* inert = other.ItemAt(1);
  EXPECT_EQ(inert->state, S::Visible);
  EXPECT_TRUE(inert->label.IsEmpty());
  EXPECT_EQ(other.FindCommand(0), 0);
  EXPECT_EQ(other.ItemAt(2)->state, S::Visible | S::Enabled | S::BlankContent | S::Passive);
  // Four numbers only mark the icon; numbers out of the fields' range are clamped.
  const ZButtonItem* four = other.ItemAt(3);
  EXPECT_EQ(four->state & S::IconContent, S::IconContent);
  EXPECT_EQ(four->iconRow, 0);
  const ZButtonItem* huge = other.ItemAt(4);
  EXPECT_EQ(huge->iconColumn, 2 * 32767 - 1);
  EXPECT_EQ(huge->iconRow, 32767);
  EXPECT_EQ(huge->iconStrip, 0);
  EXPECT_EQ(other.ItemAt(5)->CheckState(), 1);
  EXPECT_EQ(other.ItemAt(5)->radioGroup, 100);
  EXPECT_EQ(other.ItemAt(6)->CheckState(), 0);
  EXPECT_EQ(other.ItemAt(6)->radioGroup, 42);
  EXPECT_EQ(other.ItemAt(7)->page, 1);
  EXPECT_EQ(other.m_pageCount, 2);
}

// A frame at (100, 100) with a bar of 28-pixel buttons along its top.
class Frame : public ZWin {
 public:
  void OnPreCreate() override { SetKind(kKindTopLevel); }
  void OnCommand(uint16_t id, uint16_t code, HWND) override {
    log.push_back(std::to_string(id) + ":" + std::to_string(code) + "=" + std::to_string(bar->LastCommand()));
  }
  ZToolBar* bar = nullptr;
  Strings log;
};

class ToolbarTest : public controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    frame.bar = &bar;
    frame.SetLayoutRect(100, 100, 599, 399);
    ASSERT_TRUE(frame.CreateDefault(nullptr, 0));
    bar.m_defaultWidth = bar.m_defaultHeight = 28;
    bar.ParseDescription(Str("New`101```New chart;Tog`102````t;/;R1`103````g!100;R2`104````g100;R3`105````g100;"
                             "Off`-;Far`106;>;Hidden`107"));
    ASSERT_TRUE(bar.Create(ZRect{0, 0, 0, 29}, &frame, 191));
    frame.LayoutChildren();
    ShowWindow(frame.m_hwnd, SW_SHOWNORMAL);
    T::RunUntilIdle();
  }
  POINT At(int id) {
    const ZButtonItem* b = bar.ItemAt(bar.FindCommand(id));
    return Screen(b->rect.left + (b->rect.right - b->rect.left) / 2, b->rect.top + (b->rect.bottom - b->rect.top) / 2);
  }
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(bar.m_hwnd, &p);
    return p;
  }
  void Click(int id) {
    const POINT p = At(id);
    T::MovePointer(p.x, p.y);
    T::Click(p.x, p.y);
    T::RunUntilIdle();
  }
  Strings Take() {
    T::RunUntilIdle();
    Strings got;
    got.swap(frame.log);
    return got;
  }
  int Check(int id) { return bar.ItemAt(bar.FindCommand(id))->CheckState(); }
  std::string Radios() { return std::to_string(Check(103)) + std::to_string(Check(104)) + std::to_string(Check(105)); }

  Frame frame;
  ZToolBar bar;
};

TEST_F(ToolbarTest, ClicksNotifyWithTheLastCommand) {
  Click(101);
  EXPECT_EQ(Take(), (Strings{"191:1=101"}));
  // A disabled button and a gap do nothing.
  const POINT gap = Screen(58, 10);
  T::Click(gap.x, gap.y);
  const ZButtonItem* off = bar.ItemAt(7);
  const POINT disabled = Screen((off->rect.left + off->rect.right) / 2, 10);
  T::Click(disabled.x, disabled.y);
  EXPECT_TRUE(Take().empty());
}

TEST_F(ToolbarTest, TogglesAndRadioGroups) {
  Click(102);
  EXPECT_EQ(Check(102), 1);
  Click(102);
  EXPECT_EQ(Check(102), 0);
  EXPECT_EQ(Radios(), "100");
  Click(105);
  EXPECT_EQ(Radios(), "001");
  // A checked radio button stays checked.
  Click(105);
  EXPECT_EQ(Radios(), "001");
  EXPECT_EQ(Take(), (Strings{"191:1=102", "191:1=102", "191:1=105", "191:1=105"}));
}

TEST_F(ToolbarTest, AReleaseOutsideStillCompletesThePress) {
  const POINT p = At(102);
  T::MovePointer(p.x, p.y);
  T::PressButton(VK_LBUTTON, p.x, p.y);
  T::MovePointer(p.x + 200, p.y + 150);
  T::ReleaseButton(VK_LBUTTON, p.x + 200, p.y + 150);
  EXPECT_EQ(Take(), (Strings{"191:1=102"}));
  EXPECT_EQ(Check(102), 1);
}

TEST_F(ToolbarTest, StatesByCommandId) {
  // Only the first button with the id; -1 is the first button of the bar; 0 nothing.
  EXPECT_TRUE(bar.SetItemState(0, 3, 104));
  EXPECT_EQ(bar.ItemAt(bar.FindCommand(104))->state & S::Enabled, 0);
  EXPECT_TRUE(bar.SetItemState(0, 3, -1));
  EXPECT_EQ(bar.ItemAt(1)->state & S::Enabled, 0);
  EXPECT_FALSE(bar.SetItemState(0, 3, 0));
  EXPECT_FALSE(bar.SetItemState(0, 2, 101));
  EXPECT_FALSE(bar.SetItemState(1, 3, 999));
  EXPECT_TRUE(bar.SetItemState(0, 4, 106));
  EXPECT_EQ(bar.ItemAt(bar.FindCommand(106))->state & S::Visible, 0);
  // Checking clears the group's checked button; unchecking leaves the others alone.
  EXPECT_TRUE(bar.SetItemState(1, 1, 104));
  EXPECT_EQ(Radios(), "010");
  EXPECT_TRUE(bar.SetItemState(0, 1, 103));
  EXPECT_EQ(Radios(), "010");
  // A press by program checks without a notification.
  EXPECT_TRUE(bar.PressCommand(105));
  EXPECT_EQ(Radios(), "001");
  EXPECT_EQ(bar.LastCommand(), 105);
  EXPECT_FALSE(bar.PressCommand(999));
  EXPECT_TRUE(Take().empty());
  // Buttons of the next page are never hit.
  EXPECT_FALSE(bar.HitTest(bar.ItemAt(9)->rect.left + 5, 10, nullptr, nullptr));
}

TEST_F(ToolbarTest, HoverShowsTheTooltipAfterItsDelay) {
  // The tooltip's first request only arms it; the second one is served after 400 ms.
  const POINT fresh = At(101), tog = At(102);
  T::MovePointer(fresh.x, fresh.y);
  T::RunUntilIdle();
  EXPECT_EQ(bar.m_hoveredId, 101);
  T::MovePointer(tog.x, tog.y);
  T::RunUntilIdle();
  EXPECT_EQ(bar.m_hoveredId, 102);
  T::MovePointer(fresh.x, fresh.y);
  T::RunUntilIdle();
  ZPopupHelp* tip = GetPopupHelp();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->m_target, &bar);
  T::AdvanceClock(400);
  T::RunUntilIdle();
  EXPECT_TRUE(IsWindowVisible(tip->m_hwnd));
  EXPECT_EQ(StrToUtf8(tip->m_text), "New chart");
  // Pressing hides it.
  T::PressButton(VK_LBUTTON, fresh.x, fresh.y);
  T::ReleaseButton(VK_LBUTTON, fresh.x, fresh.y);
  T::RunUntilIdle();
  EXPECT_FALSE(IsWindowVisible(tip->m_hwnd));
  // Leaving the bar forgets the hover.
  T::MovePointer(300, 300);
  T::RunUntilIdle();
  EXPECT_EQ(bar.m_hoveredId, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace

namespace {

// Colours of a button's content: whether any pixel is neither grey nor the face.
bool HasColour(ZToolBar& bar, const ZButtonItem& b) {
  for (int y = b.rect.top + 2; y < b.rect.bottom - 1; ++y)
    for (int x = b.rect.left + 2; x < b.rect.right - 1; ++x) {
      const uint32_t p = T::PixelAt(bar.m_hwnd, x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
      if (std::abs(r - g) > 24 || std::abs(g - bl) > 24) return true;
    }
  return false;
}

TEST_F(ToolbarTest, TheDisabledLook) {
  ZIconStrip icons(2);
  ASSERT_TRUE(icons.LoadStrip("IDB_BITMAP1", 1, 24));
  ZToolBar iconBar;
  iconBar.m_defaultWidth = iconBar.m_defaultHeight = 28;
  iconBar.ParseDescription(Str("Open`102``4`Open a file;Save`103``7`Save the file;Text`104"));
  iconBar.m_iconStrip = &icons;
  ASSERT_TRUE(iconBar.Create(ZRect{0, 40, 0, 69}, &frame, 192));
  frame.LayoutChildren();
  T::RunUntilIdle();
  const ZButtonItem& open = *iconBar.ItemAt(1);
  const ZButtonItem& save = *iconBar.ItemAt(2);
  EXPECT_TRUE(HasColour(iconBar, open));
  EXPECT_TRUE(HasColour(iconBar, save));
  // Disabled: the icon turns grey (its outline embossed), the label takes slot 52.
  iconBar.SetItemState(0, 3, 103);
  iconBar.SetItemState(0, 3, 104);
  EXPECT_TRUE(HasColour(iconBar, open));
  EXPECT_FALSE(HasColour(iconBar, save));
  const ZButtonItem& text = *iconBar.ItemAt(3);
  bool label = false, black = false;
  for (int y = text.rect.top; y <= text.rect.bottom; ++y)
    for (int x = text.rect.left; x <= text.rect.right; ++x) {
      const uint32_t p = T::PixelAt(iconBar.m_hwnd, x, y);
      label = label || p == controls_test::Rgb(GetUiColor(52));
      black = black || p == 0;
    }
  EXPECT_TRUE(label);
  EXPECT_FALSE(black);
  // A disabled button takes no press.
  POINT at{(save.rect.left + save.rect.right) / 2, (save.rect.top + save.rect.bottom) / 2};
  ClientToScreen(iconBar.m_hwnd, &at);
  T::MovePointer(at.x, at.y);
  T::Click(at.x, at.y);
  T::RunUntilIdle();
  EXPECT_TRUE(Take().empty());
}

}  // namespace
