// Start-up of the editor through the program entry on the headless display: the language
// option, the data pack check beside the executable, and the main window.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/my_app.h"
#include "foundation/charset.h"
#include "foundation/command_line.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "platform/kernel/code_pages.h"
#include "platform/kernel/utf.h"
#include "toolkit/message_box_answers.h"
#include "ui_test_support.h"
#include "window/program_entry.h"

namespace {

namespace fs = std::filesystem;
namespace T = tavelo::platform::testing;
namespace A = message_box_answers;

void RunAsCodePage(const char* codePage) {
  setenv("TAVELO_ACP", codePage, 1);
  tavelo::platform::ResetAcpForTesting();
  ResetUiLanguageCache();
}

std::string Utf8(const std::u16string& s) { return tavelo::platform::Utf16ToUtf8(s); }

// A program folder of the test's own, with or without a data pack; the program "runs" from it.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    T::Reset();
    folder_ = fs::temp_directory_path() / ("tavelo-startup-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "bin");
    fs::create_directories(folder_ / "elsewhere");
    original_ = fs::current_path();
    // No window position saved by an earlier test.
    InitSettingsPaths(ZStr());
    DeleteFilePath(ZStr(MakeSettingsPathFormatter(kSettingsFile)));
  }
  void TearDown() override {
    fs::current_path(original_);
    unsetenv("TAVELO_ACP");
    tavelo::platform::ResetAcpForTesting();
    ResetUiLanguageCache();
    T::Reset();
    fs::remove_all(folder_);
  }

  std::string ProgramFolder() const { return (folder_ / "bin").string() + "/"; }
  static void PutPack(const fs::path& folder) { std::ofstream(folder / "ZRV7316.DAT") << "pack"; }
  // The pack the build writes beside the tests.
  static void PutRealPack(const fs::path& folder) {
    fs::copy_file(fs::path(TAVELO_TEST_BIN) / "ZRV7316.DAT", folder / "ZRV7316.DAT",
                  fs::copy_options::overwrite_existing);
  }
  void StartAs(std::vector<std::string> args) {
    args.insert(args.begin(), "tavelo");
    T::SetProgramStart(ProgramFolder() + "tavelo", args);
  }
  static int RunProgram() {
    return WinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineA(), SW_SHOWDEFAULT);
  }

  fs::path folder_;
  fs::path original_;
};

TEST_F(Startup, LanguageOptionUnderBothCodePages) {
  struct Case {
    const char* codePage;
    const char* arg;
    bool english;
  } cases[] = {
      {"932", "-Leng", true},   {"932", "-L:eng", true},  {"932", "-LENG", false}, {"932", "-Lfra", false},
      {"932", "/Leng", false},  {"932", "-leng", false},  {"932", "-L", false},     {"1252", "-Leng", true},
      {"1252", "-L:eng", true}, {"1252", "-LENG", true},  {"1252", "-Lfra", true},  {"1252", "/Leng", true},
      {"1252", "-Ljpn", false}, {"1252", "-L:jpn", false}, {"1252", "-LJPN", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codePage) + " " + c.arg);
    T::Reset();
    A::Clear();
    RunAsCodePage(c.codePage);
    StartAs({c.arg});
    A::Queue(1);
    EXPECT_EQ(RunProgram(), 0);
    ASSERT_EQ(A::Boxes().size(), 1u);
    const A::Record& box = A::Boxes()[0];
    EXPECT_EQ(box.caption, "Tavelo");
    if (c.english) {
      EXPECT_EQ(box.heading, "Initialization");
      EXPECT_EQ(box.text.rfind("ZRV7316.DAT not found.\n", 0), 0u) << box.text;
    } else {
      EXPECT_EQ(box.heading, "初期化");
      EXPECT_EQ(box.text.rfind("ZRV7316.DAT が見つかりません。\n", 0), 0u) << box.text;
    }
  }
}

TEST_F(Startup, ApplyLanguageOptionReadsTheFirstOption) {
  RunAsCodePage("1252");
  ApplyLanguageOption(ZCommandLine(ZStr("tavelo chart.tvcht -Ljpn -Leng")));
  EXPECT_EQ(GetUiLanguage(), kUiJapanese);
}

