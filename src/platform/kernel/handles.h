// The one handle table of the layer's kernel objects (files, find searches, threads, mutexes,
// events, mappings, pipes). Other modules of the layer that need a waitable or closable kernel
// object derive from KernelObject and insert it here, so that CloseHandle, DuplicateHandle and
// WaitForSingleObject work on it.
//
// Handle values. Every value fits in 32 bits (the launcher's shared block stores handles as 32-bit
// numbers) and is a multiple of 4:
//   - 0x00000100..0x3FFFFFFC: ordinary handles, handed out in increasing order (a closed value is
//     not reused soon, so a stale handle fails with ERROR_INVALID_HANDLE instead of reaching a new
//     object);
//   - 0x40000000 + 4 * fd: inheritable pipe ends. Their value is derived from the descriptor, which
//     fork and exec keep, so the value still means the same pipe in a child process. A child
//     adopts such a value on first use only when the descriptor was already open when the process
//     started, is not a standard stream (0-2), is not adopted yet, and fstat says it is a pipe.
//   - GetCurrentProcess() is -1 and GetCurrentThread() is -2, the documented pseudo handles.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/win32/kernel.h"

namespace tavelo::platform {

enum class ObjectKind { kFile, kFind, kThread, kMutex, kEvent, kMapping, kProcess, kPrinter, kOther };

class KernelObject {
 public:
  explicit KernelObject(ObjectKind kind) : kind_(kind) {}
  virtual ~KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;

  ObjectKind kind() const { return kind_; }

  // Waitable objects override these. Both are called with WaitLock() held. TryTake returns true
  // when a wait on the object is satisfied now and takes what the wait takes (a mutex's ownership,
  // an auto-reset event's signal); `abandoned` reports a mutex whose owner ended holding it.
  virtual bool IsWaitable() const { return false; }
  virtual bool TryTake(DWORD /*thread_id*/, bool* /*abandoned*/) { return false; }

 private:
  ObjectKind kind_;
};

constexpr uintptr_t kFirstHandleValue = 0x100;
constexpr uintptr_t kFdHandleBase = 0x40000000;
constexpr uintptr_t kFdHandleLimit = 0x80000000;

// Inserts an object under a new ordinary value; null (ERROR_NOT_ENOUGH_MEMORY) when the table is
// exhausted.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// Inserts an object under the value derived from a descriptor (inheritable pipe ends).
HANDLE InsertFdHandle(std::shared_ptr<KernelObject> object, int fd);
HANDLE FdHandleValue(int fd);

// The object of a handle, or null. Pseudo handles are not in the table.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupAs(HANDLE handle, ObjectKind kind) {
  std::shared_ptr<KernelObject> object = LookupHandle(handle);
  if (!object || object->kind() != kind) return nullptr;
  return std::static_pointer_cast<T>(object);
}
// Removes a value from the table and returns its object (null when unknown).
std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle);

bool IsPseudoHandle(HANDLE handle);

// One lock and one condition for every wait of the layer; signalling an object, ending a thread
// and advancing the manual clock notify it.
std::mutex& WaitLock();
void NotifyWaiters();
std::condition_variable& WaitCondition();

// Adoption of an inherited pipe descriptor (see the handle values above). Provided by the file
// module; returns null when the descriptor cannot be adopted.
std::shared_ptr<KernelObject> AdoptInheritedPipe(int fd);

// True when `fd` was open when the process started (and is therefore inherited), and consumes
// that right so the descriptor can be adopted at most once.
bool TakeInheritedDescriptor(int fd);

}  // namespace tavelo::platform
