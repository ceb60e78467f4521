// ZLBClass, the owner-drawn list of the toolkit: a scrollable frame of rows of one height with a
// current row and per-row selection flags, an optional column header (child 12) whose button
// columns sort, keys, mouse, auto-scroll while a row is dragged to a new place, and a context
// menu from a menu description. It stores no items: the store, the row drawing and the sort
// are the concrete lists' (list_box.h, color_list.h).
//
// Notifications to the owner, WM_COMMAND with the list's id:
//   3    the current row was chosen: posted at once for a key or a caller's SelectItem with
//        notify, at the button release for a click (or a hover choice)
//   4    a context-menu command was chosen (sent; ChosenCommand gives it)
//   5    a double click (posted at the release)
//   401  a row dragged to a new place (posted; DropResult gives the place, 0 below the last)
//
// Rows are 1-based; the current row is -1 when there is none. Rows scroll in whole rows: row r
// lies at content top + (r - first visible row) x row height.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "foundation/process.h"
#include "foundation/quicksort.h"
#include "graphics/text_context.h"
#include "toolkit/drag_auto_scroll.h"
#include "toolkit/frame.h"

class ZDC;
class ZHeader;

enum : int { kCodeRowChosen = 3, kCodeListCommand = 4, kCodeListDoubleClick = 5, kCodeRowDropped = 401 };
enum : int { kListHeaderId = 12 };

class ZLBClass : public ZFrame {
 public:
  enum : uint16_t {
    kNotifyPending = 0x01,
    kHoverSelect = 0x02,
    kDragReorder = 0x04,
    kMultiSelectMask = 0x38,
  };
  // Column kinds the sorts read.
  enum : int { kColumnText = 0, kColumnNumeric = 1, kColumnColour = 2, kColumnCount = 3 };
  enum : int { kSortAscending = 1, kSortDescending = 2 };
  enum : int { kClickSelect = 1, kClickActivate = 2 };
  // Selection modes: the row alone, toggle it, the range from the current row.
  enum : int { kSelectAlone = 0, kSelectToggle = 1, kSelectRange = 2 };
  enum : int { kDefaultRowHeight = 22, kPageRows = 5, kHeaderHeight = 20 };

  ZLBClass();
  ~ZLBClass() override;

  // ---- Virtual operations it introduces, in table order ----
  virtual void ClearAll();
  virtual void Clear(bool relayout);
  virtual void ResetView();
  // The rectangle is the inner one, the update rectangle inner coordinates (right and bottom
  // exclusive); last -1 paints to the end.
  virtual void PaintList(ZDC* dc, const ZRect& rect, const ZRect& update, int first, int last);
  virtual bool RedrawRow(int row);
  virtual void ToggleRowSelected(int row);
  virtual void SetRangeSelected(int from, int to, bool flag);
  // -1 sets every row's flag.
  virtual void SetRowSelected(int row, bool flag);
  // Single selection: the current row's flag is cleared, false. Multi-selection: every flag, true.
  virtual bool ClearSelection();
  virtual int32_t* GetSelectFlag(int row);
  virtual void OnSelectionChanged(int row);
  virtual void ClassifyClick(int x, int y, int row, int* kind);
  virtual void OnDoubleClick(int x, int y);
  virtual void OnRowActivated();
  virtual bool DeleteAllItems();
  virtual bool ResetStore(int count);
  virtual bool GrowStore(int n);
  virtual int GetCapacity();
  virtual bool DeleteItem(int row);
  // The row rectangle is in the row buffer's coordinates (its left moved by the horizontal
  // scroll position); item is the row number.
  virtual bool DrawRow(ZDC* dc, ZTextContext* context, const ZRect& rowRect, int rowOnPage, int item, bool focus);
  // Kept in its slot; no list overrides or calls it.
  virtual bool ReservedOperation();
  virtual bool StoreItem(int row, const void* item, int flag);
  virtual void Sort(int column, int direction, int unused);
  virtual bool DeleteCurrent();
  virtual void OnCellMouseDown(const ZMouseEvent& event, int row, int column, bool* handled);
  virtual void OnCellDoubleClick(const ZMouseEvent& event, int row, int column, bool* handled);

