// Locale facts behind GetACP and GetKeyboardLayout, exposed for the layer's own modules and
// tests (the GDI text path decodes bytes through the code page of a font's charset with these).
#pragma once

#include <string_view>

#include "platform/win32/types.h"

namespace tavelo::platform {

// The ANSI code page a POSIX locale name ("ja_JP.UTF-8", "sr_RS@latin", "C") stands for.
UINT AcpFromLocale(std::string_view locale);

// The Windows language id (LANGID) of a POSIX locale name; US English when unknown.
LANGID LangIdFromLocale(std::string_view locale);

// The locale name that decides: the first non-empty of LC_ALL, LC_CTYPE and LANG, else "C".
std::string_view CurrentLocaleName();

// True for the code pages the conversions support (874, 932, 936, 949, 950, 1250-1258, UTF-8).
bool IsSupportedCodePage(UINT code_page);

// True when the byte is a lead byte of a double-byte code page.
bool IsLeadByteOf(UINT code_page, BYTE byte);

// GetACP keeps its answer for the life of the process, as Windows does; tests that change the
// environment call this first.
void ResetAcpForTesting();

}  // namespace tavelo::platform
