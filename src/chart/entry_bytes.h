// Little-endian fields of the chart file's entries: a reader that never leaves its bytes and a
// writer that appends to a ZMem and remembers whether every byte went in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "foundation/byte_buffer.h"

inline uint16_t LoadLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t LoadLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void StoreLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline float LoadLEFloat(const uint8_t* p) {
  const uint32_t bits = LoadLE32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
inline void StoreLEFloat(uint8_t* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  StoreLE32(p, bits);
}

class ZEntryReader {
 public:
  explicit ZEntryReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  size_t Remaining() const { return m_bytes.size() - m_at; }
  // Each read fails (nothing consumed) when fewer bytes are left than it needs.
  bool I32(int32_t* v) {
    const uint8_t* p = Take(4);
    if (!p) return false;
    *v = static_cast<int32_t>(LoadLE32(p));
    return true;
  }
  bool U32(uint32_t* v) {
    const uint8_t* p = Take(4);
    if (!p) return false;
    *v = LoadLE32(p);
    return true;
  }
  bool U8(uint8_t* v) {
    const uint8_t* p = Take(1);
    if (!p) return false;
    *v = *p;
    return true;
  }
  // n bytes in place, null when fewer are left.
  const uint8_t* Take(size_t n) {
    if (n > Remaining()) return nullptr;
    const uint8_t* p = m_bytes.data() + m_at;
    m_at += n;
    return p;
  }
  // Steps back over bytes already read.
  void StepBack(size_t n) { m_at = n > m_at ? 0 : m_at - n; }

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_at = 0;
};

class ZEntryWriter {
 public:
  explicit ZEntryWriter(ZMem& out) : m_out(out) {}

  void Bytes(const void* p, int32_t n) {
    if (n > 0 && m_out.AppendBytes(n, p) != n) m_ok = false;
  }
  void I32(int32_t v) {
    uint8_t b[4];
    StoreLE32(b, static_cast<uint32_t>(v));
    Bytes(b, 4);
  }
  void U32(uint32_t v) { I32(static_cast<int32_t>(v)); }
  void U8(uint8_t v) { Bytes(&v, 1); }
  bool Ok() const { return m_ok; }

 private:
  ZMem& m_out;
  bool m_ok = true;
};
