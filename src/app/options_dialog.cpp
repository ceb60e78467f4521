// ZDlg_Options and the Option command.
#include "app/options_dialog.h"

#include "app/document_commands.h"
#include "app/main_window.h"
#include "foundation/charset.h"
#include "platform/registry_files.h"
#include "toolkit/button.h"
#include "toolkit/file_association.h"
#include "toolkit/message_box.h"
#include "window/form.h"

// Builds a small modal dialog from a translated layout text and carries out its two action
// buttons. RunOptionsCommand makes the window first and hands over the main window afterwards, so
// m_mainWindow is still null during creation. A click is handled completely inside
// OnControlCommand and answered with a message box, so nothing is left to collect when the dialog
// closes.
void ZDlg_Options::GetInitialSize(int* width, int* height) {
  *width = 450;
  *height = 300;
}

ZStr ZDlg_Options::LayoutText() {
  // The numbers 101 and 102 written into the text are the ids that OnControlCommand compares with
  // kOptionsSetId and kOptionsClearId, so both places have to change together.
  ZStr text("@TYPE`OK;@SETTAB`170;@TITLE`");
  ChooseUiText("Options", "オプション").AppendTo(text);
  text.PutText(";@BODY;LABEL`", 1);
  ChooseUiText("File association:", "ファイルの関連付け:").AppendTo(text);
  text.PutText(";BUTTON`", 1);
  ChooseUiText("Set", "設定").AppendTo(text);
  text.PutText("`101;@BR;LABEL`", 1);
  ChooseUiText("Recent Files:", "最近使ったファイル:").AppendTo(text);
  text.PutText(";BUTTON`", 1);
  ChooseUiText("Clear", "消去").AppendTo(text);
  text.PutText("`102;@BR;@TABORDER`101,102;@FIRST`150;", 1);
  return text;
}

void ZDlg_Options::BuildLayout() {
  ParseLayout(LayoutText());
  FitToLayout();
}

void ZDlg_Options::OnControlCommand(int id, int code) {
  if (code != kCodeClick) return;
  const ZStr extension(".tvcht");
  if (id == kOptionsSetId) {
    const ZStr heading = ChooseUiText("File Association", "ファイルの関連付け");
    // Forgets earlier write failures, so that a path read after a failed registration belongs to
    // this attempt.
    tavelo::platform::ClearRegistryWriteFailure();
    if (RegisterChartFileType()) {
      // The sentence is put together around the extension because the languages place it
      // differently; in English it reads "The .tvcht file has been associated with Tavelo."
      ZStr text = ChooseUiText("The ", "");
      extension.AppendTo(text);
      ChooseUiText(" file has been associated with Tavelo.", " ファイルを Tavelo に関連付けました。").AppendTo(text);
      ShowMessageBox(this, kMsgBoxOk, text, heading);
      return;
    }
    ZStr text = ChooseUiText("The ", "");
    extension.AppendTo(text);
    ChooseUiText(" file can NOT have been associated with Tavelo. Please run this program as administrator and try again.",
                 " ファイルを Tavelo に関連付けられませんでした。管理者としてこのプログラムを実行し、もう一度お試しください。")
        .AppendTo(text);
    // Administrators have nothing to do with it here: the file that could not be written does.
    const std::string failed = tavelo::platform::RegistryWriteFailure();
    // Without a recorded path the message ends after the general text.
    if (!failed.empty()) {
      text.AppendChar('\n', kCodeAnsi);
      ChooseUiText("Could not write: ", "書き込めなかったファイル: ").AppendTo(text);
      ZStr path;
      Utf8ToStr(path, failed.c_str());
      path.AppendTo(text);
    }
    ShowMessageBox(this, kMsgBoxError, text, heading);
  } else if (id == kOptionsClearId && m_mainWindow) {
    m_mainWindow->m_fileHistory.Clear();
    ShowMessageBox(this, kMsgBoxOk,
                   ChooseUiText("The Recently Used File list has been cleared.", "最近使ったファイルの一覧を消去しました。"),
                   ChooseUiText("Recently Used File list", "最近使ったファイルの一覧"));
  }
}

void RunOptionsCommand(ZMyWin* mainWindow) {
  ZForm<ZDlg_Options> form;
  if (!form.Create(mainWindow, 11)) return;
  // Has to come before Show, which runs the dialog: "Clear" does nothing, and shows no message,
  // while this pointer is null.
  form.Get()->m_mainWindow = mainWindow;
  form.Show();
}
