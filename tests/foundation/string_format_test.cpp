/*
 * Checks the printf-like formatters, the number-to-text helpers and the parsing of numbers out of
 * strings. A Make function packs a format and a value into a formatter, and building or appending
 * to a string from it produces the text. The directives resemble those of C but differ in padding,
 * alignment and rounding, so the tables are the reference for what they do.
 */
#include <gtest/gtest.h>

#include <climits>

#include "foundation/formatter.h"
#include "foundation/mixed_string.h"

namespace {
std::string Fmt(const ZFormatter& f) {
  ZStr s(f);
  return s.CStr();
}
}  // namespace

TEST(ZFormatter, HoldsPointersAnd64BitValues) {
  static_assert(sizeof(ZFormatter::args[0]) == sizeof(void*) && sizeof(ZFormatter::wide) == 8);
  ZStr text("pointer");
  ZFormatter f = MakePrintfStrFormatter("[%s]", &text);
  // The formatter keeps the address of the string, not a copy, so the string must live until the
  // formatter has been used.
  EXPECT_EQ(f.ArgPtr<const ZStr>(2), &text);
  EXPECT_EQ(Fmt(f), "[pointer]");
  EXPECT_EQ(Fmt(MakePrintfInt64Formatter("%d", INT64_MIN)), "-9223372036854775808");
  // Unlike in C, %x keeps the sign here and prints the magnitude: 255 is ff.
  EXPECT_EQ(Fmt(MakePrintfInt64Formatter("%x", -255)), "-ff");
}

TEST(ZFormatter, IntegerDirectives) {
  // The width counts digits only; sign and separators come on top. So -123 with %5d is a minus and
  // then five places, and 1234 with %,5d takes six. Zero padding happens before grouping: %0,8d
  // makes 00001234 and then 00,001,234. After '=' comes the separator, and a digit after it sets
  // the group size, as in 1.23.45.67. Only the first directive is filled in; the rest is copied as
  // it stands.
  struct Case {
    const char* format;
    int32_t value;
    const char* out;
  } cases[] = {
      {"%04d", 7, "0007"},          {"%<4d|", 7, "7   |"},       {"%,d", 1234567, "1,234,567"},
      {"%,=.2d", 1234567, "1.23.45.67"}, {"%,=_d", 1234567, "1_234_567"}, {"%X", 255, "FF"},
      {"%x", 255, "ff"},            {"%b", 5, "101"},            {"%o", 8, "10"},
      {"%+3d", 5, "+  5"},          {"%+d", 5, "5"},             {"%5d", -123, "-  123"},
      {"%05d", -123, "-00123"},     {"%0,8d", 1234, "00,001,234"}, {"%d", INT32_MIN, "-2147483648"},
      {"no directive", 9, "no directive"}, {"x=%d, y", 3, "x=3, y"}, {"%d%%d", 1, "1%%d"},
      {"%c", 'A', "A"},             {"%u", -1, "4294967295"},    {"%b", -1, "11111111111111111111111111111111"},
      {"%,5d", 1234, " 1,234"},
  };
  for (const Case& c : cases) EXPECT_EQ(Fmt(MakePrintfIntFormatter(c.format, c.value)), c.out) << c.format;
  EXPECT_EQ(Fmt(MakeIntFormatter(-42)), "-42");
  EXPECT_EQ(Fmt(MakePlainIntFormatter(7)), "7");
  EXPECT_EQ(Fmt(MakeUnsignedFormatter(0xBEEF, 16, 'A')), "BEEF");
  EXPECT_EQ(Fmt(MakeUnsignedFormatter(5, 36, 'a')), "");  // radix outside 2..35
  ZStr stars(MakeRepeatCharFormatter('*', ' ', 3));
  EXPECT_STREQ(stars.CStr(), "***");
  ZStr s("ab");
  s.AppendFormatted(MakePlainIntFormatter(12));
  EXPECT_STREQ(s.CStr(), "ab12");
}

TEST(ZFormatter, StringDirectives) {
  ZStr abc("abc");
  // Text is left-aligned unless '>' is given, the opposite of C.
  EXPECT_EQ(Fmt(MakePrintfStrFormatter("%8s|", &abc)), "abc     |");
  EXPECT_EQ(Fmt(MakePrintfStrFormatter("%>8s|", &abc)), "     abc|");
  EXPECT_EQ(Fmt(MakePrintfStrFormatter(nullptr, &abc)), "abc");
  ZStr sj;
  sj.PutChar(0x82A0, '5', 0);
  ZStr out(MakePrintfStrFormatter("%3s", &sj));
  EXPECT_EQ(out.CharCount(), 3);  // the width counts characters, not bytes
}

