// Text that comes from outside the program (a file, the clipboard) is shown, never obeyed: its
// markup commands (0xFF), formulas (0xFE) and mark glyphs (0xFD) are dropped, since any other
// program can write the private string format. Runs under a code below the space go too: such a
// code names no charset.
#pragma once

#include "foundation/mixed_string.h"

// True when the string holds a run of one of those codes.
bool HasActiveRuns(const ZStr& s);
// Recounts the bytes (what is not text goes) and drops the runs of those codes.
void StripActiveRuns(ZStr& s);
