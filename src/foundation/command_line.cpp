#include "foundation/command_line.h"

#include <cstring>

#include "foundation/charset.h"
#include "foundation/string_iter.h"
#include "platform/win32.h"

ZCommandLine::ZCommandLine() {
  const char* line = GetCommandLineA();
  ZStr s;
  if (line)
    PutLanguageBytes(s, reinterpret_cast<const uint8_t*>(line), static_cast<int32_t>(std::strlen(line)),
                     GetTextLanguage());
  Parse(s);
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
    arg.CopyTo(out);
    return true;
  }
  return false;
}
