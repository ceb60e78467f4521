// Files and directories behind the W calls: UTF-16 paths become UTF-8 POSIX paths, Windows
// creation dispositions and sharing are emulated, errors are the documented Windows codes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/kernel/errors.h"
#include "platform/kernel/file_object.h"
#include "platform/kernel/file_util.h"
#include "platform/kernel/utf.h"

namespace tavelo::platform {
namespace {

// Sharing is emulated with open-file-description locks on bytes far beyond any real data. Every
// open takes shared locks on the bytes that describe it; a new open conflicts when another open
// holds a byte that excludes it. The locks are advisory (only our own opens look at them), work
// between processes, and vanish with a crashed process.
constexpr off_t kShareBase = LLONG_MAX - 64;
// The values are offsets from kShareBase, so processes that share files must agree on them. The
// first two say what an open does, the other three what it refuses to others. Nothing records an
// open for deletion, because deletes and renames only probe kDeniesDelete and hold no byte
// themselves.
enum ShareByte { kHasRead = 0, kHasWrite = 1, kDeniesRead = 2, kDeniesWrite = 3, kDeniesDelete = 4 };

// Takes a read lock, so that many opens can hold the same byte at once, and returns at once
// instead of waiting.
bool LockByte(int fd, int byte) {
  // The zeroed record matters: open-file-description locks are refused unless l_pid is 0.
  struct flock fl = {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kShareBase + byte;
  fl.l_len = 1;
  // The lock belongs to this open, not to the process. With process-owned F_SETLK locks, closing
  // any other descriptor of the same file, as the probes in DeleteFileW and DeletionDenied do,
  // would silently drop it.
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// True when an open other than this descriptor's holds the byte.
bool ByteHeldByOthers(int fd, int byte) {
  struct flock fl = {};
  // Asks about a write lock because that collides with the shared locks LockByte takes; asking
  // about a read lock would never find them. Nothing is locked by the question.
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kShareBase + byte;
  fl.l_len = 1;
  // A query that fails counts as "not held", so the open or delete goes ahead.
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  // The kernel overwrites the record with a blocking lock, or sets only the type to F_UNLCK when
  // there is none.
  return fl.l_type != F_UNLCK;
}

// Takes this open's locks first and then looks for conflicts, so that two racing opens can both
// fail but never both succeed.
bool ClaimSharing(int fd, DWORD access, DWORD share) {
  // Expects access already reduced by FileMode; a raw GENERIC_ALL would look like an open for
  // attributes only. On false the caller must close the descriptor, which also releases the locks
  // taken here.
  bool reads = access & GENERIC_READ, writes = access & GENERIC_WRITE;
  if (!reads && !writes) return true;  // an open for attributes only takes part in no sharing
  // Example: a reader sharing only FILE_SHARE_READ holds bytes 0, 3 and 4. A writer that shares
  // reading and writing then takes 1 and 4, finds byte 3 held by the reader and is refused.
  if (reads) LockByte(fd, kHasRead);
  if (writes) LockByte(fd, kHasWrite);
  if (!(share & FILE_SHARE_READ)) LockByte(fd, kDeniesRead);
  if (!(share & FILE_SHARE_WRITE)) LockByte(fd, kDeniesWrite);
  // No check below looks at this byte, since no open here asks for deletion; DeleteFileW,
  // MoveFileExW and ReplaceFileW test it.
  if (!(share & FILE_SHARE_DELETE)) LockByte(fd, kDeniesDelete);
  if (reads && ByteHeldByOthers(fd, kDeniesRead)) return false;
  if (writes && ByteHeldByOthers(fd, kDeniesWrite)) return false;
  // The reverse direction: an earlier open may already be using the access that this one refuses
  // to share.
  if (!(share & FILE_SHARE_READ) && ByteHeldByOthers(fd, kHasRead)) return false;
  if (!(share & FILE_SHARE_WRITE) && ByteHeldByOthers(fd, kHasWrite)) return false;
  return true;
}

// Guards the three strings below. InTempFolder and PrivateTempFolder both take it, and it is not
// recursive, so neither may be called with it held.
std::mutex g_temp_mutex;
std::string g_last_temp;       // the folder GetTempPath last answered
std::string g_fallback_base;   // the base a per-process fallback folder was made for
std::string g_fallback_temp;

// Uses lstat, so a symbolic link is turned down even when it leads to a folder of this user. The
// folder must belong to the effective user.
bool IsPrivateFolder(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  // Any bit for group or others is removed rather than refused: 0755 & 077 is 055, so the folder
  // becomes 0700. It counts as private only if that change succeeds.
  if (st.st_mode & 077) return chmod(path.c_str(), 0700) == 0;
  return true;
}

// A plain prefix test that relies on g_last_temp ending in a slash: "/tmp/x-1000/" matches
// "/tmp/x-1000/a" but not "/tmp/x-1000b/a". False until PrivateTempFolder has succeeded once in
// this process.
bool InTempFolder(const std::string& path) {
  std::lock_guard lock(g_temp_mutex);
  return !g_last_temp.empty() && path.compare(0, g_last_temp.size(), g_last_temp) == 0;
}

// Reduces the requested access to the read and write bits that the rest of the code tests. Other
// rights are dropped, so a request for attributes only gives 0, a handle that can neither read nor
// write.
DWORD FileMode(DWORD access) {
  if ((access & GENERIC_ALL) || ((access & GENERIC_READ) && (access & GENERIC_WRITE)))
    return GENERIC_READ | GENERIC_WRITE;
  return access & (GENERIC_READ | GENERIC_WRITE);
}

}  // namespace

// Runs when the last reference goes, which may be later than CloseHandle if another thread is
// still inside a call with this file. A negative descriptor means there is nothing to close.
FileObject::~FileObject() {
  if (!delete_path_.empty()) unlink(delete_path_.c_str());
  if (fd_ >= 0) close(fd_);
}

// The shared pointer keeps the descriptor open for the length of the caller's work, even if the
// handle is closed meanwhile. On null the last error is already set, so callers just return their
// failure value.
std::shared_ptr<FileObject> LookupFile(HANDLE handle) {
  auto file = LookupAs<FileObject>(handle, ObjectKind::kFile);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

// Accepts only a FIFO above the three standard streams. On null the descriptor is left open and
// still belongs to the caller; otherwise the new object closes it.
std::shared_ptr<KernelObject> AdoptInheritedPipe(int fd) {
  struct stat st;
  if (fd <= 2 || fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return nullptr;
  if (!TakeInheritedDescriptor(fd)) return nullptr;
  // The access comes from how the descriptor was really opened. O_RDONLY is 0 and cannot be tested
  // as a bit, so the whole O_ACCMODE field is compared.
  int flags = fcntl(fd, F_GETFL);
  DWORD access = (flags & O_ACCMODE) == O_WRONLY ? GENERIC_WRITE
                 : (flags & O_ACCMODE) == O_RDWR ? GENERIC_READ | GENERIC_WRITE
                                                 : GENERIC_READ;
  return std::make_shared<FileObject>(fd, FileObject::Type::kPipe, access);
}

DWORD NotFoundError(const std::string& path) {
  // A missing file in an existing folder is "file not found"; a missing folder on the way is
  // "path not found".
  size_t slash = path.find_last_of('/');
  // A bare name is looked up in the current folder, so only the file can be missing.
  if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
  // For "/a.txt" the slash is at 0 and the substring would be empty, hence the explicit root. For
  // "/a/b/c.txt" the folder tested is "/a/b".
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  if (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
  return ERROR_PATH_NOT_FOUND;
}

// Only ENOENT needs the path, because POSIX uses it both for a missing file and for a missing
// folder on the way.
DWORD PathError(int error, const std::string& path) {
  if (error == ENOENT) return NotFoundError(path);
  return ErrorFromErrno(error);
}

DWORD AttributesOf(const struct stat& st, std::string_view name) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) {
    a |= FILE_ATTRIBUTE_DIRECTORY;
  } else {
    a |= FILE_ATTRIBUTE_ARCHIVE;
    // Only the owner's write bit counts, whoever is asking. A folder never gets the read-only
    // attribute, whatever its bits.
    if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  }
  // The length test leaves out ".", and ".." is excluded by name, so neither folder link is listed
  // as hidden.
  if (name.size() > 1 && name[0] == '.' && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  return a;
}

// The result points into the argument and must not outlive it. "/a/b/" gives "b", a name without a
// slash is returned whole, and "/" gives an empty view.
std::string_view BaseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

FILETIME ToFileTime(const struct timespec& ts) {
  // 100-nanosecond intervals since 1601-01-01.
  constexpr long long kEpochDelta = 116444736000000000LL;
  // One second is 10,000,000 units and 100 ns is one, so 1 s and 500 ns after 1970 gives
  // 116444736000000000 + 10000000 + 5 = 116444736010000005.
  long long v = static_cast<long long>(ts.tv_sec) * 10000000LL + ts.tv_nsec / 100 + kEpochDelta;
  // Times before 1601 become 0; a negative value would turn into a huge date in the unsigned
  // halves below.
  if (v < 0) v = 0;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<unsigned long long>(v) & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(v) >> 32);
  return ft;
}

// Makes or finds this user's own folder and returns it with a trailing slash, or empty when none
// could be had. The environment is read on each call, so a changed TMPDIR takes effect at once; a
// relative one is ignored in favour of /tmp.
std::string PrivateTempFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string base = tmpdir && tmpdir[0] == '/' ? tmpdir : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string folder = base + "/tavelo-" + std::to_string(geteuid());
  std::lock_guard lock(g_temp_mutex);
  // An existing folder is no failure yet: IsPrivateFolder decides next whether it can be used.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) folder.clear();
  if (!folder.empty() && !IsPrivateFolder(folder)) folder.clear();
  if (folder.empty()) {
    // Someone else owns the usual name: a fresh folder of our own for this process.
    if (g_fallback_base != base || g_fallback_temp.empty()) {
      // mkdtemp writes the chosen name over the X's and creates the folder with mode 0700. The
      // result is remembered with its base, so later calls in this process get the same folder
      // rather than a new one each time.
      std::string templ = base + "/tavelo-" + std::to_string(geteuid()) + "-XXXXXX";
      if (mkdtemp(templ.data())) {
        g_fallback_base = base;
        g_fallback_temp = templ;
      }
    }
    // If mkdtemp failed, the remembered base does not match this one and the folder stays empty,
    // so a fallback made for another TMPDIR is not handed out.
    if (g_fallback_base == base) folder = g_fallback_temp;
  }
  if (folder.empty()) return {};
  folder += '/';
  // Recorded with its slash, which InTempFolder needs, so that files CreateFileW makes here get
  // mode 0600.
  g_last_temp = folder;
  return folder;
}

}  // namespace tavelo::platform

using namespace tavelo::platform;

// Opens first and judges afterwards: the descriptor tells what kind of thing was opened, sharing
// is claimed on it, and only then is an existing file emptied. Each refusal before the FileObject
// exists must close the descriptor itself. Pipes and folders take no part in sharing or
// truncation.
HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE /*hTemplateFile*/) {
  if (!lpFileName) return FailWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  std::string path = PathFromWide(lpFileName);
  if (path.empty()) return FailWith(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING)
    return FailWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  DWORD access = FileMode(dwDesiredAccess);
  bool truncate = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING;
  if (dwCreationDisposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE))
    return FailWith(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);

