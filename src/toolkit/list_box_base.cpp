/*
 * Runs the parts of a list that do not depend on how rows are stored: row count, current row,
 * selection, scrolling, keys, mouse and painting. Storing and drawing a row go through virtual
 * operations that a derived list overrides. UpdateLayout derives the scroll extent and page sizes
 * from the row height and count, so it must run after either changes. FirstVisibleRow turns the
 * scroll position into a row, and hit testing, SelectItem and painting build on it. A mouse press
 * selects at once but leaves its notification in m_pendingCode for OnMouseUp to post. Painting
 * goes from PaintList through PaintRange to DrawRow.
 */
#include "toolkit/list_box_base.h"

#include <algorithm>
#include <new>

#include "graphics/device_context.h"
#include "graphics/gdi_objects.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/header.h"
#include "toolkit/menu.h"
#include "toolkit/offscreen.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/window_alive.h"
#include "window/commands.h"
#include "window/resource_library.h"

namespace {

HCURSOR ArrowCursor() { return LoadCursorW(nullptr, IDC_ARROW); }

}  // namespace

ZLBClass::ZLBClass() { m_autoScroll.owner = this; }

ZLBClass::~ZLBClass() {
  // The scroller holds a pointer to this list, so it is stopped before anything else goes.
  m_autoScroll.Stop();
  delete m_header;
  m_header = nullptr;
  delete[] m_columnKinds;
  m_columnKinds = nullptr;
  m_paintMutex.Close();
}

// ---- The base's virtual operations ----

void ZLBClass::ClearAll() { Clear(true); }

// Without relayout the scroll position and the screen stay as they were, and the caller has to
// bring them up to date. A current row of -1 means none.
void ZLBClass::Clear(bool relayout) {
  DeleteAllItems();
  m_rowCount = 0;
  m_currentRow = -1;
  if (relayout) ResetView();
}

void ZLBClass::ResetView() {
  if (m_verticalBar) m_verticalBar->SetPosition(0, false);
  ScrollToRow(1);
  UpdateLayout();
  Redraw();
}

void ZLBClass::ToggleRowSelected(int row) {
  if (int32_t* flag = GetSelectFlag(row)) *flag = *flag ? 0 : 1;
}

void ZLBClass::SetRangeSelected(int from, int to, bool flag) {
  // An empty list must leave here, because clamping to 1..0 is undefined.
  if (m_rowCount < 1) return;
  from = std::clamp(from, 1, m_rowCount);
  to = std::clamp(to, 1, m_rowCount);
  // Either end may come first: with 10 rows, 12 to 8 is clamped to 10 and 8 and then swapped to
  // 8..10.
  if (from > to) std::swap(from, to);
  for (int r = from; r <= to; ++r)
    if (int32_t* f = GetSelectFlag(r)) *f = flag ? 1 : 0;
}

void ZLBClass::SetRowSelected(int row, bool flag) {
  if (row == -1) {
    SetRangeSelected(1, m_rowCount, flag);
    return;
  }
  if (int32_t* f = GetSelectFlag(row)) *f = flag ? 1 : 0;
}

bool ZLBClass::ClearSelection() {
  // True means that the flags of all rows were cleared; a single-selection list clears only the
  // current row's flag and returns false.
  if (IsMultiSelect()) {
    SetRowSelected(-1, false);
    return true;
  }
  if (int32_t* f = GetSelectFlag(m_currentRow)) *f = 0;
  return false;
}

