// The file commands around the document operations: a new chart from the New Chart dialog,
// the open dialog with its hand-over to a new process, the import's file choice, Preview/Print
// up to the preview's window and its closing, and Read me.
#include <cmath>
#include <vector>

#include "app/command_ids.h"
#include "app/document_commands.h"
#include "app/main_window.h"
#include "canvas/image_files.h"
#include "foundation/charset.h"
#include "foundation/command_line.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "window/file_dialog.h"
#include "platform/win32.h"
#include "window/window_chain.h"

namespace {

std::vector<WCHAR> WideText(const ZStr& text) {
  std::vector<WCHAR> buffer(static_cast<size_t>(text.CharCount()) * 2 + 1, 0);
  StrToWide(buffer.data(), text, static_cast<int32_t>(buffer.size()));
  return buffer;
}

// The program itself, started with one argument: the absolute path of a chart. The line is
// quoted for the documented splitting and handed to CreateProcessW with the module named, so
// no shell reads it and no blank, quote or '-' in the path becomes an option of its own.
bool StartProgramWithFile(const ZStr& path) {
  if (path.IsEmpty() || ZStr::CharAt(path, 1).value != kPathSeparator) return false;
  const ZStr program(MakeModulePathFormatter(kPathAll));
  if (program.IsEmpty()) return false;
  ZStr line;
  AppendCommandLineArgument(line, program);
  AppendCommandLineArgument(line, path);
  std::vector<WCHAR> module = WideText(program);
  std::vector<WCHAR> commandLine = WideText(line);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(module.data(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// The larger side of the chart image in units decides the finished picture's magnification.
int32_t FinishedImageMagnification(const ZSize& size) {
  const int32_t side = size.w > size.h ? size.w : size.h;
  if (side > 200) return 4;
  if (side > 150) return 6;
  if (side > 100) return 8;
  return 10;
}

}  // namespace

// ---- New and Open ----

bool ZMyWin::NewChart(bool import, int32_t* colourCount, int32_t imageWidth, int32_t imageHeight) {
  // 1 to 7: the dialog and its "[Image]" defaults; Cancel writes nothing.
  ZNewChartChoice choice;
  if (!RunNewChartDialog(this, import, imageWidth, imageHeight, colourCount, &choice)) return false;
  m_matteOnly = choice.matteOnly ? 1 : 0;

  // 8. The chart information of the new chart.
  const int32_t units = m_chart.CellSize();
  ResetChartInfo(units, choice.width, choice.height);
  ZStitch_Info& info = m_chart.m_info;
  info.fb2.stitchLayout = choice.stitchLayout;
  info.author = choice.author;
  info.title = choice.title;
  info.clothName.Clear();
  info.fb2.countH = choice.countH;
  info.threadsPerStitch = 1;
  info.fb2.countV = choice.countV;
  info.fb2.sheetType = kSheetLinen;
  info.countUnit = choice.countUnit;

  // 9.
  SetMenuState(1, kCmdConvertPalette, false);
  info.fb2.paletteType = choice.paletteType;
  LoadPalette(choice.paletteType);
  MakeBlankChart(choice.width * units, choice.height * units);
  RefreshAfterLoad(false, true, false);
  return true;
}

bool ZMyWin::ChooseAndOpenChart(bool newWindow) {
  // 1.
  ZStr folder;
  ReadSetting(ZStr("[Default]"), ZStr("DEZ_LastLoadedDir"), folder, ZStr());
  if (folder.IsEmpty()) folder.SetFormatted(MakeSettingsPathFormatter(kSettingsDocuments));
  // 2. The second entry shows every file: the reader refuses one that is not a chart.
  ZFileDialogInfo dialog(this);
  ZStr filter(ChooseUiText("Tavelo for Bead Weaving(*.tvcht)|*.tvcht|", "Tavelo ビーズ図案(*.tvcht)|*.tvcht|"));
  ChooseUiText("All files (*.*)|*.*|", "すべてのファイル (*.*)|*.*|").AppendTo(filter);
  dialog.SetFilter(filter, 1);
  if (!dialog.RunOpen(folder, ZStr())) return false;
  // 3.
  if (newWindow) return StartProgramWithFile(dialog.m_fileName);
  ReadChartFile(dialog.m_fileName);
  return true;
}

// ---- Import ----

void ZMyWin::ImportCommand() {
  // 1.
  bool cancel = false;
  AskSaveChanges(&cancel);
  if (cancel) return;
  // 2, 3.
  ZImageIoRequest request(this);
  if (!request.ChooseImportFile(ZStr())) return;
  ImportImage(request.path, request.fileType);
}

// ---- Preview/Print ----

void ZMyWin::PrintCommand() {
  // A preview already open keeps its finished image: nothing to do.
  if (m_previewForm.Window()) return;
  // 1.
  SetWaitCursor();
  SetMenuState(1, kCmdPrint, false);
  EnableTool(kMainToolbarId, kCmdPrint, false);
  // 2.
  Recount();
  m_colourList.Sort(4, ZLBClass::kSortAscending, 0);
  // 3.
  m_chart.m_commentEditor = &m_comment;
  m_chart.m_commentLineCount = m_comment.GetRowCount();
  // 4. The finished picture is kept until the preview closes.
  if (!m_chart.m_finishedImage) m_chart.m_finishedImage = std::make_unique<ZDIB>();
  RenderChartImage(m_chart.m_finishedImage.get(), FinishedImageMagnification(m_chart.GetImageSize()), true, true);
  // 6. The bead procedure table of a square bead chart, in the direction of 612.
  if (IsBeadChartKind(m_chart.m_info.fb2.chartKind) && m_chart.m_info.fb2.stitchLayout == kLayoutSquare)
    m_chart.m_procedureDirection = IsMenuChecked(kCmdProcedureDirection) ? 1 : 0;
  // 5, 7. A preview that could not be opened gives Print back at once.
  if (!OpenPrintPreview()) {
    m_chart.m_finishedImage.reset();
    SetMenuState(1, kCmdPrint, true);
    EnableTool(kMainToolbarId, kCmdPrint, true);
  }
  SetArrowCursor();
}

// The preview's mesh size in millimetres as the preview takes it: the stored tenths, 2.6 for
// a size below 1 or above 10.
double PreviewMeshSize(int32_t storedTenths) {
  const double mesh = storedTenths / 10.0;
  return mesh < 1.0 || mesh > 10.0 ? 2.6 : mesh;
}

void ZMyWin::StorePreviewSettings(double meshMillimetres, int32_t paperCode, bool separateTable) {
  // 1, 2. Settings of the printout, not of the chart: the modified mark stays as it was.
  m_chart.m_finishedImage.reset();
  ZStitch_InfoFB2& fb2 = m_chart.m_info.fb2;
  fb2.meshSize = static_cast<int32_t>(std::trunc(meshMillimetres * 10.0));
  fb2.paperCode = paperCode;
  fb2.separateTable = separateTable ? 1 : 0;
  // 3.
  SetMenuState(1, kCmdPrint, true);
  EnableTool(kMainToolbarId, kCmdPrint, true);
}

// ---- Read me ----

ZStr ZMyWin::ReadMePath() {
  ZStr path(MakeModulePathFormatter(kPathFolder));
  path.PutText(GetUiLanguage() == kUiJapanese ? "readme_j.txt" : "readme_e.txt", 1);
  return path;
}

void ZMyWin::OpenReadMe() {
  // By its absolute path in the program folder: the current folder does not choose the file.
  const ZStr path = ReadMePath();
  std::vector<WCHAR> file = WideText(path);
  const WCHAR open[] = {'o', 'p', 'e', 'n', 0};
  ShellExecuteW(m_hwnd, open, file.data(), nullptr, nullptr, SW_SHOWNORMAL);
}
