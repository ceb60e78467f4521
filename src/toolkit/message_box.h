// The message box and ShowMessageBox, the one call through which the system shows messages:
// owner (or none), type, text (lines separated by '\n'; a line "-" is a rule; markup allowed)
// and heading in, the pressed button's id out.
//   type & 0xFF   the button set of ZDlgBase (0 OK, 1 OK Cancel, 2 Yes No, 3 Yes No Cancel)
//   0x400         the error look (dark red frame); else 0x200 the warning look (olive)
//   result        1 OK, 2 Cancel, 3 Yes, 4 No; 0 when no box could be shown. A box closed
//                 without a row button (Alt+F4, the window manager's close) answers 2 in the
//                 sets with Cancel (1, 3) and 0 in the others.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "toolkit/dialog_base.h"

// Types: one enumeration, so a set and a look combine with '|'.
enum : int {
  kMsgBoxOk = 0,
  kMsgBoxOkCancel = 1,
  kMsgBoxYesNo = 2,
  kMsgBoxYesNoCancel = 3,
  kMsgBoxWarning = 0x200,
  kMsgBoxError = 0x400,
};
// The form id of the message box.
enum : int { kMessageBoxForm = 21005 };

class ZMsgBox : public ZDlgBase {
 public:
  ZMsgBox();
  ~ZMsgBox() override;

  void OnCreate(bool* cancel) override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop, int updateRight,
               int updateBottom) override;

  ZStr m_message;
  ZStr m_caption;
  int16_t m_lineSpacing = 5;
};

// The frame colour of a type: dark red for errors, olive for warnings, else navy.
COLORREF MessageBoxFrameColour(int type);

int ShowMessageBox(ZWin0* owner, int type, const ZStr& text, const ZStr& heading);
