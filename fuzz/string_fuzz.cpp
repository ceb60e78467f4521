// libFuzzer target: any bytes as plain text of every language, as raw string bytes, as UTF-16
// and as tagged text, under a code page the first byte chooses. Plain bytes must come back out
// exactly, every string built must recount to itself, and nothing may crash or overrun.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/charset.h"
#include "foundation/formatter.h"
#include "foundation/string_iter.h"
#include "platform/kernel/code_pages.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Rebuilds the string from its bytes alone and recounts it, so a stored length or character count
// that the bytes do not bear out aborts. The byte comparison is skipped for an empty string.
void ExpectWellFormed(const ZStr& s) {
  ZStr copy;
  if (s.Length() > 0) copy.AppendBytes(s.Length(), s.Buffer());
  copy.Recount();
  Check(copy.Length() == s.Length() && copy.CharCount() == s.CharCount());
  Check(s.Length() == 0 || std::memcmp(copy.Buffer(), s.Buffer(), static_cast<size_t>(s.Length())) == 0);
}

void Walk(ZStr& s) {
  ZStrIter it;
  it.InitReadOnly(s);
  int32_t steps = 0;
  // A character takes at least one byte, so more steps than bytes means the iterator is stuck. The
  // counter is not reset for the walk back: after 5 steps over 5 bytes, 10 backward steps pass and
  // an 11th aborts.
  for (it.First(true); !it.AtEnd(); it.Next(true)) Check(++steps <= s.Length());
  for (it.Last(); !it.AtEnd(); it.Prev(true)) Check(--steps >= -s.Length());
  // The range starts before the negative end on purpose: with 4 characters n is -5, -2, 1 and 4.
  for (int32_t n = -s.CharCount() - 1; n <= s.CharCount() + 1; n += 3) {
    it.Seek(n);
    ZStr a(it.Span(2));
    ZStr b(it.SpanRest(n & 1));
  }
  ZStrSplitter sp;
  sp.Init(s, ',', ' ');
  int32_t fields = sp.Count();
  sp.First();
  for (int32_t f = 0; f < fields; ++f) {
    ZStr field(sp.Current());
    if (!sp.Next()) break;
  }
  // Two units per character leave room for surrogate pairs, and the extra one keeps the buffer
  // non-empty for an empty string.
  std::vector<WCHAR> wide(static_cast<size_t>(s.CharCount()) * 2 + 1);
  StrToWide(wide.data(), s, static_cast<int32_t>(wide.size()));
  ZUnicode u;
  u.AssignStr(s);
  ZStr back;
  u.CopyToStr(back);
  ExpectWellFormed(back);
  ZStr dump;
  dump.SetDebugDump(s);
  ZStr upper(s);
  upper.MakeUpper();
  ExpectWellFormed(upper);
  s.ToInt(16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kPages[] = {"932", "1252", "1251", "949", "936", "950", "1250", "874"};
  // One process runs many inputs, so the page is chosen anew each time, before any string is
  // built. A first byte of 10 gives 10 % 8 = 2, page 1251.
  setenv("TAVELO_ACP", kPages[data[0] % 8], 1);
  tavelo::platform::ResetAcpForTesting();
  ResetUiLanguageCache();
  const uint8_t* p = data + 1;
  auto n = static_cast<int32_t>(size - 1);

  for (int language : {0, 256, 512, 513, 514, 515}) {
    ZStr s;
    ZStrView v{language, 0, p, n, n};
    s.AssignView(v);
    ExpectWellFormed(s);
    // The spare byte lets a conversion that yields too much show up as a count other than n
    // instead of being cut off at n.
    std::vector<uint8_t> out(static_cast<size_t>(n) + 1);
    int32_t got = CopyStrToBytes(s, out.data(), static_cast<int32_t>(out.size()));
    Check(got == n && std::memcmp(out.data(), p, static_cast<size_t>(n)) == 0);
    Walk(s);
  }

  ZStr raw;
  if (n > 0) raw.AppendBytes(n, p);
  raw.Recount();
  Walk(raw);

  // An odd last byte is dropped, so 5 bytes give 2 units. They are copied because p need not be
  // aligned for WCHAR.
  std::vector<WCHAR> units(static_cast<size_t>(n / 2));
  if (!units.empty()) std::memcpy(units.data(), p, units.size() * 2);
  ZStr wide;
  AssignWideTextN(units.data(), static_cast<int32_t>(units.size()), wide, GetAnsiCharset());
  ExpectWellFormed(wide);
  Walk(wide);

  ZMem tagged;
  tagged.WriteBytes(n, p, 0);
  ZStr decoded;
  DecodeTaggedText(tagged, decoded);
  ExpectWellFormed(decoded);
  Walk(decoded);
  return 0;
}
