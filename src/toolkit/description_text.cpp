/*
 * Turns a mixed string into a flat array of value and code pairs and then works on spans of it, so
 * that splitting and comparing copy no characters. The spans point into the vector
 * DescriptionChars returned, which must outlive them.
 */
#include "toolkit/description_text.h"

std::vector<ZCodedChar> DescriptionChars(const ZStr& text) {
  std::vector<ZCodedChar> chars;
  chars.reserve(static_cast<size_t>(text.Length()));
  ForEachUnit(text.Buffer(), text.Length(), [&](uint8_t code, uint32_t value, int32_t, int) {
    chars.push_back(ZCodedChar{value, code});
    return true;
  });
  return chars;
}

bool IsAnsiChar(const ZCodedChar& c, char value) {
  // The cast keeps a char above 0x7F from turning negative where char is signed.
  return c.code == kCodeAnsi && c.value == static_cast<uint8_t>(value);
}

std::vector<ZDescChars> SplitDescription(ZDescChars text, char separator) {
  std::vector<ZDescChars> parts;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsAnsiChar(text[i], separator)) continue;
    parts.push_back(text.subspan(start, i - start));
    start = i + 1;
  }
  // The rest after the last separator, possibly empty: "a,b," gives "a", "b" and "", and an empty
  // text gives one empty part.
  parts.push_back(text.subspan(start));
  return parts;
}

std::vector<ZDescChars> SplitLines(ZDescChars text) {
  auto isBreak = [](const ZCodedChar& c) {
    return IsAnsiChar(c, '\n') || (c.code == kCodeControl && (c.value == kControlLf || c.value == kControlCrLf));
  };
  auto isReturn = [](const ZCodedChar& c) {
    return IsAnsiChar(c, '\r') || (c.code == kCodeControl && c.value == kControlCr);
  };
  std::vector<ZDescChars> lines;
  size_t start = 0;
  // One step past the end closes the last line with the same code, so an empty text gives one
  // empty line.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !isBreak(text[i])) continue;
    size_t end = i;
    // The test against start keeps an empty line from reaching back before its own beginning.
    if (end > start && isReturn(text[end - 1])) --end;
    lines.push_back(text.subspan(start, end - start));
    start = i + 1;
  }
  return lines;
}

bool DescriptionIs(ZDescChars text, const char* keyword) {
  size_t i = 0;
  for (; keyword[i]; ++i)
    if (i >= text.size() || !IsAnsiChar(text[i], keyword[i])) return false;
  return i == text.size();
}

ZStr DescriptionText(ZDescChars text) {
  ZStr s;
  for (const ZCodedChar& c : text) s.AppendChar(c.value, c.code);
  return s;
}

int32_t DescriptionNumber(ZDescChars text) {
  int32_t value = 0;
  DescriptionText(text).ParseInteger(10, &value, nullptr);
  return value;
}

bool HoldsLineBreak(const ZStr& text) {
  bool found = false;
  ForEachUnit(text.Buffer(), text.Length(), [&](uint8_t code, uint32_t value, int32_t, int) {
    found = (code == kCodeAnsi && (value == '\n' || value == '\r')) ||
            (code == kCodeControl && (value == kControlLf || value == kControlCr || value == kControlCrLf));
    // Each unit overwrites found, so the walk has to end at the first break.
    return !found;
  });
  return found;
}
