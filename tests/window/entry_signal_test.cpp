// The launcher's start-up hand-shake: a fake launcher process makes the signal pipe and the
// block "ZORVAPROCID<pid>", starts the program (this test binary on one case) and writes its
// message; the program's signal thread reads it while start-up runs.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "platform/testing.h"
#include "window/program_entry.h"

extern char** environ;

using namespace app_test;
namespace pt = tavelo::platform::testing;

namespace {

constexpr int kRunResult = 7;  // what the program's Run answers when start-up went on
constexpr int kChildFailed = 99;

std::string Role() {
  const char* role = std::getenv("TAVELO_ENTRY_CHILD");
  return role ? role : "";
}

HANDLE HandleFromEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(v, nullptr, 10))) : nullptr;
}

std::string Value(HANDLE h) { return std::to_string(reinterpret_cast<uintptr_t>(h)); }

// This binary on the child case, with the role and the launcher's handles in the environment.
pid_t StartProgram(const std::string& role, const std::vector<std::string>& env) {
  std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=EntrySignalChild.Run"};
  std::vector<std::string> vars = {"TAVELO_ENTRY_CHILD=" + role};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TAVELO_ENTRY_CHILD=", 19) != 0) vars.push_back(*e);
  vars.insert(vars.end(), env.begin(), env.end());
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Launch {
  const char* role;
  const char* message;  // written before the program starts; null for none
  int exitCode;
};

}  // namespace

// The launcher's side.
TEST(EntrySignal, LauncherMessages) {
  const Launch launches[] = {
      {"continue", "c-go on", kRunResult},
      {"quit", "x-do not start", 0},
      {"empty", nullptr, kRunResult},
  };
  for (const Launch& launch : launches) {
    SCOPED_TRACE(launch.role);
    SECURITY_ATTRIBUTES inherit = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE signalRead, signalWrite, goRead, goWrite;
    ASSERT_TRUE(CreatePipe(&signalRead, &signalWrite, &inherit, 0));
    ASSERT_TRUE(CreatePipe(&goRead, &goWrite, &inherit, 0));
    DWORD n = 0;
    if (launch.message) {
      ASSERT_TRUE(WriteFile(signalWrite, launch.message, static_cast<DWORD>(std::strlen(launch.message)), &n, nullptr));
    }
    const pid_t pid = StartProgram(launch.role, {"TAVELO_TEST_GO=" + Value(goRead),
                                                 "TAVELO_TEST_WRITERS=" + Value(goWrite) + "," + Value(signalWrite)});
    ASSERT_GT(pid, 0);
    const std::string name = "ZORVAPROCID" + std::to_string(pid);
    HANDLE map = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name.c_str());
    ASSERT_NE(map, nullptr);
    auto* block = static_cast<uint32_t*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, 16));
    ASSERT_NE(block, nullptr);
    block[0] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(goRead));
    block[1] = 0;
    block[2] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(signalRead));
    block[3] = 0x12345;  // names nothing in the program: never used or closed
    ASSERT_TRUE(WriteFile(goWrite, "!", 1, &n, nullptr));  // the block is ready

    // A program whose signal thread fails to end it would wait in its start-up for good; the
    // launcher lets it go on after a while, and its exit code then tells.
    auto status = std::async(std::launch::async, [pid] { return ExitStatus(pid); });
    if (status.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
      WriteFile(goWrite, "!", 1, &n, nullptr);
    EXPECT_EQ(status.get(), launch.exitCode);
    // The one message was taken by the program.
    DWORD waiting = 1;
    EXPECT_TRUE(PeekNamedPipe(signalRead, nullptr, 0, nullptr, &waiting, nullptr));
    EXPECT_EQ(waiting, 0u);
    UnmapViewOfFile(block);
    for (HANDLE h : {map, signalRead, signalWrite, goRead, goWrite}) CloseHandle(h);
  }
}

// The program's side.
TEST(EntrySignalChild, Run) {
  const std::string role = Role();
  if (role.empty()) GTEST_SKIP() << "second process of EntrySignal";
  // The launcher's write ends stay with the launcher.
  char* rest = std::getenv("TAVELO_TEST_WRITERS");
  for (char* end; rest && *rest; rest = *end ? end + 1 : end)
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(rest, &end, 10))));
  HANDLE go = HandleFromEnv("TAVELO_TEST_GO");
  char byte;
  DWORD got = 0;
  if (!ReadFile(go, &byte, 1, &got, nullptr)) _exit(kChildFailed);

  UseScratchSettings();
  pt::Reset();
  Factory() = [go, role] {
    auto* app = new RecordingApp(kRunResult);
    if (role == "quit")
      // The start-up waits here until the signal thread has ended the process.
      app->init = [go] {
        char b;
        DWORD read = 0;
        ReadFile(go, &b, 1, &read, nullptr);
      };
    return app;
  };
  const int code = WinMain(GetModuleHandleW(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
  const bool clean = IsStartupFinished() && GetLauncherBlock() == nullptr;
  _exit(clean && !::testing::Test::HasFailure() ? code : kChildFailed);
}

// In one process: the block's handles are taken only when they are pipe ends, so a value that
// happens to name an object of the program (a file here) is neither used nor closed; the pipe
// end is closed at the end of the run.
TEST(EntrySignalBlock, OnlyPipeEndsAreTakenFromTheBlock) {
  UseScratchSettings();
  pt::Reset();
  HANDLE readEnd, writeEnd;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  char path[] = "/tmp/tavelo-entry-block-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::u16string wide(path, path + std::strlen(path));
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(wide.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string name = "ZORVAPROCID" + std::to_string(GetCurrentProcessId());
  HANDLE map = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name.c_str());
  ASSERT_NE(map, nullptr);
  auto* block = static_cast<uint32_t*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, 16));
  ASSERT_NE(block, nullptr);
  block[0] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(file));
  block[2] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(readEnd));
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(writeEnd, "c", 1, &n, nullptr));
  Factory() = [] { return new RecordingApp(kRunResult); };
  EXPECT_EQ(WinMain(GetModuleHandleW(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL), kRunResult);
  EXPECT_EQ(GetLauncherBlock(), nullptr);
  char b;
  EXPECT_TRUE(ReadFile(file, &b, 0, &n, nullptr));  // still ours
  EXPECT_FALSE(CloseHandle(readEnd));                // closed with the block
  EXPECT_TRUE(CloseHandle(file));
  CloseHandle(writeEnd);
  UnmapViewOfFile(block);
  CloseHandle(map);
  unlink(path);
  Factory() = nullptr;
}