  // Files made in the private temporary folder, or marked temporary, are for this user only.
  mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_TEMPORARY) || InTempFolder(path) ? 0600 : 0666;
  // Leaves 0444, or 0400 for a private file. The mode governs later opens only, so the creating
  // handle can still write.
  if (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) mode &= 0444;
  // Child processes started with exec do not get the descriptor, and opening a terminal does not
  // make it the controlling one.
  int base = O_CLOEXEC | O_NOCTTY;
  // Write access opens read-write where the file allows it, so that the sharing locks (which need
  // a readable descriptor) work; ReadFile still refuses a handle without read access.
  int rw = (access & GENERIC_WRITE) || truncate ? O_RDWR : O_RDONLY;

  bool existed = true;
  int fd = -1;
  // A file that may be written but not read refuses O_RDWR with EACCES. It is then opened
  // write-only, but only if the caller did not ask to read.
  auto open_existing = [&](int flags) {
    fd = open(path.c_str(), base | flags | rw);
    if (fd < 0 && rw == O_RDWR && errno == EACCES && !(access & GENERIC_READ))
      fd = open(path.c_str(), base | flags | O_WRONLY);
  };
  switch (dwCreationDisposition) {
    case CREATE_NEW:
      // O_EXCL makes the existence check and the creation one step, so of two racing callers only
      // one creates the file.
      fd = open(path.c_str(), base | O_RDWR | O_CREAT | O_EXCL, mode);
      if (fd < 0 && errno == EEXIST) return FailWith(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
      existed = false;
      break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      // Creating exclusively first is what settles `existed`. A plain O_CREAT would not tell a new
      // file from an old one, and both the truncation and the ERROR_ALREADY_EXISTS report depend
      // on it.
      fd = open(path.c_str(), base | O_RDWR | O_CREAT | O_EXCL, mode);
      if (fd >= 0) {
        existed = false;
      } else if (errno == EEXIST) {
        open_existing(0);
      }
      break;
    default:
      open_existing(0);
      break;
  }
  if (fd < 0) {
    // Kept because the calls that follow may change errno.
    int error = errno;
    // A folder cannot be opened for writing, yet Windows callers ask for that with backup
    // semantics; they get a read-only folder descriptor instead.
    if (error == EISDIR && (dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)) {
      fd = open(path.c_str(), base | O_RDONLY | O_DIRECTORY);
      if (fd < 0) return FailWith(PathError(errno, path), INVALID_HANDLE_VALUE);
    } else {
      return FailWith(PathError(error, path), INVALID_HANDLE_VALUE);
    }
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return FailWithErrno(INVALID_HANDLE_VALUE);
  }
  FileObject::Type type = S_ISDIR(st.st_mode) ? FileObject::Type::kDirectory
                          : S_ISFIFO(st.st_mode) ? FileObject::Type::kPipe
                                                 : FileObject::Type::kFile;
  // POSIX opens a folder for reading without complaint, so the Windows refusal has to be made
  // here.
  if (type == FileObject::Type::kDirectory && !(dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)) {
    close(fd);
    return FailWith(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  }
  if (type == FileObject::Type::kFile && existed && !ClaimSharing(fd, access, dwShareMode)) {
    close(fd);
    return FailWith(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
  }
  // A file just created still needs its locks, so that later opens see them; the answer is not
  // used.
  if (type == FileObject::Type::kFile && !existed) ClaimSharing(fd, access, dwShareMode);
  // Truncation waits until the sharing check has passed: a refused open changes nothing.
  if (truncate && existed && type == FileObject::Type::kFile && ftruncate(fd, 0) != 0) {
    int error = errno;
    close(fd);
    return FailWith(ErrorFromErrno(error), INVALID_HANDLE_VALUE);
  }
  TakeInheritedDescriptor(fd);
  // From here the object owns the descriptor, so the failure path below has no close.
  auto object = std::make_shared<FileObject>(fd, type, access);
  // Set only after the sharing and truncation checks have passed, so a refused open never deletes
  // the file.
  if (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) object->DeleteOnClose(path);
  HANDLE handle = InsertHandle(object);
  if (!handle) return INVALID_HANDLE_VALUE;
  // CREATE_ALWAYS and OPEN_ALWAYS report an existing file through the last error.
  bool report_existing = existed && (dwCreationDisposition == CREATE_ALWAYS ||
                                     dwCreationDisposition == OPEN_ALWAYS);
  SetLastError(report_existing ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// Fills the buffer as far as the file reaches, but takes only one successful read from a pipe,
// which would otherwise block waiting for more. Asking for 100 bytes with 30 left reads 30, then
// 0, and returns TRUE with a count of 30.
BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  // Cleared before any check, so the count is defined on every failure.
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  if (lpOverlapped || (!lpBuffer && nNumberOfBytesToRead))
    return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  if (file->type() == FileObject::Type::kDirectory) return FailWith(ERROR_INVALID_FUNCTION, FALSE);
  if (!file->CanRead()) return FailWith(ERROR_ACCESS_DENIED, FALSE);
  auto* out = static_cast<char*>(lpBuffer);
  DWORD done = 0;
  while (done < nNumberOfBytesToRead) {
    ssize_t n = read(file->fd(), out + done, nNumberOfBytesToRead - done);
    if (n < 0) {
      // A signal interrupted the read before any data arrived; the same request is repeated.
      if (errno == EINTR) continue;
      if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
      return FailWithErrno(FALSE);
    }
    if (n == 0) {
      // The writer has gone: a pipe reports it, a file simply ends.
      if (file->type() == FileObject::Type::kPipe && done == 0)
        return FailWith(ERROR_BROKEN_PIPE, FALSE);
      break;
    }
    done += static_cast<DWORD>(n);
    if (file->type() == FileObject::Type::kPipe) break;  // a pipe returns what is there
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  if (lpOverlapped || (!lpBuffer && nNumberOfBytesToWrite))
    return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  if (file->type() == FileObject::Type::kDirectory) return FailWith(ERROR_INVALID_FUNCTION, FALSE);
  if (!file->CanWrite()) return FailWith(ERROR_ACCESS_DENIED, FALSE);
  DWORD done = 0;
  // A partial count is reported even on failure, where WriteAll has already set the last error.
  bool ok = WriteAll(file->fd(), static_cast<const char*>(lpBuffer), nNumberOfBytesToWrite, &done,
                     file->type() == FileObject::Type::kPipe);
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
  return ok ? TRUE : FALSE;
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                            DWORD dwMoveMethod) {
  auto file = LookupFile(hFile);
  if (!file) return INVALID_SET_FILE_POINTER;
  // With a high part the two halves form one signed 64-bit distance: high -1 and low -10 give
  // 0xFFFFFFFFFFFFFFF6, which is -10. Without it the low part is sign-extended by itself.
  long long distance = lpDistanceToMoveHigh
                           ? static_cast<long long>(
                                 (static_cast<unsigned long long>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                 static_cast<DWORD>(lDistanceToMove))
                           : static_cast<long long>(lDistanceToMove);
  if (file->type() == FileObject::Type::kPipe) {
    // A pipe has no position; the call changes nothing and reports 0.
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = 0;
    SetLastError(ERROR_SUCCESS);
    return 0;
  }
  off_t origin;
  if (dwMoveMethod == FILE_BEGIN) {
    origin = 0;
  } else if (dwMoveMethod == FILE_CURRENT) {
    // Moving by 0 only reads the current position.
    origin = lseek(file->fd(), 0, SEEK_CUR);
  } else if (dwMoveMethod == FILE_END) {
    struct stat st;
    origin = fstat(file->fd(), &st) == 0 ? st.st_size : -1;
  } else {
    return FailWith(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
  }
  if (origin < 0) return FailWithErrno(INVALID_SET_FILE_POINTER);
  if (distance < 0 && origin + distance < 0) return FailWith(ERROR_NEGATIVE_SEEK, INVALID_SET_FILE_POINTER);
  long long target = origin + distance;
  // Without a high part the position must fit the return value, and 0xFFFFFFFF is taken by
  // INVALID_SET_FILE_POINTER. The test comes before the seek, so a refused call leaves the
  // position alone.
  if (!lpDistanceToMoveHigh && target > 0xFFFFFFFELL)
    return FailWith(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
  if (lseek(file->fd(), static_cast<off_t>(target), SEEK_SET) < 0)
    return FailWithErrno(INVALID_SET_FILE_POINTER);
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(target >> 32);
  // With a high part a valid low half can equal INVALID_SET_FILE_POINTER; the cleared last error
  // is how the caller tells it from a failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(target & 0xFFFFFFFFLL);
}

DWORD WINAPI GetFileType(HANDLE hFile) {
  auto file = LookupFile(hFile);
  if (!file) return FILE_TYPE_UNKNOWN;
  struct stat st;
  // Asks the descriptor, because the stored type is too coarse: CreateFileW files a character
  // device under kFile.
  if (fstat(file->fd(), &st) != 0) return FailWithErrno(static_cast<DWORD>(FILE_TYPE_UNKNOWN));
  // FILE_TYPE_UNKNOWN is both an answer and the failure value; NO_ERROR marks it as an answer.
  SetLastError(NO_ERROR);
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(st.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  auto file = LookupFile(hFile);
  if (!file) return INVALID_FILE_SIZE;
  struct stat st;
  if (fstat(file->fd(), &st) != 0) return FailWithErrno(INVALID_FILE_SIZE);
  // Pipes and folders report 0, not whatever st_size holds for them.
  unsigned long long size = file->type() == FileObject::Type::kFile ? static_cast<unsigned long long>(st.st_size) : 0;
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
  // A size whose low half is 0xFFFFFFFF looks like INVALID_FILE_SIZE, so the last error must be
  // clear.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

// Cuts or extends the file to the current position, which SetFilePointer usually sets first.
// Growth reads back as zeros, and the position does not move.
BOOL WINAPI SetEndOfFile(HANDLE hFile) {
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  if (file->type() != FileObject::Type::kFile) return FailWith(ERROR_INVALID_FUNCTION, FALSE);
  if (!file->CanWrite()) return FailWith(ERROR_ACCESS_DENIED, FALSE);
  off_t position = lseek(file->fd(), 0, SEEK_CUR);
  if (position < 0 || ftruncate(file->fd(), position) != 0) return FailWithErrno(FALSE);
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  if (file->type() != FileObject::Type::kFile) return TRUE;
  if (!file->CanWrite()) return FailWith(ERROR_ACCESS_DENIED, FALSE);
  // EINVAL means the object does not support syncing, as with some devices, and counts as done.
  if (fdatasync(file->fd()) != 0 && errno != EINVAL) return FailWithErrno(FALSE);
  return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
  if (!lpFileName) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  std::string path = PathFromWide(lpFileName);
  struct stat st;
  if (path.empty()) return FailWith(ERROR_PATH_NOT_FOUND, FALSE);
  // lstat looks at the name itself, so for a symbolic link the link is deleted and its target
  // stays.
  if (lstat(path.c_str(), &st) != 0) return FailWith(PathError(errno, path), FALSE);
  if (S_ISDIR(st.st_mode)) return FailWith(ERROR_ACCESS_DENIED, FALSE);
  if (S_ISREG(st.st_mode)) {
    // A read-only file cannot be deleted, and neither can a file that an open does not share
    // for deletion.
    if (!(st.st_mode & S_IWUSR)) return FailWith(ERROR_ACCESS_DENIED, FALSE);
    // O_NONBLOCK keeps the open from hanging if the name has become a FIFO since lstat, and
    // O_NOFOLLOW keeps it from following a new link. If the open fails the sharing test is skipped
    // and unlink decides.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd >= 0) {
      bool held = ByteHeldByOthers(fd, kDeniesDelete);
      close(fd);
      if (held) return FailWith(ERROR_SHARING_VIOLATION, FALSE);
    }
  }
  if (unlink(path.c_str()) != 0) return FailWith(PathError(errno, path), FALSE);
  return TRUE;
}

// Both files go through CreateFileW, so the copy obeys sharing. Copying a file onto itself fails
// before it is emptied: the source handle denies writing, so opening the target gives a sharing
// violation.
BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  if (!lpExistingFileName || !lpNewFileName) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  HANDLE source = CreateFileW(lpExistingFileName, GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (source == INVALID_HANDLE_VALUE) return FALSE;
  auto in = LookupFile(source);
  struct stat st;
  if (!in || fstat(in->fd(), &st) != 0 || in->type() != FileObject::Type::kFile) {
    CloseHandle(source);
    return FailWith(ERROR_ACCESS_DENIED, FALSE);
  }
  HANDLE target = CreateFileW(lpNewFileName, GENERIC_WRITE, 0, nullptr,
                              bFailIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
  if (target == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    CloseHandle(source);
    return FailWith(error, FALSE);
  }
  auto out = LookupFile(target);
  bool ok = CopyDescriptor(in->fd(), out->fd());
  // Saved now, since closing the handles may change the last error.
  DWORD error = ok ? 0 : GetLastError();
  if (ok) {
    // The copy keeps the source's last-write time, as Windows does.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Must follow the copying, because each write would set the modification time again.
    futimens(out->fd(), times);
  }
  CloseHandle(target);
  CloseHandle(source);
  if (!ok) return FailWith(error, FALSE);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

namespace {

// True when an open of `path` does not share deletion (which renaming over it or away is).
bool DeletionDenied(const std::string& path) {
  // A name that cannot be opened, including a symbolic link because of O_NOFOLLOW, counts as not
  // denied.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  bool held = ByteHeldByOthers(fd, kDeniesDelete);
  close(fd);
  return held;
}

// A rename is recorded in the folder, so the folder itself is synced to make it last through a
// power loss. Failures are ignored, as the rename has already happened.
void SyncFolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

}  // namespace

// Checks sharing, tries a rename, and copies only if the kernel reports different file systems and
// the caller allowed it. Both names are looked at with lstat, so a symbolic link is moved or
// replaced itself.
BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  if (!lpExistingFileName || !lpNewFileName ||
      (dwFlags & ~static_cast<DWORD>(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED |
                                     MOVEFILE_WRITE_THROUGH)))
    return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  std::string from = PathFromWide(lpExistingFileName), to = PathFromWide(lpNewFileName);
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return FailWith(PathError(errno, from), FALSE);
  if (S_ISREG(st.st_mode) && DeletionDenied(from)) return FailWith(ERROR_SHARING_VIOLATION, FALSE);
  const bool replace = dwFlags & MOVEFILE_REPLACE_EXISTING;
  struct stat target;
  bool target_exists = lstat(to.c_str(), &target) == 0;
  if (target_exists && replace) {
    // Replacing puts a file in a file's place, never over a folder, and not while the target is
    // open without sharing deletion.
    if (S_ISDIR(target.st_mode) || S_ISDIR(st.st_mode)) return FailWith(ERROR_ACCESS_DENIED, FALSE);
    if (DeletionDenied(to)) return FailWith(ERROR_SHARING_VIOLATION, FALSE);
  }
  // RENAME_NOREPLACE lets the kernel refuse an existing target in the same step, so a file created
  // after the lstat above is not overwritten.
  int result = replace ? rename(from.c_str(), to.c_str())
                       : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  int error = result == 0 ? 0 : errno;
  if (!replace && (error == EINVAL || error == ENOSYS)) {
    // A file system without the no-replace rename: check first, then rename.
    if (target_exists) return FailWith(ERROR_ALREADY_EXISTS, FALSE);
    result = rename(from.c_str(), to.c_str());
    error = result == 0 ? 0 : errno;
  }
  if (error == EXDEV && S_ISREG(st.st_mode) && (dwFlags & MOVEFILE_COPY_ALLOWED)) {
    // Between file systems a file moves as a copy followed by deleting the original.
    if (!CopyFileW(lpExistingFileName, lpNewFileName, !replace)) return FALSE;
    // The original goes only after the copy is complete. If this fails, both files exist and the
    // call reports failure.
    if (unlink(from.c_str()) != 0) return FailWithErrno(FALSE);
    error = 0;
  }
  if (error == EEXIST || error == ENOTEMPTY) return FailWith(ERROR_ALREADY_EXISTS, FALSE);
  // The source was found earlier, so ENOENT is explained by the target's path, usually a missing
  // folder.
  if (error) return FailWith(PathError(error, to), FALSE);
  if (dwFlags & MOVEFILE_WRITE_THROUGH) SyncFolderOf(to);
  return TRUE;
}

// Gives the replacement the old file's identity and renames it over the old file. A symbolic link
// at the replaced name is followed, while the replacement must itself be a regular file. Backup
// names are refused.
BOOL WINAPI ReplaceFileW(LPCWSTR lpReplacedFileName, LPCWSTR lpReplacementFileName, LPCWSTR lpBackupFileName,
                         DWORD dwReplaceFlags, LPVOID lpExclude, LPVOID lpReserved) {
  if (!lpReplacedFileName || !lpReplacementFileName || lpBackupFileName || lpExclude || lpReserved ||
      (dwReplaceFlags & ~static_cast<DWORD>(REPLACEFILE_WRITE_THROUGH | REPLACEFILE_IGNORE_MERGE_ERRORS |
                                            REPLACEFILE_IGNORE_ACL_ERRORS)))
    return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  std::string replaced, replacement = PathFromWide(lpReplacementFileName);
  struct stat old_file, new_file;
  bool exists = false;
  if (!ReplacementTarget(PathFromWide(lpReplacedFileName), &replaced, &old_file, &exists)) return FALSE;
  if (!exists) return FailWith(ERROR_FILE_NOT_FOUND, FALSE);
  if (!S_ISREG(old_file.st_mode)) return FailWith(ERROR_ACCESS_DENIED, FALSE);
  if (lstat(replacement.c_str(), &new_file) != 0) return FailWith(PathError(errno, replacement), FALSE);
  if (!S_ISREG(new_file.st_mode)) return FailWith(ERROR_ACCESS_DENIED, FALSE);
  if (DeletionDenied(replaced) || DeletionDenied(replacement)) return FailWith(ERROR_SHARING_VIOLATION, FALSE);
  int fd = open(replacement.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return FailWith(PathError(errno, replacement), FALSE);
  // Done before the rename, so the file never appears under the replaced name with other
  // permission bits. Read access to the descriptor is enough for that.
  bool ok = TakeIdentity(fd, old_file);
  close(fd);
  if (!ok && !(dwReplaceFlags & REPLACEFILE_IGNORE_ACL_ERRORS)) return FALSE;
  // One rename: until it happens the replaced file is whole, afterwards the replacement is.
  if (rename(replacement.c_str(), replaced.c_str()) != 0) return FailWith(ERROR_UNABLE_TO_MOVE_REPLACEMENT, FALSE);
  if (dwReplaceFlags & REPLACEFILE_WRITE_THROUGH) SyncFolderOf(replaced);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

DWORD WINAPI GetFinalPathNameByHandleW(HANDLE hFile, LPWSTR lpszFilePath, DWORD cchFilePath, DWORD dwFlags) {
  auto file = LookupFile(hFile);
  if (!file) return 0;
  if (dwFlags & ~static_cast<DWORD>(FILE_NAME_OPENED)) return FailWith(ERROR_INVALID_PARAMETER, 0u);
  // The kernel's link text for a pipe is a label, not a path.
  if (file->type() == FileObject::Type::kPipe) return FailWith(ERROR_INVALID_FUNCTION, 0u);
  std::string link = "/proc/self/fd/" + std::to_string(file->fd());
  // One byte more than PATH_MAX, because readlink cuts long results silently; a length above
  // PATH_MAX shows that this happened.
  std::string path(PATH_MAX + 1, '\0');
  ssize_t n = readlink(link.c_str(), path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) > PATH_MAX) return FailWith(ERROR_PATH_NOT_FOUND, 0u);
  path.resize(static_cast<size_t>(n));
  // A file deleted since it was opened has no name left.
  struct stat st;
  // For a deleted file the kernel still returns the old path with a suffix, so the link count has
  // to be checked as well.
  if (path[0] != '/' || fstat(file->fd(), &st) != 0 || st.st_nlink == 0) return FailWith(ERROR_FILE_NOT_FOUND, 0u);
  DWORD result = CopyOutWide(PathToWide(path), lpszFilePath, cchFilePath);
  SetLastError(ERROR_SUCCESS);
  return result;
}

BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  // MoveFile never replaces, and moves files between file systems.
  return MoveFileExW(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/) {
  if (!lpPathName) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  std::string path = PathFromWide(lpPathName);
  if (path.empty()) return FailWith(ERROR_PATH_NOT_FOUND, FALSE);
  if (mkdir(path.c_str(), 0777) != 0) {
    // mkdir reports ENOENT for a missing parent, never for the new folder, so the answer is fixed
    // and PathError is not needed.
    if (errno == ENOENT) return FailWith(ERROR_PATH_NOT_FOUND, FALSE);
    return FailWithErrno(FALSE);
  }
  return TRUE;
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName) {
  if (!lpPathName) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  std::string path = PathFromWide(lpPathName);
  if (rmdir(path.c_str()) != 0) {
    // The name exists but is no folder, for which Windows has its own code.
    if (errno == ENOTDIR) return FailWith(ERROR_DIRECTORY, FALSE);
    return FailWith(PathError(errno, path), FALSE);
  }
  return TRUE;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
  if (!lpFileName) return FailWith(ERROR_INVALID_PARAMETER, INVALID_FILE_ATTRIBUTES);
  std::string path = PathFromWide(lpFileName);
  if (path.empty()) return FailWith(ERROR_PATH_NOT_FOUND, INVALID_FILE_ATTRIBUTES);
  struct stat st;
  // stat follows links, so a link shows its target's attributes but its own name decides the
  // hidden one. A link that leads nowhere is reported as missing.
  if (stat(path.c_str(), &st) != 0) return FailWith(PathError(errno, path), INVALID_FILE_ATTRIBUTES);
  return AttributesOf(st, BaseName(path));
}

DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  std::string folder = PrivateTempFolder();
  if (folder.empty()) return FailWith(ERROR_PATH_NOT_FOUND, 0u);
  return CopyOutWide(PathToWide(folder), lpBuffer, nBufferLength);
}

DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  std::string folder = PrivateTempFolder();
  if (folder.empty()) return FailWith(ERROR_PATH_NOT_FOUND, 0u);
  std::string narrow = NarrowForAnsi(PathToWide(folder));
  // The folder name is not empty here, so an empty result can only mean a character without a
  // mapping.
  if (narrow.empty()) return FailWith(ERROR_NO_UNICODE_TRANSLATION, 0u);
  return CopyOutNarrow(narrow, lpBuffer, nBufferLength);
}
