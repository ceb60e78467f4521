// Test interface of OLE drag and drop: a drop from another program, injected through the
// display's drag events and the message loop (platform/testing.h InjectDrag). Each call
// returns the effect the target answered.
#pragma once

#include <string>
#include <vector>

#include "platform/ole/drop.h"

namespace tavelo::platform::ole::testing {

DWORD DragEnterAt(int x, int y, const std::vector<std::string>& paths, DWORD key_state = 0);
DWORD DragOverAt(int x, int y, DWORD key_state = 0);
void DragLeaveNow();
DWORD DropAt(int x, int y, DWORD key_state = 0);

}  // namespace tavelo::platform::ole::testing
