// The resource library "ZRV0900.DLL": a resource-only module (here: the resources embedded in
// the program, or a resource file of that name beside it) with the hand cursors and the other
// named cursors of the program.
#pragma once

#include "platform/win32.h"

class ZApp;

// True when the library is (already) loaded. The first successful load installs
// ReleaseResourceLibrary in the cleanup chain and loads the hand cursors. A missing library is
// no error.
bool LoadResourceLibrary();
// Cleanup hook: the hooks installed before it first, then the library goes.
void ReleaseResourceLibrary(ZApp* app);
// The module, null when it is not loaded (callers then take a system cursor).
HMODULE GetResourceLibrary();

// A named cursor of the library ("IDC_PENCIL", "IDC_RANGE_SEL", ...), shared and of the default
// size; the system arrow when the library is not loaded or has no such cursor.
HCURSOR LoadResourceCursor(const char* name);

// The hand cursors: open hand, grasping hand, pointing hand. A cursor that could not be loaded,
// and every one before the library is loaded, is the system arrow.
enum : int { kHandOpen = 0, kHandGrasp = 1, kHandPoint = 2 };
void LoadHandCursors();
HCURSOR GetHandCursor(int which);

// Registers the resources embedded at build time (made by the build from resources/).
void RegisterEmbeddedResources();
