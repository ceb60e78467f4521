// The process command line split into arguments, with option lookup.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"

class ZCommandLine {
 public:
  // Takes the process's command line (GetCommandLineW), split by CommandLineToArgvW.
  ZCommandLine();
  // A command line given as text (the tests and the launcher hand-shake).
  explicit ZCommandLine(const ZStr& text);

  // Splits at spaces outside quotes, one argument per line; returns the count after the program.
  int32_t Parse(const ZStr& text);
  // The first argument "-<letter>..." (same case): out is the rest after "-x:" or "-x".
  bool GetOption(uint32_t value, uint8_t code, ZStr& out) const;
  // The first non-empty argument that does not start with '-'.
  bool GetFirstFileArg(ZStr& out) const;
  // Argument n (0 the program), empty outside the range.
  void GetArg(int32_t n, ZStr& out) const;

  ZStr text;
  int32_t count = 0;
};

// Appends one argument to a command line (a blank first unless the line is empty), quoted so
// that the documented splitting (CommandLineToArgvW, CreateProcessW) reads it back unchanged:
// quotes around an argument that is empty or holds blanks or quotes, a backslash before each
// quote, and the backslashes before a quote or the closing quote doubled.
void AppendCommandLineArgument(ZStr& line, const ZStr& arg);
