// The chart commands and the colour context commands of the main window.
#include "app/chart_commands.h"

#include <cstdio>

#include "app/colour_dialogs.h"
#include "app/export_dialog.h"
#include "app/main_window.h"
#include "app/new_chart_dialog.h"
#include "app/options_dialog.h"
#include "app/palette_dialogs.h"
#include "app/password_dialog.h"
#include "app/resize_dialog.h"
#include "canvas/image_planes.h"
#include "chart/chart_file.h"
#include "chart/chart_password.h"
#include "chart/colour_map.h"
#include "chart/chart_units.h"
#include "chart/mark_table.h"
#include "chart/palette_pack.h"
#include "foundation/charset.h"
#include "foundation/date_time.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "toolkit/dialog_layout.h"
#include "toolkit/menu.h"
#include "toolkit/message_box.h"
#include "window/form.h"

namespace {

// In cells, not pixels; it limits both sides in the information and the size dialog.
constexpr int kMaxChartSide = 2000;
// The chart kind of a bead chart (bits 4 to 7 equal to 1).
constexpr int16_t kBeadChartKind = 16;

// Appends through a command view, so the text goes in as a command of the string and not as
// characters to show.
void AppendCommand(ZStr& text, const char* command) {
  ZStrView view;
  view.SetCommand(command);
  text.AppendView(view);
}

ZStr DateTimeText(const ZDateTime& when) {
  const ZStr format("%YYYY/%MM/%DD %hh:%mm:%ss");
  return ZStr(MakeDateTimeFormatter(&when, &format, kDateTimeFull));
}

// A form whose dialog object is made here, so that it can be set up before its window.
template <class T>
T* MakeDialog(ZForm<T>& form) {
  // A failed allocation gives null instead of throwing, so callers test the result. The form holds
  // the same pointer from here on.
  auto* dialog = new (std::nothrow) T();
  form.m_window = dialog;
  return dialog;
}

// After a false return the pointer that MakeDialog gave has been deleted, so the caller must leave
// without touching it.
template <class T>
bool CreateDialog(ZForm<T>& form, ZMyWin& window) {
  if (form.Create(&window, 11)) return true;
  // A window the form could not make is not left behind.
  delete form.m_window;
  form.m_window = nullptr;
  return false;
}

}  // namespace

// ---- Information --------------------------------------------------------------------------------

ZStr FormatCountValue(double value) {
  // The numbers' C locale: the program sets the character classes only.
  char text[32];
  // Seven significant digits hide the noise of a float widened to double: 6.9f prints as 6.9, not
  // 6.900000095. Trailing zeros are dropped, so 7.0 prints as 7.
  std::snprintf(text, sizeof text, "%.7g", value);
  return ZStr(text);
}

// Builds the read-only text from the stored information. The colour count is passed in, because
// the information record is not where the caller gets it.
ZStr ChartInformationText(const ZStitch_Info& info, int colourCount) {
  ZStr text;
  // Each label stands between two commands and its value follows the second, so the first command
  // covers the label alone. The last line gets no line break.
  auto line = [&](const char* english, const char* japanese, const ZStr& value, bool last) {
    AppendCommand(text, "b+");
    ChooseUiText(english, japanese).AppendTo(text);
    AppendCommand(text, "0");
    value.AppendTo(text);
    if (!last) text.AppendChar('\n', kCodeAnsi);
  };
  const bool japanese = GetUiLanguage() == kUiJapanese;
  const double horizontal = info.fb2.countH;
  // A stored vertical count of 0 means the same as the horizontal one, so 6.9 and 0 are shown as
  // 6.9w, 6.9h.
  const double vertical = info.fb2.countV == 0.0f ? info.fb2.countH : info.fb2.countV;
  ZStr count = FormatCountValue(horizontal);
  count.PutText("w, ", 1);
  FormatCountValue(vertical).AppendTo(count);
  count.PutText("h (", 1);
  count.PutText(info.countUnit == 1 ? "ct/inch" : "ME/cm", 1);
  count.PutText(")", 1);

  line("     Title:  ", "タイトル:  ", info.title, false);
  line("    Author:  ", "作者:  ", info.author, false);
  line("     Count:  ", "カウント:  ", count, false);
  // The palette line appears in Japanese only, which is why its English label can be empty.
  if (japanese) {
    ZStr palette;
    FormatPaletteName(info.fb2.paletteVersion, info.fb2.paletteType, &palette);
    line("", "パレット:  ", palette, false);
  }
  ZStr colours(MakeIntFormatter(colourCount));
  if (japanese) StrFromUtf8("色").AppendTo(colours);
  line("     Colors:  ", "色数:  ", colours, false);
  line("    Created:", "作成日時:", DateTimeText(info.created), false);
  line("    Updated:", "更新日時:", DateTimeText(info.updated), false);
  line("   Password:  ", "パスワード:  ",
       HasChartPassword(info) ? ChooseUiText("On", "あり") : ChooseUiText("Off", "なし"), true);
  return text;
}

