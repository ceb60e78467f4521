// The one point through which someone other than the user answers the layer's modal questions:
// message boxes, file dialogs and the printer settings dialog ask the answerer installed here before they wait for the
// user, and tell it how each box ended. The test interface (platform/testing.h and
// platform/comdlg/testing.h) installs one; the modules never know who answers, and with none
// installed the user does.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/types.h"

namespace tavelo::platform {

struct MessageBoxQuestion {
  std::u16string caption;
  std::u16string text;
  UINT type = 0;  // the MB_ flags
};

// A file dialog as the layer understood the request.
struct FileDialogQuestion {
  bool save = false;
  std::u16string title;
  std::string folder;
  std::string name;
  std::vector<std::u16string> filter_descriptions;
  int filter_index = 0;
  DWORD flags = 0;
};

// `paths` are the chosen files (UTF-8, absolute, one folder); none means Cancel.
// `filter_index` 0 keeps the dialog's. `error` non-zero makes the dialog fail with that
// CommDlgExtendedError code.
struct FileDialogReply {
  std::vector<std::string> paths;
  int filter_index = 0;
  DWORD error = 0;
};

// The printer settings dialog (DocumentPropertiesW with DM_IN_PROMPT) as the layer understood
// the request: the printer's papers in its order and the settings it starts from.
struct PrintSettingsQuestion {
  std::u16string printer;
  std::vector<std::u16string> papers;
  std::vector<short> paper_numbers;  // DMPAPER_* beside `papers`
  short paper = 0;
  short orientation = 1;  // DMORIENT_*
  short color = 2;        // DMCOLOR_*
  bool color_offered = true;
};

// `ok` false is Cancel; otherwise the settings chosen, 0 keeping the dialog's.
struct PrintSettingsReply {
  bool ok = true;
  short paper = 0;
  short orientation = 0;
  short color = 0;
};

class ModalAnswerer {
 public:
  virtual ~ModalAnswerer() = default;
  // A message box is shown: true with a button's id to end it at once.
  virtual bool AnswerMessageBox(const MessageBoxQuestion& /*question*/, int* /*id*/) { return false; }
  // The box ended with this id, whoever answered (0 when it could not be shown).
  virtual void MessageBoxEnded(const MessageBoxQuestion& /*question*/, int /*id*/) {}
  // A file dialog is asked for: true with the reply to give instead of showing a dialog.
  virtual bool AnswerFileDialog(const FileDialogQuestion& /*question*/, FileDialogReply* /*reply*/) {
    return false;
  }
  // The printer settings dialog is asked for: true with the reply to give instead of showing it.
  virtual bool AnswerPrintSettings(const PrintSettingsQuestion& /*question*/,
                                   PrintSettingsReply* /*reply*/) {
    return false;
  }
};

// Null: the user answers. The answerer outlives its installation.
void SetModalAnswerer(ModalAnswerer* answerer);
ModalAnswerer* CurrentModalAnswerer();

}  // namespace tavelo::platform
