// The document operations the file commands share: a new chart's information, a blank chart,
// the window brought in line with a chart that was made or read, closing, the save prompt,
// Save and Save As, and the frame's document hooks.
#include "app/command_ids.h"
#include "app/document_commands.h"
#include "app/main_window.h"
#include "chart/chart_file.h"
#include "chart/chart_password.h"
#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "toolkit/message_box.h"
#include "window/file_dialog.h"

void ZMyWin::ResetChartInfo(int32_t unitsPerBead, int32_t width, int32_t height) {
  ZStitch_Info& info = m_chart.m_info;
  info.author.Clear();
  info.title.Clear();
  info.legacyComment.Clear();
  WipeStr(info.password);
  info.clothName.Clear();
  info.endMark = kInfoEndMark;
  info.unitsPerBead = static_cast<int16_t>(unitsPerBead);
  info.createdWidth = width;
  info.createdHeight = height;
  info.headerReserved[0] = info.headerReserved[1] = 0;
  info.threadCount = 28;
  info.countUnit = 1;
  info.threadsPerStitch = 2;
  info.fb2.Reset();
  info.created.SetNow();
  const auto bias = static_cast<int16_t>(GetTimeZoneBias());
  info.fb2.biasCreated = info.fb2.biasSaved = bias;
  m_chart.SetPlaneValues(0, m_chart.m_values[0].primary, 0xFFFFFF);
  m_comment.Clear(true);
  m_comment.ClearModified();
}

void ZMyWin::MakeBlankChart(int32_t width, int32_t height) {
  SetStitchLayout(m_chart.m_info.fb2.stitchLayout);
  m_chart.NewImage(width, height, 24);
  const COLORREF cloth = m_chart.m_info.fb2.clothColour;
  m_chart.SetPlaneValues(0, m_chart.m_values[0].primary, cloth);
  SetupClothColour(ZStr());
  if (m_chart.GetImage() && m_chart.GetImage()->HasColourPixels()) m_chart.FillPlanes(cloth, 0, 0);
  m_chart.CurrentShapeSet()->Clear();
  m_documentPath.Clear();
  UpdateTitle(false);
  SetMagnification(m_magnification);
  m_chart.m_markTable.Clear();
  m_colourList.ClearAll();
  m_chart.RefreshScrollExtent();
  m_colourList.Redraw();
  m_nextColourItemId = 1;
}

void ZMyWin::RefreshAfterLoad(bool keepDrag, bool editable, bool viewOnly) {
  // 2.
  SetMagnification(m_magnification);
  SetStitchLayout(m_chart.m_info.fb2.stitchLayout);
  m_chart.RefreshScrollExtent();
  // 3.
  m_palette.Enable(editable);
  // 4. The rows in the order of their ids.
  m_colourList.Sort(1, ZLBClass::kSortAscending, 0);
  m_colourList.Redraw();
  Recount();
  UpdateColourStatus();
  // 5, 6.
  const int mode = !editable ? kStateNoChart : (viewOnly ? kStateViewOnly : kStateEditable);
  SetChartUiState(mode, editable ? keepDrag : false);
  // 7. Every history starts here.
  m_stepNames.Clear();
  m_stepNames.m_position = 0;
  m_chart.ResetHistory();
  m_colourList.m_undo.Reset();
  m_chart.m_markTable.Undo().Reset();
  UpdateUndoUi();
  if (m_colourList.RowCount() > 0) m_colourList.SelectItem(1, ZLBClass::kSelectAlone, false);
  RefreshCurrentColour(true);
}

void ZMyWin::CloseChart() {
  ZStr key;
  key.SetFormatted(MakePrintfIntFormatter("LastColor_%d", m_chart.m_info.fb2.paletteType));
  WriteSetting(ZStr("[Default]"), key, m_currentColourName);
  m_chart.ClearHistory();
  ResetChartInfo(kBeadUnits, 0, 0);
  MakeBlankChart(0, 0);
  // The totals line would go on naming the closed chart's colours and beads.
  Recount();
  UpdateColourStatus();
  m_chart.SetModified(false);
  SetNoChartUi();
  // No thread chart is left to convert.
  SetMenuState(1, kCmdConvertPalette, false);
}

void ZMyWin::AskSaveChanges(bool* cancel) {
  *cancel = false;
  if (m_viewOnly || m_noChart) return;
  if (!m_chart.IsModified() && !m_comment.IsModified()) return;
  const int answer = ShowMessageBox(
      this, kMsgBoxYesNoCancel,
      ChooseUiText("This file has been changed.\nDo you save this file?", "このファイルは変更されています。\n保存しますか?"),
      ChooseUiText("File Save", "ファイルの保存"));
  // A box that could not be shown keeps the chart: nothing is thrown away unasked.
  if (answer == kMsgBoxAnswerYes) {
    if (!SaveChart()) *cancel = true;
  } else if (answer != kMsgBoxAnswerNo) {
    *cancel = true;
  }
}

bool ZMyWin::SaveChart() {
  if (m_noChart || m_viewOnly) return false;
  if (m_documentPath.IsEmpty()) return SaveChartAs();
  // A save that failed keeps the prompt's caller from discarding the chart.
  return WriteChartFile(m_documentPath);
}

bool ZMyWin::SaveChartAs() {
  if (m_noChart || m_viewOnly) return false;
  ZStr folder;
  ReadSetting(ZStr("[Default]"), ZStr("DEZ_LastSavedDir"), folder, ZStr());
  if (folder.IsEmpty()) folder.SetFormatted(MakeSettingsPathFormatter(kSettingsDocuments));
  ZStr name;
  if (!m_documentPath.IsEmpty()) name = m_documentPath;
  else name = SuggestedChartFileName(m_chart.m_info.title);
  ZFileDialogInfo dialog(this);
  dialog.SetFilter(ZStr("Tavelo(*.tvcht)|*.tvcht|"), 1);
  // The question below asks about an existing file, with the name the extension completes.
  dialog.m_overwritePrompt = false;
  if (!dialog.RunSave(folder, name)) return false;
  const ZStr path = WithChartExtension(dialog.m_fileName);
  if (PathExists(path)) {
    ZStr text = ChooseUiText("The file already exists. Do you want to overwrite?",
                             "同じ名前のファイルがあります。\n上書きしますか?");
    text.PutText("\n", 1);
    ChooseUiText("File name=", "ファイル名=").AppendTo(text);
    path.AppendTo(text);
    text.PutText("  ", 1);
    // Declining writes nothing, and nothing is saved: the save prompt's caller must keep the
    // chart.
    if (ShowMessageBox(nullptr, kMsgBoxYesNo, text, ChooseUiText("Save As", "名前を付けて保存")) != kMsgBoxAnswerYes)
      return false;
  }
  m_documentPath = path;
  const bool written = WriteChartFile(path);
  UpdateTitle(false);
  return written;
}

// ---- The frame's document hooks ----

bool ZMyWin::OpenDocument(const ZStr& paths, int, int) {
  // A drop names its files joined by '\n': the first one is opened.
  ZStr first;
  const int32_t at = paths.FindChar('\n', kCodeAnsi);
  if (at > 0) first.StoreRange(paths.Left(at - 1), 1);
  else first = paths;
  if (!first.IsEmpty()) ReadChartFile(first);
  return true;
}

bool ZMyWin::AutoSave(const ZStr& path) {
  WriteChartFile(path);
  return true;
}

void ZMyWin::QuerySaveChanges(bool* cancel) { AskSaveChanges(cancel); }
