// A session with the editor on the headless display, by pointer and keys as a user works: a
// chart named on the command line, the used-colour list, tools chosen on both palettes, the
// comment page, the File menu, a second chart dropped onto a changed one, the automatic save
// and a damaged file dropped. Reference pictures of the steps a user sees.
#include "chart/chart_file_format.h"
#include "chart/chart_file_util.h"
#include "main_window_util.h"
#include "toolkit/menu.h"
#include "window/timer.h"

namespace {

using namespace main_window_test;

// The used-colour list's rows: the mark code and the columns' texts of each.
std::string ColourRows(ZMyWin* w) {
  std::string s;
  for (int i = 1; i <= w->m_colourList.RowCount(); ++i) {
    const ZLBItem_Col* row = w->m_colourList.GetRow(i);
    std::string text = Utf8(row->m_rowText);
    for (char& c : text)
      if (c == '\n') c = '|';
    s += std::to_string(row->m_ownerValue) + " " + text + "; ";
  }
  return s;
}

TEST_F(MainWindowTest, ASessionByPointerAndKeys) {
  app_test::UiLanguage english(kUiEnglish);
  const std::string rose = WriteChart("rose.tvcht", 24, 18, 1, 1, "Rose for a brooch");
  const std::string lily = WriteChart("lily.tvcht", 20, 12, 2, 0, "Lily");

  // Started with a chart's path: the chart in its layout, its colours with marks and counts.
  Open({rose});
  EXPECT_EQ(Utf8(w->m_documentPath), rose);
  EXPECT_EQ(Caption(), "Tavelo : " + rose);
  EXPECT_EQ(w->m_chart.m_info.fb2.stitchLayout, 1);
  EXPECT_EQ(w->m_noChart, 0);
  EXPECT_TRUE(w->m_palette.IsEnabled());
  ClickTab(w->m_rightTab, 2);
  EXPECT_EQ(ColourRows(w), "8257 1|||DB0001|112|; 66 2||B|DB0002|111|; 8261 3|||DB0003|114|; ");
  ExpectMatchesReference(*w, "walk_opened");

  // The palettes' buttons choose the tools.
  ClickButton(w->m_toolPalette, 114);
  EXPECT_EQ(w->m_chart.GetTool(), kToolBrush);
  ClickButton(w->m_toolPalette, 111);
  EXPECT_EQ(w->m_chart.GetTool(), kToolPencil);
  ClickTab(w->m_workTab, 2);
  ClickButton(w->m_linePalette, 142);
  EXPECT_EQ(w->m_chart.GetTool(), kToolVectorSnap);

  // The comment page and back: the comment, then the beads page with its pencil.
  ClickTab(w->m_workTab, 3);
  EXPECT_TRUE(w->m_comment.IsVisible());
  EXPECT_EQ(CommentText(), "Rose for a brooch\n");
  ExpectMatchesReference(*w, "walk_comment");
  ClickTab(w->m_workTab, 1);
  EXPECT_FALSE(w->m_comment.IsVisible());
  EXPECT_EQ(w->m_chart.GetTool(), kToolPencil);

  // The File menu, opened by a click on its bar cell: Save and Save As on for this chart.
  ZRect cell;
  int first = w->m_menuBar.m_firstItem;
  while (first <= w->m_menuBar.m_lastItem && !w->m_menuBar.GetItemRect(first, &cell)) ++first;
  ASSERT_LE(first, w->m_menuBar.m_lastItem);
  ClickAt(w->m_menuBar, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  ZMenu* file = w->m_menuBar.OpenChild();
  ASSERT_NE(file, nullptr);
  for (int id : {kCmdNew, kCmdOpen, kCmdSave, kCmdSaveAs, kCmdExport, kCmdPrint}) EXPECT_TRUE(w->IsMenuEnabled(id)) << id;
  ExpectMatchesReference(*file, "walk_file_menu");
  T::TypeKey(VK_ESCAPE);
  T::RunUntilIdle();
  EXPECT_EQ(ZMenu::OpenLevelCount(), 0);

  // A bead drawn with the pencil changes the chart.
  const ZDIB* plane = w->m_chart.GetImage()->PixelPlane(0);
  ZDIB before;
  ASSERT_TRUE(before.CopyFrom(*plane));
  w->m_chart.SetPlaneValues(0, RGB(10, 140, 60), w->m_chart.BackgroundValue(0));
  const int zoom = static_cast<int>(w->m_chart.XScale());
  ClickAt(w->m_chart, w->m_chart.m_insetLeft + w->m_chart.m_imageArea.left + zoom / 2,
          w->m_chart.m_insetTop + w->m_chart.m_imageArea.top + zoom / 2);
  ASSERT_FALSE(chart_file_test::SamePixels(*plane, before));
  ASSERT_TRUE(w->m_chart.IsModified());

  // The automatic save on the frame's timer writes a copy that leaves the chart changed.
  const std::string copy = Utf8(ChartFileTarget(w->m_autoSavePath));
  w->m_autoSaveFlags |= ZAppFrame_W::kAutoSaveOn;
  w->m_autoSaveTimer.SetUp(w, kAutoSaveTimerId, 60000);
  ASSERT_TRUE(w->m_autoSaveTimer.Start());
  T::AdvanceClock(60000);
  T::RunUntilIdle();
  w->m_autoSaveTimer.Stop();
  w->m_autoSaveFlags = 0;
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_TRUE(w->m_chart.IsModified());
  ZChartFileData saved;
  ASSERT_TRUE(::ReadChartFile(ZStr(copy.c_str()), &saved));
  EXPECT_TRUE(chart_file_test::SamePixels(saved.colourPlane, *plane));
  fs::remove(copy);

  // A second chart dropped onto the changed one: the question, answered No, then that chart.
  A::Queue(kMsgBoxAnswerNo);
  DropFiles(w->m_chart, {lily});
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].heading, "File Save");
  EXPECT_EQ(Utf8(w->m_documentPath), lily);
  EXPECT_EQ(w->m_chart.m_info.fb2.stitchLayout, 2);
  EXPECT_EQ(Caption(), "Tavelo : " + lily);

  // A damaged chart dropped: the broken-file box, then no chart.
  chart_file_test::Scratch scratch;
  std::vector<chart_file_test::PackEntry> entries;
  for (const char* name : {"INF", "IMG", "ATTR", "ATTR2", "BACKSTH2", "COMMENT"})
    entries.push_back({name, chart_file_test::EntryBytes(lily, name, scratch),
                       static_cast<uint16_t>(std::string(name) == "BACKSTH2" || std::string(name) == "COMMENT"
                                                 ? kDocPackCompressed
                                                 : 0)});
  const std::string broken = Path("broken.tvcht");
  ASSERT_TRUE(chart_file_test::BuildPack(broken, kChartTypeId, entries, scratch));
  A::Clear();
  A::Queue(kMsgBoxAnswerOk);
  DropFiles(w->m_chart, {broken});
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].text, "The file seems to be broken.\nNo PAL Block.\n");
  EXPECT_EQ(w->m_noChart, 1);
  EXPECT_EQ(Caption(), "Tavelo");
  EXPECT_FALSE(w->m_palette.IsEnabled());
  EXPECT_EQ(Utf8(*w->m_totals.GetCaption()), " Total 0 Color / 0 Count");
  ExpectMatchesReference(*w, "walk_broken_dropped");
}

}  // namespace
