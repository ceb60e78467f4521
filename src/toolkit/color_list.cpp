/*
 * Stores, draws, sorts and snapshots the rows of a list in which each row carries a colour. The
 * base list reaches the rows through the small store overrides on m_rows, whose row numbers start
 * at 1, and DrawRow splits a row's text into cells. Recorded changes keep one order: change the
 * rows first, then call m_undo.Record, so that the newest snapshot matches what the list holds.
 * Restore goes the other way and rebuilds m_rows from a snapshot without recording.
 */
#include "toolkit/color_list.h"

#include <algorithm>
#include <new>

#include "foundation/color_math.h"
#include "graphics/device_context.h"
#include "graphics/gdi_objects.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/header.h"

namespace {

constexpr int kMaxCellChars = 80;

struct SortContext {
  const ZListBox_Col* list;
  int column;
  int kind;
  bool ascending;
};

double Hue(COLORREF colour) {
  double r, g, b, h, s, v;
  ColorToUnitRgb(&r, &g, &b, colour);
  RgbToHsv(r, g, b, &h, &s, &v);
  return h;
}

// Leading blanks, a sign and digits; nothing gives 0.
int64_t FieldNumber(const ZStr& field) {
  int32_t value = 0;
  field.ParseInteger(10, &value, nullptr);
  return value;
}

// Compares instead of subtracting, so large values of opposite sign cannot overflow: Order(3, 7)
// gives -1 and Order(7, 3) gives 1.
template <class T>
int Order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The comparator of the colour list's sort, by the column's kind.
int32_t CompareColRows(void* a, void* b, ZQuickSort*, void* user) {
  const auto* context = static_cast<const SortContext*>(user);
  const auto* x = static_cast<const ZLBItem_Col*>(a);
  const auto* y = static_cast<const ZLBItem_Col*>(b);
  int c = 0;
  switch (context->kind) {
    // Compared as numbers, so 9 comes before 10; as text, 10 would come first.
    case ZLBClass::kColumnNumeric:
      c = Order(FieldNumber(RowTextField(x->m_rowText, context->column)),
                FieldNumber(RowTextField(y->m_rowText, context->column)));
      break;
    case ZLBClass::kColumnColour: c = Order(Hue(x->m_colour), Hue(y->m_colour)); break;
    case ZLBClass::kColumnCount: c = Order(x->m_count, y->m_count); break;
    default: {
      const int t = RowTextField(x->m_rowText, context->column).Compare(RowTextField(y->m_rowText, context->column), 0);
      c = t < 0 ? -1 : t > 0 ? 1 : 0;
      break;
    }
  }
  return context->ascending ? c : -c;
}

void Swatch(ZDC* dc, COLORREF colour, int left, int top, int right, int bottom) {
  // A column too narrow for its margins arrives here with its edges crossed: at x 3 and width 9,
  // DrawRow passes left 8 and right 7, and nothing is drawn.
  if (right < left || bottom < top) return;
  ZBrush fill(colour);
  dc->SelectObject(fill);
  dc->FillRect(left, top, right, bottom);
  ZPen black(1, RGB(0, 0, 0));
  dc->SelectObject(black);
  dc->FrameRect(left, top, right, bottom);
}

void CellText(ZDC* dc, ZTextContext* context, int alignment, int left, int top, int right, int bottom,
              const ZStr& text) {
  if (right < left || text.IsEmpty()) return;
  ZTextContext cell(dc);
  cell.CopyAll(*context);
  ::SetTextColor(dc->Hdc(), GetUiColor(42));
  const ZStr shown = text.CharCount() > kMaxCellChars ? ZStr(text.Left(kMaxCellChars)) : text;
  DrawStyledTextInRect(dc, &cell, alignment, RECT{left, top, right, bottom}, shown);
}

}  // namespace

void ColorToUnitRgb(double* red, double* green, double* blue, COLORREF colour) {
  *red = GetRValue(colour) / 255.0;
  *green = GetGValue(colour) / 255.0;
  *blue = GetBValue(colour) / 255.0;
}

// ---- ZLBItem_Col ----

int ZLBItem_Col::Compare(const ZListBoxItemBase& other, int, bool fold) const {
  return m_rowText.Compare(static_cast<const ZLBItem_Col&>(other).m_rowText, fold ? 1 : 0);
}

// Array copies, snapshots and DrawRow's scratch row go through here, directly or by way of
// ZElementTraits, so a new field left out would be lost on undo.
void ZLBItem_Col::CopyTo(ZLBItem_Col* target) const {
  if (!target || target == this) return;
  target->m_selected = m_selected;
  m_rowText.CopyTo(target->m_rowText);
  target->m_colour = m_colour;
  target->m_ownerValue = m_ownerValue;
  target->m_ownerCode = m_ownerCode;
  m_secondText.CopyTo(target->m_secondText);
  target->m_count = m_count;
}

// ---- The undo stack ----

int32_t ZVarItem_ZListBox_Col_List::GetTypeId() const { return kVarItemColourList; }

// On failure the target may hold just the first rows, so the caller must discard it, as
// PushColListSnapshot does.
bool CopyColRows(const ZListBox_Col& list, ZArray<ZLBItem_Col>* target) {
  target->Clear();
  const int n = list.RowCount();
  if (n > 0 && !target->Grow(n)) return false;
  for (int row = 1; row <= n; ++row) {
    const ZLBItem_Col* source = list.GetRow(row);
    if (!source || !target->Add(source)) return false;
  }
  return true;
}

