/*
 * Keeps text that mixes charsets in one byte buffer, as runs of units separated by three-byte
 * escapes: ESC, the new code, the code left behind. Text that ends outside kCodeAnsi is closed
 * with an escape back to it, so the last three bytes tell a writer which charset it can resume.
 * PutChar and PutView share one order: secure the room, take the closing escape off, switch
 * charset if needed, write, close again. Copies, ranges and plain text come down to PutView, and
 * Recount rebuilds length and count from the raw bytes. Positions passed in are 1-based, and
 * writers leave read-only strings unchanged.
 */
#include "foundation/mixed_string.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/charset.h"
#include "foundation/formatter.h"

namespace {

// Nonzero flags mean that units of the code are stored packed (see PackUnit); width is the bytes
// per unit, and name stays null for an unnamed code.
struct CodeInfo {
  uint8_t width;
  uint8_t flags;
  const char* name;
};

// Width, property and script-class name of every charset code.
struct CodeTable {
  CodeInfo info[256];

  constexpr CodeTable() : info() {
    // Unlisted codes get width 1, so a scan that meets one still moves forward.
    for (int c = 0; c < 256; ++c) info[c] = {1, 0, nullptr};
    struct Named {
      uint8_t code, width, flags;
      const char* name;
    };
    const Named named[] = {
        {0x20, 1, 0, "Latin (Basic)"},
        {0x21, 2, 2, "Latin"},
        {0x22, 2, 2, "Vietnamese"},
        {0x23, 4, 2, "Latin (Ext)"},
        {0x24, 2, 2, "Greek"},
        {0x25, 2, 2, "Greek Ploytonic"},
        {0x26, 2, 2, "Greek (Ext)"},
        {0x27, 2, 2, "Cyrillic"},
        {0x28, 2, 2, "Cyrillic (Ext)"},
        {0x29, 2, 2, "IPA"},
        {0x2A, 2, 2, "Armenian"},
        {0x2B, 2, 2, "Georgian Mkhedruli"},
        {0x2C, 2, 2, "Georgian Khutsuri"},
        {0x2D, 2, 2, "Georgian"},
        {0x2E, 2, 2, "Hebrew"},
        {0x2F, 4, 2, "Hebrew (Ext)"},
        {0x30, 2, 2, "Arabic"},
        {0x31, 4, 2, "Arabic (Ext)"},
        {0x32, 2, 2, "Urdu"},
        {0x33, 4, 2, "Urdu (Ext)"},
        {0x34, 2, 2, "Thai"},
        {0x35, 2, 0, "Japanese Kanji"},
        {0x36, 1, 0, "Japanese Hankaku"},
        {0x37, 4, 2, "Jananese (UC4)"},
        {0x38, 4, 2, "Kanbun"},
        {0x39, 2, 0, "Korean"},
        {0x3A, 4, 2, "Korean (UC4)"},
        {0x3B, 2, 0, "Traditional Chinese"},
        {0x3C, 4, 2, "Traditional Chinese (UC4)"},
        {0x3D, 2, 0, "Simplified Chinese"},
        {0x3E, 4, 2, "Simplified Chinese (UC4)"},
        {0x3F, 4, 2, "Yijing Hexagram"},
        {0x40, 4, 2, "CJK"},
        {0x41, 2, 2, "Kangxi"},
        {0x42, 2, 2, "Syriac"},
        {0x43, 2, 2, "Thaana"},
        {0x44, 2, 2, "Devanagari"},
        {0x45, 2, 2, "Bengali"},
        {0x46, 2, 2, "Gurumikhi"},
        {0x47, 2, 2, "Gujarati"},
        {0x48, 2, 2, "Oriya"},
        {0x49, 2, 2, "Tamil"},
        {0x4A, 2, 2, "Telugu"},
        {0x4B, 2, 2, "Kannada"},
        {0x4C, 2, 2, "Malayalam"},
        {0x4D, 2, 2, "Sinhala"},
        {0x4E, 2, 2, "Lao"},
        {0x4F, 2, 2, "Tibetan"},
        {0x50, 2, 2, "Myanmar"},
        {0x51, 2, 2, "Ethiopic"},
        {0x52, 2, 2, "Cherokee"},
        {0x53, 2, 2, "UC Aboriginal"},
        {0x54, 2, 2, "Ogham"},
        {0x55, 2, 2, "Runic"},
        {0x56, 2, 2, "Tagalog"},
        {0x57, 2, 2, "Hanunoo"},
        {0x58, 2, 2, "Buhid"},
        {0x59, 2, 2, "Tagbanwa"},
        {0x5A, 2, 2, "Khmer"},
        {0x5B, 2, 2, "Mongolian"},
        {0x5C, 2, 2, "Limbu"},
        {0x5D, 2, 2, "Tai Le"},
        {0x5E, 2, 2, "Yi"},
        {0x5F, 2, 2, "Symbol Basic"},
        {0x60, 2, 2, "Symbol (Ext1)"},
        {0x61, 2, 2, "Symbol (Ext2)"},
        {0x62, 1, 0, "Symbol (Windows)"},
        {0x70, 2, 2, "Jananese (UC2)"},
        {0x71, 2, 2, "Korean (UC2)"},
        {0x72, 2, 2, "Traditional Chinese (UC2)"},
        {0x73, 2, 2, "Simplified Chinese (UC2)"},
        {0xF7, 4, 2, "Unicode (16-4)"},
        {0xF8, 4, 4, "Unicode (32-4)"},
        {0xFA, 2, 2, "Unicode (16-2)"},
        {0xFC, 1, 0, "Control"},
        {0xFD, 2, 0, "ZVMark"},
    };
    for (const Named& n : named) info[n.code] = {n.width, n.flags, n.name};
    // Unnamed packed codes 'c' to 'o' ('m' in the 4-byte form); 0xF1 and 0xF9 are 4 bytes wide.
    for (int c = 0x63; c <= 0x6F; ++c) info[c] = {static_cast<uint8_t>(c == 0x6D ? 4 : 2), 2, nullptr};
    // With flags 0 these four-byte units pass through PackUnit and UnpackUnit unchanged.
    info[0xF1] = {4, 0, nullptr};
    info[0xF9] = {4, 0, nullptr};
  }
};

// Built at compile time, so strings constructed during static initialization can already use it.
constexpr CodeTable kCodes;

// Compares addresses as integers because ordering pointers into unrelated blocks is unspecified in
// C++. The end is exclusive.
bool Inside(const uint8_t* block, int32_t size, const void* p) {
  auto b = reinterpret_cast<uintptr_t>(block);
  auto q = reinterpret_cast<uintptr_t>(p);
  return block != nullptr && q >= b && q < b + static_cast<uintptr_t>(size);
}

// Fills from the last byte back, so value bits above the width are dropped: 0x1234 at width 2
// gives 0x12, 0x34.
void PutBE(uint8_t* p, uint32_t value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    p[i] = static_cast<uint8_t>(value);
    value >>= 8;
  }
}

}  // namespace

