// Undo and redo replay the recorded steps through the editing operations; a key macro replays
// commands and typed text.
#include <algorithm>
#include <new>

#include "toolkit/text_editor.h"

// ---- Steps --------------------------------------------------------------------------------

void ZSEditStep::Assign(const ZSEditStep& other) {
  // Copies the place and the kind only. The character and the text stay untouched, so a full copy
  // also needs SetChar and SetText, as PushStep does.
  column = other.column;
  row = other.row;
  kind = other.kind;
}

void ZSEditStep::SetChar(int32_t v, uint8_t c) {
  value = v;
  code = c;
}

// Gives the step its own copy of t and frees the text it held. Null leaves the step without text,
// and so does a failed allocation. As the old text is freed first, t must not be the step's own
// text.
void ZSEditStep::SetText(const ZStr* t) {
  delete text;
  text = t ? new (std::nothrow) ZStr(*t) : nullptr;
}

int32_t ZVarItem_ZSEdit::GetTypeId() const { return kVarItemEditStep; }

namespace {

// Returns null for a missing record or one of another type, which lets the replay loops pass over
// it. The type id check is what makes the cast below valid.
const ZSEditStep* StepOf(const ZVarItem* record) {
  if (!record || record->GetTypeId() != kVarItemEditStep) return nullptr;
  return &static_cast<const ZVarItem_ZSEdit*>(record)->m_step;
}

}  // namespace

// Stores a deep copy, so the list does not depend on the caller's step or its text. Returns false
// when no record can be allocated.
bool ZSEdit::PushStep(ZUndoHistory& list, const ZSEditStep& step) {
  auto* record = new (std::nothrow) ZVarItem_ZSEdit();
  if (!record) return false;
  record->m_step.Assign(step);
  record->m_step.SetChar(step.value, step.code);
  record->m_step.SetText(step.text);
  // A new record starts as "more follows"; CloseUndoGroup clears the mark on the last one of a
  // step.
  record->m_continued = 1;
  return list.Push(record);
}

void ZSEdit::RecordCharStep(uint16_t kind, uint32_t value, uint8_t code) {
  RecordCharStepAt(kind, value, code, m_column, m_multiLine ? CaretRowNumber() : 1);
}

void ZSEdit::RecordCharStepAt(uint16_t kind, uint32_t value, uint8_t code, int32_t column, int32_t row) {
  // Replay switches m_recording off, which keeps undo and redo from recording their own edits. A
  // private field records nothing.
  if (!m_recording || m_private || value == 0) return;
  ZSEditStep step;
  step.column = column;
  step.row = row;
  step.kind = kind;
  step.SetChar(static_cast<int32_t>(value), code);
  PushStep(m_undo, step);
}

void ZSEdit::RecordTextStep(uint16_t kind, const ZStr& text) {
  RecordTextStepAt(text, kind, m_column, m_multiLine ? CaretRowNumber() : 1);
}

void ZSEdit::RecordTextStepAt(const ZStr& text, uint16_t kind, int32_t column, int32_t row) {
  if (!m_recording || m_private || text.IsEmpty()) return;
  ZSEditStep step;
  step.column = column;
  step.row = row;
  step.kind = kind;
  // Value 0 marks a step that carries text; ReplayStep looks at the text before the character.
  step.SetChar(0, kCodeAnsi);
  step.text = new (std::nothrow) ZStr(text);
  PushStep(m_undo, step);
}

// Groups nest, and just the outermost close ends a step: from depth 2 the first call leaves 1 and
// returns, the second reaches 0 and marks the newest record.
void ZSEdit::CloseUndoGroup() {
  if (m_groupDepth > 0) --m_groupDepth;
  if (m_groupDepth != 0 || !m_recording || !m_undo.last) return;
  // The newest record ends the step.
  static_cast<ZVarItem*>(m_undo.last->element)->m_continued = 0;
}

bool ZSEdit::CanUndo() const { return m_undo.CanUndo(); }
bool ZSEdit::CanRedo() const { return m_undo.CanRedo(); }