// The counterpart of FillInformationDialog: turns the entries into the stored form. A horizontal
// count below 1, such as 0.5 or an empty field read as 0, is stored as 1, so later code does not
// meet a zero there.
void ApplyChartInformation(ZStitch_Info* info, const ZChartInformationEntries& entries) {
  info->author = entries.author;
  info->title = entries.title;
  const float horizontal = static_cast<float>(entries.horizontal < 1.0 ? 1.0 : entries.horizontal);
  info->fb2.countH = horizontal;
  float vertical = 0.0f;
  if (entries.rect) {
    vertical = static_cast<float>(entries.vertical);
    // Both values are already floats here, so equal entries compare equal. Entering 6.9 for both
    // stores 0 as the vertical count, and the rectangle box is then clear the next time the dialog
    // opens.
    if (vertical == horizontal) vertical = 0.0f;
  }
  info->fb2.countV = vertical;
  info->threadsPerStitch = 1;
  info->countUnit = static_cast<int16_t>(entries.unit == 0 ? 0 : 1);
}

namespace {

// The dialog's fields from the chart information (the size text follows from its counts).
void FillInformationDialog(ZDlg_NewImage* dialog, ZMyWin& window) {
  const ZStitch_Info& info = window.m_chart.m_info;
  ZDialogLayout& l = dialog->m_layout;
  l.SetControlText(kNewChartCreatedId, DateTimeText(info.created));
  l.SetControlText(kNewChartModifiedId, DateTimeText(info.updated));
  ZStr colours(ChooseUiText("Total ", "合計 "));
  // Item ids count from 1, so the next free id less one is the total: 13 gives 12. The view-only
  // text uses the row count of the colour list instead.
  colours.AppendFormatted(MakeIntFormatter(window.m_nextColourItemId - 1));
  ChooseUiText(" Colors", " 色").AppendTo(colours);
  l.SetControlText(kNewChartColoursId, colours);
  l.SetControlText(kNewChartAuthorId, info.author);
  l.SetControlText(kNewChartTitleId, info.title);
  l.SetControlText(kNewChartPasswordId,
                   HasChartPassword(info) ? ChooseUiText("On", "あり") : ChooseUiText("Off", "なし"));
  ZStr palette;
  FormatPaletteName(info.fb2.paletteVersion, info.fb2.paletteType, &palette);
  l.SetControlText(kNewChartDelicaId, palette);
  l.SetControlText(kNewChartCountHId, ZStr(MakePrintfRealFormatter("%2.2f", info.fb2.countH)));
  const bool rect = info.fb2.countV != 0.0f;
  l.SetChecked(kNewChartRectId, rect);
  // With square cells the vertical field repeats the horizontal count, so the stored 0 that marks
  // them is not shown as a count.
  l.SetControlText(kNewChartCountVId,
                   ZStr(MakePrintfRealFormatter("%2.2f", rect ? info.fb2.countV : info.fb2.countH)));
  l.SelectRadio(kNewChartUnitGroupId, info.countUnit == 0 ? kNewChartPerCmId : kNewChartPerInchId);
  // The size text is the one a changed count writes.
  dialog->UpdateSizes(kNewChartCountHId);
}

// Runs after Show has returned OK and takes the values from the dialog's layout. Nothing is
// limited here; ApplyChartInformation does that.
ZChartInformationEntries ReadInformationDialog(ZDlg_NewImage* dialog) {
  const ZDialogLayout& l = dialog->m_layout;
  ZChartInformationEntries entries;
  entries.author = l.GetControlText(kNewChartAuthorId);
  entries.title = l.GetControlText(kNewChartTitleId);
  entries.horizontal = l.GetControlText(kNewChartCountHId).ToDouble();
  entries.rect = l.IsChecked(kNewChartRectId);
  entries.vertical = l.GetControlText(kNewChartCountVId).ToDouble();
  entries.unit = l.GetRadioSelection(kNewChartUnitGroupId) == kNewChartPerCmId ? 0 : 1;
  return entries;
}

}  // namespace

