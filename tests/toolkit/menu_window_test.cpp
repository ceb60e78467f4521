// The menu bar and its popup levels on the headless display: pointer and key input, the
// notifications, items by command id, context menus.
#include <string>
#include <vector>

#include "app_descriptions.h"
#include "menu_test_util.h"
#include "toolkit/menu.h"
#include "toolkit_test_util.h"
#include "controls_test_util.h"

using namespace toolkit_test;
using namespace menu_test;
namespace T = tavelo::platform::testing;

namespace {

using Strings = std::vector<std::string>;


// A top-level frame at (100, 100) that records the commands it hears.
class Frame : public ZWin {
 public:
  void OnPreCreate() override { SetKind(kKindTopLevel); }
  // As the main frame does: the lone Alt key works the bar.
  void OnKeyDown(const ZKeyPart& key, bool*) override {
    if (key.keyCode == kKeyAltAlone) bar->ToggleKeyboardMode();
  }
  void OnCommand(uint16_t id, uint16_t code, HWND) override {
    std::string line = std::to_string(id) + ":" + std::to_string(code);
    if (id == 21002 && (code == kMenuTrackingEnded || code == kMenuHotChanged)) line += "=" + std::to_string(bar->CurrentCommand());
    log.push_back(line);
  }
  ZMenu* bar = nullptr;
  Strings log;
};

class MenuTest : public controls_test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    frame.bar = &bar;
    frame.SetLayoutRect(100, 100, 739, 579);
    ASSERT_TRUE(frame.CreateDefault(nullptr, 0));
    bar.ParseDescription(Str(app_descriptions::kMainMenu));
    bar.InitMenuBar();
    ASSERT_TRUE(bar.Create(ZRect{0, 0, 0, 21}, &frame, 21002));
    frame.LayoutChildren();
    ShowWindow(frame.m_hwnd, SW_SHOWNORMAL);
    T::RunUntilIdle();
  }
  void TearDown() override {
    ZMenu::CloseLevelsFrom(1);
    ControlTest::TearDown();
  }
  POINT BarPoint(int index) { return CellPoint(bar, index); }

  Strings Take() {
    T::RunUntilIdle();
    Strings got;
    got.swap(frame.log);
    return got;
  }
  // The label of a level's hot item, "" for none.
  static std::string HotLabel(ZMenu* level) {
    const ZMenuItemData* item = level ? level->ShownItem(level->HotItem()) : nullptr;
    return item ? Readable(item->label) : "";
  }

  Frame frame;
  ZMenu bar;
};

TEST_F(MenuTest, TheLoneAltKeyHighlightsTheFirstMenuAndTheArrowsWalkIt) {
  Key(VK_MENU);
  ASSERT_TRUE(bar.IsTracking());
  EXPECT_EQ(HotLabel(&bar), "{u+}F{u-}ile");
  ZMenu* file = bar.OpenChild();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->HotItem(), 0);
  // Down reaches the first real item (past the title), Up from a fresh level the last.
  Key(VK_DOWN);
  EXPECT_EQ(HotLabel(file), "{u+}N{u-}ew...");
  Key(VK_RIGHT);
  ZMenu* edit = bar.OpenChild();
  EXPECT_EQ(HotLabel(&bar), "{u+}E{u-}dit");
  // Right opens the next menu with its first enabled item highlighted.
  EXPECT_EQ(HotLabel(edit), "Clear {u+}A{u-}ll");
  Key(VK_LEFT);
  Key(VK_UP);
  EXPECT_EQ(HotLabel(bar.OpenChild()), "File5");
  // The lone Alt again cancels.
  Take();
  Key(VK_MENU);
  EXPECT_FALSE(bar.IsTracking());
  EXPECT_EQ(ZMenu::OpenLevelCount(), 0);
  const Strings got = Take();
  EXPECT_EQ(got.back(), "21002:410=0");
}

TEST_F(MenuTest, KeyMovesWrapAndSkipWhatCannotBeChosen) {
  ClickScreen(BarPoint(3));  // Edit
  ZMenu* edit = bar.OpenChild();
  ASSERT_NE(edit, nullptr);
  const char* downs[] = {"Clear {u+}A{u-}ll", "Crop to selection({u+}C{u-})", "Clear {u+}A{u-}ll"};
  for (const char* label : downs) {
    Key(VK_DOWN);
    EXPECT_EQ(HotLabel(edit), label);
  }
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(HotLabel(edit), "Clear {u+}A{u-}ll");
  // A menu written without its closing ">" still reaches its last item.
  ZMenu open;
  open.ParseDescription(Str("@<`1;A`1;B`2;@<`2;C`3;>"));
  open.SelectMenu(1);
  EXPECT_EQ(open.NextSelectable(-1), 2);
  open.m_hotItem = 2;
  EXPECT_EQ(open.NextSelectable(1), 3);
  open.m_hotItem = 3;
  EXPECT_EQ(open.NextSelectable(1), 2);
  EXPECT_EQ(open.NextSelectable(-1), 2);
}

