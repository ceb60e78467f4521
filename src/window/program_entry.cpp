// The program entry and the launcher's start-up hand-shake.
#include "window/program_entry.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <memory>
#include <new>
#include <string>

#include "foundation/byte_buffer.h"
#include "foundation/charset.h"
#include "foundation/error_log.h"
#include "foundation/settings.h"
#include "graphics/cleanup_chain.h"
#include "graphics/ui_colors.h"
#include "platform/display/startup.h"
#include "platform/gdiplus.h"
#include "window/application.h"
#include "window/resource_library.h"
#include "window/window_registry.h"

namespace {

int32_t g_osVersionCode = 0;
ZVersionQuery g_versionQuery = nullptr;
ZStr g_processIdName;
ZLauncherBlock* g_launcherBlock = nullptr;
std::mutex g_blockLock;

// The started flag, and the wake-up of the signal thread's wait between two looks at the pipe.
std::atomic<bool> g_started{false};
std::mutex g_startLock;
std::condition_variable g_startChanged;

constexpr int kSignalPollMilliseconds = 100;

void SetStarted() {
  {
    std::lock_guard<std::mutex> lock(g_startLock);
    g_started.store(true);
  }
  g_startChanged.notify_all();
}

// A handle the launcher named, as a handle of this process.
HANDLE HandleOf(uint32_t value) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value)); }

// Only an end of a pipe is taken from the block: any other value could name an object of our own
// (a file, say) that closing would take away from its owner.
bool IsPipeEnd(uint32_t value) { return value != 0 && GetFileType(HandleOf(value)) == FILE_TYPE_PIPE; }

// The display the program runs on, chosen and installed by the layer. Without a display there is
// no window to show a message in, so the reason goes to standard error.
bool ChooseDisplay() {
  std::string english, japanese;
  if (tavelo::platform::display::InstallProgramDisplay(&english, &japanese)) return true;
  std::fprintf(stderr, "%s\n%s\n", english.c_str(), japanese.c_str());
  return false;
}

// Shows one of the two messages of the entry (no owner, error look).
void ShowEntryMessage(const char* english, const char* japaneseUtf8) {
  ZStr text = ChooseUiText(english, japaneseUtf8);
  ZStr caption = ChooseUiText("Application Error", "アプリケーションエラー");
  ZUnicode wideText, wideCaption;
  wideText.AssignStr(text);
  wideCaption.AssignStr(caption);
  MessageBoxW(nullptr, wideText.WideText(), wideCaption.WideText(), MB_ICONERROR);
}

// Step 6 of the start-up: the launcher's mapping, when there is one, copied into a block.
bool CopyLauncherBlock() {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, g_processIdName.CStr());
  if (!mapping) return false;
  bool copied = false;
  if (void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(ZLauncherBlock))) {
    auto* block = new (std::nothrow) ZLauncherBlock;
    if (block) {
      std::memcpy(block->handles, view, sizeof(block->handles));
      for (uint32_t& h : block->handles)
        if (!IsPipeEnd(h)) h = 0;
      std::lock_guard<std::mutex> lock(g_blockLock);
      g_launcherBlock = block;
      copied = true;
    }
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
  return copied;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Version

int32_t OsVersionCodeOf(const OSVERSIONINFOEXA& info) {
  const DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
  if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    if (major >= 6) return 0x200600;
    if (major == 5) {
      if (minor >= 2) return 0x200520;
      if (minor == 1) return 0x200510 + (info.wServicePackMajor & 0xF);
      return 0x200500;
    }
    if (major == 4) return 0x200400;
    return 0x200300;
  }
  if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    if (major == 4 && minor == 10) return 0x100400;
    if (major == 4 && minor == 90) return 0x100500;
    return 0x100000;
  }
  return 0;
}

void SetVersionQueryForTesting(ZVersionQuery query) { g_versionQuery = query; }

int32_t GetOsVersionCode() {
  OSVERSIONINFOEXA info;
  std::memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  ZVersionQuery query = g_versionQuery ? g_versionQuery : GetVersionExA;
  g_osVersionCode = query(reinterpret_cast<LPOSVERSIONINFOA>(&info)) ? OsVersionCodeOf(info) : 0;
  return g_osVersionCode;
}

int32_t GetStoredOsVersionCode() { return g_osVersionCode; }

// ---------------------------------------------------------------------------------------------
// Launcher hand-shake

void MakeProcessIdName() {
  char text[40];
  std::snprintf(text, sizeof text, "ZORVAPROCID%u", static_cast<unsigned>(GetCurrentProcessId()));
  g_processIdName.SetText(text);
}

const ZStr& GetProcessIdName() { return g_processIdName; }

