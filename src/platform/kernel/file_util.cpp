#include "platform/kernel/file_util.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/kernel/errors.h"

namespace tavelo::platform {

bool WriteAll(int fd, const char* data, DWORD size, DWORD* written, bool is_pipe) {
  // A write to a pipe whose reader has gone must fail, not kill the process: SIGPIPE is blocked
  // for this thread around the write and a pending one is taken away again.
  sigset_t pipe_set, old_set;
  if (is_pipe) {
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
  }
  DWORD done = 0;
  int error = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    done += static_cast<DWORD>(n);
  }
  if (is_pipe) {
    if (error == EPIPE) {
      struct timespec zero = {0, 0};
      sigtimedwait(&pipe_set, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
  }
  if (written) *written = done;
  if (error) {
    SetLastError(error == EPIPE ? static_cast<DWORD>(ERROR_NO_DATA) : ErrorFromErrno(error));
    return false;
  }
  return true;
}

bool CopyDescriptor(int in, int out) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof(buffer));
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastError(ErrorFromErrno(errno));
      return false;
    }
    if (n == 0) return true;
    DWORD written = 0;
    if (!WriteAll(out, buffer, static_cast<DWORD>(n), &written, false)) return false;
  }
}

bool ReplacementTarget(const std::string& path, std::string* target, struct stat* existing, bool* exists) {
  *exists = false;
  struct stat link;
  if (lstat(path.c_str(), &link) != 0) {
    if (errno != ENOENT) {
      SetLastError(PathError(errno, path));
      return false;
    }
    *target = path;
    return true;
  }
  if (!S_ISLNK(link.st_mode)) {
    *target = path;
    *existing = link;
    *exists = true;
    return true;
  }
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) {
    // A link to nothing: the new file takes the link's place, as it would have before.
    if (errno != ENOENT) {
      SetLastError(PathError(errno, path));
      return false;
    }
    *target = path;
    return true;
  }
  *target = resolved;
  std::free(resolved);
  if (stat(target->c_str(), existing) != 0) {
    SetLastError(PathError(errno, *target));
    return false;
  }
  *exists = true;
  return true;
}

bool TakeIdentity(int fd, const struct stat& replaced) {
  struct stat own;
  if (fstat(fd, &own) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  // Owner first: changing it may clear the set-id bits, which the mode then restores. Only a
  // privileged process may give a file away; everyone else keeps being its owner.
  if ((own.st_uid != replaced.st_uid || own.st_gid != replaced.st_gid) &&
      fchown(fd, replaced.st_uid, replaced.st_gid) != 0)
    fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
  if (fchmod(fd, replaced.st_mode & 07777) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  return true;
}

std::string NarrowForAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  BOOL used = FALSE;
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, &used);
  if (used) return {};
  return out;
}

}  // namespace tavelo::platform
