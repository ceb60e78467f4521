// Keys, the command dispatcher, caret movements and the selection.
#include <algorithm>

#include "toolkit/text_editor.h"

namespace {

// Turns key presses into editor commands, moves the caret and keeps the selection in step with it.
// HandleKey looks a key up and passes the command to RunCommand, which calls the movement, editing
// or selection method and ORs the redraw bits they return. The caret is m_column, counted from 1
// up to one past the last character, on row m_topRow + m_screenRow - 1. Movements set these fields
// first and then go through FinishMove, where ExtendSelection carries the selection end to the
// caret. An anchor thus has to be set before the movement that is to stretch the selection.
bool IsLineEndMarker(const ZCodedChar& c) {
  return c.code == kCodeControl && (c.value == kEditCrMark || c.value == kEditLfMark || c.value == kEditCrLfMark);
}

bool IsEndOfText(const ZCodedChar& c) { return c.code == kCodeControl && c.value == kEditEndOfText; }

// Line ends and the end of the text count as delimiters of words.
bool IsDelimiter(const ZCodedChar& c) { return IsLineEndMarker(c) || IsEndOfText(c) || IsWordDelimiter(c); }

}  // namespace

// The hooks for subclasses do nothing here.
void ZSEdit::PreTranslateEditKey(const ZKeyPart&, bool*) {}
void ZSEdit::OnKeyHook(const ZKeyPart&) {}
// Runs before an insertion. Setting the flag stops it, and a single character goes in as the hook
// leaves it in ZEditInput; a text goes in as passed.
void ZSEdit::FilterChar(ZEditInput*, const ZStr*, bool*) {}
void ZSEdit::OnCharHook(const ZEditInput&, const ZStr*) {}

// A false *handled hands the key back to the caller. A key taken by PreTranslateEditKey counts as
// handled but runs no command and skips OnKeyHook.
uint32_t ZSEdit::HandleKey(const ZKeyPart& key, bool* handled) {
  *handled = true;
  if (!m_multiLine && key.keyCode == VK_TAB) {
    *handled = false;  // Tab stays with the dialog's navigation
    return kRedrawNone;
  }
  bool taken = false;
  PreTranslateEditKey(key, &taken);
  if (taken) return kRedrawNone;
  // A read-only editor looks up no command at all, so caret keys go back unhandled as well.
  if (!m_readOnly) {
    const int command = LookupEditKey(key.modifiers, key.keyCode);
    if (command > 0) {
      const uint32_t mask = RunCommand(command, (key.modifiers & ZKeyPart::kShift) != 0);
      OnKeyHook(key);
      return mask;
    }
  }
  *handled = false;
  return kRedrawNone;
}