// The three lookups need no range check, since a uint8_t cannot index past 256 entries. The name
// may be null.
int GetCharsetWidth(uint8_t code) { return kCodes.info[code].width; }
int GetCharsetFlags(uint8_t code) { return kCodes.info[code].flags; }
const char* GetCharsetNameText(uint8_t code) { return kCodes.info[code].name; }

// Raises a low byte under 0x20 out of the control range and records that in bit 14: 0x0410 becomes
// 0xC430. Bit 15 is always set. Only 14 value bits are kept, so values above 0x3FFF do not survive
// the round trip.
uint32_t PackCode16(uint32_t value) {
  uint32_t low = value & 0xFF;
  uint32_t packed = 0x8000 | (value & 0x3F00);
  if (low < 0x20) {
    low += 0x20;
    packed |= 0x4000;
  }
  return packed | low;
}

uint32_t UnpackCode16(uint32_t packed) {
  uint32_t value = (packed & 0x3F00) | (packed & 0xFF);
  // Undoes the raise: 0xC430 gives 0x0430, less 0x20 is 0x0410.
  if (packed & 0x4000) value -= 0x20;
  return value;
}

// Same idea over four bytes: bits 25 and 24 record a raised middle and low byte, and the plane
// keeps five bits. 0x1F600 has low byte 0x00, raised to 0x20, and becomes 0x8181F620.
uint32_t PackCode32(uint32_t value) {
  uint32_t high = (value >> 8) & 0xFF;
  uint32_t low = value & 0xFF;
  uint32_t lead = 0x80;
  if (high < 0x20) {
    high += 0x20;
    lead |= 0x02;
  }
  if (low < 0x20) {
    low += 0x20;
    lead |= 0x01;
  }
  uint32_t plane = 0x80 | ((value >> 16) & 0x1F);
  return (lead << 24) | (plane << 16) | (high << 8) | low;
}

