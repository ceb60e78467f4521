// The printer settings dialog of DocumentPropertiesW (DM_IN_PROMPT): the layer's own modal window
// with the printer's papers, the orientation and colour, in English or Japanese, owned by the
// caller's window. An installed answerer (platform/modal_answers.h) may answer it instead.
#pragma once

#include "platform/spool/printers.h"
#include "platform/win32.h"

namespace tavelo::platform::spool {

// `devmode` is valid for the printer. IDOK with the choice written into it (and made valid);
// IDCANCEL leaves it as it was.
LONG RunSettingsDialog(HWND owner, const Printer& printer, DEVMODEW* devmode);

}  // namespace tavelo::platform::spool
