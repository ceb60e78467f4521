// Everyday operations on ZStr, all on (code, value) characters through ZStrIter.
#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/formatter.h"
#include "foundation/mixed_string.h"
#include "foundation/string_iter.h"

namespace {

bool IsLatinCode(uint8_t code) {
  return code == kCodeAnsi || code == kCodeLatin || code == kCodeVietnamese ||
         code == kCodeLatinExt;
}

// The result is packed in the same code, so only the value changes and the unit keeps its width.
// Compare passes one object as both in and out, so in must not be read for its old value once out
// is changed.
template <typename Map>
void MapCase(ZCodedChar* out, const ZCodedChar& in, Map map) {
  *out = in;
  // Half-width kana, controls, markup and the other scripts share byte values with Latin-1
  // letters but have no case: only the Latin codes are mapped.
  if (!IsLatinCode(in.code)) return;
  uint32_t v = UnpackUnit(in.value, in.code);
  uint32_t mapped = map(v);
  if (mapped != v) out->value = PackUnit(mapped, in.code);
}

// The two cases lie 0x20 apart, so 0xE9 becomes 0xC9. The gap at 0xF7 is the division sign, and
// 0xFF stays because its capital lies outside Latin-1.
uint32_t UpperOf(uint32_t v) {
  if ((v >= 0x61 && v <= 0x7A) || (v >= 0xE0 && v <= 0xF6) || (v >= 0xF8 && v <= 0xFE)) return v - 0x20;
  return v;
}

// The gap at 0xD7 is the multiplication sign; 0xDF is already a small letter.
uint32_t LowerOf(uint32_t v) {
  if ((v >= 0x41 && v <= 0x5A) || (v >= 0xC0 && v <= 0xD6) || (v >= 0xD8 && v <= 0xDE)) return v + 0x20;
  return v;
}

// Copying the range turns its end into the end of a string, where the iterator stops by itself.
// Markup is skipped and so is missing from the result.
std::vector<ZCodedChar> CharsOf(const ZStrRange& r) {
  std::vector<ZCodedChar> chars;
  ZStr copy(r);
  ZStrIter it;
  it.InitReadOnly(copy);
  it.First(true);
  for (; !it.AtEnd(); it.Next(true)) chars.push_back(it.GetChar());
  return chars;
}

// Hands the dump to emit one character at a time and stops when emit returns false. An escape
// prints as its old and new code in hex within brackets. Plain ASCII, Shift-JIS and half-width
// kana bytes pass unchanged, and other units print in hex within parentheses, so a line feed gives
// (0A).
template <typename Emit>
void WalkDump(const ZStr& source, Emit emit) {
  static const char kHex[] = "0123456789ABCDEF";
  const uint8_t* p = source.Buffer();
  int32_t n = source.Length();
  uint8_t code = kCodeAnsi;
  int width = 1;
  int32_t pos = 0;
  auto hex = [&](uint8_t b) { return emit(kHex[b >> 4]) && emit(kHex[b & 15]); };
  while (p && pos < n) {
    if (p[pos] == kEscape && pos + 3 <= n) {
      if (!emit('[') || !hex(p[pos + 2]) || !emit(':') || !hex(p[pos + 1]) || !emit(']')) return;
      code = p[pos + 1];
      width = GetCharsetWidth(code);
      pos += 3;
      continue;
    }
    // A unit cut off by the end of the string is shown with the bytes that are left.
    int w = std::min<int32_t>(width, n - pos);
    bool printable = (w == 1 && p[pos] >= 0x20 && p[pos] <= 0x7E && width == 1) ||
                     code == kCodeShiftJis || code == kCodeHankaku;
    if (printable) {
      for (int i = 0; i < w; ++i) {
        if (!emit(static_cast<char>(p[pos + i]))) return;
      }
    } else {
      if (!emit('(')) return;
      for (int i = 0; i < w; ++i) {
        if (!hex(p[pos + i])) return;
      }
      if (!emit(')')) return;
    }
    pos += w;
  }
}

}  // namespace

// --- ordering ---

int ZStr::Compare(const ZStr& other, int fold) const {
  // The first differing pair decides, and a string that runs out first is the smaller, so ab comes
  // before abc. Markup is skipped on both sides, so strings that differ only in markup compare
  // equal.
  ZStrIter a;
  ZStrIter b;
  a.InitReadOnly(*this);
  b.InitReadOnly(other);
  a.First(true);
  b.First(true);
  while (!a.AtEnd() && !b.AtEnd()) {
    ZCodedChar x = a.GetChar();
    ZCodedChar y = b.GetChar();
    if (fold) {
      ToLowerCodedChar(&x, x);
      ToLowerCodedChar(&y, y);
    }
    int c = CompareCodedChars(x, y);
    if (c != 0) return c;
    a.Next(true);
    b.Next(true);
  }
  if (a.AtEnd() && b.AtEnd()) return 0;
  return a.AtEnd() ? -1 : 1;
}

