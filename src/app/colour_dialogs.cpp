// ZDlg_SelColor, ZDlg_SelMark and ZDlg_SelLinePat.
#include "app/colour_dialogs.h"

#include "app/main_window.h"
#include "app/palette_dialogs.h"
#include "canvas/canvas.h"
#include "chart/mark_table.h"
#include "foundation/charset.h"
#include "foundation/formatter.h"

namespace {

// Builds three choice windows: one for a palette cell, one for a built-in mark, one for a line
// pattern. In each, OnPreCreate sets the bounds and OnCreate makes the controls; LoadPalette,
// FillMarks and FillPatterns then fill those controls. The palette window keeps a flag for whether
// a cell is chosen, and its status line and OK button are brought into line with it after a pick
// or a search. The two list windows keep no such flag: what was chosen is the list's current row.
void AppendCommand(ZStr& text, const char* command) {
  ZStrView view;
  view.SetCommand(command);
  text.AppendView(view);
}

void MakeStatic(ZStatic& control, ZWin0* parent, int id, const ZRect& rect, int align, const ZStr& caption) {
  control.m_captionAlign = align;
  control.Create(rect, parent, id);
  control.SetCaption(caption);
}

enum : int { kAlignCentre = 0, kAlignLeft = 1 };

}  // namespace

// ---- ZDlg_SelColor -----------------------------------------------------------------------------

ZDlg_SelColor::ZDlg_SelColor() = default;
ZDlg_SelColor::~ZDlg_SelColor() = default;

void ZDlg_SelColor::OnPreCreate() {
  ZDlgBase::OnPreCreate();
  // The corner at 10, 10 is provisional, since OnCreate ends by centring the window on its owner.
  SetBounds(false, 10, 10, 509, 429);
}

void ZDlg_SelColor::OnCreate(bool* cancel) {
  ZDlgBase::OnCreate(cancel);
  // The base can call creation off through the flag; the controls below are then not made.
  if (*cancel) return;
  m_row.type = 1;
  SetText(ChooseUiText("Color Selection", "色の選択"));

  MakeStatic(m_prompt, this, kSelColorPromptId, ZRect{7, 5, 206, 32}, kAlignLeft,
             ChooseUiText("Please select new color.", "新しい色を選んでください。"));

  // "e.g." (used) "Used Color  " (to be changed) ":Color to be changed", the two glyphs in the
  // colours the palette's frames are drawn in.
  ZStr legend = ChooseUiText("e.g.", "例:");
  // Each glyph stands between a command ahead of it and C00 after it, so that its colour does not
  // run on into the words that follow.
  AppendCommand(legend, "C0C");
  legend.AppendChar(0x2071, kCodeMark);
  AppendCommand(legend, "C00");
  ChooseUiText("Used Color  ", "使用中の色  ").AppendTo(legend);
  AppendCommand(legend, "C09");
  legend.AppendChar(0x2074, kCodeMark);
  AppendCommand(legend, "C00");
  ChooseUiText(":Color to be changed", ":変更する色").AppendTo(legend);
  MakeStatic(m_legend, this, kSelColorLegendId, ZRect{7, 35, 306, 62}, kAlignLeft, legend);

  MakeStatic(m_searchLabel, this, 0, ZRect{310, 35, 359, 62}, kAlignCentre, ChooseUiText("Search", "検索"));
  m_search.SetEditMode(ZLEdit::kFilterNone);
  m_search.Create(ZRect{362, 35, 421, 62}, this, kSelColorSearchId);

  m_palette.SetPlaneDepths(0);
  m_palette.Create(ZRect{7, 70, 486, 299}, this, kSelColorPaletteId);
  UsePaletteCellLayout(&m_palette);

  MakeStatic(m_status, this, kSelColorStatusId, ZRect{7, 305, 356, 332}, kAlignLeft, ZStr());
  // No cell is chosen yet, so this writes the no-choice text without asking the palette for a
  // cell.
  UpdateStatus();

  CreateButtonRow();
  CenterWindowOnOwner(m_owner, this, 0, 0);
}