void ShowChartInformation(ZMyWin& window) {
  // Comes before both branches, because one reads the number of colour rows and the other the
  // stitch total.
  window.Recount();
  ZStitch& chart = window.m_chart;
  // A view-only chart gets plain text in a message box, so this path has no fields to change and
  // never marks the chart as modified.
  if (window.m_viewOnly) {
    ShowMessageBox(&window, kMsgBoxOk, ChartInformationText(chart.m_info, window.m_colourList.RowCount()),
                   ChooseUiText("Chart Information", "図案の情報"));
    return;
  }
  ZForm<ZDlg_NewImage> form;
  ZDlg_NewImage* dialog = MakeDialog(form);
  if (!dialog) return;
  const int s = chart.CellSize();
  const ZSize size = chart.GetImageSize();
  dialog->m_mode = kNewChartModeInformation;
  // The image size is in pixels and the dialog works in cells: 400 pixels with cells of 8 give 50.
  dialog->m_baseWidth = size.w / s;
  dialog->m_baseHeight = size.h / s;
  dialog->m_maxWidth = kMaxChartSide;
  dialog->m_maxHeight = kMaxChartSide;
  dialog->m_totalCount = window.m_totalStitches;
  if (!CreateDialog(form, window)) return;
  // The controls are filled only once the window exists, while the mode, sizes and limits above
  // are set before it is made.
  FillInformationDialog(dialog, window);
  dialog->UpdateSizes(kNewChartWidthCountId);
  // The entries are read after this test, so cancelling leaves the chart information as it was.
  if (form.Show() != kIdOk) return;
  ApplyChartInformation(&chart.m_info, ReadInformationDialog(dialog));
  // The vertical zoom follows the new counts.
  window.SetMagnification(window.m_magnification);
  chart.RefreshScrollExtent();
  chart.SetModified(true);
}

// ---- Chart Size -------------------------------------------------------------------------------------

void ChangeChartSize(ZMyWin& window) {
  if (!window.IsEditable()) return;
  ZStitch& chart = window.m_chart;
  ZForm<ZDlg_Resize> form;
  ZDlg_Resize* dialog = MakeDialog(form);
  if (!dialog) return;
  dialog->SetLimits(kMaxChartSide, kMaxChartSide);
  if (!CreateDialog(form, window)) return;
  const int s = chart.CellSize();
  const ZSize size = chart.GetImageSize();
  ZRect margins;
  // When no margins can be had, zeros stand in for them, so Setup below gets defined values.
  if (!chart.GetDataMargins(&margins)) margins = ZRect{0, 0, 0, 0};
  // All six values are divided by the cell size, so the resize canvas and the rectangle it returns
  // count cells.
  dialog->m_canvas.Setup(size.w / s, size.h / s, margins.left / s, margins.top / s, margins.right / s,
                         margins.bottom / s);
  if (chart.m_offsetLayout != 0) dialog->m_canvas.DisableFit();
  // OK without a change ends here too, so the cells are not rebuilt for nothing.
  if (form.Show() != kIdOk || !dialog->m_canvas.HasChanges()) return;
  // The new rectangle itself, never the selection: a resize to one bead is (0, 0, 0, 0).
  const ZResizeFrame& r = dialog->m_canvas.m_newRect;
  chart.CropCells(r.left, r.top, r.right, r.bottom, true, false);
}

