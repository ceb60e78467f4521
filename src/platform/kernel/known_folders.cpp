// Special folders: application data and documents as the XDG base directories define them.
#include "platform/kernel/known_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/kernel/errors.h"
#include "platform/kernel/file_util.h"
#include "platform/kernel/utf.h"
#include "platform/shell/spawn.h"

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

// Runs `xdg-user-dir DOCUMENTS` and returns what it prints, or empty. The helper is found as
// every other one is (absolute PATH entries only, never the current folder) and started with an
// argument vector; it has five seconds in all to answer.
std::string AskXdgUserDir() {
  std::string program = shell::FindOnPath("xdg-user-dir");
  if (program.empty()) return {};
  std::string text;
  if (shell::RunAndCapture({program, "DOCUMENTS"}, &text, 4096, 5000) != 0) return {};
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