// The pack is looked for beside the executable: one in the current folder does not count. One
// box with both bracketed lines, and nothing of the main window after it: no window exists when
// Init returns, and the loop ends at once.
TEST_F(Startup, MissingPackEndsTheProgramAfterOneBox) {
  for (const char* codePage : {"1252", "932"}) {
    SCOPED_TRACE(codePage);
    T::Reset();
    A::Clear();
    RunAsCodePage(codePage);
    PutPack(folder_ / "elsewhere");
    fs::current_path(folder_ / "elsewhere");
    StartAs({});
    A::Queue(1);
    ZApp* app = CreateApplicationObject();
    ASSERT_NE(app, nullptr);
    app->Init();
    // No window but the box's (gone again) and the splash's.
    ASSERT_NE(GetWindowRegistry(), nullptr);
    EXPECT_EQ(GetMainFrameWindow(), nullptr);
    ASSERT_EQ(A::Boxes().size(), 1u);
    const A::Record& box = A::Boxes()[0];
    EXPECT_EQ(box.type, kMsgBoxError);
    const std::string found = std::string(codePage) == "932" ? " が見つかりません。" : " not found.";
    EXPECT_EQ(box.text, "ZRV7316.DAT" + found + "\nExeDir: [" + ProgramFolder() + "]\nDataFile: [" +
                            ProgramFolder() + "ZRV7316.DAT]");
    EXPECT_EQ(app->Run(), 0);
    EXPECT_FALSE(T::Stalled());
    EXPECT_EQ(A::Boxes().size(), 1u);
    for (HWND h : T::TopLevelWindows()) EXPECT_FALSE(IsWindowVisible(h));
    delete app;
  }
}

TEST_F(Startup, WithThePackTheMainWindowIsShown) {
  A::Clear();
  RunAsCodePage("1252");
  PutRealPack(folder_ / "bin");
  StartAs({});
  HWND shown = nullptr;
  RECT rect{};
  std::u16string caption;
  T::WhenIdle([&] {
    // The main window, and no splash beside it any more.
    for (HWND h : T::TopLevelWindows()) {
      if (!IsWindowVisible(h)) continue;
      auto* window = reinterpret_cast<ZWin0*>(GetWindowLongPtrW(h, 0));
      EXPECT_NE(dynamic_cast<ZMyWin*>(window), nullptr);
      if (dynamic_cast<ZMyWin*>(window)) shown = h;
    }
    if (!shown) return;
    GetWindowRect(shown, &rect);
    WCHAR text[64] = {};
    caption.assign(text, GetWindowTextW(shown, text, 64));
    T::RequestClose(shown);
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_FALSE(T::Stalled());
  EXPECT_TRUE(T::MessageBoxes().empty());
  EXPECT_TRUE(A::Boxes().empty());
  ASSERT_NE(shown, nullptr);
  // The frame's window-position store puts a first start, without "[WindowPos]", at (0, 0).
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right - rect.left, 600);
  EXPECT_EQ(rect.bottom - rect.top, 535);
  EXPECT_EQ(Utf8(caption), "Tavelo");
}

// The window itself: the data pack path and the document state the pre-create step leaves.
TEST_F(Startup, PreCreateResetsTheDocumentState) {
  RunAsCodePage("1252");
  PutPack(folder_ / "bin");
  StartAs({});
  CreateWindowRegistry();
  CreateTraceLog();
  {
    ZMyWin window;
    window.m_documentPath.SetText("/old/chart.tvcht");
    window.m_nextColourItemId = 9;
    window.m_noChart = window.m_viewOnly = 1;
    window.m_recordColourUndo = 0;
    window.m_totalStitches = 40;
    window.OnPreCreate();
    EXPECT_EQ(StrToUtf8(window.DataPackPath()), ProgramFolder() + "ZRV7316.DAT");
    EXPECT_TRUE(window.m_documentPath.IsEmpty());
    EXPECT_EQ(window.m_nextColourItemId, 1);
    EXPECT_EQ(window.m_noChart, 0);
    EXPECT_EQ(window.m_viewOnly, 0);
    EXPECT_EQ(window.m_recordColourUndo, 1);
    EXPECT_EQ(window.m_totalStitches, 0);
    EXPECT_EQ(window.WindowKind(), ZWin0::kKindTopLevel);
  }
  DeleteWindowRegistry();
  FreeTraceLog();
}

}  // namespace
