// ANSI code pages. Each supported page is turned into lookup tables once, through iconv, the
// first time it is used: decoding is then one table read per byte, encoding one per unit, and
// the Windows rules for invalid input, lead bytes at the end and default characters are ours
// rather than whatever the converter happens to do with them.
#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/code_pages.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/utf.h"

namespace tavelo::platform {
namespace {

// One row per page that is converted through tables. UTF-8 has no row, because its text goes
// through the functions of utf.h, so TablesFor returns null for it.
struct PageInfo {
  UINT id;
  const char* iconv_name;
  bool double_byte;
};

// A row's index is also the index of its slot in g_slots, and kPageCount sizes that array from
// this list. The double_byte flag decides whether BuildTables looks for lead bytes at all.
constexpr PageInfo kPages[] = {
    {874, "CP874", false},   {932, "CP932", true},    {936, "CP936", true},
    {949, "CP949", true},    {950, "CP950", true},    {1250, "CP1250", false},
    {1251, "CP1251", false}, {1252, "CP1252", false}, {1253, "CP1253", false},
    {1254, "CP1254", false}, {1255, "CP1255", false}, {1256, "CP1256", false},
    {1257, "CP1257", false}, {1258, "CP1258", false},
};
constexpr size_t kPageCount = sizeof(kPages) / sizeof(kPages[0]);

// Works as the "no character" mark in single and pair. It must stay a value that no page decodes
// to, since DecodeOne returns it for failure as well.
constexpr char16_t kInvalid = 0xFFFF;  // never a character of these pages
// What an invalid sequence decodes to when the caller does not ask for errors: the katakana
// middle dot for the East Asian pages (what Japanese users know as the "unknown" mark), the
// replacement character for the others.
constexpr char16_t kDoubleByteDefault = 0x30FB;
constexpr char16_t kSingleByteDefault = 0xFFFD;

// Filled by BuildTables and afterwards handed out only as const, so threads can share it without a
// lock. For example, 932 decodes the bytes 82 A0 to U+3042: pair[(0x82 - 0x80) * 256 + 0xA0],
// index 672, holds 0x3042, and encode[0x3042] holds 0x82A0. A byte marked in lead is always 0x80
// or above, which keeps the pair index from going negative.
struct Tables {
  bool double_byte = false;
  bool lead[256] = {};
  char16_t single[256];                // kInvalid where the byte is no character
  std::vector<char16_t> pair;          // (lead - 0x80) * 256 + trail, kInvalid when none
  std::vector<uint16_t> encode;        // per UTF-16 unit: byte, or lead << 8 | trail; 0 none
  bool ascii_identity = true;          // 0x00-0x7F are themselves
};

// Decodes `bytes` through iconv into exactly one UTF-16 unit, or kInvalid. `incomplete` tells
// that the converter wanted more input (the bytes could start a longer sequence).
char16_t DecodeOne(iconv_t cd, const unsigned char* bytes, size_t n, bool* incomplete) {
  // Puts the converter back into its initial state, because one descriptor serves all the probes
  // of a page and a failed one must not affect the next. The caller passes at most four bytes, the
  // size of `in`.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[4];
  std::memcpy(in, bytes, n);
  char out[16];
  char* ip = in;
  size_t il = n;
  char* op = out;
  size_t ol = sizeof(out);
  if (incomplete) *incomplete = false;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  if (r == static_cast<size_t>(-1)) {
    // EINVAL is how iconv reports input that ends inside a sequence; an outright invalid byte
    // gives EILSEQ. BuildTables tells lead bytes from holes by this difference.
    if (errno == EINVAL && incomplete) *incomplete = true;
    return kInvalid;
  }
  // Some converters hold back a base character in case a combining mark follows. This call without
  // input makes them write it out; without it such a byte would seem to decode to nothing.
  if (iconv(cd, nullptr, nullptr, &op, &ol) == static_cast<size_t>(-1)) return kInvalid;
  // Two bytes are one UTF-16 unit. A surrogate pair or a sequence of several characters does not
  // fit a table entry and counts as no character.
  if (op - out != 2) return kInvalid;
  return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                               (static_cast<unsigned char>(out[1]) << 8));
}

// Probes the converter with every single byte, then with the pairs of each lead byte, and inverts
// the result into encode. Returns null when iconv does not know the page.
std::unique_ptr<Tables> BuildTables(const PageInfo& page) {
  // The name with an explicit byte order keeps iconv from writing a byte order mark, which would
  // make each result longer than the one unit DecodeOne accepts.
  iconv_t dec = iconv_open("UTF-16LE", page.iconv_name);
  if (dec == reinterpret_cast<iconv_t>(-1)) return nullptr;
  auto t = std::make_unique<Tables>();
  t->double_byte = page.double_byte;
  for (int b = 0; b < 256; ++b) {
    unsigned char byte = static_cast<unsigned char>(b);
    bool incomplete = false;
    char16_t c = DecodeOne(dec, &byte, 1, &incomplete);
    t->single[b] = c;
    // Only a candidate so far: the byte stays a lead byte if the pair loop below finds at least
    // one character behind it.
    if (c == kInvalid && page.double_byte && b >= 0x80 && incomplete) t->lead[b] = true;
    // Holes of the single-byte pages in 0x80-0x9F are the C1 controls of the same value, as on
    // Windows.
    if (c == kInvalid && !t->lead[b] && b >= 0x80 && b <= 0x9F && !page.double_byte)
      t->single[b] = static_cast<char16_t>(b);
    if (b < 0x80 && t->single[b] != b) t->ascii_identity = false;
  }
  // One entry for each possible UTF-16 unit, so a lookup needs no range check. Zero means no
  // mapping, which is why `add` skips U+0000 and WideCharToMultiByte handles it apart.
  t->encode.assign(0x10000, 0);
  std::vector<std::vector<uint16_t>> duplicates;
  std::vector<char16_t> duplicated;
  auto add = [&](char16_t c, uint16_t code) {
    if (c == 0 || c == kInvalid) return;
    // The first code seen for a character stays unless the converter's encoder chooses another one
    // below. Single bytes are added before pairs, so they win by default.
    if (t->encode[c] == 0) {
      t->encode[c] = code;
    } else if (t->encode[c] != code) {
      duplicated.push_back(c);
    }
  };
  if (page.double_byte) {
    t->pair.assign(128 * 256, kInvalid);
    bool any_pair[256] = {};
    for (int lead = 0x80; lead < 256; ++lead) {
      if (!t->lead[lead]) continue;
      // Pairs with a trail byte below 0x30 are not probed and remain kInvalid. A lead byte in
      // front of a terminating NUL therefore never swallows it.
      for (int trail = 0x30; trail < 256; ++trail) {
        unsigned char two[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
        char16_t c = DecodeOne(dec, two, 2, nullptr);
        if (c == kInvalid) continue;
        t->pair[(lead - 0x80) * 256 + trail] = c;
        any_pair[lead] = true;
      }
      // Without any valid pair the byte is no lead byte after all. It is then decoded through
      // single, where it holds kInvalid.
      if (!any_pair[lead]) t->lead[lead] = false;
    }
    for (int b = 1; b < 256; ++b)
      if (!t->lead[b]) add(t->single[b], static_cast<uint16_t>(b));
    for (int lead = 0x80; lead < 256; ++lead)
      if (t->lead[lead])
        for (int trail = 0; trail < 256; ++trail)
          add(t->pair[(lead - 0x80) * 256 + trail], static_cast<uint16_t>(lead << 8 | trail));
  } else {
    for (int b = 1; b < 256; ++b) add(t->single[b], static_cast<uint16_t>(b));
  }
  iconv_close(dec);
  // Where several byte sequences decode to one character, the converter's own encoder knows which
  // one the code page prefers (the NEC and IBM rows of 932, say).
  if (!duplicated.empty()) {
    iconv_t enc = iconv_open(page.iconv_name, "UTF-16LE");
    if (enc != reinterpret_cast<iconv_t>(-1)) {
      for (char16_t c : duplicated) {
        iconv(enc, nullptr, nullptr, nullptr, nullptr);
        char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        char out[8];
        char* ip = in;
        size_t il = 2;
        char* op = out;
        size_t ol = sizeof(out);
        // When the encoder refuses the character, the code that `add` stored first remains. The
        // same holds if the encoder could not be opened.
        if (iconv(enc, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) continue;
        if (op - out == 1)
          t->encode[c] = static_cast<unsigned char>(out[0]);
        else if (op - out == 2)
          t->encode[c] = static_cast<uint16_t>(static_cast<unsigned char>(out[0]) << 8 |
                                                static_cast<unsigned char>(out[1]));
      }
      iconv_close(enc);
    }
  }
  return t;
}

// The once_flag makes the first user build the tables while other threads asking for the same page
// wait. A null result also completes the call, so a page that iconv could not open is not tried
// again in this process.
struct PageSlot {
  std::once_flag once;
  std::unique_ptr<Tables> tables;
};
PageSlot g_slots[kPageCount];

// The pointer stays valid for the rest of the process, as nothing replaces a slot's tables. Null
// means an id without a row or a page whose converter could not be opened.
const Tables* TablesFor(UINT id) {
  for (size_t i = 0; i < kPageCount; ++i) {
    if (kPages[i].id != id) continue;
    std::call_once(g_slots[i].once, [i] { g_slots[i].tables = BuildTables(kPages[i]); });
    return g_slots[i].tables.get();
  }
  return nullptr;
}

// Zero stands for "not determined yet"; it is no page that GetACP could choose.
std::atomic<UINT> g_acp{0};

// Other ids pass unchanged, even unknown ones; those fail later, when TablesFor finds no row.
UINT ResolvePage(UINT code_page) {
  if (code_page == CP_ACP || code_page == CP_THREAD_ACP) return GetACP();
  return code_page;
}

// Output with a capacity; capacity 0 only counts.
template <class T>
struct Sink {
  T* out;
  int capacity;
  int count = 0;
  bool overflow = false;
  void Put(T v) {
    // With capacity 3 and five values, three are stored, the fourth sets overflow and count stays
    // at 3. What was stored remains in the caller's buffer, so after a failed call it can hold
    // partial output.
    if (capacity) {
      if (count >= capacity) {
        overflow = true;
        return;
      }
      out[count] = v;
    }
    ++count;
  }
};

int Finish(int count, bool overflow) {
  if (overflow) return FailWith(ERROR_INSUFFICIENT_BUFFER, 0);
  return count;
}

// Returns 0 or -1, not a length; the length is in the sink. The input is decoded completely before
// the first Put, so in strict mode nothing of an invalid tail is written.
int DecodeUtf8Into(const unsigned char* in, size_t n, DWORD flags, Sink<WCHAR>& sink) {
  bool valid = true;
  std::u16string wide =
      Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(in), n), &valid);
  if (!valid && (flags & MB_ERR_INVALID_CHARS)) return FailWith(ERROR_NO_UNICODE_TRANSLATION, -1);
  for (char16_t c : wide) sink.Put(c);
  return 0;
}

}  // namespace

