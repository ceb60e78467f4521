// Special folders: application data and documents as the XDG base directories define them.
#include "platform/kernel/known_folders.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/errors.h"
#include "platform/kernel/file_util.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/utf.h"

extern char** environ;

namespace tavelo::platform {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Runs `xdg-user-dir DOCUMENTS` without a shell and returns what it prints, or empty.
std::string AskXdgUserDir() {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  TakeInheritedDescriptor(out[0]);  // these numbers are ours now, never an inherited pipe
  TakeInheritedDescriptor(out[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  char program[] = "xdg-user-dir";
  char argument[] = "DOCUMENTS";
  char* argv[] = {program, argument, nullptr};
  pid_t pid = -1;
  int error = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  if (error == 0) {
    // A helper that hangs must not hang us: five seconds, then it is stopped.
    pollfd p = {out[0], POLLIN, 0};
    char buffer[1024];
    while (text.size() < 4096 && poll(&p, 1, 5000) > 0) {
      ssize_t n = read(out[0], buffer, sizeof(buffer));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    kill(pid, SIGKILL);  // harmless when it has ended; the pid stays ours until it is reaped
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text.clear();
  }
  close(out[0]);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.find('\n') != std::string::npos || text.empty() || text[0] != '/') return {};
  return text;
}

}  // namespace

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return Trimmed(home);
  struct passwd pw, *result = nullptr;
  char buffer[4096];
  if (getpwuid_r(geteuid(), &pw, buffer, sizeof(buffer), &result) == 0 && result && pw.pw_dir)
    return Trimmed(pw.pw_dir);
  return {};
}

std::string ConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return Trimmed(config);
  std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.config";
}

std::string DocumentsFolder() {
  std::string home = HomeFolder();
  std::string asked = Trimmed(AskXdgUserDir());
  // xdg-user-dir answers the home folder when no documents folder is configured.
  if (IsFolder(asked) && asked != home) return asked;
  if (!home.empty() && IsFolder(home + "/Documents")) return home + "/Documents";
  return home;
}

bool MakeFolders(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string prefix = slash == std::string::npos ? path : path.substr(0, slash);
    if (mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return IsFolder(path);
}

std::string LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder;
  struct stat st;
  if (runtime && runtime[0] == '/' && lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == geteuid())
    folder = Trimmed(runtime) + "/tavelo";
  else if (!ConfigFolder().empty())
    folder = ConfigFolder() + "/tavelo/locks";
  if (folder.empty() || !MakeFolders(folder, 0700)) return {};
  // The markers are only trusted in a folder that is ours alone.
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return {};
  if ((st.st_mode & 077) && chmod(folder.c_str(), 0700) != 0) return {};
  return folder;
}

}  // namespace tavelo::platform

using namespace tavelo::platform;

namespace {

std::string SpecialFolder(int csidl, BOOL create) {
  std::string folder;
  switch (csidl & ~CSIDL_FLAG_CREATE) {
    case CSIDL_APPDATA: folder = ConfigFolder(); break;
    case CSIDL_PERSONAL: folder = DocumentsFolder(); break;
    default: return {};
  }
  if (folder.empty()) return {};
  if ((create || (csidl & CSIDL_FLAG_CREATE)) && !MakeFolders(folder, 0777)) return {};
  return folder;
}

}  // namespace

BOOL WINAPI SHGetSpecialFolderPathW(HWND /*hwnd*/, LPWSTR pszPath, int csidl, BOOL fCreate) {
  if (!pszPath) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  std::string folder = SpecialFolder(csidl, fCreate);
  if (folder.empty()) return FALSE;
  std::u16string wide = PathToWide(folder);
  if (wide.size() >= MAX_PATH) return FailWith(ERROR_FILENAME_EXCED_RANGE, FALSE);
  CopyOutWide(wide, pszPath, MAX_PATH);
  return TRUE;
}

BOOL WINAPI SHGetSpecialFolderPathA(HWND /*hwnd*/, LPSTR pszPath, int csidl, BOOL fCreate) {
  if (!pszPath) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  std::string folder = SpecialFolder(csidl, fCreate);
  if (folder.empty()) return FALSE;
  // A folder the ANSI code page cannot spell is reported as a failure, never as a wrong path.
  std::string narrow = NarrowForAnsi(PathToWide(folder));
  if (narrow.empty()) return FailWith(ERROR_NO_UNICODE_TRANSLATION, FALSE);
  if (narrow.size() >= MAX_PATH) return FailWith(ERROR_FILENAME_EXCED_RANGE, FALSE);
  CopyOutNarrow(narrow, pszPath, MAX_PATH);
  return TRUE;
}
