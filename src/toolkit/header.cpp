/*
 * Draws a strip of column titles and turns mouse input into two notifications: a button column was
 * clicked, or a column width changed. A mouse move goes to a running width drag first, then to a
 * held button, and otherwise to Hover, which records the column and edge under the pointer;
 * OnMouseDown acts on that record. A drag changes the width as it goes, and Escape restores the
 * width from its start. Columns count from 1, with 0 for none, and are laid out from m_offset.
 */
#include "toolkit/header.h"

#include <algorithm>

#include "graphics/device_context.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/button.h"
#include "toolkit/offscreen.h"
#include "toolkit/window_alive.h"
#include "window/commands.h"
#include "window/resource_library.h"

namespace {

HCURSOR SharedCursor(const WCHAR* id) {
  // With LR_SHARED the system owns the cursor, so it must not be destroyed, and asking for it on
  // every mouse move piles up no handles.
  return static_cast<HCURSOR>(LoadImageW(nullptr, id, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

constexpr int kArrowBox = 7;
constexpr int kArrowInset = 4;
constexpr int kTextInset = 2;
enum : int { kArrowUp = 2, kArrowDown = 3 };

}  // namespace

ZHeader::ZHeader() {
  SetKind(kKindChild);
  m_mouseFlags &= static_cast<uint16_t>(~kMouseDoubleClicks);
}

ZHeader::~ZHeader() {
  ZWin* overlay = m_drag.overlay;
  DeleteOwnedWindow(&overlay);
  // DeleteOwnedWindow worked on the local pointer, so the drag's own copy is cleared separately.
  m_drag.overlay = nullptr;
}

void ZHeader::SetColumnCount(int count) {
  m_columns.ResetCapacity(std::max(count, 0));
  m_headerState |= kColumnsSet;
}

void ZHeader::SetItem(int column, const ZStr& title, int width, int alignment) {
  if (column < 1 || column > ColumnCount()) return;
  // A fresh item replaces the old one along with its flags, so SetButtonColumn has to be called
  // after SetItem.
  ZHeaderItem item;
  item.title = title;
  item.width = width;
  item.alignment = alignment;
  m_columns.SetAt(column, &item);
}

ZHeaderItem* ZHeader::Item(int column) const {
  if (column < 1 || column > ColumnCount()) return nullptr;
  return m_columns.GetAt(column);
}

void ZHeader::SetButtonColumn(int column) {
  if (ZHeaderItem* item = Item(column)) item->flags |= ZHeaderItem::kButton;
}

int32_t ZHeader::GetTotalWidth() const {
  // Summed in 64 bits and clamped at the end, so very wide columns cannot overflow the total.
  int64_t total = 0;
  for (int c = 1; c <= ColumnCount(); ++c)
    if (const ZHeaderItem* item = Item(c)) total += item->width;
  return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

int ZHeader::HitTest(int x, int* edgeKind, int* edgeX, bool* button, ZRect* rect) {
  *edgeKind = kEdgeNone;
  *edgeX = 0;
  *button = false;
  const ZRect inner = GetInnerRect();
  int start = m_offset;
  for (int c = 1; c <= ColumnCount(); ++c) {
    const ZHeaderItem* item = Item(c);
    const int width = item ? item->width : 0;
    // The first and last three pixels count as edges: a column at 100 with width 50 has its left
    // edge at 100 to 102 and its right at 147 to 149. Under six pixels the left edge wins where
    // they overlap, and a zero width is never hit. On a miss, rect is left unwritten.
    if (x >= start && x <= start + width - 1) {
      *rect = ZRect{start, inner.top, start + width - 1, inner.bottom};
      if (x <= start + 2) {
        *edgeKind = kEdgeLeft;
        *edgeX = start;
      } else if (x >= start + width - 3) {
        *edgeKind = kEdgeRight;
        *edgeX = start + width - 1;
      }
      *button = item && item->IsButton();
      return c;
    }
    start += width;
  }
  return 0;
}

bool ZHeader::PointerInside(const ZMouseEvent& event) {
  const ZRect inner = GetInnerRect();
  return event.x >= inner.left && event.x <= inner.right && event.y >= inner.top && event.y <= inner.bottom;
}

void ZHeader::SetCursorShape(HCURSOR cursor) {
  m_cursor = cursor;
  SetCursor(cursor);
}

void ZHeader::OnMouseMove(ZMouseEvent event) {
  if (m_drag.IsActive()) {
    m_drag.Track(event.x, event.y);
    ApplyWidthDrag();
    return;
  }
  if (m_pressedColumn) {
    const bool on = m_pressedRect.Contains(event.x, event.y);
    const bool was = (m_headerState & kButtonPressed) != 0;
    // Redraws only when the pointer crosses the button's border. The column stays pressed
    // meanwhile, so moving back in pushes the button down again.
    if (on != was) {
      m_headerState ^= kButtonPressed;
      Redraw();
    }
    return;
  }
  Hover(event);
}

void ZHeader::Hover(const ZMouseEvent& event) {
  if (!PointerInside(event)) {
    const bool changed = m_hotColumn != 0;
    m_hotColumn = 0;
    m_hotIsButton = 0;
    m_headerState &= static_cast<uint16_t>(~(kDragPossible | kEdgeMask));
    if (m_state & kStateCaptured) ReleaseMouse();
    if (changed) Redraw();
    return;
  }
  int edgeKind = 0, edgeX = 0;
  bool button = false;
  ZRect rect;
  const int column = HitTest(event.x, &edgeKind, &edgeX, &button, &rect);
  const bool changed = column != m_hotColumn;
  m_hotColumn = column;
  m_hotIsButton = button ? 1 : 0;
  m_edgeX = edgeX;
  m_headerState = static_cast<uint16_t>((m_headerState & ~(kDragPossible | kEdgeMask)) | (edgeKind << kEdgeShift));
  // The outer borders cannot be dragged: with three columns, only the borders between 1 and 2 and
  // between 2 and 3 can. This also guarantees a column to the left when OnMouseDown subtracts 1.
  const bool outerEdge = (edgeKind == kEdgeLeft && column == 1) || (edgeKind == kEdgeRight && column == ColumnCount());
  if (edgeKind != kEdgeNone && !outerEdge) m_headerState |= kDragPossible;
  if (m_headerState & kDragPossible) SetCursorShape(SharedCursor(IDC_SIZEWE));
  else if (button && GetResourceLibrary()) SetCursorShape(GetHandCursor(kHandPoint));
  else SetCursorShape(SharedCursor(IDC_ARROW));
  // The mouse is captured on mere hovering. Without it, the move that leaves the strip would go to
  // another window and the column would stay highlighted. The branch above releases it.
  if (!(m_state & kStateCaptured)) CaptureMouse();
  if (changed) Redraw();
}

void ZHeader::OnMouseDown(ZMouseEvent event) {
  if (!IsLeftPress(event) || m_drag.IsActive()) return;
  // Repeated here because a press can arrive without a move just before it, which would leave the
  // recorded column and edge out of date.
  Hover(event);
  if (m_headerState & kDragPossible) {
    // The press lands on the edge of the column left of it on a left edge.
    const int column = EdgeKind() == kEdgeLeft ? m_hotColumn - 1 : m_hotColumn;
    const ZHeaderItem* item = Item(column);
    if (!item) return;
    if (!m_drag.Begin(this, true, m_edgeX, (m_headerState & kColumnsSet) != 0)) return;
    m_dragColumn = column;
    // ApplyWidthDrag works from this width on every move instead of adding up small steps, and
    // RestoreWidth returns to it.
    m_startWidth = item->width;
    m_drag.Start(event.x, event.y);
    return;
  }
  if (m_hotColumn && m_hotIsButton) {
    int edgeKind = 0, edgeX = 0;
    bool button = false;
    // Run again to get the column's rectangle, which later moves and the release are tested
    // against.
    HitTest(event.x, &edgeKind, &edgeX, &button, &m_pressedRect);
    m_pressedColumn = m_hotColumn;
    m_headerState |= kButtonPressed;
    Redraw();
  }
}

void ZHeader::OnMouseUp(ZMouseEvent event) {
  if (m_drag.IsActive()) {
    m_drag.End();
    ApplyWidthDrag();
    // Cleared last, because ApplyWidthDrag finds its column through it.
    m_dragColumn = 0;
    return;
  }
  if (!m_pressedColumn) return;
  const bool on = m_pressedRect.Contains(event.x, event.y);
  m_pressedColumn = 0;
  m_headerState &= static_cast<uint16_t>(~kButtonPressed);
  Redraw();
  // Sent after the pressed state is cleared and redrawn. m_pressedColumn is already 0 here, but
  // m_hotColumn still names the clicked column, since moves during a press do not reach Hover.
  if (on) Notify(kCodeHeaderClicked);
}

void ZHeader::OnKeyDown(const ZKeyPart& key, bool* handled) {
  if (key.keyCode == VK_ESCAPE && m_drag.IsActive()) {
    m_drag.Cancel();
    RestoreWidth();
    m_dragColumn = 0;
    *handled = true;
    return;
  }
  ZWidget::OnKeyDown(key, handled);
}

void ZHeader::SetWidth(int column, int width) {
  ZHeaderItem* item = Item(column);
  if (!item) return;
  item->width = width;
}

void ZHeader::ApplyWidthDrag() {
  if (!m_drag.IsMoving() || m_drag.position == m_drag.startPosition) return;
  const ZHeaderItem* item = Item(m_dragColumn);
  if (!item) return;
  // A negative width would lay the following columns over this one.
  const int64_t wanted = static_cast<int64_t>(m_startWidth) + m_drag.position - m_drag.startPosition;
  // A width of 80 dragged from x 150 to 130 becomes 60; dragged to 50 it would be -20 and becomes
  // 0.
  const int width = static_cast<int>(std::clamp<int64_t>(wanted, 0, INT32_MAX));
  if (width == item->width) return;
  SetWidth(m_dragColumn, width);
  InvalidateAndUpdate();
  Notify(kCodeHeaderWidth);
}

void ZHeader::RestoreWidth() {
  const ZHeaderItem* item = Item(m_dragColumn);
  if (!item) return;
  const bool changed = item->width != m_startWidth;
  SetWidth(m_dragColumn, m_startWidth);
  Redraw();
  // The list laid its rows out by the dragged width while the drag ran.
  if (changed) Notify(kCodeHeaderWidth);
}

void ZHeader::Notify(int code) { SendCommandMessage(GetNotifyTarget(), code, this, m_id); }

void ZHeader::Redraw() {
  if (!m_hwnd) return;
  // Draws straight to the window without waiting for a paint message, through the same DrawColumns
  // that OnPaint uses.
  ZClientDC dc(this);
  if (!dc.Hdc()) return;
  DrawColumns(&dc);
}

void ZHeader::OnPaint(ZDC* dc, int, int, int, int, int, int, int, int) { DrawColumns(dc); }

void ZHeader::DrawColumns(ZDC* target) {
  const ZRect inner = GetInnerRect();
  const int width = inner.right + 1, height = inner.bottom + 1;
  if (width <= 0 || height <= 0) return;
  // The strip is built off screen and copied in one go, so half-drawn states do not flicker. If
  // the image cannot be made, nothing is drawn.
  ZOffscreen image;
  if (!image.Begin(target, width, height)) return;
  ZDC* dc = image.Dc();
  ZTextContext context(dc);
  ::SetTextColor(dc->Hdc(), GetUiColor(50));
  int start = m_offset;
  for (int c = 1; c <= ColumnCount(); ++c) {
    ZHeaderItem* item = Item(c);
    if (!item) continue;
    const ZRect cell{start, 0, start + item->width - 1, height - 1};
    // Stored before the visibility test, so columns outside the strip get an up-to-date rectangle
    // too.
    item->rect = cell;
    start += item->width;
    if (item->width <= 0 || cell.right < 0 || cell.left >= width) continue;
    const bool pressed = c == m_pressedColumn && (m_headerState & kButtonPressed);
    const int fill = item->IsButton() ? (c == m_hotColumn ? 35 : 30) : 31;
    FillWithSlot(dc, fill, cell);
    if (pressed) dc->Draw3DFrame(GetUiPen(61), GetUiPen(64), cell);
    else dc->Draw3DFrame(GetUiPen(64), GetUiPen(62), cell);
    ZRect text{cell.left + kTextInset, cell.top + 1, cell.right - kTextInset, cell.bottom - 1};
    const int sort = item->SortState();
    const bool arrow = c == m_sortedColumn && (sort == ZHeaderItem::kSortAscending || sort == ZHeaderItem::kSortDescending);
    if (arrow) {
      const int right = cell.right - kArrowInset;
      const int top = cell.top + (height - kArrowBox) / 2;
      dc->SelectObject(GetUiPen(60));
      dc->SelectObject(GetUiBrush(60));
      dc->DrawArrowGlyph(sort == ZHeaderItem::kSortAscending ? kArrowUp : kArrowDown, right - kArrowBox + 1, top, right,
                         top + kArrowBox - 1);
      // Keeps the title clear of the arrow: with the cell ending at 99, the arrow takes 89 to 95
      // and the text stops at 87.
      text.right = std::min(text.right, right - kArrowBox - 1);
    }
    if (pressed) {
      text.left += 1;
      text.top += 1;
    }
    if (text.right >= text.left && !item->title.IsEmpty())
      DrawStyledTextInRect(dc, &context, item->alignment, RECT{text.left, text.top, text.right, text.bottom},
                           item->title);
  }
  // The rest of the strip, closed along the bottom.
  if (start < width) {
    // A negative m_offset can put the end of the columns left of the strip, so the fill starts at
    // 0 at the earliest.
    const int left = std::max(start, 0);
    FillWithSlot(dc, 31, ZRect{left, 0, width - 1, height - 1});
    dc->SelectObject(GetUiPen(62));
    dc->DrawHLine(left, width - 1, height - 1);
  }
  image.CopyTo(target, 0, 0);
}
