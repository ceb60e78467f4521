// ZContextMenu: a popup level that is its own root, opened at a point of its owner and tracked
// in a modal loop of its own.
#include "toolkit/menu_levels.h"
#include "window/window_registry.h"

bool ZContextMenu::Open(ZWin0* owner, ZContextMenu* record, const ZStr& description, int number, int x, int y) {
  if (!record || ZMenu::TrackingMenu()) return false;
  record->number = number;
  record->owner = owner;
  int insetLeft = 0, insetTop = 0;
  if (auto* painted = dynamic_cast<ZWin1*>(owner)) insetLeft = painted->m_insetLeft, insetTop = painted->m_insetTop;
  record->x = x + insetLeft;
  record->y = y + insetTop;
  if (!record->menu) {
    int level = -1;
    ZMenu* menu = ZMenu::PushPopupLevel(owner, &level);
    if (!menu) return false;
    record->menu = menu;
    record->level = level;
    menu->ParseDescription(description);
  }
  ZMenu* menu = record->menu;
  menu->m_style &= ~ZMenu::kStyleSubmenu;
  return menu->PlacePopup(record->level, menu, number, record->x, record->y);
}

int ZContextMenu::Track(ZContextMenu* record) {
  if (!record || !record->menu || !record->menu->m_hwnd) return 0;
  ZMenu* menu = record->menu;
  bool done = false;
  menu->m_modalDone = false;
  menu->m_modalSignal = &done;
  ShowWindow(menu->m_hwnd, SW_SHOWNOACTIVATE);
  menu->BeginTracking();
  int command = 0;
  if (menu->IsTracking()) {
    int quit = 0;
    // A quit that ends this loop ends the loops around it too.
    if (PumpMessagesUntil(&done, &quit)) PostQuitMessage(quit);
  }
  // The menu may have gone meanwhile (its owner was destroyed, say).
  if (record->menu == menu && Contains(menu)) {
    menu->m_modalSignal = nullptr;
    if (menu->IsTracking()) menu->ChooseItem(0);
    menu->Dismiss(0);
    command = menu->CurrentCommand();
  }
  Close(record);
  return command;
}

void ZContextMenu::Close(ZContextMenu* record) {
  if (!record) return;
  if (record->menu && Contains(record->menu)) ZMenu::CloseLevelsFrom(1);
  record->menu = nullptr;
  record->owner = nullptr;
  record->level = 0;
}

int ZContextMenu::Run(ZWin0* owner, const ZStr& description, int number, int x, int y) {
  ZContextMenu record;
  if (!Open(owner, &record, description, number, x, y)) {
    Close(&record);
    return 0;
  }
  return Track(&record);
}

bool ZContextMenu::Contains(const ZMenu* menu) {
  const menu_levels::PopupStack& stack = menu_levels::Stack();
  for (int i = 1; i < stack.count; ++i)
    if (stack.levels[i] == menu) return true;
  return false;
}
