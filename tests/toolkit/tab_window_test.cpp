// Tab bars, tab windows and panels: where the tabs lie, choosing tabs by mouse and keys, pages
// per tab and shared, removing tabs, a bar without tabs, the window buttons, and the client
// frame panel.
#include <memory>

#include "controls_test_util.h"
#include "toolkit/glyph_button.h"
#include "toolkit/panel.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/tab_window.h"
#include "toolkit/tooltip.h"

using namespace controls_test;

namespace {

class TabWindowTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 100, 100, 400, 300));
  }
  // A tab window of 304 pixels at (10, 10): its bar is 300 wide.
  void MakeTabs(ZTabWin& tabs, int count, bool pagePerTab = true) {
    // The style is chosen before Create and before pages are added, as it decides whether each tab
    // gets a panel or they share one.
    tabs.SetStyle(true, pagePerTab);
    ASSERT_TRUE(tabs.Create(ZRect{10, 10, 313, 209}, &host, 40));
    for (int i = 1; i <= count; ++i) {
      const std::string n = std::to_string(i);
      tabs.AddPage(Str(("k" + n).c_str()), Str(("Tab " + n).c_str()), Str(i == 2 ? "Second tab" : ""));
    }
    // Adding a tab makes it current, so the last one would be selected here. Going back to page 1
    // gives the tests a common start, and Take then drops the notes this caused.
    tabs.SelectPage(1);
    T::RunUntilIdle();
    host.Take();
  }
  // One entry per page, not per tab: with shared pages the result has a single element however
  // many tabs there are.
  std::vector<bool> Shown(ZTabWin& tabs) {
    std::vector<bool> v;
    for (int i = 1; i <= tabs.PageCount(); ++i) v.push_back(tabs.GetPage(i)->IsVisible());
    return v;
  }
  Host host;
};

}  // namespace

TEST_F(TabWindowTest, TabsAreLaidOutAcrossTheBar) {
  struct Case {
    const char* name;
    int width, count;
    bool buttons;
    int tabWidth;
  };
  // The available width is what remains after the left margin, the gaps and the right reserve.
  // With buttons, (199 - 3 - 1 - 6 - 45) / 3 = 48, so the larger reserve alone narrows the tabs
  // from 62.
  const Case cases[] = {
      {"three tabs", 300, 3, false, 80},      // (299 - 3 - 1 - 6 - 2) / 3 = 95, limited to 80
      {"twenty tabs", 300, 20, false, 20},    // 12, limited to 20: they run past the edge
      {"narrow", 200, 3, false, 62},          // (199 - 3 - 1 - 6 - 2) / 3
      {"narrow with buttons", 200, 3, true, 48},  // the right reserve is 45
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZTabBar bar;
    ASSERT_TRUE(bar.Create(ZRect{0, 0, c.width - 1, 26}, &host, 1000));
    for (int i = 0; i < c.count; ++i) bar.AddItem(Str("k"), Str("T"), ZStr());
    bar.ShowWindowButtons(c.buttons);
    bar.LayoutTabs(bar.GetInnerRect());
    // Rectangles include their right column, so a tab at 4 that is 80 wide ends at 83. The next
    // starts 3 further on, at 86, which leaves columns 84 and 85 free.
    int x = 4;
    for (int i = 1; i <= c.count; ++i) {
      const ZRect& r = bar.Tab(i)->rect;
      EXPECT_EQ(r.left, x) << i;
      EXPECT_EQ(r.Width(), c.tabWidth) << i;
      EXPECT_EQ(r.top, 3);
      EXPECT_EQ(r.bottom, 26 - 4);
      x = r.right + 3;
    }
  }
  // The same layout as fixed numbers: 4 to 83, 86 to 165 and 168 to 247. The mouse positions in
  // the tests below rely on these columns.
  ZTabBar bar;
  ASSERT_TRUE(bar.Create(ZRect{0, 0, 299, 26}, &host, 1000));
  for (int i = 0; i < 3; ++i) bar.AddItem(Str("k"), Str("T"), ZStr());
  bar.LayoutTabs(bar.GetInnerRect());
  EXPECT_EQ(bar.Tab(1)->rect.right, 83);
  EXPECT_EQ(bar.Tab(2)->rect.left, 86);
  EXPECT_EQ(bar.Tab(3)->rect.left, 168);
  EXPECT_EQ(bar.Tab(3)->rect.right, 247);
}

