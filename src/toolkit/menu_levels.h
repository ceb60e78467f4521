// Inside the menu files only: the process-wide popup stack (levels 1 to 4, the next free level)
// and the thread mouse hook of the one tracking menu.
#pragma once

#include "platform/win32.h"
#include "toolkit/menu.h"

namespace menu_levels {

struct PopupStack {
  ZMenu* levels[ZMenu::kMaxLevels + 1] = {};
  int count = 1;  // the next free level
  ZMenu* hooked = nullptr;
  HHOOK hook = nullptr;
};

PopupStack& Stack();
// Installs the mouse hook for the menu; false when a menu holds it already.
bool InstallHook(ZMenu* menu);
void RemoveHook();

}  // namespace menu_levels
