// Helpers shared by the kernel's file, find and pipe code.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/win32/kernel.h"

namespace tavelo::platform {

// ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND for a missing `path`, else the errno's code.
DWORD PathError(int error, const std::string& path);

// The Windows attributes of a stat record; `name` decides the hidden attribute (dot files).
DWORD AttributesOf(const struct stat& st, std::string_view name);
std::string_view BaseName(std::string_view path);
FILETIME ToFileTime(const struct timespec& ts);

// Writes all bytes, retrying short writes; a pipe without reader fails with ERROR_BROKEN_PIPE
// instead of raising SIGPIPE. Sets the last error on failure.
bool WriteAll(int fd, const char* data, DWORD size, DWORD* written, bool is_pipe);

// Copies the rest of `in` to `out`; sets the last error on failure.
bool CopyDescriptor(int in, int out);

// The text in the ANSI code page, or empty when a character has no mapping there.
std::string NarrowForAnsi(std::u16string_view text);

}  // namespace tavelo::platform
