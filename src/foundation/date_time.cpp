/*
 * Prints date and time records through the library's formatter scheme and computes the day numbers
 * that weekday names need. MakeDateTimeFormatter packs a format, a record and a style into a
 * ZFormatter whose callback is FormatDateTime. That callback copies the fields the style covers
 * into a zeroed local record, then walks the format once from left to right. State carries over
 * between directives: 'a' changes what a later 'h', 'p' or 'P' prints. DayNumber feeds
 * WeekdayIndex, which picks the weekday name.
 */
#include "foundation/date_time.h"

#include <string>

#include "foundation/string_iter.h"

namespace {

const char* const kWeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
const char* const kWeekdayShort[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

void PutNumber(ZStr& target, const char* format, int32_t value) {
  target.AppendFormatted(MakePrintfIntFormatter(format, value));
}

bool IsAnsi(const ZCodedChar& c, char letter) {
  return c.code == kCodeAnsi && c.value == static_cast<uint8_t>(letter);
}

}  // namespace

ZDateTime& ZDateTime::Assign(const ZDateTime& source) {
  year = source.year;
  month = source.month;
  day = source.day;
  hour = source.hour;
  minute = source.minute;
  second = source.second;
  millisecond = source.millisecond;
  return *this;
}

int32_t DayNumber(const ZDateTime& date) {
  int32_t m = date.month, y = date.year;
  // January and February count as months 13 and 14 of the year before, so a leap day falls at the
  // end of the counted year and needs no special case.
  if (m <= 2) {
    m += 12;
    y -= 1;
  }
  // Integer division does the calendar work: 2000-01-01 becomes month 13 of 1999, and 336 + 730134
  // + 1 + 4 - 19 - 678912 gives 51544.
  return (m - 2) * 3059 / 100 + y * 36525 / 100 + date.day + y / 400 - y / 100 - 678912;
}

int32_t WeekdayIndex(const ZDateTime& date) {
  // Day 0 was a Wednesday: (0 - 4) % 7 is -4 in C++, and adding 7 gives 3. The lift into 0..6
  // keeps the name tables in bounds for early dates and for an all-zero record.
  int32_t w = (DayNumber(date) - 4) % 7;
  return w < 0 ? w + 7 : w;
}

ZFormatter MakeDateTimeFormatter(const ZDateTime* record) {
  return MakeDateTimeFormatter(record, nullptr, kDateTimeFull);
}

ZFormatter MakeDateTimeFormatter(const void* record, const ZStr* format, int style) {
  ZFormatter f;
  f.callback = FormatDateTime;
  // Just the addresses are stored, so the format and the record must outlive the formatter.
  // args[0] is what FormatDateTime reads as argument 1.
  f.args[0] = reinterpret_cast<intptr_t>(format);
  f.args[1] = reinterpret_cast<intptr_t>(record);
  f.args[2] = style;
  return f;
}

int FormatDateTime(ZStr& target, const ZFormatter& f, int append) {
  if (!append) target.Clear();
  const ZStr* format = f.ArgPtr<const ZStr>(1);
  const void* record = f.ArgPtr<const void>(2);
  int style = static_cast<int>(f.Arg(3));

  ZDateTime t;
  const char* fallback = nullptr;
  if (record) {
    if (style == kDateTimeTimeOnly) {
      // The style alone says what the pointer refers to; a ZDateTime passed with this style would
      // have its year read as the hour.
      const auto* time = static_cast<const ZTimeOfDay*>(record);
      t.hour = time->hour;
      t.minute = time->minute;
      t.second = time->second;
      t.millisecond = time->millisecond;
      fallback = "%hh:%mm:%ss";
    } else if (style == kDateTimeDate) {
      const auto* date = static_cast<const ZDateTime*>(record);
      t.year = date->year;
      t.month = date->month;
      t.day = date->day;
      fallback = "%YYYY/%MM/%DD";
    } else if (style == kDateTimeFull) {
      t.Assign(*static_cast<const ZDateTime*>(record));
      fallback = "%YYYY/%MM/%DD %hh:%mm:%ss";
    }
  } else if (style >= kDateTimeTimeOnly && style <= kDateTimeFull) {
    fallback = style == 0 ? "%hh:%mm:%ss" : (style == 1 ? "%YYYY/%MM/%DD" : "%YYYY/%MM/%DD %hh:%mm:%ss");
  }

  // Declared out here because format may point at it for the whole loop below.
  ZStr fallbackText;
  if (!format || format->IsEmpty()) {
    if (!fallback) return 0;
    fallbackText.SetText(fallback);
    format = &fallbackText;
  }

  int32_t startLength = target.CharCount();
  int hour = t.hour;
  bool pm = false;
  ZStrIter it;
  it.InitReadOnly(*format);
  while (!it.AtEnd()) {
    ZCodedChar c = it.GetChar();
    if (IsAnsi(c, '\\')) {
      it.Next(false);
      if (it.AtEnd()) break;
      ZCodedChar literal = it.GetChar();
      target.AppendChar(literal.value, literal.code);
      it.Next(false);
      continue;
    }
    if (!IsAnsi(c, '%')) {
      target.AppendChar(c.value, c.code);
      it.Next(false);
      continue;
    }
    it.Next(false);
    if (it.AtEnd()) {
      target.AppendChar('%', kCodeAnsi);
      break;
    }
    // An optional [..] gives the number format of the single-letter directives.
    std::string numberFormat = "%d";
    if (IsAnsi(it.GetChar(), '[')) {
      // Scans on a copy, so an unclosed '[' leaves the position alone and is printed as "%[". With
      // "%[03]h", hour 7 comes out as "007".
      ZStrIter look = it;
      look.Next(false);
      std::string inner;
      bool closed = false;
      while (!look.AtEnd()) {
        ZCodedChar b = look.GetChar();
        if (IsAnsi(b, ']')) {
          closed = true;
          break;
        }
        if (b.code == kCodeAnsi && b.value < 0x80) inner += static_cast<char>(b.value);
        look.Next(false);
      }
      if (closed) {
        numberFormat = "%" + inner + "d";
        look.Next(false);
        it = look;
        if (it.AtEnd()) break;
      }
    }
    ZCodedChar d = it.GetChar();
    if (d.code != kCodeAnsi) {
      target.AppendChar('%', kCodeAnsi);
      target.AppendChar(d.value, d.code);
      it.Next(false);
      continue;
    }
    char letter = static_cast<char>(d.value);
    // The run of the same letter right after it (at most four).
    int run = 1;
    {
      ZStrIter look = it;
      // The count stops at four, but each case sets take to the letters it uses, and the rest
      // print as plain text: "%MMM" in March gives "03M".
      for (look.Next(false); run < 4 && !look.AtEnd() && IsAnsi(look.GetChar(), letter); look.Next(false))
        ++run;
    }
    int take = 1;
    const char* nf = numberFormat.c_str();
    switch (letter) {
      case 'Y':
        if (run >= 4) {
          take = 4;
          PutNumber(target, "%04d", t.year);
        } else if (run == 3) {
          take = 3;  // three letters print nothing
        } else if (run == 2) {
          take = 2;
          PutNumber(target, "%02d", t.year % 100);
        } else {
          PutNumber(target, nf, t.year);
        }
        break;
      case 'M':
      case 'D':
      case 'h':
      case 'm':
      case 's': {
        int value = letter == 'M' ? t.month
                    : letter == 'D' ? t.day
                    : letter == 'h' ? hour
                    : letter == 'm' ? t.minute
                                    : t.second;
        if (run >= 2) {
          take = 2;
          PutNumber(target, "%02d", value);
        } else {
          PutNumber(target, nf, value);
        }
        break;
      }
      case 'c':
        if (run >= 2) {
          take = 2;
          PutNumber(target, "%04d", t.millisecond);
        } else {
          PutNumber(target, nf, t.millisecond);
        }
        break;
      case 'a':
        // The 12-hour clock: noon is 12 PM and midnight 0 AM (00:15 AM).
        if (t.hour >= 24) {
          hour = t.hour - 24;
          pm = false;
        } else if (t.hour >= 13) {
          hour = t.hour - 12;
          pm = true;
        } else {
          hour = t.hour;
          pm = t.hour == 12;
        }
        if (run >= 2) {
          take = 2;
          PutNumber(target, "%02d", hour);
        } else {
          PutNumber(target, nf, hour);
        }
        break;
      case 'p':
        target.PutText(pm ? "pm" : "am", 1);
        break;
      case 'P':
        target.PutText(pm ? "PM" : "AM", 1);
        break;
      case 'W':
        if (run >= 2) {
          take = 2;
          target.PutText(kWeekdayNames[WeekdayIndex(t)], 1);
        } else {
          target.PutText(kWeekdayShort[WeekdayIndex(t)], 1);
        }
        break;
      case 'J':
        PutNumber(target, "%02d", DayNumber(t));
        break;
      default:
        // An unknown letter is kept with its '%', so "%%" prints both signs; "\%" gives a single
        // one.
        target.AppendChar('%', kCodeAnsi);
        target.AppendChar(d.value, d.code);
        break;
    }
    for (int i = 0; i < take; ++i) it.Next(false);
  }
  // When appending, the text that was already in target is not counted.
  return target.CharCount() - (append ? startLength : 0);
}
