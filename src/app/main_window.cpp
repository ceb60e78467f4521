#include "app/main_window.h"

#include "app/product.h"
#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"
#include "toolkit/message_box.h"
#include "window/application.h"

// The chart view reads the used-colour list (colour names) and the comment (printing).
ZMyWin::ZMyWin() {
  m_chart.m_colourList = &m_colourList;
  m_chart.m_commentEditor = &m_comment;
}

ZMyWin::~ZMyWin() {
  // The preview prints through this window's chart view.
  m_previewForm.Close();
  if (GetMainFrameWindow() == this) SetMainFrameWindow(nullptr);
}

void ShowTempFileError(int32_t code, const ZStr& name) {
  ZStr text = ChooseUiText("Couldn't use a temporary file.", "一時ファイルを使えませんでした。");
  text.PutText("\nRC=", 1);
  text.AppendFormatted(MakeIntFormatter(code));
  text.PutText("\n", 1);
  name.AppendTo(text);
  ShowMessageBox(nullptr, kMsgBoxError, text, ChooseUiText("System Error", "システムエラー"));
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
  // 1. A top-level window with a single-pane client.
  SetKind(kKindTopLevel);
  m_clientPanel.ResetToSinglePane();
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
  ShowMessageBox(nullptr, kMsgBoxError, text, ChooseUiText("Initialization", "初期化"));
}

void ZMyWin::OnSize(int) {}
