// The program's display, chosen and installed by the layer's start-up: nothing above the layer
// names a backend.
#pragma once

#include <string>

namespace tavelo::platform::display {

// Installs the display the program runs on, once, unless one is installed already (a test's):
// the headless display when the environment setting TAVELO_DISPLAY=headless asks for it (tests
// and automation), else the X display that $DISPLAY names. False when no display opens, with
// the reason for standard error in English and in Japanese.
bool InstallProgramDisplay(std::string* reason_en, std::string* reason_ja);

}  // namespace tavelo::platform::display
