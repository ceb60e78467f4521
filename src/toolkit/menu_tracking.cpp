// ZMenu tracking: the mouse hook, the hot item and the submenus it opens, choosing, and the
// mouse, key and level-to-level commands.
#include "toolkit/menu_levels.h"
#include "window/commands.h"

namespace F = ZMenuItemFlag;
using menu_levels::PopupStack;
using menu_levels::Stack;

namespace {

// Every mouse message of the thread while a menu tracks; always passed on.
LRESULT CALLBACK MenuMouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  PopupStack& stack = Stack();
  // Windows requires a negative code to be passed on without being looked at.
  if (code >= 0 && stack.hooked && lParam) {
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    const UINT message = static_cast<UINT>(wParam);
    const bool move = message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE;
    const bool up = message == WM_LBUTTONUP;
    ZMenu* own = nullptr;
    if (stack.hooked->m_hwnd == info->hwnd) own = stack.hooked;
    // count is the next free level, so the open ones lie below it; with count at 1 the loop does
    // not run.
    for (int i = 1; i < stack.count && !own; ++i)
      if (stack.levels[i] && stack.levels[i]->m_hwnd == info->hwnd) own = stack.levels[i];
    if (own) {
      // The hook only posts. A choice carried out here would reach EndTracking and remove the hook
      // from inside its own call.
      PostCommandMessage(own, kMenuOwnMessage, own, own->Id());
    } else {
      // The message belongs to some other window, for instance one that holds the capture, yet the
      // pointer may be over an open level. GetWindowRect's right and bottom lie outside the
      // window, hence the strict comparisons.
      ZMenu* inside = nullptr;
      for (int i = 1; i < stack.count && !inside; ++i) {
        ZMenu* level = stack.levels[i];
        RECT r;
        if (level && level->m_hwnd && IsWindowVisible(level->m_hwnd) && GetWindowRect(level->m_hwnd, &r) &&
            info->pt.x >= r.left && info->pt.x < r.right && info->pt.y >= r.top && info->pt.y < r.bottom)
          inside = level;
      }
      if (inside) {
        if (move) PostCommandMessage(inside, kMenuTrackCursor, inside, inside->Id());
        else if (up) PostCommandMessage(inside, kMenuChooseHot, inside, inside->Id());
      } else if (!move && !up) {
        // A press outside every menu cancels.
        PostCommandMessage(stack.hooked, kMenuChooseItem, stack.hooked, 0);
      }
    }
  }
  return CallNextHookEx(stack.hook, code, wParam, lParam);
}

}  // namespace

namespace menu_levels {

bool InstallHook(ZMenu* menu) {
  PopupStack& stack = Stack();
  // hooked, not the hook handle, marks the stack as taken, so a second menu is refused until
  // RemoveHook has cleared it.
  if (stack.hooked) return false;
  stack.hook = SetWindowsHookExW(WH_MOUSE, &MenuMouseHookProc, nullptr, GetCurrentThreadId());
  stack.hooked = menu;
  return true;
}

void RemoveHook() {
  PopupStack& stack = Stack();
  if (stack.hook) UnhookWindowsHookEx(stack.hook);
  stack.hook = nullptr;
  // The grab is compared before hooked is cleared, and given up only if this menu still holds it.
  // Calling again with nothing installed does no harm.
  if (stack.hooked && ZWin3::s_keyboardGrab == stack.hooked) ZWin3::s_keyboardGrab = nullptr;
  stack.hooked = nullptr;
}

}  // namespace menu_levels

ZMenu* ZMenu::TrackingMenu() { return Stack().hooked; }

void ZMenu::CancelTracking() {
  // Index 0 names no item: FinishChoice then sets the command to 0 and ends the tracking.
  if (ZMenu* menu = Stack().hooked) PostCommandMessage(menu, kMenuChooseItem, menu, 0);
}

// ---- Starting and ending ----