// These defaults describe a list without a store: the capacity is 0 and growing fails, so
// AppendItem returns false until a derived list overrides them.
int32_t* ZLBClass::GetSelectFlag(int) { return nullptr; }
void ZLBClass::OnSelectionChanged(int) {}
void ZLBClass::ClassifyClick(int, int, int, int* kind) { *kind = kClickSelect; }
void ZLBClass::OnDoubleClick(int, int) {}
void ZLBClass::OnRowActivated() {}
bool ZLBClass::DeleteAllItems() { return false; }
bool ZLBClass::ResetStore(int) { return false; }
bool ZLBClass::GrowStore(int) { return false; }
int ZLBClass::GetCapacity() { return 0; }
bool ZLBClass::DeleteItem(int) { return false; }
bool ZLBClass::DrawRow(ZDC*, ZTextContext*, const ZRect&, int, int, bool) { return false; }
bool ZLBClass::ReservedOperation() { return false; }
bool ZLBClass::StoreItem(int, const void*, int) { return false; }
void ZLBClass::Sort(int, int, int) {}

bool ZLBClass::DeleteCurrent() {
  if (m_currentRow < 1 || m_currentRow > m_rowCount) return false;
  if (!DeleteItem(m_currentRow)) return false;
  // The count drops only after DeleteItem succeeds, so DeleteItem still sees the old count.
  // m_currentRow keeps its number: it now names the row that followed, or none if the last row was
  // deleted. Layout and redrawing are left to the caller.
  --m_rowCount;
  return true;
}

void ZLBClass::OnCellMouseDown(const ZMouseEvent&, int, int, bool*) {}
void ZLBClass::OnCellDoubleClick(const ZMouseEvent&, int, int, bool*) {}

// ---- Layout and scrolling ----

int ZLBClass::ScrollPosition() { return m_verticalBar ? m_verticalBar->Position() : 0; }

// Position 45 with rows 20 high and one item per line gives 45 / 20 = 2, so row 3 comes first. The
// division rounds down, which is why the top row is drawn whole and not cut by the scroll
// position.
int ZLBClass::FirstVisibleRow() { return ScrollPosition() / std::max(1, m_rowHeight) * m_itemsPerLine + 1; }

// Negative positions count as 0, so callers may subtract a row height freely. Nothing is redrawn
// here; each caller does that after it.
void ZLBClass::ApplyScrollPosition(int32_t position) {
  if (m_verticalBar) m_verticalBar->SetPosition(std::max(position, 0), false);
  m_firstVisibleRow = FirstVisibleRow();
}

void ZLBClass::ScrollToRow(int row) {
  ApplyScrollPosition(((row - 1) / std::max(1, m_itemsPerLine)) * m_rowHeight);
  Redraw();
}

void ZLBClass::SetRowHeight(int height) {
  // UpdateLayout divides by the row height, so it must stay at least 1.
  m_rowHeight = std::max(1, height);
  UpdateLayout();
}

void ZLBClass::UpdateLayout() {
  if (!m_hwnd) return;
  // The rows start below the header.
  m_marginTop = m_header && m_header->m_hwnd ? m_header->GetWindowSize().h : 0;
  const int32_t width = m_header ? m_header->GetTotalWidth() : m_contentWidth;
  // One empty line below the last row.
  const int64_t height = static_cast<int64_t>(m_rowHeight) * (m_rowCount + 1) + 2;
  // The height is computed in 64 bits and capped, so a very long list cannot overflow it. For 100
  // rows of 20 it is 101 * 20 + 2 = 2022.
  SetExtentSize(width, static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX)), 1.0, 1.0);
  // The first count rounds down and the second up: a view 110 high with rows of 20 has 5 full rows
  // and 6 with the cut one.
  m_fullRowsPerPage = m_viewHeight / m_rowHeight;
  m_rowsPerPage = (m_viewHeight + m_rowHeight - 1) / m_rowHeight;
  if (m_verticalBar) {
    m_verticalBar->m_lineStep = m_rowHeight;
    // A page on the scroll bar is the same number of rows as Page Up and Page Down move in
    // KeyTarget.
    m_verticalBar->m_pageStep = kPageRows * m_rowHeight;
  }
  m_autoScroll.tracked = ZRect{0, ContentTop(), m_viewWidth - 1, ContentTop() + m_viewHeight - 1};
  m_firstVisibleRow = FirstVisibleRow();
  if (m_header) m_header->SetHorizontalOffset(m_horizontalBar ? -m_horizontalBar->Position() : 0);
}