uint32_t ZSEdit::RunCommand(int command, bool extend) {
  // Brings the selection end to the caret before the command runs. With no active selection the
  // anchor comes along, so a selection started below begins where the caret stands now.
  uint32_t mask = ExtendSelection();
  // These two control the macro itself; recorded, they would become steps of the macro they start,
  // stop or play.
  if (command != kEditToggleMacro && command != kEditPlayMacro) RecordMacroCommand(command, extend);
  if (extend && !m_selActive) {
    if (m_selKind == kSelectNone) m_selKind = kSelectStream;
    mask |= BeginSelection();
    mask |= ExtendSelection();
    m_selActive = true;
  }
  // What the command does inside is replayed by the command itself: nothing more is recorded.
  const bool paused = m_macroPaused;
  m_macroPaused = true;
  // A command refused through this flag has still been passed to the macro recorder above, and the
  // clearing step after the switch still runs for it.
  const bool noEdits = m_editsRefused;
  switch (command) {
    case kEditEnter:
      if (noEdits) break;
      // The value 0 makes BreakLine use m_defaultEndKind for the new line end.
      if (m_multiLine) mask |= BreakLine(false, 0, 0);
      else m_lastAction = kActionEnter;
      break;
    case kEditDelete:
      if (!noEdits) mask |= Delete();
      break;
    case kEditHome: mask |= MoveHome(); break;
    case kEditEnd: mask |= MoveEnd(); break;
    case kEditLeft: mask |= MoveLeft(); break;
    case kEditRight: mask |= MoveRight(); break;
    case kEditUp: mask |= MoveUp(); break;
    case kEditDown: mask |= MoveDown(); break;
    case kEditPageUp: mask |= PageUp(); break;
    case kEditPageDown: mask |= PageDown(); break;
    case kEditSelectAll: mask |= SelectAll(); break;
    case kEditCut:
      if (!noEdits) mask |= Cut();
      break;
    case kEditCopy: mask |= Copy(); break;
    case kEditPaste:
      if (!noEdits) mask |= Paste();
      break;
    case kEditUndo: mask |= Undo(); break;
    case kEditRedo: mask |= Redo(); break;
    case kEditInsertMode:
      if (noEdits) break;
      m_insertMode = !m_insertMode;
      mask |= kRedrawStatus;
      break;
    case kEditBackspace:
      if (!noEdits) mask |= Backspace();
      break;
    case kEditTop: mask |= MoveToTop(); break;
    case kEditBottom: mask |= MoveToBottom(); break;
    case kEditWordLeft: mask |= MoveWordLeft(); break;
    case kEditWordRight: mask |= MoveWordRight(); break;
    case kEditTab:
      if (!noEdits) mask |= InsertChar(kEditTabMark, kCodeControl);
      break;
    case kEditClearAll:
      if (!noEdits) mask |= SetText(ZStr(), true);
      break;
    case kEditSelectWord: mask |= SelectWord(); break;
    case kEditDeleteRowText: mask |= DeleteRowText(); break;
    case kEditBeginSelection: BeginSelection(); break;
    case kEditClearSelection: mask |= ClearSelection(); break;
    case kEditToggleMacro: mask |= ToggleMacroRecording(); break;
    case kEditPlayMacro: mask |= PlayMacro(); break;
    case kEditLineStart: mask |= MoveLineStart(); break;
    case kEditLineEnd: mask |= MoveLineEnd(); break;
    default: break;
  }
  m_macroPaused = paused;
  // Without extend, a command ends by dropping the selection, which is how a plain arrow key
  // collapses it. The commands listed here set up or manage the selection or a macro themselves,
  // so their result has to survive.
  if (!extend) {
    switch (command) {
      case kEditSelectAll:
      case kEditBeginSelection:
      case kEditClearSelection:
      case kEditToggleMacro:
      case kEditPlayMacro:
        return mask;
      default:
        mask |= ClearSelection();
    }
  }
  return mask;
}

// ---- Movements ----------------------------------------------------------------------------

namespace {
constexpr bool kVertical = true;
constexpr bool kAlong = false;
}  // namespace

// Common end of the movements. The clamp comes before ExtendSelection so that the selection end
// takes the corrected column, and before m_caretX is remembered for later vertical moves.
uint32_t ZSEdit::FinishMove(bool vertical) {
  ClampColumnInRow(nullptr, true);
  const uint32_t mask = ExtendSelection();
  // Vertical moves keep aiming at the remembered x.
  if (!vertical) m_rememberedX = m_caretX;
  return mask;
}

// At the first allowed column the caret goes to the end of the row above; MoveUp has to run first
// because MoveEnd measures the row the caret is on by then.
uint32_t ZSEdit::MoveLeft() {
  uint32_t mask = kRedrawStatus;
  if (m_column - 1 < m_minColumn) {
    if (m_multiLine && CaretRowNumber() > 1) {
      mask |= MoveUp();
      mask |= MoveEnd();
    } else {
      m_column = m_minColumn;
    }
  } else {
    --m_column;
  }
  mask |= FinishMove(kAlong);
  return mask;
}

uint32_t ZSEdit::MoveRight() {
  uint32_t mask = kRedrawStatus;
  if (m_multiLine && m_column > CaretText().CharCount() && CaretRowNumber() < m_rows.Count()) {
    // MoveHome also resets the remembered x to the start of the row, so MoveDown lands at the
    // start of the next one.
    mask |= MoveHome();
    mask |= MoveDown();
  } else {
    ++m_column;
  }
  mask |= FinishMove(kAlong);
  return mask;
}

