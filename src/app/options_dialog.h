// The options dialog ZDlg_Options: "Set" (101) registers the chart file type for the program,
// "Clear" (102) empties the recent-file list of the main window. Both act at once, as often as
// pressed, and the dialog stays open; it has only OK.
#pragma once

#include "foundation/mixed_string.h"
#include "toolkit/dialog_box.h"

class ZMyWin;
class ZWin0;

enum : int { kOptionsSetId = 101, kOptionsClearId = 102 };

class ZDlg_Options : public ZDialogBox {
 public:
  void GetInitialSize(int* width, int* height) override;
  void BuildLayout() override;
  void OnControlCommand(int id, int code) override;

  static ZStr LayoutText();

  // Not owned; set by the options command once the window exists.
  ZMyWin* m_mainWindow = nullptr;
};

// The Option command: the dialog given the main window, run modally.
void RunOptionsCommand(ZMyWin* mainWindow);