void ZLBClass::OnCreated() { UpdateLayout(); }
void ZLBClass::OnSize(int) { UpdateLayout(); }

bool ZLBClass::CreateHeader(int columnCount) {
  // The list's own window must exist first, since it becomes the header's parent, and a second
  // header is refused.
  if (m_header || !m_hwnd) return false;
  auto* header = new (std::nothrow) ZHeader();
  if (!header) return false;
  header->SetAnchors(kAnchorRightFromRight);
  const ZRect layout{m_insetLeft, m_insetTop, m_insetRight, m_insetTop + kHeaderHeight - 1};
  header->SetLayoutRect(layout.left, layout.top, layout.right, layout.bottom);
  if (!header->Create(layout, this, kListHeaderId)) {
    delete header;
    return false;
  }
  // A drag of a column edge keeps the focus where it was.
  header->SetTakesFocus(false);
  // The member is set only once the header's window exists, so a failed Create leaves the list
  // working without a header.
  m_header = header;
  header->SetColumnCount(columnCount);
  LayoutChildren();
  UpdateLayout();
  delete[] m_columnKinds;
  m_columnCount = std::max(columnCount, 0);
  m_columnKinds = m_columnCount ? new (std::nothrow) int32_t[static_cast<size_t>(m_columnCount)]() : nullptr;
  // If the kinds cannot be allocated the header still stands, and ColumnKind answers kColumnText
  // for its columns. The kinds start at zero.
  if (!m_columnKinds) m_columnCount = 0;
  return true;
}

void ZLBClass::SetColumn(int alignment, int column, const ZStr& title, int width) {
  if (!m_header) return;
  m_header->SetItem(column, title, width, alignment);
}

void ZLBClass::SetColumnKind(int column, int kind) {
  if (!m_header || column < 1 || column > m_columnCount || !m_columnKinds) return;
  m_columnKinds[column - 1] = kind;
}

int ZLBClass::ColumnKind(int column) const {
  if (!m_columnKinds || column < 1 || column > m_columnCount) return kColumnText;
  return m_columnKinds[column - 1];
}

void ZLBClass::SetColumnClickable(int column) {
  if (m_header) m_header->SetButtonColumn(column);
}

void ZLBClass::SetContextMenu(const ZStr& description) {
  description.CopyTo(m_menuDescription);
  // Number 0 is what keeps OnMouseDown from opening a menu on a right click.
  m_menuNumber = description.IsEmpty() ? 0 : 1;
}

bool ZLBClass::AppendItem(const void* item, bool relayout, int extra) {
  // Whether there is room is judged by the capacity asked again below, not by what GrowStore
  // returns.
  if (m_rowCount >= GetCapacity()) GrowStore(1);
  if (m_rowCount >= GetCapacity()) return false;
  ++m_rowCount;
  if (!StoreItem(m_rowCount, item, extra)) {
    --m_rowCount;
    return false;
  }
  // To add many rows, pass false and call UpdateLayout and Redraw once at the end.
  if (relayout) {
    UpdateLayout();
    Redraw();
  }
  return true;
}

// ---- Selection ----

void ZLBClass::NotifyChosen() {
  // A choice by mouse is only noted here, and OnMouseUp posts it if a left press armed it; a
  // choice by key is posted at once.
  if (m_mouseChoice) m_pendingCode = kCodeRowChosen;
  else PostNotify(kCodeRowChosen);
}

