// What the registry could not write. Here the registry lives in files: its store in the config
// folder, and the MIME type, desktop entry, icons and default-application list a file
// association installs for the user. A change that fails on one of them fails its call
// (ERROR_CANTWRITE); this names the file, so that a program can tell the user which one. Windows
// keeps no such record: code that runs there leaves the name out.
#pragma once

#include <string>

namespace tavelo::platform {

// Forgets the failure kept for the calling thread.
void ClearRegistryWriteFailure();
// The file or folder of the first registry write of the calling thread that failed since the
// last clear; empty when none did.
std::string RegistryWriteFailure();

}  // namespace tavelo::platform
