// What the tests of the libraries above the core stand on (toolkit, canvas, chart, print,
// application): a fresh headless display with the manual clock, the program's embedded
// resources, the window registry and trace log, the UI colour scheme applied, and a settings
// folder of the test process's own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/ui_colors.h"
#include "scratch_folder.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "window/resource_library.h"
#include "window/window_chain.h"
#include "window/window_registry.h"

namespace ui_test {

namespace T = tavelo::platform::testing;

// XDG_CONFIG_HOME points at a folder of this process, made before the first test and removed
// after the last, so no test reads or writes the user's settings.
class PrivateSettingsFolder : public test_support::ScratchFolderEnvironment {
 public:
  PrivateSettingsFolder() : ScratchFolderEnvironment("tavelo-ui-test-", &Folder()) {}
  static std::string& Folder() {
    static std::string folder;
    return folder;
  }

 protected:
  void OnMade(const std::string& folder) override { setenv("XDG_CONFIG_HOME", folder.c_str(), 1); }
};

inline ::testing::Environment* const g_privateSettings =
    ::testing::AddGlobalTestEnvironment(new PrivateSettingsFolder());

inline const std::string& SettingsFolder() { return PrivateSettingsFolder::Folder(); }

// True when TAVELO_WRITE_FIXTURES=1 asks for the reference images to be written again.
inline bool WriteFixtures() {
  const char* v = std::getenv("TAVELO_WRITE_FIXTURES");
  return v && std::string(v) == "1";
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    T::Reset();
    RegisterEmbeddedResources();  // the program's icons, cursors and bitmaps, as at start-up
    CreateWindowRegistry();
    CreateTraceLog();
    ApplyUiColorScheme();
  }
  void TearDown() override {
    DeleteWindowRegistry();
    FreeTraceLog();
  }
};

}  // namespace ui_test
