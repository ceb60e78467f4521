// ZStr, the one string of the system: runs of several charsets in one byte buffer, each run in
// the fixed width of its charset code, separated by 3-byte escapes (ESC, new code, previous code).
// Plain ANSI text (code ' ') needs no escape; a string always ends with ' ' in force.
#pragma once

#include <cstdint>

#include "foundation/byte_buffer.h"

struct ZFormatter;
class ZStr;

// The escape byte that starts a change of charset.
inline constexpr uint8_t kEscape = 0x1B;

// Charset codes with a meaning of their own (the full table is behind GetCharsetWidth,
// GetCharsetFlags and ZStr::SetCharsetName).
enum : uint8_t {
  kCodeAnsi = 0x20,       // ' ' plain ANSI bytes
  kCodeLatin = 0x21,      // '!' packed Latin
  kCodeVietnamese = 0x22, // '"' packed Latin for Vietnamese
  kCodeLatinExt = 0x23,   // '#' Latin, 4-byte packed
  kCodeShiftJis = 0x35,   // '5' Shift-JIS pairs
  kCodeHankaku = 0x36,    // '6' half-width kana bytes
  kCodeKorean = 0x39,     // '9' Korean pairs
  kCodeBig5 = 0x3B,       // ';' Traditional Chinese pairs
  kCodeGbk = 0x3D,        // '=' Simplified Chinese pairs
  kCodeSymbolWin = 0x62,  // 'b' single-byte symbol font
  kCodeRaw = 0xF0,        // a raw byte written without escape
  kCodeUni16x4 = 0xF7,    // 16-bit values, 4-byte packed
  kCodeUni32 = 0xF8,      // code points beyond 16 bits, 4-byte form
  kCodeUni16x2 = 0xFA,    // values up to 0x3FFF, 2-byte packed
  kCodeControl = 0xFC,    // control byte + 0x20; 0x40 is CR LF, 0x41 a dropped mark
  kCodeMark = 0xFD,       // mark-glyph codes
  kCodeMarkup = 0xFF,     // uncounted markup command segments
};

// Units under kCodeControl with a meaning of their own.
enum : uint8_t {
  kControlLf = 0x2A,
  kControlCr = 0x2D,
  kControlCrLf = 0x40,
  kControlDroppedMark = 0x41,
};

// Bytes of one unit under a code: 1, 2 or 4 (1 for every code below 0x20).
int GetCharsetWidth(uint8_t code);
// 0 native form, 2 packed Unicode value, 4 a full code point (0xF8, in the 4-byte packed form);
// 0 below 0x20.
int GetCharsetFlags(uint8_t code);
// The script-class name of a code, null for a code without a name.
const char* GetCharsetNameText(uint8_t code);

// Packed forms of Unicode values that contain no byte below 0x20.
uint32_t PackCode16(uint32_t value);
uint32_t UnpackCode16(uint32_t packed);
// The 4-byte form holds 16-bit values; the plane of a code point beyond 16 bits goes in the low
// five bits of the second byte (0x80 for plane 0), so every code point packs without a low byte.
uint32_t PackCode32(uint32_t value);
uint32_t UnpackCode32(uint32_t packed);
// A stored unit's Unicode value for a packed code (property not 0), the unit itself otherwise.
uint32_t UnpackUnit(uint32_t unit, uint8_t code);
// The unit for a Unicode value in a packed code's form, the value itself for other codes.
uint32_t PackUnit(uint32_t value, uint8_t code);

// Makes a unit safe to store: a one-byte ESC becomes its control character (an ESC unit would
// read back as the start of an escape). False for a unit that cannot be stored: 0, a one-byte
// 0, or a multi-byte unit with a byte below 0x20 in it.
bool NormalizeStoredUnit(uint32_t* value, uint8_t* code);
// Whether a unit of 2 or 4 bytes (big-endian in `unit`) holds no byte below 0x20.
bool IsStorableMultiByteUnit(uint32_t unit, int width);

// One character: the unit as stored (packed values included) and its charset code.
struct ZCodedChar {
  uint32_t value = 0;
  uint8_t code = kCodeAnsi;

  bool NotEqual(const ZCodedChar& other) const;
  bool AtLeast(const ZCodedChar& other) const;
  bool operator==(const ZCodedChar& other) const { return !NotEqual(other); }
};

// -1, 0 or 1: code first, then value (unsigned).
int CompareCodedChars(const ZCodedChar& a, const ZCodedChar& b);

// Text-language codes of plain bytes.
enum : int {
  kLangAnsiLfControl = 0,  // single-byte text in which LF is a control character
  kLangAnsi = 256,
  kLangJapanese = 512,
  kLangKorean = 513,
  kLangSimplifiedChinese = 514,
  kLangTraditionalChinese = 515,
};