void ZMenu::BeginTracking() {
  if (!IsTracking() && m_parent) PostCommandMessage(m_parent, kMenuTrackingStarts, this, m_id);
  // A refusal leaves the style bits and the hot item alone, so a caller has to ask IsTracking
  // afterwards, as ToggleKeyboardMode does.
  if (!menu_levels::InstallHook(this)) return;
  m_style |= kStyleTracking;
  // A hover highlight has to go first: SetHotItem returns early for an index that is already hot,
  // and the submenu under the pointer would not open.
  m_hotItem = 0;
  // The keys of every window come to the tracking menu.
  ZWin3::s_keyboardGrab = this;
}

// Comes last in a choice, after the deeper levels are closed. A popup dismisses itself here, while
// a bar stays and only loses its highlight.
void ZMenu::EndTracking() {
  if (Stack().hooked == this) menu_levels::RemoveHook();
  m_style &= ~(kStyleTracking | kStyleKeyboard);
  if (IsPopupLevel()) {
    Dismiss(0);
  } else {
    m_hotItem = 0;
    RedrawNow();
  }
  PostCommandMessage(GetNotifyTarget(), kMenuTrackingEnded, this, m_id);
}

void ZMenu::ToggleKeyboardMode() {
  if (IsTracking()) {
    ChooseItem(0);
    return;
  }
  m_style |= kStyleKeyboard;
  BeginTracking();
  // From no hot item, going back starts at m_firstItem + 2 and so tries the first real item,
  // m_firstItem + 1, before wrapping to the end.
  if (IsTracking()) MoveHot(-1, false);
}

// ---- The hot item ----

void ZMenu::NotifyHotItem(int id) {
  // Each level on the way up stores the id. The message of the topmost one carries only its own
  // m_id, so its command has to be in place before the target hears of the change.
  m_currentCommand = static_cast<uint16_t>(id);
  // A submenu level's target is the level that opened it, which passes the id on.
  const bool submenu = (m_style & kStyleSubmenu) != 0;
  SendCommandMessage(GetNotifyTarget(), kMenuHotChanged, this, submenu ? id : m_id);
}

// Reads the place recorded at the root, so the answer is the same from any level. The pointer
// leads into the menu's own item and is good only as long as that item is; null means no help
// text.
const ZStr* ZMenu::GetHotItemHelp() {
  ZMenu* root = Root();
  const ZMenuList* menus = root->m_menus;
  const ZMenuItemArray* menu = menus ? menus->GetAt(root->m_lastPlace) : nullptr;
  const ZMenuItemData* item = menu ? menu->GetAt(root->m_lastIndex) : nullptr;
  return item && !item->help.IsEmpty() ? &item->help : nullptr;
}

// Index 0 clears the highlight; an item that cannot be hot leaves everything as it was. With open,
// a submenu opened here gets its first item hot; with choose, an item without a submenu is chosen
// at once.
void ZMenu::SetHotItem(int index, bool open, bool choose) {
  ZMenuItemData* item = index ? ShownItem(index) : nullptr;
  if (index && !CanBeHot(item)) return;
  if (index == m_hotItem) {
    // An idle bar without the capture still clears its hover highlight.
    if (index == 0 && IsBar() && !IsTracking() && !(m_state & kStateCaptured)) RedrawNow();
    return;
  }
  ZMenu* root = Root();
  m_hotItem = index;
  // Recorded before the notification below, so that GetHotItemHelp already answers for the new
  // item when the target asks.
  root->m_lastPlace = m_shownMenu;
  root->m_lastIndex = index;
  RedrawNow();
  if (IsTracking()) {
    // The submenu of the previous item goes before a new one is pushed: a bar closes from level 1,
    // a popup at level 2 from level 3. The child pointer would otherwise name a closed level.
    CloseLevelsFrom(IsBar() ? 1 : m_level + 1);
    m_openChild = nullptr;
  }
  if (!item) {
    NotifyHotItem(0);
    return;
  }
  if (IsTracking() && item->submenu != 0) {
    int level = -1;
    if (ZMenu* child = PushPopupLevel(this, &level)) {
      ZRect r;
      GetItemRect(index, &r);
      // A popup's child opens beside the row, a bar's below the cell, each overlapping it
      // slightly; the insets turn inner coordinates into window ones. With insets of 3, a row with
      // right 150 and top 40 gives (151, 43), and a cell with left 60 and bottom 20 gives (63,
      // 22).
      const int x = (IsPopupLevel() ? r.right - 2 : r.left) + m_insetLeft;
      const int y = (IsPopupLevel() ? r.top : r.bottom - 1) + m_insetTop;
      child->OpenSubmenuLevel(level, root, item->submenu, x, y);
      if (child->IsTracking()) {
        m_openChild = child;
        if (open) child->MoveHot(1, false);
      } else {
        // Its menu number names no menu.
        CloseLevelsFrom(level);
      }
    }
  }
  NotifyHotItem(item->commandId);
  // The choice may end this level: nothing of it is touched afterwards.
  if (IsTracking() && item->submenu == 0 && choose) ChooseItem(index);
}

