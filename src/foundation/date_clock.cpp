// The parts of the date record that ask the system clock.
#include "foundation/date_time.h"
#include "platform/win32.h"

void ZDateTime::SetNow() {
  *this = ZDateTime();
  SYSTEMTIME st{};
  GetLocalTime(&st);
  // SYSTEMTIME holds 16-bit words; every value it can give here fits the narrower fields.
  year = static_cast<int16_t>(st.wYear);
  month = static_cast<uint8_t>(st.wMonth);
  day = static_cast<uint8_t>(st.wDay);
  hour = static_cast<int16_t>(st.wHour);
  minute = static_cast<uint8_t>(st.wMinute);
  second = static_cast<uint8_t>(st.wSecond);
  millisecond = static_cast<int16_t>(st.wMilliseconds);
}

int32_t GetTimeZoneBias() {
  TIME_ZONE_INFORMATION info{};
  if (GetTimeZoneInformation(&info) == TIME_ZONE_ID_INVALID) return 0;
  // Bias is the zone's base offset, with DaylightBias left out: one hour ahead of UTC gives -60.
  return info.Bias;
}
