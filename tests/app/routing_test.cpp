// Command routing: what each document state enables, the shortcuts (which obey it), the Edit
// commands on the "Comment" page, tools chosen from the palettes and kept per page, the
// view-only state, and where the keyboard goes when the window is activated.
#include <sys/stat.h>

#include "main_window_util.h"
#include "toolkit/text_editor.h"

namespace {

using namespace main_window_test;

bool ButtonEnabled(ZToolBar& bar, int id) {
  const int position = bar.FindCommand(id);
  return position && (bar.ItemAt(position)->state & ZToolItemState::Enabled) != 0;
}

// A state's enabled items in one line: menu items, then "t" and the main toolbar's, "p" and the
// tool palette's, "b" and the back-stitch palette's, "r" the recount button.
std::string Enabled(ZMyWin* w) {
  std::string s;
  for (int id : {103, 104, 106, 109, 203, 204, 205, 210, 413, 601, 602, 604, 605})
    if (w->IsMenuEnabled(id)) s += std::to_string(id) + " ";
  s += "t";
  for (int id : {103, 109, 203, 204, 205})
    if (ButtonEnabled(w->m_mainToolBar, id)) s += " " + std::to_string(id);
  s += " p";
  for (int id = 110; id <= 121; ++id)
    if (ButtonEnabled(w->m_toolPalette, id)) s += " " + std::to_string(id);
  s += " b";
  for (int id : {121, 141, 142, 144})
    if (ButtonEnabled(w->m_linePalette, id)) s += " " + std::to_string(id);
  if (w->m_recountButton.IsEnabled()) s += " r";
  return s;
}

TEST_F(MainWindowTest, WhatEachStateEnables) {
  app_test::UiLanguage english(kUiEnglish);
  OpenWithChart();
  struct Case {
    const char* name;
    int mode;  // -1: SetNoChartUi
    const char* enabled;
  } cases[] = {
      {"editable", 1,
       "103 104 106 109 203 204 205 210 413 601 602 604 t 103 109 203 204 205 p 110 111 112 113 114 115 116 117 "
       "118 119 120 121 b 121 141 142 144 r"},
      // Save As is off where it would do nothing.
      {"view-only", 2, "106 109 204 601 t 109 204 p 110 121 b 121"},
      {"locked", 0, "109 601 t 109 p 121 b 121"},
      {"no chart", -1, "t p 121 b 121"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mode < 0) w->SetNoChartUi();
    else w->SetChartUiState(c.mode, false);
    EXPECT_EQ(Enabled(w), c.enabled);
  }
  // Unlock Password follows the chart's password in every state.
  ZStr typed = app_test::Str("secret");
  ASSERT_TRUE(HashChartPassword(typed, &w->m_chart.m_info.password));
  w->SetChartUiState(0, false);
  EXPECT_TRUE(w->IsMenuEnabled(605));
  w->SetChartUiState(1, false);
  EXPECT_TRUE(w->IsMenuEnabled(605));
}

TEST_F(MainWindowTest, ShortcutsObeyTheStateAsTheMenuDoes) {
  app_test::UiLanguage english(kUiEnglish);
  const std::string path = OpenWithChart();
  const std::vector<uint8_t> before = FileBytes(path);
  auto ctrl = [&](UINT key) {
    w->m_chart.Focus();
    T::PressKey(VK_CONTROL);
    T::TypeKey(key);
    T::ReleaseKey(VK_CONTROL);
    T::RunUntilIdle();
  };
  // Save off in the menu: Ctrl+S saves nothing.
  w->SetMenuState(1, 103, false);
  ctrl('S');
  EXPECT_EQ(FileBytes(path), before);
  // On again: Ctrl+S writes the file (and keeps the old one as ".bak").
  w->SetMenuState(1, 103, true);
  ctrl('S');
  EXPECT_TRUE(fs::exists(path + ".bak"));
  EXPECT_NE(FileBytes(path), before);
}

TEST_F(MainWindowTest, EditCommandsOnTheCommentPage) {
  app_test::UiLanguage english(kUiEnglish);
  OpenWithChart("");
  // A chart change: a pencil stroke.
  ZADIB* image = w->m_chart.GetImage();
  const COLORREF before = image->Plane(0)->GetColor(0, 0);
  ClickButton(w->m_toolPalette, 111);
  ASSERT_EQ(w->m_chart.GetTool(), kToolPencil);
  w->m_chart.SetPlaneValues(0, RGB(1, 2, 3), w->m_chart.BackgroundValue(0));
  const int zoom = static_cast<int>(w->m_chart.XScale());
  ClickAt(w->m_chart, w->m_chart.m_insetLeft + w->m_chart.m_imageArea.left + zoom / 2,
          w->m_chart.m_insetTop + w->m_chart.m_imageArea.top + zoom / 2);
  ASSERT_EQ(image->Plane(0)->GetColor(0, 0), RGB(1, 2, 3));
  // The step's name, as the window records it from the chart view's change report.
  if (w->m_stepNames.Count() == 0) w->m_stepNames.PushText(ZStr("IMG:"), 0);
  // Typing in the comment on its page.
  ClickTab(w->m_workTab, 3);
  ASSERT_TRUE(w->m_comment.IsVisible());
  T::TypeText(u"abc");
  T::RunUntilIdle();
  ASSERT_EQ(CommentText(), "abc\n");
  // Edit > Undo from the menu bar acts on the comment (one typed character a step), not on the
  // chart.
  w->RouteMenuCommand(201);
  T::RunUntilIdle();
  EXPECT_EQ(CommentText(), "ab\n");
  EXPECT_EQ(image->Plane(0)->GetColor(0, 0), RGB(1, 2, 3));
  // Ctrl+Z goes to the executor: the chart's last change is undone.
  w->Focus();
  T::PressKey(VK_CONTROL);
  T::TypeKey('Z');
  T::ReleaseKey(VK_CONTROL);
  T::RunUntilIdle();
  EXPECT_EQ(image->Plane(0)->GetColor(0, 0), before);
  // The page's Edit items follow the editor; Clear All is off there.
  EXPECT_FALSE(w->IsMenuEnabled(210));
  ClickTab(w->m_workTab, 1);
  EXPECT_TRUE(w->IsMenuEnabled(210));
  EXPECT_FALSE(w->m_comment.IsVisible());
}

TEST_F(MainWindowTest, PalettesChooseToolsAndEachPageKeepsItsOwn) {
  app_test::UiLanguage english(kUiEnglish);
  OpenWithChart();
  struct Tool {
    int button;
    int32_t tool;
    int optionsPage;
  } tools[] = {{110, kToolRangeSelect, 1}, {111, kToolPencil, 4}, {112, kToolLine, 2},     {113, kToolBoxFill, 1},
               {114, kToolBrush, 3},       {115, kToolEraser, 3}, {116, kToolFloodFill, 1}, {117, kToolFrame, 2},
               {118, kToolEllipseFill, 1}, {119, kToolEllipse, 2}, {120, kToolColourPicker, 1}, {121, kToolHand, 1}};
  for (const Tool& t : tools) {
    SCOPED_TRACE(t.button);
    ClickButton(w->m_toolPalette, t.button);
    EXPECT_EQ(w->m_chart.GetTool(), t.tool);
    EXPECT_EQ(w->m_otherOptions.m_currentPage, t.optionsPage);
    EXPECT_TRUE(w->GetToolCheck(kToolPaletteId, t.button));
  }
  ClickButton(w->m_toolPalette, 114);
  // "Other Stitch": the line tools and their options; an opened chart starts with Drag there too.
  ClickTab(w->m_workTab, 2);
  EXPECT_TRUE(w->m_linePalette.IsVisible());
  EXPECT_FALSE(w->m_toolPalette.IsVisible());
  EXPECT_EQ(w->m_chart.GetTool(), kToolHand);
  EXPECT_TRUE(w->GetToolCheck(kLinePaletteId, 121));
  ClickButton(w->m_linePalette, 142);
  EXPECT_EQ(w->m_chart.GetTool(), kToolVectorSnap);
  EXPECT_EQ(w->m_lineOptions.m_currentPage, 2);
  ClickButton(w->m_linePalette, 141);
  EXPECT_EQ(w->m_chart.GetTool(), kToolVectorSelect);
  EXPECT_EQ(w->m_lineOptions.m_currentPage, 1);
  // Drag on this page is this page's tool: back on it, Drag again, not V-Line.
  ClickButton(w->m_linePalette, 121);
  EXPECT_EQ(w->m_chart.GetTool(), kToolHand);
  ClickTab(w->m_workTab, 1);
  EXPECT_EQ(w->m_chart.GetTool(), kToolBrush);
  ClickTab(w->m_workTab, 3);
  EXPECT_EQ(w->m_chart.GetTool(), kToolHand);
  ClickTab(w->m_workTab, 1);
  EXPECT_EQ(w->m_chart.GetTool(), kToolBrush);
  ClickTab(w->m_workTab, 2);
  EXPECT_EQ(w->m_chart.GetTool(), kToolHand);
  EXPECT_TRUE(w->GetToolCheck(kLinePaletteId, 121));
}

TEST_F(MainWindowTest, AViewOnlyChartKeepsSelectAndCopy) {
  app_test::UiLanguage english(kUiEnglish);
  Open();
  const std::string path = WriteChart("locked.tvcht", 8, 6, 0, 0);
  ::chmod(path.c_str(), 0444);
  ASSERT_TRUE(w->ReadChartFile(ZStr(path.c_str())));
  EXPECT_EQ(w->m_noChart, 0);
  EXPECT_EQ(w->m_viewOnly, 1);
  EXPECT_EQ(Caption(), "Tavelo : " + path + " (readonly)");
  EXPECT_TRUE(ButtonEnabled(w->m_toolPalette, 110));
  EXPECT_TRUE(w->IsMenuEnabled(204));
  for (int id : {103, 104, 203, 205}) EXPECT_FALSE(w->IsMenuEnabled(id)) << id;
  EXPECT_FALSE(ButtonEnabled(w->m_toolPalette, 111));
  ClickButton(w->m_toolPalette, 110);
  EXPECT_EQ(w->m_chart.GetTool(), kToolRangeSelect);
  // Neither Save nor Save As writes a view-only chart.
  EXPECT_FALSE(w->SaveChart());
  EXPECT_FALSE(w->SaveChartAs());
}

TEST_F(MainWindowTest, ActivationOnTheCommentPageKeepsTheKeyboardInTheEditor) {
  app_test::UiLanguage english(kUiEnglish);
  OpenWithChart("Keep me");
  ClickTab(w->m_workTab, 3);
  ASSERT_EQ(GetFocus(), w->m_comment.Handle());
  // The window loses and regains the activation.
  SendMessageW(w->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
  SendMessageW(w->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  T::RunUntilIdle();
  EXPECT_EQ(GetFocus(), w->m_comment.Handle());
  // Delete edits the comment, never the chart.
  const COLORREF bead = w->m_chart.GetImage()->Plane(0)->GetColor(0, 0);
  ASSERT_EQ(CommentText(), "Keep me\n");
  T::PressKey(VK_CONTROL);
  T::TypeKey(VK_HOME);
  T::ReleaseKey(VK_CONTROL);
  T::TypeKey(VK_END);
  T::TypeKey(VK_BACK);
  T::RunUntilIdle();
  EXPECT_EQ(CommentText(), "Keep m\n");
  EXPECT_EQ(w->m_chart.GetImage()->Plane(0)->GetColor(0, 0), bead);
  // On the beads page the chart view takes the keyboard.
  ClickTab(w->m_workTab, 1);
  SendMessageW(w->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), w->m_chart.Handle());
}

TEST(MagnificationTable, StoredValues) {
  struct Case {
    const char* stored;
    int32_t magnification, command;
  } cases[] = {{"1", 1, 801}, {"2", 2, 802}, {"4", 4, 803}, {"6", 6, 804}, {"8", 8, 805}, {"10", 10, 806},
               {"14", 14, 807}, {"3", 4, 803}, {"", 4, 803}, {"x", 4, 803}, {"-2", 4, 803}};
  InitSettingsPaths(ZStr());
  for (const Case& c : cases) {
    WriteSetting(ZStr("[Default]"), ZStr("NormalView_Mag"), ZStr(c.stored));
    int32_t command = 0;
    EXPECT_EQ(ReadStartMagnification(&command), c.magnification) << c.stored;
    EXPECT_EQ(command, c.command) << c.stored;
  }
  EXPECT_EQ(MagnificationCommand(14), 807);
  EXPECT_EQ(MagnificationCommand(3), 0);
}

}  // namespace