  // ---- Window operations ----
  void OnCreated() override;
  void OnSize(int sizeState) override;
  void Redraw() override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  void OnMouseDown(ZMouseEvent event) override;
  void OnMouseDoubleClick(ZMouseEvent event) override;
  void OnMouseMove(ZMouseEvent event) override;
  void OnMouseWheel(ZMouseEvent event) override;
  void OnMouseUp(ZMouseEvent event) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  void OnTimer(UINT_PTR id) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  // ---- Operations ----
  void UpdateLayout();
  // Once only: the header child (id 12) along the top, 20 pixels high, with its columns.
  bool CreateHeader(int columnCount);
  void SetColumn(int alignment, int column, const ZStr& title, int width);
  void SetColumnKind(int column, int kind);
  void SetColumnClickable(int column);
  // The right-button menu (menu 1 of the description); an empty description removes it.
  void SetContextMenu(const ZStr& description);
  bool AppendItem(const void* item, bool relayout, int extra);
  void SelectItem(int row, int mode, bool notify);
  bool GetSelection(int* row);
  int GetCurrentRow();
  int RowAt(int x, int y);
  int ColumnAt(int x);
  void ScrollToRow(int row);
  int FirstVisibleRow();
  // A row height of the owner's (the default 22); the layout follows.
  void SetRowHeight(int height);

  int RowCount() const { return m_rowCount; }
  int RowHeight() const { return m_rowHeight; }
  int ColumnKind(int column) const;
  ZHeader* Header() const { return m_header; }
  int ChosenCommand() const { return m_chosenCommand; }
  int DropResult() const { return m_dropResult; }
  int PressColumn() const { return m_pressColumn; }
  bool IsMultiSelect() const { return (m_modeBits & kMultiSelectMask) != 0; }
  // The row's rectangle in inner coordinates (none when it is not on the page).
  bool RowRect(int row, ZRect* rect);

  // ---- Fields ----
  ZHeader* m_header = nullptr;
  int32_t m_columnCount = 0;
  int32_t* m_columnKinds = nullptr;
  int32_t m_contentWidth = 0;
  int32_t m_rowCount = 0;
  int32_t m_currentRow = -1;
  int32_t m_rowHeight = kDefaultRowHeight;
  int32_t m_fullRowsPerPage = 0;
  int32_t m_rowsPerPage = 0;  // rounded up
  int32_t m_firstVisibleRow = 1;
  int32_t m_itemsPerLine = 1;
  int32_t m_menuNumber = 0;
  ZStr m_menuDescription;
  int32_t m_chosenCommand = 0;
  uint16_t m_modeBits = 0;
  int32_t m_dropRow = -1;
  int32_t m_dropResult = 0;
  uint16_t m_pendingCode = 0;
  int32_t m_pressColumn = 0;
  ZAutoScroller m_autoScroll;
  uint8_t m_paintLock = 0;
  ZMutex m_paintMutex;

 protected:
  // Sorts the item slots and keeps the current row on the item it named.
  void SortSlots(void** slots, int count, ZQuickSortCompare compare, void* user);
  // The top of the rows in inner coordinates (below the header).
  int ContentTop() const { return m_marginTop; }

 private:
  // Sets the pending code of a mouse choice, posts any other at once.
  void NotifyChosen();
  int ScrollPosition();
  void ApplyScrollPosition(int32_t position);
  int KeyTarget(int keyCode);
  void PaintRange(ZDC* dc, int firstRow, int lastRow);
  void DrawDropMark(ZDC* dc);

  // Set while a press or a hover chooses: its code 3 waits for the release.
  bool m_mouseChoice = false;
  // Holds the fonts every paint draws the cells with (working copies share them).
  ZTextContext m_fontKeeper{nullptr};
};
