// ZDlg_SelPalette and ZDlg_SelBackColor2.
#include "app/palette_dialogs.h"

#include "chart/palette_pack.h"
#include "foundation/charset.h"
#include "foundation/formatter.h"

// Offers the choice of a bead palette and of a cloth colour, and gives palette grids their common
// cell look. The palette choice is a layout text whose radio group is read back on demand. The
// cloth dialog is built by hand from two tab pages; a chosen row or a clicked cell writes the same
// index, colour and name, which UpdateStatus then shows. SetPalette must run before the window is
// made, because OnCreate loads the pack, while Preselect and FindColour need the filled list and
// grid and so come after it.
void UsePaletteCellLayout(ZPalWin* palette) {
  palette->CreateGrid(1, 0, 0);
  palette->SetHandDrag(true, true);
  palette->m_cellWidth = 60;
  palette->m_cellHeight = 20;
  palette->m_swatchWidth = 15;
  palette->m_textHeight = 11;
  // Comes last, so that the grid is worked out from the sizes assigned above.
  palette->ApplyCellSize();
}

// ---- ZDlg_SelPalette ---------------------------------------------------------------------------

void ZDlg_SelPalette::GetInitialSize(int* width, int* height) {
  *width = 550;
  *height = 450;
}

// Group 903 and buttons 130 and 131 are written here as plain numbers; ChosenPaletteType looks
// them up through the constants, so the two must agree.
ZStr ZDlg_SelPalette::LayoutText() {
  ZStr text("@TYPE`OKCANCEL;@SETTAB`115;@TITLE`");
  ChooseUiText("Choose Palette", "パレットの選択").AppendTo(text);
  text.PutText(";@BODY;TEXT`", 1);
  ChooseUiText("Please select a palette.", "パレットを選んでください。").AppendTo(text);
  text.PutText(";@BR;{`903;LABEL`", 1);
  ChooseUiText("Palette:", "パレット:").AppendTo(text);
  text.PutText(";RADIOBUTTON`Delica`130;RADIOBUTTON`Toho Best`131;}`130;@BR;@TABORDER`130,131;@FIRST`130;", 1);
  return text;
}

void ZDlg_SelPalette::BuildLayout() {
  ParseLayout(LayoutText());
  FitToLayout();
}

// Clicks need no reaction: the layout keeps the radio selection until ChosenPaletteType asks for
// it.
void ZDlg_SelPalette::OnControlCommand(int, int) {}

// Translates a button id into a palette type, which are different numbers: button 131 gives type
// 21. A caller has to test for 0 before using the result as a type.
int ZDlg_SelPalette::ChosenPaletteType() const {
  switch (m_layout.GetRadioSelection(kPaletteGroupId)) {
    case kPaletteDelicaId: return kPaletteDelica;
    case kPaletteTohoBestId: return kPaletteTohoBest;
    default: return 0;
  }
}

// ---- ZDlg_SelBackColor2 ------------------------------------------------------------------------

ZDlg_SelBackColor2::ZDlg_SelBackColor2() = default;
ZDlg_SelBackColor2::~ZDlg_SelBackColor2() = default;

void ZDlg_SelBackColor2::OnPreCreate() {
  ZDlgBase::OnPreCreate();
  SetBounds(false, 10, 10, 419, 449);
}

// Only stores the values. OnCreate reads them once, so a later call leaves the loaded grid as it
// is.
void ZDlg_SelBackColor2::SetPalette(const ZStr& packPath, int paletteType) {
  m_packPath = packPath;
  m_paletteType = paletteType;
}

void ZDlg_SelBackColor2::OnCreate(bool* cancel) {
  ZDlgBase::OnCreate(cancel);
  // When the base class cancels, no child control is made.
  if (*cancel) return;
  m_row.type = 1;
  SetText(ZStr());
  SetHeading(ChooseUiText("Back Color Setting", "布の色の設定"));

  m_tabs.SetStyle(true, true);
  // The tab window comes first because the list and the palette are created as children of its
  // pages.
  m_tabs.Create(ZRect{10, 35, 390, 330}, this, kClothTabsId);
  m_tabs.AddNamedPage(ZStr("STD"), ChooseUiText("Std.", "標準"));
  m_tabs.AddNamedPage(ZStr("THC"), ChooseUiText("Thread Color", "糸の色"));
  m_tabs.SelectPage(1);

  // Page 1: the standard cloth colours, row id the cloth index.
  m_standard.Create(ZRect{2, 2, 380, 260}, m_tabs.GetPage(1), kClothListId);
  m_standard.CreateHeader(5);
  m_standard.SetColumn(0, 1, ChooseUiText("Col", "色"), 50);
  m_standard.SetColumn(0, 2, ChooseUiText("Name", "名前"), 114);
  m_standard.SetColumnClickable(1);
  m_standard.SetColumnClickable(2);
  m_standard.SetColumnKind(1, ZLBClass::kColumnColour);
  // Rows are added in index order, which lets Preselect work out a row's position from the cloth
  // index.
  for (int index = 0; index < kClothColourCount; ++index) {
    ZLBItem_Col row;
    GetClothColour(index, &row.m_secondText, &row.m_colour);
    // The leading line break leaves the first text field empty, since column 1 shows the colour,
    // and moves the name into column 2.
    row.m_rowText.AppendChar('\n', kCodeAnsi);
    row.m_secondText.AppendTo(row.m_rowText);
    // Carries the cloth index with the row; OnCommand copies it into m_clothIndex when the row is
    // chosen.
    row.m_count = index;
    m_standard.AddRowRecorded(row, true);
  }

  // Page 2: the chart's palette at 60 x 20 pixels a cell.
  m_palette.SetPlaneDepths(0);
  m_palette.Create(ZRect{2, 2, 380, 260}, m_tabs.GetPage(2), kClothPaletteId);
  // Needs the window made by the Create call above.
  UsePaletteCellLayout(&m_palette);
  m_palette.LoadFromDataPack(this, m_packPath, m_paletteType, nullptr);

  m_status.m_captionAlign = 1;
  m_status.Create(ZRect{10, 333, 359, 360}, this, kClothStatusId);

  SetTabOrder(ZStr("101"));
  CreateButtonRow();
  CenterWindowOnOwner(m_owner, this, 0, 0);
}

