/*
 * Checks that scrambling keeps the length, changes the bytes and can be undone, and that a refused
 * call leaves its destination empty. The texts include one of 40 bytes, long enough to pass the
 * point where the pattern starts over.
 */
#include "foundation/scramble.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string Bytes(const ZStr& s) {
  return std::string(reinterpret_cast<const char*>(s.Buffer()), static_cast<size_t>(s.Length()));
}
}  // namespace

TEST(Scramble, RoundTripsAndRepeatsEvery33Bytes) {
  const char* texts[] = {"a", "secret", "0123456789012345678901234567890123456789",
                         "\x1b\x35\x20\x82\xa0\x1b\x20\x35"};  // a Shift-JIS character with escapes
  for (const char* t : texts) {
    ZStr source;
    source.SetText(t);
    if (t[0] == '\x1b') source.Recount();
    ZStr scrambled, back;
    ASSERT_TRUE(ScrambleFrom(scrambled, source)) << t;
    EXPECT_EQ(scrambled.Length(), source.Length());
    EXPECT_NE(Bytes(scrambled), Bytes(source));
    ASSERT_TRUE(UnscrambleFrom(back, scrambled));
    EXPECT_EQ(Bytes(back), Bytes(source));
    EXPECT_EQ(back.CharCount(), source.CharCount());
  }
  ZStr forty;
  forty.SetText("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
  ZStr s;
  ASSERT_TRUE(ScrambleFrom(s, forty));
  EXPECT_EQ(s.Length(), 40);
  // In a text of one repeated letter, equal results show equal key bytes. Indexes 0 and 33, like 6
  // and 39, lie 33 apart.
  EXPECT_EQ(s.Buffer()[0], s.Buffer()[33]);
  EXPECT_EQ(s.Buffer()[6], s.Buffer()[39]);
  EXPECT_NE(s.Buffer()[0], s.Buffer()[1]);
}

TEST(Scramble, RefusesEmptyAndTooSmallDestinations) {
  ZStr empty, out;
  out.SetText("old");
  EXPECT_FALSE(ScrambleFrom(out, empty));
  EXPECT_EQ(out.Length(), 0);

  ZStrInline<4> small;
  ZStr source;
  source.SetText("longer than four");
  // 16 characters don't fit into 4, and nothing is kept of them, not even the first four.
  EXPECT_FALSE(ScrambleFrom(small, source));
  EXPECT_EQ(small.Length(), 0);
}
