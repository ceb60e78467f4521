// ZDlg_ImagePWD and the password commands' dialog steps.
#include "app/password_dialog.h"

#include "chart/chart_info.h"
#include "chart/chart_password.h"
#include "foundation/charset.h"
#include "toolkit/message_box.h"
#include "window/form.h"

// Asks for a chart password in one of two modes and turns the entry into a stored form or a yes or
// no. RunPasswordDialog sets the mode before creation, because OnCreate picks the heading and
// label by it. After OK the command functions call HashEntry or VerifyEntry while their form still
// holds the dialog. Both empty the field, so an entry can be used only once. SetupChartPassword
// writes the chart record, whereas CheckChartPasswordToRemove only answers and leaves the record
// to its caller.
ZDlg_ImagePWD::ZDlg_ImagePWD() = default;
ZDlg_ImagePWD::~ZDlg_ImagePWD() = default;

void ZDlg_ImagePWD::OnPreCreate() {
  ZDlgBase::OnPreCreate();
  SetBounds(false, 10, 10, 329, 249);
}

void ZDlg_ImagePWD::OnCreate(bool* cancel) {
  ZDlgBase::OnCreate(cancel);
  if (*cancel) return;
  const bool removing = m_mode == kPasswordModeRemove;
  m_row.type = 1;
  SetText(ZStr());
  SetHeading(removing ? ChooseUiText("Password Deleting", "パスワードの削除")
                      : ChooseUiText("Password Setting", "パスワードの設定"));
  // Positions follow the body's top edge: the label takes y to y + 24 and the field starts at y +
  // 30, leaving a small gap.
  const int y = GetBodyRect().top + 30;

  m_label.m_captionAlign = 2;  // right
  m_label.m_buttonStyle |= ZButton::kStyleBold;
  m_label.Create(ZRect{10, y, 129, y + 24}, this, kPasswordLabelId);
  m_label.SetCaption(removing ? ChooseUiText("Current Password:", "現在のパスワード:")
                              : ChooseUiText("New Password:", "新しいパスワード:"));

  m_field.SetEditMode(ZLEdit::kFilterNone);
  // Set before Create, so the edit is already masked when its window appears.
  m_field.SetMasked(true);
  m_field.Create(ZRect{20, y + 30, 289, y + 59}, this, kPasswordFieldId);
  m_tabOrder.AddWidget(&m_field);
  SetTabOrder(ZStr("108"));

  CreateButtonRow();
  CenterWindowOnOwner(m_owner, this, 0, 0);
}

bool ZDlg_ImagePWD::HashEntry(ZStr* stored) {
  // The one copy is wiped by the hash, the field's bytes by its clearing.
  ZStr typed(*m_field.GetCaption());
  const bool made = HashChartPassword(typed, stored);
  m_field.Clear(true);
  return made;
}

bool ZDlg_ImagePWD::VerifyEntry(const ZStr& stored) {
  ZStr typed(*m_field.GetCaption());
  // The stored form is the first argument here, while HashChartPassword takes the typed text
  // first. The result is kept in a local so that the field can be cleared before returning.
  const bool right = VerifyChartPassword(stored, typed);
  m_field.Clear(true);
  return right;
}

namespace {

// The dialog in the mode, its field emptied, run modally: OK or not.
bool RunPasswordDialog(ZForm<ZDlg_ImagePWD>& form, ZWin0* owner, int mode) {
  // Made here and not by the form, because the mode has to be in place before Create runs
  // OnCreate.
  auto* dialog = new ZDlg_ImagePWD();
  dialog->m_mode = mode;
  form.m_window = dialog;
  if (!form.Create(owner, 11)) {
    // A window the form could not make is not the form's to delete.
    form.m_window = nullptr;
    // The form's pointer is already null at this point, so the form does not keep the address of a
    // deleted dialog.
    delete dialog;
    return false;
  }
  dialog->m_field.Clear(true);
  return form.Show() == kIdOk;
}

}  // namespace

bool SetupChartPassword(ZWin0* owner, ZStitch_Info* info) {
  ZForm<ZDlg_ImagePWD> form;
  // A cancelled entry goes with the field, which wipes its bytes.
  if (!RunPasswordDialog(form, owner, kPasswordModeSet)) return false;
  // The hash goes into a local first, so a failure leaves the chart's existing password as it was.
  ZStr stored;
  if (!form.Get()->HashEntry(&stored)) {
    ShowMessageBox(owner, kMsgBoxError, ChartPasswordRefusedText(),
                   ChooseUiText("Password Setting", "パスワードの設定"));
    return false;
  }
  info->password = stored;
  return true;
}

bool CheckChartPasswordToRemove(ZWin0* owner, const ZStitch_Info& info) {
  ZForm<ZDlg_ImagePWD> form;
  if (!RunPasswordDialog(form, owner, kPasswordModeRemove)) return false;
  if (form.Get()->VerifyEntry(info.password)) return true;
  ShowMessageBox(owner, kMsgBoxError, ChooseUiText("The password is invalid.", "パスワードが違います。"),
                 ChooseUiText("Password Deleting", "パスワードの削除"));
  return false;
}

// Only shows the message. The password check deletes nothing, so the caller must have removed the
// password for this text to be true.
void ShowPasswordDeleted(ZWin0* owner) {
  ShowMessageBox(owner, kMsgBoxOk, ChooseUiText("The password is deleted.", "パスワードを削除しました。"),
                 ChooseUiText("Password Deleteing", "パスワードの削除"));
}
