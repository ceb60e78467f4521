// ZMyWin: the drawing colour, palette cells by colour and by name, the palette search, loading
// the chart's palette with its last colour, and the cloth colour with its display name.
#include "app/main_window.h"
#include "app/palette_dialogs.h"
#include "chart/palette_pack.h"
#include "foundation/charset.h"
#include "foundation/error_log.h"
#include "foundation/formatter.h"
#include "foundation/settings.h"
#include "window/form.h"

namespace {

// Cloth indexes 0..7 name a standard colour; any other index keeps the stored colour.
bool IsStandardCloth(int index) { return index >= 0 && index < kClothColourCount; }

}  // namespace

void ZMyWin::SetDrawingColour(int32_t row, COLORREF colour, const ZStr& name, int32_t lineType,
                              int32_t lineValue, int32_t lineWidth) {
  // 1. What the paint tools draw: bead colour and its mark-table row.
  m_chart.m_values[1].primary = static_cast<uint32_t>(row);
  m_chart.m_values[0].primary = colour;
  // 2.
  m_currentColour.SetFirstColour(colour, name);
  m_currentColourName = name;
  // 3. Lines drawn from now on; only a masked dash pattern changes their style.
  ZShape& working = m_chart.m_workingShape;
  working.m_lineColour = colour;
  working.m_fillColour = colour;
  if (lineType == kLineMasked) {
    working.m_lineStyle = kLineMasked;
    working.m_linePattern = lineValue;
    working.m_dashLastBit = static_cast<int16_t>(lineWidth);
  }
  // 4.
  if (ZShape* tool = m_chart.m_toolTemplate) {
    tool->m_lineColour = working.m_lineColour;
    tool->m_fillColour = working.m_fillColour;
  }
}

void ZMyWin::UsePaletteSelection() {
  const COLORREF colour = m_palette.GetSelectedColor();
  ZStr name;
  m_palette.GetSelectedCellText(name);
  int32_t row = 0, type = 0, value = 0, width = 0;
  m_chart.m_markTable.FindByColour(colour, &row, &type, &value, &width);
  SetDrawingColour(row, colour, name, type, value, width);
}

int ZMyWin::RefreshCurrentColour(bool select) {
  const ZLBItem_Col* current = m_colourList.GetCurrentItem();
  if (!current) {
    UsePaletteSelection();
    return 0;
  }
  const COLORREF colour = current->m_colour;
  int32_t row = 0, type = 0, value = 0, width = 0;
  m_chart.m_markTable.FindByColour(colour, &row, &type, &value, &width);
  // A used colour that is not in the palette leaves the drawing colour as it is.
  ZStr name;
  if (FindAndSelectPaletteCell(colour, &name, select)) SetDrawingColour(row, colour, name, type, value, width);
  return 0;
}

bool ZMyWin::FindPaletteCellOfColour(int* column, int* row, COLORREF colour, ZStr* name) {
  ZADIB* image = m_palette.GetImage();
  const ZDIB* colours = image ? image->PixelPlane(0) : nullptr;
  if (column) *column = 0;
  if (row) *row = 0;
  if (!colours) return false;
  for (int c = 0; c < colours->m_width; ++c)
    for (int r = 0; r < colours->m_height; ++r)
      if (colours->GetColor(c, r) == colour) {
        if (column) *column = c;
        if (row) *row = r;
        if (name) m_palette.GetCellText(*name, ZPalWin::kLayerName, c, r);
        return true;
      }
  return false;
}

bool ZMyWin::FindAndSelectPaletteCell(COLORREF colour, ZStr* name, bool select) {
  int column = 0, row = 0;
  if (!FindPaletteCellOfColour(&column, &row, colour, name)) return false;
  if (select) m_palette.SelectCell(true, column, row);
  return true;
}

