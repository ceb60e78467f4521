// Insertion, line breaking and deletion. Every operation records its steps at the caret
// before it changes anything, inside one undo group (text_editor_undo.cpp).
#include <algorithm>

#include "foundation/string_iter.h"
#include "toolkit/text_editor.h"

namespace {

void InsertTextAt(ZStr& s, int32_t column, const ZStr& text) {
  ZStrIter it;
  it.Init(s);
  it.Seek(column);
  it.InsertText(text);
}

void InsertCharAt(ZStr& s, int32_t column, uint32_t value, uint8_t code) {
  ZStrIter it;
  it.Init(s);
  it.Seek(column);
  it.InsertChar(value, code);
}

void DeleteChars(ZStr& s, int32_t column, int32_t n) {
  if (n <= 0 || column > s.CharCount()) return;
  ZStrIter it;
  it.Init(s);
  it.Seek(column);
  it.Delete(n);
}

// Characters column.. of a row cut off and handed back.
ZStr CutFrom(ZStr& s, int32_t column) {
  ZStr rest;
  if (column > s.CharCount()) return rest;
  rest.SetRange(s.MidFrom(column), 0);
  ZStrIter it;
  it.Init(s);
  it.Seek(column);
  it.DeleteRest();
  return rest;
}

// An undo group: the records pushed while the outermost one is open form one step.
class UndoGroup {
 public:
  explicit UndoGroup(ZSEdit* e) : m_e(e) { ++m_e->m_groupDepth; }
  ~UndoGroup() { m_e->CloseUndoGroup(); }
  UndoGroup(const UndoGroup&) = delete;
  UndoGroup& operator=(const UndoGroup&) = delete;

 private:
  ZSEdit* m_e;
};

}  // namespace

// ---- Insertion ----------------------------------------------------------------------------

bool ZSEdit::EndsLine(const ZCodedChar& c) const {
  if (m_replaying) return c.code == kCodeControl && IsLineEndChar(c.value, c.code);
  return IsLineEndChar(c.value, c.code);
}

uint32_t ZSEdit::InsertAtCaret(uint32_t value, uint8_t code, const ZStr* text, bool, bool measure) {
  const bool isText = text && !text->IsEmpty();
  if (!isText && value == 0) return kRedrawNone;
  m_lastTyped = value;
  UndoGroup group(this);
  uint32_t mask = kRedrawCaretRow;
  ZEditInput input{value, code};
  bool reject = false;
  FilterChar(&input, isText ? text : nullptr, &reject);
  m_lastInsertAccepted = !reject;
  if (!reject) {
    m_modified = true;
    m_changed = true;
    bool selectionDeleted = false;
    if (m_selActive && m_typingReplaces) {
      mask |= Delete();
      selectionDeleted = true;
    }
    ZStr& row = CaretText();
    const int32_t count = isText ? text->CharCount() : 1;
    if (!m_insertMode && !selectionDeleted && !m_replaying) {
      // Overwrite: what lies under the new characters goes first, recorded as deleted.
      const int32_t n = std::min(count, row.CharCount() - m_column + 1);
      if (n == 1) {
        const ZCodedChar under = ZStr::CharAt(row, m_column);
        RecordCharStep(kStepDeleted, under.value, under.code);
      } else if (n > 1) {
        RecordTextStep(kStepDeleted, ZStr(row.Mid(m_column, n)));
      }
      DeleteChars(row, m_column, n);
    }
    if (isText) {
      RecordTextStep(kStepInserted, *text);
      RecordMacroText(*text);
      InsertTextAt(row, m_column, *text);
    } else {
      RecordCharStep(kStepInserted, input.value, input.code);
      RecordMacroChar(input.value, input.code);
      InsertCharAt(row, m_column, input.value, input.code);
    }
    CaretTextChanged();
    m_column += count;
    mask |= ClearSelection();
    OnCharHook(input, isText ? text : nullptr);
  }
  ClampColumnInRow(nullptr, measure);
  m_rememberedX = m_caretX;
  if (!reject) m_lastAction = kActionChanged;
  return mask;
}

