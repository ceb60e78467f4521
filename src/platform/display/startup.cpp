#include "platform/display/startup.h"

#include <cstdlib>
#include <cstring>

#include "platform/display/backend.h"
#include "platform/testing.h"
// After the layer's headers: Xlib's macros (CursorShape, None, Bool) would clash with them.
#include "platform/display/x11/x11_backend.h"

namespace tavelo::platform::display {

bool InstallProgramDisplay(std::string* reason_en, std::string* reason_ja) {
  if (Installed()) return true;
  const char* wanted = std::getenv("TAVELO_DISPLAY");
  if (wanted && std::strcmp(wanted, "headless") == 0) {
    testing::InstallHeadlessDisplay();
    return true;
  }
  return x11::InstallX11Display(reason_en, reason_ja);
}

}  // namespace tavelo::platform::display
