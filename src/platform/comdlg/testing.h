// Test interface of the file dialogs: answers for the next dialogs, the record of every dialog
// shown, and the geometry of the built-in dialog for clicks.
#pragma once

#include <string>
#include <vector>

#include "platform/modal_answers.h"
#include "platform/win32.h"

namespace tavelo::platform::comdlg::testing {

// An answer for the next GetOpenFileNameW/GetSaveFileNameW, taken in order. `paths` are the
// chosen files (UTF-8, absolute, one folder); none means Cancel. `filter_index` 0 keeps the
// dialog's. `error` non-zero makes the dialog fail with that CommDlgExtendedError code.
using FileDialogAnswer = FileDialogReply;
void QueueFileDialogAnswer(const FileDialogAnswer& answer);

// Every dialog asked for, in order, as the layer understood the request.
using FileDialogRecord = FileDialogQuestion;
const std::vector<FileDialogRecord>& FileDialogs();
void ResetFileDialogs();

// The desktop's chooser is used on a real display only; tests may allow it headless.
void AllowDesktopChooser(bool allow);

// The built-in dialog while it runs (null otherwise) and its parts in client coordinates.
enum class Part { kName, kFilter, kFolders, kFiles, kOk, kCancel };
HWND BuiltinDialog();
RECT PartRect(Part part);
int RowHeight();

}  // namespace tavelo::platform::comdlg::testing
