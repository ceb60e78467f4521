// The process-wide key map of the text editor: (modifiers, virtual key) to an edit command
// number. It is made on the first editor's construction and freed by the cleanup chain.
#pragma once

#include <cstdint>

class ZApp;

// Edit commands (ZSEdit::RunCommand). 24 to 34 have no default key.
enum : int {
  kEditEnter = 1,
  kEditDelete = 2,
  kEditHome = 3,
  kEditEnd = 4,
  kEditLeft = 5,
  kEditRight = 6,
  kEditUp = 7,
  kEditDown = 8,
  kEditPageUp = 9,
  kEditPageDown = 10,
  kEditSelectAll = 11,
  kEditCut = 12,
  kEditCopy = 13,
  kEditPaste = 14,
  kEditUndo = 15,
  kEditRedo = 16,
  kEditInsertMode = 17,
  kEditBackspace = 18,
  kEditTop = 19,
  kEditBottom = 20,
  kEditWordLeft = 21,
  kEditWordRight = 22,
  kEditTab = 23,
  kEditClearAll = 24,
  kEditSelectWord = 25,
  kEditDeleteRowText = 26,
  kEditBeginSelection = 27,
  kEditClearSelection = 28,
  kEditToggleMacro = 31,
  kEditPlayMacro = 32,
  kEditLineStart = 33,
  kEditLineEnd = 34,
};

inline constexpr int kEditKeyStates = 8;   // Ctrl 1 + Shift 2 + Alt 4
inline constexpr int kEditKeyCodes = 128;

// The table state index of key-event modifier bits (0 Shift, 1 Ctrl, 2 Alt).
int EditKeyState(uint16_t modifiers);
// Makes the table with the default bindings once and installs its release.
void EnsureEditKeyMap();
// Cleanup hook: the hooks installed before it, then the table goes.
void FreeEditKeyMap(ZApp* app);
// The default bindings into a table of kEditKeyStates x kEditKeyCodes entries.
void BuildDefaultEditKeyMap(uint16_t* table);
// 0 for keys outside 0..127, unbound keys, or before the table exists.
int LookupEditKey(uint16_t modifiers, int32_t key);
