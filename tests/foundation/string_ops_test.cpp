/*
 * Checks comparison, case mapping, trimming, replacing, ranges, word delimiters and the debug dump
 * of ZStr. A character is a value plus a code; text under a code other than ' ' sits between an
 * opening escape such as 1B 35 20 and a closing one such as 1B 20 35. Tests compare either the C
 * text or, where escapes matter, the raw bytes from HexOf. Positions are 1-based and count
 * characters, not bytes.
 */
#include <gtest/gtest.h>

#include "foundation/formatter.h"
#include "foundation/mixed_string.h"
#include "foundation/string_iter.h"
#include "string_test_util.h"

TEST(ZStrOps, CompareOrdersByCodeThenValue) {
  struct Case {
    const char *a, *b;
    int fold, result;
  } cases[] = {
      {"abc", "abd", 0, -1}, {"ab", "abc", 0, -1}, {"abc", "ab", 0, 1},
      {"ABC", "abc", 0, -1}, {"ABC", "abc", 1, 0}, {"", "", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZStr(c.a).Compare(ZStr(c.b), c.fold), c.result) << c.a << " " << c.b;
  }
  ZStr sj;
  sj.PutChar(0x82A0, '5', 0);
  EXPECT_EQ(sj.Compare(ZStr("\x7f"), 0), 1);  // code '5' sorts after every ANSI character
  // Expects 1 although Compare gives -1 for the same two texts in the table above, so the two
  // results are not interchangeable.
  EXPECT_EQ(ZStr::CompareText("abc", ZStr("abd")), 1);
  EXPECT_TRUE(ZStr::Equals(ZStr("x"), ZStr("x")));
  EXPECT_EQ(ZStrRange::Compare(ZStr("abX").Left(2), ZStr("abY").Left(2)), 0);
  EXPECT_EQ(ZStrRange::Compare(ZStr("abX").Left(2), ZStr("abY").Left(3)), -1);
  EXPECT_EQ(CompareBytes(nullptr, 0, "", 0), 0);
  EXPECT_EQ(CompareBytes(nullptr, 0, "a", 1), -1);
  EXPECT_EQ(CompareBytes("a", 1, nullptr, 0), 1);
  // Read as signed, 0x80 is -128 and sorts below 'a' at 97; an unsigned comparison would give 1.
  EXPECT_EQ(CompareBytes("\x80", 1, "a", 1), -1);  // signed bytes
  EXPECT_EQ(CompareCStrings("ab", "abc"), -1);
}

TEST(ZStrOps, CaseMapsOnlyLatinCodes) {
  // Latin-1 letters pair up 0x20 apart, such as 0xE9 and 0xC9. The signs 0xF7 and 0xD7 have no
  // case, and the capital of 0xFF lies outside Latin-1, so these stay as they are.
  struct Case {
    uint32_t value;
    uint8_t code;
    uint32_t upper, lower;
  } cases[] = {
      {'a', ' ', 'A', 'a'},
      {0xE9, ' ', 0xC9, 0xE9},
      {0xFF, ' ', 0xFF, 0xFF},
      {0xF7, ' ', 0xF7, 0xF7},
      {0xD7, ' ', 0xD7, 0xD7},
      {PackCode16(0x31), 0xFA, PackCode16(0x31), PackCode16(0x31)},
      {PackCode16(0xE9), '!', PackCode16(0xC9), PackCode16(0xE9)},
      // Half-width kana, controls and markup share byte values with Latin-1 letters.
      {0xC1, '6', 0xC1, 0xC1},
      {0xE1, '6', 0xE1, 0xE1},
      {0x41, 0xFC, 0x41, 0x41},
      {'a', 0xFF, 'a', 'a'},
  };
  for (const Case& c : cases) {
    ZCodedChar out;
    ToUpperCodedChar(&out, {c.value, c.code});
    EXPECT_EQ(out.value, c.upper) << std::hex << c.value << " " << int(c.code);
    ToLowerCodedChar(&out, {c.value, c.code});
    EXPECT_EQ(out.value, c.lower) << std::hex << c.value << " " << int(c.code);
  }
  ZStr s("aB");
  s.AppendChar(0xC1, '6');
  s.MakeUpper();
  EXPECT_EQ(HexOf(s), "41 42 1B 36 20 C1 1B 20 36");
  s.MakeLower();
  EXPECT_EQ(HexOf(s), "61 62 1B 36 20 C1 1B 20 36");
  ZStr target;
  target.SetFormatted(MakeUpperFormatter(&s));
  EXPECT_EQ(HexOf(target), "41 42 1B 36 20 C1 1B 20 36");
  target.SetFormatted(MakeUpperFormatter(&target));  // the target is its own source
  EXPECT_EQ(target.CharCount(), 3);
}

