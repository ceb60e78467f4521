// Dates in the library's own small record: filled from the local clock, numbered by day for
// weekday arithmetic, and printed through a formatter with a date-time format language of its
// own ('%' and repeated letters, e.g. "%YYYY/%MM/%DD %hh:%mm:%ss").
#pragma once

#include <cstdint>

#include "foundation/formatter.h"
#include "foundation/mixed_string.h"

struct ZDateTime {
  int16_t year = 0;
  uint8_t month = 0;   // 1-12
  uint8_t day = 0;     // 1-31
  int16_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  int16_t millisecond = 0;

  // Fills the record from the local clock (zeroed first).
  void SetNow();
  ZDateTime& Assign(const ZDateTime& source);
};

// The time-only form that style 0 of FormatDateTime reads.
struct ZTimeOfDay {
  int16_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  int16_t millisecond = 0;
};

// Styles of FormatDateTime (argument 3).
enum : int {
  kDateTimeTimeOnly = 0,  // a ZTimeOfDay, default "%hh:%mm:%ss"
  kDateTimeDate = 1,      // year, month and day, default "%YYYY/%MM/%DD"
  kDateTimeFull = 2,      // every field, default "%YYYY/%MM/%DD %hh:%mm:%ss"
};

// Minutes to add to local time to get UTC; 0 when the system cannot tell.
int32_t GetTimeZoneBias();
// The Modified Julian Day number of the date (1858-11-17 is 0).
int32_t DayNumber(const ZDateTime& date);
// 0 Sunday ... 6 Saturday.
int32_t WeekdayIndex(const ZDateTime& date);

// Argument 1: the format (a ZStr, optional), argument 2: the record, argument 3: the style.
int FormatDateTime(ZStr& target, const ZFormatter& f, int append);
ZFormatter MakeDateTimeFormatter(const ZDateTime* record);
ZFormatter MakeDateTimeFormatter(const void* record, const ZStr* format, int style);
