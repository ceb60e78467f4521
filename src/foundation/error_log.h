// The error log of failed system calls, and the tick-counter timers.
#pragma once

#include <cstdint>

// Counts the error and appends "ERR:<code>:<source>:<line>\n" ("??" without a source) to
// tavelo.log in the settings folder. A log that cannot be written loses the line silently.
void LogError(const char* source, int line, int code);
// Errors logged so far (the exit report prints it as "ZErrorCheck=%d \n").
int32_t GetErrorCount();

// Timers over the performance counter: 16 slots, the index taken modulo 16.
uint64_t StartTimer(int index);
uint64_t StopTimer(int index);
void CalibrateTimer();
// Milliseconds per counter tick, after calibration.
double TimerMillisecondsPerTick();
