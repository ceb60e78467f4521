/*
 * Stores each row as one text and cuts it into fields only when cells are drawn or two rows are
 * compared. DrawRow walks the header's columns and hands field n to DrawCell for column n; the
 * picture lists override DrawCell for one column and pass the others back to ZListBox. Sort orders
 * the row slots through CompareListItems, which compares one field of each row. The row count
 * lives in the base class, and the store may hold more slots than there are rows.
 */
#include "toolkit/list_box.h"

#include <algorithm>
#include <vector>

#include "graphics/device_context.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/description_text.h"
#include "toolkit/header.h"
#include "toolkit/offscreen.h"

namespace {

// A line feed arrives either as the plain character or as a control code, and both end a field.
bool IsLineFeed(const ZCodedChar& c) {
  return IsAnsiChar(c, '\n') || (c.code == kCodeControl && (c.value == kControlLf || c.value == kControlCrLf));
}

// The fields of a row text, split at line feeds.
std::vector<ZStr> RowFields(const ZStr& rowText) {
  // Starting with one field makes an empty text give one empty field. The text a, line feed, line
  // feed, b gives three fields with the middle one empty, so later columns keep their places.
  std::vector<ZStr> fields(1);
  ForEachUnit(rowText.Buffer(), rowText.Length(), [&](uint8_t code, uint32_t value, int32_t, int) {
    const ZCodedChar c{value, code};
    if (IsLineFeed(c)) fields.emplace_back();
    else fields.back().AppendChar(value, code);
    return true;
  });
  return fields;
}

struct SortContext {
  int column;
  bool ascending;
};

int32_t CompareListItems(void* a, void* b, ZQuickSort*, void* user) {
  const auto* context = static_cast<const SortContext*>(user);
  const int c = static_cast<const ZListBoxItem*>(a)->Compare(*static_cast<const ZListBoxItem*>(b), context->column,
                                                             false);
  // Reduced to -1, 0 or 1 first, so that negating it for a descending sort cannot overflow.
  const int sign = c < 0 ? -1 : c > 0 ? 1 : 0;
  return context->ascending ? sign : -sign;
}

}  // namespace

int32_t StoreGrowth(int32_t capacity, int n, int16_t step) {
  // A capacity of 100 with n 1 and step 10 grows by 50; an empty store grows by the step, 10.
  return std::max<int32_t>({n, step, capacity / 2});
}

ZStr RowTextField(const ZStr& rowText, int column) {
  if (column < 1) return ZStr();
  std::vector<ZStr> fields = RowFields(rowText);
  return static_cast<size_t>(column) <= fields.size() ? fields[static_cast<size_t>(column - 1)] : ZStr();
}

int ZListBoxItem::Compare(const ZListBoxItemBase& other, int column, bool fold) const {
  // The other row must be a ZListBoxItem too, as the cast does not check it.
  const auto& item = static_cast<const ZListBoxItem&>(other);
  return RowTextField(m_rowText, column).Compare(RowTextField(item.m_rowText, column), fold ? 1 : 0);
}

// ---- ZListBoxBase ----

void ZListBoxBase::DrawCell(ZDC* dc, int, int left, int top, int right, int bottom, ZTextContext* context,
                            const ZStr& text, int alignment) {
  // The right edge is inclusive, so right equal to left is still a cell one pixel wide.
  if (right < left || text.IsEmpty()) return;
  ZTextContext cell(dc);
  cell.CopyAll(*context);
  ::SetTextColor(dc->Hdc(), GetUiColor(42));
  DrawStyledTextInRect(dc, &cell, alignment, RECT{left, top, right, bottom}, text);
}

// ---- ZListBox ----

ZListBox::ZListBox() = default;
ZListBox::~ZListBox() { m_rows.Clear(); }

// The flag lives inside the item, so it travels with the row in a sort, and the pointer is good
// only while the item exists.
int32_t* ZListBox::GetSelectFlag(int row) {
  ZListBoxItem* item = GetItem(row);
  return item ? &item->m_selected : nullptr;
}

bool ZListBox::DeleteAllItems() {
  m_rows.Clear();
  return true;
}

bool ZListBox::ResetStore(int count) { return ZRowStore<ZListBoxItem>::Reset(m_rows, count); }
bool ZListBox::GrowStore(int n) { return ZRowStore<ZListBoxItem>::Grow(m_rows, n); }
int ZListBox::GetCapacity() { return m_rows.Capacity(); }
void ZListBox::ReservedListOperation() {}

bool ZListBox::StoreItem(int row, const void* item, int flag) {
  if (!item) return false;
  if (!flag) return ZRowStore<ZListBoxItem>::Store(m_rows, row, static_cast<const ZListBoxItem*>(item));
  ZListBoxItem made;
  made.m_rowText = *static_cast<const ZStr*>(item);
  return ZRowStore<ZListBoxItem>::Store(m_rows, row, &made);
}

bool ZListBox::AddTextItem(const ZStr& rowText, const ZStr& keyText) {
  const ZListBoxItem item(rowText, keyText);
  return AppendItem(&item, false, 0);
}

// Null when no row is current: GetCurrentRow then gives 0, which GetItem refuses.
ZListBoxItem* ZListBox::GetCurrentItem() { return GetItem(GetCurrentRow()); }

int ZListBox::SelectByKeyText(const ZStr& text) {
  for (int row = 1; row <= m_rowCount; ++row) {
    const ZListBoxItem* item = GetItem(row);
    if (item && item->m_keyText.Compare(text, 0) == 0) {
      SelectItem(row, kSelectAlone, false);
      return row;
    }
  }
  return 0;
}