TEST(ZFormatter, Reals) {
  // Extra decimals are cut off, not rounded: 1.239 gives 1.23 and -3.75 gives 3.7 after the sign.
  // Missing decimals are filled with spaces unless the precision starts with 0, so %2.2f gives
  // "1.5 " and %0.02f gives 1.50. With no decimals the point remains.
  struct Case {
    const char* format;
    double value;
    const char* out;
  } cases[] = {
      {nullptr, 0.5, "0.5"},       {nullptr, 100.0, "100"},     {nullptr, 1230000.0, "1230000"},
      {nullptr, 1.5e20, "1.5e+20"}, {nullptr, 0.0, "0"},        {nullptr, -2.25, "-2.25"},
      {nullptr, 0.001, "0.001"},   {nullptr, 1e-20, "1e-20"},
      {"%.2f", 1.239, "1.23"},     {"%0.02f", 1.5, "1.50"},    {"%2.2f", 1.5, "1.5 "},
      {"%8.1f|", -3.75, "-     3.7|"}, {"%.1F", 1.5e20, "1.5E+20"}, {"%.1^03f", 1.5e20, "1.5e+020"},
      {"%.0,f", 1234567.5, "1,234,567."},
  };
  for (const Case& c : cases) {
    ZFormatter f = c.format ? MakePrintfRealFormatter(c.format, c.value) : MakeDoubleFormatter(c.value);
    EXPECT_EQ(Fmt(f), c.out) << (c.format ? c.format : "-") << " " << c.value;
  }
  // As a double, 0.1f is about 0.1000000015, so the digits must stop at float precision.
  EXPECT_EQ(Fmt(MakeFloatFormatter(0.1f)), "0.1");
}

TEST(ZFormatter, NumberTexts) {
  char buf[80];
  EXPECT_EQ(UIntToText(buf, 0, 10, 'a'), 1);
  EXPECT_STREQ(buf, "0");
  EXPECT_EQ(UIntToText(buf, 0xFFFFFFFF, 2, 'a'), 32);
  // The digits go from 0 to 9 and on from the given letter: 34 is 'a' + 24, which is 'y'.
  EXPECT_EQ(UIntToText(buf, 34, 35, 'a'), 1);
  EXPECT_STREQ(buf, "y");
  EXPECT_EQ(UIntToText(buf, 1, 1, 'a'), 0);
  EXPECT_EQ(Int64ToText(buf, INT64_MIN, 16, 'a'), 16);
  EXPECT_STREQ(buf, "8000000000000000");
  char shortText[100];
  std::string longText(150, 'x');
  EXPECT_EQ(CopyShortText(longText.c_str(), shortText), 99);
  EXPECT_EQ(shortText[99], 0);
}

TEST(ZStrParse, RadixSignAndStops) {
  struct Case {
    // Leading spaces and one sign are skipped, and reading stops at the first character that is no
    // digit in the radix. So "19" in radix 8 gives 1, and " - 5" gives 0 because a space follows
    // the sign.
    const char* text;
    int radix;
    int32_t value;
  } cases[] = {
      {"  -1aF", 16, -431}, {"12 34", 10, 12}, {"", 10, 0},       {"+17", 10, 17},
      {"z", 36, 35},        {"19", 8, 1},      {"-", 10, 0},      {"7x", 10, 7},
      {"101", 2, 5},        {" - 5", 10, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ZStr(c.text).ToInt(c.radix), c.value) << c.text;
  EXPECT_EQ(ZStr("ffffffff").ToUInt(16), 0xFFFFFFFFu);
  EXPECT_EQ(ZStr("-1").ToUInt(10), 0xFFFFFFFFu);
  EXPECT_DOUBLE_EQ(ZStr(" 2.5e3").ToDouble(), 2500.0);
  EXPECT_FLOAT_EQ(ZStr("0.25").ToFloat(), 0.25f);
  EXPECT_EQ(ZStr("").ToDouble(), 0.0);
}

TEST(ZStrParse, OverflowWrapsInsteadOfUndefinedBehaviour) {
  // Without a 32-bit wrap these overflow a signed int (the sanitizer stops the test).
  EXPECT_EQ(ZStr("4294967296").ToInt(10), 0);
  // The value wraps rather than stopping at the largest int: 2^31 lands on INT32_MIN, and negating
  // that in 32 bits leaves it unchanged.
  EXPECT_EQ(ZStr("2147483648").ToInt(10), INT32_MIN);
  EXPECT_EQ(ZStr("-2147483648").ToInt(10), INT32_MIN);
  // Ten to the 20th leaves 1661992960 modulo 2^32, and this number is one less.
  EXPECT_EQ(ZStr("99999999999999999999").ToUInt(10), 1661992959u);
  EXPECT_EQ(ZStr("123456789abcdef").ToUInt(16), 0x89abcdefu);
}
