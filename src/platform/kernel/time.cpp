// Time: the clock, the calendar conversions between FILETIME and SYSTEMTIME, local time and the
// time zone.
#include <sched.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/kernel/clock.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/utf.h"

namespace tavelo::platform {
namespace {

// While g_manual is set, ClockMilliseconds answers g_manual_now, and the tick counts and Sleep
// follow it. The calendar functions and QueryPerformanceCounter read the system clocks directly
// and do not.
std::atomic<bool> g_manual{false};
std::atomic<ULONGLONG> g_manual_now{0};

ULONGLONG RealMilliseconds() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000;
}

// A tick is 100 ns, the unit of FILETIME.
constexpr long long kTicksPerSecond = 10000000LL;
constexpr long long kEpochDelta = 116444736000000000LL;  // 1601-01-01 to 1970-01-01 in ticks

// Joins the two halves. A value with the top bit set comes out negative, which
// FileTimeToSystemTime refuses.
long long Ticks(const FILETIME& ft) {
  return static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) |
                                ft.dwLowDateTime);
}

FILETIME FromTicks(long long ticks) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32);
  return ft;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // January and February count as the last months of the year before, so a leap day falls at the
  // very end of a year and needs no special case.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted to round down: y = -1 gives era
  // -1 and year 399 within it.
  long long era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The month term counts the days before a month when the year starts in March: March gives 2 / 5
  // = 0, April 155 / 5 = 31, May 308 / 5 = 61.
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 Gregorian years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. The last term matters only on the final day of
  // an era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Inverts the month term of DaysFromCivil: day 30 gives 152 / 153 = 0 (March), day 31 gives 157
  // / 153 = 1 (April).
  unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // Undoes the shift of January and February into the year before.
  y += m <= 2;
}

// Expects ticks >= 0, as its caller checks; the remainders below would turn negative otherwise.
void FillSystemTime(long long ticks, SYSTEMTIME& st) {
  long long seconds = ticks / kTicksPerSecond;
  // The 1601 term is negative (-134774), so the sum counts from 1970, as CivilFromDays expects.
  long long unix_days = seconds / 86400 + DaysFromCivil(1601, 1, 1);
  long long y;
  unsigned m, d;
  CivilFromDays(unix_days, y, m, d);
  long long rest = seconds % 86400;
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  // The remainder is negative before 1970, hence the + 7. Sunday is 0: day -1 gives (-1 + 7 + 4) %
  // 7 = 3, a Wednesday.
  st.wDayOfWeek = static_cast<WORD>(((unix_days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  st.wHour = static_cast<WORD>(rest / 3600);
  st.wMinute = static_cast<WORD>(rest / 60 % 60);
  st.wSecond = static_cast<WORD>(rest % 60);
  st.wMilliseconds = static_cast<WORD>(ticks % kTicksPerSecond / 10000);
}

void FromTimespec(const struct timespec& ts, bool local, SYSTEMTIME& st) {
  struct tm tm;
  if (local)
    localtime_r(&ts.tv_sec, &tm);
  else
    gmtime_r(&ts.tv_sec, &tm);
  // struct tm counts years from 1900 and months from 0; its weekday already starts with Sunday as
  // 0.
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  st.wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
}

void CopyName(const char* name, WCHAR (&out)[32]) {
  std::memset(out, 0, sizeof(out));
  if (!name) return;
  std::u16string wide = Utf8ToUtf16(name);
  // At most 31 units are copied into the zeroed array, so the name stays terminated.
  size_t n = std::min<size_t>(wide.size(), 31);
  std::memcpy(out, wide.data(), n * sizeof(WCHAR));
}

}  // namespace

ULONGLONG ClockMilliseconds() {
  if (g_manual.load(std::memory_order_acquire)) return g_manual_now.load(std::memory_order_acquire);
  return RealMilliseconds();
}

void SetManualClock(bool manual) {
  // Manual time starts from the current real time, so tick counts do not jump on the switch. It is
  // stored before the flag, so a reader that sees the flag also finds the start value. Switching
  // on again while already manual keeps the time reached.
  if (manual && !g_manual.load()) g_manual_now.store(RealMilliseconds());
  g_manual.store(manual);
  std::lock_guard lock(WaitLock());
  NotifyWaiters();
}

bool IsManualClock() { return g_manual.load(std::memory_order_acquire); }

void AdvanceClock(ULONGLONG milliseconds) {
  // An atomic add, so sleeps on several threads sum up: 10 ms and 20 ms move the clock by 30. The
  // waiters are notified only after the time has moved.
  g_manual_now.fetch_add(milliseconds);
  std::lock_guard lock(WaitLock());
  NotifyWaiters();
}

}  // namespace tavelo::platform

using namespace tavelo::platform;

BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  if (!lpFileTime || !lpSystemTime) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  long long ticks = Ticks(*lpFileTime);
  if (ticks < 0) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  FillSystemTime(ticks, *lpSystemTime);
  return TRUE;
}

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  if (!lpSystemTime || !lpFileTime) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  const SYSTEMTIME& st = *lpSystemTime;
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (st.wYear % 4 == 0 && st.wYear % 100 != 0) || st.wYear % 400 == 0;
  // The month is checked before it indexes kDays. wDayOfWeek is ignored. Up to year 30827 the tick
  // count stays below 2^63, so FileTimeToSystemTime accepts the result back.
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > kDays[st.wMonth - 1] + (st.wMonth == 2 && leap) || st.wHour > 23 ||
      st.wMinute > 59 || st.wSecond > 59 || st.wMilliseconds > 999)
    return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  long long days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) - DaysFromCivil(1601, 1, 1);
  long long seconds = days * 86400 + st.wHour * 3600LL + st.wMinute * 60LL + st.wSecond;
  *lpFileTime = FromTicks(seconds * kTicksPerSecond + st.wMilliseconds * 10000LL);
  return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  if (!lpFileTime || !lpLocalFileTime) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  long long ticks = Ticks(*lpFileTime);
  // The offset that applies at that instant (daylight saving included).
  time_t seconds = static_cast<time_t>((ticks - kEpochDelta) / kTicksPerSecond);
  struct tm tm;
  // tm_gmtoff is in seconds east of UTC, so adding it gives local time: a zone one hour ahead adds
  // 36000000000 ticks.
  if (!localtime_r(&seconds, &tm)) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  *lpLocalFileTime = FromTicks(ticks + static_cast<long long>(tm.tm_gmtoff) * kTicksPerSecond);
  return TRUE;
}

