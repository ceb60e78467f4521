// File mappings backed by memory: unnamed ones are memfd objects, named ones POSIX shared memory
// in a per-user namespace ("/tavelo-<uid>-<name>"), so that a second process of the same user
// opens the same bytes. Each object starts with one header page that names its size and its
// creator; a named object whose creator is gone (a crash) is stale and replaced.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/kernel/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/utf.h"

namespace tavelo::platform {
namespace {

constexpr size_t kHeaderSize = 4096;
constexpr unsigned long long kMagic = 0x3150414d4f564154ULL;  // "TAVOMAP1"
constexpr DWORD kGranularity = 65536;  // views start at multiples of the allocation granularity

struct Header {
  unsigned long long magic;
  unsigned long long size;
  long long creator_pid;
  unsigned long long creator_start;
};

// The start time of a process (field 22 of /proc/<pid>/stat), telling a live creator from a
// recycled process id; 0 when the process does not exist.
unsigned long long StartTimeOf(long long pid) {
  char path[64];
  snprintf(path, sizeof(path), "/proc/%lld/stat", pid);
  FILE* f = fopen(path, "re");
  if (!f) return 0;
  char buffer[1024];
  size_t n = fread(buffer, 1, sizeof(buffer) - 1, f);
  fclose(f);
  buffer[n] = 0;
  const char* p = strrchr(buffer, ')');  // the command name may hold spaces and parentheses
  if (!p) return 0;
  unsigned long long value = 0;
  int field = 2;
  for (++p; *p && field < 22; ++p)
    if (*p == ' ') ++field;
  if (field == 22) sscanf(p, "%llu", &value);
  return value;
}

class MappingObject : public KernelObject {
 public:
  MappingObject(int fd, unsigned long long size, bool writable, std::string shm_name)
      : KernelObject(ObjectKind::kMapping), fd(fd), size(size), writable(writable),
        shm_name(std::move(shm_name)) {}
  ~MappingObject() override {
    close(fd);
    // The creator's last handle takes the name away.
    if (!shm_name.empty()) shm_unlink(shm_name.c_str());
  }
  int fd;
  unsigned long long size;
  bool writable;
  std::string shm_name;  // set in the creating process only
};

std::string ShmName(const char* name) {
  std::string n = name;
  for (const char* prefix : {"Local\\", "Global\\"})
    if (n.rfind(prefix, 0) == 0) n = n.substr(strlen(prefix));
  std::string out = "/tavelo-" + std::to_string(geteuid()) + "-";
  for (unsigned char c : n) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
        c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      snprintf(hex, sizeof(hex), "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Reads and checks the header of a shared object; false when it is not ours or not ready.
bool ReadHeader(int fd, Header& h) {
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077)) return false;
  if (static_cast<size_t>(st.st_size) < kHeaderSize) return false;
  if (pread(fd, &h, sizeof(h), 0) != static_cast<ssize_t>(sizeof(h))) return false;
  return h.magic == kMagic && h.size <= static_cast<unsigned long long>(st.st_size) - kHeaderSize;
}

bool IsStale(const Header& h) {
  return h.creator_pid <= 0 || StartTimeOf(h.creator_pid) != h.creator_start;
}

bool WriteHeader(int fd, unsigned long long size) {
  if (ftruncate(fd, static_cast<off_t>(kHeaderSize + size)) != 0) return false;
  Header h = {kMagic, size, static_cast<long long>(getpid()), StartTimeOf(getpid())};
  return pwrite(fd, &h, sizeof(h), 0) == static_cast<ssize_t>(sizeof(h));
}

std::mutex g_views_mutex;
std::map<const void*, size_t> g_views;

}  // namespace
}  // namespace tavelo::platform

using namespace tavelo::platform;