TEST_F(MenuTest, AClickOutsideCancels) {
  ClickScreen(BarPoint(2));
  EXPECT_TRUE(bar.IsTracking());
  EXPECT_EQ(ZMenu::OpenLevelCount(), 1);
  Take();
  ClickScreen(POINT{500, 400});
  EXPECT_EQ(Take(), (Strings{"21002:410=0"}));
  EXPECT_FALSE(bar.IsTracking());
  EXPECT_EQ(ZMenu::OpenLevelCount(), 0);
  EXPECT_EQ(ZMenu::TrackingMenu(), nullptr);
}

TEST_F(MenuTest, HoveringShowsHelpAndAClickChooses) {
  ClickScreen(BarPoint(2));
  ZMenu* file = bar.OpenChild();
  const Strings start = Take();
  EXPECT_EQ(start.front(), "21002:411=100");
  EXPECT_EQ(start.back(), "21002:412");
  const POINT open = RowPoint(file, 4);  // Open...
  MovePointerTo(open);
  EXPECT_EQ(Take(), (Strings{"21002:411=102"}));
  ASSERT_NE(bar.GetHotItemHelp(), nullptr);
  EXPECT_EQ(Readable(*bar.GetHotItemHelp()), "Load a chart");
  ClickScreen(open);
  const Strings end = Take();
  EXPECT_EQ(end.back(), "21002:410=102");
  EXPECT_EQ(ZMenu::OpenLevelCount(), 0);
}

TEST_F(MenuTest, ADisabledItemNeverBecomesHot) {
  ClickScreen(BarPoint(3));  // Edit: Undo and Redo are disabled
  ZMenu* edit = bar.OpenChild();
  const POINT clear = RowPoint(edit, 9);
  MovePointerTo(clear);
  EXPECT_EQ(edit->HotItem(), 9);
  const POINT undo = RowPoint(edit, 2);
  MovePointerTo(undo);
  EXPECT_EQ(edit->HotItem(), 9);
  // Clicking it chooses nothing: the menu stays open.
  ClickScreen(undo);
  EXPECT_TRUE(bar.IsTracking());
}

TEST_F(MenuTest, AChoiceThreeLevelsDeep) {
  ZMenu deep;
  deep.ParseDescription(Str("@<`1;Top`10`2;>;@<`2;One`20`3;>;@<`3;Two`30`4;>;@<`4;Three`40;Other`41;>"));
  deep.InitMenuBar();
  frame.bar = &deep;
  ASSERT_TRUE(deep.Create(ZRect{0, 30, 0, 51}, &frame, 21002));
  frame.LayoutChildren();
  T::RunUntilIdle();
  ZRect cell;
  deep.GetItemRect(2, &cell);
  ClickScreen(OnScreen(&deep, cell.left + 10, 10));
  ZMenu* level = deep.OpenChild();
  for (int n = 1; n <= 2; ++n) {
    const POINT p = RowPoint(level, 2);
    MovePointerTo(p);
    level = level->OpenChild();
    ASSERT_NE(level, nullptr) << n;
  }
  EXPECT_EQ(ZMenu::OpenLevelCount(), 3);
  Take();
  const POINT three = RowPoint(level, 2);
  ClickScreen(three);
  EXPECT_EQ(Take().back(), "21002:410=40");
  EXPECT_EQ(deep.CurrentCommand(), 40);
  EXPECT_EQ(ZMenu::OpenLevelCount(), 0);
  frame.bar = &bar;
}

