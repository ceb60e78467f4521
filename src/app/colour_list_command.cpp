// The colour-list file: the chart's palette type and version and the used-colour list's
// colours, for other programs. Nothing in the menus sends the command; the executor calls
// SaveColourList.
#include "app/main_window.h"
#include "app/command_ids.h"
#include "chart/colour_list_file.h"
#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "toolkit/message_box.h"
#include "window/file_dialog.h"

namespace {

constexpr char kFolderKey[] = "DEZ_ColorList_LastSavedDir";

ZStr FolderOfPath(const ZStr& path) { return ZStr(MakePathPartsFormatter(&path, kPathDrive | kPathFolder)); }

void ReportColourListWriteFailure(const ZStr& path) {
  ZStr text = ChooseUiText("The color list could not be written.", "カラーリストを書き込めませんでした。");
  text.PutText("\n", 1);
  ChooseUiText("File name=", "ファイル名=").AppendTo(text);
  path.AppendTo(text);
  ShowMessageBox(nullptr, kMsgBoxError, text, ChooseUiText("Save As", "名前を付けて保存"));
}

}  // namespace

bool ZMyWin::WriteColourList(const ZStr& path) {
  const ZStitch_InfoFB2& settings = m_chart.m_info.fb2;
  return WriteColourListFile(
      path, ColourListLines(settings.paletteType, settings.paletteVersion, UsedColourValues(&m_colourList)));
}

bool ZMyWin::SaveColourList() {
  // 1.
  ZStr folder;
  ReadSetting(ZStr("[Default]"), ZStr(kFolderKey), folder, ZStr());
  if (folder.IsEmpty()) folder.SetFormatted(MakeSettingsPathFormatter(kSettingsDocuments));
  // 2. The question below is the command's own.
  ZFileDialogInfo dialog(this);
  dialog.SetFilter(ChooseUiText("Tavelo Color List(*.collist)|*.collist|", "Tavelo カラーリスト(*.collist)|*.collist|"), 1);
  dialog.m_overwritePrompt = false;
  if (!dialog.RunSave(folder, ZStr())) return false;
  // 3.
  const ZStr path = ColourListPath(dialog.m_fileName);
  // 4.
  if (!ConfirmOverwrite(path)) return true;
  // 5. A file that could not be written is said so; the folder is remembered once it took one.
  if (WriteColourList(path))
    WriteSetting(ZStr("[Default]"), ZStr(kFolderKey), FolderOfPath(path));
  else
    ReportColourListWriteFailure(path);
  // 6.
  return true;
}
