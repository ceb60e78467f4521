// The window registry, the trace log, quit requests and the message pumps.
#include "window/window_registry.h"

#include <new>

#include "window/form.h"
#include "window/window_chain.h"

namespace {

ZWinRegistry* g_registry = nullptr;
ZStr* g_trace = nullptr;
int32_t g_exitCode = 0;
HINSTANCE g_instance = nullptr;
int g_showCommand = SW_SHOWNORMAL;

// The loop stops at the first difference or at the end of a, so the last comparison holds only
// when both strings end together: "ab" and "abc" stop at the terminator against 'c' and differ.
// Neither pointer may be null.
bool SameWide(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

}  // namespace

ZListNode* FindListNode(const ZListClass& list, const void* element) {
  for (ZListNode* n = list.first; n; n = n->next)
    if (n->element == element) return n;
  return nullptr;
}

ZWinRegistry* GetWindowRegistry() { return g_registry; }

ZWinRegistry* CreateWindowRegistry() {
  if (!g_registry) g_registry = new (std::nothrow) ZWinRegistry();
  return g_registry;
}

void DeleteWindowRegistry() {
  delete g_registry;
  g_registry = nullptr;
}

bool RegisterWindow(ZWin0* window) {
  if (!g_registry || !window) return false;
  if (FindListNode(g_registry->windows, window)) return true;
  return g_registry->windows.Add(window) != nullptr;
}

bool IsRegisteredWindow(const ZWin0* window) { return g_registry && window && FindListNode(g_registry->windows, window); }

bool UnregisterWindow(ZWin0* window) {
  if (!g_registry) return false;
  ZListNode* n = FindListNode(g_registry->windows, window);
  return n && g_registry->windows.Unlink(n);
}

bool AddSystemWindow(ZWin0* window) {
  if (!g_registry || !window) return false;
  if (FindListNode(g_registry->systemWindows, window)) return true;
  return g_registry->systemWindows.Add(window) != nullptr;
}

bool RemoveSystemWindow(ZWin0* window) {
  if (!g_registry) return false;
  ZListNode* n = FindListNode(g_registry->systemWindows, window);
  return n && g_registry->systemWindows.Unlink(n);
}

void RecordWindowClassName(const WCHAR* name) {
  if (!g_registry || !name) return;
  for (ZListNode* n = g_registry->classNames.first; n; n = n->next)
    if (SameWide(static_cast<ZUnicode*>(n->element)->WideText(), name)) return;
  auto* copy = new (std::nothrow) ZUnicode();
  if (!copy) return;
  copy->SetText(name);
  // The list holds the copy only when Add succeeds; otherwise it has to be freed here.
  if (!g_registry->classNames.Add(copy)) delete copy;
}

bool NoTopLevelWindowVisible() {
  // Without a running main loop the answer is false even when no window is open; in a running one
  // an empty list answers true.
  if (!g_registry || !g_registry->loopRunning) return false;
  for (ZListNode* n = g_registry->windows.first; n; n = n->next) {
    auto* w = static_cast<ZWin0*>(n->element);
    if (w->WindowKind() == ZWin0::kKindTopLevel && w->m_hwnd && IsWindowVisible(w->m_hwnd)) return false;
  }
  return true;
}

bool DestroyWindowObject(ZWin0* window) {
  if (!window) return false;
  if (window->m_hwnd && IsWindowVisible(window->m_hwnd)) {
    // The handle is kept because Close may destroy the window: an answer of 0 counts as a refusal
    // only while the same handle is still alive and still the object's own. A hidden window is not
    // asked.
    HWND hwnd = window->m_hwnd;
    // A window that refuses its close (unsaved work, say) is kept as it is.
    if (window->Close() == 0 && IsWindow(hwnd) && window->m_hwnd == hwnd) return false;
  }
  if (window->m_hwnd) {
    DestroyWindow(window->m_hwnd);
    window->m_hwnd = nullptr;
  }
  // The lists and the forms are dealt with before the delete, while the pointer they are searched
  // for still names a live object.
  UnregisterWindow(window);
  RemoveSystemWindow(window);
  NotifyFormsWindowDeleted(window);
  delete window;
  return true;
}

// ---- Trace log ----

void CreateTraceLog() {
  if (!g_trace) g_trace = new (std::nothrow) ZStr();
}

void FreeTraceLog() {
  delete g_trace;
  g_trace = nullptr;
}

void AppendTrace(const char* text) {
  if (!g_trace || !text) return;
  g_trace->PutText(text, 1);
  g_trace->PutText(":", 1);
}

const ZStr* GetTraceLog() { return g_trace; }

// ---- Exit ----

int32_t GetExitCode() { return g_exitCode; }
void SetExitCode(int32_t code) { g_exitCode = code; }

// Discards an exit code set earlier and adds "ZrExit:_ZrExit:" to the trace log.
void ZrExit() {
  AppendTrace("ZrExit");
  g_exitCode = 0;
  _ZrExit();
}

void _ZrExit() {
  AppendTrace("_ZrExit");
  PostQuitMessage(0);
}

// ---- Pumps ----

bool PumpMessagesUntil(bool* flag, int* quitCode) {
  MSG msg{};
  // The flag is read between messages and GetMessageW blocks, so a flag set outside message
  // handling is noticed only after the next message arrives.
  while (!(flag && *flag)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      if (quitCode) *quitCode = static_cast<int>(msg.wParam);
      // WM_QUIT has left the queue by now; an outer loop sees it only if it is posted again.
      return true;
    }
    if (got == -1) return false;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return false;
}

void PumpPendingMessages() {
  MSG msg{};
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The return right after the post matters: going on would peek the same WM_QUIT again and
      // post it again without end.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

HINSTANCE GetAppInstance() { return g_instance ? g_instance : GetModuleHandleW(nullptr); }
void SetAppInstance(HINSTANCE instance) { g_instance = instance; }
int GetAppShowCommand() { return g_showCommand; }
void SetAppShowCommand(int command) { g_showCommand = command; }
