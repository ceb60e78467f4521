/*
 * Keeps a command line as one text of newline-separated fields, the program first, and answers
 * every lookup by splitting that text again. A constructor or Parse fills the text and the count,
 * which leaves the program out; GetArg then fetches one field, and the option and file searches
 * walk through it from argument 1. AppendCommandLineArgument works in the other direction and
 * builds a line to be split later.
 */
#include "foundation/command_line.h"

#include <cstring>

#include "foundation/charset.h"
#include "foundation/string_iter.h"
#include "platform/win32.h"

ZCommandLine::ZCommandLine() {
  // The process's own line is split by the rules its starter quoted it with (CreateProcessW's),
  // so a quote or a blank inside an argument never makes an argument or an option of its own.
  int n = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &n);
  // On failure the text stays empty and the count 0, so the option and file searches have nothing
  // to walk.
  if (!args) return;
  for (int i = 0; i < n; ++i) {
    ZStr arg;
    WideToStr(arg, args[i]);
    if (i > 0) text.AppendChar('\n', kCodeAnsi);
    arg.AppendTo(text);
  }
  count = n > 0 ? n - 1 : 0;
  LocalFree(args);
}

ZCommandLine::ZCommandLine(const ZStr& source) { Parse(source); }

int32_t ZCommandLine::Parse(const ZStr& source) {
  text.Clear();
  count = 0;
  if (source.IsEmpty()) return 0;
  ZStr split, separators;
  separators.SetText(" ");
  SplitQuoted(source, split, separators);
  ZStrSplitter lines;
  lines.Init(split, '\n', kCodeAnsi);
  int32_t n = lines.Count();
  for (int32_t i = 1; i <= n; ++i) {
    ZStr arg;
    arg.StoreRange(lines.GetField(i), 0);
    arg.TrimBoth(' ', kCodeAnsi);
    if (i > 1) text.AppendChar('\n', kCodeAnsi);
    arg.AppendTo(text);
  }
  count = n - 1;
  return count;
}

void ZCommandLine::GetArg(int32_t n, ZStr& out) const {
  out.Clear();
  // Index count is still valid because the program takes index 0; fields are 1-based, hence n + 1
  // below.
  if (n < 0 || n > count) return;
  ZStrSplitter lines;
  lines.Init(text, '\n', kCodeAnsi);
  out.StoreRange(lines.GetField(n + 1), 0);
}

bool ZCommandLine::GetOption(uint32_t value, uint8_t code, ZStr& out) const {
  out.Clear();
  ZStr arg;
  for (int32_t i = 1; i <= count; ++i) {
    GetArg(i, arg);
    ZCodedChar first = ZStr::CharAt(arg, 1);
    if (first.code != kCodeAnsi || first.value != '-') continue;
    ZCodedChar letter = ZStr::CharAt(arg, 2);
    if (letter.value != value || letter.code != code) continue;
    ZCodedChar third = ZStr::CharAt(arg, 3);
    // "-x:abc" reads from character 4 and "-xabc" from 3, both giving "abc". A bare "-x" has only
    // two characters, so the option is found with an empty value.
    int32_t from = (third.code == kCodeAnsi && third.value == ':') ? 4 : 3;
    if (arg.CharCount() >= from) out.StoreRange(arg.MidFrom(from), 0);
    return true;
  }
  return false;
}

bool ZCommandLine::GetFirstFileArg(ZStr& out) const {
  ZStr arg;
  for (int32_t i = 1; i <= count; ++i) {
    GetArg(i, arg);
    if (arg.IsEmpty()) continue;
    ZCodedChar first = ZStr::CharAt(arg, 1);
    if (first.code == kCodeAnsi && first.value == '-') continue;
    // The output is written only on success; unlike GetOption, a failed search leaves the caller's
    // text as it was.
    arg.CopyTo(out);
    return true;
  }
  return false;
}

void AppendCommandLineArgument(ZStr& line, const ZStr& arg) {
  if (!line.IsEmpty()) line.AppendChar(' ', kCodeAnsi);
  // An empty argument needs quotes, or it would vanish among the separating blanks.
  bool plain = !arg.IsEmpty();
  for (int32_t i = 1; plain && i <= arg.CharCount(); ++i) {
    const ZCodedChar c = ZStr::CharAt(arg, i);
    plain = !(c.code == kCodeAnsi && (c.value == ' ' || c.value == '\t' || c.value == '\n' || c.value == '\v' ||
                                      c.value == '"'));
  }
  if (plain) {
    arg.AppendTo(line);
    return;
  }
  line.AppendChar('"', kCodeAnsi);
  int32_t backslashes = 0;
  for (int32_t i = 1; i <= arg.CharCount(); ++i) {
    const ZCodedChar c = ZStr::CharAt(arg, i);
    if (c.code == kCodeAnsi && c.value == '\\') {
      ++backslashes;
      // The run is held back until the next character shows whether it stands before a quote.
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; elsewhere they stand.
    const bool quote = c.code == kCodeAnsi && c.value == '"';
    // Two backslashes before a quote become five and then the quote; before a letter they remain
    // two.
    for (int32_t k = 0; k < (quote ? 2 * backslashes + 1 : backslashes); ++k) line.AppendChar('\\', kCodeAnsi);
    backslashes = 0;
    line.AppendChar(c.value, c.code);
  }
  // Before the closing quote they are doubled too.
  for (int32_t k = 0; k < 2 * backslashes; ++k) line.AppendChar('\\', kCodeAnsi);
  line.AppendChar('"', kCodeAnsi);
}
