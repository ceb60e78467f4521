// The layer's one clock of milliseconds: GetTickCount, timers, message times and the time-outs of
// waits all read it. Tests (and the headless backend) switch it to manual and advance it by hand;
// a manual clock never moves on its own, Sleep advances it by the time asked instead of sleeping,
// and a timed wait ends when the clock has been advanced past its deadline.
#pragma once

#include "platform/win32/types.h"

namespace tavelo::platform {

ULONGLONG ClockMilliseconds();
void SetManualClock(bool manual);
bool IsManualClock();
void AdvanceClock(ULONGLONG milliseconds);

}  // namespace tavelo::platform
