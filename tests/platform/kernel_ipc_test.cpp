// Shared memory, pipes (also across exec), global memory, the version and the special folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel_test_util.h"
#include "platform/kernel/code_pages.h"
#include "platform/kernel/handles.h"
#include "platform/win32.h"

using kernel_test::ChildRole;
using kernel_test::RunChild;
using kernel_test::ScratchDir;
using kernel_test::W;

namespace {

// The process id keeps test runs at the same time from meeting in each other's mappings. A child
// cannot build the same name and gets it through the environment.
std::string MapName(const char* what) { return std::string("TaveloTest") + what + std::to_string(getpid()); }

// The order follows the life of a name: created here, opened by a child while the handle is open,
// gone for the next child once it is closed. A third child then leaves a name behind by ending
// without closing.
TEST(KernelMapping, NamedMappingIsSeenByASecondProcess) {
  std::string name = MapName("Map");
  HANDLE map = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name.c_str());
  ASSERT_NE(map, nullptr);
  // CreateFileMappingA also succeeds when the name is taken; the last error alone tells a new
  // mapping (0) from an existing one (ERROR_ALREADY_EXISTS).
  EXPECT_EQ(GetLastError(), 0u);
  auto* view = static_cast<char*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, 16));
  ASSERT_NE(view, nullptr);
  // 15 characters and the terminator fill the 16 bytes exactly.
  std::memcpy(view, "from the parent", 16);
  std::vector<std::string> env = {"TAVELO_TEST_MAP=" + name};
  EXPECT_EQ(RunChild("KernelMappingChild.Run", "open", env), kernel_test::kChildPassed);
  // The child's 14 characters and terminator went into the same memory, so they show up in this
  // view without another call.
  EXPECT_STREQ(view, "child was here");
  // Once the creator's last handle is closed the name is gone (the view stays usable).
  EXPECT_TRUE(CloseHandle(map));
  EXPECT_EQ(RunChild("KernelMappingChild.Run", "missing", env), kernel_test::kChildPassed);
  EXPECT_STREQ(view, "child was here");
  EXPECT_TRUE(UnmapViewOfFile(view));

  // A mapping left behind by a creator that crashed names nothing.
  std::string stale = MapName("Stale");
  EXPECT_EQ(RunChild("KernelMappingChild.Run", "crash", {"TAVELO_TEST_MAP=" + stale}), kernel_test::kChildPassed);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, stale.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Creating under the left-over name must count as new. The 0 checked below would be
  // ERROR_ALREADY_EXISTS if the crashed creator's mapping still held the name.
  HANDLE fresh = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, stale.c_str());
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  CloseHandle(fresh);
}

// The second process of NamedMappingIsSeenByASecondProcess, with one role for each stage. The code
// relies on FinishChild not returning: otherwise "missing" and "crash" would run on into the steps
// of "open".
TEST(KernelMappingChild, Run) {
  std::string role = ChildRole();
  if (role != "open" && role != "missing" && role != "crash") GTEST_SKIP() << "second process";
  const char* name = std::getenv("TAVELO_TEST_MAP");
  if (role == "missing") {
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    kernel_test::FinishChild();
  }
  if (role == "crash") {
    EXPECT_NE(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name), nullptr);
    kernel_test::FinishChild();  // no clean-up, as in a crash
  }
  HANDLE map = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
  ASSERT_NE(map, nullptr);
  auto* view = static_cast<char*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, 16));
  ASSERT_NE(view, nullptr);
  EXPECT_STREQ(view, "from the parent");
  std::memcpy(view, "child was here", 15);
  // Creating the name again reaches the same mapping and says so.
  HANDLE again = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name);
  // The request for 4096 bytes does not resize anything: the existing 16-byte mapping is what
  // comes back.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Size 0 maps everything from the offset to the end of the mapping.
  auto* second = static_cast<char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second, "child was here");
  EXPECT_EQ(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 17), nullptr);  // the size stays 16
  UnmapViewOfFile(second);
  UnmapViewOfFile(view);
  CloseHandle(again);
  CloseHandle(map);
  kernel_test::FinishChild();
}

