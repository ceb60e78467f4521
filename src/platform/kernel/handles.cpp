/*
 * Keeps the process-wide table from handle values to shared kernel objects, along with the lock
 * and condition that waits share. Ordinary objects get the next free value, while inheritable pipe
 * ends get one computed from their descriptor. A lookup or removal that misses in the descriptor
 * range tries to adopt an inherited pipe, which relies on the set of descriptors recorded at
 * startup. The table holds one reference per entry, so an object can outlive its handle while a
 * caller still uses it.
 */
#include "platform/kernel/handles.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <unordered_map>

#include "platform/kernel/errors.h"

namespace tavelo::platform {
namespace {

// The mutex guards both the map and next, so choosing a value and filling it are one step.
struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  uintptr_t next = kFirstHandleValue;
};

Table& GetTable() {
  static Table* table = new Table;  // outlives every static destructor that may close handles
  return *table;
}

std::mutex g_inherited_mutex;
std::set<int>* g_inherited = nullptr;

// Records the descriptors the process inherited, before anything of ours opens one.
__attribute__((constructor)) void RecordInheritedDescriptors() {
  // The pointer is constant-initialized, so no later static initializer can overwrite the set
  // built here.
  g_inherited = new std::set<int>;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return;
  int self = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    // Names that are not numbers, such as "." and "..", are skipped, and so is the descriptor of
    // this directory stream, which closedir releases below.
    if (end == entry->d_name || *end || fd <= 2 || fd == self) continue;
    g_inherited->insert(static_cast<int>(fd));
  }
  closedir(dir);
}

}  // namespace

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
  Table& t = GetTable();
  std::lock_guard lock(t.mutex);
  // Increasing values, wrapping at the top of the ordinary range and skipping values in use.
  for (uintptr_t tries = 0; tries < (kFdHandleBase - kFirstHandleValue) / 4; ++tries) {
    uintptr_t value = t.next;
    // After 0x3FFFFFFC the next value would be 0x40000000, where descriptor values begin, so
    // counting resumes at 0x100.
    t.next = value + 4 >= kFdHandleBase ? kFirstHandleValue : value + 4;
    if (t.objects.count(value)) continue;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
  }
  return FailWith<HANDLE>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
}

HANDLE FdHandleValue(int fd) {
  return reinterpret_cast<HANDLE>(kFdHandleBase + 4 * static_cast<uintptr_t>(fd));
}

HANDLE InsertFdHandle(std::shared_ptr<KernelObject> object, int fd) {
  // The range has room for descriptors below 0x10000000; descriptor 5, for example, becomes
  // 0x40000014.
  if (fd < 0 || kFdHandleBase + 4 * static_cast<uintptr_t>(fd) >= kFdHandleLimit)
    return FailWith<HANDLE>(ERROR_TOO_MANY_OPEN_FILES, nullptr);
  Table& t = GetTable();
  std::lock_guard lock(t.mutex);
  uintptr_t value = kFdHandleBase + 4 * static_cast<uintptr_t>(fd);
  // Assignment replaces an entry already under this value, because a descriptor number can come
  // back after it was closed.
  t.objects[value] = std::move(object);
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  Table& t = GetTable();
  {
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(value);
    // The copied reference keeps the object alive even if another thread removes the handle right
    // after the lock is released.
    if (it != t.objects.end()) return it->second;
  }
  if (value < kFdHandleBase || value >= kFdHandleLimit || value % 4) return nullptr;
  int fd = static_cast<int>((value - kFdHandleBase) / 4);
  std::shared_ptr<KernelObject> adopted = AdoptInheritedPipe(fd);
  if (!adopted) return nullptr;
  std::lock_guard lock(t.mutex);
  // The lock was free during adoption, so an entry may have appeared meanwhile; emplace keeps it,
  // and its object is the one returned.
  auto [it, inserted] = t.objects.emplace(value, adopted);
  return it->second;
}

std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  Table& t = GetTable();
  std::shared_ptr<KernelObject> object;
  {
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(value);
    if (it == t.objects.end()) {
      if (value < kFdHandleBase || value >= kFdHandleLimit || value % 4) return nullptr;
    } else {
      // The reference moves out to the caller, so erasing the entry does not run the object's
      // destructor under the table lock.
      object = std::move(it->second);
      t.objects.erase(it);
      return object;
    }
  }
  // An inherited pipe end that was never used can still be closed by its value.
  object = AdoptInheritedPipe(static_cast<int>((value - kFdHandleBase) / 4));
  return object;
}

bool IsPseudoHandle(HANDLE handle) {
  auto value = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(handle));
  return value == -1 || value == -2;
}

bool TakeInheritedDescriptor(int fd) {
  std::lock_guard lock(g_inherited_mutex);
  // Erasing is both the test and the claim: under the lock, only the first call for a descriptor
  // gets 1.
  return g_inherited && g_inherited->erase(fd) == 1;
}

// Never destroyed, so threads still waiting while the process exits do not touch a dead mutex; the
// condition below is kept the same way.
std::mutex& WaitLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

std::condition_variable& WaitCondition() {
  static std::condition_variable* cv = new std::condition_variable;
  return *cv;
}

void NotifyWaiters() { WaitCondition().notify_all(); }

}  // namespace tavelo::platform

using namespace tavelo::platform;

HANDLE WINAPI GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

HANDLE WINAPI GetCurrentThread(void) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

DWORD WINAPI GetCurrentThreadId(void) { return static_cast<DWORD>(gettid()); }

BOOL WINAPI CloseHandle(HANDLE hObject) {
  // Closing a pseudo handle has no effect, as documented.
  if (IsPseudoHandle(hObject)) return TRUE;
  std::shared_ptr<KernelObject> object = RemoveHandle(hObject);
  if (!object) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  return TRUE;  // the object goes when its last handle and its last waiter let go
}
