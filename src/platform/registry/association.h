// File associations written under HKEY_CLASSES_ROOT become their XDG equivalents for the user:
// a MIME type for the extension, a desktop entry that opens it with the program of the open
// command, the default-application link in mimeapps.list, and the type's DefaultIcon as an
// icon of the user's hicolor theme that both name.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/store.h"

namespace tavelo::platform::registry {

// Where the store keeps HKEY_CLASSES_ROOT (the per-user classes, as on Windows).
constexpr const char* kClassesBase = "HKEY_CURRENT_USER\\Software\\Classes";

// What InstallAssociations did.
struct InstallReport {
  std::vector<std::string> installed;  // the extensions (lower case) whose files are in place
  // mimeapps.list is there but could not be read: it was left as it was, so the default
  // application of an extension was neither set nor taken away.
  bool defaults_left_alone = false;
  // The first file or folder that could not be written; empty when every write went through.
  std::string unwritten;
};

// Installs the XDG files for every complete association in the store (".ext" -> type ->
// shell\open\command); files are rewritten only when their content changes, through a link to
// the file it leads to, keeping their mode. The files of ours whose association is no longer
// complete are removed, with their mimeapps.list lines.
InstallReport InstallAssociations(const Store& store);

// The pieces, for tests. The argument vector of a Windows command line (the documented parsing
// rules: quotes group, backslashes before a quote escape it).
std::vector<std::string> SplitCommandLine(const std::string& command);
// The program of a split command line: argv[0] when it is an executable file, else the longest
// run of leading arguments joined by blanks that is one (an unquoted path with blanks); empty
// when none is.
std::vector<std::string> ResolveProgram(const std::vector<std::string>& argv);
// The Exec value of a desktop entry running argv, "%L"/"%1" standing for the file (as %f).
// Empty when an argument cannot be written safely (a control character).
std::string DesktopExec(const std::vector<std::string>& argv);

// A DefaultIcon value: the file and the icon index of "file,index" (quotes around the file
// taken off); false without a comma or with an index that is no number.
bool ParseIconLocation(const std::string& value, std::string* file, int* index);

// $XDG_DATA_HOME when absolute, else ~/.local/share.
std::string DataHome();

}  // namespace tavelo::platform::registry
