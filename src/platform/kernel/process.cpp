// Processes: CreateProcessW starts a program with the arguments its command line spells by the
// documented splitting rules, through posix_spawn; no shell ever reads the line and no folder
// is searched for the module. The process handle is signalled when the program ends.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/utf.h"

extern char** environ;

namespace tavelo::platform {

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> args;
  size_t i = 0;
  const size_t n = line.size();
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  // The program name: up to the next quote when it starts with one, else to the next blank;
  // backslashes are plain characters there.
  if (n > 0) {
    std::u16string first;
    if (line[0] == u'"') {
      i = 1;
      while (i < n && line[i] != u'"') first += line[i++];
      if (i < n) ++i;
    } else {
      while (i < n && !blank(line[i])) first += line[i++];
    }
    args.push_back(first);
  }
  // The arguments: 2n backslashes and a quote give n backslashes and open or close a quoted
  // part, 2n + 1 give n and a literal quote; inside quotes "" is a literal quote.
  for (;;) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n) break;
    std::u16string arg;
    bool quoted = false;
    while (i < n && (quoted || !blank(line[i]))) {
      if (line[i] == u'\\') {
        size_t backslashes = 0;
        while (i < n && line[i] == u'\\') {
          ++backslashes;
          ++i;
        }
        if (i < n && line[i] == u'"') {
          arg.append(backslashes / 2, u'\\');
          if (backslashes % 2 == 1) {
            arg += u'"';
            ++i;
          }
        } else {
          arg.append(backslashes, u'\\');
        }
        continue;
      }
      if (line[i] == u'"') {
        if (quoted && i + 1 < n && line[i + 1] == u'"') {
          arg += u'"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg += line[i++];
    }
    args.push_back(arg);
  }
  return args;
}

namespace {

class ProcessObject : public KernelObject {
 public:
  explicit ProcessObject(pid_t pid) : KernelObject(ObjectKind::kProcess), pid(pid) {}
  bool IsWaitable() const override { return true; }
  bool TryTake(DWORD, bool*) override { return ended; }
  const pid_t pid;
  bool ended = false;      // guarded by WaitLock()
  DWORD exit_code = STILL_ACTIVE;
};

DWORD ErrorFromSpawn(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case ENOMEM:
    case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_PARAMETER;
  }
}

// Reaps the child and signals its handle.
void WatchProcess(std::shared_ptr<ProcessObject> process) {
  std::thread([process] {
    int status = 0;
    while (waitpid(process->pid, &status, 0) < 0 && errno == EINTR) {
    }
    {
      std::lock_guard lock(WaitLock());
      process->exit_code = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                             : static_cast<DWORD>(128 + WTERMSIG(status));
      process->ended = true;
    }
    NotifyWaiters();
  }).detach();
}

}  // namespace

}  // namespace tavelo::platform

using namespace tavelo::platform;

BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                           LPSECURITY_ATTRIBUTES lpProcessAttributes,
                           LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                           DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                           LPSTARTUPINFOW lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation) {
  (void)lpProcessAttributes;
  (void)lpThreadAttributes;
  (void)bInheritHandles;  // the layer's own descriptors are close-on-exec either way
  (void)lpStartupInfo;
  if (!lpProcessInformation) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  *lpProcessInformation = PROCESS_INFORMATION{};
  // A suspended start and another environment are not offered.
  if ((dwCreationFlags & CREATE_SUSPENDED) || lpEnvironment) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  std::vector<std::string> argv;
  if (lpCommandLine) {
    for (const std::u16string& a : SplitCommandLine(reinterpret_cast<const char16_t*>(lpCommandLine)))
      argv.push_back(Utf16ToUtf8(a));
  }
  const std::string module = lpApplicationName ? PathFromWide(lpApplicationName) : (argv.empty() ? "" : argv[0]);
  // Never looked up on PATH or in the current folder.
  if (module.empty() || module[0] != '/') return FailWith(ERROR_FILE_NOT_FOUND, FALSE);
  struct stat st;
  if (stat(module.c_str(), &st) != 0) return FailWith(ERROR_FILE_NOT_FOUND, FALSE);
  if (!S_ISREG(st.st_mode)) return FailWith(ERROR_ACCESS_DENIED, FALSE);
  if (argv.empty()) argv.push_back(module);

  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return FailWith(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string folder;
  if (lpCurrentDirectory) {
    folder = PathFromWide(lpCurrentDirectory);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, module.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return FailWith(ErrorFromSpawn(rc), FALSE);

  auto process = std::make_shared<ProcessObject>(pid);
  WatchProcess(process);
  // The thread handle waits on the same object: the main thread ends with the program.
  lpProcessInformation->hProcess = InsertHandle(process);
  lpProcessInformation->hThread = InsertHandle(process);
  lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
  lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);
  return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  auto process = LookupAs<ProcessObject>(hProcess, ObjectKind::kProcess);
  if (!process || !lpExitCode) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  std::lock_guard lock(WaitLock());
  *lpExitCode = process->exit_code;
  return TRUE;
}
