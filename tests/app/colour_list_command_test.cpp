// The colour-list command on the main window: the file dialog, the extension, the overwrite
// question, a folder that cannot take the file, and the folder remembered.
#include <fstream>
#include <iterator>

#include "app/command_ids.h"
#include "chart/colour_list_file.h"
#include "main_window_util.h"
#include "platform/comdlg/testing.h"

namespace main_window_test {
namespace {

namespace D = tavelo::platform::comdlg::testing;

// Read in binary so that each "\r\n" is compared as it stands in the file. A file that cannot be
// opened gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ColourListCommand : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Drops answers and dialogs left from an earlier test; the count of dialogs below relies on
    // it.
    D::ResetFileDialogs();
  }
  // The header and the list's colours as the file must hold them.
  std::string Expected() const {
    // Built from the window's state at the time of the call, so the chart must be loaded or closed
    // first. Colours follow in the list's order as decimal COLORREF values: RGB(200, 30, 40) is
    // 200 + 30 * 256 + 40 * 65536 = 2629320.
    std::string text = "TAVELO:COLORLIST\r\npal_type=" + std::to_string(w->m_chart.m_info.fb2.paletteType) +
                       "\r\npal_ver=";
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(w->m_chart.m_info.fb2.paletteVersion));
    text += std::string(hex) + "\r\n";
    for (COLORREF c : UsedColourValues(&w->m_colourList)) text += std::to_string(c) + "\r\n";
    return text;
  }
};

TEST_F(ColourListCommand, ChartColoursWrittenWithTheExtensionAddedAndTheFolderKept) {
  Open();
  ASSERT_TRUE(w->ReadChartFile(ZStr(WriteChart("rose.tvcht", 8, 6, 0, 0).c_str())));
  std::vector<COLORREF> colours = UsedColourValues(&w->m_colourList);
  std::sort(colours.begin(), colours.end());
  // Blue is the highest byte, so the two colours with blue 40 come before the one with 200, and
  // green puts 30 before 200.
  EXPECT_EQ(colours, (std::vector<COLORREF>{RGB(200, 30, 40), RGB(240, 200, 40), RGB(30, 120, 200)}));  // sorted by value

  // The name is given without an extension; the file is then looked for as rose.collist.
  D::QueueFileDialogAnswer({{Path("rose")}});
  EXPECT_TRUE(w->SaveColourList());
  ASSERT_EQ(D::FileDialogs().size(), 1u);
  EXPECT_EQ(ReadBytes(Path("rose.collist")), Expected());
  EXPECT_TRUE(A::Boxes().empty());
  ZStr folder;
  ReadSetting(ZStr("[Default]"), ZStr("DEZ_ColorList_LastSavedDir"), folder, ZStr());
  EXPECT_EQ(StrToUtf8(folder), m_dir.string() + "/");

  // Cancelled: nothing asked, nothing written.
  D::QueueFileDialogAnswer({});
  EXPECT_FALSE(w->SaveColourList());
}

TEST_F(ColourListCommand, ExistingFileKeptOnNoAndReplacedOnYes) {
  Open();
  ASSERT_TRUE(w->ReadChartFile(ZStr(WriteChart("rose.tvcht", 8, 6, 0, 0).c_str())));
  // The capitals are deliberate: the extension must be recognised in any case, with the path left
  // as it is.
  const std::string path = Path("list.COLLIST");
  std::ofstream(path) << "old";
  // No comes first, so "old" is still in the file when the second round replaces it.
  for (int answer : {kMsgBoxAnswerNo, kMsgBoxAnswerYes}) {
    A::Clear();
    D::QueueFileDialogAnswer({{path}});
    A::Queue(answer);
    // True for both answers; No keeps the file but does not count as a cancelled command.
    EXPECT_TRUE(w->SaveColourList());
    ASSERT_EQ(A::Boxes().size(), 1u);
    EXPECT_EQ(A::Boxes()[0].heading, "Save As");
    EXPECT_EQ(A::Boxes()[0].text,
              "The file already exists. Do you want to overwrite?\nFile name=" + path + "  ");
    EXPECT_EQ(ReadBytes(path), answer == kMsgBoxAnswerNo ? "old" : Expected());
  }
}

TEST_F(ColourListCommand, NoChartWritesTheHeaderAlone) {
  Open();
  w->CloseChart();
  ASSERT_EQ(w->m_colourList.RowCount(), 0);
  D::QueueFileDialogAnswer({{Path("empty.collist")}});
  EXPECT_TRUE(w->SaveColourList());
  EXPECT_EQ(ReadBytes(Path("empty.collist")), Expected());
  // The first line break after "pal_ver=" must also end the text, which proves that no colour line
  // follows the header.
  EXPECT_EQ(Expected().find("\r\n", Expected().find("pal_ver=")) + 2, Expected().size());
}

TEST_F(ColourListCommand, FailedWriteIsReportedWithThePathInBothLanguages) {
  for (int language : {kUiEnglish, kUiJapanese}) {
    app_test::UiLanguage ui(language);
    Open();
    A::Clear();
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const std::string path = Path("missing/list.collist");
    D::QueueFileDialogAnswer({{path}});
    A::Queue(1);
    EXPECT_TRUE(w->SaveColourList());
    ASSERT_EQ(A::Boxes().size(), 1u);
    // Masked, because the type may carry other bits besides the error ones.
    EXPECT_EQ(A::Boxes()[0].type & kMsgBoxError, kMsgBoxError);
    const std::string expected = language == kUiEnglish
                                     ? "The color list could not be written.\nFile name=" + path
                                     : "カラーリストを書き込めませんでした。\nファイル名=" + path;
    EXPECT_EQ(A::Boxes()[0].text, expected);
    ZStr folder;
    ReadSetting(ZStr("[Default]"), ZStr("DEZ_ColorList_LastSavedDir"), folder, ZStr());
    // A failed write must not store its folder as the last one used.
    EXPECT_TRUE(folder.IsEmpty());
    // Closed here because the next language opens a window of its own.
    CloseWindow();
  }
}

}  // namespace
}  // namespace main_window_test