TEST_F(MenuTest, AFifthLevelIsRefused) {
  ZMenu deep;
  deep.ParseDescription(Str("@<`1;L0`10`2;>;@<`2;L1`11`3;>;@<`3;L2`12`4;>;@<`4;L3`13`5;>;@<`5;L4`14`6;>;@<`6;L5`15;>"));
  deep.InitMenuBar();
  frame.bar = &deep;
  ASSERT_TRUE(deep.Create(ZRect{0, 30, 0, 51}, &frame, 21002));
  frame.LayoutChildren();
  ZRect cell;
  deep.GetItemRect(2, &cell);
  ClickScreen(OnScreen(&deep, cell.left + 10, 10));
  ZMenu* level = deep.OpenChild();
  for (int n = 1; n <= 3; ++n) {
    const POINT p = RowPoint(level, 2);
    MovePointerTo(p);
    level = level->OpenChild();
  }
  ASSERT_EQ(ZMenu::OpenLevelCount(), 4);
  const POINT p = RowPoint(level, 2);
  MovePointerTo(p);
  EXPECT_EQ(level->HotItem(), 2);
  EXPECT_EQ(level->OpenChild(), nullptr);
  EXPECT_EQ(ZMenu::OpenLevelCount(), 4);
  int refused = 0;
  EXPECT_EQ(ZMenu::PushPopupLevel(&frame, &refused), nullptr);
  EXPECT_EQ(refused, -1);
  Key(VK_ESCAPE);
  EXPECT_EQ(ZMenu::OpenLevelCount(), 0);
  frame.bar = &bar;
}

TEST_F(MenuTest, ItemsBySearchDepthFirst) {
  // Hidden in a submenu reached from the bar.
  EXPECT_TRUE(bar.SetItemState(1, 3, 22051, 0, ZStr()));
  EXPECT_EQ(bar.QueryItem(1, 3, 22051, nullptr), 0);
  EXPECT_TRUE(bar.SetItemState(1, 1, 203, 1, ZStr()));
  EXPECT_EQ(bar.QueryItem(1, 1, 203, nullptr), 0);
  EXPECT_TRUE(bar.SetItemState(1, 2, 306, 0, ZStr()));
  EXPECT_EQ(bar.QueryItem(1, 2, 306, nullptr), 0);
  EXPECT_TRUE(bar.SetItemState(1, 4, 802, 1, ZStr()));
  EXPECT_EQ(bar.QueryItem(1, 4, 802, nullptr), 1);
  EXPECT_TRUE(bar.SetItemState(1, 12, 22061, 0, Str("&1 /charts/rose.tvcht")));
  ZStr label;
  EXPECT_EQ(bar.QueryItem(1, 10, 22061, &label), 1);
  EXPECT_EQ(Readable(label), "{u+}1{u-} /charts/rose.tvcht");
  EXPECT_TRUE(bar.SetItemState(1, 11, 22061, 0, Str("/charts/rose.tvcht")));
  EXPECT_EQ(bar.QueryItem(1, 11, 22061, &label), 1);
  EXPECT_EQ(Readable(label), "/charts/rose.tvcht");
  // Another kind changes nothing and still answers true; an unknown id answers false.
  EXPECT_TRUE(bar.SetItemState(1, 7, 101, 0, ZStr()));
  EXPECT_EQ(bar.QueryItem(1, 7, 101, nullptr), -1);
  EXPECT_FALSE(bar.SetItemState(1, 1, 12345, 0, ZStr()));
  EXPECT_EQ(bar.QueryItem(1, 2, 12345, nullptr), -1);
  // The occurrence in an earlier item's submenu comes before a later item of the bar.
  ZMenu twice;
  twice.ParseDescription(Str("@<`1;A`100`2;Seven`7;>;@<`2;Deep seven`7;>"));
  EXPECT_TRUE(twice.SetItemState(1, 1, 7, 0, ZStr()));
  EXPECT_EQ(twice.Menus()->GetAt(2)->GetAt(2)->flags & ZMenuItemFlag::Disabled, ZMenuItemFlag::Disabled);
  EXPECT_EQ(twice.Menus()->GetAt(1)->GetAt(3)->flags & ZMenuItemFlag::Disabled, 0u);
}

TEST_F(MenuTest, APopupAtTheScreenEdgeMovesInside) {
  // The frame near the right and bottom edge of the 1024 x 738 work area.
  MoveWindow(frame.m_hwnd, 900, 700, 640, 480, TRUE);
  frame.LayoutChildren();
  T::RunUntilIdle();
  ClickScreen(BarPoint(8));  // Help
  ZMenu* help = bar.OpenChild();
  ASSERT_NE(help, nullptr);
  RECT w;
  GetWindowRect(help->m_hwnd, &w);
  EXPECT_EQ(w.right, 1024);
  EXPECT_EQ(w.bottom, 738);
  EXPECT_GT(w.right - w.left, 50);
  Key(VK_ESCAPE);
}

TEST_F(MenuTest, MnemonicsChooseInASubmenu) {
  Key(VK_MENU);
  Take();
  Key('O');
  const Strings got = Take();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), "21002:410=102");
  EXPECT_FALSE(bar.IsTracking());
}

