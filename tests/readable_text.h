// Strings in test expectations: UTF-8 in, and out with the markup command runs made visible.
#pragma once

#include <string>

#include "foundation/charset.h"
#include "foundation/mixed_string.h"

namespace test_text {

// The string as UTF-8, with every markup command run shown in braces ("{u+}N{u-}ew").
inline std::string Readable(const ZStr& s) {
  std::string out;
  std::string command;
  ZStr plain;
  auto flushPlain = [&] {
    out += StrToUtf8(plain);
    plain.Clear();
  };
  ForEachUnit(s.Buffer(), s.Length(), [&](uint8_t code, uint32_t value, int32_t, int) {
    if (code == kCodeMarkup) {
      flushPlain();
      command += static_cast<char>(value);
      return true;
    }
    if (!command.empty()) {
      out += "{" + command + "}";
      command.clear();
    }
    plain.AppendChar(value, code);
    return true;
  });
  flushPlain();
  if (!command.empty()) out += "{" + command + "}";
  return out;
}

inline ZStr Str(const char* utf8) { return StrFromUtf8(utf8); }

}  // namespace test_text
