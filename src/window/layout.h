// The screen and the desktop work area, as Windows reports them (right and bottom exclusive).
// The geometry and child-layout operations themselves are ZWin0's (window_chain.h).
#pragma once

#include "platform/win32.h"

struct ZScreenAndWorkArea {
  RECT screen{0, 0, 0, 0};
  RECT workArea{0, 0, 0, 0};
};

void GetScreenAndWorkArea(ZScreenAndWorkArea* out);
