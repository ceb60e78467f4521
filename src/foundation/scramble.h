// The scramble of the chart password field: a byte-wise XOR with a fixed table, its own
// inverse. It only keeps the text from showing as plain text in a file; it protects nothing.
#pragma once

#include "foundation/mixed_string.h"

// Empties the destination and fills it with the source's stored bytes scrambled; false when the
// source has no bytes or the destination cannot hold them.
bool ScrambleFrom(ZStr& destination, const ZStr& source);
// The same transformation, then the bytes are read again as text (escapes and count re-derived).
bool UnscrambleFrom(ZStr& destination, const ZStr& source);