TEST_F(TabWindowTest, ClickingATabShowsItsPage) {
  ZTabWin tabs;
  MakeTabs(tabs, 3);
  EXPECT_EQ(Shown(tabs), (std::vector<bool>{true, false, false}));
  ZTabBar* bar = &tabs.m_tabBar;
  // The window's last column is 303 and the bar keeps 2 pixels from it, so it spans 2 to 301, the
  // 300 pixels the layout figures assume.
  EXPECT_EQ(bar->GetRectInParent().right, 303 - 2);
  EXPECT_EQ(bar->GetRectInParent().bottom, 26);
  // Column 100 lies in the second tab, 86 to 165. The click must move the bar's current tab, the
  // window's current page and the visible panel together, and send one note under the window's id
  // 40.
  ClickAt(bar, 100, 10);
  EXPECT_EQ(tabs.m_currentPage, 2);
  EXPECT_EQ(bar->m_currentTab, 2);
  EXPECT_EQ(Shown(tabs), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(host.Take(), (Notes{{40, 3}}));
  // Pages fill the window below the bar, 2 pixels in.
  const ZRect page = tabs.GetPage(2)->GetRectInParent();
  EXPECT_EQ(page.left, 2);
  EXPECT_EQ(page.top, 27);
  EXPECT_EQ(page.right, 303 - 2);
  EXPECT_EQ(page.bottom, 199 - 2);
  // The pointer over a tab: the hand; between tabs: the arrow.
  DragTo(bar, 100, 10);
  EXPECT_EQ(T::CursorShape(), HandShape(kHandPoint));
  // Column 84 is in the gap between the first tab's end at 83 and the second's start at 86.
  DragTo(bar, 84, 10);
  EXPECT_EQ(T::CursorShape(), kArrowShape);
  // The second tab has a tooltip: asked for at the bar's top, right of the pointer.
  DragTo(bar, 100, 10);
  // The expected tooltip x is counted from this last pointer position, 101, while its y depends on
  // the bar's top and not on the pointer.
  DragTo(bar, 101, 10);
  ASSERT_NE(GetPopupHelp(), nullptr);
  EXPECT_EQ(StrToUtf8(GetPopupHelp()->m_text), "Second tab");
  EXPECT_EQ(GetPopupHelp()->m_fixedX, bar->GetScreenRect().left + 101 + 1);
  EXPECT_EQ(GetPopupHelp()->m_fixedY, bar->GetScreenRect().top + 4);
}

TEST_F(TabWindowTest, LeftAndRightWrapAndSelectingTheCurrentPageStillReports) {
  ZTabWin tabs;
  MakeTabs(tabs, 3);
  tabs.m_tabBar.Focus();
  T::RunUntilIdle();
  // Drops any notes from the focus change, so that the three key presses account for the whole
  // list compared below.
  host.Take();
  // From page 1, Left wraps to 3, Right wraps back to 1, and the next Right goes to 2 in the
  // ordinary way.
  Key(VK_LEFT);
  EXPECT_EQ(tabs.m_currentPage, 3);
  Key(VK_RIGHT);
  EXPECT_EQ(tabs.m_currentPage, 1);
  Key(VK_RIGHT);
  EXPECT_EQ(tabs.m_currentPage, 2);
  EXPECT_EQ(host.Take(), (Notes{{40, 3}, {40, 3}, {40, 3}}));
  tabs.SelectPage(2);
  EXPECT_EQ(host.Take(), (Notes{{40, 3}}));
  EXPECT_EQ(Shown(tabs), (std::vector<bool>{false, true, false}));
  // Pages that do not exist are clamped to the ones that do.
  tabs.SelectPage(9);
  EXPECT_EQ(tabs.m_currentPage, 3);
  tabs.SelectPage(-4);
  EXPECT_EQ(tabs.m_currentPage, 1);
}

TEST_F(TabWindowTest, SharedPagesMakeOnePanel) {
  ZTabWin tabs;
  MakeTabs(tabs, 3, false);
  EXPECT_EQ(tabs.PageCount(), 1);
  // A page number beyond the single panel still yields that panel, so callers can ask with a tab
  // number.
  EXPECT_EQ(tabs.GetPage(5), tabs.GetPage(1));
  EXPECT_NE(tabs.GetPage(1), nullptr);
  // Column 200 is in the third tab, 168 to 247. Here the two indexes part: the bar records tab 3
  // while the window stays on page 1, so the chosen tab has to be read from the bar.
  ClickAt(&tabs.m_tabBar, 200, 10);
  EXPECT_EQ(tabs.m_tabBar.m_currentTab, 3);
  EXPECT_EQ(tabs.m_currentPage, 1);
  EXPECT_TRUE(tabs.GetPage(1)->IsVisible());
  EXPECT_EQ(host.Take(), (Notes{{40, 3}}));
  tabs.SetTabTexts(1, Str("Beads"), Str("The bead tools"));
  EXPECT_EQ(StrToUtf8(tabs.m_tabBar.Tab(1)->caption), "Beads");
}

TEST_F(TabWindowTest, RemovingTabsKeepsTheCurrentTabInRange) {
  ZTabBar bar;
  ASSERT_TRUE(bar.Create(ZRect{0, 0, 299, 26}, &host, 1000));
  for (const char* key : {"a", "b", "c"}) bar.AddItem(Str(key), Str(key), ZStr());
  EXPECT_EQ(bar.m_currentTab, 3);
  EXPECT_EQ(bar.FindItem(Str("b")), 2);
  // Keys are matched with regard to case. Tabs are numbered from 1, which leaves 0 free to mean
  // not found.
  EXPECT_EQ(bar.FindItem(Str("B")), 0);
  // The current last tab goes: the new last one is current.
  bar.RemoveItem(Str("c"));
  EXPECT_EQ(bar.m_currentTab, 2);
  // A tab before the current one goes: the current tab stays on "b".
  bar.RemoveItem(Str("a"));
  // The index drops from 2 to 1 because "b" moved down, so an index kept across a removal may
  // point at another tab.
  EXPECT_EQ(bar.m_currentTab, 1);
  EXPECT_EQ(StrToUtf8(bar.Tab(1)->key), "b");
  // An unknown key removes nothing; the bar still holds "b" until the next call empties it and the
  // current tab becomes 0.
  bar.RemoveItem(Str("zz"));
  bar.RemoveItem(Str("b"));
  EXPECT_EQ(bar.TabCount(), 0);
  EXPECT_EQ(bar.m_currentTab, 0);
  // Without tabs: nothing to select, and the bar still paints its background and strip.
  bar.SelectItem(2, true);
  EXPECT_EQ(bar.m_currentTab, 0);
  bar.InvalidateAndUpdate();
  T::RunUntilIdle();
  EXPECT_EQ(Pixel(&bar, 150, 5), Rgb(GetUiColor(22)));
  EXPECT_EQ(Pixel(&bar, 150, 26 - 3), Rgb(GetUiColor(61)));
  EXPECT_EQ(Pixel(&bar, 150, 26), Rgb(GetUiColor(47)));
  Key(VK_LEFT);
  ZTabWin empty;
  ASSERT_TRUE(empty.Create(ZRect{10, 220, 200, 290}, &host, 41));
  // Creation may have sent notes; they are dropped so that the empty list below proves SelectPage
  // reported nothing without pages.
  host.Take();
  empty.SelectPage(1);
  EXPECT_EQ(empty.m_currentPage, 0);
  EXPECT_TRUE(host.notes.empty());
}

TEST_F(TabWindowTest, WindowButtonsReport400And401) {
  ZTabWin tabs;
  MakeTabs(tabs, 2);
  ZTabBar* bar = &tabs.m_tabBar;
  bar->ShowWindowButtons(true);
  ZDButton* restore = bar->m_windowButtons[0];
  ZDButton* close = bar->m_windowButtons[1];
  ASSERT_TRUE(restore && close);
  EXPECT_EQ(restore->Id(), 21015);
  EXPECT_EQ(close->Id(), 21014);
  EXPECT_EQ(restore->GetRectInParent().left, 299 - 40);
  EXPECT_EQ(close->GetRectInParent().right, 299 - 2);
  EXPECT_FALSE(close->TakesFocus());
  EXPECT_EQ(bar->m_rightReserve, 45);
  host.Take();
  ClickAt(restore, 5, 5);
  ClickAt(close, 5, 5);
  // Clicks can bring other notes as well, so just the two button codes are kept, in order. They
  // reach the host under the bar's id 1000, not the tab window's 40.
  Notes got;
  for (const auto& n : host.Take())
    if (n.first == kTabBarId && (n.second == 400 || n.second == 401)) got.push_back(n);
  EXPECT_EQ(got, (Notes{{1000, 400}, {1000, 401}}));
  bar->ShowWindowButtons(false);
  // The buttons are hidden rather than destroyed, so the pointer taken earlier is still usable,
  // and the reserve falls back to 2 to give the tabs their room again.
  EXPECT_FALSE(close->IsVisible());
  EXPECT_EQ(bar->m_rightReserve, 2);
}

TEST_F(TabWindowTest, PanelBackgroundsAndTheClientFramePanel) {
  ZPanel normal, grey;
  // Set before Create; the other panel keeps the default style for comparison. The framed style
  // also insets the content by 2 pixels.
  grey.SetStyle(ZPanel::kBackGreyFramed);
  ASSERT_TRUE(normal.Create(ZRect{10, 10, 59, 59}, &host, 1));
  ASSERT_TRUE(grey.Create(ZRect{70, 10, 119, 59}, &host, 2));
  T::RunUntilIdle();
  EXPECT_EQ(Pixel(&normal, 20, 20), Rgb(GetUiColor(22)));
  EXPECT_EQ(Pixel(&grey, 20, 20), 0x808080u);
  EXPECT_EQ(grey.m_insetLeft, 2);

  ZFramePanel client;
  ASSERT_TRUE(client.Create(ZRect{130, 10, 329, 209}, &host, 50));
  EXPECT_EQ(client.GetContentWindow(), &client.m_contentPane);
  const ZRect pane = client.m_contentPane.GetRectInParent();
  EXPECT_EQ(pane.left, client.m_insetLeft);
  // The panel spans 130 to 329, 200 pixels, so its last column is 199 in its own coordinates.
  EXPECT_EQ(pane.right, 199 - client.m_insetRight);
  // The extent is far larger than the 200-pixel panel, which gives the vertical bar a range to
  // move in.
  client.SetExtentSize(1000, 1000, 1.0, 1.0);
  host.Take();
  client.m_verticalBar->SetPosition(30, true);
  client.m_verticalBar->LineForward();
  EXPECT_EQ(host.Take(), (Notes{{50, 1}}));  // only 405 counts
  EXPECT_EQ(client.m_lastOrigin.y, 30);
  client.ResetToSinglePane();
  EXPECT_EQ(client.m_insetLeft, 0);
}