// ---- Replay -------------------------------------------------------------------------------

// Replays run without drawing, without recording, in insert mode.
class ZSEdit::Replay {
 public:
  // Saves three flags and restores them when the object leaves its scope, whichever way the replay
  // ends. m_replaying is not saved but simply set to false at the end, so two of these must not
  // nest.
  explicit Replay(ZSEdit* e)
      : m_e(e), m_redraw(e->m_redrawOn), m_recording(e->m_recording), m_insert(e->m_insertMode) {
    e->m_redrawOn = false;
    e->m_recording = false;
    e->m_insertMode = true;
    e->m_replaying = true;
  }
  ~Replay() {
    m_e->m_redrawOn = m_redraw;
    m_e->m_recording = m_recording;
    m_e->m_insertMode = m_insert;
    m_e->m_replaying = false;
  }
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

 private:
  ZSEdit* m_e;
  bool m_redraw, m_recording, m_insert;
};

// Selects n characters from the caret on, counting a line end as one. With the caret at column 2
// of "abc" and n = 4, two steps reach the row's end, one crosses to the next row and the last one
// ends at column 2 there.
uint32_t ZSEdit::SelectCharacters(int32_t n) {
  BeginSelection();
  int32_t column = m_column;
  int32_t row = m_multiLine ? CaretRowNumber() : 1;
  ZListNode* node = m_multiLine ? NodeAtNumber(row) : nullptr;
  int32_t length = m_multiLine ? (node ? ZSEditRows::RowOf(node)->text.CharCount() : 0) : m_texts.caption.CharCount();
  // Moving right n times: along the row, then from its end to the start of the next row.
  while (n > 0) {
    const int32_t toEnd = length + 1 - column;
    // When n just reaches the end of the row, the selection stops there and leaves the line end
    // out.
    if (n <= toEnd) {
      column += n;
      break;
    }
    n -= toEnd;
    column = length + 1;
    // A single-line field has no node, and the last row has no next one: the selection then ends
    // with the text, even if n is not used up.
    if (!node || !node->next) break;
    node = node->next;
    --n;
    ++row;
    column = 1;
    length = ZSEditRows::RowOf(node)->text.CharCount();
  }
  GoTo(column, row);
  ClampColumnInRow(nullptr, true);
  return ExtendSelection();
}

// Puts the caret where the step was recorded and applies it, or its opposite when forward is
// false. Text is removed by selecting as many characters as it has; a single character is removed
// by Delete with no selection, which is why the selection is cleared first.
uint32_t ZSEdit::ReplayStep(const ZSEditStep& step, bool forward) {
  uint32_t mask = ClearSelection();
  mask |= SetCaretPos(step.column, step.row);
  const ZStr* text = step.text;
  const auto value = static_cast<uint32_t>(step.value);
  auto removeText = [&]() {
    mask |= SelectCharacters(text->CharCount());
    mask |= Delete();
  };
  switch (step.kind) {
    case kStepInserted:
      if (!forward) {
        if (text) removeText();
        else mask |= Delete();
      } else {
        mask |= text ? InsertTextAtCaret(*text) : InsertCharReplacing(value, step.code);
      }
      break;
    case kStepDeleted:
      if (forward) {
        if (text) removeText();
        else mask |= Delete();
      } else if (text) {
        mask |= InsertTextAtCaret(*text);
      } else if (step.code == kCodeControl && IsLineEndChar(value, step.code)) {
        // A deleted line end comes back as a line break of its kind.
        mask |= BreakLine(false, value, step.code);
      } else {
        mask |= InsertCharReplacing(value, step.code);
      }
      break;
    case kStepLineBreak:
      // Undoing a break deletes the line end at the recorded place, which joins the two rows
      // again.
      mask |= forward ? BreakLine(false, 0, 0) : Delete();
      break;
    default:
      break;
  }
  return mask;
}