bool FindPaletteColourByName(ZPalWin* palette, const ZStr& name, COLORREF* colour) {
  if (colour) *colour = 0;
  int column = 0, row = 0;
  if (!palette || !palette->FindCellByText(name, &column, &row)) return false;
  if (colour) *colour = palette->GetPixelColor(column, row);
  return true;
}

bool SelectPaletteCellByName(ZPalWin* palette, const ZStr& name) {
  int column = 0, row = 0;
  if (!palette || !palette->FindCellByText(name, &column, &row)) return false;
  // A cell the palette refuses (the colour dialog's current colour) is not found.
  return palette->SelectCell(true, column, row);
}

bool ZMyWin::SearchPalette(const ZStr& text) {
  ZADIB* image = m_palette.GetImage();
  if (!image || !image->PixelPlane(0)) {
    LogError("zdbase_1", 274, 8210);
    return false;
  }
  if (SelectPaletteCellByName(&m_palette, text)) return true;
  // The first cell with a usable name.
  ZStr name;
  const ZSize size = m_palette.GetImageSize();
  for (int c = 0; c < size.w; ++c)
    for (int r = 0; r < size.h; ++r) {
      m_palette.GetCellText(name, ZPalWin::kLayerName, c, r);
      if (name.IsEmpty() || ZStr::CompareText("0", name) == 0) continue;
      m_palette.SelectCell(true, c, r);
      return true;
    }
  return false;
}

bool ZMyWin::LoadPalette(int paletteType) {
  if (!m_palette.LoadFromDataPack(this, m_dataPackPath, paletteType, &m_allowedColours)) return false;
  ZStr key;
  key.SetFormatted(MakePrintfIntFormatter("LastColor_%d", m_chart.m_info.fb2.paletteType));
  ZStr last;
  ReadSetting(ZStr("[Default]"), key, last, ZStr("1"));
  if (last.IsEmpty()) last.SetText("1");
  SearchPalette(last);
  UsePaletteSelection();
  m_palette.Redraw();
  return true;
}

bool ZMyWin::HandlePaletteNotification(uint16_t id, uint16_t code) {
  if (id == 201 && code == kCanvasLeftDownDone) {
    UsePaletteSelection();
    return true;
  }
  // The field reports 2 on every change and 451 on Enter; the search follows both.
  if (id == 212 && (code == 2 || code == 451)) {
    if (SearchPalette(*m_searchField.GetCaption())) UsePaletteSelection();
    return true;
  }
  return false;
}

COLORREF ZMyWin::ChartClothColour() {
  COLORREF colour = m_chart.m_info.fb2.clothColour;
  const int16_t index = m_chart.m_info.fb2.clothIndex;
  if (index < kClothFromPalette) GetClothColour(index, nullptr, &colour);
  return colour;
}

void ZMyWin::SetupClothColour(const ZStr& name) {
  const int index = m_chart.m_info.fb2.clothIndex;
  const COLORREF background = m_chart.BackgroundValue(0);
  ZStr shown;
  if (IsStandardCloth(index)) {
    GetClothColour(index, &shown, nullptr);
  } else {
    // A colour of the palette: its name, found through the cloth dialog's palette page when
    // none is given.
    if (!name.IsEmpty()) {
      shown = name;
    } else {
      ZForm<ZDlg_SelBackColor2> form;
      auto* dialog = new (std::nothrow) ZDlg_SelBackColor2();
      if (dialog) {
        dialog->SetPalette(m_dataPackPath, m_chart.m_info.fb2.paletteType);
        form.m_window = dialog;
        if (form.Create(this, 11)) {
          dialog->FindColour(background, &shown);
          form.Close();
        } else {
          form.m_window = nullptr;
          delete dialog;
        }
      }
    }
    ChooseUiText(" (Palette)", " (パレット)").AppendTo(shown);
  }
  m_chart.m_clothColourName = shown;
  m_currentColour.SetSecondColour(background, shown);
  m_chart.m_info.fb2.clothColour = background;
}
