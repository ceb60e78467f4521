// Conversions that follow the code pages of the platform: the locale, UTF-16 in and out,
// tagged bytes and UTF-8 literals.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "foundation/charset.h"
#include "foundation/string_iter.h"
#include "platform/win32.h"

namespace {

// Converts between UTF-16 or UTF-8 and the charset-coded characters of a ZStr, and derives
// language settings from the ANSI code page. Incoming text becomes UTF-16 units, AssignWideTextN
// joins CR LF and surrogate pairs, and EncodeWideChar picks a code for the other units. Outgoing
// text goes through WalkWide, which turns one character at a time into units by CodedCharToWide,
// the inverse of that choice. The shared state is this cached user-interface language, where 0
// means not yet decided; the code page itself is asked for afresh each time.
std::atomic<int> g_uiLanguage{0};

bool IsDoubleByteCodePage(UINT cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950; }

struct Block {
  uint32_t from, to;
  uint8_t code;
};

// Codes for scripts with no rule of their own in EncodeWideChar. Gaps between blocks are allowed:
// U+0750 matches no row and gets the general 16-bit code.
constexpr Block kScriptBlocks[] = {
    {0x0700, 0x074F, 'B'}, {0x0780, 0x07BF, 'C'}, {0x0900, 0x097F, 'D'}, {0x0980, 0x09FF, 'E'},
    {0x0A00, 0x0A7F, 'F'}, {0x0A80, 0x0AFF, 'G'}, {0x0B00, 0x0B7F, 'H'}, {0x0B80, 0x0BFF, 'I'},
    {0x0C00, 0x0C7F, 'J'}, {0x0C80, 0x0CFF, 'K'}, {0x0D00, 0x0D7F, 'L'}, {0x0D80, 0x0DFF, 'M'},
    {0x0E80, 0x0EFF, 'N'}, {0x0F00, 0x0FFF, 'O'}, {0x1000, 0x109F, 'P'}, {0x1200, 0x137F, 'Q'},
    {0x13A0, 0x13FF, 'R'}, {0x1400, 0x167F, 'S'}, {0x1680, 0x169F, 'T'}, {0x16A0, 0x16FF, 'U'},
    {0x1700, 0x171F, 'V'}, {0x1720, 0x173F, 'W'}, {0x1740, 0x175F, 'X'}, {0x1760, 0x177F, 'Y'},
    {0x1780, 0x17FF, 'Z'}, {0x1800, 0x18AF, '['}, {0x1900, 0x194F, '\\'}, {0x1950, 0x197F, ']'},
};

bool In(uint32_t u, uint32_t from, uint32_t to) { return u >= from && u <= to; }

// One byte or pair decoded through a code page; 0 when it does not convert.
uint32_t DecodeBytes(UINT cp, const uint8_t* bytes, int n) {
  WCHAR w[2] = {0, 0};
  // MB_ERR_INVALID_CHARS makes invalid bytes fail instead of turning into a replacement character
  // that would look like real text.
  int got = MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes), n, w, 2);
  // Two units mean the bytes were read as two separate characters, which does not count as a
  // conversion of one pair.
  return got == 1 ? w[0] : 0;
}

// The UTF-16 units of a string, one character at a time; emit(units, n) returns false to stop.
template <typename Emit>
void WalkWide(const ZStr& s, Emit emit) {
  ZStrIter it;
  it.InitReadOnly(s);
  for (it.First(true); !it.AtEnd(); it.Next(true)) {
    WCHAR out[2];
    int n = CodedCharToWide(it.GetChar(), out);
    // Characters without a UTF-16 form are skipped and the walk goes on. CR LF and surrogate pairs
    // arrive in one call, so a receiver can take or refuse them whole.
    if (n > 0 && !emit(out, n)) return;
  }
}

}  // namespace

// --- locale ---

UINT CurrentAnsiCodePage() { return GetACP(); }

