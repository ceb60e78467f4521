// Chart files through the main window: a save and what it leaves (backup, status, recent files,
// the folder remembered), a read-only target, the automatic save, files dropped on the window
// (the save question first, the first of several names, a damaged file, a missing one).
#include <sys/stat.h>

#include "chart/chart_file_format.h"
#include "chart/chart_file_util.h"
#include "main_window_util.h"

namespace {

using namespace main_window_test;

// Whether the window's colour plane is the other's, pixel for pixel.
bool SameColourPlane(ZMyWin* w, const ZDIB& other) {
  return chart_file_test::SamePixels(*w->m_chart.GetImage()->PixelPlane(0), other);
}

TEST_F(MainWindowTest, ASaveKeepsTheOldFileAndRemembersWhereItWent) {
  app_test::UiLanguage english(kUiEnglish);
  const std::string path = OpenWithChart();
  const std::vector<uint8_t> old = FileBytes(path);
  w->m_chart.SetModified(true);
  ASSERT_TRUE(w->SaveChart());
  EXPECT_EQ(FileBytes(path + ".bak"), old);
  EXPECT_FALSE(w->m_chart.IsModified());
  EXPECT_EQ(Utf8(w->m_statusBar.m_message), "Saved");
  ZStr folder;
  ReadSetting(ZStr("[Default]"), ZStr("DEZ_LastSavedDir"), folder, ZStr());
  EXPECT_EQ(Utf8(folder), m_dir.string() + "/");
  ZStr first;
  ASSERT_TRUE(w->m_fileHistory.GetCommandPath(first, kHistoryFirstId));
  EXPECT_EQ(Utf8(first), path);
  // The saved file reopens with the chart as it was.
  ZDIB before(true);
  ASSERT_TRUE(before.CopyFrom(*w->m_chart.GetImage()->PixelPlane(0)));
  ASSERT_TRUE(w->ReadChartFile(ZStr(path.c_str())));
  EXPECT_TRUE(SameColourPlane(w, before));
  EXPECT_EQ(CommentText(), "A comment line\n");
  EXPECT_EQ(w->m_colourList.RowCount(), 3);
}

TEST_F(MainWindowTest, AReadOnlyTargetIsReportedAndNothingChanges) {
  app_test::UiLanguage english(kUiEnglish);
  const std::string path = OpenWithChart();
  ASSERT_EQ(w->m_viewOnly, 0);
  // Made read-only after it was opened.
  ::chmod(path.c_str(), 0444);
  const std::vector<uint8_t> old = FileBytes(path);
  w->m_chart.SetModified(true);
  A::Queue(kMsgBoxAnswerOk);
  EXPECT_FALSE(w->SaveChart());
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].heading, "File Save");
  EXPECT_NE(A::Boxes()[0].text.find("read-only"), std::string::npos) << A::Boxes()[0].text;
  EXPECT_NE(A::Boxes()[0].text.find("RC=bb9 LE="), std::string::npos) << A::Boxes()[0].text;
  EXPECT_EQ(FileBytes(path), old);
  EXPECT_FALSE(fs::exists(path + ".bak"));
  EXPECT_TRUE(w->m_chart.IsModified());
  // The save question does not let the chart go after the failed save.
  A::Queue(kMsgBoxAnswerYes);
  A::Queue(kMsgBoxAnswerOk);
  bool cancel = false;
  w->AskSaveChanges(&cancel);
  EXPECT_TRUE(cancel);
}

TEST_F(MainWindowTest, TheAutomaticSaveWritesACopyAndLeavesTheMarks) {
  app_test::UiLanguage english(kUiEnglish);
  const std::string path = OpenWithChart();
  const int32_t version = w->m_chart.m_info.formatVersion;
  // A bead changed and a comment line typed.
  ZDIB* plane = w->m_chart.GetImage()->PixelPlane(0);
  plane->SetPixel(0, RGB(9, 8, 7), 0);
  w->m_chart.SetModified(true);
  ClickTab(w->m_workTab, 3);
  T::TypeText(u"x");
  T::RunUntilIdle();
  ASSERT_TRUE(w->m_comment.IsModified());
  const std::string comment = CommentText();
  ZDIB before(true);
  ASSERT_TRUE(before.CopyFrom(*plane));
  // The frame's timer with automatic saving on.
  w->m_autoSaveFlags |= ZAppFrame_W::kAutoSaveOn;
  w->OnTimer(kAutoSaveTimerId);
  w->m_autoSaveFlags = 0;
  const std::string copy = Utf8(ChartFileTarget(w->m_autoSavePath));
  ASSERT_TRUE(fs::exists(copy)) << copy;
  // Nothing of the open chart changed: its marks, its version, its place in the recent files.
  EXPECT_TRUE(w->m_chart.IsModified());
  EXPECT_TRUE(w->m_comment.IsModified());
  EXPECT_EQ(w->m_chart.m_info.formatVersion, version);
  ZStr first;
  ASSERT_TRUE(w->m_fileHistory.GetCommandPath(first, kHistoryFirstId));
  EXPECT_EQ(Utf8(first), path);
  EXPECT_FALSE(fs::exists(copy + ".bak"));
  // The copy reopens equal.
  w->m_chart.SetModified(false);
  w->m_comment.ClearModified();
  ASSERT_TRUE(w->ReadChartFile(ZStr(copy.c_str())));
  EXPECT_TRUE(SameColourPlane(w, before));
  EXPECT_EQ(CommentText(), comment);
  fs::remove(copy);
}

