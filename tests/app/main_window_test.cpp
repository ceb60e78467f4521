// The main window on the headless display: its children where they belong at the default size
// and after a resize, the no-chart state it starts in, the settings it starts from, the
// magnification and the caption; reference pictures of the empty window and a chart in each
// layout.
#include "foundation/settings.h"
#include "main_window_util.h"

namespace {

using namespace main_window_test;

// One edge of a child: a distance from the parent's left or top edge, or (from the far side)
// from its right or bottom edge R or B.
struct Edge {
  bool far;
  int value;
  int At(int extent) const { return far ? extent - value : value; }
};
constexpr Edge N(int v) { return Edge{false, v}; }
constexpr Edge F(int v) { return Edge{true, v}; }

struct Placement {
  const char* name;
  ZWin0* child;
  Edge left, top, right, bottom;
};

void ExpectPlaced(const std::vector<Placement>& placements) {
  for (const Placement& p : placements) {
    const ZRect parent = p.child->Parent()->GetClientArea();
    const ZRect r = p.child->GetRectInParent();
    EXPECT_EQ(r.left, p.left.At(parent.right)) << p.name;
    EXPECT_EQ(r.top, p.top.At(parent.bottom)) << p.name;
    EXPECT_EQ(r.right, p.right.At(parent.right)) << p.name;
    EXPECT_EQ(r.bottom, p.bottom.At(parent.bottom)) << p.name;
  }
}

TEST_F(MainWindowTest, ChildrenAtTheDefaultSizeAndAfterAResize) {
  app_test::UiLanguage english(kUiEnglish);
  Open();
  const int h = 200;
  const std::vector<Placement> placements = {
      {"menu bar", &w->m_menuBar, N(0), N(0), F(0), N(21)},
      {"main toolbar", &w->m_mainToolBar, N(0), N(26), F(0), N(55)},
      {"work tabs", &w->m_workTab, N(2), N(0), F(218), F(0)},
      {"tool palette", &w->m_toolPalette, N(2), N(2), N(74), N(225)},
      {"back-stitch palette", &w->m_linePalette, N(2), N(2), N(74), N(90)},
      {"chart view", &w->m_chart, N(76), N(0), F(2), F(2)},
      {"other-stitch options", &w->m_otherOptions, N(0), N(226), N(74), F(26)},
      {"line styles", &w->m_lineStyles, N(1), N(1), F(1), N(150)},
      {"brushes", &w->m_brushes, N(1), N(1), N(70), N(150)},
      {"back-stitch options", &w->m_lineOptions, N(0), N(91), N(74), F(26)},
      {"stitch kinds", &w->m_stitchKinds, N(1), N(1), F(1), N(150)},
      {"comment", &w->m_comment, N(76), F(h - 6), F(2), F(2)},
      {"comment splitter", &w->m_commentSplitter, N(76), F(h - 2), F(0), F(h - 6)},
      {"main splitter", &w->m_mainSplitter, F(215), N(0), F(210), F(0)},
      {"palette header", &w->m_paletteHeader, F(212), N(0), F(0), N(22)},
      {"fold button", &w->m_foldButton, F(21), N(2), F(3), F(2)},
      {"current colour", &w->m_currentColour, F(208), N(24), F(0), N(44)},
      {"totals", &w->m_totals, F(208), N(46), F(19), N(66)},
      {"recount", &w->m_recountButton, F(18), N(46), F(0), N(66)},
      {"right tabs", &w->m_rightTab, F(208), N(68), F(2), F(2)},
      {"search label", &w->m_searchLabel, N(2), N(2), N(51), N(26)},
      {"search field", &w->m_searchField, N(52), N(2), N(111), N(26)},
      {"palette", &w->m_palette, N(2), N(29), F(2), F(5)},
      {"used colours", &w->m_colourList, N(2), N(2), F(2), F(35)},
  };
  // 600 x 535 (the headless frame adds nothing), then larger.
  EXPECT_EQ(w->GetWindowSize().w, 600);
  EXPECT_EQ(w->GetWindowSize().h, 535);
  ExpectPlaced(placements);
  // The tab strip starts above the chart view.
  EXPECT_EQ(w->m_workTab.m_tabBar.Tab(1)->rect.left, 76);
  w->SetBounds(true, 0, 0, 999, 749);
  T::RunUntilIdle();
  ExpectPlaced(placements);
  // The fold button folds the right panel to 99 pixels and back.
  ClickAt(w->m_foldButton, 8, 8);
  EXPECT_EQ(w->m_rightPanelWidth, 99);
  EXPECT_EQ(w->m_foldButton.m_glyphKind, 0x1000);
  const ZRect folded = w->m_mainSplitter.GetRectInParent();
  EXPECT_EQ(folded.left, w->m_mainSplitter.Parent()->GetClientArea().right - 99);
  ClickAt(w->m_foldButton, 8, 8);
  EXPECT_EQ(w->m_rightPanelWidth, 215);
  EXPECT_EQ(w->m_foldButton.m_glyphKind, 0x1001);
}

TEST_F(MainWindowTest, StartsWithoutAChart) {
  app_test::UiLanguage english(kUiEnglish);
  Open();
  EXPECT_EQ(w->m_noChart, 1);
  EXPECT_EQ(w->m_viewOnly, 1);
  EXPECT_FALSE(w->m_chart.GetImage() && w->m_chart.GetImage()->HasColourPixels());
  EXPECT_FALSE(w->m_palette.IsEnabled());
  EXPECT_FALSE(w->m_comment.IsVisible());
  EXPECT_TRUE(w->m_comment.IsReadOnly());
  EXPECT_EQ(w->m_workTab.m_tabBar.m_currentTab, 1);
  for (int id : {103, 104, 106, 109, 203, 204, 205, 210, 413, 602, 601, 604, 605})
    EXPECT_FALSE(w->IsMenuEnabled(id)) << id;
  for (int id : {101, 102, 107, 105, 22001, 801, 306, 981, 990, 22002}) EXPECT_TRUE(w->IsMenuEnabled(id)) << id;
  for (int id : {103, 109, 203, 204, 205}) {
    const ZButtonItem* b = w->m_mainToolBar.ItemAt(w->m_mainToolBar.FindCommand(id));
    EXPECT_FALSE(b->state & ZToolItemState::Enabled) << id;
  }
  for (int id = 110; id <= 120; ++id)
    EXPECT_FALSE(w->m_toolPalette.ItemAt(w->m_toolPalette.FindCommand(id))->state & ZToolItemState::Enabled) << id;
  // Drag is never disabled.
  EXPECT_TRUE(w->m_toolPalette.ItemAt(w->m_toolPalette.FindCommand(121))->state & ZToolItemState::Enabled);
  EXPECT_FALSE(w->m_recountButton.IsEnabled());
  // The caption, and no section of the window's own in the settings.
  EXPECT_EQ(Caption(), "Tavelo");
}

TEST_F(MainWindowTest, SettingsItStartsFrom) {
  struct Case {
    const char* mag;           // "[Default]" NormalView_Mag, null: no such section at all
    int32_t magnification;
    int checkedItem;           // 0: no item of 801 .. 806
    const char* centre;
    const char* direction;
  } cases[] = {
      {nullptr, 4, 803, nullptr, nullptr},
      {"3", 4, 803, "0", "0"},
      {"14", 14, 0, "1", "1"},
      {"8", 8, 805, "yes", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mag ? c.mag : "none");
    CloseWindow();
    DeleteFilePath(ZStr(MakeSettingsPathFormatter(kSettingsFile)));
    if (c.mag) {
      WriteSetting(ZStr("[Default]"), ZStr("NormalView_Mag"), ZStr(c.mag));
      WriteSetting(ZStr("[Default]"), ZStr("CenterMark"), ZStr(c.centre));
      WriteSetting(ZStr("[Default]"), ZStr("BeadsProcedureDirection"), ZStr(c.direction));
    }
    app_test::UiLanguage japanese(kUiJapanese);
    Open();
    EXPECT_EQ(w->m_magnification, c.magnification);
    EXPECT_EQ(w->m_chart.XScale(), c.magnification);
    for (int id = 801; id <= 806; ++id)
      EXPECT_EQ(w->m_menuBar.QueryItem(1, 4, id, nullptr), id == c.checkedItem ? 1 : 0) << id;
    if (c.checkedItem) {
      EXPECT_TRUE(w->GetToolCheck(kMainToolbarId, c.checkedItem));
    }
    const bool centre = c.centre && std::string(c.centre) == "1";
    EXPECT_EQ(w->IsMenuChecked(310), centre);
    EXPECT_EQ((w->m_chart.m_editFlags & kEditCentreMark) != 0, centre);
    EXPECT_EQ(w->IsMenuChecked(612), c.direction && std::string(c.direction) == "1");
    EXPECT_FALSE(w->IsMenuEnabled(613));
    EXPECT_TRUE(w->GetToolCheck(kMainToolbarId, 306));
    EXPECT_TRUE(w->GetToolCheck(kMainToolbarId, 307));
    EXPECT_TRUE(w->GetToolCheck(kToolPaletteId, 111) || w->GetToolCheck(kToolPaletteId, 121));
  }
  // The Japanese menu has the procedure item, the English one none.
  EXPECT_GE(w->m_menuBar.QueryItem(1, 1, 612, nullptr), 0);
  CloseWindow();
  app_test::UiLanguage english(kUiEnglish);
  Open();
  EXPECT_EQ(w->m_menuBar.QueryItem(1, 1, 612, nullptr), -1);
}

TEST_F(MainWindowTest, CaptionAndMagnification) {
  {
    app_test::UiLanguage english(kUiEnglish);
    Open();
    auto caption = [&] { return Caption(); };
    // The read-only suffix comes only with a path.
    w->UpdateTitle(true);
    EXPECT_EQ(caption(), "Tavelo");
    w->m_documentPath = app_test::Str("/c/rose.tvcht");
    w->UpdateTitle(false);
    EXPECT_EQ(caption(), "Tavelo : /c/rose.tvcht");
    w->UpdateTitle(true);
    EXPECT_EQ(caption(), "Tavelo : /c/rose.tvcht (readonly)");
    // A vertical count of 0 zooms alike; 10 over 12.5 stretches the rows.
    w->m_chart.m_info.fb2.countH = 10;
    w->m_chart.m_info.fb2.countV = 0;
    w->SetMagnification(6);
    EXPECT_EQ(w->m_chart.XScale(), 6.0);
    EXPECT_EQ(w->m_chart.YScale(), 6.0);
    w->m_chart.m_info.fb2.countV = 12.5f;
    w->SetMagnification(10);
    EXPECT_EQ(w->m_chart.XScale(), 10.0);
    EXPECT_EQ(w->m_chart.YScale(), 8.0);
    EXPECT_EQ(w->m_chart.m_magnification, 10);
    CloseWindow();
  }
  app_test::UiLanguage japanese(kUiJapanese);
  Open();
  w->m_documentPath = app_test::Str("/c/薔薇.tvcht");
  w->UpdateTitle(true);
  EXPECT_EQ(Caption(), "Tavelo : /c/薔薇.tvcht (読み取り専用)");
}

TEST_F(MainWindowTest, ReferencePictures) {
  app_test::UiLanguage english(kUiEnglish);
  Open();
  w->SetBounds(true, 0, 0, 799, 599);
  T::RunUntilIdle();
  ExpectMatchesReference(*w, "main_window_empty");
  struct Layout {
    const char* name;
    uint8_t layout, parity;
  } layouts[] = {{"main_window_square", 0, 0}, {"main_window_peyote_v", 1, 1}, {"main_window_peyote_h", 2, 0}};
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    const std::string chart = WriteChart(std::string(l.name) + ".tvcht", 24, 18, l.layout, l.parity);
    ASSERT_TRUE(w->ReadChartFile(ZStr(chart.c_str())));
    // The caption holds the scratch path: the picture is of the client area.
    w->m_chart.Redraw();
    T::RunUntilIdle();
    ExpectMatchesReference(*w, l.name);
  }
}

}  // namespace
