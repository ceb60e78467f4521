// The program entry: start-up and shut-down order, the version check, the failed-run report and
// the cleanup chain.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "foundation/charset.h"
#include "graphics/cleanup_chain.h"
#include "platform/testing.h"
#include "window/file_dialog.h"
#include "window/program_entry.h"

using namespace app_test;
namespace pt = tavelo::platform::testing;

namespace {

// FakeSystem fills this record and FakeVersion copies it out. It sits at file scope because the
// query hook is a plain function with no context argument to carry the numbers.
OSVERSIONINFOEXA g_fakeVersion;

BOOL WINAPI FakeVersion(LPOSVERSIONINFOA info) {
  // The caller states its buffer size first. The shorter OSVERSIONINFOA is refused, since the copy
  // below writes the full extended record.
  if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOEXA)) return FALSE;
  std::memcpy(info, &g_fakeVersion, sizeof g_fakeVersion);
  // The copy has just overwritten the caller's size with the zero of the cleared record, so it is
  // put back.
  info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
  return TRUE;
}

void FakeSystem(DWORD platform, DWORD major, DWORD minor, WORD servicePack) {
  std::memset(&g_fakeVersion, 0, sizeof g_fakeVersion);
  g_fakeVersion.dwPlatformId = platform;
  g_fakeVersion.dwMajorVersion = major;
  g_fakeVersion.dwMinorVersion = minor;
  g_fakeVersion.wServicePackMajor = servicePack;
  // The hook outlives this call. Entry::TearDown takes it off again; a test without that fixture
  // has to do so itself.
  SetVersionQueryForTesting(FakeVersion);
}

std::u16string U16(const char* ascii) {
  std::u16string s;
  // Each byte becomes one character, which holds for ASCII only; the Japanese texts further down
  // are u"" literals for that reason.
  for (const char* p = ascii; *p; ++p) s.push_back(static_cast<char16_t>(*p));
  return s;
}

class Entry : public ::testing::Test {
 protected:
  void SetUp() override {
    UseScratchSettings();
    pt::Reset();
    Events().clear();
  }
  void TearDown() override {
    SetVersionQueryForTesting(nullptr);
    Factory() = nullptr;
  }
  // WinMain is called as an ordinary function in the test's own process, so one test can run it
  // several times and its return value is the exit code.
  int RunEntry() { return WinMain(GetModuleHandleW(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL); }
};

}  // namespace

TEST(EntryVersion, CodesOfTheSystems) {
  // The service pack counts for 5.1 alone, and only by its low hex digit: 5.1 with pack 3 gives
  // 0x200513, pack 0x12 gives 0x200512, while 5.2 with pack 2 stays 0x200520. Versions 6.1 and
  // 10.0 share 0x200600.
  struct Case {
    DWORD platform, major, minor;
    WORD servicePack;
    int32_t code;
  } cases[] = {
      {VER_PLATFORM_WIN32_NT, 10, 0, 0, 0x200600}, {VER_PLATFORM_WIN32_NT, 6, 1, 1, 0x200600},
      {VER_PLATFORM_WIN32_NT, 5, 2, 2, 0x200520},  {VER_PLATFORM_WIN32_NT, 5, 3, 0, 0x200520},
      {VER_PLATFORM_WIN32_NT, 5, 1, 3, 0x200513},  {VER_PLATFORM_WIN32_NT, 5, 1, 0x12, 0x200512},
      {VER_PLATFORM_WIN32_NT, 5, 0, 4, 0x200500},  {VER_PLATFORM_WIN32_NT, 4, 0, 6, 0x200400},
      {VER_PLATFORM_WIN32_NT, 3, 51, 0, 0x200300}, {VER_PLATFORM_WIN32_WINDOWS, 3, 0, 0, 0x100000},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0, 0x100400}, {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 0, 0x100500},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0, 0x100000}, {VER_PLATFORM_WIN32s, 3, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    FakeSystem(c.platform, c.major, c.minor, c.servicePack);
    EXPECT_EQ(GetOsVersionCode(), c.code);
    // Read after the query above, so it has to show this case's code and not one left from an
    // earlier case.
    EXPECT_EQ(GetStoredOsVersionCode(), c.code);
  }
  SetVersionQueryForTesting(nullptr);
  EXPECT_EQ(GetOsVersionCode(), 0x200600);  // our platform passes
}