void ZLBClass::SelectItem(int row, int mode, bool notify) {
  // 1. A row outside the list is the last one.
  if (m_rowCount <= 0) return;
  if (row < 1 || row > m_rowCount) row = m_rowCount;
  // 2. The flags.
  bool multiChanged = false, flagNew = true;
  if (!IsMultiSelect()) {
    // This has to come before m_currentRow changes, because ClearSelection finds the old row's
    // flag through it.
    ClearSelection();
  } else {
    multiChanged = true;
    if (mode == kSelectToggle) {
      ToggleRowSelected(row);
      // Step 4 must not set the flag again, or a row toggled off would come back on.
      flagNew = false;
    } else if (mode == kSelectRange) {
      // A range starts at the current row, and its end then becomes current. From row 3, a range
      // to 7 selects 3..7, and a further range to 5 selects 5..7.
      const int from = (m_currentRow >= 1 && m_currentRow <= m_rowCount) ? m_currentRow : row;
      SetRowSelected(-1, false);
      SetRangeSelected(from, row, true);
      flagNew = false;
    } else {
      SetRowSelected(-1, false);
    }
  }
  // 3. Into view.
  bool scrolled = false;
  if (m_hwnd && m_rowsPerPage > 0) {
    const int first = FirstVisibleRow();
    if (row < first) {
      ApplyScrollPosition((row - 1) / m_itemsPerLine * m_rowHeight);
      scrolled = true;
    } else if (row >= first + m_rowsPerPage) {
      // Puts the row at the bottom of the view: row 30 with 5 full rows gives top 26. A last row
      // that is only partly visible counts as visible and does not scroll.
      const int top = std::clamp(row - m_fullRowsPerPage + 1, 1, m_rowCount);
      ApplyScrollPosition((top - 1) / m_itemsPerLine * m_rowHeight);
      scrolled = true;
    }
  }
  // 4. The current row.
  const int old = m_currentRow;
  m_currentRow = row;
  if (flagNew)
    if (int32_t* f = GetSelectFlag(row)) *f = 1;
  // 5. What changed on the screen.
  if (scrolled || multiChanged) {
    // With multiple selection the flag of any row may have changed, so redrawing the old and new
    // rows would not be enough.
    Redraw();
  } else {
    RedrawRow(old);
    if (old != row) RedrawRow(row);
  }
  // Called even when the same row is chosen again, and also when notify is false.
  OnSelectionChanged(row);
  if (notify) NotifyChosen();
}

bool ZLBClass::GetSelection(int* row) {
  const bool valid = m_currentRow >= 1 && m_currentRow <= m_rowCount;
  if (row) *row = valid ? m_currentRow : 0;
  return valid;
}

int ZLBClass::GetCurrentRow() { return m_currentRow >= 1 && m_currentRow <= m_rowCount ? m_currentRow : 0; }

int ZLBClass::RowAt(int, int y) {
  const int first = FirstVisibleRow();
  const int offset = y - ContentTop();
  // With ContentTop 24, rows of 20 and first row 3, y 50 gives 26 / 20 + 3 = 4. A point above the
  // rows counts as the first visible row, and one below the last row gives 0.
  const int row = offset < 0 ? first : offset / std::max(1, m_rowHeight) + first;
  return row >= 1 && row <= m_rowCount ? row : 0;
}

int ZLBClass::ColumnAt(int x) {
  if (!m_header) return 0;
  // The columns start where the header draws them.
  int start = m_header->HorizontalOffset();
  for (int c = 1; c <= m_header->ColumnCount(); ++c) {
    const ZHeaderItem* item = m_header->Item(c);
    const int width = item ? item->width : 0;
    // With offset -40 and widths 100 and 50, column 1 covers -40..59 and column 2 covers 60..109.
    // A column of width 0 is not hit.
    if (x >= start && x <= start + width - 1) return c;
    start += width;
  }
  return 0;
}

void ZLBClass::SortSlots(void** slots, int count, ZQuickSortCompare compare, void* user) {
  if (!slots || count <= 1) return;
  // The sort moves the pointers, not the items, so the current item's address still finds it
  // afterwards. If the sort's stacks cannot be allocated, the order stays as it was.
  void* current = m_currentRow >= 1 && m_currentRow <= count ? slots[m_currentRow - 1] : nullptr;
  ZQuickSort job;
  job.comparator = compare;
  job.user = user;
  if (!ZQuickSort::AllocStacks(&job)) return;
  ZQuickSort::Sort(slots, &job, count);
  // The current row keeps naming the item it named.
  if (current)
    for (int i = 0; i < count; ++i)
      if (slots[i] == current) m_currentRow = i + 1;
}

