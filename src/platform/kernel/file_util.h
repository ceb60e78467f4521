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

// Where a file that replaces `path` must be put so that the user's arrangement survives: the
// file a symbolic link leads to (the link stays a link), else `path` itself (also for a link
// that leads nowhere). `*exists` tells
// whether a file is there, with its record in `*existing`. False, with the last error set, when
// something is there that cannot be resolved (a link loop, a folder that cannot be searched).
bool ReplacementTarget(const std::string& path, std::string* target, struct stat* existing, bool* exists);

// Gives the replacement open on `fd` the permission bits of the file it replaces, and its owner
// and group where the process may set them. False, with the last error set, when the bits
// cannot be set.
bool TakeIdentity(int fd, const struct stat& replaced);

// The text in the ANSI code page, or empty when a character has no mapping there.
std::string NarrowForAnsi(std::u16string_view text);

}  // namespace tavelo::platform