bool PushColListSnapshot(ZListBox_Col* list) {
  auto* record = new (std::nothrow) ZVarItem_ZListBox_Col_List();
  if (!record) return false;
  if (!CopyColRows(*list, &record->m_rows)) {
    delete record;
    return false;
  }
  return list->m_undo.m_history.Push(record);
}

void ZUndo_ZListBox_Col::Record() {
  if (m_enabled && m_list) PushColListSnapshot(m_list);
}

void ZUndo_ZListBox_Col::Restore(ZVarItem* record) {
  if (!m_list || !record || record->GetTypeId() != kVarItemColourList) return;
  const auto* snapshot = static_cast<const ZVarItem_ZListBox_Col_List*>(record);
  ZListBox_Col& list = *m_list;
  // The base Clear is called directly: ClearAll would record a new step in the middle of an undo.
  list.ZLBClass::Clear(true);
  const int n = snapshot->m_rows.Count();
  if (n > 0 && !list.m_rows.Grow(n)) return;
  int stored = 0;
  for (int i = 1; i <= n; ++i) {
    const ZLBItem_Col* row = snapshot->m_rows.GetAt(i);
    if (row && list.m_rows.Add(row)) ++stored;
  }
  // The rows went straight into m_rows, so the count is set by hand, from the rows really added.
  // GetRow answers null beyond it.
  list.m_rowCount = stored;
  // The list comes back with no row chosen.
  list.SetRowSelected(-1, false);
  list.ClearSelection();
  list.UpdateLayout();
}

void ZUndo_ZListBox_Col::Refresh() {
  if (m_list) m_list->Redraw();
}

// ---- ZListBox_Col ----

ZListBox_Col::ZListBox_Col() { m_undo.m_list = this; }

ZListBox_Col::~ZListBox_Col() {
  m_undo.m_history.Clear();
  m_rows.Clear();
}

void ZListBox_Col::ClearAll() {
  ZLBClass::Clear(true);
  // Recorded after clearing, so the snapshot is an empty list and redo can return to it.
  m_undo.Record();
}

int32_t* ZListBox_Col::GetSelectFlag(int row) {
  ZLBItem_Col* item = GetRow(row);
  return item ? &item->m_selected : nullptr;
}

bool ZListBox_Col::DeleteAllItems() {
  m_rows.Clear();
  return true;
}

bool ZListBox_Col::ResetStore(int count) { return ZRowStore<ZLBItem_Col>::Reset(m_rows, count); }
bool ZListBox_Col::GrowStore(int n) { return ZRowStore<ZLBItem_Col>::Grow(m_rows, n); }
int ZListBox_Col::GetCapacity() { return m_rows.Capacity(); }
bool ZListBox_Col::DeleteItem(int row) { return m_rows.RemoveAt(row); }

bool ZListBox_Col::StoreItem(int row, const void* item, int) {
  // A row past the store would write outside it.
  return ZRowStore<ZLBItem_Col>::Store(m_rows, row, static_cast<const ZLBItem_Col*>(item));
}

bool ZListBox_Col::DeleteCurrent() {
  const bool deleted = ZLBClass::DeleteCurrent();
  m_undo.Record();
  return deleted;
}

// Each call copies the whole list while recording is enabled: adding 100 rows this way makes up to
// 100 snapshots.
bool ZListBox_Col::AddRowRecorded(const ZLBItem_Col& row, bool relayout) {
  const bool added = AppendItem(&row, relayout, 0);
  m_undo.Record();
  return added;
}

bool ZListBox_Col::StepHistory(bool redo) {
  const bool stepped = m_undo.Step(redo);
  m_undo.Refresh();
  return stepped;
}

void ZListBox_Col::DrawCell(ZDC*, int, int, int, int, int, ZTextContext*, const ZStr&, int) {}

void ZListBox_Col::Sort(int column, int direction, int) {
  // The column's kind sits in the low four bits, hence the mask. A direction other than
  // kSortAscending sorts descending. No undo step is recorded here.
  SortContext context{this, column, ColumnKind(column) & 0xF, direction == kSortAscending};
  SortSlots(m_rows.slots, std::min(m_rowCount, m_rows.Capacity()), &CompareColRows, &context);
}

bool ZListBox_Col::DrawRow(ZDC* dc, ZTextContext* context, const ZRect& r, int, int row, bool) {
  const ZLBItem_Col* item = GetRow(row);
  if (!item) return false;
  item->CopyTo(&m_scratch);
  // Without a header there are no columns: the swatch runs from 3 to 31 pixels right of the row's
  // left edge, and the whole row text starts at 35.
  if (!m_header) {
    Swatch(dc, m_scratch.m_colour, r.left + 3, r.top + 2, r.left + 31, r.bottom - 2);
    CellText(dc, context, 1, r.left + 35, r.top, r.right, r.bottom, m_scratch.m_rowText);
    return true;
  }
  const int columns = m_header->ColumnCount();
  int x = r.left + 3;
  for (int column = 1; column <= columns; ++column) {
    const ZHeaderItem* h = m_header->Item(column);
    if (!h) break;
    const ZStr field = RowTextField(m_scratch.m_rowText, column);
    // Cells are cut at the row's right edge. With widths 40 and 60 in a row from 0 to 90, the
    // cells run from 3 to 43 and from 44 to 90 instead of 104; later ones have crossed edges and
    // draw nothing.
    const int end = std::min(x + h->width, r.right);
    if ((ColumnKind(column) & 0xF) == kColumnColour) Swatch(dc, m_scratch.m_colour, x + 5, r.top + 3, end - 5, r.bottom - 3);
    else CellText(dc, context, h->alignment, x + 2, r.top, end - 2, r.bottom, field);
    x = end + 1;
  }
  return true;
}
