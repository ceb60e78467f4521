// The application object's defaults, the application name with its mutex, and the instance
// lock files.
#include "window/application.h"

#include <cstdio>
#include <new>

#include "foundation/byte_buffer.h"
#include "foundation/charset.h"
#include "foundation/error_log.h"
#include "foundation/file.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "window/window_chain.h"
#include "window/window_registry.h"

namespace {

ZStr g_appName;
HANDLE g_instanceMutex = nullptr;
ZFile* g_lockFile = nullptr;
ZStr* g_lockPath = nullptr;

constexpr int kLastLockNumber = 49;
constexpr int kNameBytes = 520;
const HANDLE kMainFrameMark = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(1000));

ZWin0* g_mainFrame = nullptr;

// The application name as the plain bytes of the A calls (charset escapes dropped).
void NameBytes(char (&out)[kNameBytes]) {
  CopyStrToBytes(g_appName, reinterpret_cast<uint8_t*>(out), kNameBytes);
}

}  // namespace

ZApp::~ZApp() = default;
void ZApp::PreInit() {}
void ZApp::Init() {}
int32_t ZApp::Run() { return m_result; }
void ZApp::AfterRun() {}
void ZApp::BeforeDelete() {}
bool ZApp::Spare() { return false; }

// ---------------------------------------------------------------------------------------------
// Application name and mutex

void SetAppNameAndMutex(const ZStr& name) {
  if (name.IsEmpty()) return;
  name.CopyTo(g_appName);
  if (g_instanceMutex) CloseHandle(g_instanceMutex);
  char bytes[kNameBytes];
  NameBytes(bytes);
  g_instanceMutex = CreateMutexA(nullptr, FALSE, bytes);
  if (!g_instanceMutex) LogError("zapp", 60, 129);
}

const ZStr& GetAppName() { return g_appName; }
HANDLE GetInstanceMutex() { return g_instanceMutex; }

void SetMainFrameWindow(ZWin0* window) {
  char bytes[kNameBytes];
  NameBytes(bytes);
  if (window) {
    g_mainFrame = window;
    if (!g_appName.IsEmpty() && window->m_hwnd) SetPropA(window->m_hwnd, bytes, kMainFrameMark);
    return;
  }
  if (g_mainFrame && !g_appName.IsEmpty() && g_mainFrame->m_hwnd) RemovePropA(g_mainFrame->m_hwnd, bytes);
  if (g_instanceMutex) CloseHandle(g_instanceMutex);
  g_instanceMutex = nullptr;
}

ZWin0* GetMainFrameWindow() { return g_mainFrame; }

void ForgetMainFrameWindow(ZWin0* window) {
  if (g_mainFrame == window) g_mainFrame = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Instance lock files

bool AcquireInstanceLock(ZStr& path, int32_t& number, bool& existed) {
  if (g_lockFile) return false;
  number = 0;
  path.Clear();
  existed = false;
  ZStr base;
  base.AppendFormatted(MakeSettingsPathFormatter(kSettingsFolder));
  base.AppendFormatted(MakeModulePathFormatter(kPathBase));
  auto* file = new (std::nothrow) ZFile(0);
  if (!file) return false;
  for (int n = 1; n <= kLastLockNumber; ++n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".lock.%03d", n);
    ZStr candidate(base);
    candidate.PutText(suffix, 1);
    const bool was = PathExists(candidate);
    // Others may read the file; nobody else may write it while this run holds it.
    if (!file->Open(candidate, "wc", "r")) continue;
    auto* held = new (std::nothrow) ZStr(candidate);
    if (!held) {
      file->Close();
      break;
    }
    g_lockFile = file;
    g_lockPath = held;
    existed = was;
    number = n;
    candidate.CopyTo(path);
    return true;
  }
  delete file;
  return false;
}

void ReleaseInstanceLock() {
  if (g_lockFile) {
    g_lockFile->Close();
    delete g_lockFile;
    g_lockFile = nullptr;
  }
  if (g_lockPath) {
    DeleteFilePath(*g_lockPath);
    delete g_lockPath;
    g_lockPath = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// ZWinApp and the main loop

ZWinApp::ZWinApp() {
  m_startGdiplus = 1;
  CreateTraceLog();
  AppendTrace("###BEGIN");
  CreateWindowRegistry();
}

ZWinApp::~ZWinApp() {
  DeleteWindowRegistry();
  AppendTrace("END###");
  FreeTraceLog();
}

int32_t ZWinApp::Run() { return ZrMainLoop(); }

namespace {

// Closes and deletes the registered windows, the last registered first. False when one refused
// its close: it stays registered and visible, and the windows before it are kept too.
bool CloseRegisteredWindows(ZWinRegistry* registry) {
  while (registry->windows.last) {
    auto* window = static_cast<ZWin0*>(registry->windows.last->element);
    if (!DestroyWindowObject(window)) return false;
    // DestroyWindowObject takes the window out of the registry; a window it could not find
    // there is taken out here so that the loop always advances.
    if (registry->windows.last && registry->windows.last->element == window) registry->windows.Unlink(registry->windows.last);
  }
  return true;
}

}  // namespace

int32_t ZrMainLoop() {
  AppendTrace("ZrMainLoopBegin");
  ZWinRegistry* registry = GetWindowRegistry();
  for (;;) {
    if (registry) registry->loopRunning = true;
    PumpMessagesUntil(nullptr);
    if (registry) registry->loopRunning = false;
    if (!registry || CloseRegisteredWindows(registry)) break;
    // A window refused to close (unsaved work the user wants to keep): the run goes on.
  }
  if (registry) {
    for (ZListNode* n = registry->systemWindows.first; n; n = n->next) {
      auto* window = static_cast<ZWin0*>(n->element);
      if (window && window->m_hwnd) {
        DestroyWindow(window->m_hwnd);
        window->m_hwnd = nullptr;
      }
    }
    registry->systemWindows.Clear();
    const HINSTANCE instance = GetAppInstance();
    for (ZListNode* n = registry->classNames.first; n; n = n->next)
      UnregisterClassW(static_cast<ZUnicode*>(n->element)->WideText(), instance);
    registry->classNames.Clear();
  }
  AppendTrace("ZrMainLoopEnd");
  return GetExitCode();
}
