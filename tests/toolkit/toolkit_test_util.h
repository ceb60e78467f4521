// Helpers of the toolkit tests: strings written and read in a readable form.
#pragma once

#include <cstdlib>
#include <string>

#include "foundation/charset.h"
#include "foundation/mixed_string.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "platform/display/backend.h"
#include "platform/display/headless/headless_backend.h"
#include "platform/kernel/code_pages.h"
#include "readable_text.h"

namespace toolkit_test {

using test_text::Readable;
using test_text::Str;

// The settings file of the test process (in its private settings folder), removed so that a
// test starts without settings.
inline ZStr SettingsFilePath() {
  InitSettingsPaths(ZStr());
  return ZStr(MakeSettingsPathFormatter(kSettingsFile));
}
inline void RemoveSettingsFile() { DeleteFilePath(SettingsFilePath()); }
inline std::string ReadSettingText(const char* section, const char* key) {
  ZStr out;
  ReadSetting(section, key, out, "<none>");
  return StrToUtf8(out);
}

// A Japanese user interface for the life of the object (the code page 932 of a Japanese
// locale); the English one comes back after it.
class JapaneseInterface {
 public:
  JapaneseInterface() { Switch("932"); }
  ~JapaneseInterface() { Switch(nullptr); }

 private:
  static void Switch(const char* acp) {
    if (acp) setenv("TAVELO_ACP", acp, 1);
    else unsetenv("TAVELO_ACP");
    tavelo::platform::ResetAcpForTesting();
    ResetUiLanguageCache();
  }
};

// The headless display's screen and work area (Windows form: right and bottom outside).
inline void SetHeadlessScreen(SIZE screen, RECT workArea) {
  auto* headless = dynamic_cast<tavelo::platform::display::HeadlessBackend*>(&tavelo::platform::display::Current());
  if (headless) headless->SetScreen(screen, workArea);
}

}  // namespace toolkit_test
