// ZMyWin: the used-colour list's rows and the edits that keep the list, the chart image, the
// line layer and the mark table consistent. Each recorded edit pushes one step name per history
// it touched ("IMG", "CLT", "MKT"), all but the last continued, so it undoes as one step.
//
// A row's text has five lines: the row id, an empty colour line (the list draws the swatch),
// the mark's markup, the colour's name, and the count (the recount writes it).
#include "app/main_window.h"
#include "canvas/image_filters.h"
#include "chart/colour_list_rows.h"
#include "chart/mark_table.h"
#include "foundation/formatter.h"
#include "foundation/string_iter.h"

namespace {

// Edits the used colours of a chart and carries each edit through the places that hold a copy of
// it: the list row and its text, the mark table, the lines, and the image, whose plane 0 holds
// cell colours and plane 1 mark-table rows. Replacing, combining or deleting a colour updates list
// and table first, then the lines, then the image. The later steps still search by the old colour,
// so it must be saved before the row changes or goes.
enum : int { kLineId = 1, kLineMark = 3, kLineName = 4 };

ZStr MarkMarkup(int32_t code, uint8_t fontKind) {
  ZStr text;
  AppendMarkMarkup(text, code, fontKind);
  return text;
}

// Changes the text only; the caller keeps the row's other members in step and redraws the list.
void SetRowLine(ZLBItem_Col* row, int line, const ZStr& text) {
  ReplaceTextLine(row->m_rowText, line, text, '\n', kCodeAnsi);
}

}  // namespace

bool ReplaceTextLine(ZStr& text, int n, const ZStr& newLine, uint32_t separatorValue, uint8_t separatorCode) {
  ZStrSplitter split;
  split.Init(text, separatorValue, separatorCode);
  const int32_t count = text.IsEmpty() ? 0 : split.Count();
  ZStr out;
  for (int i = 1; i < n; ++i) {
    if (i <= count) out.StoreRange(split.GetField(i), 1);
    out.AppendChar(separatorValue, separatorCode);
  }
  newLine.AppendTo(out);
  out.AppendChar(separatorValue, separatorCode);
  for (int i = n + 1; i <= count; ++i) {
    out.StoreRange(split.GetField(i), 1);
    if (i < count) out.AppendChar(separatorValue, separatorCode);
  }
  // Assigned only at the end, once the last field of the old text has been read.
  text = out;
  return true;
}

// The colour pointer may be null when only the presence of a current row matters.
bool ZMyWin::GetCurrentRowColour(COLORREF* colour) {
  const ZLBItem_Col* row = m_colourList.GetCurrentItem();
  if (!row) return false;
  if (colour) *colour = row->m_colour;
  return true;
}

bool ZMyWin::SelectRowOfColour(COLORREF colour) {
  for (int i = 1; i <= m_colourList.RowCount(); ++i)
    if (m_colourList.GetRow(i)->m_colour == colour) {
      m_colourList.SelectItem(i, ZLBClass::kSelectAlone, true);
      return true;
    }
  return false;
}

// Closes the gaps a deletion leaves: after the second of three rows goes, the third becomes 2 and
// the next id is 3. Both m_count and the first text line carry the number. The status line is
// rewritten from the stored totals; nothing is counted again here.
void ZMyWin::RenumberColourRows() {
  const int rows = m_colourList.RowCount();
  for (int i = 1; i <= rows; ++i) {
    ZLBItem_Col* row = m_colourList.GetRow(i);
    row->m_count = i;
    ZStr id;
    id.SetFormatted(MakeIntFormatter(i));
    SetRowLine(row, kLineId, id);
  }
  m_nextColourItemId = rows + 1;
  UpdateColourStatus();
}

void ZMyWin::AddColour(COLORREF colour, const ZStr& name, bool relayout, bool continued, int32_t* markRow) {
  // 1. The first built-in mark not yet used, in the table's first free row (none: a space).
  ZStitchMark mark;
  int32_t tableRow = 0;
  m_chart.m_markTable.AssignFirstUnusedMark(colour, &mark, &tableRow);
  if (markRow) *markRow = tableRow;
  // 2.
  ZLBItem_Col row;
  // The id taken here is provisional, as RenumberColourRows below numbers the rows by position.
  MakeColourListRow(&row, m_nextColourItemId++, colour, mark, name);
  // 3.
  m_colourList.AddRowRecorded(row, relayout);
  m_colourList.SelectItem(m_colourList.RowCount(), ZLBClass::kSelectAlone, false);
  // 4.
  if (Recording()) {
    RecordMarkTable();
    PushStepName("MKT:SetClor", true);
    PushStepName("CLT:SetClor", continued);
    UpdateUndoUi();
  }
  // 5.
  RenumberColourRows();
}

