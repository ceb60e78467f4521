// Error helpers of the layer: the Windows error code an errno stands for.
#pragma once

#include <cerrno>

#include "platform/win32/kernel.h"

namespace tavelo::platform {

DWORD ErrorFromErrno(int error);

// Sets the thread's last error from errno and returns `result`, for one-line failure returns.
template <class T>
T FailWithErrno(T result) {
  SetLastError(ErrorFromErrno(errno));
  return result;
}

template <class T>
T FailWith(DWORD error, T result) {
  SetLastError(error);
  return result;
}

}  // namespace tavelo::platform