TEST(KernelMapping, ViewsAndErrors) {
  HANDLE map = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 200000, nullptr);
  ASSERT_NE(map, nullptr);
  // Maps all 200000 bytes, while the second view starts 65536 bytes in. Both show the same memory,
  // so byte 65536 of the first is byte 0 of the second.
  auto* a = static_cast<char*>(MapViewOfFile(map, FILE_MAP_WRITE, 0, 0, 0));
  auto* b = static_cast<char*>(MapViewOfFile(map, FILE_MAP_READ, 0, 65536, 16));
  ASSERT_TRUE(a && b);
  a[65536] = 'x';
  EXPECT_EQ(b[0], 'x');
  // Offsets must be multiples of 65536, which 100 is not. The other rows reach past the end:
  // 200001 is one byte too many, and 196608 (3 * 65536) + 8192 = 204800 is beyond 200000 although
  // the offset itself is valid.
  const struct {
    DWORD offset;
    SIZE_T bytes;
    DWORD error;
  } bad[] = {
      {100, 16, ERROR_MAPPED_ALIGNMENT},
      {0, 200001, ERROR_ACCESS_DENIED},
      {196608, 8192, ERROR_ACCESS_DENIED},
  };
  for (const auto& c : bad) {
    EXPECT_EQ(MapViewOfFile(map, FILE_MAP_READ, 0, c.offset, c.bytes), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_TRUE(UnmapViewOfFile(a));
  // After the first call the address no longer belongs to a view, and the second must say so
  // instead of unmapping whatever may lie there.
  EXPECT_FALSE(UnmapViewOfFile(a));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  EXPECT_TRUE(UnmapViewOfFile(b));
  CloseHandle(map);
  HANDLE ro = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 16, nullptr);
  // The view may not ask for more than the mapping was created with.
  EXPECT_EQ(MapViewOfFile(ro, FILE_MAP_WRITE, 0, 0, 16), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(ro);
  // With no file behind it the mapping has nothing to take a size from, so 0 is refused.
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "TaveloTestNoSuchMapping"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(KernelPipes, PeekLeavesTheBytesWaiting) {
  HANDLE r, w;
  ASSERT_TRUE(CreatePipe(&r, &w, nullptr, 0));
  EXPECT_EQ(GetFileType(r), static_cast<DWORD>(FILE_TYPE_PIPE));
  EXPECT_EQ(GetFileType(w), static_cast<DWORD>(FILE_TYPE_PIPE));
  // Starting at 9 makes sure that the 0 below was stored by the call. An empty pipe whose writer
  // is open is a success, not an error.
  DWORD read = 9, total = 9, left = 9;
  EXPECT_TRUE(PeekNamedPipe(r, nullptr, 0, &read, &total, &left));
  EXPECT_EQ(total, 0u);
  std::string data(100, '\0');
  // Repeating digits, so that bytes taken from the wrong place or in the wrong order would show.
  for (int i = 0; i < 100; ++i) data[i] = static_cast<char>('0' + i % 10);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(w, data.data(), 100, &n, nullptr));
  char peek[32];
  // The count read is limited by the 32-byte buffer, while the total covers everything waiting.
  // The second peek finds 100 again, so nothing was consumed.
  EXPECT_TRUE(PeekNamedPipe(r, peek, sizeof(peek), &read, &total, &left));
  EXPECT_EQ(read, 32u);
  EXPECT_EQ(total, 100u);
  EXPECT_EQ(std::string(peek, 32), data.substr(0, 32));
  EXPECT_TRUE(PeekNamedPipe(r, nullptr, 0, nullptr, &total, nullptr));
  EXPECT_EQ(total, 100u);
  char all[128];
  // The read returns the 100 bytes that are there and does not wait for the buffer of 128 to fill.
  EXPECT_TRUE(ReadFile(r, all, sizeof(all), &n, nullptr));
  EXPECT_EQ(std::string(all, n), data);
  // The writer gone: peeking and reading report the broken pipe.
  EXPECT_TRUE(CloseHandle(w));
  // The pipe was emptied above, so with the writer closed nothing more can come.
  EXPECT_FALSE(PeekNamedPipe(r, peek, sizeof(peek), &read, &total, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  EXPECT_FALSE(ReadFile(r, all, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(r);
  // The reader gone: writing fails instead of killing the process.
  ASSERT_TRUE(CreatePipe(&r, &w, nullptr, 0));
  CloseHandle(r);
  // On Linux, writing to a pipe nobody reads raises SIGPIPE, which by default ends the process, so
  // the layer has to keep the signal from taking effect. The error also differs from the reading
  // side: ERROR_NO_DATA, not ERROR_BROKEN_PIPE.
  EXPECT_FALSE(WriteFile(w, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA));
  CloseHandle(w);
}

// Hands a child four handle values as numbers and lets it find out which are usable: the
// inheritable pipe end works, while the private pipe, a plain file and standard output must be
// refused.
TEST_F(ScratchDir, InheritablePipeEndsKeepTheirValueAcrossExec) {
  // The last member, TRUE, makes both ends inheritable. The private pair is created without
  // attributes and so must not reach the child.
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE r, w, private_r, private_w;
  ASSERT_TRUE(CreatePipe(&r, &w, &inherit, 0));
  ASSERT_TRUE(CreatePipe(&private_r, &private_w, nullptr, 0));
  DWORD n;
  ASSERT_TRUE(WriteFile(w, "continue", 8, &n, nullptr));
  ASSERT_TRUE(WriteFile(private_w, "hidden", 6, &n, nullptr));
  // A descriptor that is inherited but no pipe must not be taken for one.
  WriteText("plain", "not a pipe");
  // Opened without O_CLOEXEC, so the descriptor really is open in the child, which then has to
  // notice that it is no pipe.
  int file = open(Path("plain").c_str(), O_RDONLY);
  ASSERT_GT(file, 2);
  // Written in decimal, the base in which the child reads the values back.
  auto value = [](HANDLE h) { return std::to_string(reinterpret_cast<uintptr_t>(h)); };
  std::vector<std::string> env = {
      "TAVELO_TEST_PIPE=" + value(r),
      "TAVELO_TEST_PRIVATE=" + value(private_r),
      "TAVELO_TEST_FILE=" + value(tavelo::platform::FdHandleValue(file)),
      "TAVELO_TEST_STDOUT=" + value(tavelo::platform::FdHandleValue(1)),
  };
  EXPECT_EQ(reinterpret_cast<uintptr_t>(r) >> 32, 0u);
  EXPECT_EQ(RunChild("KernelPipesChild.Run", "pipe", env), kernel_test::kChildPassed);
  close(file);
  // The child consumed the bytes of the shared pipe.
  EXPECT_TRUE(PeekNamedPipe(r, nullptr, 0, nullptr, &n, nullptr));
  // Both processes use the same pipe, so what the child read is gone here too.
  EXPECT_EQ(n, 0u);
  for (HANDLE h : {r, w, private_r, private_w}) CloseHandle(h);
}

// Second process for two tests: "launched" belongs to LauncherHandshake, "pipe" to
// InheritablePipeEndsKeepTheirValueAcrossExec. Any other role skips.
TEST(KernelPipesChild, Run) {
  // Call this just in a role whose parent sets the variable, as getenv gives null otherwise.
  auto handle = [](const char* var) {
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(std::getenv(var), nullptr, 10)));
  };
  if (ChildRole() == "launched") {
    // The inherited write ends are the launcher's: closing them here lets a read end when the
    // launcher goes.
    char* rest = std::getenv("TAVELO_TEST_WRITERS");
    // Walks a list of numbers separated by commas. For "12,15" strtoull stops at the comma and the
    // step moves past it; after 15 it stops at the terminator, which ends the loop.
    for (char* end; *rest; rest = *end ? end + 1 : end) {
      EXPECT_TRUE(CloseHandle(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(rest, &end, 10)))));
    }
    char go;
    DWORD got = 0;
    // Waits until the parent has filled in the block. The parent can do so only after the start,
    // since the mapping's name contains this process's id.
    ASSERT_TRUE(ReadFile(handle("TAVELO_TEST_GO"), &go, 1, &got, nullptr));
    std::string name = "ZORVAPROCID" + std::to_string(GetCurrentProcessId());
    HANDLE map = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    ASSERT_NE(map, nullptr);
    uint32_t block[4];
    void* view = MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, 16);
    ASSERT_NE(view, nullptr);
    // Copied out, because the view is unmapped before the third value is used.
    std::memcpy(block, view, 16);
    UnmapViewOfFile(view);
    CloseHandle(map);
    // Widened from the 32 bits of the block back to a handle. This works because handle values fit
    // in 32 bits and an inherited pipe end keeps its value.
    HANDLE signal = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(block[2]));
    char text[32];
    DWORD read = 0, total = 0;
    ASSERT_TRUE(PeekNamedPipe(signal, text, sizeof(text), &read, &total, nullptr));
    EXPECT_EQ(total, 9u);
    EXPECT_EQ(text[0], 'c');
    EXPECT_TRUE(PeekNamedPipe(signal, nullptr, 0, nullptr, &total, nullptr));
    EXPECT_EQ(total, 9u);  // still waiting
    kernel_test::FinishChild();
  }
  if (ChildRole() != "pipe") GTEST_SKIP() << "second process";
  HANDLE pipe = handle("TAVELO_TEST_PIPE");
  EXPECT_EQ(GetFileType(pipe), static_cast<DWORD>(FILE_TYPE_PIPE));  // adopted on first use
  DWORD read = 0, total = 0;
  char buffer[16];
  // Peeking one byte reports 8 waiting, and the read after it still gets the whole word.
  ASSERT_TRUE(PeekNamedPipe(pipe, buffer, 1, &read, &total, nullptr));
  EXPECT_EQ(read, 1u);
  EXPECT_EQ(buffer[0], 'c');
  EXPECT_EQ(total, 8u);
  ASSERT_TRUE(ReadFile(pipe, buffer, sizeof(buffer), &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), "continue");
  // One value was not inherited, the other two are inherited but are no pipes. All three must look
  // like unknown handles, both to reading and to GetFileType.
  for (const char* var : {"TAVELO_TEST_PRIVATE", "TAVELO_TEST_FILE", "TAVELO_TEST_STDOUT"}) {
    SCOPED_TRACE(var);
    EXPECT_FALSE(ReadFile(handle(var), buffer, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetFileType(handle(var)), static_cast<DWORD>(FILE_TYPE_UNKNOWN));
  }
  EXPECT_TRUE(CloseHandle(pipe));
  // A handle taken over from the parent can be closed once, like one made here.
  EXPECT_FALSE(CloseHandle(pipe));
  kernel_test::FinishChild();
}

