// ZSTR_TEXT files of the editor; the byte format is zstr_text.h.
#include <new>

#include "foundation/file.h"
#include "toolkit/text_editor.h"
#include "toolkit/zstr_text.h"

namespace {

// Hands the rows of a file to the editor.
class EditorRowSink : public ZTextRowSink {
 public:
  explicit EditorRowSink(ZSEdit* editor) : m_editor(editor) {}
  void AddRow(ZStr& text, int endKind) override { m_editor->AppendLoadedRow(text, endKind); }

 private:
  ZSEdit* m_editor;
};

// The whole file, or false when it cannot be opened or read.
bool ReadWholeFile(const ZStr& path, ZMem& bytes) {
  ZFile file(0);
  if (!file.Open(path, "r", "r")) return false;
  constexpr int32_t kChunk = 1 << 16;
  constexpr uint32_t kLargest = 0x7FFFFFFF - 2 * kChunk;
  // The size is a hint for the buffer; the reading goes on to the real end.
  const uint32_t size = file.GetSize();
  if (size > kLargest) return false;
  bytes.Reserve(static_cast<int32_t>(size) + kChunk, false);
  for (;;) {
    const int32_t before = bytes.Length();
    if (static_cast<uint32_t>(before) > kLargest) return false;  // beyond what a buffer holds
    if (bytes.Capacity() - before < kChunk && bytes.Reserve(before + before / 2 + kChunk, true) < before + kChunk)
      return false;
    const int32_t got = file.Read(bytes.Buffer() + before, kChunk);
    if (file.HasError()) return false;
    if (got <= 0) break;  // the end
    bytes.SetLength(before + got);
  }
  file.Close();
  return true;
}

}  // namespace

bool ZSEdit::SaveTextFile(const ZStr& path) {
  ZMem bytes;
  if (m_multiLine) {
    EncodeZStrText(m_rows, bytes);
  } else {
    AppendZStrTextHead(bytes);
    AppendZStrTextRecord(m_texts.caption, kEndNone, bytes);
  }
  ZFile file(0);
  if (!file.Open(path, "c", "r")) return false;
  file.ResetTextMode();
  const bool written = bytes.Length() == 0 || file.Write(bytes.Buffer(), bytes.Length()) == bytes.Length();
  // A write or a close that fails is a failed save: the caller keeps its modified mark.
  const bool closed = file.Close();
  return written && closed;
}

bool ZSEdit::LoadTextFile(const ZStr& path, int32_t* lineCount, int language, bool convert) {
  if (lineCount) *lineCount = 0;
  ZMem bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  BeginLoad();
  EditorRowSink sink(this);
  const ZTextFileInfo info = DecodeTextFile(bytes.Buffer(), bytes.Length(), language, convert, sink);
  EndLoad();
  if (lineCount) *lineCount = info.lineCount;
  return true;
}

void ZSEdit::BeginLoad() {
  HideCaret();
  m_redrawOn = false;
  m_rows.Clear();
  m_rows.m_lineCount = 0;
  m_rowIter.Begin(&m_rows);
  m_iterRow = 0;
}

void ZSEdit::AppendLoadedRow(ZStr& text, int endKind) {
  if (!m_multiLine) {
    m_texts.caption = std::move(text);
    return;
  }
  m_modified = m_changed = true;
  ZSEditLineData* row = m_rows.AppendRow();
  if (!row) return;
  row->text = std::move(text);
  row->SetLineEnd(endKind >= kEndCr && endKind <= kEndCrLf ? endKind : kEndNone);
}

void ZSEdit::EndLoad() {
  // The rows always end with a last row.
  if (m_multiLine && (!m_rows.last || ZSEditRows::RowOf(m_rows.last)->HasLineEnd())) m_rows.AppendRow();
  // One repaint at the end, after the view is reset.
  SetText(ZStr(), false);
  m_redrawOn = true;
  m_iterRow = 0;
  SyncRowIterator(true);
  ShowCaretIfAllowed();
  BeginCommand();
  FinishCommand(MoveToTop(), true);
}