// ---- Cloth Colour ----------------------------------------------------------------------------------

void ChangeClothColour(ZMyWin& window) {
  if (!window.IsEditable()) return;
  ZStitch& chart = window.m_chart;
  ZStitch_InfoFB2& settings = chart.m_info.fb2;
  ZForm<ZDlg_SelBackColor2> form;
  ZDlg_SelBackColor2* dialog = MakeDialog(form);
  if (!dialog) return;
  dialog->SetPalette(window.m_dataPackPath, settings.paletteType);
  if (!CreateDialog(form, window)) return;
  dialog->Preselect(settings.clothIndex, settings.clothColour);
  if (form.Show() != kIdOk) return;
  const int index = dialog->ClothIndex();
  // The index alone cannot tell whether something changed: two colours without a table entry can
  // share one index. An unchanged choice leaves the chart unmodified.
  if (index == settings.clothIndex && dialog->ClothColour() == settings.clothColour) return;
  COLORREF colour = dialog->ClothColour();
  ZStr name = dialog->ClothName();
  // A low byte of 255 marks a colour without a table entry, so the dialog's own name and colour
  // stand. The test holds for 255 and for -1 alike. Any other index is looked up.
  if ((index & 0xFF) != 255) GetClothColour(index, &name, &colour);
  // Kept before the setting is overwritten, because ReplaceColor below needs the old colour to
  // find the pixels to change.
  const COLORREF previous = settings.clothColour;
  // Only the colour of plane 0 changes; its primary value is passed back as it is.
  chart.SetPlaneValues(0, chart.m_values[0].primary, colour);
  settings.clothColour = colour;
  settings.clothIndex = static_cast<int16_t>(index);
  ZADIB::ReplaceColor(chart.GetImage(), previous, colour, true);
  window.SetupClothColour(name);
  chart.Redraw();
  chart.SetModified(true);
}

// ---- Setup and Unlock Password --------------------------------------------------------------------

void SetupPassword(ZMyWin& window) {
  if (!window.IsEditable()) return;
  // Returns before the chart is marked as modified when the password dialog reports no change.
  if (!SetupChartPassword(&window, &window.m_chart.m_info)) return;
  window.m_chart.SetModified(true);
  // Unlock Password follows whether a password is now set.
  window.SetChartUiState(ZMyWin::kStateEditable, false);
}

void UnlockPassword(ZMyWin& window) {
  // Only the locked state: a chart with a password read, no chart otherwise open.
  if (!window.m_noChart || !HasChartPassword(window.m_chart.m_info)) return;
  if (!CheckChartPasswordToRemove(&window, window.m_chart.m_info)) return;
  // The password must be gone before SetChartUiState runs, since the menu state it sets depends on
  // whether there is one.
  WipeStr(window.m_chart.m_info.password);
  window.m_chart.SetModified(true);
  window.SetChartUiState(ZMyWin::kStateEditable, false);
  // The caption no longer calls the chart read-only.
  window.UpdateTitle(false);
  ShowPasswordDeleted(&window);
}

// ---- Convert Palette -----------------------------------------------------------------------------

bool CanConvertPalette(const ZMyWin& window) {
  const ZStitch_Info& info = window.m_chart.m_info;
  return window.m_noChart && window.m_viewOnly && !window.m_documentPath.IsEmpty() && !HasChartPassword(info) &&
         ((info.fb2.chartKind >> 4) & 0xF) == 0;
}

