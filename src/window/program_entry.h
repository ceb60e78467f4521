// The program entry: the version check, the settings paths, the launcher's start-up hand-shake,
// the application object's start-up steps, the run, and the shut-down with the cleanup chain.
// A small main calls WinMain with the instance, the command line and the show command.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "foundation/process.h"
#include "platform/win32.h"

class ZApp;

// Supplied by the application (and by the tests): the application object, null when it cannot
// be made. WinMain calls it once.
ZApp* CreateApplicationObject();

// The whole run of the program; its result is the exit code. The program's main installs the
// display and then only calls it:
//   return WinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineA(), SW_SHOWDEFAULT);
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// The Windows version as one code: 0x200600 for NT 6 and later, 0x200510 + service pack for
// XP, 0x100400 for the 9x family and so on; 0 when the version cannot be read. Also kept as the
// process-wide value that GetStoredOsVersionCode answers.
int32_t GetOsVersionCode();
int32_t GetStoredOsVersionCode();
// The code of one version record (GetOsVersionCode's table).
int32_t OsVersionCodeOf(const OSVERSIONINFOEXA& info);
// The oldest system the program runs on: XP SP3.
inline constexpr int32_t kOldestOsVersionCode = 0x200513;

// Tests read other versions through a query of their own (null restores GetVersionExA).
using ZVersionQuery = BOOL (*)(LPOSVERSIONINFOA info);
void SetVersionQueryForTesting(ZVersionQuery query);

// The name of the launcher's mapping: "ZORVAPROCID" + the decimal process id.
void MakeProcessIdName();
const ZStr& GetProcessIdName();

// The launcher's block: four 32-bit handles; the third is the read end of the signal pipe.
struct ZLauncherBlock {
  uint32_t handles[4];
};
// The block copied at start-up (null without a launcher). Handles that were not pipe ends when
// the block was copied are kept as 0: they are never used or closed.
const ZLauncherBlock* GetLauncherBlock();
// Closes the handles of the block and frees it; with the exit flag the process then ends with
// the code at once, without running anyone's destructors.
void CloseSignalHandles(int32_t exitCode, bool exitProcess);

// Reads the launcher's one message on its pipe while start-up runs. A message beginning with 'c'
// lets start-up go on; any other message ends the process with code 0. It never touches the
// user-interface thread: the bytes go into a buffer of its own.
class ZSignalRcvThread : public ZThread {
 public:
  ~ZSignalRcvThread() override { Join(); }
  void Run() override;
};

// True once the application object's Init returned (the signal thread stops then).
bool IsStartupFinished();