void ResetUiLanguageCache() { g_uiLanguage.store(0, std::memory_order_relaxed); }

void PresetUiLanguage(int language) {
  if (language == kUiJapanese || language == kUiEnglish) g_uiLanguage.store(language, std::memory_order_relaxed);
}

// Follows the current code page on each call, unlike GetUiLanguage, which keeps its first answer.
int GetTextLanguage() {
  switch (CurrentAnsiCodePage()) {
    case 932: return kLangJapanese;
    case 949: return kLangKorean;
    case 936: return kLangSimplifiedChinese;
    case 950: return kLangTraditionalChinese;
    default: return kLangAnsi;
  }
}

int GetUiLanguage() {
  int ui = g_uiLanguage.load(std::memory_order_relaxed);
  // The answer sticks: a later change of the code page has no effect until ResetUiLanguageCache.
  // Two threads that both find 0 each derive the value from the code page, and relaxed order is
  // enough because no other data depends on this variable.
  if (ui == 0) {
    ui = CurrentAnsiCodePage() == 932 ? kUiJapanese : kUiEnglish;
    g_uiLanguage.store(ui, std::memory_order_relaxed);
  }
  return ui;
}

ZStr ChooseUiText(const char* english, const char* japaneseUtf8) {
  if (GetUiLanguage() == kUiJapanese) return StrFromUtf8(japaneseUtf8);
  return ZStr(english);
}

// The result serves as the preferred code for EncodeWideChar, so on code page 932 the '5' sends
// CJK text to Shift-JIS pairs. Code pages 1250, 1254 and 1257 share '!', as they do in
// TagToCharset.
uint8_t GetAnsiCharset() {
  switch (CurrentAnsiCodePage()) {
    case 874: return '4';
    case 932: return '5';
    case 936: return '=';
    case 949: return '9';
    case 950: return ';';
    case 1250: return '!';
    case 1251: return '\'';
    case 1252: return ' ';
    case 1253: return '$';
    case 1254: return '!';
    case 1255: return '.';
    case 1256: return '0';
    case 1257: return '!';
    case 1258: return '"';
    default: return kCodeUni16x2;
  }
}

uint8_t GetKeyboardCharset() {
  HKL layout = GetKeyboardLayout(0);
  // The low word of a keyboard layout handle is the language id; the rest must be cut off before
  // the table lookup.
  return CharsetOfLangId(LOWORD(reinterpret_cast<ULONG_PTR>(layout)));
}

// --- UTF-16 into strings ---

bool NarrowWideChar(uint32_t unit, ZCodedChar* out, uint32_t codePage, uint8_t singleCode,
                    uint8_t doubleCode) {
  // One WCHAR is passed to Windows, so larger values are refused rather than truncated. On each
  // failure out stays untouched.
  if (unit == 0 || unit > 0xFFFF) return false;
  WCHAR w = static_cast<WCHAR>(unit);
  char bytes[4] = {0, 0, 0, 0};
  BOOL usedDefault = FALSE;
  // Without WC_NO_BEST_FIT_CHARS Windows may substitute a similar-looking character, which would
  // read back as a different one. The usedDefault flag catches characters replaced by the default
  // character.
  int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &w, 1, bytes, 4, nullptr, &usedDefault);
  if (usedDefault || n < 1 || n > 2) return false;
  auto b0 = static_cast<uint8_t>(bytes[0]);
  auto b1 = static_cast<uint8_t>(bytes[1]);
  if (n == 1) {
    if (b0 == 0) return false;
    *out = {b0, singleCode};
  } else {
    *out = {static_cast<uint32_t>(b0) << 8 | b1, doubleCode};
  }
  return true;
}