// Set m_currentColour and m_preselect before the call: both steer the search for a first cell.
// SetChosen(false) comes first so that a choice made in an earlier palette does not outlive it.
void ZDlg_SelColor::LoadPalette(ZPalWin& source) {
  SetChosen(false);
  ZStr definition(source.m_definitionText);
  // A source that keeps no definition text writes one out here, so ParseDefinition gets text
  // either way.
  if (definition.IsEmpty()) source.WriteDefinition(definition);
  m_palette.ParseDefinition(definition);
  m_palette.m_cellWidth = 60;
  m_palette.m_cellHeight = 15;
  m_palette.ApplyCellSize();
  m_palette.Focus();

  bool found = false;
  if (m_preselect) {
    const ZSize size = m_palette.GetImageSize();
    // The image is read as one pixel per cell, so c and r address both the colour and the cell. If
    // column 0 holds the current colour, white and red from the top, the first two are passed over
    // and row 2 is selected. When SelectCell refuses a cell the search goes on to the next. The
    // break leaves only the row loop; the test of found ends the column loop.
    for (int c = 0; c < size.w && !found; ++c)
      for (int r = 0; r < size.h; ++r) {
        const uint32_t colour = m_palette.GetPixelColor(c, r);
        if (colour == m_currentColour || colour == 0xFFFFFF) continue;
        found = m_palette.SelectCell(false, c, r);
        if (found) break;
      }
  }
  // Without a choice the canvas still holds its first cell; it is not shown as chosen.
  if (!found) m_palette.SetMarqueeState(0);
  m_cellChosen = found;
  UpdateStatus();
}

// Changes the flag and the OK button together; writing m_cellChosen alone leaves the button as it
// was.
void ZDlg_SelColor::SetChosen(bool chosen) {
  m_cellChosen = chosen;
  EnableOkButton(chosen);
}

void ZDlg_SelColor::OnCommand(uint16_t id, uint16_t code, HWND sender) {
  if (id == kSelColorPaletteId && code == kCanvasLeftDownDone) {
    // The canvas reports a pick only when it took the cell.
    m_cellChosen = true;
    // The flag has to be up before this call, because UpdateStatus reads it to decide whether to
    // show a cell.
    UpdateStatus();
    SetChosen(true);
  } else if (id == kSelColorSearchId && (code == kEditNotifyChanged || code == kEditNotifyEnter)) {
    // The field reports every change (2) and Enter (451); both search again.
    if (SelectPaletteCellByName(&m_palette, *m_search.GetCaption())) m_cellChosen = true;
    UpdateStatus();
    // A search without a match leaves the flag alone: a cell picked earlier stays chosen with OK
    // enabled, and without one OK stays disabled.
    SetChosen(m_cellChosen);
  }
  ZDlgBase::OnCommand(id, code, sender);
}

// Without a choice the colour stays 0 and the name empty, whatever cell the canvas holds.
void ZDlg_SelColor::UpdateStatus() {
  ZStr name;
  COLORREF colour = 0;
  if (m_cellChosen) {
    colour = m_palette.GetSelectedColor();
    m_palette.GetSelectedCellText(name);
  }
  m_status.SetCaption(ColourSelectedText(colour, name));
  m_status.Redraw();
}

// ---- ZDlg_SelMark ------------------------------------------------------------------------------

ZDlg_SelMark::ZDlg_SelMark() = default;
ZDlg_SelMark::~ZDlg_SelMark() = default;

void ZDlg_SelMark::OnPreCreate() {
  ZDlgBase::OnPreCreate();
  SetBounds(false, 10, 10, 269, 409);
}

void ZDlg_SelMark::OnCreate(bool* cancel) {
  ZDlgBase::OnCreate(cancel);
  if (*cancel) return;
  m_row.type = 1;
  SetText(ChooseUiText("Mark Selection", "記号の選択"));
  MakeStatic(m_prompt, this, kSelListPromptId, ZRect{7, 5, 206, 34}, kAlignCentre,
             ChooseUiText("Please select new mark.", "新しい記号を選んでください。"));
  m_list.Create(ZRect{7, 40, 246, 309}, this, kSelListId);
  m_list.CreateHeader(2);
  m_list.SetColumn(0, 1, ChooseUiText("No.", "番号"), 40);
  m_list.SetColumn(0, 2, ChooseUiText("Mark", "記号"), 50);
  CreateButtonRow();
  CenterWindowOnOwner(m_owner, this, 0, 0);
}

