// FindFirstFileW / FindNextFileW: the whole folder is read and matched at the first call, in the
// order Windows' own file system lists names ("." and ".." first, then by upper-cased name).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/errors.h"
#include "platform/kernel/file_util.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/utf.h"

namespace tavelo::platform {
namespace {

// Takes a snapshot of a folder's matching names at the first call and then hands it out one entry
// per call. FindFirstFileW splits the path, collects and sorts the entries, returns the first and
// stores the rest behind a handle. FindNextFileW advances the shared position under the object's
// mutex, so threads using one handle get different entries. Changes in the folder after the first
// call are not seen, and the snapshot lives until its handle is closed and running calls have let
// go of it.
class FindObject : public KernelObject {
 public:
  FindObject() : KernelObject(ObjectKind::kFind) {}
  std::vector<WIN32_FIND_DATAW> entries;
  size_t next = 0;
  std::mutex mutex;
};

// Changes ASCII letters only. Matching and sorting both use it, so they agree on which names
// differ only in case.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Wildcard match with '*' (any run) and '?' (one unit), ignoring ASCII case like Windows does.
bool Matches(std::u16string_view pattern, std::u16string_view name) {
  size_t p = 0, n = 0, star = std::u16string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      // Remembers the star and lets it match nothing at first; `resume` is where its run ends so
      // far.
      star = p++;
      resume = n;
    } else if (star != std::u16string_view::npos) {
      // On a mismatch the latest star takes one more unit and matching restarts after it. For
      // "*ab" and "aab", 'b' fails against the second 'a', so the star takes the first 'a' and
      // "ab" then fits. Earlier stars never need another try.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool FillEntry(int dir, const char* name, WIN32_FIND_DATAW& data) {
  std::u16string wide = PathToWide(name);
  // cFileName holds MAX_PATH units including the terminator, which the memset below supplies.
  if (wide.size() >= MAX_PATH) return false;  // a name Windows could not report
  struct statx sx;
  // The first call follows a symbolic link; if that fails, as for a link that leads nowhere, the
  // second describes the link itself. A name that vanished meanwhile fails both and is left out.
  if (statx(dir, name, 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0 &&
      statx(dir, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    return false;
  std::memset(&data, 0, sizeof(data));
  struct stat st = {};
  // The mode is all that AttributesOf reads from the record.
  st.st_mode = sx.stx_mode;
  data.dwFileAttributes = AttributesOf(st, name);
  auto ts = [](const struct statx_timestamp& t) {
    struct timespec s = {static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)};
    return ToFileTime(s);
  };
  data.ftLastWriteTime = ts(sx.stx_mtime);
  data.ftLastAccessTime = ts(sx.stx_atime);
  // Not every file system stores a creation time; the last write time stands in for it.
  data.ftCreationTime = (sx.stx_mask & STATX_BTIME) ? ts(sx.stx_btime) : data.ftLastWriteTime;
  if (!S_ISDIR(sx.stx_mode)) {
    data.nFileSizeHigh = static_cast<DWORD>(sx.stx_size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(sx.stx_size & 0xFFFFFFFFu);
  }
  std::memcpy(data.cFileName, wide.data(), wide.size() * sizeof(WCHAR));
  return true;
}

// Puts "." before ".." and both before other names, which plain character order would not: '!'
// sorts before '.'.
int Rank(const WCHAR* name) {
  if (name[0] == u'.' && name[1] == 0) return 0;
  if (name[0] == u'.' && name[1] == u'.' && name[2] == 0) return 1;
  return 2;
}

// Upper-casing decides where '_' (95) falls: after 'B' (66), though before 'b' (98). A shorter
// name comes first because its terminator is 0. Names differing only in case compare equal, which
// std::sort requires to be false both ways, and their order is then unspecified.
bool NameLess(const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
  int ra = Rank(a.cFileName), rb = Rank(b.cFileName);
  if (ra != rb) return ra < rb;
  for (size_t i = 0;; ++i) {
    char16_t x = Upper(a.cFileName[i]), y = Upper(b.cFileName[i]);
    if (x != y) return x < y;
    if (!x) return false;
  }
}

}  // namespace
}  // namespace tavelo::platform

using namespace tavelo::platform;

HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  if (!lpFileName || !lpFindFileData) return FailWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  std::u16string pattern(lpFileName, WideLength(lpFileName));
  size_t cut = pattern.find_last_of(u"/\\");
  std::u16string folder = cut == std::u16string::npos ? u"." : pattern.substr(0, cut + 1);
  std::u16string name_pattern = cut == std::u16string::npos ? pattern : pattern.substr(cut + 1);
  if (name_pattern.empty()) return FailWith(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  if (name_pattern == u"*.*") name_pattern.assign(1, u'*');  // Windows reads it as every name
  std::string dir_path = PathFromWide(folder);
  int dir = open(dir_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    DWORD error = errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno);
    return FailWith(error, INVALID_HANDLE_VALUE);
  }
  auto find = std::make_shared<FindObject>();
  bool wild = name_pattern.find_first_of(u"*?") != std::u16string::npos;
  if (!wild) {
    WIN32_FIND_DATAW data;
    std::string name = PathFromWide(name_pattern);
    // A name without wildcards is asked for directly, without reading the folder.
    if (FillEntry(dir, name.c_str(), data)) find->entries.push_back(data);
  } else if (DIR* listing = fdopendir(fcntl(dir, F_DUPFD_CLOEXEC, 0))) {
    while (dirent* entry = readdir(listing)) {
      std::u16string wide = PathToWide(entry->d_name);
      if (!Matches(name_pattern, wide)) continue;
      WIN32_FIND_DATAW data;
      if (FillEntry(dir, entry->d_name, data)) find->entries.push_back(data);
    }
    closedir(listing);
  }
  close(dir);
  if (find->entries.empty()) return FailWith(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  std::sort(find->entries.begin(), find->entries.end(), NameLess);
  *lpFindFileData = find->entries[0];
  find->next = 1;
  HANDLE handle = InsertHandle(find);
  if (!handle) return INVALID_HANDLE_VALUE;
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  auto find = LookupAs<FindObject>(hFindFile, ObjectKind::kFind);
  if (!find) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  if (!lpFindFileData) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  std::lock_guard lock(find->mutex);
  // The end is not sticky state: each further call finds the position at the end and fails the
  // same way.
  if (find->next >= find->entries.size()) return FailWith(ERROR_NO_MORE_FILES, FALSE);
  *lpFindFileData = find->entries[find->next++];
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE hFindFile) {
  // Checks the kind first, so that a file handle passed by mistake is not removed.
  if (!LookupAs<FindObject>(hFindFile, ObjectKind::kFind)) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  RemoveHandle(hFindFile);
  return TRUE;
}