// The sign is that of the string against the text, although the text is the first argument:
// negative means the string comes first. A null text counts as empty.
int ZStr::CompareText(const char* text, const ZStr& string) {
  ZStr view;
  view.ConstructTextView(text ? text : "");
  return string.Compare(view, 0);
}

bool ZStr::Equals(const ZStr& a, const ZStr& b) { return a.Compare(b, 0) == 0; }

int ZStrRange::Compare(const ZStrRange& a, const ZStrRange& b) {
  std::vector<ZCodedChar> x = CharsOf(a);
  std::vector<ZCodedChar> y = CharsOf(b);
  size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    int c = CompareCodedChars(x[i], y[i]);
    if (c != 0) return c;
  }
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

// Null and a length of zero or less count as the same empty block, which sorts before a block with
// bytes.
int CompareBytes(const void* p, int32_t n, const void* q, int32_t m) {
  bool emptyP = !p || n <= 0;
  bool emptyQ = !q || m <= 0;
  if (emptyP && emptyQ) return 0;
  if (!p) return -1;
  if (!q) return 1;
  // Bytes are compared as signed values, so 0xE9 (-23) sorts before 0x41 (65), the opposite of
  // memcmp.
  const auto* a = static_cast<const int8_t*>(p);
  const auto* b = static_cast<const int8_t*>(q);
  int32_t k = std::min(std::max(n, 0), std::max(m, 0));
  for (int32_t i = 0; i < k; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  if (n == m) return 0;
  return n < m ? -1 : 1;
}

int CompareCStrings(const char* p, const char* q) {
  return CompareBytes(p, p ? static_cast<int32_t>(std::strlen(p)) : 0, q,
                      q ? static_cast<int32_t>(std::strlen(q)) : 0);
}

// --- case ---

void ToUpperCodedChar(ZCodedChar* out, const ZCodedChar& in) { MapCase(out, in, UpperOf); }
void ToLowerCodedChar(ZCodedChar* out, const ZCodedChar& in) { MapCase(out, in, LowerOf); }

namespace {
// The mapping keeps code and width, so units can be overwritten during the walk without upsetting
// the iterator. A read-only string is left as it is, with no sign to the caller.
void MapString(ZStr& s, void (*map)(ZCodedChar*, const ZCodedChar&)) {
  if (s.IsReadOnly()) return;
  ZStrIter it;
  it.Init(s);
  for (it.First(true); !it.AtEnd(); it.Next(true)) {
    ZCodedChar c = it.GetChar();
    ZCodedChar m;
    map(&m, c);
    if (m.value != c.value) s.WriteUnit(it.position + 1, m.value, it.width);
  }
}
}  // namespace

void ZStr::MakeUpper() { MapString(*this, ToUpperCodedChar); }
void ZStr::MakeLower() { MapString(*this, ToLowerCodedChar); }

int FormatUpper(ZStr& target, const ZFormatter& f, int append) {
  const ZStr* source = f.ArgPtr<const ZStr>(1);
  if (!source) {
    if (!append) target.Clear();
    return 0;
  }
  // Working on a copy keeps the source's case and lets the source be the target itself.
  ZStr upper(*source);
  upper.MakeUpper();
  return target.PutView(upper.GetView(), append);
}

// --- trimming, replacing, counting ---

void ZStr::TrimChar(uint32_t value, uint8_t code, int sides) {
  // Bit 1 of sides trims the start and bit 2 the end; with neither there is nothing to do.
  if (IsReadOnly() || !(sides & 3)) return;
  ZStrIter it;
  it.InitReadOnly(*this);
  int32_t total = 0;
  int32_t lead = 0;
  int32_t trail = 0;
  bool inLead = true;
  for (it.First(true); !it.AtEnd(); it.Next(true)) {
    ++total;
    bool same = it.value == value && it.code == code;
    if (inLead && same) {
      ++lead;
    } else {
      inLead = false;
    }
    trail = same ? trail + 1 : 0;
  }
  // This case must come first: if all three characters of a string match, lead and trail are both
  // 3, and trimming both sides would give a length of -3. An empty string ends here too.
  if (lead == total) {
    Clear();
    return;
  }
  // For two spaces, ab and one space, lead is 2, trail 1 and total 5. Trimming both sides gives
  // from 2 and to 4, so Mid(3, 2) keeps ab.
  int32_t from = (sides & 1) ? lead : 0;
  int32_t to = total - ((sides & 2) ? trail : 0);
  if (from == 0 && to == total) return;
  // The range points into this string, so it is copied out before the string is overwritten.
  ZStr kept(Mid(from + 1, to - from));
  kept.CopyTo(*this);
}

int FormatTrimmed(ZStr& target, const ZFormatter& f, int append) {
  const ZStr* source = f.ArgPtr<const ZStr>(1);
  if (!source) {
    if (!append) target.Clear();
    return 0;
  }
  ZStr trimmed(*source);
  trimmed.TrimChar(static_cast<uint32_t>(f.Arg(2)), static_cast<uint8_t>(f.Arg(3)), f.WideLow());
  return target.PutView(trimmed.GetView(), append);
}

int32_t ZStr::ReplaceChar(uint32_t value, uint8_t code, uint32_t newValue, uint8_t newCode) {
  if (IsReadOnly()) return 0;
  int32_t replaced = 0;
  ZStrIter it;
  it.Init(*this);
  it.First(true);
  while (!it.AtEnd()) {
    if (it.value != value || it.code != code) {
      it.Next(true);
      continue;
    }
    ++replaced;
    // The same code means the same width, so the unit is overwritten in place; newValue has to fit
    // that width.
    if (newCode == code) {
      WriteUnit(it.position + 1, newValue, it.width);
      it.Next(true);
      continue;
    }
    // Another code: delete and insert, with the escapes on both sides rewritten.
    it.Delete(1);
    // Delete has moved on to the following character and the insert goes in before it, so the
    // replacement is not visited again.
    it.InsertChar(newValue, newCode);
  }
  return replaced;
}

int32_t ZStr::CountChar(uint32_t value, uint8_t code) const {
  int32_t n = 0;
  ZStrIter it;
  it.InitReadOnly(*this);
  for (it.First(true); !it.AtEnd(); it.Next(true)) {
    if (it.value == value && it.code == code) ++n;
  }
  return n;
}

// --- substrings and search ---

ZStrRange ZStr::Mid(int32_t start, int32_t n) const {
  // The start follows Seek, so a negative one counts from the end: Mid(-2, 2) of abcde is de. A
  // start outside the string gives an empty range, and a length past the end is cut. The range
  // refers to this string and holds only while it is unchanged.
  if (n <= 0) return ZStrRange();
  ZStrIter it;
  it.InitReadOnly(*this);
  if (it.Seek(start) == 0) return ZStrRange();
  return it.Span(n);
}

ZStrRange ZStr::MidFrom(int32_t start) const {
  ZStrIter it;
  it.InitReadOnly(*this);
  if (it.Seek(start) == 0) return ZStrRange();
  return it.SpanRest(1);
}

ZStrRange ZStr::Left(int32_t n) const {
  if (n <= 0 || IsEmpty()) return ZStrRange();
  return Mid(1, n);
}

int32_t ZStr::FindChar(uint32_t value, uint8_t code) const {
  ZStrIter it;
  it.InitReadOnly(*this);
  for (it.First(true); !it.AtEnd(); it.Next(true)) {
    if (it.value == value && it.code == code) return it.index;
  }
  return 0;
}

ZCodedChar ZStr::CharAt(const ZStr& string, int32_t index) {
  ZStrIter it;
  it.InitReadOnly(string);
  // Value 0 marks an index outside the string; negative indexes count from the end, as in Seek.
  if (it.Seek(index) == 0) return {0, kCodeAnsi};
  return it.GetChar();
}

// --- text-editor helpers ---

bool IsWordDelimiter(const ZCodedChar& c) {
  uint32_t v = UnpackUnit(c.value, c.code);
  if (v == 0x20 || v == 0x09) return true;
  struct R {
    uint32_t from, to;
  };
  // Digits, ASCII letters, the at sign (0x40), the underscore (0x5F) and the backquote (0x60) fall
  // into the gaps and count as part of a word.
  static constexpr R kDelimiters[] = {
      {0x21, 0x2F}, {0x3A, 0x3F}, {0x5B, 0x5E}, {0x7B, 0x82}, {0x84, 0x89}, {0x8B, 0x8B},
      {0x8D, 0x8D}, {0x8F, 0x99}, {0x9B, 0x9B}, {0x9D, 0x9D}, {0xA0, 0xBF}, {0xD7, 0xD7},
      {0xF7, 0xF7},
  };
  for (const R& r : kDelimiters) {
    if (v >= r.from && v <= r.to) return true;
  }
  return false;
}

// --- debugging ---

int32_t DumpStrBytes(const ZStr& source, uint8_t* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  int32_t n = 0;
  WalkDump(source, [&](char ch) {
    // A full buffer ends the walk, so the dump can break off inside a bracketed group. No
    // terminator is written; the returned length marks the end.
    if (n >= size) return false;
    buffer[n++] = static_cast<uint8_t>(ch);
    return true;
  });
  return n;
}

void ZStr::SetDebugDump(const ZStr& source) {
  if (IsReadOnly()) return;
  // The dump overwrites this string's buffer, so its own text is copied before it is walked.
  if (&source == this) {
    ZStr copy(source);
    SetDebugDump(copy);
    return;
  }
  // A first walk only counts, using the same rules as the one that writes, so both agree on the
  // length.
  int32_t need = 0;
  WalkDump(source, [&](char) {
    ++need;
    return true;
  });
  // Grown to the dump's own length (a control byte takes four characters); a fixed buffer
  // holds what fits.
  Reserve(std::max(need, source.Length() * 3), false);
  m_length = 0;
  m_length = DumpStrBytes(source, m_buffer, m_capacity);
  // The dump is treated as one-byte characters, so the character count equals the byte length.
  m_count = m_length;
}