// ---- Keys ----

int ZLBClass::KeyTarget(int keyCode) {
  const int n = m_rowCount;
  if (n <= 0) return 0;
  const int current = m_currentRow >= 1 && m_currentRow <= n ? m_currentRow : 0;
  // Moves wrap at both ends, but a page move that falls short stops at the end first. If a page
  // were 10 rows, Page Down in a list of 25 would go from 20 to 25 and then to 1. With no current
  // row, Up and Down both go to the last row.
  switch (keyCode) {
    case VK_UP: return current <= 1 ? n : current - 1;
    case VK_DOWN:
      if (current == 0) return n;
      return current + 1 > n ? 1 : current + 1;
    case VK_PRIOR:
      if (current >= kPageRows + 1) return current - kPageRows;
      return current == 1 ? n : 1;
    case VK_NEXT:
      if (current + kPageRows <= n) return current + kPageRows;
      return current == n ? 1 : n;
    case VK_HOME: return 1;
    case VK_END: return n;
    default: return 0;
  }
}

void ZLBClass::OnKeyDown(const ZKeyPart& key, bool* handled) {
  // Tab goes on to the dialog's navigation; the list keeps every other key.
  if (key.keyCode == VK_TAB) return;
  *handled = true;
  if (const int target = KeyTarget(key.keyCode)) SelectItem(target, kSelectAlone, true);
}

// ---- Mouse ----

void ZLBClass::OnMouseDown(ZMouseEvent e) {
  m_pendingCode = 0;
  m_modeBits &= static_cast<uint16_t>(~kNotifyPending);
  m_pressColumn = 0;
  const int row = RowAt(e.x, e.y);
  // Focus is taken before the row is checked, so a click below the last row focuses the list too.
  if (TakesFocus()) Focus();
  if (row == 0) return;
  const bool ctrl = (e.modifiers & ZMouseEvent::kCtrl) != 0, shift = (e.modifiers & ZMouseEvent::kShift) != 0;
  // Ctrl and Shift together count as neither.
  const int mode = ctrl && !shift ? kSelectToggle : shift && !ctrl ? kSelectRange : kSelectAlone;
  m_pressColumn = ColumnAt(e.x);
  if (m_pressColumn) {
    bool handled = false;
    OnCellMouseDown(e, row, m_pressColumn, &handled);
    // A cell that handles the press itself leaves the selection alone, and nothing is posted at
    // the release because kNotifyPending is not set.
    if (handled) return;
  }
  int kind = kClickSelect;
  ClassifyClick(e.x, e.y, row, &kind);
  // The choice of a press is told at its release.
  m_mouseChoice = true;
  SelectItem(row, kind == kClickActivate ? kSelectAlone : mode, true);
  m_mouseChoice = false;
  if (kind == kClickActivate) OnRowActivated();
  const int button = e.EventButton();
  if (button == ZMouseEvent::kRightButton && m_menuNumber) {
    // The list may be destroyed while the menu is open. The window handle is copied beforehand, so
    // that no member is read until the check after Run has passed.
    HWND self = m_hwnd;
    const int command = ZContextMenu::Run(this, m_menuDescription, m_menuNumber, e.x, e.y);
    if (!IsWindowStillThere(self, this)) return;
    if (command) {
      m_chosenCommand = command;
      SendCommandMessage(GetNotifyTarget(), kCodeListCommand, this, m_id);
    }
    return;
  }
  if (button == ZMouseEvent::kLeftButton) {
    // Only a left press arms the notification; the choice noted by a right press is dropped at its
    // release.
    m_modeBits |= kNotifyPending;
    if (m_modeBits & kDragReorder) {
      CaptureMouse();
      // -1 means no drop target yet, while 0 means a drop past the last row.
      m_dropRow = -1;
    }
  }
}