const ZLauncherBlock* GetLauncherBlock() { return g_launcherBlock; }

void CloseSignalHandles(int32_t exitCode, bool exitProcess) {
  {
    std::lock_guard<std::mutex> lock(g_blockLock);
    if (g_launcherBlock) {
      for (uint32_t h : g_launcherBlock->handles)
        if (h) CloseHandle(HandleOf(h));
      delete g_launcherBlock;
      g_launcherBlock = nullptr;
    }
  }
  // The launcher asked the program not to run: nothing of the half-made start-up may run its
  // destructors or write its files on the way out.
  if (exitProcess) ExitProcess(static_cast<UINT>(exitCode));
}

bool IsStartupFinished() { return g_started.load(); }

void ZSignalRcvThread::Run() {
  uint32_t readEnd = 0;
  {
    std::lock_guard<std::mutex> lock(g_blockLock);
    if (g_launcherBlock) readEnd = g_launcherBlock->handles[2];
  }
  if (!readEnd) return;
  ZPipe pipe;  // borrowed: the block's handle is closed with the block
  pipe.Attach(HandleOf(readEnd));
  for (;;) {
    ZStr none;
    const int32_t waiting = pipe.Peek(none);
    if (waiting > 0) {
      // One message, read into a buffer of this thread's own; only its first character counts.
      uint8_t message[256];
      const int32_t n = pipe.Read(message, waiting < 256 ? waiting : 256);
      if (n > 0) {
        if (message[0] != 'c') CloseSignalHandles(0, true);
        return;
      }
    }
    std::unique_lock<std::mutex> lock(g_startLock);
    if (g_started.load()) return;
    g_startChanged.wait_for(lock, std::chrono::milliseconds(kSignalPollMilliseconds),
                            [] { return g_started.load(); });
    // Once started, the pipe is looked at one last time before the thread ends.
  }
}

// ---------------------------------------------------------------------------------------------
// WinMain

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int showCommand) {
  if (!ChooseDisplay()) return 1;
  // The program's own icons, cursors and bitmaps, before any window or bitmap asks for one.
  RegisterEmbeddedResources();
  const int32_t version = GetOsVersionCode();
  if (version < kOldestOsVersionCode) {
    char english[128], japanese[192];
    std::snprintf(english, sizeof english,
                  "Sorry, but this program run only on MS-Windows XP SP3 or later. (%x)",
                  static_cast<unsigned>(version));
    std::snprintf(japanese, sizeof japanese,
                  "申し訳ありませんが、このプログラムは MS-Windows XP SP3 以降でのみ動作します。(%x)",
                  static_cast<unsigned>(version));
    ShowEntryMessage(english, japanese);
    return -3;
  }

  // The thread is never suspended, so no handle of it is kept for another thread.
  SetAppInstance(instance);
  SetAppShowCommand(showCommand);
  InitSettingsPaths(ZStr());
  MakeProcessIdName();
  SetResourceLibraryLoader(&LoadResourceLibrary);

  ZSignalRcvThread signalThread;
  if (CopyLauncherBlock() && g_launcherBlock->handles[2]) signalThread.Start();

  int32_t exitCode = 0;
  ZApp* app = CreateApplicationObject();
  ULONG_PTR gdiplusToken = 0;
  bool gdiplusStarted = false;
  if (app) {
    app->PreInit();
    if (app->m_startGdiplus) {
      Gdiplus::GdiplusStartupInput input;
      gdiplusStarted = Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr) == Gdiplus::Ok;
    }
    app->Init();
  }
  SetStarted();
  if (app) {
    exitCode = app->Run();
    app->AfterRun();
  }

  RunCleanupChain(app);
  // The settings paths stay: the error log below is written to the settings folder.
  if (app) {
    if (gdiplusStarted) Gdiplus::GdiplusShutdown(gdiplusToken);
    app->BeforeDelete();
    delete app;
    app = nullptr;
  }

  if (exitCode < 0) {
    LogError("zmain", 379, exitCode);
    LogError("zmain", 380, 0);
    char english[128], japanese[192];
    std::snprintf(english, sizeof english, "A serious problem has occurred. The application exits. (%d:%X)",
                  exitCode, 0u);
    std::snprintf(japanese, sizeof japanese, "重大な問題が発生しました。アプリケーションを終了します。(%d:%X)",
                  exitCode, 0u);
    ShowEntryMessage(english, japanese);
  }

  // The signal thread ends within one poll of the started flag; it is let go before the block
  // it reads from.
  signalThread.Join();
  signalThread.Close();
  CloseSignalHandles(exitCode, false);
  return exitCode;
}