void ZListBox::Sort(int column, int direction, int) {
  // Any direction but kSortAscending sorts descending. The count is held to the capacity so that
  // the sort stays within the store's slots.
  SortContext context{column, direction == kSortAscending};
  SortSlots(m_rows.slots, std::min(m_rowCount, m_rows.Capacity()), &CompareListItems, &context);
}

bool ZListBox::DrawRow(ZDC* dc, ZTextContext* context, const ZRect& r, int, int row, bool) {
  const ZListBoxItem* item = GetItem(row);
  if (!item) return false;
  if (!m_header) {
    ZStr shown = item->m_rowText;
    if (m_separator) {
      // Positions count from 1: a separator at position 5 keeps the first 4 characters, and one at
      // position 1 leaves an empty text, for which DrawCell draws nothing.
      const int32_t at = shown.FindChar(static_cast<uint32_t>(m_separator), m_separatorCode);
      if (at > 0) shown = ZStr(shown.Left(at - 1));
    }
    DrawCell(dc, 1, r.left + 3, r.top, r.right, r.bottom, context, shown, 1);
    return true;
  }
  const std::vector<ZStr> fields = RowFields(item->m_rowText);
  int x = r.left + 3;
  for (int column = 1; column <= m_header->ColumnCount() && static_cast<size_t>(column) <= fields.size(); ++column) {
    const ZHeaderItem* h = m_header->Item(column);
    if (!h) break;
    // With r.left 0 and a width of 100, the first cell is drawn from 5 to 101 and the next column
    // starts at 104.
    const int end = std::min(x + h->width, r.right);
    DrawCell(dc, column, x + 2, r.top, end - 2, r.bottom, context, fields[static_cast<size_t>(column - 1)],
             h->alignment);
    x = end + 1;
  }
  return true;
}

void ZListBox::DrawCell(ZDC* dc, int column, int left, int top, int right, int bottom, ZTextContext* context,
                        const ZStr& text, int alignment) {
  ZListBoxBase::DrawCell(dc, column, left, top, right, bottom, context, text, alignment);
}

// ---- The picture lists ----

void ZListBox_LineStyle::DrawCell(ZDC* dc, int column, int left, int top, int right, int bottom, ZTextContext* context,
                                  const ZStr& text, int alignment) {
  if (column != m_pictureColumn) {
    ZListBox::DrawCell(dc, column, left, top, right, bottom, context, text, alignment);
    return;
  }
  const int n = text.CharCount();
  if (n <= 0) return;
  // A square is at most 8 pixels a side. A row 20 high leaves inner 14 and so side 8; ten
  // characters in a cell 60 wide then cut it to 55 / 10 = 5.
  const int inner = bottom - top + 1 - 6;
  int side = inner >= 7 ? 8 : inner + 1;
  side = std::min(side, (right - left + 1 - 5) / n);
  if (side <= 0) return;
  const int y = top + (bottom - top + 1 - side) / 2;
  for (int i = 0; i < n; ++i) {
    const ZCodedChar c = ZStr::CharAt(text, i + 1);
    const bool on = c.code == kCodeAnsi && c.value == '1';
    const int x = left + 3 + i * side;
    FillWithSlot(dc, on ? 60 : 64, ZRect{x, y, x + side - 1, y + side - 1});
    dc->SelectObject(GetUiPen(60));
    dc->FrameRect(x, y, x + side - 1, y + side - 1);
  }
  dc->SelectObject(GetUiPen(64));
  dc->FrameRect(left + 2, y - 1, left + n * side + 4, y + side);
}

void ZListBox_BrushStyle::DrawCell(ZDC* dc, int column, int left, int top, int right, int bottom,
                                   ZTextContext* context, const ZStr& text, int alignment) {
  if (column != m_pictureColumn) {
    ZListBox::DrawCell(dc, column, left, top, right, bottom, context, text, alignment);
    return;
  }
  if (text.CharCount() < 4) return;
  int size = 0;
  // Positions 2 to 4 must hold digits: R012 gives 0, then 1, then 12.
  for (int i = 2; i <= 4; ++i) size = size * 10 + static_cast<int>(ZStr::CharAt(text, i).value) - '0';
  // The shape's square, centred inside a margin of four pixels.
  const int availableW = right - left + 1 - 8, availableH = bottom - top + 1 - 8;
  // A shape too big for the cell is shrunk, not cut off: size 16 in a row 20 high becomes 12.
  size = std::min({size, availableW, availableH});
  if (size <= 0) return;
  const int x0 = left + 4 + (availableW - size) / 2, y0 = top + 4 + (availableH - size) / 2;
  const int x1 = x0 + size - 1, y1 = y0 + size - 1;
  const ZCodedChar shape = ZStr::CharAt(text, 1);
  if (shape.code != kCodeAnsi) return;
  dc->SelectObject(GetUiPen(60));
  dc->SelectObject(GetUiBrush(60));
  switch (shape.value) {
    case 'E': dc->DrawEllipse(x0, y0, x1, y1); break;
    case 'R': dc->FillRect(x0, y0, x1, y1); break;
    // Lines end one pixel past the corner: a line's last pixel is not drawn.
    case '\\': dc->DrawLine(x0, y0, x1 + 1, y1 + 1); break;
    case '/': dc->DrawLine(x0, y1, x1 + 1, y0 - 1); break;
    case '|': dc->DrawVLine(y0, y1, x0 + size / 2); break;
    case '-': dc->DrawHLine(x0, x1, y0 + size / 2); break;
    default: break;
  }
}