TEST_F(MainWindowTest, ADropOntoAModifiedChartAsksFirst) {
  app_test::UiLanguage english(kUiEnglish);
  Open();
  const std::string rose = WriteChart("rose.tvcht", 8, 6, 0, 0);
  const std::string lily = WriteChart("lily.tvcht", 10, 4, 1, 0, "Lily");
  const std::string iris = WriteChart("iris.tvcht", 6, 6, 2, 1, "Iris");
  ASSERT_TRUE(w->ReadChartFile(ZStr(rose.c_str())));
  const std::vector<uint8_t> roseBytes = FileBytes(rose);
  // Cancel keeps the modified chart.
  w->m_chart.SetModified(true);
  A::Queue(kMsgBoxAnswerCancel);
  DropFiles(w->m_chart, {lily});
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].heading, "File Save");
  EXPECT_EQ(Utf8(w->m_documentPath), rose);
  EXPECT_TRUE(w->m_chart.IsModified());
  // No opens the dropped chart and leaves the first file as it was.
  A::Queue(kMsgBoxAnswerNo);
  DropFiles(w->m_chart, {lily});
  ASSERT_EQ(A::Boxes().size(), 2u);
  EXPECT_EQ(Utf8(w->m_documentPath), lily);
  EXPECT_EQ(w->m_chart.GetImageSize().w, 20);
  EXPECT_EQ(w->m_chart.m_info.fb2.stitchLayout, 1);
  EXPECT_EQ(FileBytes(rose), roseBytes);
  EXPECT_FALSE(fs::exists(rose + ".bak"));
  // An unchanged chart is not asked about; of several names the first one opens.
  DropFiles(w->m_chart, {iris, rose});
  EXPECT_EQ(A::Boxes().size(), 2u);
  EXPECT_EQ(Utf8(w->m_documentPath), iris);
  EXPECT_EQ(CommentText(), "Iris\n");
}

TEST_F(MainWindowTest, DroppedFilesThatCannotBeOpened) {
  app_test::UiLanguage english(kUiEnglish);
  const std::string rose = OpenWithChart();
  // A missing file and a file of another kind: the chart stays open.
  const std::string text = Path("notes.tvcht");
  std::ofstream(text) << "not a chart";
  struct Case {
    std::string path;
    const char* message;
  } cases[] = {{Path("gone.tvcht"), "The file doesn't exist."}, {text, "The file isn't a file of Tavelo."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    A::Clear();
    A::Queue(kMsgBoxAnswerOk);
    DropFiles(w->m_chart, {c.path});
    ASSERT_EQ(A::Boxes().size(), 1u);
    EXPECT_EQ(A::Boxes()[0].text.rfind(c.message, 0), 0u) << A::Boxes()[0].text;
    EXPECT_EQ(Utf8(w->m_documentPath), rose);
    EXPECT_EQ(w->m_noChart, 0);
    EXPECT_EQ(w->m_colourList.RowCount(), 3);
  }
  // A chart file whose bead picture is damaged: the broken-file report, then no chart, and the
  // file as it was.
  chart_file_test::Scratch scratch;
  std::vector<chart_file_test::PackEntry> entries;
  for (const char* name : {"INF", "CTBL", "IMG", "ATTR", "ATTR2", "BACKSTH2", "COMMENT"}) {
    chart_file_test::PackEntry e{name, chart_file_test::EntryBytes(rose, name, scratch)};
    if (e.name == "BACKSTH2" || e.name == "COMMENT") e.flags = kDocPackCompressed;
    if (e.name == "COMMENT") e.user = 1;
    if (e.name == "IMG") e.bytes.resize(e.bytes.size() / 2);
    entries.push_back(e);
  }
  const std::string broken = Path("broken.tvcht");
  ASSERT_TRUE(chart_file_test::BuildPack(broken, kChartTypeId, entries, scratch));
  const std::vector<uint8_t> brokenBytes = FileBytes(broken);
  A::Clear();
  A::Queue(kMsgBoxAnswerOk);
  DropFiles(w->m_chart, {broken});
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].heading, "Open File");
  EXPECT_EQ(A::Boxes()[0].text, "The file seems to be broken.\nThe IMG block is broken.\n");
  EXPECT_EQ(w->m_noChart, 1);
  EXPECT_EQ(w->m_colourList.RowCount(), 0);
  EXPECT_FALSE(w->IsMenuEnabled(kCmdSave));
  EXPECT_EQ(FileBytes(broken), brokenBytes);
}

}  // namespace