void ZLBClass::OnMouseDoubleClick(ZMouseEvent e) {
  // Only the left button's double click opens a row; any other is a press again.
  if (!(e.buttons & ZMouseEvent::kLeft)) {
    if (e.buttons & ZMouseEvent::kRight) e.SetEventButton(ZMouseEvent::kRightButton);
    OnMouseDown(e);
    return;
  }
  // Replaces the row-chosen code, so the release of the second click posts the double click
  // instead. m_pressColumn still holds the column of the first press.
  m_pendingCode = kCodeListDoubleClick;
  m_modeBits |= kNotifyPending;
  OnDoubleClick(e.x, e.y);
  if (m_pressColumn) {
    bool handled = false;
    OnCellDoubleClick(e, RowAt(e.x, e.y), m_pressColumn, &handled);
    if (handled) m_pendingCode = 0;
  }
}

void ZLBClass::OnMouseMove(ZMouseEvent e) {
  if ((m_state & kStateCaptured) && (m_modeBits & kDragReorder)) {
    const int row = RowAt(e.x, e.y);
    // The list is repainted only when the drop target changes, but the scroller needs every move
    // to know when the pointer leaves the rows.
    if (row != m_dropRow) {
      m_dropRow = row;
      Redraw();
    }
    m_autoScroll.Update(e.x, e.y);
    return;
  }
  const int row = RowAt(e.x, e.y);
  m_cursor = row && GetResourceLibrary() ? GetHandCursor(kHandPoint) : ArrowCursor();
  SetCursor(m_cursor);
  // Moving over rows selects them without posting a message, since the choice is only noted in
  // m_pendingCode.
  if ((m_modeBits & kHoverSelect) && row && row != m_currentRow) {
    m_mouseChoice = true;
    SelectItem(row, kSelectAlone, true);
    m_mouseChoice = false;
  }
}

void ZLBClass::OnMouseWheel(ZMouseEvent e) { ZFrame::OnMouseWheel(e); }

void ZLBClass::OnMouseUp(ZMouseEvent) {
  if (m_state & kStateCaptured) {
    if (m_modeBits & kDragReorder) {
      m_dropResult = m_dropRow;
      // A drop inserts before the target row, so some targets change nothing: row 5 dropped on 5
      // or 6 stays where it is, and so does the last row dropped past the end.
      const bool moves = m_dropResult >= 0 && m_dropResult != m_currentRow && m_dropResult != m_currentRow + 1 &&
                         !(m_dropResult == 0 && m_currentRow == m_rowCount);
      if (moves) {
        PostNotify(kCodeRowDropped);
        // A row that was moved is reported by the drop message alone, without a row-chosen message
        // after it.
        m_pendingCode = 0;
      }
      m_dropRow = -1;
      Redraw();
    }
    m_autoScroll.Stop();
    ReleaseMouse();
  }
  if ((m_modeBits & kNotifyPending) && m_pendingCode) PostNotify(m_pendingCode);
  m_pendingCode = 0;
  m_modeBits &= static_cast<uint16_t>(~kNotifyPending);
}

void ZLBClass::OnTimer(UINT_PTR id) {
  if (id != static_cast<UINT_PTR>(ZAutoScroller::kTimerId)) {
    ZFrame::OnTimer(id);
    return;
  }
  const int position = ScrollPosition();
  // Each tick scrolls by one row; at the top, ApplyScrollPosition turns the negative position into
  // 0.
  if (m_autoScroll.directions & ZAutoScroller::kUp) ApplyScrollPosition(position - m_rowHeight);
  if (m_autoScroll.directions & ZAutoScroller::kDown) ApplyScrollPosition(position + m_rowHeight);
  Redraw();
}

// ---- Focus and commands ----

void ZLBClass::OnFocusGained() {
  ZFrame::OnFocusGained();
  // Selected rows have another colour while the list has the focus. With single selection only the
  // current row is affected.
  if (IsMultiSelect()) Redraw();
  else RedrawRow(m_currentRow);
}

