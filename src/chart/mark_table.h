// The mark table of a chart: 228 rows of {colour, mark, line pattern}. A bead's plane-1 value is
// the 1-based number of its colour's row, so the table also maps colour indexes back to
// colours. The built-in mark list gives new colours their marks; the line-pattern table the
// patterns a colour's lines may take. The table keeps its own undo stack of whole copies.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "platform/win32.h"
#include "toolkit/undo.h"

// Mark font kinds.
enum : uint8_t {
  kMarkFontPlain = ' ',
  kMarkFontSymbol = 'b',
  kMarkFontUnicode = '_',
  kMarkFontGlyph = 0xFD,  // a vector glyph of the mark painter
};

// A mark: (code, font kind); (0, ' ') is the empty mark.
struct ZStitchMark {
  int32_t code = 0;
  uint8_t fontKind = kMarkFontPlain;

  bool IsEmpty() const { return code == 0 && fontKind == kMarkFontPlain; }
  bool operator==(const ZStitchMark& other) const { return code == other.code && fontKind == other.fontKind; }
};

// The character a mark stands for, in the charset its font kind names (' ' plain bytes, 'b'
// the Windows symbol charset, '_' packed Unicode symbols, 0xFD mark glyphs).
ZCodedChar MarkCharacter(int32_t code, uint8_t fontKind);

struct ZStitch_MarkRow {
  uint32_t colour = 0;
  int32_t code = 0;
  uint8_t fontKind = kMarkFontPlain;
  int32_t lineType = 0;
  int32_t lineValue = 0;
  int32_t lineWidth = 0;

  ZStitchMark Mark() const { return ZStitchMark{code, fontKind}; }
  bool IsTaken() const { return !Mark().IsEmpty(); }
};

inline constexpr int32_t kMarkTableRows = 228;

// ---- The built-in mark list ----

inline constexpr int32_t kBuiltInMarkCount = 228;
// Entry i (0-based): 84 vector glyphs, 8 Unicode symbols (0x266E twice), 72 plain characters,
// 64 symbol-font characters.
ZStitchMark GetBuiltInMark(int32_t index);

// ---- Line patterns ----

inline constexpr int32_t kLinePatternCount = 15;
struct ZLinePattern {
  int32_t type = 0;   // 0 plain, 1 masked dashes (value the mask, width the last bit), 2 decorated
  int32_t value = 0;
  int32_t width = 0;
};
// The index of the last entry equal to the triple; 0 (the plain line) when none is.
int32_t FindLinePattern(int32_t type, int32_t value, int32_t width);
// True; the entry for 0..14, the plain pattern for any other index.
bool GetLinePattern(int32_t index, int32_t* type, int32_t* value, int32_t* width);

// ---- Markup ----

// Appends the mark as text with the renderer's markup commands: ' ' "H017FA" c "0H012FA", 'b'
// "H017FS" c "0H012FA", 0xFD the glyph alone, any other kind "H017" c "0H012".
void AppendMarkMarkup(ZStr& text, int32_t code, uint8_t fontKind);

class ZStitch_MarkTable;

// A snapshot of all 228 rows (type id 0), owning its block.
class ZVarItem_ZStitch_MarkTable_List : public ZVarItem {
 public:
  ZVarItem_ZStitch_MarkTable_List();
  ~ZVarItem_ZStitch_MarkTable_List() override;
  int32_t GetTypeId() const override;

  ZStitch_MarkRow* m_rows = nullptr;
};

// The table's undo stack: snapshots of every row.
class ZUndo_ZStitch_MarkTable : public ZUndo {
 public:
  explicit ZUndo_ZStitch_MarkTable(ZStitch_MarkTable* table) : m_table(table) {}

  // Copies the snapshot's rows into the table.
  void Restore(ZVarItem* record) override;
  // When enabled, pushes a copy of the 228 rows.
  void Record() override;
  void Refresh() override;

  ZStitch_MarkTable* m_table;
};

class ZStitch_MarkTable {
 public:
  ZStitch_MarkTable();
  ~ZStitch_MarkTable();

  // By colour: the first row (0..227) that matches.
  // The first taken row of the colour; the outputs are 0 when there is none.
  bool FindByColour(uint32_t colour, int32_t* row, int32_t* type, int32_t* value, int32_t* width) const;
  bool FindRowOfColour(uint32_t colour, int32_t* row) const;
  bool SetMarkByColour(uint32_t colour, int32_t code, uint8_t fontKind);
  bool SetLinePatternByColour(uint32_t colour, int32_t type, int32_t value, int32_t width);
  bool ChangeColour(uint32_t oldColour, uint32_t newColour);
  // The row becomes colour 0 with the empty mark; its line pattern stays.
  bool FreeColour(uint32_t colour);

  // By row number 1..228; other numbers are ignored.
  void SetRow(int32_t row, uint32_t colour, int32_t code, uint8_t fontKind);
  void SetLinePatternOfRow(int32_t row, int32_t type, int32_t value, int32_t width);
  // The row's mark (a plain space outside 1..228) and the text colour that contrasts with the
  // background.
  void GetEntryMark(int32_t row, COLORREF background, ZStitchMark* mark, COLORREF* textColour) const;
  // The row, none outside 1..228 or without the block.
  const ZStitch_MarkRow* Row(int32_t row) const;

  // Whole table.
  // Every row gets colour 0 and the empty mark; line patterns stay.
  void Clear();
  void CopyFrom(const ZStitch_MarkTable& other);
  void CopyRowsFrom(const ZStitch_MarkRow* rows);
  bool IsMarkUsed(const ZStitchMark& mark) const;
  // The 0-based index of the first row whose mark is empty.
  bool FirstFreeRow(int32_t* index) const;
  // Gives the colour the first free row and the first built-in mark no row carries; false, and
  // nothing changed, when no row is free or every built-in mark is in use.
  bool AssignFirstUnusedMark(uint32_t colour, ZStitchMark* mark, int32_t* row);

  ZStitch_MarkRow* Rows() const { return m_rows; }
  ZUndo_ZStitch_MarkTable& Undo() { return m_undo; }

  ZStitch_MarkTable(const ZStitch_MarkTable&) = delete;
  ZStitch_MarkTable& operator=(const ZStitch_MarkTable&) = delete;

 private:
  ZStitch_MarkRow* RowOf(uint32_t colour) const;

  ZStitch_MarkRow* m_rows = nullptr;
  ZUndo_ZStitch_MarkTable m_undo{this};
};