// m_position is the newest record still applied. Records are replayed backwards until the one
// before has m_continued 0, since that one ends the previous step. With marks 0, 1, 0 and position
// 3, records 3 and 2 are undone and the position ends at 1.
uint32_t ZSEdit::Undo() {
  if (!CanUndo()) return kRedrawNone;
  {
    Replay replay(this);
    for (;;) {
      const ZSEditStep* step = StepOf(m_undo.GetAt(m_undo.m_position));
      if (step) ReplayStep(*step, false);
      if (m_undo.m_position > 0) --m_undo.m_position;
      const ZVarItem* before = m_undo.GetAt(m_undo.m_position);
      if (m_undo.m_position < 1 || !before || !before->m_continued) break;
    }
  }
  return kRedrawAll;
}

// The mirror of Undo: the position moves first, then the record there is replayed, up to and
// including the one whose m_continued is 0. With marks 0, 1, 0 and position 1, records 2 and 3 are
// replayed.
uint32_t ZSEdit::Redo() {
  if (!CanRedo()) return kRedrawNone;
  ClearSelection();
  {
    Replay replay(this);
    for (;;) {
      ++m_undo.m_position;
      const ZVarItem* record = m_undo.GetAt(m_undo.m_position);
      if (const ZSEditStep* step = StepOf(record)) ReplayStep(*step, true);
      if (!record || !record->m_continued || m_undo.m_position >= m_undo.Count()) break;
    }
  }
  return kRedrawAll;
}

// ---- Key macros ---------------------------------------------------------------------------

uint32_t ZSEdit::StartMacro() {
  // Starting a recording discards the macro recorded before.
  m_macroRecording = true;
  m_macro.m_limit = kMacroLimit;
  m_macro.m_base = 0;
  m_macro.Clear();
  Notify(kEditNotifyMacroStarted);
  return kRedrawStatus;
}

uint32_t ZSEdit::ToggleMacroRecording() {
  if (!m_macroRecording) return StartMacro();
  m_macroRecording = false;
  Notify(kEditNotifyMacroStopped);
  return kRedrawStatus;
}

// Reuses the step's fields: kind holds the command number and column the extend flag. No caret
// position is stored, so the macro plays from wherever the caret stands.
void ZSEdit::RecordMacroCommand(int command, bool extend) {
  if (!m_macroRecording || m_macroPaused || m_private) return;
  ZSEditStep step;
  step.kind = static_cast<uint16_t>(command);
  step.column = extend ? 1 : 0;
  PushStep(m_macro, step);
}

void ZSEdit::RecordMacroChar(uint32_t value, uint8_t code) {
  if (!m_macroRecording || m_macroPaused || m_private || value == 0) return;
  ZSEditStep step;
  step.kind = kMacroChar;
  step.SetChar(static_cast<int32_t>(value), code);
  PushStep(m_macro, step);
}

void ZSEdit::RecordMacroText(const ZStr& text) {
  if (!m_macroRecording || m_macroPaused || m_private || text.IsEmpty()) return;
  ZSEditStep step;
  step.kind = kMacroText;
  step.text = new (std::nothrow) ZStr(text);
  PushStep(m_macro, step);
}

uint32_t ZSEdit::PlayMacro() {
  // Recording must end before the loop: the replayed commands could otherwise append to the list
  // being read.
  if (m_macroRecording) {
    m_macroRecording = false;
    Notify(kEditNotifyMacroStopped);
  }
  const bool redraw = m_redrawOn;
  // Only drawing is held back. Unlike in Undo and Redo, m_recording stays as it is, so the macro's
  // edits can be recorded for undo.
  m_redrawOn = false;
  for (int32_t i = 1; i <= m_macro.Count(); ++i) {
    const ZSEditStep* step = StepOf(m_macro.GetAt(i));
    if (!step) continue;
    if (step->kind == kMacroChar) {
      InsertAtCaret(static_cast<uint32_t>(step->value), step->code, nullptr, true, true);
    } else if (step->kind == kMacroText) {
      if (step->text) InsertAtCaret(0, kCodeAnsi, step->text, true, true);
    } else {
      RunCommand(step->kind, step->column != 0);
    }
  }
  m_redrawOn = redraw;
  return kRedrawAll;
}