uint32_t ZSEdit::InsertChar(uint32_t value, uint8_t code) { return InsertAtCaret(value, code, nullptr, true, true); }

uint32_t ZSEdit::InsertCharReplacing(uint32_t value, uint8_t code) {
  const ZStr empty;
  return InsertAtCaret(value, code, &empty, true, false);
}

uint32_t ZSEdit::InsertPieces(const ZStr& text, ZStr* inserted) {
  uint32_t mask = kRedrawNone;
  int lineEnds = 0;
  ZStr run;
  run.Reserve(512, false);
  auto flush = [&]() {
    if (run.IsEmpty()) return;
    mask |= InsertAtCaret(0, kCodeAnsi, &run, true, false);
    if (m_lastInsertAccepted) run.AppendTo(*inserted);
    run.Clear();
  };
  ZStrIter it;
  it.InitReadOnly(text);
  it.First(true);
  while (!it.AtEnd()) {
    ZCodedChar c = it.GetChar();
    it.Next(true);
    if (!EndsLine(c)) {
      run.AppendChar(c.value, c.code);
      continue;
    }
    flush();
    if (!m_multiLine) continue;  // a field has one line: its line ends go
    // A CR (either charset) right before an LF (either charset) is one CR LF; the steps that
    // undo replays hold every line end as it was.
    const bool cr = (c.code == kCodeAnsi && c.value == '\r') || (c.code == kCodeControl && c.value == kEditCrMark);
    if (cr && !m_replaying && !it.AtEnd()) {
      const ZCodedChar n = it.GetChar();
      if ((n.code == kCodeAnsi && n.value == '\n') || (n.code == kCodeControl && n.value == kEditLfMark)) {
        it.Next(true);
        c = ZCodedChar{kEditCrLfMark, kCodeControl};
      }
    }
    const ZCodedChar marker{LineEndMarker(LineEndKindOf(c.value, c.code)), kCodeControl};
    mask |= BreakLine(true, marker.value, marker.code);
    inserted->AppendChar(marker.value, marker.code);
    ++lineEnds;
  }
  flush();
  if (m_multiLine) {
    m_rows.RenumberFrom(CaretRowNumber());
    if (lineEnds > 1) mask |= kRedrawAll;
  }
  return mask;
}

uint32_t ZSEdit::InsertTextAtCaret(const ZStr& text) {
  if (text.IsEmpty()) return kRedrawNone;
  UndoGroup group(this);
  uint32_t mask = kRedrawCaretRow;
  if (m_selActive && m_typingReplaces) mask |= Delete();
  ZStr& row = CaretText();
  if (!m_insertMode && !m_replaying) {
    // Overwriting with a text of several lines replaces as many characters of the caret row
    // as the text has characters on its lines; they go first, as one deleted step.
    int32_t characters = 0;
    ZStrIter it;
    it.InitReadOnly(text);
    for (it.First(true); !it.AtEnd(); it.Next(true)) {
      const ZCodedChar c = it.GetChar();
      characters += EndsLine(c) ? 0 : 1;
    }
    const int32_t n = std::min(characters, row.CharCount() - m_column + 1);
    if (n > 0) {
      RecordTextStep(kStepDeleted, ZStr(row.Mid(m_column, n)));
      DeleteChars(row, m_column, n);
      CaretTextChanged();
    }
  }
  const int32_t startColumn = m_column;
  const int32_t startRow = m_multiLine ? CaretRowNumber() : 1;
  RecordMacroText(text);
  const bool recording = m_recording;
  const bool insertMode = m_insertMode;
  const bool paused = m_macroPaused;
  m_recording = false;
  m_insertMode = true;
  m_macroPaused = true;
  // The step holds what went in: a CR LF pair as one line end, dropped line ends left out, so
  // that its undo removes exactly that.
  ZStr inserted;
  mask |= InsertPieces(text, &inserted);
  m_recording = recording;
  m_insertMode = insertMode;
  m_macroPaused = paused;
  RecordTextStepAt(inserted, kStepInserted, startColumn, startRow);
  if (!inserted.IsEmpty()) m_lastAction = kActionChanged;
  return mask;
}

