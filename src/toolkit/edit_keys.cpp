/*
 * Keeps one table of commands for the process, with a block of 128 keys for each of the eight
 * modifier states. EnsureEditKeyMap allocates and fills it and hooks its release into the cleanup
 * chain. LookupEditKey answers 0 before that and again after FreeEditKeyMap.
 */
#include "toolkit/edit_keys.h"

#include <cstring>
#include <new>

#include "graphics/cleanup_chain.h"
#include "platform/win32.h"
#include "window/events.h"

namespace {

uint16_t* g_keyMap = nullptr;
ZCleanupLink g_keyMapLink;

}  // namespace

// The event's bits are in another order than the table's states, so each is mapped by itself; Ctrl
// with Shift gives 1 + 2 = 3.
int EditKeyState(uint16_t modifiers) {
  return ((modifiers & ZKeyPart::kCtrl) ? 1 : 0) + ((modifiers & ZKeyPart::kShift) ? 2 : 0) +
         ((modifiers & ZKeyPart::kAlt) ? 4 : 0);
}

void BuildDefaultEditKeyMap(uint16_t* table) {
  std::memset(table, 0, sizeof(uint16_t) * kEditKeyStates * kEditKeyCodes);
  auto bind = [table](int state, int key, int command) {
    // Ctrl+Z lands at 1 * 128 + 90 = 218.
    table[state * kEditKeyCodes + key] = static_cast<uint16_t>(command);
  };
  constexpr int kPlain = 0, kCtrl = 1, kShift = 2, kCtrlShift = 3, kAlt = 4;
  // Movements extend the selection with Shift.
  const struct {
    int key, command, ctrlCommand;
  } moves[] = {
      {VK_HOME, kEditHome, kEditTop},      {VK_END, kEditEnd, kEditBottom},
      {VK_LEFT, kEditLeft, kEditWordLeft}, {VK_RIGHT, kEditRight, kEditWordRight},
      {VK_UP, kEditUp, 0},                 {VK_DOWN, kEditDown, 0},
      {VK_PRIOR, kEditPageUp, 0},          {VK_NEXT, kEditPageDown, 0},
  };
  for (const auto& m : moves) {
    bind(kPlain, m.key, m.command);
    bind(kShift, m.key, m.command);
    // Keys with a 0 here stay unbound with Ctrl.
    if (m.ctrlCommand) {
      bind(kCtrl, m.key, m.ctrlCommand);
      bind(kCtrlShift, m.key, m.ctrlCommand);
    }
  }
  bind(kPlain, VK_RETURN, kEditEnter);
  bind(kPlain, VK_DELETE, kEditDelete);
  bind(kPlain, VK_INSERT, kEditInsertMode);
  bind(kPlain, VK_BACK, kEditBackspace);
  bind(kPlain, VK_TAB, kEditTab);
  bind(kCtrl, 'A', kEditSelectAll);
  bind(kCtrl, 'X', kEditCut);
  bind(kCtrl, 'C', kEditCopy);
  bind(kCtrl, 'V', kEditPaste);
  bind(kCtrl, 'Z', kEditUndo);
  bind(kCtrl, 'Y', kEditRedo);
  bind(kAlt, VK_BACK, kEditUndo);
}

void EnsureEditKeyMap() {
  if (g_keyMap) return;
  g_keyMap = new (std::nothrow) uint16_t[kEditKeyStates * kEditKeyCodes];
  // No hook is installed without a table, and the next call tries again.
  if (!g_keyMap) return;
  BuildDefaultEditKeyMap(g_keyMap);
  g_keyMapLink.Install(&FreeEditKeyMap);
}

void FreeEditKeyMap(ZApp* app) {
  g_keyMapLink.Run(app, [] {
    delete[] g_keyMap;
    // Cleared so that lookups answer 0 and EnsureEditKeyMap can build the table anew.
    g_keyMap = nullptr;
  });
}

int LookupEditKey(uint16_t modifiers, int32_t key) {
  if (!g_keyMap || key < 0 || key >= kEditKeyCodes) return 0;
  return g_keyMap[EditKeyState(modifiers) * kEditKeyCodes + key];
}