// The launcher hand-shake end to end: a launcher makes an inheritable signal pipe, starts the
// program, and leaves a block of four 32-bit handles in the mapping "ZORVAPROCID<pid>"; the
// program finds the block by its own process id and peeks the pipe named by the third handle.
TEST(KernelPipes, LauncherHandshake) {
  SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE signal_r, signal_w, go_r, go_w;
  ASSERT_TRUE(CreatePipe(&signal_r, &signal_w, &inherit, 0));
  ASSERT_TRUE(CreatePipe(&go_r, &go_w, &inherit, 0));
  // Started before the mapping exists, because the name needs the child's id. The child waits on
  // the "go" pipe in the meantime.
  pid_t pid = kernel_test::StartChild(
      "KernelPipesChild.Run", "launched",
      {"TAVELO_TEST_GO=" + std::to_string(reinterpret_cast<uintptr_t>(go_r)),
       "TAVELO_TEST_WRITERS=" + std::to_string(reinterpret_cast<uintptr_t>(go_w)) + "," +
           std::to_string(reinterpret_cast<uintptr_t>(signal_w))});
  ASSERT_GT(pid, 0);
  std::string name = "ZORVAPROCID" + std::to_string(pid);
  HANDLE map = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name.c_str());
  ASSERT_NE(map, nullptr);
  auto* block = static_cast<uint32_t*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, 16));
  ASSERT_NE(block, nullptr);
  block[0] = 0;
  block[1] = 0;
  // The handle value as it is in this process; the child inherits the pipe end under the same
  // value.
  block[2] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(signal_r));
  block[3] = 0;
  DWORD n;
  // Signal and block must both be in place before the "go" byte is written, as the child looks at
  // them right after reading it.
  ASSERT_TRUE(WriteFile(signal_w, "c-started", 9, &n, nullptr));
  ASSERT_TRUE(WriteFile(go_w, "!", 1, &n, nullptr));  // the block is ready
  // The mapping and the pipes stay open until the child has ended; closing the mapping earlier
  // could take its name away before the child opens it.
  EXPECT_EQ(kernel_test::WaitChild(pid), kernel_test::kChildPassed);
  UnmapViewOfFile(block);
  for (HANDLE h : {map, signal_r, signal_w, go_r, go_w}) CloseHandle(h);
}

