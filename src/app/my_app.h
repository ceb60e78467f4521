// The chart editor's application object: the program entry makes it through
// CreateApplicationObject and calls its start-up steps; only Init is the editor's own.
#pragma once

#include "window/application.h"

class ZCommandLine;

class ZMyApp : public ZWinApp {
 public:
  ZMyApp() = default;
  ~ZMyApp() override = default;
  // Application name, settings folder, colours, OLE, the language option, the splash and the
  // main window, in that order.
  void Init() override;
};

// The language option "-L" ("-Leng", "-L:jpn"; the letter and the values compared exactly)
// presets the user-interface language; any other value leaves it to the code page.
void ApplyLanguageOption(const ZCommandLine& commandLine);