// m_firstItem itself is never a target: the real items run from m_firstItem + 1 to m_lastItem, and
// the search wraps between these. With first 1, last 5 and item 5 hot, a step forward tries 2.
int ZMenu::NextSelectable(int direction) {
  const int first = m_firstItem, last = m_lastItem;
  if (last < first + 1) return m_hotItem;
  int index = m_hotItem;
  if (m_firstMove == 1) {
    // A newly opened level: the first move reaches its first or last real item.
    index = direction > 0 ? first : last + 1;
    m_firstMove = 0;
  } else if (index == 0) {
    // Nothing hot: either way the first real item (a bar's keyboard activation goes back).
    index = direction > 0 ? first : first + 2;
  }
  // The count bounds the search when nothing can be hot; the index returned then is one that
  // SetHotItem refuses.
  for (int n = 0; n < last - first + 1; ++n) {
    index += direction > 0 ? 1 : -1;
    if (index > last) index = first + 1;
    if (index < first + 1) index = last;
    if (CanBeHot(ShownItem(index))) return index;
  }
  return index;
}

void ZMenu::MoveHot(int direction, bool open) { SetHotItem(NextSelectable(direction), open, false); }

// ---- Choosing ----

void ZMenu::ChooseItem(int index) {
  if (!IsTracking()) return;
  // The item chosen here is the one looked up, whatever another level highlighted last.
  if (index > 0) {
    Root()->m_lastPlace = m_shownMenu;
    Root()->m_lastIndex = index;
  }
  FinishChoice(index);
}

void ZMenu::FinishChoice(int index) {
  if (!IsTracking()) return;
  ZMenu* root = Root();
  const ZMenuList* menus = root->m_menus;
  // A submenu hands only the index upwards, so each level looks it up in the menu recorded at the
  // root, not in its own.
  const ZMenuItemArray* menu = menus && index > 0 ? menus->GetAt(root->m_lastPlace) : nullptr;
  const ZMenuItemData* item = menu ? menu->GetAt(index) : nullptr;
  // A popup item with a submenu cannot be chosen, but a bar item can: a second press on it ends
  // the tracking.
  if (item && ((item->flags & F::Disabled) || (IsPopupLevel() && item->submenu != 0))) return;
  m_currentCommand = item ? static_cast<uint16_t>(item->commandId) : 0;
  if (IsPopupLevel()) {
    // Set before the parent is told, because the parent's handling closes this level.
    m_modalDone = true;
    if (m_modalSignal) *m_modalSignal = true;
  } else {
    RedrawNow();
  }
  if (m_style & kStyleSubmenu) {
    if (ZMenu* parent = ParentLevel()) SendToLevel(parent, kMenuChooseItem, static_cast<uint16_t>(index));
    return;
  }
  // A popup closes only the levels above its own here; EndTracking dismisses the popup itself.
  CloseLevelsFrom(IsPopupLevel() ? m_level + 1 : 1);
  EndTracking();
}

void ZMenu::ChooseHot() {
  if (m_hotItem >= m_firstItem && m_hotItem <= m_lastItem && m_hotItem > 0) ChooseItem(m_hotItem);
}

