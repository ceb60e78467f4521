/*
 * Turns the editor's state and notifications into enabled or disabled menu items and toolbar
 * buttons, with every change going through Enable.
 */
#include "toolkit/edit_command_link.h"

#include "toolkit/menu.h"
#include "toolkit/text_editor.h"
#include "toolkit/toolbar.h"
#include "window/clipboard.h"

namespace {

constexpr int kMenuEnable = 1;
constexpr int kToolBarEnable = 3;

bool ClipboardHasText() {
  // A format number of 0 means there is no such format to ask for.
  const uint16_t own = GetStringClipboardFormat();
  return ClipboardHasFormat(CF_TEXT) || ClipboardHasFormat(CF_UNICODETEXT) || (own != 0 && ClipboardHasFormat(own));
}

}  // namespace

void ZEditCommandLink::Enable(uint16_t id, bool on) {
  if (id == 0) return;
  // Without a shown menu, the change goes to menu 1.
  if (menu) menu->SetItemState(menu->m_shownMenu > 0 ? menu->m_shownMenu : 1, kMenuEnable, id, on ? 1 : 0, ZStr());
  if (toolbar) toolbar->SetItemState(on ? 1 : 0, kToolBarEnable, id);
}

void ZEditCommandLink::Reset() {
  // Cut, Copy and Delete stay off here until a selection notification arrives, because Refresh
  // sets only Paste, Undo and Redo.
  for (uint16_t id : {cutId, copyId, pasteId, deleteId, undoId, redoId}) Enable(id, false);
  if (editor) Refresh();
}

void ZEditCommandLink::Refresh() {
  if (!editor) return;
  Enable(pasteId, ClipboardHasText());
  Enable(undoId, editor->CanUndo());
  Enable(redoId, editor->CanRedo());
}

void ZEditCommandLink::OnEditNotify(int code) {
  if (!editor) return;
  switch (code) {
    case kEditNotifySelection:
    case kEditNotifySelectionDropped:
      for (uint16_t id : {cutId, copyId, deleteId}) Enable(id, code == kEditNotifySelection);
      break;
    case kEditNotifyCopied:
      Enable(pasteId, true);
      break;
    default:
      break;
  }
}