// ---- Line breaks --------------------------------------------------------------------------

uint32_t ZSEdit::BreakLine(bool replaying, uint32_t value, uint8_t code) {
  if (!m_multiLine) return kRedrawNone;
  UndoGroup group(this);
  uint32_t mask = kRedrawAll;
  m_modified = true;
  m_changed = true;
  if (m_selActive && m_typingReplaces) mask |= Delete();
  const int kind = value ? LineEndKindOf(value, code) : m_defaultEndKind;
  ZSEditLineData* row = CaretRow();
  if (!row) return mask;
  const int rowKind = row->RowKind();
  const int endKind = row->EndKind();
  row->SetKinds(ZSEditLineData::kRowEndsLine, kind);
  RecordCharStep(kStepLineBreak, kEndCrLf, 0);
  ZSEditLineData* next = m_rows.InsertRowAfterCurrent(&m_rowIter);
  if (!next) return mask;
  if (m_column <= row->text.CharCount()) {
    next->text = CutFrom(row->text, m_column);
    row->TextChanged();
  }
  m_hOffset = 0;
  m_column = 1;
  next->SetKinds(rowKind, endKind);
  ++m_screenRow;
  if (m_screenRow > m_fullRows) {
    ++m_topRow;
    m_screenRow = m_fullRows;
  }
  SyncRowIterator(false);
  if (!replaying) {
    mask |= ClearSelection();
    ClampColumnInRow(nullptr, true);
    m_rememberedX = m_caretX;
    m_rows.RenumberFrom(CaretRowNumber() - 1);
    // Undo and redo replay the steps of the indent themselves.
    if (!m_replaying) mask |= AutoIndent();
  }
  m_lastAction = kActionEnter;
  return mask;
}

uint32_t ZSEdit::AutoIndent() {
  if (!m_autoIndent || !m_multiLine || CaretRowNumber() < 2) return kRedrawNone;
  const ZSEditLineData* previous = RowAtNumber(CaretRowNumber() - 1);
  if (!previous) return kRedrawNone;
  int32_t n = 0;
  ZStrIter it;
  it.InitReadOnly(previous->text);
  for (it.First(true); !it.AtEnd(); it.Next(true)) {
    const ZCodedChar c = it.GetChar();
    if (c.code != kCodeAnsi || (c.value != ' ' && c.value != '\t')) break;
    ++n;
  }
  if (n == 0) return kRedrawNone;
  ZStr spaces;
  for (int32_t i = 0; i < n; ++i) spaces.AppendChar(' ', kCodeAnsi);
  // The indent goes in before the row's text, in overwrite mode too.
  const bool insertMode = m_insertMode;
  m_insertMode = true;
  const uint32_t mask = InsertAtCaret(0, kCodeAnsi, &spaces, true, true);
  m_insertMode = insertMode;
  m_lastAction = kActionEnter;
  return mask;
}

// ---- Deletion -----------------------------------------------------------------------------

