// Byte classification, plain-byte output and the locale tables; the conversions that need the
// code pages of the platform are in charset_convert.cpp.
#include "foundation/charset.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/formatter.h"

namespace {

// Splits plain bytes into runs of one charset code inside a ZStr, turns such strings back into
// plain bytes, and answers table lookups on symbols, CJK blocks and Windows language ids.
// PutLanguageBytes picks a splitter; the splitter classifies byte by byte and feeds a RunWriter,
// which hands each finished run to PutClassifiedRun for appending. Control bytes are stored raised
// by 0x20, and WalkPlainBytes lowers them again, so the two must change together. AssignPlainBytes
// walks the source string twice, first to count the bytes and then to copy them.
struct Range {
  // Both ends belong to the range, so a single value is written with from equal to to.
  uint32_t from, to;
};

// The common Windows glyph set outside U+0020-U+017F.
constexpr Range kSymbolRanges[] = {
    {0x0192, 0x0192}, {0x01FA, 0x01FF}, {0x02C6, 0x02C7}, {0x02C9, 0x02C9}, {0x02D8, 0x02DD},
    {0x0384, 0x038A}, {0x038C, 0x038C}, {0x038E, 0x03A1}, {0x03A3, 0x03CE}, {0x0401, 0x040C},
    {0x040E, 0x044F}, {0x0451, 0x045C}, {0x045E, 0x045F}, {0x0490, 0x0491}, {0x1E80, 0x1E85},
    {0x1EF2, 0x1EF3}, {0x2013, 0x2015}, {0x2017, 0x201E}, {0x2020, 0x2022}, {0x2026, 0x2026},
    {0x2030, 0x2030}, {0x2032, 0x2033}, {0x2039, 0x203A}, {0x203C, 0x203C}, {0x203E, 0x203E},
    {0x2044, 0x2044}, {0x207F, 0x207F}, {0x20A3, 0x20A4}, {0x20A7, 0x20A7}, {0x20AC, 0x20AC},
    {0x2105, 0x2105}, {0x2113, 0x2113}, {0x2116, 0x2116}, {0x2122, 0x2122}, {0x2126, 0x2126},
    {0x212E, 0x212E}, {0x215B, 0x215E}, {0x2190, 0x2195}, {0x21A8, 0x21A8}, {0x2202, 0x2202},
    {0x2206, 0x2206}, {0x220F, 0x220F}, {0x2211, 0x2212}, {0x2215, 0x2215}, {0x2219, 0x221A},
    {0x221E, 0x221F}, {0x2229, 0x2229}, {0x222B, 0x222B}, {0x2248, 0x2248}, {0x2260, 0x2261},
    {0x2264, 0x2265}, {0x2302, 0x2302}, {0x2310, 0x2310}, {0x2320, 0x2321}, {0x2500, 0x2500},
    {0x2502, 0x2502}, {0x250C, 0x250C}, {0x2510, 0x2510}, {0x2514, 0x2514}, {0x2518, 0x2518},
    {0x251C, 0x251C}, {0x2524, 0x2524}, {0x252C, 0x252C}, {0x2534, 0x2534}, {0x253C, 0x253C},
    {0x2550, 0x256C}, {0x2580, 0x2580}, {0x2584, 0x2584}, {0x2588, 0x2588}, {0x258C, 0x258C},
    {0x2590, 0x2593}, {0x25A0, 0x25A1}, {0x25AA, 0x25AC}, {0x25B2, 0x25B2}, {0x25BA, 0x25BA},
    {0x25BC, 0x25BC}, {0x25C4, 0x25C4}, {0x25CA, 0x25CB}, {0x25CF, 0x25CF}, {0x25D8, 0x25D9},
    {0x25E6, 0x25E6}, {0x263A, 0x263C}, {0x2640, 0x2640}, {0x2642, 0x2642}, {0x2660, 0x2660},
    {0x2663, 0x2663}, {0x2665, 0x2666}, {0x266A, 0x266B},
};

// Inclusive ends need the + 1: {0x01FA, 0x01FF} contributes 6 values. The sum is a compile-time
// constant because it is the array size of the expanded table.
constexpr size_t SymbolCount() {
  size_t n = 0;
  for (const Range& r : kSymbolRanges) n += r.to - r.from + 1;
  return n;
}
static_assert(SymbolCount() == 330, "the symbol table holds 330 values");

constexpr std::array<uint16_t, SymbolCount()> MakeSymbolTable() {
  std::array<uint16_t, SymbolCount()> t{};
  size_t i = 0;
  for (const Range& r : kSymbolRanges) {
    // The cast to 16 bits loses nothing as long as each range stays below 0x10000. The index i
    // ends exactly at SymbolCount(), since both loops cover the same inclusive ranges.
    for (uint32_t u = r.from; u <= r.to; ++u) t[i++] = static_cast<uint16_t>(u);
  }
  return t;
}
// Sorted, because the ranges above are ascending and do not overlap. IsWgl4Symbol searches by
// halving, so a range added out of order would make lookups miss values; the count check would not
// notice that.
constexpr auto kSymbols = MakeSymbolTable();

// Searched from front to back, so the order is free. EncodeWideChar handles some of these values
// in earlier steps, such as the half-width forms at U+FF61 and the range from U+3400, and they
// never reach its CJK step.
constexpr Range kCjkBlocks[] = {
    {0x2E80, 0x2EFF}, {0x3000, 0x303F}, {0x3200, 0x32FF}, {0x3300, 0x33FF}, {0x3400, 0x4DBF},
    {0x4E00, 0x9FAF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFFFF},
};

struct LangName {
  uint16_t id;
  const char* name;
};

// Found by a linear search that takes the first match, so ids may stand in any order but should
// not repeat.
constexpr LangName kLanguageNames[] = {
    {0x0401, "Arabic (Saudi Arabia)"}, {0x0402, "Bulgarian"}, {0x0403, "Catalan"},
    {0x0404, "Chinese (Taiwan)"}, {0x0405, "Czech"}, {0x0406, "Danish"},
    {0x0407, "German (Standard)"}, {0x0408, "Greek"}, {0x0409, "English (United States)"},
    {0x040A, "Spanish (Traditional Sort)"}, {0x040B, "Finnish"}, {0x040C, "French (Standard)"},
    {0x040D, "Hebrew"}, {0x040E, "Hungarian"}, {0x040F, "Icelandic"},
    {0x0410, "Italian (Standard)"}, {0x0411, "Japanese"}, {0x0412, "Korean"},
    {0x0413, "Dutch (Standard)"}, {0x0414, "Norwegian (Bokmal)"}, {0x0415, "Polish"},
    {0x0416, "Portuguese (Brazilian)"}, {0x0418, "Romanian"}, {0x0419, "Russian"},
    {0x041A, "Croatian"}, {0x041B, "Slovak"}, {0x041C, "Albanian"}, {0x041D, "Swedish"},
    {0x041E, "Thai"}, {0x041F, "Turkish"}, {0x0420, "Urdu"}, {0x0421, "Indonesian"},
    {0x0422, "Ukrainian"}, {0x0423, "Belarusian"}, {0x0424, "Slovenian"}, {0x0425, "Estonian"},
    {0x0426, "Latvian"}, {0x0427, "Lithuanian"}, {0x0429, "Farsi"}, {0x042A, "Vietnamese"},
    {0x042B, "Armenian"}, {0x042C, "Azeri (Latin)"}, {0x042D, "Basque"},
    {0x042F, "Macedonian"}, {0x0436, "Afrikaans"}, {0x0437, "Georgian"}, {0x0438, "Faeroese"},
    {0x0439, "Hindi"}, {0x043E, "Malay (Malaysia)"}, {0x043F, "Kazakh"}, {0x0441, "Swahili"},
    {0x0443, "Uzbek (Latin)"}, {0x0444, "Tatar"}, {0x0449, "Tamil"}, {0x044E, "Marathi"},
    {0x044F, "Sanskrit"}, {0x0457, "Konkani"}, {0x0801, "Arabic (Iraq)"},
    {0x0804, "Chinese (PRC)"}, {0x0807, "German (Swiss)"}, {0x0809, "English (United Kingdom)"},
    {0x080A, "Spanish (Mexican)"}, {0x080C, "French (Belgian)"}, {0x0810, "Italian (Swiss)"},
    {0x0813, "Dutch (Belgian)"}, {0x0814, "Norwegian (Nynorsk)"},
    {0x0816, "Portuguese (Standard)"}, {0x081A, "Serbian (Latin)"},
    {0x081D, "Swedish (Finland)"}, {0x082C, "Azeri (Cyrillic)"},
    {0x083E, "Malay (Brunei Darussalam)"}, {0x0843, "Uzbek (Cyrillic)"},
    {0x0C01, "Arabic (Egypt)"}, {0x0C04, "Chinese (Hong Kong)"}, {0x0C07, "German (Austrian)"},
    {0x0C09, "English (Australian)"}, {0x0C0A, "Spanish (Modern Sort)"},
    {0x0C0C, "French (Canadian)"}, {0x0C1A, "Serbian (Cyrillic)"}, {0x1001, "Arabic (Libya)"},
    {0x1004, "Chinese (Singapore)"}, {0x1007, "German (Luxembourg)"},
    {0x1009, "English (Canadian)"}, {0x100A, "Spanish (Guatemala)"},
    {0x100C, "French (Swiss)"}, {0x1401, "Arabic (Algeria)"}, {0x1404, "Chinese (Macau)"},
    {0x1407, "German (Liechtenstein)"}, {0x1409, "English (New Zealand)"},
    {0x140A, "Spanish (Costa Rica)"}, {0x140C, "French (Luxembourg)"},
    {0x1801, "Arabic (Morocco)"}, {0x1809, "English (Irish)"}, {0x180A, "Spanish (Panama)"},
    {0x180C, "French (Monaco)"}, {0x1C01, "Arabic (Tunisia)"},
    {0x1C09, "English (South Africa)"}, {0x1C0A, "Spanish (Dominican Republic)"},
    {0x2001, "Arabic (Oman)"}, {0x2009, "English (Jamaica)"}, {0x200A, "Spanish (Venezuela)"},
    {0x2401, "Arabic (Yemen)"}, {0x2409, "English (Caribbean)"},
    {0x240A, "Spanish (Colombia)"}, {0x2801, "Arabic (Syria)"}, {0x2809, "English (Belize)"},
    {0x280A, "Spanish (Peru)"}, {0x2C01, "Arabic (Jordan)"}, {0x2C09, "English (Trinidad)"},
    {0x2C0A, "Spanish (Argentina)"}, {0x3001, "Arabic (Lebanon)"},
    {0x3009, "English (Zimbabwe)"}, {0x300A, "Spanish (Ecuador)"}, {0x3401, "Arabic (Kuwait)"},
    {0x3409, "English (Philippines)"}, {0x340A, "Spanish (Chile)"}, {0x3801, "Arabic (UAE)"},
    {0x380A, "Spanish (Uruguay)"}, {0x3C01, "Arabic (Bahrain)"},
    {0x3C0A, "Spanish (Paraguay)"}, {0x4001, "Arabic (Qatar)"}, {0x400A, "Spanish (Bolivia)"},
    {0x440A, "Spanish (El Salvador)"}, {0x480A, "Spanish (Honduras)"},
    {0x4C0A, "Spanish (Nicaragua)"}, {0x500A, "Spanish (Puerto Rico)"},
};
static_assert(sizeof(kLanguageNames) / sizeof(kLanguageNames[0]) == 126);

// The initializer_list only refers to its elements and does not own them. That works for the
// namespace-scope table below, whose element arrays live as long as the table; a LangCharset built
// inside a function and returned would be left with dangling ids.
struct LangCharset {
  uint8_t code;
  std::initializer_list<uint16_t> ids;
};

// Each row maps one charset code to the language ids that use it; the hex codes are the same
// values as the character codes elsewhere, for example 0x35 is '5'. The first row holding an id
// wins, so an id belongs in one row.
const LangCharset kLangCharsets[] = {
    {0x20, {0x0403, 0x0406, 0x0407, 0x0409, 0x040A, 0x040B, 0x040C, 0x040F, 0x0410, 0x0413,
            0x0414, 0x0416, 0x041D, 0x0421, 0x042D, 0x0436, 0x0438, 0x043E, 0x0441, 0x0807,
            0x0809, 0x080A, 0x080C, 0x0810, 0x0813, 0x0814, 0x0816, 0x081D, 0x083E, 0x0C07,
            0x0C09, 0x0C0A, 0x0C0C, 0x1007, 0x1009, 0x100A, 0x100C, 0x1407, 0x1409, 0x140A,
            0x140C, 0x1809, 0x180A, 0x180C, 0x1C09, 0x1C0A, 0x2009, 0x200A, 0x2409, 0x240A,
            0x2809, 0x280A, 0x2C09, 0x2C0A, 0x3009, 0x300A, 0x3409, 0x340A, 0x380A, 0x3C0A,
            0x400A, 0x440A, 0x480A, 0x4C0A, 0x500A}},
    {0x21, {0x0405, 0x040E, 0x0415, 0x0418, 0x041A, 0x041B, 0x041C, 0x041F, 0x0424, 0x0425,
            0x0426, 0x0427, 0x042C, 0x0443, 0x081A}},
    {0x27, {0x0402, 0x0419, 0x0422, 0x0423, 0x042F, 0x043F, 0x0444, 0x082C, 0x0843, 0x0C1A}},
    {0x30, {0x0401, 0x0801, 0x0C01, 0x1001, 0x1401, 0x1801, 0x1C01, 0x2001, 0x2401, 0x2801,
            0x2C01, 0x3001, 0x3401, 0x3801, 0x3C01, 0x4001, 0x0429}},
    {0x3B, {0x0404, 0x0C04, 0x1404}},
    {0x3D, {0x0804, 0x1004}},
    {0x44, {0x0439, 0x044E, 0x044F, 0x0457}},
    {0x22, {0x042A}},
    {0x24, {0x0408}},
    {0x2C, {0x0437}},
    {0x2E, {0x040D}},
    {0x32, {0x0420}},
    {0x34, {0x041E}},
    {0x35, {0x0411}},
    {0x39, {0x0412}},
    {0x49, {0x0449}},
    {0x2A, {0x042B}},
};

// Appends one run of classified bytes, flushing when the code changes.
class RunWriter {
 public:
  // Keeps a reference, so the string must outlive the writer.
  RunWriter(ZStr& s) : m_s(s) {}
  // Appends a run still pending when the writer goes out of scope. After Written() the byte list
  // is empty and this does nothing.
  ~RunWriter() { Flush(); }

