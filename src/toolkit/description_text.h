// The reading shared by the menu and toolbar description languages: a description taken apart
// into characters, split at a separator character, compared with plain keywords and numbers,
// and put back together as strings. Every comparison is exact: nothing is trimmed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/mixed_string.h"

using ZDescChars = std::span<const ZCodedChar>;

// The characters of a text in order (markup units included, under their own code).
std::vector<ZCodedChar> DescriptionChars(const ZStr& text);
// The parts between the separator (a plain ANSI character); n separators give n + 1 parts.
std::vector<ZDescChars> SplitDescription(ZDescChars text, char separator);
// The lines of a text: split at a line feed in any of its stored forms (plain, or the control
// characters LF and CR LF), a carriage return before it dropped.
std::vector<ZDescChars> SplitLines(ZDescChars text);
// True when the string holds a line break (CR or LF, plain or as a control character).
bool HoldsLineBreak(const ZStr& text);
// True when the characters are exactly the plain ANSI keyword.
bool DescriptionIs(ZDescChars text, const char* keyword);
bool IsAnsiChar(const ZCodedChar& c, char value);
// The characters as a string.
ZStr DescriptionText(ZDescChars text);
// Leading blanks, an optional sign, decimal digits up to the first other character; no digits
// give 0, and a number too large wraps (ZStr::ParseInteger).
int32_t DescriptionNumber(ZDescChars text);
