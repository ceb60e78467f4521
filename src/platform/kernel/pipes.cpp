// Anonymous pipes. An inheritable pipe end gets the handle value derived from its descriptor
// (handles.h), so a child started with fork and exec can name it with the same number.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/kernel/errors.h"
#include "platform/kernel/file_object.h"
#include "platform/kernel/handles.h"

namespace tavelo::platform {
namespace {

// Moves a descriptor above the standard streams, which are never pipe handles of ours.
int AboveStandardStreams(int fd) {
  if (fd > 2) return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

HANDLE InsertPipeEnd(int fd, DWORD access, bool inheritable) {
  TakeInheritedDescriptor(fd);
  auto object = std::make_shared<FileObject>(fd, FileObject::Type::kPipe, access);
  if (!inheritable) return InsertHandle(object);
  fcntl(fd, F_SETFD, 0);  // survives exec
  return InsertFdHandle(object, fd);
}

}  // namespace
}  // namespace tavelo::platform

using namespace tavelo::platform;

BOOL WINAPI CreatePipe(PHANDLE hReadPipe, PHANDLE hWritePipe, LPSECURITY_ATTRIBUTES lpPipeAttributes,
                       DWORD nSize) {
  if (!hReadPipe || !hWritePipe) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return FailWithErrno(FALSE);
  fds[0] = AboveStandardStreams(fds[0]);
  fds[1] = AboveStandardStreams(fds[1]);
  if (fds[0] < 0 || fds[1] < 0) {
    if (fds[0] >= 0) close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
    return FailWith(ERROR_TOO_MANY_OPEN_FILES, FALSE);
  }
  if (nSize > 65536) fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(std::min<DWORD>(nSize, 1 << 20)));
  bool inheritable = lpPipeAttributes && lpPipeAttributes->bInheritHandle;
  HANDLE r = InsertPipeEnd(fds[0], GENERIC_READ, inheritable);
  HANDLE w = InsertPipeEnd(fds[1], GENERIC_WRITE, inheritable);
  if (!r || !w) {
    if (r) CloseHandle(r);
    if (w) CloseHandle(w);
    return FailWith(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
  *hReadPipe = r;
  *hWritePipe = w;
  return TRUE;
}

BOOL WINAPI PeekNamedPipe(HANDLE hNamedPipe, LPVOID lpBuffer, DWORD nBufferSize,
                          LPDWORD lpBytesRead, LPDWORD lpTotalBytesAvail,
                          LPDWORD lpBytesLeftThisMessage) {
  auto pipe = LookupFile(hNamedPipe);
  if (!pipe) return FALSE;
  if (pipe->type() != FileObject::Type::kPipe) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  int waiting = 0;
  if (ioctl(pipe->fd(), FIONREAD, &waiting) != 0) return FailWithErrno(FALSE);
  if (waiting == 0) {
    // Nothing waiting and no writer left: the pipe has ended.
    pollfd p = {pipe->fd(), POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & POLLHUP)) return FailWith(ERROR_BROKEN_PIPE, FALSE);
  }
  DWORD copied = 0;
  if (lpBuffer && nBufferSize && waiting > 0) {
    // tee duplicates the waiting bytes into a scratch pipe without consuming them.
    int scratch[2];
    if (pipe2(scratch, O_CLOEXEC) == 0) {
      TakeInheritedDescriptor(scratch[0]);
      TakeInheritedDescriptor(scratch[1]);
      size_t want = std::min<size_t>(nBufferSize, static_cast<size_t>(waiting));
      ssize_t n = tee(pipe->fd(), scratch[1], want, SPLICE_F_NONBLOCK);
      auto* out = static_cast<char*>(lpBuffer);
      while (n > 0 && copied < static_cast<size_t>(n)) {
        ssize_t got = read(scratch[0], out + copied, static_cast<size_t>(n) - copied);
        if (got <= 0) break;
        copied += static_cast<DWORD>(got);
      }
      close(scratch[0]);
      close(scratch[1]);
    }
  }
  if (lpBytesRead) *lpBytesRead = copied;
  if (lpTotalBytesAvail) *lpTotalBytesAvail = static_cast<DWORD>(waiting);
  if (lpBytesLeftThisMessage) *lpBytesLeftThisMessage = 0;  // a byte stream has no messages
  return TRUE;
}