uint32_t UnpackCode32(uint32_t packed) {
  uint32_t high = (packed >> 8) & 0xFF;
  uint32_t low = packed & 0xFF;
  if (packed & (1u << 25)) high -= 0x20;
  if (packed & (1u << 24)) low -= 0x20;
  uint32_t plane = (packed >> 16) & 0x1F;
  // The masks stop a borrow from spilling into the plane when a malformed unit has a raise bit set
  // over a byte below 0x20.
  return (plane << 16) | ((high & 0xFF) << 8) | (low & 0xFF);
}

// Any nonzero flags value selects unpacking. Every flagged code in the table is 2 or 4 bytes wide,
// so the two packed forms cover them all.
uint32_t UnpackUnit(uint32_t unit, uint8_t code) {
  if (GetCharsetFlags(code) == 0) return unit;
  return GetCharsetWidth(code) == 4 ? UnpackCode32(unit) : UnpackCode16(unit);
}

uint32_t PackUnit(uint32_t value, uint8_t code) {
  if (GetCharsetFlags(code) == 0) return value;
  return GetCharsetWidth(code) == 4 ? PackCode32(value) : PackCode16(value);
}

// May rewrite both value and code, so callers must take the width after this call. Multi-byte
// units are checked but not packed here: the caller passes the stored form.
bool NormalizeStoredUnit(uint32_t* value, uint8_t* code) {
  if (*value == 0) return false;
  int width = GetCharsetWidth(*code);
  if (width == 1) {
    auto first = static_cast<uint8_t>(*value);
    if (first == 0) return false;
    // A bare ESC byte among the text would be read as the start of an escape, so it moves to the
    // control code in raised form.
    if (first == kEscape) {
      if (*code == kCodeControl) return false;  // controls are stored raised by 0x20
      *value = kEscape + 0x20;
      *code = kCodeControl;
    }
    return true;
  }
  return IsStorableMultiByteUnit(*value, width);
}

// Looks at the low width bytes only: at width 2, 0xC430 passes and 0x0410 fails on its low byte
// 0x10.
bool IsStorableMultiByteUnit(uint32_t unit, int width) {
  // No byte of a multi-byte unit is a control byte: readers walking backwards look for ESC
  // three bytes before a unit, C-string readers stop at 0, and line-based files split at CR and
  // LF whatever unit holds them. No charset's pairs or packed forms use such bytes.
  for (int i = 0; i < width; ++i)
    if (static_cast<uint8_t>(unit >> (8 * i)) < 0x20) return false;
  return true;
}

bool ZCodedChar::NotEqual(const ZCodedChar& other) const {
  return code != other.code || value != other.value;
}

bool ZCodedChar::AtLeast(const ZCodedChar& other) const {
  return CompareCodedChars(*this, other) >= 0;
}

// The code outranks the value: any unit of code 0x24 sorts before any unit of code 0x27. This is a
// storage order, not an alphabetical one.
int CompareCodedChars(const ZCodedChar& a, const ZCodedChar& b) {
  if (a.code != b.code) return a.code < b.code ? -1 : 1;
  if (a.value != b.value) return a.value < b.value ? -1 : 1;
  return 0;
}

// --- views and ranges ---