// A run of bytes to copy into a string. End code 0 means plain bytes in the text language named
// by the begin code; otherwise the bytes are in the string format (escapes inside are kept).
struct ZStrView {
  int32_t beginCode = kCodeAnsi;
  int32_t endCode = kCodeAnsi;
  const uint8_t* bytes = nullptr;
  int32_t byteCount = 0;
  int32_t charCount = 0;

  // Plain bytes of a text language (kLang...), classified when copied.
  void SetPlainText(int language, const char* text);
  // A markup command segment: codes 0xFF, no characters.
  void SetCommand(const char* text);
};

// A span of a string, or of raw single-byte text (offset -1). The leading and trailing escapes of
// a whole string lie outside its range.
struct ZStrRange {
  const ZStr* string = nullptr;
  const uint8_t* raw = nullptr;  // the bytes of a raw range
  int32_t first = 1;             // 1-based index of the first character
  int32_t offset = 0;            // byte offset of the first byte, -1 for a raw range
  int32_t charCount = 0;
  int32_t byteCount = 0;
  uint8_t beginCode = kCodeAnsi;
  uint8_t endCode = kCodeAnsi;

  bool IsRaw() const { return offset == -1; }
  // The whole string (a raw range stays unchanged).
  void SetWhole(const ZStr& s);
  // n single-byte characters of code ' ' (ignored when the range is already raw).
  void SetRawText(const char* text, int32_t n);
  void Copy(const ZStrRange& other);
  // Copies into this range unless it is raw; returns a copy of the result.
  ZStrRange Assign(const ZStrRange& other);
  ZStrView ToView() const;
  // Sign of a - b over the characters in order, then the character counts.
  static int Compare(const ZStrRange& a, const ZStrRange& b);
};

// The string. Positions are 1-based; append flag 0 replaces, 1 appends. Writers return the
// bytes or characters written and 0 when refused; a read-only string never changes.
class ZStrData : public ZMem {
 public:
  ZStrData() = default;
};

class ZStr : public ZStrData {
 public:
  ZStr();
  // A growable copy of a C string taken as plain ' ' bytes.
  explicit ZStr(const char* text);
  explicit ZStr(const ZStrRange& range);
  explicit ZStr(const ZFormatter& formatter);
  ZStr(const ZStr& other);
  ZStr(ZStr&& other) noexcept;
  ZStr& operator=(const ZStr& other);
  ZStr& operator=(ZStr&& other) noexcept;
  ~ZStr() override;

  // Re-construction in place (the current content is released first).
  // Read-only view over a C string: flags 5, length = capacity = count = its length.
  void ConstructTextView(const char* text);
  // Fixed buffer of `size` bytes, never freed; two bytes are kept back for the terminator.
  void ConstructOverBuffer(void* buffer, int32_t size);
  void ConstructCopy(const ZStr& other);
  void ConstructFromRange(const ZStrRange& range);
  void ConstructFormatted(const ZFormatter& formatter);

  int32_t CharCount() const { return m_count; }
  bool IsEmpty() const { return m_length == 0; }

  // Core reading and writing.
  void Clear();
  void SetCharCount(int32_t n);
  uint32_t ReadUnit(int width, int32_t pos) const;
  void WriteUnit(int32_t pos, uint32_t value, int width);
  int32_t PutChar(uint32_t value, uint8_t code, int append);
  int32_t AppendChar(uint32_t value, uint8_t code) { return PutChar(value, code, 1); }
  int32_t PutView(const ZStrView& view, int append);
  int32_t AssignView(ZStrView view) { return PutView(view, 0); }
  int32_t AppendView(ZStrView view) { return PutView(view, 1); }
  int32_t PutText(const char* text, int append);
  int32_t SetText(const char* text) { return PutText(text, 0); }
  ZStrView GetView() const;
  ZStr& CopyTo(ZStr& destination) const;
  ZStr& AppendTo(ZStr& destination) const;
  ZStrRange WholeRange() const;
  int32_t StoreRange(const ZStrRange& range, int append);
  int32_t SetRange(const ZStrRange& range, int append) { return StoreRange(range, append); }
  // The raw format (escapes included), zero-terminated at the length when writable.
  const char* CStr();
  // Counts the units of bytes written straight into the buffer, closes an open charset. The
  // text ends at a zero byte, a cut unit or escape, or a multi-byte unit with a byte below 0x20.
  int32_t Recount();
  // Sum of the unit widths: the display width in half-width columns.
  int32_t ColumnCount() const;
  int32_t PushEscape(uint8_t newCode, uint8_t previousCode);
  int32_t SetEscapeAt(int32_t pos, uint8_t newCode, uint8_t previousCode);
  // The code in force after the last unit before a closing escape, ' ' when none.
  uint8_t EndCode() const;

