// The display the program starts on: one installed before (tests) is kept; TAVELO_DISPLAY=headless
// asks for the headless one; otherwise the X display, and without one a clear message on
// standard error and a failed exit before anything starts.
#include <cstdlib>
#include <optional>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "platform/display/backend.h"
#include "platform/testing.h"
#include "window/program_entry.h"

using namespace app_test;
namespace pt = tavelo::platform::testing;
namespace display = tavelo::platform::display;

namespace {

class EntryDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    UseScratchSettings();
    pt::Reset();
    Events().clear();
    Factory() = [] { return new RecordingApp(0); };
    for (const char* name : {"DISPLAY", "TAVELO_DISPLAY"}) {
      const char* v = std::getenv(name);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    const char* names[] = {"DISPLAY", "TAVELO_DISPLAY"};
    for (size_t i = 0; i < 2; ++i) {
      if (saved_[i]) setenv(names[i], saved_[i]->c_str(), 1);
      else unsetenv(names[i]);
    }
    Factory() = nullptr;
    pt::Reset();
  }
  int RunEntry() { return WinMain(GetModuleHandleW(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL); }
  std::vector<std::optional<std::string>> saved_;
};

}  // namespace

TEST_F(EntryDisplay, NoDisplayIsReportedOnStandardErrorInBothLanguages) {
  unsetenv("DISPLAY");
  unsetenv("TAVELO_DISPLAY");
  display::Install(nullptr);
  ::testing::internal::CaptureStderr();
  const int code = RunEntry();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(code, 0);
  EXPECT_NE(err.find("No display: DISPLAY is not set."), std::string::npos) << err;
  EXPECT_NE(err.find("ディスプレイがありません。"), std::string::npos) << err;
  EXPECT_TRUE(Events().empty());  // nothing started
  EXPECT_FALSE(display::Installed());
}

TEST_F(EntryDisplay, HeadlessOnlyWhenAskedForAndAnInstalledDisplayIsKept) {
  unsetenv("DISPLAY");
  setenv("TAVELO_DISPLAY", "headless", 1);
  display::Install(nullptr);
  EXPECT_EQ(RunEntry(), 0);
  EXPECT_TRUE(display::Installed());
  EXPECT_TRUE(display::Current().IsHeadless());
  EXPECT_EQ(Events().front(), "PreInit");

  // Installed before the start (as the tests do): kept, whatever the environment says.
  unsetenv("TAVELO_DISPLAY");
  pt::Reset();
  display::Backend* before = &display::Current();
  Events().clear();
  EXPECT_EQ(RunEntry(), 0);
  EXPECT_EQ(&display::Current(), before);
}