HANDLE WINAPI CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES /*lpFileMappingAttributes*/,
                                 DWORD flProtect, DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow,
                                 LPCSTR lpName) {
  // Only memory-backed mappings are made; the system never maps a file.
  if (hFile != INVALID_HANDLE_VALUE) return FailWith<HANDLE>(ERROR_NOT_SUPPORTED, nullptr);
  DWORD page = flProtect & 0xFF;
  if (page != PAGE_READONLY && page != PAGE_READWRITE)
    return FailWith<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  unsigned long long size = (static_cast<unsigned long long>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
  if (size == 0 || size > (1ULL << 40)) return FailWith<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  bool writable = page == PAGE_READWRITE;
  if (!lpName || !*lpName) {
    int fd = memfd_create("tavelo-mapping", MFD_CLOEXEC);
    if (fd < 0) return FailWithErrno<HANDLE>(nullptr);
    if (!WriteHeader(fd, size)) {
      close(fd);
      return FailWithErrno<HANDLE>(nullptr);
    }
    SetLastError(ERROR_SUCCESS);
    return InsertHandle(std::make_shared<MappingObject>(fd, size, writable, std::string()));
  }
  std::string name = ShmName(lpName);
  if (name.size() > 250) return FailWith<HANDLE>(ERROR_FILENAME_EXCED_RANGE, nullptr);
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (!WriteHeader(fd, size)) {
        int error = errno;
        close(fd);
        shm_unlink(name.c_str());
        return FailWith<HANDLE>(ErrorFromErrno(error), nullptr);
      }
      SetLastError(ERROR_SUCCESS);
      return InsertHandle(std::make_shared<MappingObject>(fd, size, writable, name));
    }
    if (errno != EEXIST) return FailWithErrno<HANDLE>(nullptr);
    fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0) continue;  // gone again in between
    Header h;
    if (!ReadHeader(fd, h)) {
      close(fd);
      return FailWith<HANDLE>(ERROR_ACCESS_DENIED, nullptr);
    }
    if (IsStale(h)) {
      close(fd);
      shm_unlink(name.c_str());
      continue;
    }
    // The existing mapping keeps its size; the caller learns that it existed.
    HANDLE handle = InsertHandle(std::make_shared<MappingObject>(fd, h.size, writable, std::string()));
    if (handle) SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
  }
  return FailWith<HANDLE>(ERROR_ACCESS_DENIED, nullptr);
}

HANDLE WINAPI OpenFileMappingA(DWORD dwDesiredAccess, BOOL /*bInheritHandle*/, LPCSTR lpName) {
  if (!lpName || !*lpName) return FailWith<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  std::string name = ShmName(lpName);
  bool writable = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
  int fd = shm_open(name.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW, 0);
  if (fd < 0) return FailWith<HANDLE>(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno), nullptr);
  Header h;
  if (!ReadHeader(fd, h)) {
    close(fd);
    return FailWith<HANDLE>(ERROR_FILE_NOT_FOUND, nullptr);
  }
  if (IsStale(h)) {
    // Left behind by a creator that crashed: it names nothing any more.
    close(fd);
    shm_unlink(name.c_str());
    return FailWith<HANDLE>(ERROR_FILE_NOT_FOUND, nullptr);
  }
  SetLastError(ERROR_SUCCESS);
  return InsertHandle(std::make_shared<MappingObject>(fd, h.size, writable, std::string()));
}

LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess,
                            DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                            SIZE_T dwNumberOfBytesToMap) {
  auto mapping = LookupAs<MappingObject>(hFileMappingObject, ObjectKind::kMapping);
  if (!mapping) return FailWith<LPVOID>(ERROR_INVALID_HANDLE, nullptr);
  unsigned long long offset = (static_cast<unsigned long long>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
  if (offset % kGranularity) return FailWith<LPVOID>(ERROR_MAPPED_ALIGNMENT, nullptr);
  if (offset > mapping->size) return FailWith<LPVOID>(ERROR_ACCESS_DENIED, nullptr);
  unsigned long long length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : mapping->size - offset;
  if (length == 0 || length > mapping->size - offset) return FailWith<LPVOID>(ERROR_ACCESS_DENIED, nullptr);
  bool copy = dwDesiredAccess == FILE_MAP_COPY;
  bool write = (dwDesiredAccess & FILE_MAP_WRITE) || copy;
  if (write && !copy && !mapping->writable) return FailWith<LPVOID>(ERROR_ACCESS_DENIED, nullptr);
  int prot = PROT_READ | (write ? PROT_WRITE : 0);
  void* view = mmap(nullptr, length, prot, copy ? MAP_PRIVATE : MAP_SHARED, mapping->fd,
                    static_cast<off_t>(kHeaderSize + offset));
  if (view == MAP_FAILED) return FailWithErrno<LPVOID>(nullptr);
  std::lock_guard lock(g_views_mutex);
  g_views[view] = length;
  return view;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress) {
  std::lock_guard lock(g_views_mutex);
  auto it = g_views.find(lpBaseAddress);
  if (it == g_views.end()) return FailWith(ERROR_INVALID_ADDRESS, FALSE);
  munmap(const_cast<void*>(it->first), it->second);
  g_views.erase(it);
  return TRUE;
}
