// What the window chain shares with the application object and its main loop: the window
// registry (top-level windows made through forms, the window-class names to unregister, the
// system windows), the trace log of life-cycle events, the exit code and quit requests, the
// message pumps of modal runs, and the instance handle. The application object creates the
// registry and the trace log and runs the main loop on these calls.
#pragma once

#include <cstdint>

#include "foundation/byte_buffer.h"
#include "foundation/containers.h"
#include "foundation/mixed_string.h"
#include "platform/win32.h"

class ZWin0;

struct ZWinRegistry {
  // Top-level windows created through forms, in creation order.
  ZLList<ZWin0*> windows;
  // Every window-class name registered by the window chain (UTF-16 copies).
  ZList<ZUnicode> classNames;
  // Windows whose only end-of-run treatment is DestroyWindow on their handle.
  ZLList<ZWin0*> systemWindows;
  bool loopRunning = false;
};

// The process-wide registry; null until CreateWindowRegistry.
ZWinRegistry* GetWindowRegistry();
// Makes the registry when there is none (the application object's constructor).
ZWinRegistry* CreateWindowRegistry();
// Empties and frees the registry (the objects it lists are not deleted).
void DeleteWindowRegistry();

// Registry lists. Adding a window already listed does nothing; all answer false without a
// registry.
bool RegisterWindow(ZWin0* window);
bool IsRegisteredWindow(const ZWin0* window);
bool UnregisterWindow(ZWin0* window);
bool AddSystemWindow(ZWin0* window);
bool RemoveSystemWindow(ZWin0* window);
// Records a class name for unregistering at the end of the main loop (once per name).
void RecordWindowClassName(const WCHAR* name);
// The node of the list that holds the element; null when none does.
ZListNode* FindListNode(const ZListClass& list, const void* element);

// True while the main loop runs and no registered top-level (kind 0) window has a visible
// handle.
bool NoTopLevelWindowVisible();

// Closes and deletes a window object: a visible window is first sent WM_CLOSE; when it
// refuses (WM_CLOSE answers 0) nothing is destroyed and the answer is false. Otherwise the
// handle is destroyed, the window leaves the registry, every form holding it is told, and the
// object is deleted; true.
bool DestroyWindowObject(ZWin0* window);

// Trace log: entries are their text followed by ':'.
void CreateTraceLog();
void FreeTraceLog();
void AppendTrace(const char* text);
// The log itself (null without one).
const ZStr* GetTraceLog();

// The process exit code of the main loop (0 at first).
int32_t GetExitCode();
void SetExitCode(int32_t code);
// Quit on purpose: "ZrExit", exit code 0, then _ZrExit.
void ZrExit();
// "_ZrExit" and PostQuitMessage(0).
void _ZrExit();

// Gets, translates and dispatches messages while *flag is false (a null flag never ends) and
// no WM_QUIT arrived. Answers true when WM_QUIT ended it, with its exit code in *quitCode.
bool PumpMessagesUntil(bool* flag, int* quitCode = nullptr);
// Dispatches every message already waiting and returns without waiting. A WM_QUIT taken on the
// way is posted again so that the loop that waits for it still sees it.
void PumpPendingMessages();

// The instance handle of window classes and icons: the program entry's argument, else the
// executable's module handle.
HINSTANCE GetAppInstance();
void SetAppInstance(HINSTANCE instance);
// The show command of the program entry (SW_SHOWNORMAL until set).
int GetAppShowCommand();
void SetAppShowCommand(int command);