void ZStrView::SetPlainText(int language, const char* text) {
  beginCode = language;
  // End code 0 marks bytes still in the language's own encoding; PutView then converts them and
  // does not use charCount, which is only the byte count here.
  endCode = 0;
  bytes = reinterpret_cast<const uint8_t*>(text);
  byteCount = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  charCount = byteCount;
}

void ZStrView::SetCommand(const char* text) {
  beginCode = kCodeMarkup;
  endCode = kCodeMarkup;
  bytes = reinterpret_cast<const uint8_t*>(text);
  byteCount = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  // Markup adds no characters, in line with PutChar and Recount.
  charCount = 0;
}

void ZStrRange::SetWhole(const ZStr& s) {
  // A raw range is left as it is; only Copy replaces one.
  if (IsRaw()) return;
  ZStrView v = s.GetView();
  string = &s;
  raw = nullptr;
  first = 1;
  // Is 3 when the string opens with an escape, else 0. Being an offset and not a pointer, it still
  // works in ToView after the buffer has been reallocated.
  offset = v.bytes && s.Buffer() ? static_cast<int32_t>(v.bytes - s.Buffer()) : 0;
  byteCount = v.byteCount;
  charCount = s.CharCount();
  beginCode = static_cast<uint8_t>(v.beginCode);
  endCode = static_cast<uint8_t>(v.endCode);
}

// Keeps the pointer, so the text must outlive the range and have n readable bytes. A negative n
// counts as 0.
void ZStrRange::SetRawText(const char* text, int32_t n) {
  if (IsRaw()) return;
  string = nullptr;
  raw = reinterpret_cast<const uint8_t*>(text);
  first = 1;
  offset = -1;
  charCount = text ? std::max(n, 0) : 0;
  byteCount = charCount;
  beginCode = kCodeAnsi;
  endCode = kCodeAnsi;
}

void ZStrRange::Copy(const ZStrRange& other) { *this = other; }

ZStrRange ZStrRange::Assign(const ZStrRange& other) {
  if (!IsRaw()) *this = other;
  return *this;
}

// Resolves the offset against the string's current buffer, so the view holds only until that
// buffer moves or changes. Without a base the result is a default view.
ZStrView ZStrRange::ToView() const {
  ZStrView v;
  const uint8_t* base = nullptr;
  if (IsRaw()) {
    base = raw;
  } else if (string && string->Buffer()) {
    base = string->Buffer() + offset;
  }
  if (!base) return v;
  v.bytes = base;
  v.beginCode = beginCode;
  v.endCode = endCode;
  v.byteCount = byteCount;
  v.charCount = charCount;
  return v;
}

// --- ZStr construction ---

ZStr::ZStr() = default;

ZStr::ZStr(const char* text) { SetText(text); }

ZStr::ZStr(const ZStrRange& range) { StoreRange(range, 0); }

ZStr::ZStr(const ZFormatter& formatter) { RunFormatter(*this, formatter, 0); }

// Copies the text into storage of the new string, even when the source merely borrows its buffer.
ZStr::ZStr(const ZStr& other) : ZStrData() { other.CopyTo(*this); }

ZStr::ZStr(ZStr&& other) noexcept : ZStrData() {
  // Only an owned buffer can change hands; borrowed memory belongs to someone else, so its text is
  // copied.
  if (other.IsOwned()) {
    StealFrom(other);
  } else {
    other.CopyTo(*this);
  }
}

ZStr& ZStr::operator=(const ZStr& other) {
  if (this != &other) other.CopyTo(*this);
  return *this;
}

ZStr& ZStr::operator=(ZStr&& other) noexcept {
  if (this == &other) return *this;
  // Both sides must own their buffers: a string set over a fixed buffer has to keep writing into
  // that buffer, so it gets a copy.
  if (IsOwned() && other.IsOwned()) {
    StealFrom(other);
  } else {
    other.CopyTo(*this);
  }
  return *this;
}

ZStr::~ZStr() = default;