// ExitProcess ends at once with its code: what a destructor or an exit handler would write is
// never written.
TEST_F(ScratchDir, ExitProcessEndsAtOnceWithItsCode) {
  EXPECT_EQ(RunChild("KernelExitChild.Run", "exit", {"TAVELO_TEST_TRACE=" + Path("trace")}), 7);
  struct stat st;
  // stat must fail here: the trace file would exist if the destructor or the exit handler had run
  // in the child.
  EXPECT_NE(stat(Path("trace").c_str(), &st), 0);
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(WPath("disk").c_str()), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileType(file), static_cast<DWORD>(FILE_TYPE_DISK));
  CloseHandle(file);
}

// Sets up two things that a normal exit would run, a static object's destructor and an atexit
// handler, and then leaves through ExitProcess.
TEST(KernelExitChild, Run) {
  if (ChildRole() != "exit") GTEST_SKIP() << "second process";
  struct WritesOnTheWayOut {
    ~WritesOnTheWayOut() {
      // Opening for writing is enough to create the file, and the parent checks only whether it
      // exists.
      if (FILE* f = std::fopen(std::getenv("TAVELO_TEST_TRACE"), "w")) std::fclose(f);
    }
  };
  static WritesOnTheWayOut on_exit;
  std::atexit([] {
    if (FILE* f = std::fopen(std::getenv("TAVELO_TEST_TRACE"), "w")) std::fclose(f);
  });
  ExitProcess(7);
}