// The extension is compared in lower case, so a path ending in .TVCHT comes back unchanged, with
// its own spelling. Otherwise the extension is replaced: rose.abc becomes rose.tvcht in the same
// folder. No file is touched.
ZStr ConvertedChartPath(const ZStr& path) {
  ZStr extension(MakePathPartsFormatter(&path, kPathExt));
  extension.MakeLower();
  if (ZStr::CompareText(".tvcht", extension) == 0) return path;
  ZStr converted(MakePathPartsFormatter(&path, kPathDrive | kPathFolder | kPathBase));
  converted.PutText(".tvcht", 1);
  return converted;
}

void ConvertPalette(ZMyWin& window) {
  // Tested here as well as for the menu, so the command does nothing when it is reached in another
  // state.
  if (!CanConvertPalette(window)) return;
  ZForm<ZDlg_SelPalette> form;
  if (!form.Create(&window, 11) || form.Show() != kIdOk) return;
  // Any choice other than Delica counts as Toho Best, so the stored type is one of these two.
  const int paletteType = form.Get()->ChosenPaletteType() == kPaletteDelica ? kPaletteDelica : kPaletteTohoBest;
  ZStitch& chart = window.m_chart;
  ZStitch_InfoFB2& settings = chart.m_info.fb2;
  // The thread counts are replaced by fixed bead counts. They differ and the vertical one is not
  // 0, so the chart no longer counts as having square cells.
  settings.countH = 6.9f;
  settings.countV = 6.06f;
  settings.chartKind = kBeadChartKind;
  settings.paletteType = static_cast<int16_t>(paletteType);
  chart.m_chartViewFlags |= kStitchBeadLook;
  // Must come before the conversion, which is handed window.m_palette and needs the new palette in
  // it.
  window.LoadPalette(paletteType);
  {
    ZColourMap map;
    if (map.LoadForPalette(window.m_dataPackPath, paletteType))
      ConvertChartPalette(window.m_colourList.RowCount(), &window.m_palette, &window.m_colourList, &chart, &map);
  }
  // Only the path in memory changes. It is set before the title and the read-only test below, so
  // that both go by the new name.
  window.m_documentPath = ConvertedChartPath(window.m_documentPath);
  window.UpdateTitle(false);
  // A thread chart is converted once.
  window.SetMenuState(1, kCmdConvertPalette, false);
  window.RefreshAfterLoad(true, true, IsReadOnlyFile(window.m_documentPath));
  chart.SetModified(true);
}

// ---- Bead procedure direction ----------------------------------------------------------------------

void ToggleProcedureDirection(ZMyWin& window) {
  // This is the state before the command, so the menu and the setting both take its opposite: a
  // checked item is cleared and stored as 0.
  const bool checked = window.IsMenuChecked(kCmdProcedureDirection);
  window.SetMenuCheck(kCmdProcedureDirection, !checked);
  ZIniFile settings;
  settings.OpenDefault();
  settings.SetValue(ZStr("[Default]"), ZStr("BeadsProcedureDirection"), ZStr(checked ? "0" : "1"));
  settings.SaveIfDirty();
}

// ---- Colour context commands ------------------------------------------------------------------------

void FlagPaletteCells(ZPalWin* palette, ZMyWin& window, uint32_t currentColour) {
  if (!palette) return;
  const ZSize size = palette->GetImageSize();
  for (int y = 0; y < size.h; ++y)
    for (int x = 0; x < size.w; ++x) {
      const uint32_t colour = palette->GetPixelColor(x, y);
      if (colour == currentColour) {
        palette->SetPlane1Value(1, x, y);
        continue;
      }
      // Rows count from 1. The search stops at the first match, since one use is enough for the
      // mark.
      for (int row = 1; row <= window.m_colourList.RowCount(); ++row)
        if (window.m_colourList.GetRow(row)->m_colour == colour) {
          palette->SetPlane1Value(2, x, y);
          break;
        }
    }
  palette->Redraw();
}