void ZStr::ConstructTextView(const char* text) {
  int32_t n = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  // Casting const away relies on kMemReadOnly, which the writers test before touching the bytes.
  // The text is borrowed and must outlive the string.
  ResetTo(reinterpret_cast<uint8_t*>(const_cast<char*>(text)), n, n, kMemReadOnly | kMemFixed);
  // One character per byte: no escape is looked for here.
  m_count = n;
}

void ZStr::ConstructOverBuffer(void* buffer, int32_t size) {
  // Fewer than the two terminator bytes is no buffer at all.
  auto* b = size >= 2 ? static_cast<uint8_t*>(buffer) : nullptr;
  // A 16-byte buffer gives capacity 14. The two bytes held back let CStr and Recount put a zero at
  // m_length even when the text fills the capacity.
  ResetTo(b, b ? size - 2 : 0, 0, kMemFixed);
  if (b) b[0] = 0;
}

void ZStr::ConstructCopy(const ZStr& other) {
  if (this == &other) return;
  ResetTo(nullptr, 0, 0, kMemOwned);
  other.CopyTo(*this);
}

void ZStr::ConstructFromRange(const ZStrRange& range) {
  if (range.string == this) {
    // The range refers to this string's own buffer, which the reset gives up, so its text is saved
    // first.
    ZStr copy(range);
    ResetTo(nullptr, 0, 0, kMemOwned);
    copy.CopyTo(*this);
    return;
  }
  ResetTo(nullptr, 0, 0, kMemOwned);
  StoreRange(range, 0);
}

void ZStr::ConstructFormatted(const ZFormatter& formatter) {
  ResetTo(nullptr, 0, 0, kMemOwned);
  RunFormatter(*this, formatter, 0);
}

// --- core reading and writing ---

void ZStr::Clear() {
  if (IsReadOnly()) return;
  // The bytes stay where they are, and PutView and PutText count on that when given a piece of
  // this same string in replace mode.
  m_length = 0;
  m_count = 0;
}

// The inner max keeps the upper bound from falling below 0, which std::clamp requires.
void ZStr::SetCharCount(int32_t n) { m_count = std::clamp(n, 0, std::max(m_capacity, 0)); }

// Reads big-endian from a 1-based byte position; with length 5 and width 2 the last valid position
// is 4. Returns 0 when out of range.
uint32_t ZStr::ReadUnit(int width, int32_t pos) const {
  if (!m_buffer || width <= 0 || width > 4 || pos < 1 || pos > m_length - width + 1) return 0;
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | m_buffer[pos - 1 + i];
  return v;
}

// Overwrites in place and leaves length and count alone, so the new unit must have the old one's
// width and already be in stored form.
void ZStr::WriteUnit(int32_t pos, uint32_t value, int width) {
  if (IsReadOnly() || !m_buffer || width <= 0 || width > 4 || pos < 1 ||
      pos > m_length - width + 1) {
    return;
  }
  PutBE(m_buffer + pos - 1, value, width);
}

// Gives the charset of the last run, read from the third byte of the closing escape. Looking three
// bytes back is reliable because stored multi-byte units hold no control bytes.
uint8_t ZStr::EndCode() const {
  if (m_buffer && m_length >= 3 && m_buffer[m_length - 3] == kEscape) return m_buffer[m_length - 1];
  return kCodeAnsi;
}

// Leaves the last run open so that it can be extended. Callers secure room beforehand and close
// the run again afterwards.
uint8_t ZStr::OpenEnd() {
  if (m_buffer && m_length >= 3 && m_buffer[m_length - 3] == kEscape) {
    uint8_t previous = m_buffer[m_length - 1];
    m_length -= 3;
    return previous;
  }
  return kCodeAnsi;
}

int32_t ZStr::PushEscape(uint8_t newCode, uint8_t previousCode) {
  if (MakeRoom(3) < 3) return 0;
  m_buffer[m_length] = kEscape;
  m_buffer[m_length + 1] = newCode;
  m_buffer[m_length + 2] = previousCode;
  m_length += 3;
  return 3;
}