// The rules run in order and the first match returns, so moving one changes results. Ranges
// overlap on purpose: half-width forms, for example, must be caught before the CJK step, whose
// last block runs to U+FFFF.
ZCodedChar EncodeWideChar(uint32_t u, uint8_t p) {
  // Each code keeps to one packing. Hebrew under '/' takes p32 even for U+05D0, because the same
  // code also covers U+FB1D. In this method p16 is used only for units up to 0x3FFF.
  const uint32_t p16 = PackCode16(u);
  const uint32_t p32 = PackCode32(u);
  ZCodedChar c;
  // Fills c as a side effect, so c may be used only after narrow returned true.
  auto narrow = [&](UINT cp, uint8_t single, uint8_t dbl) { return NarrowWideChar(u, &c, cp, single, dbl); };
  auto fallback = [&]() -> ZCodedChar {
    if (u <= 0x3FFF) return {p16, kCodeUni16x2};
    return {p32, kCodeUni16x4};
  };
  // Recurses once, since U+FFFD is no surrogate. It lies in the last CJK block, so its code
  // depends on the preferred one.
  if (In(u, 0xD800, 0xDFFF)) return EncodeWideChar(0xFFFD, p);  // a lone surrogate
  // 1. controls
  if (u == '\n') return {kControlLf, kCodeControl};
  if (u == '\r') return {kControlCr, kCodeControl};
  if (u < 0x20) return {u + 0x20, kCodeControl};
  // 2. combining marks keep a packed preferred code (in its own width)
  if (In(u, 0x0300, 0x036F) || In(u, 0x20D0, 0x20FF) || In(u, 0x2FF0, 0x2FFF)) {
    // Nonzero flags mean the preferred code is a packed one, able to hold the mark; the mark then
    // needs no change of code after a letter in that code.
    if (GetCharsetFlags(p) != 0) return {PackUnit(u, p), p};
    return {p16, kCodeUni16x2};
  }
  // 3. half-width katakana
  if (In(u, 0xFF61, 0xFF9F)) {
    if (narrow(932, '6', '5')) return c;
    return fallback();
  }
  // 4, 5. kana
  if (u == 0x3094) return {p16, 'p'};
  // U+3042 becomes the Shift-JIS pair 0x82A0 whatever the preferred code. Kana missing from code
  // page 932 are packed under 'p'; U+3094 was already sent there without asking the code page.
  if (In(u, 0x3040, 0x30FF)) {
    if (narrow(932, '6', '5')) return c;
    return {p16, 'p'};
  }
  // 6.
  const bool w = In(u, 0x0020, 0x017F) || IsWgl4Symbol(u);
  // 7. Greek
  if (p == '%' && (In(u, 0x0370, 0x03FF) || In(u, 0x1F00, 0x1FFF))) return {p16, '%'};
  // U+03B1 is in the symbol table and normally gets '$'; U+03D0 is not and gets '&'. A preferred
  // '&' holds for the whole block, so such text does not alternate between the two codes.
  if (p != '%' && In(u, 0x0370, 0x03FF)) return {p16, static_cast<uint8_t>(w && p != '&' ? '$' : '&')};
  // 8. Cyrillic
  if (In(u, 0x0400, 0x04FF)) return {p16, static_cast<uint8_t>(w && p != '(' ? '\'' : '(')};
  // 9. Hebrew
  if (In(u, 0x0590, 0x05FF)) return p == '/' ? ZCodedChar{p32, '/'} : ZCodedChar{p16, '.'};
  if (In(u, 0xFB1D, 0xFB4F)) return {p32, '/'};
  // 10. Arabic and Urdu
  if (p == '2' || p == '3') {
    // With '2' or '3' preferred, the Arabic block stays in that pair of codes, while the
    // presentation forms go to '3', the one of the two that uses p32.
    if (In(u, 0x0600, 0x06FF)) return p == '3' ? ZCodedChar{p32, '3'} : ZCodedChar{p16, '2'};
    if (In(u, 0xFB50, 0xFDFF) || In(u, 0xFE70, 0xFEFF)) return {p32, '3'};
  } else {
    if (In(u, 0x0600, 0x06FF)) return {p16, '0'};
    if (In(u, 0xFB50, 0xFDFF) || In(u, 0xFE70, 0xFEFF)) return {p32, '1'};
  }
  // 11. The plain rule, whatever the preferred code: ASCII as it is; the rest of Latin-1 as its
  // byte in a single-byte ANSI code page (which is how plain bytes are read back), packed Latin
  // when that code page lacks it; on a double-byte system as the Latin-1 value.
  if (In(u, 0x0020, 0x007F)) return {u, kCodeAnsi};
  if (In(u, 0x0080, 0x00FF)) {
    UINT acp = CurrentAnsiCodePage();
    if (IsDoubleByteCodePage(acp)) return {u, kCodeAnsi};
    // On code page 1252, U+00E9 becomes byte 0xE9; on 1251, which lacks it, the packed Latin form
    // is used. The check below 0x100 refuses a two-byte result, which a single ANSI byte cannot
    // hold.
    if (narrow(acp, kCodeAnsi, kCodeAnsi) && c.value < 0x100) return c;
    return {p16, kCodeLatin};
  }
  // 12. Latin extensions
  if (In(u, 0x0100, 0x024F) || In(u, 0x02B0, 0x02FF) || In(u, 0x1E00, 0x1EFF)) {
    // U+0141 is within the common set and gets '!', or '"' when that is preferred. U+0180 is
    // outside it and gets '#', which is packed with p32.
    if (w && p == '"') return {p16, '"'};
    if (w) return {p16, '!'};
    return {p32, '#'};
  }
  // 13.
  if (In(u, 0x0250, 0x02AF)) return {p16, ')'};
  if (In(u, 0x0530, 0x058F)) return {p16, '*'};
  // 14. Georgian
  if (In(u, 0x10A0, 0x10FF)) {
    if (p == '-') return {p16, '-'};
    if (u <= 0x10C5) return {p16, '+'};
    if (In(u, 0x10D0, 0x10F0)) return {p16, ','};
    return {p16, '-'};
  }
  // 15-17. Korean
  if (In(u, 0x1100, 0x11FF)) return {p16, 'q'};
  // Has to precede the CJK step, whose block from U+FF00 would otherwise claim these values.
  if (In(u, 0xFFA0, 0xFFDF)) return {p32, ':'};
  if (In(u, 0x3130, 0x318F) || In(u, 0x3400, 0x3FFF)) {
    // The Korean range is split at U+4000 because the fallback code 'q' uses p16 and ':' uses p32.
    // U+3400 to U+4DBF is listed as CJK too, but always returns from one of these two branches.
    if (narrow(949, kCodeAnsi, kCodeKorean)) return c;
    return {p16, 'q'};
  }
  if (In(u, 0xAC00, 0xD7A3) || In(u, 0x4000, 0x4DFF)) {
    if (narrow(949, kCodeAnsi, kCodeKorean)) return c;
    return {p32, ':'};
  }
  // 18. CJK
  if (IsCjkCodePoint(u)) {
    // U+4E00 with '5' preferred becomes the Shift-JIS pair 0x88EA. If the preferred code page
    // lacks a character, that page's packed companion code is used; with any other preference the
    // character goes to '@'.
    switch (p) {
      case '=': return narrow(936, kCodeAnsi, kCodeGbk) ? c : ZCodedChar{p32, '>'};
      case ';': return narrow(950, kCodeAnsi, kCodeBig5) ? c : ZCodedChar{p32, '<'};
      case '9': return narrow(949, kCodeAnsi, kCodeKorean) ? c : ZCodedChar{p32, ':'};
      case '5': return narrow(932, kCodeHankaku, kCodeShiftJis) ? c : ZCodedChar{p32, '7'};
      default: return {p32, '@'};
    }
  }
  // 19.
  if (In(u, 0x2000, 0x2BFF)) return {p16, '_'};
  if (In(u, 0x3190, 0x319F)) return {p32, '8'};
  if (In(u, 0x2F00, 0x2FDF)) return {p16, 'A'};
  // 20. script blocks
  if (In(u, 0x0700, 0x197F)) {
    for (const Block& b : kScriptBlocks) {
      if (In(u, b.from, b.to)) return {p16, b.code};
    }
  }
  // 21.
  return fallback();
}