TEST_F(MenuTest, CancelTrackingEndsTheTrackingMenu) {
  ClickScreen(BarPoint(2));
  Take();
  ZMenu::CancelTracking();
  EXPECT_EQ(Take().back(), "21002:410=0");
  EXPECT_EQ(ZMenu::OpenLevelCount(), 0);
}

// ---- Context menus ----

TEST_F(MenuTest, AContextMenuRunsModallyAndAnswersTheChoice) {
  int chosen = -1;
  // When the menu waits for the user: a click on its third item (its own loop takes the input).
  T::WhenIdle([] {
    ZMenu* menu = ZMenu::TrackingMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->IsPopupLevel());
    const POINT p = RowPoint(menu, 3);
    T::Click(p.x, p.y);
  });
  chosen = ZContextMenu::Run(&frame, Str(app_descriptions::kColourListContextMenu), 1, 200, 150);
  EXPECT_FALSE(T::Stalled());
  EXPECT_EQ(chosen, 702);
  EXPECT_EQ(ZMenu::OpenLevelCount(), 0);
  EXPECT_EQ(ZMenu::TrackingMenu(), nullptr);
  // Esc cancels: 0.
  T::WhenIdle([] { T::TypeKey(VK_ESCAPE); });
  EXPECT_EQ(ZContextMenu::Run(&frame, Str(app_descriptions::kChartContextMenu), 2, 10, 10), 0);
  EXPECT_FALSE(T::Stalled());
  // A number that names no menu opens nothing.
  EXPECT_EQ(ZContextMenu::Run(&frame, Str(app_descriptions::kChartContextMenu), 9, 10, 10), 0);
  EXPECT_EQ(ZMenu::OpenLevelCount(), 0);
}

TEST_F(MenuTest, AContextMenuIsRefusedWhileAMenuTracks) {
  ClickScreen(BarPoint(2));
  ZContextMenu record;
  EXPECT_FALSE(ZContextMenu::Open(&frame, &record, Str(app_descriptions::kColourListContextMenu), 1, 5, 5));
  EXPECT_EQ(record.menu, nullptr);
  Key(VK_ESCAPE);
  EXPECT_TRUE(ZContextMenu::Open(&frame, &record, Str(app_descriptions::kColourListContextMenu), 1, 5, 5));
  ZContextMenu::Close(&record);
  EXPECT_EQ(ZMenu::OpenLevelCount(), 0);
}

}  // namespace

namespace {

TEST_F(MenuTest, TheCloseButtonSitsAtTheRightEndAndReports413) {
  ZMenu closable;
  closable.ParseDescription(Str("@<`1;&Chart`600`2;Right`9`!R;>;@<`2;Info`601;>"));
  closable.SetCloseButton(Str("Close the chart"));
  closable.InitMenuBar();
  frame.bar = &closable;
  ASSERT_TRUE(closable.Create(ZRect{0, 30, 0, 51}, &frame, 21002));
  frame.LayoutChildren();
  T::RunUntilIdle();
  ZDButton& close = closable.m_closeButton;
  ASSERT_NE(close.m_hwnd, nullptr);
  EXPECT_EQ(close.Id(), 1);
  EXPECT_EQ(close.m_glyphKind, ZDButton::kGlyphClose);
  EXPECT_EQ(StrToUtf8(*close.GetSubText()), "Close the chart");
  const ZRect r = close.GetRectInParent();
  const ZRect inner = closable.GetInnerRect();
  EXPECT_EQ(r.right, inner.right - 3);
  EXPECT_EQ(r.right - r.left, 15);
  EXPECT_EQ(r.top, 2);
  // A right-aligned item ends before it.
  ZRect cell;
  ASSERT_TRUE(closable.GetItemRect(3, &cell));
  EXPECT_LT(cell.right, r.left);
  Take();
  const POINT p = OnScreen(&close, 8, 8);
  ClickScreen(p);
  EXPECT_EQ(Take(), (Strings{"21002:413"}));
  frame.bar = &bar;
}

}  // namespace

namespace {

// A click on the open menu's own cell after the pointer visited its submenu chooses the bar's
// item, not the submenu's item of the same index.
TEST_F(MenuTest, AClickOnTheBarChoosesTheBarsItem) {
  ZMenu* file = OpenBarMenu(bar, 2);
  ASSERT_NE(file, nullptr);
  MovePointerTo(RowPoint(file, 4));
  EXPECT_EQ(file->HotItem(), 4);
  Take();
  ClickScreen(BarPoint(2));
  EXPECT_EQ(Take().back(), "21002:410=100");
  EXPECT_EQ(ZMenu::OpenLevelCount(), 0);
}

}  // namespace
