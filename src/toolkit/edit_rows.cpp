/*
 * Provides the editor's rows: the conversion of line ends, the storage of row objects and the list
 * operations that add, remove and number rows. Numbering is lazy. Each insertion or removal calls
 * RenumberFrom, which only lowers m_numbered, the count of leading rows whose numbers hold; rows
 * beyond it may carry old numbers. LineNumberOf numbers just as far as it is asked, while Renumber
 * does the whole list.
 */
#include "toolkit/edit_rows.h"

#include <cstdlib>
#include <new>

uint8_t LineEndMarker(int kind) {
  switch (kind) {
    case kEndCr: return kEditCrMark;
    case kEndLf: return kEditLfMark;
    case kEndCrLf: return kEditCrLfMark;
    default: return 0;
  }
}

int LineEndKindOf(uint32_t value, uint8_t code) {
  if (code == kCodeControl) {
    if (value == kEditCrMark) return kEndCr;
    if (value == kEditLfMark) return kEndLf;
    if (value == kEditCrLfMark) return kEndCrLf;
  } else if (code == kCodeAnsi) {
    if (value == '\r') return kEndCr;
    if (value == '\n') return kEndLf;
  }
  // A character that ends no line also comes out as kEndCrLf, so this can't be used to tell
  // whether it is a line end; IsLineEndChar does that.
  return kEndCrLf;
}

bool IsLineEndChar(uint32_t value, uint8_t code) {
  if (code == kCodeAnsi) return value == '\r' || value == '\n';
  if (code == kCodeControl) return value == kEditCrMark || value == kEditLfMark || value == kEditCrLfMark;
  return false;
}

// ---- ZSEditLineData ---------------------------------------------------------------------------

namespace {

// Slots of the row size in blocks of 1,024; a row given back is the next one made.
class RowPool {
 public:
  void* Take(size_t size) {
    if (size != sizeof(ZSEditLineData)) return ::operator new(size, std::nothrow);
    if (!m_free) {
      auto* block = static_cast<Slot*>(std::malloc(sizeof(Slot) * kBlockRows));
      if (!block) return nullptr;
      // Each slot is pushed in front of the one before it, so a new block is handed out from its
      // last slot to its first.
      for (size_t i = 0; i < kBlockRows; ++i) {
        block[i].next = m_free;
        m_free = &block[i];
      }
    }
    Slot* slot = m_free;
    m_free = slot->next;
    return slot;
  }
  void Give(void* row) {
    if (!row) return;
    auto* slot = static_cast<Slot*>(row);
    // The link overwrites the first bytes of the old row, so nothing may read a row once it has
    // been given back.
    slot->next = m_free;
    m_free = slot;
  }

 private:
  // A free slot holds the link to the next free one; a taken slot is raw memory for one row.
  union Slot {
    Slot* next;
    alignas(ZSEditLineData) unsigned char row[sizeof(ZSEditLineData)];
  };
  static constexpr size_t kBlockRows = 1024;
  Slot* m_free = nullptr;
};

RowPool& Pool() {
  static RowPool* pool = new RowPool();  // lives as long as the process: rows may outlive statics
  return *pool;
}

// Under the address sanitizer every row is a heap block of its own, so that a row used after it
// went is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

}  // namespace

void* ZSEditLineData::operator new(size_t size) {
  void* row = kPooled ? Pool().Take(size) : ::operator new(size, std::nothrow);
  if (!row) throw std::bad_alloc();
  return row;
}

void* ZSEditLineData::operator new(size_t size, const std::nothrow_t&) noexcept {
  // Returns null on failure, which makes the new expression skip the constructor and yield null;
  // the list functions below rely on this form.
  return kPooled ? Pool().Take(size) : ::operator new(size, std::nothrow);
}

void ZSEditLineData::operator delete(void* row) noexcept {
  if (kPooled) Pool().Give(row);
  else ::operator delete(row);
}

void ZSEditLineData::Assign(const ZSEditLineData& other) {
  text = other.text;
  // Only these flags come from the other row; the remaining ones stay as they are in this row.
  const uint16_t copied = kRowKindMask | kEndKindMask | kFirstOfLine;
  flags = static_cast<uint16_t>((flags & ~copied) | (other.flags & copied));
  lineNumber = other.lineNumber;
  marks = static_cast<uint16_t>((marks & ~kLaidOut) | (other.marks & kLaidOut));
  startColumn = other.startColumn;
}

void ZSEditLineData::SetKinds(int rowKind, int endKind) {
  // The row kind sits unshifted and the end kind is shifted into its own bits; the masks keep an
  // oversized value from spilling into other flags.
  flags = static_cast<uint16_t>((flags & ~(kRowKindMask | kEndKindMask)) | (rowKind & kRowKindMask) |
                                ((endKind << kEndKindShift) & kEndKindMask));
}