// Follows the lock count of a moveable block: two locks, then three unlocks, the last of them one
// too many.
TEST(KernelGlobalMemory, FixedAndMoveableBlocks) {
  HGLOBAL fixed = GlobalAlloc(GPTR, 10);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(GlobalLock(fixed), fixed);  // a fixed block's handle is its address
  // GPTR clears the memory; index 9 is the last of the 10 bytes.
  EXPECT_EQ(static_cast<char*>(fixed)[9], 0);
  EXPECT_EQ(GlobalSize(fixed), 10u);
  HGLOBAL moveable = GlobalAlloc(GHND, 5);
  ASSERT_NE(moveable, nullptr);
  auto* p = static_cast<char*>(GlobalLock(moveable));
  ASSERT_NE(p, nullptr);
  // A moveable block's handle is not its address, so the data can be reached only through
  // GlobalLock.
  EXPECT_NE(static_cast<void*>(p), moveable);
  EXPECT_EQ(GlobalLock(moveable), p);
  EXPECT_TRUE(GlobalUnlock(moveable));  // still locked once
  // FALSE from GlobalUnlock has two meanings, told apart by the last error: the count has just
  // reached 0 (NO_ERROR), or the block was not locked at all (ERROR_NOT_LOCKED). The 99 shows that
  // NO_ERROR is really set.
  SetLastError(99);
  EXPECT_FALSE(GlobalUnlock(moveable));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(GlobalUnlock(moveable));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalSize(moveable), 5u);
  // GlobalFree returns null on success and the handle itself on failure, as the check on the freed
  // block below shows.
  EXPECT_EQ(GlobalFree(moveable), nullptr);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
  // Freed and unknown handles fail.
  EXPECT_EQ(GlobalFree(moveable), moveable);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalLock(moveable), nullptr);
  EXPECT_EQ(GlobalSize(fixed), 0u);
}

// The size field tells the call which structure it was given, so it has to be set before each
// call. Both the short and the extended form are accepted.
TEST(KernelVersion, ReportsNt6) {
  OSVERSIONINFOEXA ex = {};
  ex.dwOSVersionInfoSize = sizeof(ex);
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex)));
  EXPECT_EQ(ex.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
  OSVERSIONINFOA plain = {};
  plain.dwOSVersionInfoSize = sizeof(plain);
  EXPECT_TRUE(GetVersionExA(&plain));
  // The size of neither structure, so the call must refuse it rather than guess how much it may
  // write.
  plain.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExA(&plain));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

