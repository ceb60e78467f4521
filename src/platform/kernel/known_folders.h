// The user's folders as the layer resolves them (XDG base directories).
#pragma once

#include <string>

namespace tavelo::platform {

// $HOME, else the password database's home; empty when neither is known.
std::string HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string ConfigFolder();
// `xdg-user-dir DOCUMENTS` (run with an argument vector), else ~/Documents, else home.
std::string DocumentsFolder();
// Where named mutexes leave their markers: $XDG_RUNTIME_DIR/tavelo when that folder is ours,
// else <config>/tavelo/locks; created (mode 0700) on demand; empty when it cannot be made.
std::string LockFolder();

// Creates `path` and its missing parents with `mode`; true when it exists as a folder afterwards.
bool MakeFolders(const std::string& path, unsigned mode);

}  // namespace tavelo::platform
