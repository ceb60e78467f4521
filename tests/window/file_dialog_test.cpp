// The open and save dialogs through the layer's queue of test answers.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/charset.h"
#include "platform/comdlg/testing.h"
#include "platform/testing.h"
#include "window/file_dialog.h"
#include "window/window_chain.h"
#include "window_test_util.h"

namespace pt = tavelo::platform::testing;
namespace dt = tavelo::platform::comdlg::testing;

namespace {

using window_test::OwnerWindow;

// Each test gets an owner window, empty dialog records and a fresh folder that really exists. A
// test queues the user's answer first, then runs the dialog and compares both what was shown and
// what came back in the ZFileDialogInfo.
class FileDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    pt::Reset();
    dt::ResetFileDialogs();
    ASSERT_TRUE(owner_.CreateDefault(nullptr, 0));
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // string literal.
    char folder[] = "/tmp/tavelo-dialog-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
  }
  // rmdir removes only an empty folder. That is enough, because the tests name files in it but
  // create none.
  void TearDown() override { rmdir(folder_.c_str()); }
  OwnerWindow owner_;
  std::string folder_;
};

std::string Utf8(const ZStr& s) { return StrToUtf8(s); }

}  // namespace

TEST_F(FileDialog, OpenWithFiltersFolderAndIndex) {
  ZFileDialogInfo info(&owner_);
  // The filter text is a run of description and pattern pairs, each part closed by a bar, so this
  // one holds two filters. The index given is 0 but the stored one counts from 1.
  info.SetFilter(ZStr("Charts(*.tvcht)|*.tvcht|Pictures(*.png)|*.png|"), 0);
  EXPECT_EQ(info.m_filterIndex, 1);
  // An answer holds the chosen files, the filter the user ended on and an error code.
  dt::QueueFileDialogAnswer({{folder_ + "/flower.png"}, 2, 0});
  ASSERT_TRUE(info.RunOpen(ZStr(folder_.c_str()), ZStr("start.tvcht")));
  ASSERT_EQ(dt::FileDialogs().size(), 1u);
  const dt::FileDialogRecord& shown = dt::FileDialogs()[0];
  EXPECT_FALSE(shown.save);
  EXPECT_EQ(shown.title, u"File Open");
  EXPECT_EQ(shown.folder, folder_);
  EXPECT_EQ(shown.name, "start.tvcht");
  EXPECT_EQ(shown.filter_descriptions, (std::vector<std::u16string>{u"Charts(*.tvcht)", u"Pictures(*.png)"}));
  EXPECT_EQ(shown.filter_index, 1);  // index 0 opens on the first filter
  EXPECT_EQ(shown.flags & (OFN_EXPLORER | OFN_HIDEREADONLY), static_cast<DWORD>(OFN_EXPLORER | OFN_HIDEREADONLY));
  EXPECT_EQ(shown.flags & (OFN_ALLOWMULTISELECT | OFN_OVERWRITEPROMPT), 0u);
  EXPECT_EQ(Utf8(info.m_fileName), folder_ + "/flower.png");
  // The index works both ways: it went in as 1 and comes back as the user's choice, 2.
  EXPECT_EQ(info.m_filterIndex, 2);
  EXPECT_EQ(info.m_files.size(), 1u);
}

TEST_F(FileDialog, CancelErrorsAndNoOwner) {
  ZFileDialogInfo info(&owner_);
  EXPECT_EQ(Utf8(info.m_filter), "All files(*.*)|*.*|");
  // An empty file list with error 0 is a cancel; the second case is a dialog that failed. Both
  // must leave the proposed name in m_fileName and no files in the list.
  struct Case {
    dt::FileDialogAnswer answer;
  } cases[] = {{{{}, 0, 0}}, {{{}, 0, FNERR_INVALIDFILENAME}}};
  for (const Case& c : cases) {
    dt::QueueFileDialogAnswer(c.answer);
    EXPECT_FALSE(info.RunOpen(ZStr(folder_.c_str()), ZStr("kept.tvcht")));
    EXPECT_EQ(Utf8(info.m_fileName), "kept.tvcht");
    EXPECT_TRUE(info.m_files.empty());
  }
  ZFileDialogInfo orphan(nullptr);
  // Counted before the call, because the two cases above have already left their records. Without
  // an owner the call has to fail before a dialog is shown.
  const size_t shown = dt::FileDialogs().size();
  EXPECT_FALSE(orphan.RunOpen(ZStr(folder_.c_str()), ZStr("x")));
  EXPECT_EQ(dt::FileDialogs().size(), shown);
}