// Rewrites an escape already at the position, otherwise inserts one there. A position past the end
// appends at the end, wherever it points.
int32_t ZStr::SetEscapeAt(int32_t pos, uint8_t newCode, uint8_t previousCode) {
  if (IsReadOnly() || pos < 1) return 0;
  if (m_buffer && pos + 2 <= m_length && m_buffer[pos - 1] == kEscape) {
    m_buffer[pos] = newCode;
    m_buffer[pos + 1] = previousCode;
    return 3;
  }
  const uint8_t escape[3] = {kEscape, newCode, previousCode};
  if (!m_buffer) Reserve(3, true);
  if (pos > m_length) return AppendBytes(3, escape) == 3 ? 3 : 0;
  if (MakeRoom(3) < 3) return 0;
  return InsertBytes(pos, 3, escape);
}

int32_t ZStr::PutChar(uint32_t value, uint8_t code, int append) {
  if (IsReadOnly()) return 0;
  // Clearing comes before the check, so a refused unit in replace mode leaves the string empty.
  if (!append) Clear();
  if (!NormalizeStoredUnit(&value, &code)) return 0;
  int width = GetCharsetWidth(code);
  // A raw byte goes in as it is, without opening or closing any run.
  if (code == kCodeRaw) {
    uint8_t byte = static_cast<uint8_t>(value);
    if (AppendBytes(1, &byte) != 1) return 0;
    ++m_count;
    return 1;
  }
  bool closed = m_buffer && m_length >= 3 && m_buffer[m_length - 3] == kEscape;
  uint8_t inForce = EndCode();
  // A two-byte unit of another charset on an empty string needs 2 + 3 + 3 = 8 bytes. A second one
  // of the same code needs 2 + 3, less the 3 of the closing escape it replaces: 2 more.
  int32_t need = width + (code != inForce ? 3 : 0) + (code != kCodeAnsi ? 3 : 0);
  int32_t extra = need - (closed ? 3 : 0);
  if (extra > 0 && MakeRoom(extra) < extra) return 0;
  // Only now that the room is certain may the closing escape go; a failure after this would leave
  // the charset open.
  OpenEnd();
  if (code != inForce) PushEscape(code, inForce);
  PutBE(m_buffer + m_length, value, width);
  m_length += width;
  if (code != kCodeMarkup) ++m_count;
  if (code != kCodeAnsi) PushEscape(kCodeAnsi, code);
  return width;
}

int32_t ZStr::PutView(const ZStrView& view, int append) {
  if (IsReadOnly()) return 0;
  if (!append) Clear();
  if (!view.bytes || view.byteCount <= 0) return 0;
  // Bytes of this very string move while we write: copy them first.
  std::vector<uint8_t> copy;
  const uint8_t* bytes = view.bytes;
  if (Inside(m_buffer, m_capacity + 2, bytes)) {
    // Takes no more than lies inside our allocation; a view that claims bytes beyond it is refused
    // below.
    copy.assign(bytes, bytes + std::min(view.byteCount, m_capacity + 2 - static_cast<int32_t>(bytes - m_buffer)));
    bytes = copy.data();
    if (static_cast<int32_t>(copy.size()) < view.byteCount) return 0;
  }
  if (view.endCode == 0) {
    // Reserves for growth up front: 30 source bytes ask for 10 + 30 + 6 = 46.
    MakeRoom(view.byteCount / 3 + view.byteCount + 6);
    return PutLanguageBytes(*this, bytes, view.byteCount, view.beginCode);
  }
  auto begin = static_cast<uint8_t>(view.beginCode);
  auto end = static_cast<uint8_t>(view.endCode);
  bool closed = m_buffer && m_length >= 3 && m_buffer[m_length - 3] == kEscape;
  uint8_t inForce = EndCode();
  // The whole of it must fit, closing escape included, or nothing is written: a string may
  // never be left with a charset open.
  int32_t need = view.byteCount + (begin != inForce ? 3 : 0) + (end != kCodeAnsi ? 3 : 0);
  // Appending 4 bytes of one charset after a closed run of another needs 4 + 3 + 3 = 10, of which
  // the old closing escape supplies 3, so 7 are new.
  int32_t extra = need - (closed ? 3 : 0);
  if (extra > 0 && MakeRoom(extra) < extra) return 0;
  OpenEnd();
  if (begin != inForce) PushEscape(begin, inForce);
  // Escapes inside the view are copied untouched; only its two ends are fitted to this string.
  std::memcpy(m_buffer + m_length, bytes, static_cast<size_t>(view.byteCount));
  m_length += view.byteCount;
  m_count += view.charCount;
  if (end != kCodeAnsi) PushEscape(kCodeAnsi, end);
  return view.byteCount;
}

