// File drags from other programs reach the window manager as display events; the drop target
// lives in the OLE module, which hands the window manager its handler here. The answer (a
// DROPEFFECT) goes back to the display. With no handler every drag is refused.
#pragma once

#include "platform/display/backend.h"

namespace tavelo::platform::user {

typedef DWORD (*DropHandler)(const display::InputEvent& drag);
void SetDropHandler(DropHandler handler);

}  // namespace tavelo::platform::user
