// The layer's own modal windows (the built-in file dialog, the printer settings dialog): placed
// over their owner, which is disabled while they run, and a loop of their own until they end.
#pragma once

#include "platform/win32.h"

namespace tavelo::platform::user {

// Where a modal window of this size goes: centred on the owner's top-level window when that is
// shown, else on the work area. `owner` becomes that top-level window (null without one).
POINT PlaceModal(HWND* owner, int width, int height);

// Shows `hwnd` with the focus and runs the messages until `*done`, the owner disabled meanwhile;
// then destroys the window and gives the owner its activation back. False when the loop ended
// otherwise: the window went with its owner, or the loop was asked to quit (the quit is passed
// on to the loop that owns it, unless the headless display has nothing left to happen).
bool RunModalWindow(HWND hwnd, HWND owner, const bool* done);

}  // namespace tavelo::platform::user