// Looks only at the list and does not open a converter. CP_ACP is not resolved here, so callers
// have to pass a real page number.
bool IsSupportedCodePage(UINT code_page) {
  if (code_page == CP_UTF8) return true;
  for (const auto& p : kPages)
    if (p.id == code_page) return true;
  return false;
}

bool IsLeadByteOf(UINT code_page, BYTE byte) {
  const Tables* t = TablesFor(ResolvePage(code_page));
  return t && t->lead[byte];
}

// The view points into the environment's own storage and is not a copy, so it must not be kept
// across a change of these variables.
std::string_view CurrentLocaleName() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return "C";
}

namespace {

struct LocaleParts {
  std::string_view language, territory, modifier;
};

// Cuts from the right: "sr_RS.UTF-8@latin" first gives up the modifier "latin", then the encoding,
// and "sr_RS" splits into "sr" and "RS". Missing parts stay empty, and the parts are views into
// the caller's string.
LocaleParts SplitLocale(std::string_view locale) {
  LocaleParts p;
  size_t at = locale.find('@');
  if (at != std::string_view::npos) {
    p.modifier = locale.substr(at + 1);
    locale = locale.substr(0, at);
  }
  size_t dot = locale.find('.');
  if (dot != std::string_view::npos) locale = locale.substr(0, dot);
  size_t us = locale.find('_');
  p.language = locale.substr(0, us);
  if (us != std::string_view::npos) p.territory = locale.substr(us + 1);
  return p;
}

bool OneOf(std::string_view v, std::initializer_list<std::string_view> list) {
  for (auto s : list)
    if (v == s) return true;
  return false;
}

}  // namespace