// ---- Levels ----

ZMenu* ZMenu::ParentLevel() const {
  if (!(m_style & kStyleSubmenu)) return nullptr;
  return dynamic_cast<ZMenu*>(m_parent);
}

ZMenu* ZMenu::DeepestLevel() {
  ZMenu* level = this;
  // The guard ends the walk even if the child pointers should form a ring.
  for (int guard = 0; level->m_openChild && guard <= kMaxLevels; ++guard) level = level->m_openChild;
  return level;
}

void ZMenu::SendToLevel(ZMenu* level, uint16_t code, uint16_t id) { SendCommandMessage(level, code, this, id); }

// ---- Mouse ----

void ZMenu::FollowPointer(int x, int y) {
  SetArrowCursor();
  if (OverCloseButton(x, y)) {
    if (m_state & kStateCaptured) ReleaseMouse();
    SetHotItem(0, false, false);
    return;
  }
  if (IsBar() && !IsTracking()) {
    const ZRect inner = GetInnerRect();
    const bool inside = x >= inner.left && x <= inner.right && y >= inner.top && y <= inner.bottom;
    const bool captured = (m_state & kStateCaptured) != 0 && GetCapture() == m_hwnd;
    // The idle bar holds the capture while the pointer is inside, so that it also receives the
    // move that leaves it and can clear the hover highlight.
    if (inside && !captured) CaptureMouse();
    else if (!inside && captured) ReleaseMouse();
  }
  SetHotItem(HitTest(x, y, nullptr), false, false);
}

void ZMenu::OnMouseDown(ZMouseEvent event) {
  m_style &= ~kStyleKeyboard;
  // A press does nothing in a popup level; its items are chosen on release.
  if (IsPopupLevel()) return;
  if (m_hwnd)
    if (HWND top = GetAncestor(m_hwnd, GA_ROOT)) SetActiveWindow(top);
  if (IsTracking()) {
    ChooseItem(m_hotItem);
    return;
  }
  // The hover capture ends before tracking starts, since FollowPointer no longer manages it once
  // the menu tracks.
  if (m_state & kStateCaptured) ReleaseMouse();
  if (HitTest(event.x, event.y, nullptr) > 0) {
    BeginTracking();
    FollowPointer(event.x, event.y);
  }
}

void ZMenu::OnMouseMove(ZMouseEvent event) {
  // While a key is in use, mouse moves must not take the highlight from it; OnKeyUp lifts this for
  // the whole chain of levels.
  if (m_style & kStyleKeyboard) return;
  if (IsTracking() || IsBar()) FollowPointer(event.x, event.y);
}

void ZMenu::OnMouseUp(ZMouseEvent event) {
  if (!IsPopupLevel()) return;
  // A release where no move came first (a tap) finds its item all the same.
  FollowPointer(event.x, event.y);
  // Only the item under the pointer: a release over a disabled item (never hot) must not
  // choose the item highlighted before it.
  if (HitTest(event.x, event.y, nullptr) == m_hotItem) ChooseHot();
}

// ---- Keys ----

void ZMenu::OnKeyDown(const ZKeyPart& key, bool* handled) {
  if (!IsTracking()) return;
  m_style |= kStyleKeyboard;
  // The keyboard grab brings every key to the menu that began tracking, but the deepest open level
  // acts on it.
  DeepestLevel()->HandleKey(key, handled);
}

