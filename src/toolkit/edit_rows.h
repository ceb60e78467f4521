// The rows of the multi-line text editor: one ZSEditLineData per row, held in order by the row
// list ZList<ZSEditLineData>. Every row is a line of its own (nothing wraps), so a row's line
// number is its place in the list; the list numbers its rows on demand, from the first row a
// change touched, so that an edit far down a long text does not walk every row.
//
// Row flag word: bits 0-2 row kind (1 ends with a line end, 3 the last row, which has none),
// bits 3-5 line-end kind (0 none, 1 CR, 2 LF, 3 CR LF), bit 6 first row of its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "foundation/containers.h"
#include "foundation/mixed_string.h"

// Line-end kinds of rows (the same numbers as ZFile's line ends).
enum : int { kEndNone = 0, kEndCr = 1, kEndLf = 2, kEndCrLf = 3 };

// Control-charset values of the editor (kCodeControl units).
enum : uint8_t {
  kEditTabMark = 0x29,    // ')' TAB typed with the Tab key
  kEditCrMark = 0x2D,     // '-' CR, line-end kind 1
  kEditLfMark = 0x2A,     // '*' LF, line-end kind 2
  kEditCrLfMark = 0x40,   // '@' CR LF, line-end kind 3
  kEditEndOfText = 0x5A,  // 'Z' end of text, only as the character at the caret
};

// The control-charset marker of a line-end kind (0 for none).
uint8_t LineEndMarker(int kind);
// The line-end kind of a character: control '-' 1, '*' 2, '@' 3; CR of the default charset 1,
// LF of the default charset 2; every other character 3.
int LineEndKindOf(uint32_t value, uint8_t code);
// True for the characters that end a line in inserted text: CR or LF of the default charset,
// or a line-end marker of the control charset.
bool IsLineEndChar(uint32_t value, uint8_t code);

struct ZSEditLineData {
  enum : uint16_t {
    kRowKindMask = 0x0007,
    kRowEndsLine = 1,
    kRowLast = 3,
    kEndKindShift = 3,
    kEndKindMask = 0x0038,
    kFirstOfLine = 0x0040,
  };
  // Marks.
  enum : uint16_t { kLaidOut = 0x0001, kInLineSelection = 0x0002 };

  ZSEditLineData() = default;
  // Rows come from a pool of their own: a long text is many small rows, made and given back
  // together (user-interface thread only, as the editors are).
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* row) noexcept;
  // Text, both kinds, bit 6, line number, the laid-out mark and the start column.
  void Assign(const ZSEditLineData& other);

  int RowKind() const { return flags & kRowKindMask; }
  int EndKind() const { return (flags & kEndKindMask) >> kEndKindShift; }
  bool HasLineEnd() const { return RowKind() == kRowEndsLine; }
  void SetKinds(int rowKind, int endKind);
  // The row's end as the last row of the text (row kind 3, no line end) or as a row ending with
  // a line end of the kind.
  void SetLineEnd(int endKind) { SetKinds(endKind == kEndNone ? kRowLast : kRowEndsLine, endKind); }
  // After every change of the text: whatever was laid out for it is stale.
  void TextChanged() { marks &= static_cast<uint16_t>(~kLaidOut); }

  ZStr text;
  uint16_t flags = kRowLast | kFirstOfLine;
  int32_t lineNumber = 0;
  int32_t startColumn = 1;
  uint16_t marks = 0;
};

template <>
class ZList<ZSEditLineData> : public ZListClass {
 public:
  ZList() = default;
  ~ZList() override { Clear(); }
  void DeleteItem(void* element) override { delete static_cast<ZSEditLineData*>(element); }

  // Empties the list, appends one new row and puts the iterator on it.
  void ResetToOneRow(ZListIter* iterator);
  ZSEditLineData* AppendRow();
  // A new row that becomes row n + 1 (appended when n is the count or more).
  ZSEditLineData* InsertRowAt(int32_t n);
  // A new empty row after the iterator's row (appended without one).
  ZSEditLineData* InsertRowAfterCurrent(ZListIter* iterator);
  // A copy of `row` before the iterator's row.
  ZSEditLineData* InsertRowBefore(ZListIter* iterator, const ZSEditLineData& row);
  ZSEditLineData* RowAt(int32_t n) const;
  void RemoveRowAt(int32_t n);
  // Numbers every row; returns and stores the line count.
  int32_t Renumber();
  // Rows from n on need new numbers; the line count follows the rows at once.
  void RenumberFrom(int32_t n);
  // The line number of the row at `node`, the n-th row, numbering the rows before it as needed.
  int32_t LineNumberOf(ZListNode* node, int32_t n);
  void ClearLaidOut();

  ZSEditLineData* GetAt(int32_t n) const { return RowAt(n); }
  static ZSEditLineData* RowOf(const ZListNode* node) {
    return node ? static_cast<ZSEditLineData*>(node->element) : nullptr;
  }

  int32_t m_lineCount = 0;

 private:
  // Rows 1..m_numbered carry their numbers.
  int32_t m_numbered = 0;
};

using ZSEditRows = ZList<ZSEditLineData>;