void ZLBClass::OnFocusLost() {
  ZFrame::OnFocusLost();
  if (IsMultiSelect()) Redraw();
  else RedrawRow(m_currentRow);
}

void ZLBClass::OnCommand(uint16_t id, uint16_t code, HWND sender) {
  if (id == kListHeaderId && m_header) {
    if (code == kCodeHeaderWidth) {
      Redraw();
      UpdateLayout();
    } else if (code == kCodeHeaderClicked) {
      const int column = m_header->m_hotColumn;
      ZHeaderItem* item = m_header->Item(column);
      if (!item) return;
      // A first click on a column sorts ascending, and later clicks alternate between descending
      // and ascending.
      const bool descending = item->SortState() == ZHeaderItem::kSortAscending;
      item->SetSortState(descending ? ZHeaderItem::kSortDescending : ZHeaderItem::kSortAscending);
      m_header->SetSortedColumn(column);
      Sort(column, descending ? kSortDescending : kSortAscending, 0);
      m_header->Redraw();
      Redraw();
    }
    return;
  }
  ZFrame::OnCommand(id, code, sender);
  if (id == kHorizontalBarId && m_horizontalBar) {
    if (m_header) {
      // The header shifts by the same amount as the rows, so that titles stay above their columns.
      m_header->SetHorizontalOffset(-m_horizontalBar->Position());
      m_header->Redraw();
    }
    Redraw();
  } else if (id == kVerticalBarId) {
    const int first = FirstVisibleRow();
    // Scrolling within one row shows nothing new: with rows of 20, positions 40 and 55 both start
    // at row 3. The background is not erased, as PaintList fills the area below the rows itself.
    if (first != m_firstVisibleRow) {
      m_firstVisibleRow = first;
      if (m_hwnd) InvalidateRect(m_hwnd, nullptr, FALSE);
    }
  }
}

// ---- Painting ----

bool ZLBClass::RowRect(int row, ZRect* rect) {
  const int first = FirstVisibleRow();
  // m_rowsPerPage includes the partly visible last row, so that row gets a rectangle too.
  if (row < 1 || row > m_rowCount || row < first || row >= first + std::max(m_rowsPerPage, 0)) return false;
  const int top = ContentTop() + (row - first) * m_rowHeight;
  *rect = ZRect{0, top, m_viewWidth - 1, top + m_rowHeight - 1};
  return true;
}

void ZLBClass::Redraw() { ZFrame::Redraw(); }

void ZLBClass::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
                       int updateRight, int updateBottom) {
  // The update area is moved by the insets into the coordinates that the rows use. The 0 and -1
  // passed on set no limit on the rows.
  const ZRect update{updateLeft - m_insetLeft, updateTop - m_insetTop, updateRight - m_insetLeft,
                     updateBottom - m_insetTop};
  PaintList(dc, ZRect{left, top, right, bottom}, update, 0, -1);
}

bool ZLBClass::RedrawRow(int row) {
  ZRect r;
  if (!m_hwnd || !RowRect(row, &r)) return false;
  ZClientDC dc(this);
  if (!dc.Hdc()) return false;
  PaintRange(&dc, row, row);
  // The painted row may have covered part of the drop mark, so the mark is drawn again.
  if (m_dropRow >= 0) DrawDropMark(&dc);
  return true;
}