VOID WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  if (!lpSystemTime) return;
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  FromTimespec(ts, false, *lpSystemTime);
}

VOID WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  if (!lpSystemTime) return;
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  FromTimespec(ts, true, *lpSystemTime);
}

VOID WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  if (!lpSystemTimeAsFileTime) return;
  struct timespec ts;
  // Nanoseconds divided by 100 are ticks, and kEpochDelta moves the start from 1970 to 1601.
  clock_gettime(CLOCK_REALTIME, &ts);
  *lpSystemTimeAsFileTime =
      FromTicks(static_cast<long long>(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100 + kEpochDelta);
}

DWORD WINAPI GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation) {
  if (!lpTimeZoneInformation) return FailWith(ERROR_INVALID_PARAMETER, TIME_ZONE_ID_INVALID);
  TIME_ZONE_INFORMATION& tz = *lpTimeZoneInformation;
  std::memset(&tz, 0, sizeof(tz));
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  // The standard offset is the one of a moment of this year outside daylight saving time.
  long standard = local.tm_isdst > 0 ? 0 : local.tm_gmtoff;
  long daylight = local.tm_isdst > 0 ? local.tm_gmtoff : 0;
  bool has_daylight = local.tm_isdst > 0;
  // Looks at noon on the 15th of each month of this year to find the offset not in force now. In a
  // zone at +1 h with summer time, a call in July starts with daylight = 7200 and takes standard =
  // 3600 from the winter months, so Bias and DaylightBias both become -60.
  for (int month = 0; month < 12; ++month) {
    struct tm probe = {};
    probe.tm_year = local.tm_year;
    probe.tm_mon = month;
    probe.tm_mday = 15;
    probe.tm_hour = 12;
    // -1 lets mktime decide whether daylight saving applies on that date.
    probe.tm_isdst = -1;
    time_t t = mktime(&probe);
    struct tm at;
    localtime_r(&t, &at);
    if (at.tm_isdst > 0) {
      has_daylight = true;
      daylight = at.tm_gmtoff;
    } else if (local.tm_isdst > 0) {
      standard = at.tm_gmtoff;
    }
  }
  tzset();
  // Bias is what must be added to local time to get UTC, in minutes, so its sign is opposite to
  // tm_gmtoff.
  tz.Bias = static_cast<LONG>(-standard / 60);
  CopyName(tzname[0], tz.StandardName);
  CopyName(tzname[1], tz.DaylightName);
  if (!has_daylight) return TIME_ZONE_ID_UNKNOWN;
  tz.DaylightBias = static_cast<LONG>(-(daylight - standard) / 60);
  return local.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

// Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; callers should compare by
// unsigned difference.
DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(ClockMilliseconds()); }

ULONGLONG WINAPI GetTickCount64(void) { return ClockMilliseconds(); }

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
  if (!lpPerformanceCount) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Counted in nanoseconds, which must match the 1000000000 that QueryPerformanceFrequency
  // reports.
  lpPerformanceCount->QuadPart = static_cast<LONGLONG>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
  return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
  if (!lpFrequency) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  lpFrequency->QuadPart = 1000000000LL;
  return TRUE;
}

VOID WINAPI Sleep(DWORD dwMilliseconds) {
  if (IsManualClock()) {
    // Manual time: sleeping is the passing of time.
    if (dwMilliseconds != INFINITE) AdvanceClock(dwMilliseconds);
    sched_yield();
    return;
  }
  if (dwMilliseconds == 0) {
    sched_yield();
    return;
  }
  if (dwMilliseconds == INFINITE) {
    // An infinite sleep does not return; the loop starts another day whenever one ends.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
