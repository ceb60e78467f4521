// ZListBox_Col, the list of colours: every row a colour, texts in columns and a use count, a
// column of kind colour drawn as a swatch, sorts by numeric text, hue (greys first), count or
// text, and an undo stack of its own (ZUndo_ZListBox_Col) that keeps a full copy of the rows
// after every recorded change (the application's "CLT" steps).
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/mixed_string.h"
#include "toolkit/list_box.h"
#include "toolkit/undo.h"

class ZLBItem_Col : public ZListBoxItemBase {
 public:
  ZLBItem_Col() = default;
  // The whole row texts, whatever the column.
  int Compare(const ZListBoxItemBase& other, int column, bool fold) const override;
  void CopyTo(ZLBItem_Col* target) const;

  int32_t m_selected = 0;
  ZStr m_rowText;  // the columns, separated by line feeds
  COLORREF m_colour = 0;
  // Two values of the owner's (the application keeps the mark's code and font kind here).
  int32_t m_ownerValue = 0;
  uint8_t m_ownerCode = ' ';
  ZStr m_secondText;   // the owner's (the colour's name)
  int32_t m_count = 0;  // how often the colour is used
};

template <>
struct ZElementTraits<ZLBItem_Col> {
  static ZLBItem_Col* Make() { return new (std::nothrow) ZLBItem_Col(); }
  static void Copy(ZLBItem_Col* destination, const ZLBItem_Col* source) { source->CopyTo(destination); }
};

class ZListBox_Col;

class ZUndo_ZListBox_Col : public ZUndo {
 public:
  void Restore(ZVarItem* record) override;
  void Record() override;
  void Refresh() override;

  ZListBox_Col* m_list = nullptr;
};

class ZVarItem_ZListBox_Col_List : public ZVarItem {
 public:
  int32_t GetTypeId() const override;
  ZArray<ZLBItem_Col> m_rows;
};

class ZListBox_Col : public ZListBoxBase {
 public:
  ZListBox_Col();
  ~ZListBox_Col() override;

  void ClearAll() override;
  int32_t* GetSelectFlag(int row) override;
  bool DeleteAllItems() override;
  bool ResetStore(int count) override;
  bool GrowStore(int n) override;
  int GetCapacity() override;
  bool DeleteItem(int row) override;
  bool DrawRow(ZDC* dc, ZTextContext* context, const ZRect& rowRect, int rowOnPage, int item, bool focus) override;
  // The item is a ZLBItem_Col; a row outside the store is refused.
  bool StoreItem(int row, const void* item, int flag) override;
  void Sort(int column, int direction, int unused) override;
  bool DeleteCurrent() override;
  // The row drawing draws the cells itself.
  void DrawCell(ZDC* dc, int column, int left, int top, int right, int bottom, ZTextContext* context,
                const ZStr& text, int alignment) override;

  // AppendItem, then a snapshot of the rows.
  bool AddRowRecorded(const ZLBItem_Col& row, bool relayout);
  // One undo (redo false) or redo step, then the list shown again; true when a step was made.
  bool StepHistory(bool redo);
  ZLBItem_Col* GetRow(int row) const { return row >= 1 && row <= m_rowCount ? m_rows.GetAt(row) : nullptr; }
  ZLBItem_Col* GetCurrentItem() { return GetRow(GetCurrentRow()); }

  ZArray<ZLBItem_Col> m_rows;
  ZLBItem_Col m_scratch;
  ZUndo_ZListBox_Col m_undo;
};

// The colour's bytes as 0..1.
void ColorToUnitRgb(double* red, double* green, double* blue, COLORREF colour);
// Copies every row of the list into the array, in order; false when a copy cannot be made.
bool CopyColRows(const ZListBox_Col& list, ZArray<ZLBItem_Col>* target);
// Pushes a snapshot of the list's rows onto its history (nothing when it cannot be made).
bool PushColListSnapshot(ZListBox_Col* list);