void ZMyWin::AddPaletteSelection(bool relayout, bool continued) {
  ZStr name;
  m_palette.GetSelectedCellText(name);
  int32_t row = 0;
  AddColour(m_chart.m_values[0].primary, name, relayout, continued, &row);
  // Pairs the drawing colour in m_values[0] with its mark-table row, the number that plane 1
  // stores for a cell of that colour.
  m_chart.m_values[1].primary = static_cast<uint32_t>(row);
}

void ZMyWin::ListDrawingColour(bool relayout, bool continued) {
  // A colour already listed only has its row selected, so no second row and no undo step arise.
  if (SelectRowOfColour(m_chart.m_values[0].primary)) return;
  AddPaletteSelection(relayout, continued);
}

void ZMyWin::AddColourFromPalette(COLORREF colour, bool relayout, bool continued) {
  // Unlike ListDrawingColour, this leaves the selection alone when the colour is already listed.
  for (int i = 1; i <= m_colourList.RowCount(); ++i)
    if (m_colourList.GetRow(i)->m_colour == colour) return;
  int column = 0, row = 0;
  ZStr name;
  // A cell without a name is no colour of the catalogue: it stays out of the list.
  if (!FindPaletteCellOfColour(&column, &row, colour, &name) || name.IsEmpty()) return;
  AddColour(colour, name, relayout, continued, nullptr);
}

// The mark is held three times, in the mark table, in the row's owner members and as markup in its
// text, and all three change here. Plane 1 refers to table rows rather than marks, so the image
// stays as it is and a repaint shows the new mark.
void ZMyWin::ChangeCurrentMark(int32_t code, uint8_t fontKind) {
  ZLBItem_Col* row = m_colourList.GetCurrentItem();
  if (!row) return;
  m_chart.m_markTable.SetMarkByColour(row->m_colour, code, fontKind);
  row->m_ownerValue = code;
  row->m_ownerCode = fontKind;
  SetRowLine(row, kLineMark, MarkMarkup(code, fontKind));
  if (Recording()) {
    RecordMarkTable();
    PushStepName("MKT:ChgMark", true);
    RecordColourList();
    PushStepName("CLT:ChgMark", false);
    UpdateUndoUi();
  }
  m_chart.Redraw();
  m_colourList.Redraw();
}

void ZMyWin::ChangeCurrentColour(COLORREF colour, const ZStr& name) {
  ZLBItem_Col* row = m_colourList.GetCurrentItem();
  if (!row) return;
  const COLORREF old = row->m_colour;
  // 1.
  m_chart.m_markTable.ChangeColour(old, colour);
  row->m_colour = colour;
  row->m_secondText = name;
  SetRowLine(row, kLineName, name);
  // 2.
  if (Recording()) {
    PushStepName("MKT:SetClor", true);
    RecordMarkTable();
    PushStepName("CLT:SetClor", true);
    RecordColourList();
    // Opened before the lines change and closed after they are marked modified. Lines and image
    // share the single IMG name pushed below, so one Undo of that name has to cover both.
    m_chart.SetShapeUndoGroup(true);
  }
  // 3.
  m_chart.RecolourLines(old, colour);
  // 4.
  if (Recording()) {
    m_chart.MarkShapesModified();
    m_chart.SetUndoGroup(false);
  }
  // 5. Beads only: empty cells keep the cloth colour.
  if (ZADIB* image = m_chart.GetImage()) ZADIB::ReplaceColor(image, old, colour, false);
  // 6.
  if (Recording()) {
    m_chart.RecordRedoSnapshot();
    PushStepName("IMG:ColReplace", false);
    UpdateUndoUi();
  }
  // 7.
  m_colourList.Redraw();
  m_chart.Redraw();
}