  void Add(uint8_t code, const uint8_t* p, int n) {
    // The flush has to come before m_code changes, because Flush writes the pending bytes under
    // the old code. The bytes 'A', 'B', 0x09 thus become an ANSI run of two bytes and a control
    // run of one.
    if (code != m_code) Flush();
    m_code = code;
    m_bytes.insert(m_bytes.end(), p, p + n);
  }
  void Flush() {
    if (!m_bytes.empty()) {
      // Counts what the string reports as appended, not what was handed in.
      m_written += PutClassifiedRun(m_s, m_code, m_bytes.data(), static_cast<int32_t>(m_bytes.size()));
      m_bytes.clear();
    }
  }
  int32_t Written() {
    // Without this flush the last run would be missing from the total, since a run is otherwise
    // written only when the code changes.
    Flush();
    return m_written;
  }

 private:
  ZStr& m_s;
  // The starting value has no effect: nothing is pending at the first Add, which then sets the
  // code.
  uint8_t m_code = kCodeAnsi;
  std::vector<uint8_t> m_bytes;
  int32_t m_written = 0;
};

// Bytes below 0x80 as Shift-JIS and the other double-byte texts store them.
void AddLowByte(RunWriter& w, const uint8_t* p) {
  // The byte is passed on unshifted even when it is a control, because PutClassifiedRun does the
  // raising. A line feed counts as text here and stays 0x0A, while a tab goes into a control run.
  uint8_t code = (*p >= 0x20 || *p == '\n') ? kCodeAnsi : kCodeControl;
  w.Add(code, p, 1);
}

// The gap from 0xA0 to 0xDF is where Shift-JIS keeps its single-byte half-width katakana.
// PutShiftJisBytes gives such bytes, and other high bytes that are no lead, the kCodeHankaku
// class.
bool IsShiftJisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

// --- tables ---

bool IsWgl4Symbol(uint32_t u) {
  // The comparison runs in 32 bits. Narrowing u to the table's 16 bits instead would make 0x10192
  // match the entry 0x0192.
  return std::binary_search(kSymbols.begin(), kSymbols.end(), u,
                            [](uint32_t a, uint32_t b) { return a < b; });
}

bool IsCjkCodePoint(uint32_t u) {
  for (const Range& r : kCjkBlocks) {
    if (u >= r.from && u <= r.to) return true;
  }
  return false;
}

uint8_t CharsetOfLangId(uint32_t langId) {
  for (const LangCharset& lc : kLangCharsets) {
    for (uint16_t id : lc.ids) {
      if (id == langId) return lc.code;
    }
  }
  // An id in no row gets the general 16-bit code, so callers such as GetKeyboardCharset need no
  // failure case.
  return kCodeUni16x2;
}

const char* GetLanguageNameText(uint32_t langId) {
  for (const LangName& n : kLanguageNames) {
    if (n.id == langId) return n.name;
  }
  return nullptr;
}

void GetLanguageName(uint32_t langId, ZStr& out) {
  const char* name = GetLanguageNameText(langId);
  out.SetText(name ? name : "");
}

void ZStr::SetCharsetName(uint8_t code) {
  const char* name = GetCharsetNameText(code);
  if (name) {
    SetText(name);
  } else {
    // A code without a name is shown as hex in brackets, so 0xF9 would read "(F9)".
    SetFormatted(MakePrintfUIntFormatter("(%X)", code));
  }
}

// Two rules matter to DecodeTaggedText, the user of this table: a row with a code page has width
// 1, because the unit is cut to one byte before decoding, and no width is 0, because the read
// position advances by it. The code alone does not identify the page: '!' stands for 1250, 1254
// and 1257.
ZTagCharset TagToCharset(uint8_t tag) {
  switch (tag) {
    case 0x00: return {kCodeRaw, 1, 0};
    case '!': return {'6', 1, 0};
    case '"': return {'5', 2, 0};
    case '#': return {'b', 1, 0};
    case '%': return {'!', 1, 1250};
    case '&': return {'\'', 1, 1251};
    case '\'': return {'$', 1, 1253};
    case '(': return {'!', 1, 1254};
    case ')': return {'.', 1, 1255};
    case '*': return {'0', 1, 1256};
    case '+': return {'!', 1, 1257};
    case ',': return {'"', 1, 1258};
    case '0': return {'9', 2, 0};
    case '1': return {'=', 2, 0};
    case '2': return {';', 2, 0};
    case '3': return {'4', 1, 874};
    case 0xF9: return {0xF9, 4, 0};
    case 0xFA: return {0xFA, 2, 0};
    case 0xFB: return {0xF8, 4, 0};
    case 0xFC: return {0xFC, 1, 0};
    case 0xFD: return {0xFD, 2, 0};
    case 0xFE: return {0xFE, 1, 0};
    case 0xFF: return {0xFF, 1, 0};
    // Unlisted tags read as plain ANSI bytes. DecodeTaggedText relies on this for its starting
    // state, since 0x20 has no row.
    default: return {kCodeAnsi, 1, 0};
  }
}

// --- plain bytes into strings ---

int32_t PutClassifiedRun(ZStr& s, uint8_t code, const uint8_t* bytes, int32_t count) {
  if (!bytes || count <= 0) return 0;
  if (code == kCodeControl) {
    // Raised in a copy because the input is const. A tab 0x09 is stored as 0x29, and
    // WalkPlainBytes subtracts the same 0x20 on the way out.
    std::vector<uint8_t> raised(bytes, bytes + count);
    for (uint8_t& b : raised) b = static_cast<uint8_t>(b + 0x20);
    ZStrView v{kCodeControl, kCodeControl, raised.data(), count, count};
    return s.PutView(v, 1);
  }
  int width = GetCharsetWidth(code);
  // The last field is the character count: six bytes of a two-byte code are three characters. The
  // byte count should be a multiple of the width, which the splitters ensure by adding pairs
  // whole.
  ZStrView v{code, code, bytes, count, count / width};
  return s.PutView(v, 1);
}

int32_t PutAnsiBytes(ZStr& s, const uint8_t* bytes, int32_t count, bool lfIsText) {
  if (!bytes || count <= 0) return 0;
  RunWriter w(s);
  for (int32_t i = 0; i < count; ++i) {
    // Only the line feed depends on the flag. With lfIsText, CR LF becomes a control run and a
    // text run; without it both bytes share one control run. Bytes from 0x80 up stay ANSI.
    bool text = bytes[i] >= 0x20 || (lfIsText && bytes[i] == '\n');
    w.Add(text ? kCodeAnsi : kCodeControl, bytes + i, 1);
  }
  return w.Written();
}

// Reads left to right and decides from the current byte whether a second one belongs to it. The
// bytes 0x82 0xA0 0xB1 0x41 give one pair, one half-width katakana and one ANSI letter.
int32_t PutShiftJisBytes(ZStr& s, const uint8_t* bytes, int32_t count) {
  if (!bytes || count <= 0) return 0;
  RunWriter w(s);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t b = bytes[i];
    if (IsShiftJisLead(b)) {
      // A pair needs its trail inside the input and in the trail range; a lead byte without
      // one stays a plain byte, so the bytes come back out as they went in.
      if (i + 1 < count && bytes[i + 1] >= 0x40) {
        w.Add(kCodeShiftJis, bytes + i, 2);
        // Steps over the trail byte. Left in place it would be classified again: in 0x83 0x5C the
        // second byte would come out as a separate backslash.
        ++i;
      } else {
        w.Add(kCodeAnsi, bytes + i, 1);
      }
    } else if (b >= 0x80) {
      w.Add(kCodeHankaku, bytes + i, 1);
    } else {
      AddLowByte(w, bytes + i);
    }
  }
  return w.Written();
}