// The encoding in the name plays no role: "ja_JP.UTF-8" gives 932. Each result must have a row in
// kPages, since GetACP stores it without checking. Unlisted languages, "C" among them, get 1252.
UINT AcpFromLocale(std::string_view locale) {
  LocaleParts p = SplitLocale(locale);
  std::string_view l = p.language;
  if (l == "ja") return 932;
  if (l == "ko") return 949;
  if (l == "zh") return OneOf(p.territory, {"TW", "HK", "MO"}) ? 950 : 936;
  if (l == "sr") return p.modifier == "latin" ? 1250 : 1251;
  if (OneOf(l, {"ru", "uk", "be", "bg", "mk", "kk", "ky", "tg", "mn", "tt", "ba", "cv", "os"}))
    return 1251;
  if (l == "el") return 1253;
  if (OneOf(l, {"tr", "az"})) return 1254;
  if (OneOf(l, {"he", "yi"})) return 1255;
  if (OneOf(l, {"ar", "fa", "ur"})) return 1256;
  if (OneOf(l, {"lt", "lv", "et"})) return 1257;
  if (l == "vi") return 1258;
  if (l == "th") return 874;
  if (OneOf(l, {"pl", "cs", "sk", "hu", "sl", "hr", "bs", "ro", "sq"})) return 1250;
  return 1252;
}