// The number in a row is the mark's place in the built-in table, not its place in the list: with
// marks 1 and 3 in use, the first rows read 2 and 4. Without a mark table no mark is left out.
// Rows are appended; the list is not emptied first.
void ZDlg_SelMark::FillMarks() {
  for (int i = 0; i < kBuiltInMarkCount; ++i) {
    const ZStitchMark mark = GetBuiltInMark(i);
    // A code of 0 ends the built-in table early.
    if (mark.code == 0) break;
    if (m_markTable && m_markTable->IsMarkUsed(mark)) continue;
    ZStr row(MakeIntFormatter(i + 1));
    row.AppendChar('\n', kCodeAnsi);
    AppendMarkMarkup(row, mark.code, mark.fontKind);
    m_list.AddTextItem(row, ZStr());
  }
  m_list.UpdateLayout();
  m_list.Redraw();
}

// Reads the number from the row's first field, because skipped marks make the row position useless
// for it: a row "7", LF, markup gives 7. Numbers start at 1, so 0 is free to mean no selection.
int ZDlg_SelMark::ChosenMarkNumber() {
  int row = 0;
  if (!m_list.GetSelection(&row)) return 0;
  const ZListBoxItem* item = m_list.GetItem(row);
  return item ? RowTextField(item->m_rowText, 1).ToInt(10) : 0;
}

// ---- ZDlg_SelLinePat ---------------------------------------------------------------------------

ZDlg_SelLinePat::ZDlg_SelLinePat() = default;
ZDlg_SelLinePat::~ZDlg_SelLinePat() = default;

void ZDlg_SelLinePat::OnPreCreate() {
  ZDlgBase::OnPreCreate();
  SetBounds(false, 10, 10, 269, 309);
}

void ZDlg_SelLinePat::OnCreate(bool* cancel) {
  ZDlgBase::OnCreate(cancel);
  if (*cancel) return;
  m_row.type = 1;
  SetText(ChooseUiText("Line Patter Selection", "線のパターンの選択"));
  MakeStatic(m_prompt, this, kSelListPromptId, ZRect{7, 5, 206, 34}, kAlignCentre,
             ChooseUiText("Please select new line pattern.", "新しい線のパターンを選んでください。"));
  // Column 2 is the Pattern column set up below; its field holds the string from PatternText.
  m_list.m_pictureColumn = 2;
  m_list.Create(ZRect{7, 40, 246, 209}, this, kSelListId);
  m_list.CreateHeader(2);
  m_list.SetColumn(0, 1, ChooseUiText("No.", "番号"), 40);
  m_list.SetColumn(0, 2, ChooseUiText("Pattern", "パターン"), 130);
  CreateButtonRow();
  CenterWindowOnOwner(m_owner, this, 0, 0);
}

// Type 1 with value 3 and width 4 gives "PT:00000003:04"; type 0 with value 5 gives "BS:5", where
// the width is dropped. Other types give an empty text.
ZStr ZDlg_SelLinePat::PatternText(int type, int value, int width) {
  ZStr text;
  if (type == 1) {
    text.SetText("PT:");
    text.AppendFormatted(MakePrintfIntFormatter("%08d", value));
    text.AppendChar(':', kCodeAnsi);
    text.AppendFormatted(MakePrintfIntFormatter("%02d", width));
  } else if (type == 0 || type == 2) {
    text.SetText("BS:");
    text.AppendFormatted(MakeIntFormatter(value));
  }
  return text;
}

void ZDlg_SelLinePat::FillPatterns(int index) {
  for (int entry = 0; entry < kLinePatternCount; ++entry) {
    int32_t type = 0, value = 0, width = 0;
    GetLinePattern(entry, &type, &value, &width);
    ZStr row(MakeIntFormatter(entry + 1));
    row.AppendChar('\n', kCodeAnsi);
    PatternText(type, value, width).AppendTo(row);
    m_list.AddTextItem(row, ZStr());
  }
  // Rows added without the list's relayout: its extent and bar follow once, here.
  m_list.UpdateLayout();
  // The index counts from 0 and list rows from 1, so index 4 selects the row numbered 5. No entry
  // is skipped above, so in a freshly filled list row and pattern number agree.
  m_list.SelectItem(index + 1, ZLBClass::kSelectAlone, true);
}