uint32_t ZSEdit::Delete() {
  UndoGroup group(this);
  uint32_t mask = kRedrawCaretRow;
  bool deleted = false;
  if (m_selActive) {
    int32_t sc, sr, ec, er;
    if (GetSelectionRange(&sc, &sr, &ec, &er)) {
      ZStr text;
      GetSelectedText(text);
      RecordTextStepAt(text, kStepDeleted, sc, sr);
      mask |= DeleteRange(sc, sr, ec, er);
      deleted = true;
    } else {
      // A click leaves an empty selection: the first Delete only drops it.
      mask |= ClearSelection();
    }
  } else {
    ZStr& text = CaretText();
    if (m_column > text.CharCount()) {
      ZSEditLineData* row = CaretRow();
      if (m_multiLine && row && row->HasLineEnd() && CaretRowNumber() < m_rows.Count()) {
        RecordCharStep(kStepDeleted, LineEndMarker(row->EndKind()), kCodeControl);
        mask |= JoinWithNextRow();
        deleted = true;
      }
    } else {
      const ZCodedChar c = ZStr::CharAt(text, m_column);
      RecordCharStep(kStepDeleted, c.value, c.code);
      DeleteChars(text, m_column, 1);
      CaretTextChanged();
      deleted = true;
    }
  }
  // Nothing deleted changes nothing: the modified mark and the change report stay as they are.
  if (deleted) {
    m_modified = true;
    m_changed = true;
    m_lastAction = kActionChanged;
  }
  ClampColumnInRow(nullptr, true);
  m_rememberedX = m_caretX;
  return mask;
}

uint32_t ZSEdit::JoinWithNextRow() {
  ZSEditLineData* row = CaretRow();
  ZListNode* node = m_rowIter.OnNode() ? m_rowIter.node : nullptr;
  if (!row || !node || !node->next) return kRedrawNone;
  ZSEditLineData* next = ZSEditRows::RowOf(node->next);
  next->text.AppendTo(row->text);
  row->SetKinds(next->RowKind(), next->EndKind());
  row->TextChanged();
  m_rows.Remove(node->next, true);
  m_rows.RenumberFrom(m_iterRow);
  return kRedrawAll;
}

uint32_t ZSEdit::DeleteRange(int32_t startColumn, int32_t startRow, int32_t endColumn, int32_t endRow) {
  if (!m_multiLine) {
    const int32_t a = std::min(startColumn, endColumn);
    const int32_t b = std::max(startColumn, endColumn);
    DeleteChars(m_texts.caption, a, b - a);
    m_column = a;
  } else {
    ZListNode* first = NodeAtNumber(startRow);
    if (!first) return kRedrawNone;
    ZSEditLineData* row = ZSEditRows::RowOf(first);
    if (startRow == endRow) {
      const int32_t a = std::min(startColumn, endColumn);
      const int32_t b = std::max(startColumn, endColumn);
      DeleteChars(row->text, a, b - a);
      startColumn = a;
    } else {
      CutFrom(row->text, startColumn);
      // The rows between go; the end row's rest joins the start row with its kinds.
      for (int32_t r = startRow + 1; r < endRow && first->next; ++r) m_rows.Remove(first->next, true);
      if (ZListNode* last = first->next) {
        ZSEditLineData* end = ZSEditRows::RowOf(last);
        DeleteChars(end->text, 1, endColumn - 1);
        end->text.AppendTo(row->text);
        row->SetKinds(end->RowKind(), end->EndKind());
        m_rows.Remove(last, true);
      }
      m_rows.RenumberFrom(startRow);
    }
    row->TextChanged();
    // The iterator may have stood on a removed row: it stands on the start row now.
    StandIterator(first, startRow);
    if (startRow < m_topRow) m_topRow = startRow;
    GoTo(startColumn, startRow);
  }
  ClampColumnInRow(nullptr, true);
  return ClearSelection() | kRedrawAll;
}

uint32_t ZSEdit::Backspace() {
  if (m_selActive) return Delete();
  if (m_column <= 1 && (!m_multiLine || CaretRowNumber() <= 1)) return kRedrawNone;
  uint32_t mask = MoveLeft();
  return mask | Delete();
}

uint32_t ZSEdit::DeleteRowText() {
  m_modified = true;
  m_changed = true;
  uint32_t mask = ClearSelection();
  mask |= MoveHome();
  mask |= BeginSelection();
  mask |= MoveEnd();
  mask |= Delete();
  mask |= MoveHome();
  mask |= ClearSelection();
  return mask;
}
