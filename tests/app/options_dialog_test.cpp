// The options dialog: "Set" registers the chart file type under a temporary home (MIME type,
// desktop entry, default application, icon), an unwritable config folder gives the error with
// the file's name and leaves the dialog open, "Clear" empties the recent files each time.
#include "app/options_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_window.h"
#include "dialog_test_util.h"
#include "foundation/settings.h"

namespace {

using namespace dialog_test;
namespace fs = std::filesystem;
namespace Boxes = message_box_answers;

// An environment variable set for a scope and restored after it.
class ScopedEnv {
 public:
  // Sets the variable for the life of the object. The old value is copied into m_old before setenv
  // runs, because the pointer from getenv may not stay good once the environment changes.
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    // m_had tells a variable that was set to an empty text from one that was not set at all; m_old
    // is empty in both cases.
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // A variable that did not exist before is removed again, since setting it to "" would leave it
    // defined for later tests.
    if (m_had) setenv(m_name, m_old.c_str(), 1);
    else unsetenv(m_name);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

// A file that can't be opened gives the marker "<missing>", so a test can tell it from a file that
// exists and is empty.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Self() {
  char self[4096] = {};
  // readlink writes no closing zero and returns the length, or -1 on failure. The text is
  // therefore built from n, and a failure gives an empty string.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
}

class OptionsDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The process id keeps test programs running at the same time out of each other's folder;
    // remove_all then drops what an earlier run with the same id left.
    home = fs::temp_directory_path() / ("tavelo-options-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code doesn't throw on a failed removal, so the base TearDown
    // still runs.
    fs::remove_all(home, ec);
    DialogTest::TearDown();
  }
  // Presses the buttons in order inside the open dialog, each box answered, then OK.
  int32_t Press(ZForm<ZDlg_Options>& form, const std::vector<int>& buttons, std::vector<bool>* openAfter = nullptr) {
    return RunModal(form, [&, buttons, openAfter] {
      for (int id : buttons) {
        // The answer is queued before the click, because the click is what brings up the box that
        // needs it.
        Boxes::Queue(kIdOk);
        ClickScreen(Middle(form.Get()->m_layout.FindControl(id)));
        if (openAfter) openAfter->push_back(IsWindowVisible(form.Get()->m_hwnd) != 0);
      }
    }, kIdOk);
  }
  fs::path home;
};

TEST_F(OptionsDialogTest, SetAssociatesTheChartFileType) {
  // Declared before the form, these are destroyed after it, so the dialog sees the temporary
  // folders for its whole life.
  ScopedEnv h("HOME", home.string()), c("XDG_CONFIG_HOME", (home / "config").string()),
      d("XDG_DATA_HOME", (home / "data").string());
  ZForm<ZDlg_Options> form;
  ASSERT_TRUE(form.Create(&owner, 11));
  EXPECT_EQ(form.Get()->m_buttonCount, 1) << "OK only";
  const int32_t result = RunModal(form, [&] {
    ExpectPicture(form.Get(), "options_dialog.png");
    Boxes::Queue(kIdOk);
    ClickScreen(Middle(form.Get()->m_layout.FindControl(kOptionsSetId)));
  }, kIdOk);
  EXPECT_EQ(result, kIdOk);
  ASSERT_EQ(Boxes::Boxes().size(), 1u);
  EXPECT_EQ(Boxes::Boxes()[0].text, "The .tvcht file has been associated with Tavelo.");
  EXPECT_EQ(Boxes::Boxes()[0].heading, "File Association");
  EXPECT_EQ(Boxes::Boxes()[0].type & kMsgBoxError, 0);

  const std::string mime = ReadText(home / "data/mime/packages/tavelo-tvcht.xml");
  EXPECT_NE(mime.find("<comment>Tavelo for Bead Weaving File</comment>"), std::string::npos) << mime;
  EXPECT_NE(mime.find("<glob pattern=\"*.tvcht\"/>"), std::string::npos) << mime;
  const std::string desktop = ReadText(home / "data/applications/tavelo-tvcht.desktop");
  // The program running here is the test itself, so the entry must name the test's own path, in
  // quotes.
  EXPECT_NE(desktop.find("\nExec=\"" + Self() + "\" %f\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nIcon=tavelo-tvcht\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nMimeType=application/x-tvcht;\n"), std::string::npos) << desktop;
  const std::string defaults = ReadText(home / "config/mimeapps.list");
  EXPECT_NE(defaults.find("[Default Applications]\napplication/x-tvcht=tavelo-tvcht.desktop;\n"), std::string::npos)
      << defaults;
  // The program's icon 20001 in each of its sizes.
  for (const char* size : {"16x16", "32x32", "48x48"}) {
    const std::string png = ReadText(home / "data/icons/hicolor" / size / "apps/tavelo-tvcht.png");
    // Compares the first four bytes with the PNG signature; the "<missing>" marker fails here too.
    EXPECT_EQ(png.compare(0, 4, "\x89PNG"), 0) << size;
  }
}