// ---- The row list -----------------------------------------------------------------------------

void ZList<ZSEditLineData>::ResetToOneRow(ZListIter* iterator) {
  Clear();
  m_lineCount = 0;
  m_numbered = 0;
  // Begun again after Clear, since the node it stood on may be gone; First then moves it onto the
  // new row.
  if (iterator) iterator->Begin(this);
  AppendRow();
  if (iterator) iterator->First();
}

ZSEditLineData* ZList<ZSEditLineData>::AppendRow() {
  auto* row = new (std::nothrow) ZSEditLineData();
  if (!row) return nullptr;
  if (!Append(row)) {
    delete row;
    return nullptr;
  }
  // The count already includes the new row, so the numbers of the rows before it stay valid.
  RenumberFrom(count);
  return row;
}

// The new row goes behind row n: with 5 rows and n 2 it becomes row 3, and numbering holds up to
// 2. A negative n or 0 puts it in front, and n at or past the count appends it.
ZSEditLineData* ZList<ZSEditLineData>::InsertRowAt(int32_t n) {
  if (n >= count) return AppendRow();
  auto* row = new (std::nothrow) ZSEditLineData();
  if (!row) return nullptr;
  ZListNode* before = GetNode(n < 0 ? 1 : n + 1);
  if (!InsertBefore(row, before)) {
    delete row;
    return nullptr;
  }
  RenumberFrom(n + 1);
  return row;
}

// Without a current row, or on the last one, the row is appended. The iterator stays on its own
// row.
ZSEditLineData* ZList<ZSEditLineData>::InsertRowAfterCurrent(ZListIter* iterator) {
  if (!iterator || !iterator->OnNode() || !iterator->node->next) return AppendRow();
  auto* row = new (std::nothrow) ZSEditLineData();
  if (!row) return nullptr;
  if (!InsertBefore(row, iterator->node->next)) {
    delete row;
    return nullptr;
  }
  RenumberFrom(iterator->position + 1);
  return row;
}

ZSEditLineData* ZList<ZSEditLineData>::InsertRowBefore(ZListIter* iterator, const ZSEditLineData& source) {
  auto* row = new (std::nothrow) ZSEditLineData();
  if (!row) return nullptr;
  row->Assign(source);
  ZListNode* before = iterator && iterator->OnNode() ? iterator->node : nullptr;
  // Taken before the insertion, when count + 1 is the place an appended row will get.
  const int32_t at = before ? iterator->position : count + 1;
  if (!InsertBefore(row, before)) {
    delete row;
    return nullptr;
  }
  if (before) ++iterator->position;  // the iterator's row moved down by one
  RenumberFrom(at);
  return row;
}

ZSEditLineData* ZList<ZSEditLineData>::RowAt(int32_t n) const { return RowOf(GetNode(n)); }

void ZList<ZSEditLineData>::RemoveRowAt(int32_t n) {
  if (ZListNode* node = GetNode(n)) {
    Remove(node, true);
    RenumberFrom(n);
  }
}

int32_t ZList<ZSEditLineData>::Renumber() {
  int32_t line = 0;
  for (ZListNode* node = first; node; node = node->next) {
    ZSEditLineData* row = RowOf(node);
    // Every row starts a line: no row continues one (nothing wraps).
    row->flags |= ZSEditLineData::kFirstOfLine;
    row->lineNumber = ++line;
  }
  m_numbered = count;
  m_lineCount = line;
  return line;
}

void ZList<ZSEditLineData>::RenumberFrom(int32_t n) {
  // With 10 rows numbered, a change at row 4 lowers the mark to 3. A change beyond the mark leaves
  // it alone.
  if (n - 1 < m_numbered) m_numbered = n - 1 < 0 ? 0 : n - 1;
  m_lineCount = count;
}

// The caller must pass the node's true 1-based position as n, because the numbers are counted from
// it and stored in the rows. With 3 rows numbered and n 6, the walk goes back to row 4, then
// numbers 4, 5 and 6 and moves the mark to 6.
int32_t ZList<ZSEditLineData>::LineNumberOf(ZListNode* node, int32_t n) {
  if (!node || n < 1) return 0;
  if (n > m_numbered) {
    // Back to the last numbered row, then forward numbering.
    ZListNode* at = node;
    int32_t i = n;
    while (i > m_numbered + 1 && at->prev) {
      at = at->prev;
      --i;
    }
    for (; at && i <= n; at = at->next, ++i) {
      ZSEditLineData* row = RowOf(at);
      row->flags |= ZSEditLineData::kFirstOfLine;
      row->lineNumber = i;
    }
    m_numbered = n;
  }
  return RowOf(node)->lineNumber;
}

void ZList<ZSEditLineData>::ClearLaidOut() {
  for (ZListNode* node = first; node; node = node->next) RowOf(node)->TextChanged();
}
