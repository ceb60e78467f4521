/*
 * Checks day numbers, weekdays and the text made from dates and times. Date builds a value field
 * by field, and Format sends it through MakeDateTimeFormatter into a ZStr, so each expected string
 * tests the directive parsing and the string's formatting call together.
 */
#include "foundation/date_time.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(const ZStr& s) {
  return std::string(reinterpret_cast<const char*>(s.Buffer()), static_cast<size_t>(s.Length()));
}

ZDateTime Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  ZDateTime t;
  t.year = static_cast<int16_t>(y);
  t.month = static_cast<uint8_t>(mo);
  t.day = static_cast<uint8_t>(d);
  t.hour = static_cast<int16_t>(h);
  t.minute = static_cast<uint8_t>(mi);
  t.second = static_cast<uint8_t>(s);
  t.millisecond = static_cast<int16_t>(ms);
  return t;
}

// A null format is handed on as a null pointer, not as an empty string, because null selects the
// default layout of the style. The formatter receives the addresses of t and f, and both live
// until SetFormatted has returned.
std::string Format(const ZDateTime& t, const char* format, int style = kDateTimeFull) {
  ZStr f, out;
  if (format) f.SetText(format);
  out.SetFormatted(MakeDateTimeFormatter(&t, format ? &f : nullptr, style));
  return Bytes(out);
}

}  // namespace

TEST(DateTime, DayNumberAndWeekday) {
  // Day 0 is 17 November 1858, a Wednesday, and Sunday has index 0. The weekday is therefore (day
  // + 3) % 7: 51544 + 3 leaves 6, a Saturday. The rows 51603 and 51604 show that 2000 has a 29
  // February.
  struct Case {
    int y, m, d;
    int32_t mjd;
    int weekday;
  } cases[] = {
      {1858, 11, 17, 0, 3},    {2000, 1, 1, 51544, 6},  {2000, 2, 29, 51603, 2},
      {2000, 3, 1, 51604, 3},  {1900, 3, 1, 15079, 4},  {2026, 12, 17, 61391, 4},
      {1970, 1, 1, 40587, 4},  {2024, 12, 31, 60675, 2},
  };
  for (const Case& c : cases) {
    ZDateTime t = Date(c.y, c.m, c.d);
    EXPECT_EQ(DayNumber(t), c.mjd) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(WeekdayIndex(t), c.weekday) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(DateTime, FormatDirectives) {
  ZDateTime t = Date(2026, 12, 17, 9, 5, 3, 7);
  // Repeating a letter or giving a width in brackets pads the number: %cc prints 0007 and %[3]D
  // pads with a space. Three Y's print nothing, while a fifth Y is plain text after the year. An
  // unknown directive or a lone percent sign is copied as it stands.
  struct Case {
    const char* format;
    const char* out;
  } cases[] = {
      {nullptr, "2026/12/17 09:05:03"},
      {"%YY-%M-%D", "26-12-17"},
      {"%WW %W", "Thursday Thu"},
      {"%[03]c|%cc|%c", "007|0007|7"},
      {"\\%YYYY \\\\", "%YYYY \\"},
      {"%YYY|%Y|%YYYYY", "|2026|2026Y"},
      {"%h:%m:%s", "9:5:3"},
      {"%[3]D|%[02]M|", " 17|12|"},
      {"%J", "61391"},
      {"%q%", "%q%"},
      {"100%", "100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(t, c.format), c.out) << (c.format ? c.format : "null");

  ZTimeOfDay time{13, 30, 0, 0};
  ZStr out;
  out.SetFormatted(MakeDateTimeFormatter(&time, nullptr, kDateTimeTimeOnly));
  EXPECT_EQ(Bytes(out), "13:30:00");
  EXPECT_EQ(Format(t, nullptr, kDateTimeDate), "2026/12/17");
  EXPECT_EQ(Format(t, nullptr, 7), "");
  EXPECT_EQ(Format(t, "%YYYY", 7), "0000");  // other styles take no field
}

TEST(DateTime, TwelveHourClock) {
  // Hours 1 to 12 print unchanged, 13 becomes 1, and both 0 and 24 print as 00 with AM.
  struct Case {
    int hour, minute;
    const char* out;
  } cases[] = {
      {13, 30, "01:30 PM pm"}, {0, 15, "00:15 AM am"}, {11, 59, "11:59 AM am"},
      {12, 0, "12:00 PM pm"},  // noon is 12 PM
      {23, 1, "11:01 PM pm"},  {24, 2, "00:02 AM am"},
  };
  for (const Case& c : cases) {
    ZDateTime t = Date(2026, 1, 1, c.hour, c.minute);
    EXPECT_EQ(Format(t, "%aa:%mm %P %p"), c.out) << c.hour;
  }
  // Later hour directives print the changed hour.
  EXPECT_EQ(Format(Date(2026, 1, 1, 15, 0), "%a %hh"), "3 03");
}

TEST(DateTime, AppendKeepsTheTarget) {
  ZDateTime t = Date(2026, 12, 17);
  ZStr out;
  out.SetText("on ");
  // Unlike SetFormatted, this call must leave "on " in place and write behind it.
  out.AppendFormatted(MakeDateTimeFormatter(&t, nullptr, kDateTimeDate));
  EXPECT_EQ(Bytes(out), "on 2026/12/17");
  ZDateTime copy;
  copy.Assign(t);
  EXPECT_EQ(DayNumber(copy), DayNumber(t));
}