TEST_F(OptionsDialogTest, AnUnwritableConfigFolderGivesTheErrorAndTheDialogStays) {
  // A file where the config folder should be: no folder can be made in it, whoever runs this.
  std::ofstream(home / "config") << "";
  ScopedEnv h("HOME", home.string()), c("XDG_CONFIG_HOME", (home / "config").string()),
      d("XDG_DATA_HOME", (home / "data").string());
  ZForm<ZDlg_Options> form;
  ASSERT_TRUE(form.Create(&owner, 11));
  std::vector<bool> open;
  // Pressing twice shows that a failure doesn't stop a second try. Each flag is taken right after
  // its click, before OK ends the dialog.
  EXPECT_EQ(Press(form, {kOptionsSetId, kOptionsSetId}, &open), kIdOk);
  EXPECT_EQ(open, (std::vector<bool>{true, true})) << "the dialog stays open after each failure";
  ASSERT_EQ(Boxes::Boxes().size(), 2u);
  EXPECT_EQ(Boxes::Boxes()[0].text,
            "The .tvcht file can NOT have been associated with Tavelo. Please run this program as administrator and "
            "try again.\nCould not write: " +
                (home / "config/tavelo").string());
  EXPECT_EQ(Boxes::Boxes()[0].type & kMsgBoxError, kMsgBoxError);
  EXPECT_EQ(Boxes::Boxes()[1].text, Boxes::Boxes()[0].text);
  // The failed association must leave no desktop entry behind, although the data folder itself
  // could be written.
  EXPECT_EQ(ReadText(home / "data/applications/tavelo-tvcht.desktop"), "<missing>");
}

TEST_F(OptionsDialogTest, ClearEmptiesTheRecentFilesEachTime) {
  ZMyWin main;
  main.m_fileHistory.maxCount = 5;
  main.m_fileHistory.AddPath(U8("/charts/a.tvcht"));
  main.m_fileHistory.AddPath(U8("/charts/b.tvcht"));
  ZStr stored;
  // The path added last is stored first, so File_01 holds b. This also proves that there is
  // something to clear.
  ReadSetting("[FileHist]", "File_01", stored, "");
  ASSERT_EQ(StrToUtf8(stored), "/charts/b.tvcht");
  ZForm<ZDlg_Options> form;
  ASSERT_TRUE(form.Create(&owner, 11));
  // main is declared before the form and so outlives the dialog that points to it.
  form.Get()->m_mainWindow = &main;
  EXPECT_EQ(Press(form, {kOptionsClearId, kOptionsClearId}), kIdOk);
  ASSERT_EQ(Boxes::Boxes().size(), 2u);
  for (const auto& box : Boxes::Boxes()) {
    EXPECT_EQ(box.text, "The Recently Used File list has been cleared.");
    EXPECT_EQ(box.heading, "Recently Used File list");
  }
  for (const char* key : {"File_01", "File_02"}) {
    // The fallback "unset" differs from the expected "", so the check passes only if the key is
    // still stored, with an empty value.
    ReadSetting("[FileHist]", key, stored, "unset");
    EXPECT_EQ(StrToUtf8(stored), "") << key;
  }
  ZStr path;
  // The list in memory must be empty as well, not only the stored settings.
  EXPECT_FALSE(main.m_fileHistory.GetCommandPath(path, kFileHistoryFirstId));

  // Without a main window "Clear" does nothing and shows nothing.
  Boxes::Clear();
  ZForm<ZDlg_Options> alone;
  ASSERT_TRUE(alone.Create(&owner, 11));
  // No answer is queued, as no box is expected; m_mainWindow is left as the dialog made it.
  RunModal(alone, [&] { ClickScreen(Middle(alone.Get()->m_layout.FindControl(kOptionsClearId))); }, kIdOk);
  EXPECT_TRUE(Boxes::Boxes().empty());
}

TEST_F(OptionsDialogTest, JapaneseMessagesBeginWithTheExtension) {
  // A Japanese system: the registry's ANSI text is Shift-JIS.
  toolkit_test::JapaneseInterface japanese;
  ScopedEnv h("HOME", home.string()), c("XDG_CONFIG_HOME", (home / "config").string()),
      d("XDG_DATA_HOME", (home / "data").string());
  ZForm<ZDlg_Options> form;
  ASSERT_TRUE(form.Create(&owner, 11));
  Press(form, {kOptionsSetId});
  ASSERT_EQ(Boxes::Boxes().size(), 1u);
  // rfind with position 0 can match only at the start, so this tests that the message begins with
  // the extension.
  EXPECT_EQ(Boxes::Boxes()[0].text.rfind(".tvcht", 0), 0u) << Boxes::Boxes()[0].text;
  EXPECT_NE(ReadText(home / "data/mime/packages/tavelo-tvcht.xml").find("<comment>Tavelo ビーズ図案ファイル</comment>"),
            std::string::npos);
}

}  // namespace