TEST(ZStrOps, TrimReplaceCount) {
  // The sides value is a bit set: 1 trims the front, 2 the end, 3 both.
  struct Case {
    const char* in;
    int sides;
    const char* out;
  } cases[] = {{"   ", 3, ""}, {" a ", 2, " a"}, {" a ", 1, "a "}, {"  ab  ", 3, "ab"}, {"", 1, ""}};
  for (const Case& c : cases) {
    ZStr s(c.in);
    s.TrimChar(' ', ' ', c.sides);
    EXPECT_STREQ(s.CStr(), c.out) << "'" << c.in << "'";
  }
  ZStr src("  x  ");
  ZStr t;
  t.SetFormatted(MakeTrimmedFormatter(&src, ' ', ' ', 1));
  EXPECT_STREQ(t.CStr(), "x  ");

  ZStr s("a.b.c");
  EXPECT_EQ(s.ReplaceChar('.', ' ', '.', ' '), 2);  // by itself: once each, and it ends
  EXPECT_EQ(s.ReplaceChar('.', ' ', 0x82A0, '5'), 2);
  // Each one-byte dot grows to eight bytes, the pair plus two escapes, so the string goes from 5
  // bytes to 19 and still counts five characters.
  EXPECT_EQ(HexOf(s), "61 1B 35 20 82 A0 1B 20 35 62 1B 35 20 82 A0 1B 20 35 63");
  EXPECT_EQ(s.CharCount(), 5);
  EXPECT_EQ(s.CountChar(0x82A0, '5'), 2);
  EXPECT_EQ(s.FindChar('b', ' '), 3);
  EXPECT_EQ(s.FindChar('z', ' '), 0);
  EXPECT_EQ(s.ReplaceChar(0x82A0, '5', '-', ' '), 2);
  EXPECT_STREQ(s.CStr(), "a-b-c");
}

TEST(ZStrOps, Ranges) {
  ZStr s("abcd");
  // A negative start counts from the end, so -2 is "c". A count past the end is cut short, but a
  // start outside the string on either side gives an empty range instead of being clamped.
  struct Case {
    int32_t start, n;
    const char* text;
  } cases[] = {{-2, 2, "cd"}, {2, 2, "bc"}, {3, 9, "cd"}, {5, 1, ""}, {1, 0, ""}, {-9, 1, ""}};
  for (const Case& c : cases) {
    ZStr part(s.Mid(c.start, c.n));
    EXPECT_STREQ(part.CStr(), c.text) << c.start << "," << c.n;
  }
  EXPECT_STREQ(ZStr(s.MidFrom(2)).CStr(), "bcd");
  EXPECT_STREQ(ZStr(s.Left(3)).CStr(), "abc");
  EXPECT_STREQ(ZStr(s.Left(0)).CStr(), "");
  ZStr self("abcdef");
  self.StoreRange(self.Mid(2, 3), 0);  // a range over this very string
  EXPECT_STREQ(self.CStr(), "bcd");
}

TEST(ZStrOps, WordDelimiters) {
  for (uint32_t v : {0x20u, 0x09u, 0x21u, 0x2Fu, 0x3Au, 0x5Bu, 0x7Bu, 0x82u, 0x84u, 0x8Bu, 0x8Du,
                     0x8Fu, 0x99u, 0x9Bu, 0x9Du, 0xA0u, 0xBFu, 0xD7u, 0xF7u}) {
    EXPECT_TRUE(IsWordDelimiter({v, ' '})) << std::hex << v;
  }
  // Read as Windows-1252, the values from 0x83 to 0x9F listed here are letters, so they must not
  // split a word.
  for (uint32_t v : {0x5Fu, 0x60u, 0x40u, 0x83u, 0x8Au, 0x8Cu, 0x8Eu, 0x9Au, 0x9Cu, 0x9Eu, 0x9Fu,
                     0x41u, 0x30u, 0xC0u}) {
    EXPECT_FALSE(IsWordDelimiter({v, ' '})) << std::hex << v;
  }
  EXPECT_TRUE(IsWordDelimiter({PackCode16(0x2C), 0xFA}));
}

TEST(ZStrOps, DebugDump) {
  ZStr s("a\n");
  s.AppendChar(0x82A0, '5');
  s.AppendChar(PackCode16(0x0101), '!');
  ZStr dump;
  dump.SetDebugDump(s);
  // Escapes print as [from:to], the reverse of their stored order: 1B 35 20 shows as [20:35].
  EXPECT_EQ(std::string(dump.CStr()), "a(0A)[20:35]\x82\xA0[35:21](C121)[21:20]");
}
