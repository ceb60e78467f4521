// ZListBox, the list of text rows: each row a ZListBoxItem whose text holds one column per
// line-feed-separated field, drawn cell by cell under the header and sorted by a column; its key
// text is not shown (the combo box looks rows up by it). Two variants draw one column as a
// picture: ZListBox_LineStyle (dash patterns of '1' and '0') and ZListBox_BrushStyle (a shape
// letter and a three-digit size).
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/mixed_string.h"
#include "toolkit/list_box_base.h"

class ZListBoxItemBase {
 public:
  virtual ~ZListBoxItemBase() = default;
  // Negative when this row sorts before the other by that column, 0 when equal.
  virtual int Compare(const ZListBoxItemBase& other, int column, bool fold) const = 0;
};

class ZListBoxItem : public ZListBoxItemBase {
 public:
  ZListBoxItem() = default;
  ZListBoxItem(const ZStr& rowText, const ZStr& keyText) : m_rowText(rowText), m_keyText(keyText) {}
  // Field `column` of both row texts (a missing field is empty), compared as text.
  int Compare(const ZListBoxItemBase& other, int column, bool fold) const override;

  int32_t m_selected = 0;
  ZStr m_rowText;
  ZStr m_keyText;
};

// The field of a row text (1-based, split at line feeds); empty past the last.
ZStr RowTextField(const ZStr& rowText, int column);

class ZListBoxBase : public ZLBClass {
 public:
  // A column's cell: the text drawn with the column's alignment into the rectangle (inclusive).
  virtual void DrawCell(ZDC* dc, int column, int left, int top, int right, int bottom, ZTextContext* context,
                        const ZStr& text, int alignment);
};

class ZListBox : public ZListBoxBase {
 public:
  ZListBox();
  ~ZListBox() override;

  int32_t* GetSelectFlag(int row) override;
  bool DeleteAllItems() override;
  bool ResetStore(int count) override;
  bool GrowStore(int n) override;
  int GetCapacity() override;
  bool DrawRow(ZDC* dc, ZTextContext* context, const ZRect& rowRect, int rowOnPage, int item, bool focus) override;
  // With the text flag the item is a ZStr (the row text, an empty key), else a ZListBoxItem.
  bool StoreItem(int row, const void* item, int flag) override;
  void Sort(int column, int direction, int unused) override;
  void DrawCell(ZDC* dc, int column, int left, int top, int right, int bottom, ZTextContext* context,
                const ZStr& text, int alignment) override;
  // Kept in its slot; it does nothing.
  virtual void ReservedListOperation();

  bool AddTextItem(const ZStr& rowText, const ZStr& keyText);
  ZListBoxItem* GetCurrentItem();
  ZListBoxItem* GetItem(int row) const { return row >= 1 && row <= m_rowCount ? m_rows.GetAt(row) : nullptr; }
  // The first row whose key text is the text becomes current (no notification); 0 for none.
  int SelectByKeyText(const ZStr& text);
  // Without a header, only the text before the first separator is shown.
  void SetDisplaySeparator(uint32_t value, uint8_t code) {
    m_separator = static_cast<int32_t>(value);
    m_separatorCode = code;
  }

  ZArray<ZListBoxItem> m_rows;
  int32_t m_separator = 0;
  uint8_t m_separatorCode = ' ';
};

// A list whose picture column shows a pattern of '1' and '0' as squares.
class ZListBox_LineStyle : public ZListBox {
 public:
  void DrawCell(ZDC* dc, int column, int left, int top, int right, int bottom, ZTextContext* context,
                const ZStr& text, int alignment) override;
  int16_t m_pictureColumn = 1;
};

// A list whose picture column shows a brush: 'E' ellipse, 'R' rectangle, '\' and '/' the
// diagonals, '|' and '-' the middle lines, then the size in three digits; n draws n x n.
class ZListBox_BrushStyle : public ZListBox {
 public:
  void DrawCell(ZDC* dc, int column, int left, int top, int right, int bottom, ZTextContext* context,
                const ZStr& text, int alignment) override;
  int16_t m_pictureColumn = 1;
};

// The grow step of the row stores: at least n slots, and half the capacity, so that filling a
// long list one row at a time copies the slots a few times, not once a row.
int32_t StoreGrowth(int32_t capacity, int n, int16_t step);

// The row store of a list: an array of owned items whose slots are filled up to the row count.
template <class Item>
struct ZRowStore {
  static bool Reset(ZArray<Item>& rows, int count) {
    rows.ResetCapacity(count);
    return rows.Capacity() == (count > 0 ? count : 0);
  }
  static bool Grow(ZArray<Item>& rows, int n) { return rows.Grow(StoreGrowth(rows.Capacity(), n, rows.growthStep)); }
  // A copy of the item into the row's slot (made when missing); a row outside the store is
  // refused.
  static bool Store(ZArray<Item>& rows, int row, const Item* item) {
    if (!item || row < 1 || row > rows.Capacity()) return false;
    if (!rows.SetAt(row, item) || !rows.GetAt(row)) return false;
    if (rows.count < row) rows.count = row;
    return true;
  }
};
