// The colour-list file: its bytes, the empty list, the extension rule, a folder that refuses it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "chart/colour_list_file.h"
#include "foundation/charset.h"
#include "toolkit/color_list.h"

namespace {

// Follows a colour list from the list box to the disk: UsedColourValues collects the colours,
// ColourListLines makes the text lines, ColourListPath completes the chosen name and
// WriteColourListFile writes the result. The tests that write files get a fresh temporary folder
// each. ReadBytes opens in binary mode so that the line ends are compared as they were stored.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ColourListFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tavelo-collist-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_folder = pattern;
  }
  // Write permission comes back first, because a test may leave the folder at 0500 and its
  // contents could not be removed then.
  void TearDown() override {
    ::chmod(m_folder.c_str(), 0700);
    // With an error code remove_all reports a failure here instead of throwing out of the
    // teardown.
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
  }
  std::string m_folder;
};

TEST_F(ColourListFileTest, WritesHeaderAndEveryRowWithCrLf) {
  const COLORREF colours[] = {0xFFFFFF, 0x3D3D3D};
  std::string path = m_folder + "/list.collist";
  ASSERT_TRUE(WriteColourListFile(StrFromUtf8(path.c_str()), ColourListLines(21, 0x10800, colours)));
  // The type and the colours are written in decimal but the version in hexadecimal: 0x3D3D3D
  // becomes 4013373 while 0x10800 stays 10800.
  EXPECT_EQ(ReadBytes(path), "TAVELO:COLORLIST\r\npal_type=21\r\npal_ver=10800\r\n16777215\r\n4013373\r\n");
}

TEST_F(ColourListFileTest, EmptyListGivesTheHeaderAloneAndTruncatesAnOldFile) {
  std::string path = m_folder + "/list.collist";
  // The old file is longer than the header, so a write that did not truncate would leave a tail of
  // x behind.
  std::ofstream(path) << std::string(200, 'x');
  ASSERT_TRUE(WriteColourListFile(StrFromUtf8(path.c_str()), ColourListLines(20, 0x13200, {})));
  EXPECT_EQ(ReadBytes(path), "TAVELO:COLORLIST\r\npal_type=20\r\npal_ver=13200\r\n");
}

TEST_F(ColourListFileTest, FolderThatCannotTakeTheFileFails) {
  // A missing folder and a name that is a folder fail for root too; a read-only folder only
  // refuses other users.
  std::filesystem::create_directory(m_folder + "/taken.collist");
  for (std::string path : {m_folder + "/missing/list.collist", m_folder + "/taken.collist"})
    EXPECT_FALSE(WriteColourListFile(StrFromUtf8(path.c_str()), ColourListLines(20, 0x13200, {}))) << path;
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(m_folder.c_str(), 0500), 0);
    EXPECT_FALSE(WriteColourListFile(StrFromUtf8((m_folder + "/list.collist").c_str()), ColourListLines(20, 0x13200, {})));
  }
}

TEST(ColourListLines, VersionIsUpperCaseHexWithoutLeadingZeros) {
  struct Case {
    int32_t version;
    const char* line;
  } cases[] = {{0x13200, "pal_ver=13200"}, {0xABCDE, "pal_ver=ABCDE"}, {0x5, "pal_ver=5"}, {0, "pal_ver=0"}};
  // Index 2 is the version line, after the title and the type; colours start at index 3.
  for (const Case& c : cases) EXPECT_EQ(ColourListLines(1, c.version, {})[2], c.line) << c.version;
}

TEST(ColourListLines, EveryRowOfTheUsedColourListMarkedOrNot) {
  ZListBox_Col list;
  ZLBItem_Col row;
  row.m_colour = 0x0000FF;
  ASSERT_TRUE(list.AppendItem(&row, false, 0));
  row.m_colour = 0x00FF00;
  // The second row differs by having no mark, and its colour must still be exported.
  row.m_ownerValue = 0;  // no mark
  ASSERT_TRUE(list.AppendItem(&row, false, 0));
  std::vector<COLORREF> colours = UsedColourValues(&list);
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(ColourListLines(20, 0x13200, colours)[3], "255");
  EXPECT_EQ(ColourListLines(20, 0x13200, colours)[4], "65280");
  // A null list gives no colours, so a caller need not check the pointer first.
  EXPECT_TRUE(UsedColourValues(nullptr).empty());
}

TEST(ColourListPath, ExtensionAppendedUnlessPresentInAnyCase) {
  // Only an ending counts as the extension. One in the middle, as in ".collist.bak", gets another
  // appended, and the case the user typed is kept.
  struct Case {
    const char* chosen;
    const char* path;
  } cases[] = {
      {"/d/colours", "/d/colours.collist"},
      {"/d/colours.collist", "/d/colours.collist"},
      {"/d/colours.CollIST", "/d/colours.CollIST"},
      {"/d/colours.txt", "/d/colours.txt.collist"},
      {"/d/colours.collist.bak", "/d/colours.collist.bak.collist"},
      {"/d/色.collist", "/d/色.collist"},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToUtf8(ColourListPath(StrFromUtf8(c.chosen))), c.path) << c.chosen;
}

}  // namespace