void ZMenu::HandleKey(const ZKeyPart& key, bool* handled) {
  m_style |= kStyleKeyboard;
  const bool popup = IsPopupLevel();
  ZMenuItemData* hot = ShownItem(m_hotItem);
  const bool hotOpen = hot && hot->submenu != 0 && m_openChild;
  switch (key.keyCode) {
    case VK_RETURN: *handled = true; ChooseItem(m_hotItem); return;
    // Escape leaves the whole menu, not one level: choice 0 travels up through FinishChoice to the
    // level that holds the hook.
    case VK_ESCAPE: *handled = true; ChooseItem(0); return;
    case VK_LEFT:
      *handled = true;
      if (!popup) MoveHot(-1, true);
      else if (ZMenu* parent = ParentLevel()) SendToLevel(parent, kMenuBack, m_id);
      return;
    case VK_RIGHT:
      *handled = true;
      if (!popup) MoveHot(1, true);
      else if (hotOpen) SendToLevel(m_openChild, kMenuForward, m_id);
      else if (ZMenu* parent = ParentLevel()) SendToLevel(parent, kMenuForward, m_id);
      return;
    case VK_UP:
      *handled = true;
      if (popup) MoveHot(-1, false);
      else if (hotOpen) SendToLevel(m_openChild, kMenuBackKey, m_id);
      return;
    case VK_DOWN:
      *handled = true;
      if (popup) MoveHot(1, false);
      else if (hotOpen) SendToLevel(m_openChild, kMenuForwardKey, m_id);
      return;
    default: return;
  }
}

void ZMenu::OnKeyUp(const ZKeyPart&, bool*) {
  for (ZMenu* level = this; level; level = level->m_openChild) level->m_style &= ~kStyleKeyboard;
}

void ZMenu::OnChar(ZCodedChar character, ZStr*, bool* handled) {
  if (!IsTracking()) return;
  ZMenu* target = DeepestLevel();
  const uint8_t key = MnemonicKeyOf(character);
  if (!key) return;
  for (int i = target->m_firstItem; i <= target->m_lastItem; ++i) {
    const ZMenuItemData* item = target->ShownItem(i);
    if (!item || (item->flags & (F::Disabled | F::Hidden)) || item->mnemonic != key) continue;
    *handled = true;
    // In a submenu the key chooses straight away. Elsewhere the first press only highlights the
    // item, and a second press on the hot one chooses it.
    const bool choose = (target->m_style & kStyleSubmenu) || i == target->m_hotItem;
    // Without this reset SetHotItem would see no change and return before the choice.
    if (choose) target->m_hotItem = 0;
    target->SetHotItem(i, true, choose);
    return;
  }
}

// ---- Commands ----

void ZMenu::OnCommand(uint16_t id, uint16_t code, HWND sender) {
  // Stands before the tracking test because the close button works on an idle menu too.
  if (m_closeButton.m_hwnd && sender == m_closeButton.m_hwnd && id == 1 && code == 1) {
    SendCommandMessage(GetNotifyTarget(), kMenuCloseClicked, this, m_id);
    return;
  }
  if (!IsTracking()) return;
  switch (code) {
    // FinishChoice, not ChooseItem: the latter would replace the place recorded at the root with
    // this level's own menu, and the index would name another item.
    case kMenuChooseItem: FinishChoice(id); return;
    case kMenuBack:
    // Only a bar reached by the sideways codes also makes the first item of the newly opened level
    // hot.
    case kMenuBackKey: MoveHot(-1, code == kMenuBack && IsBar()); return;
    case kMenuForward:
    case kMenuForwardKey: MoveHot(1, code == kMenuForward && IsBar()); return;
    case kMenuChooseHot:
      if (IsPopupLevel()) {
        POINT p;
        GetCursorPos(&p);
        if (m_hwnd) ScreenToClient(m_hwnd, &p);
        // The posted command carries no position, so the cursor is read now and brought to inner
        // coordinates: client x 30 with an inset of 3 is 27. It may have moved since the release,
        // hence the second hit test.
        if (HitTest(p.x - m_insetLeft, p.y - m_insetTop, nullptr) == m_hotItem) ChooseHot();
      }
      return;
    case kMenuTrackCursor:
      if (IsPopupLevel()) {
        POINT p;
        GetCursorPos(&p);
        if (m_hwnd) ScreenToClient(m_hwnd, &p);
        FollowPointer(p.x - m_insetLeft, p.y - m_insetTop);
      }
      return;
    case kMenuHotChanged: NotifyHotItem(id); return;
    default: return;
  }
}
