/*
 * Keeps the rows that tie a colour to its mark and line pattern, in one heap block allocated once
 * and never resized. A row counts as free when its mark is empty, whatever its colour, and that
 * test drives both the lookup by colour and the choice of a row for a new colour. Row numbers are
 * 1-based for callers, while the block and FirstFreeRow count from 0. Undo copies the whole block
 * into a snapshot and back; the editing methods do not record one themselves, so the caller must
 * ask for it.
 */
#include "chart/mark_table.h"

#include <new>

#include "foundation/color_math.h"

namespace {

bool InRange(int32_t row) { return row >= 1 && row <= kMarkTableRows; }

}  // namespace

// The allocation may yield null instead of throwing. The table then exists without rows, which is
// why the methods test m_rows before they use it.
ZStitch_MarkTable::ZStitch_MarkTable() : m_rows(new (std::nothrow) ZStitch_MarkRow[kMarkTableRows]) {
  Clear();
}

ZStitch_MarkTable::~ZStitch_MarkTable() {
  // The snapshots go with the stack before the rows it refers to.
  m_undo.m_history.Clear();
  delete[] m_rows;
}

// Compares the colour alone, so a row whose mark is still empty is found too, whereas FindByColour
// passes over it.
ZStitch_MarkRow* ZStitch_MarkTable::RowOf(uint32_t colour) const {
  if (!m_rows) return nullptr;
  for (int32_t i = 0; i < kMarkTableRows; ++i)
    if (m_rows[i].colour == colour) return &m_rows[i];
  return nullptr;
}

bool ZStitch_MarkTable::FindByColour(uint32_t colour, int32_t* row, int32_t* type, int32_t* value,
                                     int32_t* width) const {
  *row = *type = *value = *width = 0;
  if (!m_rows) return false;
  for (int32_t i = 0; i < kMarkTableRows; ++i) {
    const ZStitch_MarkRow& r = m_rows[i];
    // Free rows hold colour 0 after Clear or FreeColour, so without the second test a search for
    // colour 0 could stop at a row nobody uses.
    if (r.colour != colour || !r.IsTaken()) continue;
    *row = i + 1;
    *type = r.lineType;
    *value = r.lineValue;
    *width = r.lineWidth;
    return true;
  }
  return false;
}

bool ZStitch_MarkTable::FindRowOfColour(uint32_t colour, int32_t* row) const {
  int32_t type, value, width;
  return FindByColour(colour, row, &type, &value, &width);
}

// Setting code 0 with the plain font kind makes the row count as free, though its colour stays.
bool ZStitch_MarkTable::SetMarkByColour(uint32_t colour, int32_t code, uint8_t fontKind) {
  ZStitch_MarkRow* r = RowOf(colour);
  if (!r) return false;
  r->code = code;
  r->fontKind = fontKind;
  return true;
}

bool ZStitch_MarkTable::SetLinePatternByColour(uint32_t colour, int32_t type, int32_t value,
                                               int32_t width) {
  ZStitch_MarkRow* r = RowOf(colour);
  if (!r) return false;
  r->lineType = type;
  r->lineValue = value;
  r->lineWidth = width;
  return true;
}

// The row keeps its number, mark and line pattern, so beads that refer to it by number take on the
// new colour.
bool ZStitch_MarkTable::ChangeColour(uint32_t oldColour, uint32_t newColour) {
  ZStitch_MarkRow* r = RowOf(oldColour);
  if (!r) return false;
  r->colour = newColour;
  return true;
}

// It is the empty mark that frees the row; FirstFreeRow does not look at the colour.
bool ZStitch_MarkTable::FreeColour(uint32_t colour) {
  ZStitch_MarkRow* r = RowOf(colour);
  if (!r) return false;
  r->colour = 0;
  r->code = 0;
  r->fontKind = kMarkFontPlain;
  return true;
}

void ZStitch_MarkTable::SetRow(int32_t row, uint32_t colour, int32_t code, uint8_t fontKind) {
  if (!m_rows || !InRange(row)) return;
  ZStitch_MarkRow& r = m_rows[row - 1];
  r.colour = colour;
  r.code = code;
  r.fontKind = fontKind;
}

void ZStitch_MarkTable::SetLinePatternOfRow(int32_t row, int32_t type, int32_t value, int32_t width) {
  if (!m_rows || !InRange(row)) return;
  ZStitch_MarkRow& r = m_rows[row - 1];
  r.lineType = type;
  r.lineValue = value;
  r.lineWidth = width;
}

// A row number out of range gives a space, code 0x20, which is not the empty mark; a free row
// within range gives the empty mark, code 0. The text colour is set in either case.
void ZStitch_MarkTable::GetEntryMark(int32_t row, COLORREF background, ZStitchMark* mark,
                                     COLORREF* textColour) const {
  *mark = ZStitchMark{0x20, kMarkFontPlain};
  if (m_rows && InRange(row)) *mark = m_rows[row - 1].Mark();
  *textColour = ContrastColor(background);
}

