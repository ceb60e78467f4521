// Whether a control is still there after it notified its target: a handler may close and
// delete the control that reported to it, and the control then must not touch itself again.
// Window handles are never reused, so a destroyed window's handle stays dead.
#pragma once

#include "platform/win32.h"
#include "window/window_chain.h"

inline bool IsWindowStillThere(HWND hwnd, const ZWin0* window) {
  return hwnd && IsWindow(hwnd) && GetWindowLongPtrW(hwnd, 0) == reinterpret_cast<LONG_PTR>(window);
}
