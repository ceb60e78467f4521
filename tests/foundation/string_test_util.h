// Small helpers of the string tests: byte dumps in hex and strings from hex bytes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/charset.h"
#include "foundation/mixed_string.h"
#include "platform/kernel/code_pages.h"

// Runs the rest of the test as a system with this ANSI code page (0: the locale's again),
// through the platform's own setting, so every layer sees the same code page.
inline void RunAsCodePage(unsigned codePage) {
  if (codePage) {
    setenv("TAVELO_ACP", std::to_string(codePage).c_str(), 1);
  } else {
    unsetenv("TAVELO_ACP");
  }
  tavelo::platform::ResetAcpForTesting();
  ResetUiLanguageCache();
}

inline std::string HexOf(const uint8_t* p, int32_t n) {
  std::string out;
  char b[4];
  for (int32_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, i ? " %02X" : "%02X", p[i]);
    out += b;
  }
  return out;
}

inline std::string HexOf(const ZStr& s) { return HexOf(s.Buffer(), s.Length()); }

// Raw string-format bytes from "61 1B 35 20 ...", recounted as a file reader does.
inline ZStr StrFromHex(const char* hex) {
  ZStr s;
  unsigned v;
  int used;
  while (std::sscanf(hex, " %x%n", &v, &used) == 1) {
    uint8_t b = static_cast<uint8_t>(v);
    s.AppendBytes(1, &b);
    hex += used;
  }
  s.Recount();
  return s;
}