int32_t PutDbcsBytes(ZStr& s, const uint8_t* bytes, int32_t count, uint8_t code) {
  if (!bytes || count <= 0) return 0;
  RunWriter w(s);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t b = bytes[i];
    if (b >= 0x80) {
      // Unlike Shift-JIS, any byte from 0x80 up may open a pair here. In 0x81 0x0A the second byte
      // is below 0x40, so 0x81 is kept as a plain byte and the line feed is read on its own in the
      // next round.
      if (i + 1 < count && bytes[i + 1] >= 0x40) {
        w.Add(code, bytes + i, 2);
        ++i;
      } else {
        w.Add(kCodeAnsi, bytes + i, 1);
      }
    } else {
      AddLowByte(w, bytes + i);
    }
  }
  return w.Written();
}

// The language values are those GetTextLanguage returns, plus kLangAnsiLfControl, the one choice
// that stores line feeds as controls. Values without a case are read as ANSI with line feeds as
// text.
int32_t PutLanguageBytes(ZStr& s, const uint8_t* bytes, int32_t count, int language) {
  switch (language) {
    case kLangAnsiLfControl: return PutAnsiBytes(s, bytes, count, false);
    case kLangJapanese: return PutShiftJisBytes(s, bytes, count);
    case kLangKorean: return PutDbcsBytes(s, bytes, count, kCodeKorean);
    case kLangSimplifiedChinese: return PutDbcsBytes(s, bytes, count, kCodeGbk);
    case kLangTraditionalChinese: return PutDbcsBytes(s, bytes, count, kCodeBig5);
    default: return PutAnsiBytes(s, bytes, count, true);
  }
}

