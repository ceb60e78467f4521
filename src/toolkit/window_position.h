// The window position store: a top-level window's restored (normal) rectangle and whether it
// was maximized, kept in "[WindowPos]" under keys formed from the window's name
// (name + "_x", "_y", "_w", "_h", "_s"). The main frame saves them when it hides and restores
// them while it is created.
#pragma once

#include "foundation/mixed_string.h"
#include "platform/win32.h"

class ZWin0;

// rcNormalPosition of GetWindowPlacement (screen coordinates, right and bottom outside); an
// empty rectangle and false on failure.
bool GetRestoredRect(ZWin0* window, RECT* out);

// Each does nothing and answers false for no window, a window without a handle or an empty
// name.
bool SaveWindowPosition(ZWin0* window, const ZStr& name);
bool SaveWindowSize(ZWin0* window, const ZStr& name);
// Moves the window to the stored point, kept inside the work area with the window's current
// size (a missing key counts as 0, so a first run opens at the work area's corner).
bool LoadWindowPosition(ZWin0* window, const ZStr& name);
// Resizes the window to the stored size, no smaller than it is now and no larger than the work
// area, keeps it inside the work area, and makes a stored "_s" of "1" open it maximized.
bool LoadWindowSize(ZWin0* window, const ZStr& name);