uint32_t ZSEdit::MoveHome() {
  m_column = 1;
  uint32_t mask = kRedrawStatus | ScrollToCaretH();
  mask |= FinishMove(kAlong);
  return mask;
}

uint32_t ZSEdit::MoveEnd() {
  m_column = CaretText().CharCount() + 1;
  uint32_t mask = kRedrawStatus | ScrollToCaretH();
  mask |= FinishMove(kAlong);
  return mask;
}

uint32_t ZSEdit::MoveUp() {
  if (!m_multiLine) return kRedrawNone;
  uint32_t mask = kRedrawStatus;
  if (m_screenRow > 1) {
    --m_screenRow;
  } else if (m_topRow > 1) {
    --m_topRow;
    mask = kRedrawScrolledUp;
  }
  m_column = XToColumn(CaretText(), m_rememberedX);
  mask |= FinishMove(kVertical);
  return mask;
}

uint32_t ZSEdit::MoveDown() {
  if (!m_multiLine) return kRedrawNone;
  uint32_t mask = kRedrawStatus;
  if (CaretRowNumber() < m_rows.Count()) {
    ++m_screenRow;
    // With 10 visible rows, m_topRow 1 and m_screenRow 10, the step gives 11, so m_topRow becomes
    // 2 and m_screenRow 10 again: the caret is on row 11.
    if (m_screenRow > m_visibleRows) {
      ++m_topRow;
      --m_screenRow;
      mask |= kRedrawScrolledDown;
    }
    m_column = XToColumn(CaretText(), m_rememberedX);
  }
  mask |= FinishMove(kVertical);
  return mask;
}

uint32_t ZSEdit::PageUp() {
  if (!m_multiLine) return kRedrawNone;
  if (m_topRow <= 1) return MoveToTop();
  // One row stays in view as overlap: with 10 visible rows, top row 25 becomes 16 and row 25 is
  // now the last one shown. m_screenRow is kept.
  m_topRow = std::max(1, m_topRow - (m_visibleRows - 1));
  m_column = XToColumn(CaretText(), m_rememberedX);
  uint32_t mask = kRedrawAll;
  mask |= FinishMove(kVertical);
  return mask;
}

uint32_t ZSEdit::PageDown() {
  if (!m_multiLine) return kRedrawNone;
  const int32_t m = m_rows.Count() - m_visibleRows;
  if (m < 0 || m_topRow >= m + 1) return MoveToBottom();
  // The top row stops where the last row is still at the bottom. With 100 rows and 10 visible, m
  // is 90, so from top row 85 the result is min(94, 91) = 91.
  m_topRow = std::min(m_topRow + m_visibleRows - 1, m + 1);
  m_column = XToColumn(CaretText(), m_rememberedX);
  uint32_t mask = kRedrawAll;
  mask |= FinishMove(kVertical);
  return mask;
}

uint32_t ZSEdit::MoveToTop() {
  m_column = 1;
  m_topRow = 1;
  m_screenRow = 1;
  m_hOffset = 0;
  uint32_t mask = kRedrawAll | ScrollToCaretH();
  mask |= FinishMove(kAlong);
  return mask;
}

uint32_t ZSEdit::MoveToBottom() {
  if (m_multiLine) {
    const int32_t rows = std::max(m_rows.Count(), 1);
    // With 100 rows and m_fullRows 10 this gives top row 91 and screen row 10; with 3 rows, top
    // row 1 and screen row 3. An empty list counts as one row.
    m_topRow = std::max(1, rows - m_fullRows + 1);
    m_screenRow = std::min<int32_t>(m_fullRows, rows);
  }
  m_column = 1;
  return kRedrawAll | MoveEnd();
}

// ---- Words --------------------------------------------------------------------------------