  // Ordering, case, trimming, substrings.
  int Compare(const ZStr& other, int fold) const;
  static int CompareText(const char* text, const ZStr& string);
  static bool Equals(const ZStr& a, const ZStr& b);
  void MakeUpper();
  void MakeLower();
  void TrimChar(uint32_t value, uint8_t code, int sides);
  void TrimBoth(uint32_t value, uint8_t code) { TrimChar(value, code, 3); }
  int32_t ReplaceChar(uint32_t value, uint8_t code, uint32_t newValue, uint8_t newCode);
  int32_t CountChar(uint32_t value, uint8_t code) const;
  ZStrRange Mid(int32_t start, int32_t n) const;
  ZStrRange MidFrom(int32_t start) const;
  ZStrRange Left(int32_t n) const;
  int32_t FindChar(uint32_t value, uint8_t code) const;
  static ZCodedChar CharAt(const ZStr& string, int32_t index);
  void SetDebugDump(const ZStr& source);

  // Formatting and numbers.
  ZStr& SetFormatted(const ZFormatter& formatter);
  ZStr& AssignFormatted(const ZFormatter& formatter) { return SetFormatted(formatter); }
  ZStr& AppendFormatted(const ZFormatter& formatter);
  // Sign and digits in the radix; overflow wraps modulo 2^32 on purpose.
  void ParseInteger(int radix, int32_t* asInt, uint32_t* asUInt) const;
  int32_t ToInt(int radix) const;
  uint32_t ToUInt(int radix) const;
  float ToFloat() const;
  double ToDouble() const;

  // Charset names.
  void SetCharsetName(uint8_t code);

  bool operator==(const ZStr& other) const { return Equals(*this, other); }

 private:
  // Removes a closing escape at the end; returns the code in force there.
  uint8_t OpenEnd();
};

// A string with its storage right after the object: `N` usable bytes, never allocated.
template <int N>
class ZStrInline : public ZStr {
 public:
  ZStrInline() { ConstructOverBuffer(m_storage, N + 2); }
  // Copies keep to the inline storage: what does not fit is not written.
  explicit ZStrInline(const ZStr& other) : ZStrInline() { other.CopyTo(*this); }
  ZStrInline(const ZStrInline& other) : ZStrInline() { other.CopyTo(*this); }
  ZStrInline& operator=(const ZStrInline& other) {
    if (this != &other) other.CopyTo(*this);
    return *this;
  }
  using ZStr::operator=;

 private:
  uint8_t m_storage[N + 2] = {};
};
using ZStrInline10 = ZStrInline<10>;
using ZStrInline20 = ZStrInline<20>;
using ZStrInline50 = ZStrInline<50>;

// Walks the units of a string's bytes, the escapes changing the code in force: calls
// visit(code, value, offset, width) for each whole unit (value its bytes big-endian, offset its
// first byte) until one returns false or a unit is cut short by the end.
template <class Visit>
void ForEachUnit(const uint8_t* bytes, int32_t length, Visit&& visit) {
  uint8_t code = kCodeAnsi;
  int32_t p = 0;
  while (p < length) {
    if (bytes[p] == kEscape && p + 2 < length) {
      code = bytes[p + 1];
      p += 3;
      continue;
    }
    const int w = GetCharsetWidth(code);
    if (p + w > length) return;
    uint32_t v = 0;
    for (int i = 0; i < w; ++i) v = (v << 8) | bytes[p + i];
    if (!visit(code, v, p, w)) return;
    p += w;
  }
}

// Byte runs: two empty runs are equal, a null first run sorts before, a null second after;
// bytes compare as signed 8-bit values, then the shorter run first.
int CompareBytes(const void* p, int32_t n, const void* q, int32_t m);
int CompareCStrings(const char* p, const char* q);
// Case of one character; only the Latin codes (' ', '!', '"', '#') have case here.
void ToUpperCodedChar(ZCodedChar* out, const ZCodedChar& in);
void ToLowerCodedChar(ZCodedChar* out, const ZCodedChar& in);
// The word-delimiter test of the text editor (packed values unpacked first).
bool IsWordDelimiter(const ZCodedChar& c);
// A printable dump of a string's bytes into size bytes; returns the bytes written.
int32_t DumpStrBytes(const ZStr& source, uint8_t* buffer, int32_t size);

// A string from a UTF-8 source literal, through UTF-16 and WideToStr with the ANSI charset:
// the way to write the Japanese twin of a user text in a source file.
ZStr StrFromUtf8(const char* utf8);
