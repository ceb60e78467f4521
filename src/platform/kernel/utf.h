// UTF-8 <-> UTF-16 helpers and path conversion shared by every module of the platform layer.
// Keep all such conversions here so that the layer agrees with itself on invalid input and on
// path separators.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/types.h"

namespace tavelo::platform {

// Length of a NUL-terminated UTF-16 string.
size_t WideLength(const WCHAR* text);

// Text conversion. Invalid input (lone surrogates, malformed UTF-8) becomes U+FFFD; the `valid`
// out flag, when given, tells whether anything was replaced.
std::u16string Utf8ToUtf16(std::string_view utf8, bool* valid = nullptr);
std::string Utf16ToUtf8(std::u16string_view utf16, bool* valid = nullptr);

// Path conversion for the W calls. Both '/' and '\' separate on input and leave as '/'. File names
// are byte strings on Linux: bytes that are not UTF-8 travel as the lone surrogates
// U+DC80..U+DCFF so that every name a directory listing reports can be opened again.
std::string PathFromWide(const WCHAR* path);
std::string PathFromWide(std::u16string_view path);
std::u16string PathToWide(std::string_view path);

// Copies `text` plus a NUL into `buffer` of `size` units the way the Win32 string-returning calls
// do: on success returns the length without the NUL; when it does not fit returns the size
// needed including the NUL and writes nothing.
DWORD CopyOutWide(std::u16string_view text, WCHAR* buffer, DWORD size);
DWORD CopyOutNarrow(std::string_view text, CHAR* buffer, DWORD size);

}  // namespace tavelo::platform