void ZDlg_SelBackColor2::OnCommand(uint16_t id, uint16_t code, HWND sender) {
  ZDlgBase::OnCommand(id, code, sender);
  if (id == kClothListId && code == kCodeRowChosen) {
    // Without a current row the previous choice stays and the status merely repeats it.
    if (const ZLBItem_Col* row = m_standard.GetCurrentItem()) {
      m_clothIndex = row->m_count;
      m_clothColour = row->m_colour;
      m_clothName = row->m_secondText;
    }
    UpdateStatus();
  } else if (id == kClothPaletteId && code == kCanvasLeftDownDone) {
    // Marks the colour as taken from the palette instead of a standard row; the colour and name
    // then describe the choice by themselves.
    m_clothIndex = kClothFromPalette;
    m_clothColour = m_palette.GetSelectedColor();
    m_palette.GetSelectedCellText(m_clothName);
    UpdateStatus();
  }
}

// Sets the starting choice. For a palette colour the given value is looked up in the grid, and it
// is kept with an empty name if no cell matches. For a standard colour the row's own colour
// replaces the given one. An index outside the table keeps the given colour and leaves the name as
// it was.
void ZDlg_SelBackColor2::Preselect(int clothIndex, COLORREF colour) {
  m_clothIndex = clothIndex;
  m_clothColour = colour;
  if (clothIndex == kClothFromPalette) {
    m_tabs.SelectPage(2);
    FindColour(colour, &m_clothName);
  } else {
    // The selection reports code 3 (posted), which takes colour and name from the row; they are
    // taken here too, so that the status is right at once. An index without a row (a chart
    // can carry any) selects none: the list would take its last row instead and change the
    // result nobody chose.
    if (clothIndex >= 0 && clothIndex < kClothColourCount) {
      // List rows count from 1 and cloth indices from 0, so index 0 selects row 1 and index 7 row
      // 8.
      m_standard.SelectItem(clothIndex + 1, ZLBClass::kSelectAlone, true);
      if (const ZLBItem_Col* row = m_standard.GetCurrentItem()) {
        m_clothColour = row->m_colour;
        m_clothName = row->m_secondText;
      }
    }
    m_tabs.SelectPage(1);
  }
  UpdateStatus();
}

ZStr ZDlg_SelBackColor2::FindColour(COLORREF colour, ZStr* name) {
  ZStr found;
  const ZSize size = m_palette.GetImageSize();
  // The palette image holds one pixel per cell, so its width and height are the numbers of columns
  // and rows.
  for (int r = 0; r < size.h && found.IsEmpty(); ++r)
    for (int c = 0; c < size.w; ++c)
      if (m_palette.GetPixelColor(c, r) == colour) {
        m_palette.SelectCell(true, c, r);
        m_palette.GetCellText(found, ZPalWin::kLayerName, c, r);
        // Ends the outer loop as well. The test for an empty name would not do so when the
        // matching cell has no name, and a later cell could then take over the selection.
        r = size.h;
        break;
      }
  if (name) *name = found;
  return found;
}

void ZDlg_SelBackColor2::UpdateStatus() {
  ZStr text = ColourSelectedText(m_clothColour, m_clothName);
  // The suffix tells a palette colour from a standard one that may have the same colour value.
  if (m_clothIndex == kClothFromPalette) ChooseUiText(" (Palette)", " (パレット)").AppendTo(text);
  m_status.SetCaption(text);
  m_status.Redraw();
}

ZStr ColourSelectedText(COLORREF colour, const ZStr& name) {
  ZStr text = ChooseUiText("Color Selected: ", "選択した色: ");
  ZStr command("C@");
  // COLORREF keeps red in its lowest byte, so the channels are taken out one by one to get the
  // order red, green, blue: RGB(255, 128, 0) gives "C@FF8000".
  for (uint32_t channel : {GetRValue(colour), GetGValue(colour), GetBValue(colour)})
    command.AppendFormatted(MakePrintfUIntFormatter("%02X", channel));
  ZStrView view;
  view.SetCommand(command.CStr());
  text.AppendView(view);
  text.AppendChar(0x2024, kCodeMark);
  // A second colour command after the glyph ends the swatch colour, so the name is not drawn in
  // it.
  view.SetCommand("C00");
  text.AppendView(view);
  text.AppendChar(' ', kCodeAnsi);
  name.AppendTo(text);
  return text;
}
