// What the system metrics say a window's frame is, and what its rectangles show: the two must
// agree for every frame kind on every display.
#pragma once

#include <vector>

#include "platform/win32.h"

namespace frame_metrics {

// Left, top, right and bottom frame widths of a style, from GetSystemMetrics alone.
inline std::vector<int> FromMetrics(DWORD style, DWORD ex_style) {
  int x = 0, y = 0;
  if (style & WS_THICKFRAME) {
    x = GetSystemMetrics(SM_CXFRAME);
    y = GetSystemMetrics(SM_CYFRAME);
  } else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME)) {
    x = GetSystemMetrics(SM_CXDLGFRAME);
    y = GetSystemMetrics(SM_CYDLGFRAME);
  } else if (style & WS_BORDER) {
    x = GetSystemMetrics(SM_CXBORDER);
    y = GetSystemMetrics(SM_CYBORDER);
  }
  int caption = 0;
  if ((style & WS_CAPTION) == WS_CAPTION)
    caption = GetSystemMetrics((ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  return {x, y + caption, x, y};
}

// The same widths as the window's window and client rectangles show them.
inline std::vector<int> Measured(HWND h) {
  RECT w, c;
  GetWindowRect(h, &w);
  GetClientRect(h, &c);
  POINT o{0, 0};
  ClientToScreen(h, &o);
  return {o.x - w.left, o.y - w.top, w.right - (o.x + c.right), w.bottom - (o.y + c.bottom)};
}

}  // namespace frame_metrics