int32_t ZStr::PutText(const char* text, int append) {
  if (IsReadOnly()) return 0;
  if (!append) Clear();
  if (!text) return 0;
  std::string own;
  if (Inside(m_buffer, m_capacity + 2, text)) {
    own = text;  // our own bytes move while we write
    text = own.c_str();
  }
  auto n = static_cast<int32_t>(std::strlen(text));
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  if (!std::memchr(p, kEscape, static_cast<size_t>(n))) {
    ZStrView v{kCodeAnsi, kCodeAnsi, p, n, n};
    return PutView(v, 1);
  }
  // An ESC in plain text is a control character, never the start of an escape.
  int32_t written = 0;
  int32_t start = 0;
  for (int32_t i = 0; i <= n; ++i) {
    // The pass at i == n flushes the run after the last ESC. Two letters, an ESC and one letter
    // return 2 + 1 + 1 = 4.
    if (i == n || p[i] == kEscape) {
      if (i > start) {
        ZStrView v{kCodeAnsi, kCodeAnsi, p + start, i - start, i - start};
        int32_t w = PutView(v, 1);
        written += w;
        // Each run is stored whole or not at all, so stopping here keeps the earlier runs,
        // properly closed.
        if (w == 0) return written;
      }
      if (i < n) {
        if (PutChar(kEscape + 0x20, kCodeControl, 1) == 0) return written;
        ++written;
      }
      start = i + 1;
    }
  }
  return written;
}

// Strips the outer escapes and reports them as codes, so PutView can join the text to a string in
// any charset without doubling them. The bytes stay owned by this string.
ZStrView ZStr::GetView() const {
  ZStrView v;
  if (!m_buffer) return v;
  int32_t lead = 0;
  int32_t trail = 0;
  if (m_length > 2 && m_buffer[0] == kEscape) {
    v.beginCode = m_buffer[1];
    lead = 3;
  }
  if (m_length >= 3 && m_buffer[m_length - 3] == kEscape) {
    v.endCode = m_buffer[m_length - 1];
    trail = 3;
  }
  v.bytes = m_buffer + lead;
  // In a string that is just one escape, the same three bytes count as both lead and trail; the
  // max turns -3 into 0.
  v.byteCount = std::max(m_length - lead - trail, 0);
  v.charCount = m_count;
  return v;
}

ZStr& ZStr::CopyTo(ZStr& destination) const {
  if (&destination != this) destination.PutView(GetView(), 0);
  return destination;
}

ZStr& ZStr::AppendTo(ZStr& destination) const {
  // Appending a string to itself works because PutView copies bytes of its own buffer before
  // writing.
  destination.PutView(GetView(), 1);
  return destination;
}

ZStrRange ZStr::WholeRange() const {
  ZStrRange r;
  r.SetWhole(*this);
  return r;
}

int32_t ZStr::StoreRange(const ZStrRange& range, int append) {
  if (IsReadOnly()) return 0;
  if (range.IsRaw()) {
    if (!append) Clear();
    if (!range.raw || range.byteCount <= 0) return 0;
    std::string text(reinterpret_cast<const char*>(range.raw), static_cast<size_t>(range.byteCount));
    // Raw text ends at its first zero even when the range is longer: five bytes with a zero in
    // third place store two characters.
    text.resize(std::strlen(text.c_str()));
    return PutText(text.c_str(), 1);
  }
  if (!range.string) {
    if (!append) Clear();
    return 0;
  }
  if (range.string == this) {
    // A temporary takes the text first, since replacing or growing this string would disturb the
    // bytes the range refers to.
    ZStr copy;
    copy.PutView(range.ToView(), 0);
    return PutView(copy.GetView(), append);
  }
  return PutView(range.ToView(), append);
}

