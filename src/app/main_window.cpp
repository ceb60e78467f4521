#include "app/main_window.h"

#include "app/product.h"
#include "foundation/charset.h"
#include "foundation/paths.h"
#include "window/application.h"

namespace {

// An error box without owner. Until the toolkit's message box (caption the application name,
// the heading in its band) exists, the system's box shows the heading as its caption.
void ShowStartupError(const ZStr& text, const ZStr& heading) {
  ZUnicode wideText, wideHeading;
  wideText.AssignStr(text);
  wideHeading.AssignStr(heading);
  MessageBoxW(nullptr, wideText.WideText(), wideHeading.WideText(), MB_OK | MB_ICONERROR);
}

}  // namespace

ZMyWin::ZMyWin() { m_chart.m_colourList = &m_colourList; }

ZMyWin::~ZMyWin() {
  if (GetMainFrameWindow() == this) SetMainFrameWindow(nullptr);
}

void ZMyWin::ResetDocumentState() {
  m_documentPath.Clear();
  m_nextColourItemId = 1;
  m_recordColourUndo = 1;
  m_totalStitches = 0;
  m_noChart = 0;
  m_viewOnly = 0;
}

void ZMyWin::OnPreCreate() {
  // 1. A top-level window; the frame's single-pane client comes with the application frame.
  SetKind(kKindTopLevel);
  // 2. 600 x 535 pixels.
  SetBounds(false, 10, 10, 609, 544);
  // 3.
  ResetDocumentState();
  // 4. Beside the executable, whatever the current folder is.
  ZStr programFolder;
  FormatModulePath(programFolder, MakeModulePathFormatter(kPathDrive | kPathFolder), 0);
  programFolder.CopyTo(m_dataPackPath);
  m_dataPackPath.PutText(kDataPackName, 1);
  // 5.
  m_dataPackMissing = !PathExists(m_dataPackPath);
  if (m_dataPackMissing) ReportMissingDataPack(programFolder);
}

void ZMyWin::ReportMissingDataPack(const ZStr& programFolder) {
  ZStr text(kDataPackName);
  ChooseUiText(" not found.", " が見つかりません。").AppendTo(text);
  text.PutText("\nExeDir: [", 1);
  programFolder.AppendTo(text);
  text.PutText("]\nDataFile: [", 1);
  m_dataPackPath.AppendTo(text);
  text.PutText("]", 1);
  ShowStartupError(text, ChooseUiText("Initialization", "初期化"));
}

void ZMyWin::OnCreate(bool* cancel) {
  // Nothing of the window may follow the missing-pack box: a cancelled top-level window ends
  // the application (ZrExit) and its object goes with the form.
  if (m_dataPackMissing) {
    *cancel = true;
    return;
  }
  ZWin::OnCreate(cancel);
  if (*cancel) return;
  SetMainFrameWindow(this);
  SetText(ZStr(kAppName));
}