LANGID LangIdFromLocale(std::string_view locale) {
  LocaleParts p = SplitLocale(locale);
  struct Entry {
    std::string_view language, territory;
    LANGID id;
  };
  // Territory-specific rows first; a row with an empty territory is the language's default.
  static constexpr Entry kTable[] = {
      {"en", "GB", 0x0809}, {"en", "AU", 0x0C09}, {"en", "CA", 0x1009}, {"en", "NZ", 0x1409},
      {"en", "IE", 0x1809}, {"en", "", 0x0409},   {"ja", "", 0x0411},   {"ko", "", 0x0412},
      {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04}, {"zh", "SG", 0x1004}, {"zh", "MO", 0x1404},
      {"zh", "", 0x0804},   {"de", "AT", 0x0C07}, {"de", "CH", 0x0807}, {"de", "", 0x0407},
      {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C}, {"fr", "CH", 0x100C}, {"fr", "", 0x040C},
      {"es", "MX", 0x080A}, {"es", "", 0x0C0A},   {"it", "", 0x0410},   {"pt", "BR", 0x0416},
      {"pt", "", 0x0816},   {"nl", "BE", 0x0813}, {"nl", "", 0x0413},   {"ru", "", 0x0419},
      {"uk", "", 0x0422},   {"be", "", 0x0423},   {"bg", "", 0x0402},   {"el", "", 0x0408},
      {"tr", "", 0x041F},   {"he", "", 0x040D},   {"ar", "", 0x0401},   {"th", "", 0x041E},
      {"vi", "", 0x042A},   {"pl", "", 0x0415},   {"cs", "", 0x0405},   {"sk", "", 0x041B},
      {"hu", "", 0x040E},   {"sl", "", 0x0424},   {"hr", "", 0x041A},   {"ro", "", 0x0418},
      {"lt", "", 0x0427},   {"lv", "", 0x0426},   {"et", "", 0x0425},   {"sv", "", 0x041D},
      {"fi", "", 0x040B},   {"da", "", 0x0406},   {"nb", "", 0x0414},   {"no", "", 0x0414},
      {"nn", "", 0x0814},   {"is", "", 0x040F},   {"ca", "", 0x0403},   {"eu", "", 0x042D},
      {"gl", "", 0x0456},   {"sr", "", 0x0C1A},   {"mk", "", 0x042F},   {"kk", "", 0x043F},
      {"fa", "", 0x0429},   {"ur", "", 0x0420},   {"hi", "", 0x0439},   {"id", "", 0x0421},
      {"ms", "", 0x043E},   {"sq", "", 0x041C},
  };
  // Has to come before the table, whose rows know no modifier and would give the other Serbian id.
  if (p.language == "sr" && p.modifier == "latin") return 0x081A;
  // The first match wins, and an empty territory matches any. "en_GB" stops at its own row with
  // 0x0809, while "en_ZA" passes the territory rows and ends at 0x0409. A specific row placed
  // after its language's default would never be reached.
  for (const Entry& e : kTable)
    if (e.language == p.language && (e.territory.empty() || e.territory == p.territory))
      return e.id;
  return 0x0409;
}