// The dialogs of the used-colour list's and the line layer's colour commands; what follows an
// OK is the main window's (chart_notifications.cpp).

bool ZMyWin::ChooseMark(int32_t* markNumber) {
  ZForm<ZDlg_SelMark> form;
  if (!form.Create(this, 11)) return false;
  // The mark table has to be in place before FillMarks, and both follow Create because they work
  // on the form's made dialog.
  form.Get()->m_markTable = &m_chart.m_markTable;
  form.Get()->FillMarks();
  if (form.Show() != kIdOk) return false;
  const int n = form.Get()->ChosenMarkNumber();
  // The dialog numbers marks from 1 and the caller from 0, so mark 1 is returned as 0. A number
  // outside the built-in marks counts as no choice and leaves the result unset.
  if (n < 1 || n > kBuiltInMarkCount) return false;
  *markNumber = n - 1;
  return true;
}

// The colour and name are written only when the result is true, so a caller's values survive a
// cancel.
bool ZMyWin::ChooseColour(COLORREF current, bool preselect, COLORREF* colour, ZStr* name) {
  ZForm<ZDlg_SelColor> form;
  if (!form.Create(this, 11)) return false;
  ZDlg_SelColor* dialog = form.Get();
  // Without a preselection OK waits for a pick.
  dialog->m_preselect = preselect;
  if (preselect) dialog->m_currentColour = current;
  // Loads the grid before FlagPaletteCells goes over its cells; flags set on an unfilled grid
  // would match nothing useful.
  dialog->LoadPalette(m_palette);
  FlagPaletteCells(&dialog->m_palette, *this, preselect ? current : 0);
  if (form.Show() != kIdOk || !dialog->HasChoice()) return false;
  *colour = dialog->m_palette.GetSelectedColor();
  dialog->m_palette.GetSelectedCellText(*name);
  return true;
}

bool ZMyWin::ChooseLinePattern(int32_t index, int32_t* row) {
  ZForm<ZDlg_SelLinePat> form;
  if (!form.Create(this, 11)) return false;
  // Takes the current pattern index, while the result is the row selected in the list. Without a
  // selection OK counts as a cancel and the row stays unset.
  form.Get()->FillPatterns(index);
  int chosen = 0;
  if (form.Show() != kIdOk || !form.Get()->m_list.GetSelection(&chosen)) return false;
  *row = chosen;
  return true;
}

// ---- The executor's branches ------------------------------------------------------------------

namespace {

void ExportChart(ZMyWin& window) {
  if (window.m_noChart) return;
  // The source describes the chart alone; the path and the way to render the view belong to the
  // window and are added here. The render callback refers to the window, so the source must not
  // outlive it.
  ZExportSource source = ExportSourceOf(&window.m_chart);
  source.documentPath = window.m_documentPath;
  // The chart as shown: magnification 0 keeps the current one; no real view, decorations kept.
  source.renderView = [&window](ZDIB* target) { return window.RenderChartImage(target, 0, false, true); };
  RunExportCommand(&window, source);
}

}  // namespace

// True means only that the id belongs to this group, even when the command refused to run or was
// cancelled. False tells the caller that the id was not handled here.
bool RunChartCommand(ZMyWin& window, int id) {
  switch (id) {
    case kCmdExport: ExportChart(window); return true;
    case kCmdClothColour: ChangeClothColour(window); return true;
    case kCmdInformation: ShowChartInformation(window); return true;
    case kCmdChartSize: ChangeChartSize(window); return true;
    case kCmdSetupPassword: SetupPassword(window); return true;
    case kCmdUnlockPassword: UnlockPassword(window); return true;
    case kCmdProcedureDirection: ToggleProcedureDirection(window); return true;
    case kCmdConvertPalette: ConvertPalette(window); return true;
    case kCmdOption: RunOptionsCommand(&window); return true;
    default: return false;
  }
}
