// How clipboard formats travel on the CLIPBOARD selection: the selection targets of each format
// and the conversion of the bytes between the Windows form and the X11 form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/types.h"

namespace tavelo::platform::display::x11 {

// The targets under which a format is offered, best first; empty when the format does not
// travel between processes. registered_name is the name of a registered format (>= 0xC000).
std::vector<std::string> TargetsForFormat(UINT format, std::string_view registered_name);

// The format a target brings in: CF_UNICODETEXT for the text targets, CF_DIB for image/bmp,
// a registered format's name (in *registered_name, returning 0xC000) for a private target, and
// 0 for every other target.
UINT FormatForTarget(std::string_view target, std::string* registered_name);

// The private target of a registered format: a fixed prefix and the name with every byte outside
// [A-Za-z0-9._+-] percent-encoded, so that distinct names give distinct targets.
std::string PrivateTarget(std::string_view registered_name);
constexpr UINT kRegisteredFormat = 0xC000;

// Text: CF_UNICODETEXT is UTF-16LE, CF_TEXT bytes of the ANSI code page, both up to a NUL, lines
// ending in CR LF; the selection carries UTF-8 with LF. Bytes that are not valid UTF-8 become
// U+FFFD; a missing terminator is no fault (the length decides).
std::string Utf8FromClipboardText(UINT format, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ClipboardTextFromUtf8(UINT format, std::string_view utf8);

// Images: CF_DIB is a packed DIB (header, masks, colour table, pixels); image/bmp is the same
// behind a 14-byte file header. Both answer nothing when the header does not fit the bytes.
std::optional<std::vector<uint8_t>> BmpFromDib(const std::vector<uint8_t>& dib);
std::optional<std::vector<uint8_t>> DibFromBmp(const std::vector<uint8_t>& bmp);

}  // namespace tavelo::platform::display::x11