namespace {

// One position left or right over the text, crossing row ends; false at the start or end.
struct Walker {
  ZSEdit* e;
  uint32_t mask = 0;
  // Changes m_column directly, without clamping or extending the selection, so whoever uses the
  // walker has to finish with FinishMove. From column 1 it goes to the position after the last
  // character of the row above, where the line end is read.
  bool Back() {
    if (e->m_column > 1) {
      --e->m_column;
      return true;
    }
    if (!e->m_multiLine || e->m_topRow + e->m_screenRow - 1 <= 1) return false;
    mask |= e->MoveUp();
    e->m_column = e->GetCurrentText().CharCount() + 1;
    return true;
  }
  bool Forward() {
    const int32_t length = e->GetCurrentText().CharCount();
    if (e->m_column <= length) {
      ++e->m_column;
      return true;
    }
    if (!e->m_multiLine || e->m_topRow + e->m_screenRow - 1 >= e->m_rows.Count()) return false;
    mask |= e->MoveDown();
    e->m_column = 1;
    return true;
  }
  bool AtStart() const { return e->m_column <= 1 && (!e->m_multiLine || e->m_topRow + e->m_screenRow - 1 <= 1); }
};

}  // namespace

// Goes back over delimiters, then over the word, and stops on the delimiter before it or at the
// start of the text. In "ab cd" with the space as delimiter, column 5 goes back to 3.
uint32_t ZSEdit::MoveWordStart() {
  Walker w{this};
  while (!w.AtStart() && IsDelimiter(GetCharAtCaret()) && w.Back()) {
  }
  while (!w.AtStart() && !IsDelimiter(GetCharAtCaret()) && w.Back()) {
  }
  // The walk overshot onto the delimiter, so one step forward reaches the word: column 3 becomes 4
  // in that example.
  if (IsDelimiter(GetCharAtCaret())) w.Forward();
  uint32_t mask = w.mask | kRedrawStatus | ScrollToCaretH();
  mask |= FinishMove(kAlong);
  return mask;
}

// Stops on the delimiter right after the word, and does not move at all when the caret is already
// on a delimiter.
uint32_t ZSEdit::MoveWordEnd() {
  Walker w{this};
  while (!IsDelimiter(GetCharAtCaret()) && w.Forward()) {
  }
  uint32_t mask = w.mask | kRedrawStatus | ScrollToCaretH();
  mask |= FinishMove(kAlong);
  return mask;
}

uint32_t ZSEdit::MoveWordLeft() {
  Walker w{this};
  // The first step leaves the current word's start; without it MoveWordStart would keep a caret
  // there in place. From column 4 of "ab cd" the walk reaches column 2, then the word start at 1.
  w.Back();
  // A line end stops the walk, so from the start of a row the caret rests at the end of the row
  // above before it enters that row's last word.
  while (IsDelimiter(GetCharAtCaret()) && !IsLineEndMarker(GetCharAtCaret()) && w.Back()) {
  }
  if (!IsDelimiter(GetCharAtCaret())) return w.mask | kRedrawStatus | MoveWordStart();
  uint32_t mask = w.mask | kRedrawStatus | ScrollToCaretH();
  mask |= FinishMove(kAlong);
  return mask;
}

uint32_t ZSEdit::MoveWordRight() {
  Walker w{this};
  uint32_t mask = MoveWordEnd();
  w.Forward();
  // Line ends are skipped here, unlike in MoveWordLeft, so the caret can cross empty rows to the
  // next word. At the end of the text Forward returns false and ends the loop.
  while (IsDelimiter(GetCharAtCaret()) && w.Forward()) {
  }
  mask |= w.mask | kRedrawStatus | ScrollToCaretH();
  mask |= FinishMove(kAlong);
  return mask;
}

uint32_t ZSEdit::MoveLineStart() { return MoveHome(); }