TEST_F(Entry, StartsOnXpSp3AndLaterOnly) {
  // The limit lies between the first two rows: code 0x200512 is refused with -3 and appears in the
  // message as 200512, while 0x200513 runs. The empty event list shows that not even PreInit was
  // reached.
  struct Case {
    WORD minor, servicePack;
    int exitCode;
    std::vector<std::string> events;
    const char* message;
  } cases[] = {
      {1, 2, -3, {}, "Sorry, but this program run only on MS-Windows XP SP3 or later. (200512)"},
      {1, 3, 7, {"PreInit", "Init(gdi+)", "Run", "AfterRun", "chain", "BeforeDelete", "delete"}, nullptr},
      {2, 0, 7, {"PreInit", "Init(gdi+)", "Run", "AfterRun", "chain", "BeforeDelete", "delete"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.servicePack);
    // SetUp runs once for the whole test, so each case has to drop the events of the one before.
    Events().clear();
    FakeSystem(VER_PLATFORM_WIN32_NT, 5, c.minor, c.servicePack);
    Factory() = [] {
      auto* app = new RecordingApp(7);
      // Installed from init rather than up front: a refused start never gets that far, so it
      // leaves no hook waiting for the next case. The entry deletes the object itself, as the last
      // event shows.
      app->init = [] { InstallRecordingHook("chain"); };
      return app;
    };
    // Boxes pile up over the cases, so each case is judged by the growth: the first goes from 0 to
    // 1, the others stay at 1.
    const size_t boxes = pt::MessageBoxes().size();
    EXPECT_EQ(RunEntry(), c.exitCode);
    EXPECT_EQ(Events(), c.events);
    if (c.message) {
      ASSERT_EQ(pt::MessageBoxes().size(), boxes + 1);
      EXPECT_EQ(pt::MessageBoxes().back().text, U16(c.message));
      EXPECT_EQ(pt::MessageBoxes().back().caption, U16("Application Error"));
      EXPECT_EQ(pt::MessageBoxes().back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    } else {
      EXPECT_EQ(pt::MessageBoxes().size(), boxes);
    }
  }
}

TEST_F(Entry, ObjectWithoutGdiplusAndNullObject) {
  Factory() = [] {
    auto* app = new RecordingApp(0);
    // Clearing this turns the recorded "Init(gdi+)" into plain "Init". No hook is installed in
    // this run, so no chain event appears either.
    app->m_startGdiplus = 0;
    return app;
  };
  EXPECT_EQ(RunEntry(), 0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"PreInit", "Init", "Run", "AfterRun", "BeforeDelete", "delete"}));

  // Without an object nothing starts, the chain still runs (with no object) and the code is 0.
  Events().clear();
  Factory() = nullptr;
  InstallRecordingHook("chain");
  EXPECT_EQ(RunEntry(), 0);
  EXPECT_EQ(Events(), std::vector<std::string>{"chain(null app)"});
  EXPECT_TRUE(IsStartupFinished());
}

TEST_F(Entry, NegativeRunIsLoggedAndReported) {
  Factory() = [] { return new RecordingApp(-5); };
  EXPECT_EQ(RunEntry(), -5);
  // The whole log is compared, so one entry too many fails as well. Its two codes, -5 and 0,
  // return in the box text as (-5:0).
  EXPECT_EQ(ReadErrorLog(), "ERR:-5:zmain:379\nERR:0:zmain:380\n");
  ASSERT_EQ(pt::MessageBoxes().size(), 1u);
  EXPECT_EQ(pt::MessageBoxes()[0].text, U16("A serious problem has occurred. The application exits. (-5:0)"));
  EXPECT_EQ(pt::MessageBoxes()[0].caption, U16("Application Error"));
  // The report comes after the object is gone.
  EXPECT_EQ(Events().back(), "delete");
}

// Modules keep to the chain protocol: each calls the hook it replaced first, so they run in the
// order they were installed; a hook installed after the chain ran is not called.
TEST(EntryCleanupChain, HooksRunInTheOrderOfInstallation) {
  Events().clear();
  InstallRecordingHook("A");
  InstallRecordingHook("B");
  InstallRecordingHook("A");  // installed once only
  InstallRecordingHook("C");
  // A run uses the chain up: the next run calls D alone, and the one after it calls nothing.
  RunCleanupChain(nullptr);
  EXPECT_EQ(Events(), (std::vector<std::string>{"A(null app)", "B(null app)", "C(null app)"}));
  Events().clear();
  InstallRecordingHook("D");
  EXPECT_TRUE(Events().empty());
  RunCleanupChain(nullptr);
  EXPECT_EQ(Events(), std::vector<std::string>{"D(null app)"});
  RunCleanupChain(nullptr);
  // The events were not cleared after the second run, so the single entry is still its D.
  EXPECT_EQ(Events().size(), 1u);
}

// Under the Japanese user-interface language the messages come in Japanese.
TEST_F(Entry, JapaneseMessages) {
  setenv("TAVELO_ACP", "932", 1);
  // The language is cached, so the new code page takes effect only once the cache is dropped.
  ResetUiLanguageCache();
  if (GetUiLanguage() != kUiJapanese) GTEST_SKIP() << "the code page was fixed before this test";
  FakeSystem(VER_PLATFORM_WIN32_NT, 5, 0, 4);
  // No factory is set here; the version check refuses 5.0 before an object would be needed.
  EXPECT_EQ(RunEntry(), -3);
  // Without the fake the real version passes, so the second run gets as far as its -2 and adds the
  // second box.
  SetVersionQueryForTesting(nullptr);
  Factory() = [] { return new RecordingApp(-2); };
  EXPECT_EQ(RunEntry(), -2);
  ASSERT_EQ(pt::MessageBoxes().size(), 2u);
  EXPECT_EQ(pt::MessageBoxes()[0].text,
            u"申し訳ありませんが、このプログラムは MS-Windows XP SP3 以降でのみ動作します。(200500)");
  EXPECT_EQ(pt::MessageBoxes()[1].text, u"重大な問題が発生しました。アプリケーションを終了します。(-2:0)");
  EXPECT_EQ(pt::MessageBoxes()[1].caption, u"アプリケーションエラー");
  ZFileDialogInfo dialog(nullptr);
  EXPECT_EQ(StrToUtf8(dialog.m_filter), "すべてのファイル(*.*)|*.*|");
}