// --- strings into plain bytes ---

namespace {
// Walks the plain bytes of a string; emit(byte) returns false to stop.
template <typename Emit>
void WalkPlainBytes(const ZStr& s, Emit emit) {
  const uint8_t* p = s.Buffer();
  int32_t n = s.Length();
  // Text before the first escape is single-byte ANSI.
  uint8_t code = kCodeAnsi;
  int width = 1;
  int32_t pos = 0;
  while (p && pos < n) {
    // Tested at unit boundaries only, so the second byte of a pair may equal the escape mark
    // without being taken for one. An escape takes three bytes, with the new code in the middle
    // one.
    if (p[pos] == kEscape && pos + 3 <= n) {
      code = p[pos + 1];
      width = GetCharsetWidth(code);
      pos += 3;
      continue;
    }
    // An incomplete unit at the end is left out.
    if (pos + width > n) break;
    if (code == kCodeControl) {
      uint8_t b = p[pos];
      if (b == kControlCrLf) {
        // The second argument of emit is the number of bytes left in this unit, the current one
        // included. CR LF passes 2 and then 1, so a receiver short of room can refuse it before
        // the CR is written.
        if (!emit('\r', 2) || !emit('\n', 1)) return;
      } else if (b != kControlDroppedMark) {
        if (!emit(static_cast<uint8_t>(b - 0x20), 1)) return;
      }
    } else {
      for (int i = 0; i < width; ++i) {
        if (!emit(p[pos + i], width - i)) return;
      }
    }
    pos += width;
  }
}

// Uses the same walk as CopyStrToBytes, so the count equals the bytes that method writes when it
// has room.
int32_t PlainByteCount(const ZStr& s) {
  int32_t n = 0;
  WalkPlainBytes(s, [&](uint8_t, int) {
    ++n;
    return true;
  });
  return n;
}
}  // namespace