// Clears only the chosen page. The tables in g_slots may stay, because they depend on the page and
// not on the environment.
void ResetAcpForTesting() { g_acp.store(0); }

}  // namespace tavelo::platform

using namespace tavelo::platform;

UINT WINAPI GetACP(void) {
  // Relaxed order is enough, as the number guards no other data. Threads that arrive here together
  // may each work it out, and from the same environment they get the same answer.
  UINT acp = g_acp.load(std::memory_order_relaxed);
  if (acp) return acp;
  // The test override names a page directly; anything unsupported falls back to the locale.
  if (const char* forced = std::getenv("TAVELO_ACP")) {
    char* end = nullptr;
    unsigned long v = std::strtoul(forced, &end, 10);
    // The whole value must be a decimal number, so "932" counts and "932x" does not. UTF-8 is
    // excluded although it is supported, so the ANSI page is always one with a row in kPages.
    if (end != forced && *end == 0 && v != CP_UTF8 && IsSupportedCodePage(static_cast<UINT>(v)))
      acp = static_cast<UINT>(v);
  }
  if (!acp) acp = AcpFromLocale(CurrentLocaleName());
  g_acp.store(acp, std::memory_order_relaxed);
  return acp;
}

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr,
                               int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar) {
  // A null output is allowed only with capacity 0, the counting call. An input length of 0 is an
  // error and not an empty result.
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar && !lpWideCharStr))
    return FailWith(ERROR_INVALID_PARAMETER, 0);
  UINT page = ResolvePage(CodePage);
  const auto* in = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
  // With -1 the terminator is converted and counted, so "abc" gives 4. With an explicit length no
  // terminator is added, and a NUL inside the text does not end it.
  size_t n = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
  Sink<WCHAR> sink{lpWideCharStr, cchWideChar};
  const bool strict = dwFlags & MB_ERR_INVALID_CHARS;

  if (page == CP_UTF8) {
    if (dwFlags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) return FailWith(ERROR_INVALID_FLAGS, 0);
    size_t i = 0;
    while (i < n && in[i] < 0x80) sink.Put(in[i++]);  // the common case
    // Everything before i was ASCII, so the rest starts at a character boundary. The last error is
    // already set when this fails.
    if (i < n && DecodeUtf8Into(in + i, n - i, dwFlags, sink) < 0) return 0;
    return Finish(sink.count, sink.overflow);
  }
  if ((dwFlags & ~static_cast<DWORD>(MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS |
                                      MB_ERR_INVALID_CHARS)) ||
      ((dwFlags & MB_PRECOMPOSED) && (dwFlags & MB_COMPOSITE)))
    return FailWith(ERROR_INVALID_FLAGS, 0);
  const Tables* t = TablesFor(page);
  if (!t) return FailWith(ERROR_INVALID_PARAMETER, 0);
  const char16_t fallback = t->double_byte ? kDoubleByteDefault : kSingleByteDefault;
  for (size_t i = 0; i < n;) {
    unsigned char b = in[i];
    // Lead bytes are never below 0x80, so none is missed here. A trail byte in the ASCII range
    // does not get here either, as it is consumed with its lead: 83 5C in 932 becomes U+30BD,
    // without a backslash.
    if (b < 0x80 && t->ascii_identity) {
      sink.Put(b);
      ++i;
      continue;
    }
    char16_t c;
    if (t->lead[b]) {
      // The length test must come first, as it keeps the read of the next byte inside the input.
      // In 932 the bytes 82 00 fail the second test and give U+30FB followed by the NUL.
      if (i + 1 < n && t->pair[(b - 0x80) * 256 + in[i + 1]] != kInvalid) {
        c = t->pair[(b - 0x80) * 256 + in[i + 1]];
        i += 2;
      } else {
        // A lead byte without a valid trail byte (or at the very end): only the lead byte is
        // consumed, so a following ASCII character survives.
        c = kInvalid;
        ++i;
      }
    } else {
      c = t->single[b];
      ++i;
    }
    if (c == kInvalid) {
      // Returns at once, so invalid input is reported even if the buffer has already overflowed.
      if (strict) return FailWith(ERROR_NO_UNICODE_TRANSLATION, 0);
      c = fallback;
    }
    sink.Put(c);
  }
  return Finish(sink.count, sink.overflow);
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr,
                               int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
                               LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte && !lpMultiByteStr))
    return FailWith(ERROR_INVALID_PARAMETER, 0);
  UINT page = ResolvePage(CodePage);
  size_t n = cchWideChar == -1 ? WideLength(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
  Sink<CHAR> sink{lpMultiByteStr, cbMultiByte};

  if (page == CP_UTF8) {
    // The UTF-8 branch never substitutes a default character, so it refuses both parameters, even
    // for text that would convert completely.
    if (lpDefaultChar || lpUsedDefaultChar) return FailWith(ERROR_INVALID_PARAMETER, 0);
    if (dwFlags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) return FailWith(ERROR_INVALID_FLAGS, 0);
    size_t i = 0;
    while (i < n && lpWideCharStr[i] < 0x80) sink.Put(static_cast<CHAR>(lpWideCharStr[i++]));
    if (i < n) {
      bool valid = true;
      std::string bytes = Utf16ToUtf8(std::u16string_view(lpWideCharStr + i, n - i), &valid);
      if (!valid && (dwFlags & WC_ERR_INVALID_CHARS))
        return FailWith(ERROR_NO_UNICODE_TRANSLATION, 0);
      for (char c : bytes) sink.Put(c);
    }
    return Finish(sink.count, sink.overflow);
  }
  if (dwFlags & ~static_cast<DWORD>(WC_COMPOSITECHECK | WC_DEFAULTCHAR | WC_DISCARDNS |
                                     WC_SEPCHARS | WC_NO_BEST_FIT_CHARS))
    return FailWith(ERROR_INVALID_FLAGS, 0);
  const Tables* t = TablesFor(page);
  if (!t) return FailWith(ERROR_INVALID_PARAMETER, 0);
  // The default character: the caller's (two bytes when it starts with a lead byte), else '?'.
  unsigned char dflt[2] = {'?', 0};
  int dflt_len = 1;
  if (lpDefaultChar) {
    dflt[0] = static_cast<unsigned char>(lpDefaultChar[0]);
    // Needs the page's tables, so it comes after TablesFor. If the first byte is no lead byte,
    // only that byte is used, however long the caller's string is.
    if (t->lead[dflt[0]] && lpDefaultChar[1]) {
      dflt[1] = static_cast<unsigned char>(lpDefaultChar[1]);
      dflt_len = 2;
    }
  }
  bool used_default = false;
  for (size_t i = 0; i < n; ++i) {
    char16_t u = lpWideCharStr[i];
    if (u < 0x80 && t->ascii_identity) {
      sink.Put(static_cast<CHAR>(u));
      continue;
    }
    // encode[0] is 0 like every unit without a mapping. The separate test for U+0000 lets it
    // through as a zero byte instead of replacing it with the default character.
    uint16_t code = u == 0 ? 0 : t->encode[u];
    if (u != 0 && code == 0) {
      // No mapping; a surrogate pair is one character and gets one default character.
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && lpWideCharStr[i + 1] >= 0xDC00 &&
          lpWideCharStr[i + 1] <= 0xDFFF)
        ++i;
      used_default = true;
      for (int k = 0; k < dflt_len; ++k) sink.Put(static_cast<CHAR>(dflt[k]));
      continue;
    }
    // Lead bytes start at 0x80, so a two-byte code is at least 0x8000 and cannot be confused with
    // a single byte. 0x82A0 is written as 82, then A0.
    if (code > 0xFF) sink.Put(static_cast<CHAR>(code >> 8));
    sink.Put(static_cast<CHAR>(code & 0xFF));
  }
  // Checked before the flag is stored: after an overflow *lpUsedDefaultChar keeps its old value
  // and must not be read as a result. A counting call does set it.
  if (sink.overflow) return FailWith(ERROR_INSUFFICIENT_BUFFER, 0);
  if (lpUsedDefaultChar) *lpUsedDefaultChar = used_default ? TRUE : FALSE;
  return sink.count;
}
