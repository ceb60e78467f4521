// ZHeader, the column header strip a list box places above its rows (child 12): column titles,
// widths and alignments, column edges dragged to change a width (with the drag record of
// splitter.h), button columns clicked to sort, and the sort arrow of the sorted column. It
// tells its notify target with WM_COMMAND, sent: 1 a button column was clicked (the hot
// column), 2 a column's width changed.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "foundation/mixed_string.h"
#include "toolkit/splitter.h"
#include "window/widget.h"

enum : int { kCodeHeaderClicked = 1, kCodeHeaderWidth = 2 };

struct ZHeaderItem {
  enum : uint16_t {
    kButton = 0x1,
    kSortMask = 0x6,  // the sort state: kSortAscending, kSortDescending or 0
    kSortAscending = 2,
    kSortDescending = 4,
    kKept = 0x8,
  };

  ZRect rect;
  ZStr title;
  int32_t width = 0;
  // DrawStyledTextInRect flags of the title and of the list's cells: 0 centred, 1 left,
  // 2 right, each centred vertically.
  int32_t alignment = 1;
  uint16_t flags = 0;

  bool IsButton() const { return (flags & kButton) != 0; }
  // 2 ascending, 4 descending, 0 none.
  int SortState() const { return flags & kSortMask; }
  void SetSortState(int sortState) {
    flags = static_cast<uint16_t>((flags & ~kSortMask) | (sortState & kSortMask));
  }
};

class ZHeader : public ZWidget {
 public:
  enum : int { kEdgeNone = 0, kEdgeLeft = 1, kEdgeRight = 2 };
  enum : uint16_t {
    kDragPossible = 0x01,
    kEdgeShift = 2,
    kEdgeMask = 0x1C,
    kColumnsSet = 0x20,
    kButtonPressed = 0x40,
  };

  ZHeader();
  ~ZHeader() override;

  void SetColumnCount(int count);
  int ColumnCount() const { return m_columns.Capacity(); }
  // A column within 1..count becomes a plain column of that title, width and alignment.
  void SetItem(int column, const ZStr& title, int width, int alignment);
  // The column, none outside 1..count or before its item was set.
  ZHeaderItem* Item(int column) const;
  void SetButtonColumn(int column);
  int32_t GetTotalWidth() const;
  // The column under x (0 none), the edge kind and x, its button flag and its rectangle.
  int HitTest(int x, int* edgeKind, int* edgeX, bool* button, ZRect* rect);
  // Minus the list's horizontal scroll position.
  void SetHorizontalOffset(int32_t offset) { m_offset = offset; }
  int32_t HorizontalOffset() const { return m_offset; }
  int SortedColumn() const { return m_sortedColumn; }
  void SetSortedColumn(int column) { m_sortedColumn = column; }

  void OnMouseDown(ZMouseEvent event) override;
  void OnMouseMove(ZMouseEvent event) override;
  void OnMouseUp(ZMouseEvent event) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  void Redraw() override;

  // ---- Fields, in order ----
  ZArray<ZHeaderItem> m_columns;
  int32_t m_hotColumn = 0;
  uint16_t m_hotIsButton = 0;
  int32_t m_pressedColumn = 0;
  uint16_t m_headerState = 0;
  int32_t m_edgeX = 0;
  int32_t m_offset = 0;
  ZDragFeedback m_drag;
  ZRect m_pressedRect;
  int32_t m_sortedColumn = 1;
  int32_t m_startWidth = 0;
  // The column whose width a drag changes.
  int32_t m_dragColumn = 0;

 private:
  int EdgeKind() const { return (m_headerState & kEdgeMask) >> kEdgeShift; }
  void ApplyWidthDrag();
  void RestoreWidth();
  void SetWidth(int column, int width);
  void DrawColumns(ZDC* dc);
  void Notify(int code);
  bool PointerInside(const ZMouseEvent& event);
  // The hot column, its edge and the cursor for a pointer that is not dragging or pressing.
  void Hover(const ZMouseEvent& event);
  void SetCursorShape(HCURSOR cursor);
};
