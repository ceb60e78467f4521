// ZEditCommandLink keeps the Edit commands of a window's menu and toolbar (Undo, Redo, Cut,
// Copy, Paste, Delete) enabled exactly when the attached text editor can carry them out. Its
// owner passes it the editor's notifications (455 selection, 456 selection dropped, 457 text
// copied) and asks it to refresh when the undo or clipboard state may have changed. An id of 0
// is no command.
#pragma once

#include <cstdint>

class ZMenu;
class ZSEdit;
class ZToolBar;

struct ZEditCommandLink {
  ZSEdit* editor = nullptr;
  ZMenu* menu = nullptr;
  ZToolBar* toolbar = nullptr;
  uint16_t undoId = 0;
  uint16_t redoId = 0;
  uint16_t cutId = 0;
  uint16_t copyId = 0;
  uint16_t pasteId = 0;
  uint16_t deleteId = 0;

  // Everything disabled, then Refresh when an editor is attached.
  void Reset();
  // Paste from the clipboard, Undo and Redo from the editor.
  void Refresh();
  // 455 enables Cut, Copy and Delete, 456 disables them, 457 enables Paste.
  void OnEditNotify(int code);

 private:
  void Enable(uint16_t id, bool on);
};