void ZMyWin::CombineCurrentColour(COLORREF target) {
  const ZLBItem_Col* row = m_colourList.GetCurrentItem();
  if (!row) return;
  const COLORREF old = row->m_colour;
  // 1.
  int32_t oldRow = 0, targetRow = 0;
  // Both rows are looked up before FreeColour, after which the old colour can no longer be
  // expected in the table.
  m_chart.m_markTable.FindRowOfColour(old, &oldRow);
  m_chart.m_markTable.FindRowOfColour(target, &targetRow);
  // 2.
  m_colourList.DeleteCurrent();
  m_chart.m_markTable.FreeColour(old);
  // 3.
  if (Recording()) {
    PushStepName("MKT:Combined", true);
    PushStepName("CLT:Combined", true);
    RecordMarkTable();
    m_chart.SetShapeUndoGroup(true);
  }
  // 4.
  m_chart.RecolourLines(old, target);
  // 5.
  if (Recording()) {
    m_chart.MarkShapesModified();
    m_chart.SetUndoGroup(false);
  }
  // 6. A colour without a mark-table row (0: a full table) has no beads of its own in plane 1:
  // its 0 is every empty cell's, so nothing is renumbered then.
  if (ZADIB* image = m_chart.GetImage()) {
    ZADIB::ReplaceColor(image, old, target, false);
    ZDIB* rows = image->PixelPlane(1);
    if (rows && oldRow != 0 && targetRow != 0) {
      // Plane 0 has the target colour by now, and plane 1 must name the matching row: with old row
      // 4 and target row 2, each 4 becomes 2.
      ZImageFilter_Replace replace(nullptr);
      replace.m_from = oldRow;
      replace.m_to = targetRow;
      replace.ApplyInPlace(rows);
    }
  }
  // 7.
  if (Recording()) {
    m_chart.RecordRedoSnapshot();
    PushStepName("IMG:Col Combined", false);
    UpdateUndoUi();
  }
  // 8.
  RenumberColourRows();
  m_colourList.Redraw();
  m_chart.Redraw();
}

// The colour must be that of the current row: the list deletes its current row, while table, lines
// and image go by the argument. DeleteCurrentColour meets this by reading the colour from that
// row.
void ZMyWin::DeleteColour(COLORREF colour) {
  if (!m_colourList.GetCurrentItem()) return;
  // 1.
  int32_t tableRow = 0;
  // Fetched before FreeColour, since plane 1 is cleared by this number further down.
  m_chart.m_markTable.FindRowOfColour(colour, &tableRow);
  m_colourList.DeleteCurrent();
  m_chart.m_markTable.FreeColour(colour);
  // 2.
  if (Recording()) {
    PushStepName("MKT:DelColor", true);
    RecordMarkTable();
    PushStepName("CLT:DelColor", true);
    m_chart.SetShapeUndoGroup(true);
  }
  // 3.
  m_chart.SelectLinesOfColour(colour);
  m_chart.RemoveSelectedShapes();
  // 4.
  if (Recording()) {
    m_chart.MarkShapesModified();
    m_chart.SetUndoGroup(false);
  }
  // 5. Its beads become empty cells of the cloth colour.
  ZADIB* image = m_chart.GetImage();
  if (image && ImageContainsColor(image->PixelPlane(0), colour)) {
    ZADIB::ReplaceColor(image, colour, m_chart.BackgroundValue(0), false);
    if (ZDIB* rows = image->PixelPlane(1)) {
      ZImageFilter_Replace replace(nullptr);
      // For a colour without a table row this replaces 0 by 0, which changes nothing.
      replace.m_from = tableRow;
      replace.m_to = 0;
      replace.ApplyInPlace(rows);
    }
  }
  // 6.
  if (Recording()) {
    m_chart.RecordRedoSnapshot();
    PushStepName("IMG:DelColor", false);
    UpdateUndoUi();
  }
  // 7.
  m_chart.Redraw();
  RenumberColourRows();
  m_colourList.SelectItem(1, ZLBClass::kSelectAlone, false);
  m_colourList.Redraw();
}

void ZMyWin::DeleteCurrentColour() {
  COLORREF colour = 0;
  if (GetCurrentRowColour(&colour)) DeleteColour(colour);
}

void ZMyWin::ChangeCurrentLinePattern(int32_t pattern) {
  // Patterns count from 1 here and from 0 in GetLinePattern, so pattern 5 reads entry 4; 0 or less
  // means no choice.
  if (pattern <= 0) return;
  int32_t type = 0, value = 0, width = 0;
  GetLinePattern(pattern - 1, &type, &value, &width);
  // Works on the drawing colour, not on the colour of the list's current row.
  const COLORREF colour = m_chart.m_values[0].primary;
  // 1.
  if (Recording()) m_chart.SetShapeUndoGroup(false);
  // 2.
  m_chart.m_markTable.SetLinePatternByColour(colour, type, value, width);
  m_chart.SetShapeStyleByColour(colour, type, value, static_cast<int16_t>(width));
  // 3.
  if (Recording()) {
    m_chart.MarkShapesModified();
    // Only lines and mark table change, so there is no CLT name. IMG comes first and is continued;
    // the MKT name closes the edit.
    PushStepName("IMG:VChgLinePat", true);
    RecordMarkTable();
    PushStepName("MKT:ChgLinePat", false);
    UpdateUndoUi();
  }
  // 4.
  RefreshCurrentColour(true);
  m_chart.SetModified(true);
  m_chart.Redraw();
  m_colourList.Redraw();
}
