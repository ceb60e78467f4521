// The window timer record embedded in windows that need timers: WM_TIMER of its id reaches the
// owner's ZWin::OnTimer while it runs.
#pragma once

#include <cstdint>

class ZWin;

struct ZTimer {
  ZWin* owner = nullptr;
  int32_t elapse = 0;  // ms
  int32_t reserved = 0;
  uint8_t running = 0;
  int32_t id = 0;
  uint8_t enabled = 0;

  // Stops a running timer, stores owner, id and elapse, and enables the timer.
  void SetUp(ZWin* timerOwner, int timerId, int timerElapse);
  // Starts it when enabled, not running, owned by a created window and with a non-zero elapse;
  // answers whether it runs.
  bool Start();
  void Stop();
};