using KernelFolders = ScratchDir;

// The buffer is read only after a success, as a failed call may leave it unset. "<failed>" cannot
// be mistaken for a folder, since the paths expected here are absolute.
std::string FolderA(int csidl, BOOL create = FALSE) {
  char path[MAX_PATH];
  return SHGetSpecialFolderPathA(nullptr, path, csidl, create) ? path : "<failed>";
}

// Changes the environment step by step and asks again each time, so every answer depends on the
// variables and folders set up so far.
TEST_F(KernelFolders, ApplicationDataAndDocuments) {
  kernel_test::SavedEnv saved[] = {kernel_test::SavedEnv("HOME"), kernel_test::SavedEnv("PATH"),
                                   kernel_test::SavedEnv("XDG_CONFIG_HOME"),
                                   kernel_test::SavedEnv("TAVELO_ACP")};
  std::string home = Path("home");
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  // Nothing has made this folder yet: without the create flag the path is reported whether or not
  // it exists.
  EXPECT_EQ(FolderA(CSIDL_APPDATA), home + "/.config");
  setenv("XDG_CONFIG_HOME", Path("cfg/deep").c_str(), 1);
  // Two levels are missing here, "cfg" and "deep", and the create flag in the next call has to
  // make both.
  EXPECT_EQ(FolderA(CSIDL_APPDATA), Path("cfg/deep"));
  EXPECT_EQ(FolderA(CSIDL_APPDATA, TRUE), Path("cfg/deep"));
  struct stat st;
  EXPECT_EQ(stat(Path("cfg/deep").c_str(), &st), 0);  // made on request
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  // A relative XDG_CONFIG_HOME is treated as if it were not set.
  EXPECT_EQ(FolderA(CSIDL_APPDATA), home + "/.config");

  // Documents: xdg-user-dir's answer, else ~/Documents, else home.
  std::string bin = Path("bin");
  ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
  // An empty folder as the whole PATH hides any xdg-user-dir the machine may have, so the
  // fallbacks can be tested.
  setenv("PATH", bin.c_str(), 1);
  EXPECT_EQ(FolderA(CSIDL_PERSONAL), home);
  ASSERT_EQ(mkdir((home + "/Documents").c_str(), 0755), 0);
  EXPECT_EQ(FolderA(CSIDL_PERSONAL), home + "/Documents");
  ASSERT_EQ(mkdir(Path("docs").c_str(), 0755), 0);
  WriteText("bin/xdg-user-dir", "#!/bin/sh\n[ \"$1\" = DOCUMENTS ] && echo '" + Path("docs") + "'\n");
  chmod(Path("bin/xdg-user-dir").c_str(), 0755);
  // The program's answer wins although ~/Documents exists by now.
  EXPECT_EQ(FolderA(CSIDL_PERSONAL), Path("docs"));
  WCHAR wide[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, wide, CSIDL_PERSONAL, FALSE));
  EXPECT_EQ(std::u16string(wide), W(Path("docs")));
  EXPECT_EQ(FolderA(0x0023), "<failed>");  // not a folder the layer knows

  // A folder the ANSI code page cannot spell fails the A call rather than naming another path.
  setenv("TAVELO_ACP", "1252", 1);
  // Needed after each change of TAVELO_ACP, here and at the end, so that the code page is worked
  // out again from the variable.
  tavelo::platform::ResetAcpForTesting();
  setenv("XDG_CONFIG_HOME", Path("設定").c_str(), 1);
  // Code page 1252 has no Japanese characters. The W call below succeeds for the same folder, so
  // the failure comes from the conversion and not from the lookup.
  EXPECT_EQ(FolderA(CSIDL_APPDATA), "<failed>");
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, wide, CSIDL_APPDATA, FALSE));
  EXPECT_EQ(std::u16string(wide), W(Path("設定")));
  unsetenv("TAVELO_ACP");
  tavelo::platform::ResetAcpForTesting();
}

}  // namespace
