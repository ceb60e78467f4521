/*
 * Appends a line for each reported error to a log in the settings folder, keeps a running count,
 * and times code with sixteen slots over the performance counter. A log call builds its text
 * first, then opens, writes and closes the file under one mutex, so lines from several threads do
 * not mix. A timer slot holds the start reading until the stop replaces it with the elapsed ticks;
 * the slots have no lock.
 */
#include "foundation/error_log.h"

#include <atomic>
#include <mutex>

#include "foundation/file.h"
#include "foundation/formatter.h"
#include "foundation/settings.h"
#include "platform/win32.h"

namespace {

std::atomic<int32_t> g_errors{0};
std::mutex g_logLock;

uint64_t g_slots[16] = {};
bool g_calibrated = false;
uint64_t g_readCost = 0;
double g_msPerTick = 0;

uint64_t ReadCounter() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<uint64_t>(now.QuadPart);
}

}  // namespace

void LogError(const char* source, int line, int code) {
  // Counted before anything can fail, so the total includes errors whose line does not reach the
  // log.
  ++g_errors;
  ZStr text;
  text.SetText("ERR:");
  text.AppendFormatted(MakePrintfIntFormatter("%d", code));
  text.AppendChar(':', kCodeAnsi);
  text.PutText(source && source[0] ? source : "??", 1);
  text.AppendChar(':', kCodeAnsi);
  text.AppendFormatted(MakePrintfIntFormatter("%d", line));

  std::lock_guard<std::mutex> lock(g_logLock);
  InitSettingsPaths(ZStr());
  ZStr path;
  path.AppendFormatted(MakeSettingsPathFormatter(kSettingsLogFile));
  if (path.IsEmpty()) return;
  ZFile log(kFileBufferedText);
  if (!log.Open(path, "ac", "r")) return;
  log.SetLineEnd(kLineEndLf);
  log.WriteLine(text);
  log.Close();
}

int32_t GetErrorCount() { return g_errors.load(); }

void CalibrateTimer() {
  uint64_t a = ReadCounter();
  uint64_t b = ReadCounter();
  g_readCost = b - a;
  // The counter's own frequency gives the scale; nothing needs to sleep to measure it.
  LARGE_INTEGER frequency{};
  if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
    g_msPerTick = 1000.0 / static_cast<double>(frequency.QuadPart);
  else
    g_msPerTick = 0;
  g_calibrated = true;
}

double TimerMillisecondsPerTick() { return g_msPerTick; }

uint64_t StartTimer(int index) {
  if (!g_calibrated) CalibrateTimer();
  uint64_t now = ReadCounter();
  g_slots[index & 15] = now;
  return now;
}

uint64_t StopTimer(int index) {
  uint64_t elapsed = ReadCounter() - g_slots[index & 15];
  // The slot now holds a duration, so it needs a new StartTimer before its next stop.
  g_slots[index & 15] = elapsed;
  return elapsed;
}