void ZLBClass::PaintList(ZDC* dc, const ZRect&, const ZRect& update, int first, int last) {
  // Each Wait needs its Release at the end, so no return may be placed between them.
  if (m_paintLock) m_paintMutex.Wait();
  m_firstVisibleRow = FirstVisibleRow();
  const int top = ContentTop();
  const int viewBottom = top + m_viewHeight - 1;
  const int needTop = std::max(update.top, top);
  // The bottom of the update area is exclusive, while the other edges here are inclusive.
  const int needBottom = std::min(update.bottom - 1, viewBottom);
  if (needTop <= needBottom && m_viewWidth > 0) {
    const int rh = std::max(1, m_rowHeight);
    // Only rows touching the update area are painted. With top 24, rows of 20, first row 3 and an
    // update from 50 to 90, from is 3 + 26 / 20 = 4 and to is 3 + 65 / 20 = 6.
    int from = std::max(first > 0 ? first : m_firstVisibleRow, m_firstVisibleRow + (needTop - top) / rh);
    int to = m_firstVisibleRow + (needBottom - top) / rh;
    to = std::min(to, last > 0 ? last : m_rowCount);
    to = std::min(to, m_rowCount);
    if (from <= to) PaintRange(dc, from, to);
    // Below the last row.
    const int belowTop = top + std::max(0, m_rowCount - m_firstVisibleRow + 1) * rh;
    // Ten rows with row 8 first leave three rows to show, so with top 24 and rows of 20 the
    // filling starts at 84.
    if (belowTop <= needBottom) FillWithSlot(dc, 40, ZRect{0, std::max(belowTop, needTop), m_viewWidth - 1, needBottom});
  }
  if (m_dropRow >= 0) DrawDropMark(dc);
  if (m_paintLock) m_paintMutex.Release();
}

void ZLBClass::PaintRange(ZDC* dc, int firstRow, int lastRow) {
  const int rh = m_rowHeight;
  const int width = m_viewWidth;
  if (width <= 0 || rh <= 0 || firstRow > lastRow) return;
  // Every row through one back buffer, so a row never flickers.
  ZOffscreen image;
  if (!image.Begin(dc, width, rh)) return;
  ZDC* buffer = image.Dc();
  // The rows' fonts live as long as the list: making a font costs more than a row.
  m_fontKeeper.Fonts();
  ZTextContext context(buffer);
  context.CopyAll(m_fontKeeper);
  context.m_dc = buffer;
  const int hpos = m_horizontalBar ? m_horizontalBar->Position() : 0;
  const int scrollWidth = m_header ? m_header->GetTotalWidth() : m_contentWidth;
  // The rectangle is in buffer coordinates and slides left with the scroll position: position 30,
  // columns of 500 and a view of 300 give -30..469. Taking the larger width makes the row reach
  // the right edge when the columns are narrow.
  const ZRect rowRect{-hpos, 0, std::max(scrollWidth, width) - 1 - hpos, rh - 1};
  const bool focus = HasFocus();
  const int first = FirstVisibleRow();
  for (int row = firstRow; row <= lastRow; ++row) {
    const int32_t* flag = GetSelectFlag(row);
    const bool selected = flag && *flag;
    FillWithSlot(buffer, selected ? (focus ? 43 : 44) : 41, ZRect{0, 0, width - 1, rh - 1});
    ::SetTextColor(buffer->Hdc(), GetUiColor(42));
    DrawRow(buffer, &context, rowRect, row - first + 1, row, focus);
    // The line is drawn after the cells, so that they cannot cover it.
    buffer->SelectObject(GetUiPen(48));
    buffer->DrawHLine(0, width - 1, rh - 1);
    image.CopyTo(dc, 0, ContentTop() + (row - first) * rh);
  }
}

void ZLBClass::DrawDropMark(ZDC* dc) {
  if (!(m_modeBits & kDragReorder) || m_dropRow < 0) return;
  const int first = FirstVisibleRow();
  // Target 0 puts the mark above the place of the row after the last, and any other target puts it
  // at the top edge of that row.
  const int row = m_dropRow > 0 ? m_dropRow : m_rowCount + 1;
  if (row < first) return;
  const int y = ContentTop() + (row - first) * m_rowHeight;
  if (y > ContentTop() + m_viewHeight - 1) return;
  ZPen pen(4, RGB(0, 0, 0));
  dc->SelectObject(pen);
  const int x0 = 2, x1 = std::max(x0, m_viewWidth - 3);
  dc->DrawHLine(x0, x1, y);
  dc->DrawVLine(y - 3, y + 3, x0);
  dc->DrawVLine(y - 3, y + 3, x1);
}
