// ZMyWin: the step-name list over the three histories (the chart view's image and lines, the
// colour list, the mark table), Undo and Redo across them, and the Undo and Paste states.
#include "app/main_window.h"
#include "foundation/charset.h"
#include "toolkit/menu.h"
#include "window/clipboard.h"

namespace {

// Steps backwards and forwards through edits that are spread over separate histories. One list of
// step names gives the order: the first three letters of a name pick the history to step, and a
// continued mark ties a name to the one after it. Undo and Redo walk that list, repaint the views
// and then bring menu and toolbar into line with the new position.
enum : int { kCommandUndo = 201, kCommandRedo = 202, kCommandPaste = 205 };
enum : int { kMenuEnabled = 1, kMenuLabel = 10 };
enum : int { kToolEnabled = 3 };
// A Redo chain ends after this many steps even when the last is marked continued.
constexpr int kRedoStepLimit = 50;

enum class History { kNone, kImage, kColourList, kMarkTable };

History HistoryOf(const ZStr& name) {
  if (name.CharCount() < 3) return History::kNone;
  const ZStr prefix(name.Left(3));
  if (ZStr::CompareText("IMG", prefix) == 0) return History::kImage;
  if (ZStr::CompareText("CLT", prefix) == 0) return History::kColourList;
  if (ZStr::CompareText("MKT", prefix) == 0) return History::kMarkTable;
  return History::kNone;
}

}  // namespace

// True means that the prefix was known, not that the history had a step to take. An unknown name
// returns false, yet Undo and Redo still move past it.
bool ZMyWin::StepNamedHistory(const ZStr& name, bool redo) {
  switch (HistoryOf(name)) {
    case History::kImage:
      if (redo) m_chart.Redo();
      else m_chart.Undo();
      return true;
    case History::kColourList:
      if (m_colourList.m_undo.Step(redo)) m_colourList.m_undo.Refresh();
      return true;
    case History::kMarkTable:
      if (m_chart.m_markTable.Undo().Step(redo)) m_chart.m_markTable.Undo().Refresh();
      return true;
    case History::kNone:
      break;
  }
  return false;
}

void ZMyWin::PushStepName(const char* name, bool continued) {
  if (Recording()) m_stepNames.PushText(ZStr(name), continued ? 1 : 0);
}

void ZMyWin::RecordMarkTable() {
  if (Recording()) m_chart.m_markTable.Undo().Record();
}

void ZMyWin::RecordColourList() {
  if (Recording()) m_colourList.m_undo.Record();
}

void ZMyWin::UpdateUndoUi() {
  ZStr label = ChooseUiText("Undo", "元に戻す");
  if (m_stepNames.LoadCurrentName()) {
    label.PutText(" - ", 1);
    m_stepNames.m_currentName.AppendTo(label);
  }
  // The position counts the names currently applied: with five names, position 5 allows only Undo,
  // 3 allows both and 0 only Redo.
  const bool canUndo = m_stepNames.m_position >= 1;
  const bool canRedo = m_stepNames.m_position < m_stepNames.Count();
  if (ZMenu* menu = MenuBar()) {
    menu->SetItemState(1, kMenuLabel, kCommandUndo, 0, label);
    menu->SetItemState(1, kMenuEnabled, kCommandUndo, canUndo ? 1 : 0, ZStr());
    menu->SetItemState(1, kMenuEnabled, kCommandRedo, canRedo ? 1 : 0, ZStr());
  }
  // The toolbar takes the state first and the command last, the reverse of the menu calls above.
  m_mainToolBar.SetItemState(canUndo ? 1 : 0, kToolEnabled, kCommandUndo);
  m_mainToolBar.SetItemState(canRedo ? 1 : 0, kToolEnabled, kCommandRedo);
}

void ZMyWin::UpdatePasteState() {
  // A format of 0 counts as none and ends the test before the clipboard is asked.
  const bool paste = !m_noChart && !m_viewOnly && m_chart.m_clipboardFormat != 0 &&
                     ClipboardHasFormat(m_chart.m_clipboardFormat);
  if (ZMenu* menu = MenuBar()) menu->SetItemState(1, kMenuEnabled, kCommandPaste, paste ? 1 : 0, ZStr());
  m_mainToolBar.SetItemState(paste ? 1 : 0, kToolEnabled, kCommandPaste);
  UpdateUndoUi();
}

void ZMyWin::Undo() {
  m_recordColourUndo = 0;
  bool stepped = false;
  // For MKT (continued), CLT (continued), IMG (not), the walk starts at IMG. After each MoveBack
  // the flag read belongs to the name before: CLT and MKT keep the loop going, and the closing
  // name of the previous edit stops it.
  while (m_stepNames.LoadCurrentName()) {
    stepped = StepNamedHistory(m_stepNames.m_currentName, false) || stepped;
    m_stepNames.MoveBack();
    if (!m_stepNames.CurrentIsContinued()) break;
  }
  if (stepped) {
    m_chart.Redraw();
    m_colourList.Redraw();
  }
  m_recordColourUndo = 1;
  UpdateUndoUi();
}

void ZMyWin::Redo() {
  m_recordColourUndo = 0;
  bool stepped = false;
  for (int steps = 1;; ++steps) {
    // The position rests on the last applied name, so Redo moves first and steps afterwards. The
    // flag is then read from the name just redone, and the chain ends at the first one not
    // continued.
    if (!m_stepNames.MoveForward()) break;
    if (!m_stepNames.LoadCurrentName()) {
      // Gives the move back, so the position does not rest on a name that was not redone.
      m_stepNames.MoveBack();
      break;
    }
    stepped = StepNamedHistory(m_stepNames.m_currentName, true) || stepped;
    if (steps > kRedoStepLimit) break;
    if (!m_stepNames.CurrentIsContinued()) break;
  }
  if (stepped) {
    m_chart.Redraw();
    m_colourList.Redraw();
  }
  m_recordColourUndo = 1;
  UpdateUndoUi();
}