uint32_t ZSEdit::MoveLineEnd() {
  uint32_t mask = kRedrawNone;
  // Rows ending in a lone LF are passed over: with rows ending LF, LF and CR LF, the caret goes
  // from the first to the end of the third.
  while (m_multiLine && CaretRowNumber() < m_rows.Count()) {
    const ZSEditLineData* row = CaretRow();
    if (!row || !row->HasLineEnd() || row->EndKind() != kEndLf) break;
    mask |= MoveDown();
  }
  return mask | MoveEnd();
}

// ---- Selection ----------------------------------------------------------------------------

uint32_t ZSEdit::BeginSelection() {
  if (m_selActive) return kRedrawNone;
  if (m_selKind == kSelectNone) m_selKind = kSelectStream;
  // Anchor and end start out equal, an empty selection that the following movements stretch.
  m_anchorColumn = m_endColumn = m_column;
  m_anchorRow = m_endRow = m_multiLine ? CaretRowNumber() : 1;
  m_selActive = true;
  if (m_selKind == kSelectRows) MarkLineSelection(true);
  return kRedrawNone;
}

// Runs on every finished movement, with or without a selection. While none is active the anchor
// follows the caret.
uint32_t ZSEdit::ExtendSelection() {
  const int32_t row = m_multiLine ? CaretRowNumber() : 1;
  if (m_selKind == kSelectRows) {
    // The old range has to be unmarked while m_endRow still holds its old value. With anchor 2 and
    // the end going from 5 to 3, rows 2 to 5 are unmarked and 2 to 3 marked; otherwise 4 and 5
    // would keep their marks.
    MarkLineSelection(false);
    const int32_t before = m_endRow;
    m_endRow = row;
    if (!m_selActive) m_anchorRow = row;
    MarkLineSelection(true);
    return m_endRow != before ? kRedrawAll : kRedrawNone;
  }
  if (m_selActive && m_endColumn == m_column && m_endRow == row) return kRedrawNone;
  const int32_t before = m_endRow;
  m_endColumn = m_column;
  m_endRow = row;
  if (!m_selActive) {
    m_anchorColumn = m_column;
    m_anchorRow = row;
  }
  return m_endRow == before ? kRedrawCaretRow : kRedrawAll;
}

uint32_t ZSEdit::ClearSelection() {
  uint32_t mask = kRedrawNone;
  if (m_selActive) {
    // Asked before m_selActive is reset, while the selection still exists.
    const bool nonEmpty = HasNonEmptySelection();
    MarkLineSelection(false);
    m_selActive = false;
    if (nonEmpty) Notify(kEditNotifySelectionDropped);
    mask = kRedrawAll;
  }
  // Reset last, because MarkLineSelection returns at once unless the kind is still kSelectRows.
  m_selKind = kSelectNone;
  return mask;
}

uint32_t ZSEdit::SelectAll() {
  // BeginSelection does nothing while a selection is active, so an old one has to go first or its
  // anchor would stay.
  uint32_t mask = ClearSelection();
  mask |= MoveToTop();
  mask |= BeginSelection();
  mask |= MoveToBottom();
  return mask;
}

// The end column lies one past the word: with the caret on "d" in "ab cd", the anchor is 4 and the
// end 6.
uint32_t ZSEdit::SelectWord() {
  uint32_t mask = ClearSelection();
  mask |= MoveWordStart();
  mask |= BeginSelection();
  mask |= MoveWordEnd();
  return mask | kRedrawCaretRow;
}

void ZSEdit::MarkLineSelection(bool on) {
  if (!m_multiLine || m_selKind != kSelectRows || m_anchorRow < 1) return;
  // The caret may be above the anchor, so the two rows are put in order before the walk down the
  // list.
  const int32_t first = std::min(m_anchorRow, m_endRow);
  const int32_t last = std::max(m_anchorRow, m_endRow);
  ZListNode* node = NodeAtNumber(first);
  for (int32_t r = first; node && r <= last; ++r, node = node->next) {
    ZSEditLineData* row = ZSEditRows::RowOf(node);
    if (on) row->marks |= ZSEditLineData::kInLineSelection;
    else row->marks &= static_cast<uint16_t>(~ZSEditLineData::kInLineSelection);
  }
}
