// Helpers of the program-entry and application tests: a private settings folder, a record of
// events in order, the application factory the program entry calls, and a recording
// application object.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/mixed_string.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "window/application.h"

namespace app_test {

// Events in the order they happened.
std::vector<std::string>& Events();
inline void Record(const std::string& event) { Events().push_back(event); }

// What CreateApplicationObject answers (null without a factory).
std::function<ZApp*()>& Factory();

// The settings folder goes to a fresh folder of its own (before anything fixes the paths).
void UseScratchSettings();
// The text of the error log (empty when there is none).
std::string ReadErrorLog();

// A cleanup hook that records "chain" and keeps to the chain protocol.
void InstallRecordingHook(const char* name);

// Records its steps; Run answers `runResult`. `init` runs inside Init.
class RecordingApp : public ZWinApp {
 public:
  explicit RecordingApp(int32_t runResult = 7, bool windowed = false) : runResult_(runResult), windowed_(windowed) {}
  ~RecordingApp() override { Record("delete"); }
  void PreInit() override { Record("PreInit"); }
  void Init() override;
  int32_t Run() override;
  void AfterRun() override { Record("AfterRun"); }
  void BeforeDelete() override;

  std::function<void()> init;

 private:
  int32_t runResult_;
  bool windowed_;
};

// The trace log as it stood when the last RecordingApp was about to go.
std::string& LastTrace();

// The text of a string as UTF-8.
std::string Utf8(const ZStr& s);

}  // namespace app_test
