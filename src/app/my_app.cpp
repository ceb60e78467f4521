#include "app/my_app.h"

#include <new>

#include "app/main_window.h"
#include "app/product.h"
#include "chart/chart_password.h"
#include "foundation/charset.h"
#include "foundation/command_line.h"
#include "foundation/settings.h"
#include "graphics/ui_colors.h"
#include "toolkit/splash.h"
#include "window/clipboard.h"
#include "window/form.h"
#include "window/program_entry.h"

namespace {

// The splash: caption "Tavelo", the product title, the version line and the credits line.
void ShowStartupSplash() {
  ShowSplash(ZStr(kAppName), ChooseUiText("Tavelo Bead Chart Editor", "Tavelo ビーズ図案エディター"),
             ZStr("ver 1.24.06"), ZStr("Olvenco"));
}
// The splash goes once the main window is on the screen.
void CloseStartupSplash() { CloseSplash(); }

}  // namespace

ZApp* CreateApplicationObject() { return new (std::nothrow) ZMyApp(); }

void ApplyLanguageOption(const ZCommandLine& commandLine) {
  ZStr value;
  if (!commandLine.GetOption('L', kCodeAnsi, value)) return;
  if (ZStr::CompareText("eng", value) == 0) PresetUiLanguage(kUiEnglish);
  else if (ZStr::CompareText("jpn", value) == 0) PresetUiLanguage(kUiJapanese);
}

void ZMyApp::Init() {
  // 1. The application name.
  SetAppNameAndMutex(ZStr(kAppName));
  // 2. The program entry fixed the settings paths before this object existed; this call keeps
  // them (the settings stay in the company folder).
  InitSettingsPaths(ZStr(kSettingsFolderName));
  // 3. Interface colours (and with them the cursor library), then OLE.
  ApplyUiColorScheme();
  StartOle();
  // The password hashing library; should it fail, setting a password says so when asked.
  InitChartPasswords();
  // 4. The language option, before any text of the program is chosen.
  {
    ZCommandLine commandLine;
    ApplyLanguageOption(commandLine);
  }
  // 5. The splash window.
  ShowStartupSplash();
  // 6. The main window; a creation that cancels has ended the application already.
  ZForm<ZMyWin> mainForm;
  if (mainForm.Create(nullptr, 0)) mainForm.Show();
  // 7. The splash goes only once the main window is visible.
  CloseStartupSplash();
  // 8. The form goes out of scope; it closes only modal windows, so the main window stays.
}