// Saving asks before a chosen file is replaced, unless the caller asks itself.
TEST_F(FileDialog, SaveAsksBeforeReplacing) {
  ZFileDialogInfo info(&owner_);
  info.m_multiSelect = true;  // never for saving
  for (bool prompt : {true, false}) {
    SCOPED_TRACE(prompt);
    info.m_overwritePrompt = prompt;
    dt::QueueFileDialogAnswer({{folder_ + "/out.tvcht"}, 0, 0});
    ASSERT_TRUE(info.RunSave(ZStr(folder_.c_str()), ZStr("out.tvcht")));
    // The records of both rounds are kept, so the latest one is at the back.
    const dt::FileDialogRecord& shown = dt::FileDialogs().back();
    EXPECT_TRUE(shown.save);
    EXPECT_EQ(shown.title, u"Save as");
    EXPECT_EQ((shown.flags & OFN_OVERWRITEPROMPT) != 0, prompt);
    EXPECT_EQ(shown.flags & OFN_ALLOWMULTISELECT, 0u);
    EXPECT_EQ(Utf8(info.m_fileName), folder_ + "/out.tvcht");
  }
}

TEST_F(FileDialog, MultipleSelectionKeepsEveryFile) {
  ZFileDialogInfo info(&owner_);
  info.m_multiSelect = true;
  // The name with a space shows that the result is not split at blanks. Each entry must come back
  // as a full path, and m_fileName takes the first.
  dt::QueueFileDialogAnswer({{folder_ + "/a.png", folder_ + "/b.png", folder_ + "/c d.png"}, 0, 0});
  ASSERT_TRUE(info.RunOpen(ZStr(folder_.c_str()), ZStr()));
  EXPECT_NE(dt::FileDialogs().back().flags & OFN_ALLOWMULTISELECT, 0u);
  ASSERT_EQ(info.m_files.size(), 3u);
  EXPECT_EQ(Utf8(info.m_files[0]), folder_ + "/a.png");
  EXPECT_EQ(Utf8(info.m_files[1]), folder_ + "/b.png");
  EXPECT_EQ(Utf8(info.m_files[2]), folder_ + "/c d.png");
  EXPECT_EQ(Utf8(info.m_fileName), folder_ + "/a.png");
  // One file of a multiple selection is its full path.
  dt::QueueFileDialogAnswer({{folder_ + "/only.png"}, 0, 0});
  ASSERT_TRUE(info.RunOpen(ZStr(folder_.c_str()), ZStr()));
  // The second run replaces the list; had it been added to, there would be 4 entries.
  ASSERT_EQ(info.m_files.size(), 1u);
  EXPECT_EQ(Utf8(info.m_fileName), folder_ + "/only.png");
}

TEST_F(FileDialog, LongNamesComeThroughWhole) {
  ZFileDialogInfo info(&owner_);
  const std::string longName = std::string(200, 'n') + ".tvcht";
  // The folder has 30 characters, so this path has 30 + 1 + 80 + 1 + 206 = 318.
  const std::string proposed = folder_ + "/" + std::string(80, 'd') + "/" + longName;  // over 271
  ASSERT_GT(proposed.size(), 271u);
  dt::QueueFileDialogAnswer({{folder_ + "/" + std::string(240, 'p') + ".tvcht"}, 0, 0});
  ASSERT_TRUE(info.RunOpen(ZStr(), ZStr(proposed.c_str())));
  EXPECT_EQ(dt::FileDialogs().back().name, longName);  // the folder part does not exist
  // The answer is long too: 30 + 1 + 240 + 6 = 277 characters, and none may be cut off.
  EXPECT_EQ(Utf8(info.m_fileName), folder_ + "/" + std::string(240, 'p') + ".tvcht");
  // A chosen path longer than the room the record gives fails the dialog.
  dt::QueueFileDialogAnswer({{folder_ + "/" + std::string(250, 'q') + "/" + std::string(250, 'r')}, 0, 0});
  // This path has 30 + 1 + 250 + 1 + 250 = 532 characters. The failure must look like a cancel to
  // the caller: false, with the proposed name kept.
  EXPECT_FALSE(info.RunOpen(ZStr(), ZStr("short")));
  EXPECT_EQ(Utf8(info.m_fileName), "short");
}