int32_t CopyStrToBytes(const ZStr& s, uint8_t* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  int32_t written = 0;
  // Room is checked before every write, for the whole unit (CR LF or a double-byte pair), and a
  // byte is always kept for the zero.
  WalkPlainBytes(s, [&](uint8_t b, int left) {
    // With size 4 and 2 bytes written, a pair asks for 2 + 2 > 3 and the walk stops, leaving two
    // bytes and the zero. Once the first byte of a unit passes, the second does too, as written
    // grows by what left loses.
    if (written + left > size - 1) return false;
    buffer[written++] = b;
    return true;
  });
  buffer[written] = 0;
  return written;
}

int32_t ZMem::AssignPlainBytes(const ZStr& string) {
  if (IsReadOnly()) return 0;
  if (static_cast<const ZMem*>(&string) == this) {
    ZStr copy(string);  // the buffer we read is the one we replace
    // Recurses once only, because the copy is a different object.
    return AssignPlainBytes(copy);
  }
  // Sized from the converted length: CR LF is one character but two bytes.
  int32_t need = PlainByteCount(string);
  // Reserve rounds up to 32-byte steps and drops the old content: 31 bytes of text ask for 32 and
  // get a capacity of 64. A fixed buffer is not grown, and the text is cut to fit it.
  if (IsOwned()) Reserve(need + 1, false);
  if (!m_buffer) return 0;
  // One more than the capacity may be passed because two bytes are kept behind it. The text can
  // fill the whole capacity and the zero then lands just past it.
  int32_t n = CopyStrToBytes(string, m_buffer, m_capacity + 1);
  m_length = n;
  m_count = n;
  return n;
}

// --- UTF-16 without code pages ---

ZCodedChar EncodeWideCharRaw(uint32_t unit, uint8_t code) {
  // Line feed and carriage return have control values of their own, so both must be tested before
  // the general rule for units below 0x20.
  if (unit == '\n') return {kControlLf, kCodeControl};
  if (unit == '\r') return {kControlCr, kCodeControl};
  if (unit < 0x20) return {unit + 0x20, kCodeControl};
  // No classification takes place: the caller's code is stored with a 16-bit packed value,
  // whatever the unit is. EncodeWideChar is the method that chooses a code.
  return {PackCode16(unit), code};
}
