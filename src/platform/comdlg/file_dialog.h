// The file dialogs inside the layer: what a GetOpenFileNameW or GetSaveFileNameW call asks for,
// what the user chose, and the three ways of asking (the test's answers, the desktop's chooser,
// the built-in dialog).
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace tavelo::platform::comdlg {

struct Filter {
  std::u16string description;
  std::vector<std::string> patterns;  // UTF-8, e.g. "*.png"
};

struct DialogRequest {
  bool save = false;
  HWND owner = nullptr;
  std::u16string title;
  std::string folder;  // absolute, existing when possible
  std::string name;    // proposed file name
  std::vector<Filter> filters;
  int filter_index = 1;  // 1-based; 0 without filters
  DWORD flags = 0;
  std::string default_extension;
};

struct Selection {
  std::string folder;              // absolute
  std::vector<std::string> names;  // one, or several with OFN_ALLOWMULTISELECT
  int filter_index = 0;            // 1-based; 0 keeps the request's
};

// The answer of a dialog: chosen, cancelled, or failed with a CommDlgExtendedError code.
enum class Outcome { kChosen, kCancelled, kFailed };

// The filter list of OPENFILENAMEW (pairs of NUL-terminated texts, ended by an empty one).
std::vector<Filter> ParseFilters(const WCHAR* filter);
// Whether a file name matches a pattern: '*' and '?', ASCII letters without regard to case;
// "*.*" and "*" match every name, as they do on Windows.
bool MatchesPattern(const std::string& name, const std::string& pattern);
bool MatchesFilter(const std::string& name, const Filter& filter);
// File-system tests of the dialogs (links followed).
bool IsFolder(const std::string& path);
bool PathExists(const std::string& path);

// The built-in modal dialog.
Outcome RunBuiltinDialog(const DialogRequest& request, Selection* selection);

// The desktop's chooser: the program to use (zenity, then kdialog; empty when neither is there),
// the argument vector for it, and its output read back.
std::string FindChooser();
std::vector<std::string> ChooserArguments(const std::string& program, const DialogRequest& request);
bool ParseChooserOutput(const std::string& output, const DialogRequest& request, Selection* selection);
Outcome RunChooser(const std::string& program, const DialogRequest& request, Selection* selection);

// User-visible texts of the dialogs in English and Japanese.
bool JapaneseUi();

}  // namespace tavelo::platform::comdlg
