// The chart password dialog ZDlg_ImagePWD (mode 0 a new password, mode 1 the current one to
// remove it) and the two steps the password commands take through it. The field is the masked
// one-line edit: it shows "*" only and gives its text to no clipboard, undo record or input
// method. The typed text never leaves the dialog in the clear: the dialog hands it to the chart
// model's hash or check, which wipe it, and the field wipes its own bytes when it goes.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "toolkit/button.h"
#include "toolkit/dialog_base.h"
#include "toolkit/line_edit.h"

struct ZStitch_Info;

enum : int { kPasswordLabelId = 107, kPasswordFieldId = 108 };
enum : int { kPasswordModeSet = 0, kPasswordModeRemove = 1 };

class ZDlg_ImagePWD : public ZDlgBase {
 public:
  ZDlg_ImagePWD();
  // The field, then the label, then the dialog.
  ~ZDlg_ImagePWD() override;

  void OnPreCreate() override;
  void OnCreate(bool* cancel) override;

  // The stored form of the typed text (empty for an empty entry); false, `stored` untouched,
  // when the hash cannot be made. The field is emptied either way.
  bool HashEntry(ZStr* stored);
  // Whether the typed text is the password of the stored form (case-sensitive). The field is
  // emptied.
  bool VerifyEntry(const ZStr& stored);

  // ---- Members, in order ----
  int32_t m_mode = kPasswordModeSet;
  ZStatic m_label;
  ZLEdit m_field;
};

// Setup Password: the dialog in mode 0; after OK the chart's password becomes the stored form
// of the entry (an empty entry removes it). True when the record changed; false after Cancel,
// or when the hash could not be made (the refusal is shown over the owner).
bool SetupChartPassword(ZWin0* owner, ZStitch_Info* info);
// Unlock Password, its check: the dialog in mode 1; true after OK with the chart's password.
// A wrong entry shows the error box "The password is invalid." (heading "Password Deleting")
// and answers false, as Cancel does.
bool CheckChartPasswordToRemove(ZWin0* owner, const ZStitch_Info& info);
// "The password is deleted." with the heading "Password Deleteing".
void ShowPasswordDeleted(ZWin0* owner);
