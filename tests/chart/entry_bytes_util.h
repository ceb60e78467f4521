// Hand-built entry bytes for the chart file tests: little-endian fields appended to a vector,
// read back through a copy of exactly the entry's size so that the sanitizer sees any read past
// its end.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "foundation/byte_buffer.h"

namespace entry_test {

struct Bytes {
  std::vector<uint8_t> v;

  Bytes& I32(int32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * i)));
    return *this;
  }
  Bytes& I16(int16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(static_cast<uint16_t>(x) >> 8));
    return *this;
  }
  Bytes& U8(uint8_t x) {
    v.push_back(x);
    return *this;
  }
  Bytes& Raw(const std::string& s) {
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& Zeros(size_t n) {
    v.insert(v.end(), n, 0);
    return *this;
  }
  // A text field: n and the bytes.
  Bytes& Text(const std::string& s) { return I32(static_cast<int32_t>(s.size())).Raw(s); }
  // The 96-byte settings record with the marker and a palette type.
  Bytes& Settings(int32_t paletteType = 21) {
    I32(-3).I32(paletteType);
    return Zeros(88);
  }
};

inline std::vector<uint8_t> ToVector(const ZMem& m) {
  return std::vector<uint8_t>(m.Buffer(), m.Buffer() + m.Length());
}

inline int32_t LE32At(const std::vector<uint8_t>& v, size_t at) {
  uint32_t x = 0;
  for (int i = 3; i >= 0; --i) x = (x << 8) | v.at(at + static_cast<size_t>(i));
  return static_cast<int32_t>(x);
}

// The first `n` bytes in a heap block of exactly that size.
inline std::vector<uint8_t> Cut(const std::vector<uint8_t>& v, size_t n) {
  return std::vector<uint8_t>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
}

inline bool Contains(const std::vector<uint8_t>& hay, const std::string& needle) {
  if (needle.empty() || hay.size() < needle.size()) return false;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i)
    if (std::memcmp(hay.data() + i, needle.data(), needle.size()) == 0) return true;
  return false;
}

}  // namespace entry_test
