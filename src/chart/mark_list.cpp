// The built-in mark list, the line-pattern table and the mark markup of the colour list.
#include "chart/mark_table.h"

#include <array>

namespace {

// Codes without the 0x2000 flag, which GetBuiltInMark adds. The order counts: new colours are
// offered the marks from the front, so 0x2023 comes first.
constexpr uint8_t kGlyphCodes[] = {
    0x23, 0x26, 0x25, 0x21, 0x29, 0x2A, 0x22, 0x2B, 0x2C, 0x30, 0x31, 0x2F, 0x32, 0x34, 0x38,
    0x3A, 0x3B, 0x39, 0x3C, 0x36, 0x3D, 0x3E, 0x3F, 0x40, 0x35, 0x47, 0x33, 0x4F, 0x53, 0x57,
    0x5F, 0x37, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E,
    0x2E, 0x5B, 0x41, 0x48, 0x50, 0x54, 0x58, 0x5C, 0x60, 0x49, 0x51, 0x55, 0x59, 0x5D, 0x46,
    0x4E, 0x52, 0x56, 0x5A, 0x5E, 0x61, 0x4B, 0x43, 0x24, 0x2D, 0x27, 0x44, 0x28, 0x4C, 0x42,
    0x45, 0x4D, 0x4A, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B,
};
static_assert(sizeof kGlyphCodes == 84);

// 0x266E twice: with the first one in use the second is never reached.
constexpr int32_t kUnicodeCodes[] = {0x266A, 0x266B, 0x266D, 0x266E, 0x266E, 0x203B, 0x2605, 0x2606};
static_assert(sizeof kUnicodeCodes / sizeof kUnicodeCodes[0] == 8);

// The hex escape ends at the parenthesis because that is no hex digit; a digit or a letter from A
// to F placed right after it would be drawn into the escape.
constexpr char kPlainCodes[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ@$%&?\xA7(){}0123456789";
// One less than the array size, for the terminating zero of the literal.
static_assert(sizeof kPlainCodes - 1 == 72);

constexpr uint8_t kSymbolCodes[] = {
    0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70,
    0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x46, 0x50, 0x51, 0x52, 0x53, 0x57,
    0x58, 0x59, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB5, 0xBB, 0xC0, 0xC1, 0xC2, 0xC3, 0xC6, 0xC7,
    0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xA3, 0xB3, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE0,
};
static_assert(sizeof kSymbolCodes == 64);

// Each end is one past the last index of its group: glyphs 0 to 83, Unicode 84 to 91, plain 92 to
// 163, symbols 164 to 227.
constexpr int32_t kGlyphEnd = 84;
constexpr int32_t kUnicodeEnd = kGlyphEnd + 8;
constexpr int32_t kPlainEnd = kUnicodeEnd + 72;
static_assert(kPlainEnd + 64 == kBuiltInMarkCount);

// A pattern is known by its place here, so reordering changes what an index means. Entry 0 must
// stay all zeros, as both lookups fall back on it.
constexpr std::array<ZLinePattern, kLinePatternCount> kLinePatterns = {{
    {0, 0, 0},  {2, 1, 0},  {2, 2, 0},  {2, 3, 0},  {2, 4, 0},
    {2, 5, 0},  {2, 6, 0},  {2, 7, 0},  {2, 8, 0},  {2, 9, 0},
    {2, 10, 0}, {2, 11, 0}, {2, 12, 0}, {1, 1, 2},  {1, 3, 4},
}};

void AppendCommand(ZStr& text, const char* command) {
  ZStrView view;
  view.SetCommand(command);
  text.AppendView(view);
}

}  // namespace

// Subtracting the end of the group before gives the place in each table: 84 gives 0x266A, 92 gives
// 'a' and 164 gives symbol 0x61. An index outside the list gives the empty mark.
ZStitchMark GetBuiltInMark(int32_t index) {
  if (index < 0 || index >= kBuiltInMarkCount) return ZStitchMark{};
  if (index < kGlyphEnd) return ZStitchMark{0x2000 | kGlyphCodes[index], kMarkFontGlyph};
  if (index < kUnicodeEnd) return ZStitchMark{kUnicodeCodes[index - kGlyphEnd], kMarkFontUnicode};
  // The cast keeps 0xA7 at 167 where char is signed; without it the code would be negative.
  if (index < kPlainEnd)
    return ZStitchMark{static_cast<uint8_t>(kPlainCodes[index - kUnicodeEnd]), kMarkFontPlain};
  return ZStitchMark{kSymbolCodes[index - kPlainEnd], kMarkFontSymbol};
}

// The font kind goes into the character's code and the mark's code into its value. Only Unicode
// marks have the value packed together with the kind.
ZCodedChar MarkCharacter(int32_t code, uint8_t fontKind) {
  ZCodedChar c;
  c.code = fontKind;
  c.value = static_cast<uint32_t>(code);
  if (fontKind == kMarkFontUnicode) c.value = PackUnit(static_cast<uint32_t>(code), fontKind);
  return c;
}

// (2, 5, 0) gives 5 and (1, 3, 4) gives 14. An unknown triple such as (2, 13, 0) gives 0, so the
// result alone does not tell it from the plain line.
int32_t FindLinePattern(int32_t type, int32_t value, int32_t width) {
  for (int32_t i = kLinePatternCount - 1; i >= 0; --i) {
    const ZLinePattern& p = kLinePatterns[static_cast<size_t>(i)];
    if (p.type == type && p.value == value && p.width == width) return i;
  }
  return 0;
}

bool GetLinePattern(int32_t index, int32_t* type, int32_t* value, int32_t* width) {
  ZLinePattern p;
  // For an index out of range p keeps its zero defaults, which equal entry 0.
  if (index >= 0 && index < kLinePatternCount) p = kLinePatterns[static_cast<size_t>(index)];
  *type = p.type;
  *value = p.value;
  *width = p.width;
  return true;
}

// The commands around the character switch the font for it and back again, so they must stay
// paired or the text that follows is affected.
void AppendMarkMarkup(ZStr& text, int32_t code, uint8_t fontKind) {
  const ZCodedChar c = MarkCharacter(code, fontKind);
  switch (fontKind) {
    case kMarkFontPlain:
      AppendCommand(text, "H017FA");
      text.AppendChar(c.value, c.code);
      AppendCommand(text, "0H012FA");
      break;
    case kMarkFontSymbol:
      AppendCommand(text, "H017FS");
      text.AppendChar(c.value, c.code);
      AppendCommand(text, "0H012FA");
      break;
    case kMarkFontGlyph: text.AppendChar(c.value, c.code); break;
    // Unicode marks come here, with their packed value, as does any kind not named above.
    default:
      AppendCommand(text, "H017");
      text.AppendChar(c.value, c.code);
      AppendCommand(text, "0H012");
      break;
  }
}