const ZStitch_MarkRow* ZStitch_MarkTable::Row(int32_t row) const {
  return m_rows && InRange(row) ? &m_rows[row - 1] : nullptr;
}

void ZStitch_MarkTable::Clear() {
  if (!m_rows) return;
  for (int32_t i = 0; i < kMarkTableRows; ++i) {
    m_rows[i].colour = 0;
    m_rows[i].code = 0;
    m_rows[i].fontKind = kMarkFontPlain;
  }
}

// The source must hold all 228 rows, as no count is passed. Line patterns are copied too, though
// Clear leaves them alone.
void ZStitch_MarkTable::CopyRowsFrom(const ZStitch_MarkRow* rows) {
  if (!m_rows || !rows) return;
  for (int32_t i = 0; i < kMarkTableRows; ++i) m_rows[i] = rows[i];
}

// If the other table has no block, this one stays as it is.
void ZStitch_MarkTable::CopyFrom(const ZStitch_MarkTable& other) { CopyRowsFrom(other.m_rows); }

// Free rows take part in the comparison, so the empty mark counts as used while any row is free.
bool ZStitch_MarkTable::IsMarkUsed(const ZStitchMark& mark) const {
  if (!m_rows) return false;
  const ZCodedChar wanted{static_cast<uint32_t>(mark.code), mark.fontKind};
  for (int32_t i = 0; i < kMarkTableRows; ++i) {
    const ZCodedChar held{static_cast<uint32_t>(m_rows[i].code), m_rows[i].fontKind};
    if (CompareCodedChars(held, wanted) == 0) return true;
  }
  return false;
}

bool ZStitch_MarkTable::FirstFreeRow(int32_t* index) const {
  if (!m_rows) return false;
  for (int32_t i = 0; i < kMarkTableRows; ++i) {
    if (!m_rows[i].IsTaken()) {
      *index = i;
      return true;
    }
  }
  return false;
}

// On a fresh table this gives row 1 the mark 0x2023. The line pattern of the chosen row is not
// touched.
bool ZStitch_MarkTable::AssignFirstUnusedMark(uint32_t colour, ZStitchMark* mark, int32_t* row) {
  *mark = ZStitchMark{0x20, kMarkFontPlain};
  *row = 0;
  int32_t free = 0;
  if (!FirstFreeRow(&free)) return false;
  // The list holds 0x266E twice, so it has at most 227 different marks for 228 rows: a free row
  // can remain when no mark does, and the result is then false.
  for (int32_t i = 0; i < kBuiltInMarkCount; ++i) {
    const ZStitchMark candidate = GetBuiltInMark(i);
    if (IsMarkUsed(candidate)) continue;
    ZStitch_MarkRow& r = m_rows[free];
    r.colour = colour;
    r.code = candidate.code;
    r.fontKind = candidate.fontKind;
    *mark = candidate;
    *row = free + 1;
    return true;
  }
  return false;
}

// ---- Undo ----------------------------------------------------------------------------------

ZVarItem_ZStitch_MarkTable_List::ZVarItem_ZStitch_MarkTable_List()
    : m_rows(new (std::nothrow) ZStitch_MarkRow[kMarkTableRows]) {}

ZVarItem_ZStitch_MarkTable_List::~ZVarItem_ZStitch_MarkTable_List() { delete[] m_rows; }

int32_t ZVarItem_ZStitch_MarkTable_List::GetTypeId() const { return kVarItemPlain; }

void ZUndo_ZStitch_MarkTable::Restore(ZVarItem* record) {
  // Type id 0 is shared with the plain record, so the snapshot is told apart by its class.
  auto* snapshot = dynamic_cast<ZVarItem_ZStitch_MarkTable_List*>(record);
  if (snapshot && m_table) m_table->CopyRowsFrom(snapshot->m_rows);
}

// Copies the rows as they stand at the call. If memory runs out, the step is dropped without a
// report and the table itself is not affected.
void ZUndo_ZStitch_MarkTable::Record() {
  if (!m_enabled || !m_table || !m_table->Rows()) return;
  auto* snapshot = new (std::nothrow) ZVarItem_ZStitch_MarkTable_List();
  if (!snapshot) return;
  // The snapshot can exist without its block, as its constructor does not throw for that, so both
  // allocations are checked.
  if (!snapshot->m_rows) {
    delete snapshot;
    return;
  }
  for (int32_t i = 0; i < kMarkTableRows; ++i) snapshot->m_rows[i] = m_table->Rows()[i];
  m_history.Push(snapshot);  // takes the snapshot, or deletes it
}

void ZUndo_ZStitch_MarkTable::Refresh() {}