// Not const because it writes the terminator. The pointer holds until the string next changes; a
// read-only buffer is handed out as it stands.
const char* ZStr::CStr() {
  if (!m_buffer) return "";
  if (!IsReadOnly()) m_buffer[m_length] = 0;
  return reinterpret_cast<const char*>(m_buffer);
}

// Walks the bytes from the start, following the escapes for the unit width, and counts units
// outside markup. A writable string also gets its tail repaired; a read-only one is only counted.
int32_t ZStr::Recount() {
  if (!m_buffer) {
    m_count = 0;
    return 0;
  }
  if (!IsReadOnly()) m_buffer[m_length] = 0;
  int32_t pos = 0;
  int32_t units = 0;
  uint8_t code = kCodeAnsi;
  int width = 1;
  // The escapes after the last unit, and the last run opened by an escape.
  int32_t trailStart = -1;
  uint8_t beforeTrail = kCodeAnsi;
  int32_t runStart = 0;
  int32_t runUnits = 0;
  uint8_t beforeRun = kCodeAnsi;
  while (pos < m_length && units < m_length) {
    uint8_t b = m_buffer[pos];
    if (b == 0) break;
    if (b == kEscape) {
      if (pos + 3 > m_length) break;  // a cut escape is no text
      // Consecutive escapes share one trail start, so an unused group can be dropped together.
      if (trailStart < 0) {
        trailStart = pos;
        beforeTrail = code;
      }
      runStart = pos;
      runUnits = 0;
      beforeRun = code;
      code = m_buffer[pos + 1];
      width = GetCharsetWidth(code);
      pos += 3;
      continue;
    }
    if (pos + width > m_length) break;  // a cut unit is no text
    if (width > 1) {
      uint32_t unit = 0;
      for (int i = 0; i < width; ++i) unit = (unit << 8) | m_buffer[pos + i];
      if (!IsStorableMultiByteUnit(unit, width)) break;  // no writer makes it: not text either
    }
    // A unit follows, so the escapes before it are in use.
    trailStart = -1;
    if (code != kCodeMarkup) {
      ++units;
      ++runUnits;
    }
    pos += width;
  }
  if (!IsReadOnly()) {
    // Bytes after a zero, a cut unit or a cut escape are not text.
    m_length = pos;
    // Escapes at the end stay only if they lead from another charset back to kCodeAnsi, which is a
    // proper closing.
    if (trailStart >= 0 && (code != kCodeAnsi || beforeTrail == kCodeAnsi)) {
      // Escapes with nothing after them open nothing: drop them.
      m_length = trailStart;
      code = beforeTrail;
      trailStart = -1;
    }
    // Reached with a charset still open, for instance when the text was cut before its closing
    // escape.
    if (code != kCodeAnsi && trailStart < 0 && PushEscape(kCodeAnsi, code) == 0) {
      // No room for the closing escape in a fixed buffer: the last run goes, escape and all,
      // which frees the room to close what was in force before it.
      m_length = runStart;
      units -= runUnits;
      if (beforeRun != kCodeAnsi) PushEscape(kCodeAnsi, beforeRun);
    }
    m_buffer[m_length] = 0;
  }
  SetCharCount(units);
  return m_count;
}

// Counts a column per stored byte of each unit, so one ANSI letter and one two-byte unit make 1 +
// 2 = 3. Escapes add nothing, but markup bytes do count, unlike in Recount.
int32_t ZStr::ColumnCount() const {
  int32_t pos = 0;
  int32_t columns = 0;
  int width = 1;
  while (m_buffer && pos < m_length) {
    if (m_buffer[pos] == kEscape && pos + 3 <= m_length) {
      width = GetCharsetWidth(m_buffer[pos + 1]);
      pos += 3;
      continue;
    }
    if (pos + width > m_length) break;
    columns += width;
    pos += width;
  }
  return columns;
}
