// WM_COMMAND notifications: the control id in the low word and the notification code in the
// high word of wParam, the sender's handle as lParam.
#pragma once

#include "platform/win32.h"

class ZWin0;

// Sent at once; 0 without a target.
LRESULT SendCommandMessage(ZWin0* target, int code, ZWin0* sender, int id);
// Posted; answers whether it was posted.
bool PostCommandMessage(ZWin0* target, int code, ZWin0* sender, int id);