int32_t AssignWideTextN(const WCHAR* text, int32_t units, ZStr& s, uint8_t preferred) {
  if (s.IsReadOnly()) return 0;
  // Cleared before the input is checked, so a null or empty text leaves an empty string rather
  // than the old content.
  s.Clear();
  if (!text || units <= 0) return 0;
  s.Reserve(units, false);  // (units / 32 + 1) * 32 bytes: one byte per ANSI character
  for (int32_t i = 0; i < units; ++i) {
    uint32_t u = text[i];
    ZCodedChar c;
    // CR LF is stored as one character, so "a\r\nb" counts 3. This has to be decided here, because
    // EncodeWideChar sees one unit at a time.
    if (u == '\r' && i + 1 < units && text[i + 1] == '\n') {
      c = {kControlCrLf, kCodeControl};
      ++i;
    } else if (u == '\r') {
      c = {kControlCr, kCodeControl};
    } else if (In(u, 0xD800, 0xDBFF) && i + 1 < units && In(text[i + 1], 0xDC00, 0xDFFF)) {
      // One code point beyond 16 bits, stored whole.
      uint32_t cp = 0x10000 + ((u - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
      // For 0xD83D 0xDE00 the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i
      // skips the low surrogate, which would otherwise be read again as a lone one.
      c = {PackCode32(cp), kCodeUni32};
      ++i;
    } else {
      c = EncodeWideChar(u, preferred);
    }
    s.PutChar(c.value, c.code, 1);
  }
  // The result counts characters, so it is lower than units when pairs were joined.
  return s.CharCount();
}

int32_t AssignWideText(const WCHAR* text, ZStr& s, uint8_t preferred) {
  // A null text keeps the count at 0 and still goes on, so that the string is emptied.
  int32_t n = 0;
  if (text) {
    while (text[n] != 0 && n < INT32_MAX / 4) ++n;
  }
  return AssignWideTextN(text, n, s, preferred);
}

void WideToStr(ZStr& s, const WCHAR* text) { AssignWideText(text, s, GetAnsiCharset()); }

void ZUnicode::CopyToStr(ZStr& string) {
  // Copied out first: a fixed buffer need not be aligned for 16-bit reads.
  std::vector<WCHAR> units(static_cast<size_t>(Units()));
  if (!units.empty()) std::memcpy(units.data(), m_buffer, units.size() * 2);
  // The data pointer of an empty vector may be null; with a count of 0 the string simply becomes
  // empty.
  AssignWideTextN(units.data(), static_cast<int32_t>(units.size()), string, GetAnsiCharset());
}

// --- strings into UTF-16 ---

int32_t CodedCharToWide(const ZCodedChar& c, WCHAR* out) {
  uint32_t v = c.value;
  uint32_t u = 0;
  int flags = GetCharsetFlags(c.code);
  // Packed codes carry the code point itself and need no code page. The other codes hold bytes and
  // are decoded below.
  if (flags == 2 || flags == 4) {
    u = UnpackUnit(v, c.code);
    if (u > 0xFFFF) {
      if (u > 0x10FFFF) return 0;
      u -= 0x10000;
      // For U+1F600 the rest is 0xF600: 0xF600 >> 10 is 0x3D, giving 0xD83D, and the low ten bits
      // 0x200 give 0xDE00.
      out[0] = static_cast<WCHAR>(0xD800 + (u >> 10));
      out[1] = static_cast<WCHAR>(0xDC00 + (u & 0x3FF));
      return 2;
    }
  } else {
    // High byte first, as NarrowWideChar joined them. Single-byte codes use only the second
    // element, hence bytes + 1.
    uint8_t bytes[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    switch (c.code) {
      case kCodeAnsi: {
        if (v < 0x80) {
          u = v;
          break;
        }
        // Plain bytes are text of the ANSI code page; a double-byte system has no single
        // high byte of its own there, so the Latin-1 value stored for it is kept.
        UINT acp = CurrentAnsiCodePage();
        u = IsDoubleByteCodePage(acp) ? v : DecodeBytes(acp, bytes + 1, 1);
        break;
      }
      case kCodeShiftJis: u = DecodeBytes(932, bytes, 2); break;
      case kCodeHankaku: u = DecodeBytes(932, bytes + 1, 1); break;
      case kCodeKorean: u = DecodeBytes(949, bytes, 2); break;
      case kCodeBig5: u = DecodeBytes(950, bytes, 2); break;
      case kCodeGbk: u = DecodeBytes(936, bytes, 2); break;
      case kCodeControl:
        if (v == kControlCr) {
          u = '\r';
        } else if (v == kControlCrLf) {
          out[0] = '\r';
          out[1] = '\n';
          return 2;
        } else if (v == kControlLf) {
          u = '\n';
        } else {
          u = v >= 0x20 ? v - 0x20 : 0;
        }
        break;
      default: return 0;
    }
  }
  // Zero stands for failed decoding as well as for a real NUL. Neither is output, so no zero unit
  // can cut the text short for a reader that stops at a terminator.
  if (u == 0) return 0;
  out[0] = static_cast<WCHAR>(u);
  return 1;
}

int32_t StrToWide(WCHAR* buffer, const ZStr& s, int32_t size) {
  if (!buffer || size <= 0) return 0;
  int32_t n = 0;
  // Room is checked before every write, for both units of CR LF or a surrogate pair.
  WalkWide(s, [&](const WCHAR* units, int k) {
    if (n + k > size) return false;
    for (int i = 0; i < k; ++i) buffer[n++] = units[i];
    return true;
  });
  // A buffer filled exactly gets no terminator: 4 units into size 4 leave no room for it. Callers
  // that need one must provide a spare unit or go by the returned count.
  if (n < size) buffer[n] = 0;
  return n;
}

int32_t ZUnicode::AssignStr(const ZStr& string) {
  if (IsReadOnly()) return 0;
  std::vector<WCHAR> units;
  // Only a starting size of one unit per character; the vector grows when CR LF or surrogate pairs
  // need more.
  units.reserve(static_cast<size_t>(string.CharCount()) + 1);
  WalkWide(string, [&](const WCHAR* u, int k) {
    units.insert(units.end(), u, u + k);
    return true;
  });
  // Sized from the converted length: CR LF and pairs take two units for one character.
  auto need = static_cast<int32_t>(units.size()) * 2;
  if (IsOwned()) Reserve(need, false);
  // The capacity limits the copy when the buffer is fixed or could not grow, and the division
  // keeps whole units: 100 bytes needed with a capacity of 62 copy 31 units.
  int32_t fit = std::min(need, m_capacity) / 2;
  if (!m_buffer) return 0;
  if (fit > 0) std::memcpy(m_buffer, units.data(), static_cast<size_t>(fit) * 2);
  m_length = fit * 2;
  // The length is at most the capacity, so both zeros fit in the two bytes kept behind it. Writing
  // single bytes makes no demand on the buffer's alignment.
  m_buffer[m_length] = 0;
  m_buffer[m_length + 1] = 0;
  return fit;
}

// --- tagged bytes ---

void DecodeTaggedText(const ZMem& source, ZStr& out) {
  // The output is emptied before the source is read, so the two must not be the same object.
  out.Clear();
  const uint8_t* p = source.Buffer();
  int32_t n = source.Length();
  ZTagCharset cs = TagToCharset(0x20);
  int32_t pos = 0;
  while (p && pos < n) {
    if (p[pos] == kEscape) {
      // An escape cut off by the end of the data stops the decoding.
      if (pos + 3 > n) break;
      cs = TagToCharset(p[pos + 1]);
      pos += 3;
      continue;
    }
    if (pos + cs.width > n) break;
    uint32_t unit = 0;
    // Builds the value with the first byte highest: 0x88 0xEA gives 0x88EA, the form PutChar
    // receives for pairs elsewhere.
    for (int i = 0; i < cs.width; ++i) unit = unit << 8 | p[pos + i];
    pos += cs.width;
    if (cs.codePage != 0) {
      uint8_t byte = static_cast<uint8_t>(unit);
      uint32_t u = byte < 0x80 ? byte : DecodeBytes(cs.codePage, &byte, 1);
      // Bytes the code page does not define are dropped, and so is a zero byte.
      if (u == 0) continue;
      // The tag's code is only a preference. Under tag '%' the byte 0xA3 is U+0141 and keeps '!',
      // while under '(' the byte 0xE9 is U+00E9 and follows the Latin-1 rule instead.
      ZCodedChar c = EncodeWideChar(u, cs.code);
      out.PutChar(c.value, c.code, 1);
    } else {
      out.PutChar(unit, cs.code, 1);
    }
  }
  out.Recount();
}

// --- UTF-8 ---

void Utf8ToStr(ZStr& s, const char* utf8) {
  std::vector<WCHAR> units;
  const auto* p = reinterpret_cast<const uint8_t*>(utf8 ? utf8 : "");
  while (*p) {
    uint32_t cp = 0xFFFD;
    int extra = 0;
    uint8_t b = *p++;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    }
    // False for a stray continuation byte or a lead from 0xF8 up, which leave extra at 0.
    bool ok = b < 0x80 || extra > 0;
    for (int i = 0; i < extra; ++i) {
      // The offending byte is not consumed, so it starts the next character. The terminating zero
      // fails this test too, which keeps a cut-off sequence from reading past the end.
      if ((*p & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each step adds six bits: 0xE3 0x81 0x82 goes from 0x3 to 0xC1 to 0x3042.
      cp = cp << 6 | (*p++ & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || In(cp, 0xD800, 0xDFFF)) cp = 0xFFFD;
    if (cp > 0xFFFF) {
      cp -= 0x10000;
      units.push_back(static_cast<WCHAR>(0xD800 + (cp >> 10)));
      units.push_back(static_cast<WCHAR>(0xDC00 + (cp & 0x3FF)));
    } else {
      units.push_back(static_cast<WCHAR>(cp));
    }
  }
  AssignWideTextN(units.data(), static_cast<int32_t>(units.size()), s, GetAnsiCharset());
}

std::string StrToUtf8(const ZStr& s) {
  std::string out;
  std::vector<WCHAR> units;
  WalkWide(s, [&](const WCHAR* u, int k) {
    units.insert(units.end(), u, u + k);
    return true;
  });
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t cp = units[i];
    if (In(cp, 0xD800, 0xDBFF) && i + 1 < units.size() && In(units[i + 1], 0xDC00, 0xDFFF)) {
      // The increment inside the expression consumes the low surrogate, so the loop does not meet
      // it again.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(units[++i]) - 0xDC00);
    } else if (In(cp, 0xD800, 0xDFFF)) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      // U+00E9 gives 0xC3 0xA9: the top bits 0x3 go into the lead byte and the low six bits 0x29
      // into the continuation.
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      // U+1F600 gives 0xF0 0x9F 0x98 0x80.
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// Returns the string by value for use inside expressions, as in ChooseUiText. A null pointer gives
// an empty string, because Utf8ToStr reads it as empty text.
ZStr StrFromUtf8(const char* utf8) {
  ZStr s;
  Utf8ToStr(s, utf8);
  return s;
}
