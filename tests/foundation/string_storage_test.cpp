#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/byte_buffer.h"
#include "foundation/mixed_string.h"

namespace {
std::vector<uint8_t> Bytes(const ZStr& s) {
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.Length());
}
using B = std::vector<uint8_t>;
}  // namespace

TEST(ZStrStorage, EscapesAroundShiftJisPairs) {
  ZStr s;
  s.AppendChar('a', ' ');
  EXPECT_EQ(Bytes(s), (B{0x61}));
  s.AppendChar(0x82A0, '5');
  EXPECT_EQ(Bytes(s), (B{0x61, 0x1B, 0x35, 0x20, 0x82, 0xA0, 0x1B, 0x20, 0x35}));
  EXPECT_EQ(s.CharCount(), 2);
  ZStr t(s);
  t.AppendChar('b', ' ');
  EXPECT_EQ(Bytes(t), (B{0x61, 0x1B, 0x35, 0x20, 0x82, 0xA0, 0x1B, 0x20, 0x35, 0x62}));
  s.AppendChar(0x82A2, '5');
  EXPECT_EQ(Bytes(s), (B{0x61, 0x1B, 0x35, 0x20, 0x82, 0xA0, 0x82, 0xA2, 0x1B, 0x20, 0x35}));
  EXPECT_EQ(s.CharCount(), 3);
}
