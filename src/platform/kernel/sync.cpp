// Threads, mutexes, events and waits. Every wait of the layer sleeps on one condition variable
// (handles.h); the objects decide under its lock whether a wait is satisfied.
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/clock.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/file_object.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/known_folders.h"
#include "platform/kernel/utf.h"

namespace tavelo::platform {
namespace {

class ThreadObject : public KernelObject {
 public:
  ThreadObject() : KernelObject(ObjectKind::kThread) {}
  bool IsWaitable() const override { return true; }
  bool TryTake(DWORD, bool*) override { return finished; }
  // Guarded by WaitLock().
  DWORD id = 0;
  bool finished = false;
  DWORD exit_code = STILL_ACTIVE;
};

class MutexObject;

// What the layer knows about the calling thread: its thread object (made on demand for threads
// the layer did not start) and the mutexes it owns, which are abandoned when it ends.
struct ThreadRecord {
  std::shared_ptr<ThreadObject> self;
  std::vector<std::weak_ptr<MutexObject>> owned;
  ~ThreadRecord();
};
thread_local ThreadRecord t_record;

std::shared_ptr<ThreadObject> CurrentThreadObject() {
  std::lock_guard lock(WaitLock());
  if (!t_record.self) {
    t_record.self = std::make_shared<ThreadObject>();
    t_record.self->id = GetCurrentThreadId();
  }
  return t_record.self;
}

// A named mutex also leaves a marker that other processes can see: a file in the lock folder
// that every holder keeps a shared advisory lock on. The kernel drops the locks of a crashed
// process, so a marker nobody holds is free again.
class NameMarker {
 public:
  // Opens the marker of `name`; `existed` tells whether another process holds it.
  static std::unique_ptr<NameMarker> Open(const std::string& name, bool* existed);
  ~NameMarker() { close(fd_); }

 private:
  explicit NameMarker(int fd) : fd_(fd) {}
  int fd_;
};

std::string EscapeName(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
        c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (out.size() > 180) {
    // Long names keep a readable start and a hash of the whole.
    unsigned long long h = 1469598103934665603ULL;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ULL;
    char tail[24];
    snprintf(tail, sizeof(tail), "-%016llx", h);
    out = out.substr(0, 150) + tail;
  }
  if (out.empty() || out[0] == '.') out.insert(0, "_");
  return out;
}

std::unique_ptr<NameMarker> NameMarker::Open(const std::string& name, bool* existed) {
  std::string folder = LockFolder();
  if (folder.empty()) return nullptr;
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return nullptr;
  std::string file = "mutex-" + EscapeName(name);
  int fd = openat(dir, file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    close(dir);
    return nullptr;
  }
  // The folder's lock serialises creators, so that testing for other holders and taking our own
  // shared lock happen as one step.
  flock(dir, LOCK_EX);
  *existed = flock(fd, LOCK_EX | LOCK_NB) != 0;
  flock(fd, LOCK_SH);
  flock(dir, LOCK_UN);
  close(dir);
  return std::unique_ptr<NameMarker>(new NameMarker(fd));
}

class MutexObject : public KernelObject, public std::enable_shared_from_this<MutexObject> {
 public:
  MutexObject() : KernelObject(ObjectKind::kMutex) {}
  bool IsWaitable() const override { return true; }
  bool TryTake(DWORD thread_id, bool* abandoned) override {
    if (owner == thread_id && count > 0) {
      if (count == INT_MAX) return false;
      ++count;
      return true;
    }
    if (count > 0) return false;
    owner = thread_id;
    count = 1;
    if (abandoned) *abandoned = was_abandoned;
    was_abandoned = false;
    t_record.owned.push_back(weak_from_this());
    return true;
  }
  // Guarded by WaitLock().
  DWORD owner = 0;
  int count = 0;
  bool was_abandoned = false;
  std::unique_ptr<NameMarker> marker;
};

ThreadRecord::~ThreadRecord() {
  std::lock_guard lock(WaitLock());
  DWORD me = self ? self->id : GetCurrentThreadId();
  for (auto& weak : owned) {
    auto m = weak.lock();
    if (m && m->owner == me && m->count > 0) {
      m->owner = 0;
      m->count = 0;
      m->was_abandoned = true;
    }
  }
  if (self && !self->finished) {
    self->finished = true;
    if (self->exit_code == STILL_ACTIVE) self->exit_code = 0;
  }
  NotifyWaiters();
}

class EventObject : public KernelObject {
 public:
  EventObject(bool manual, bool signalled)
      : KernelObject(ObjectKind::kEvent), manual_reset(manual), signalled(signalled) {}
  bool IsWaitable() const override { return true; }
  bool TryTake(DWORD, bool*) override {
    if (!signalled) return false;
    if (!manual_reset) signalled = false;
    return true;
  }
  const bool manual_reset;
  bool signalled;  // guarded by WaitLock()
};

// Named objects of this process, so that a second create of a name reaches the same object.
std::mutex g_names_mutex;
std::map<std::u16string, std::weak_ptr<KernelObject>> g_names;

std::u16string CanonicalName(std::u16string name) {
  // Local\ and Global\ name the same per-user namespace here.
  for (std::u16string_view prefix : {u"Local\\", u"Global\\"})
    if (name.compare(0, prefix.size(), prefix) == 0) return name.substr(prefix.size());
  return name;
}


struct StartBlock {
  std::shared_ptr<ThreadObject> object;
  LPTHREAD_START_ROUTINE start;
  LPVOID parameter;
};

void* ThreadMain(void* arg) {
  std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(arg));
  {
    std::lock_guard lock(WaitLock());
    block->object->id = GetCurrentThreadId();
    t_record.self = block->object;
    NotifyWaiters();
  }
  DWORD code = block->start(block->parameter);
  std::lock_guard lock(WaitLock());
  block->object->exit_code = code;
  return nullptr;
}

}  // namespace
}  // namespace tavelo::platform

using namespace tavelo::platform;

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES /*lpThreadAttributes*/, SIZE_T dwStackSize,
                           LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                           DWORD dwCreationFlags, LPDWORD lpThreadId) {
  // Threads are never created suspended here: nothing in the system may stop another thread.
  if (!lpStartAddress || (dwCreationFlags & CREATE_SUSPENDED))
    return FailWith<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  auto object = std::make_shared<ThreadObject>();
  HANDLE handle = InsertHandle(object);
  if (!handle) return nullptr;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (dwStackSize) {
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t size = std::max<size_t>(dwStackSize, PTHREAD_STACK_MIN);
    pthread_attr_setstacksize(&attr, (size + page - 1) / page * page);
  }
  auto* block = new StartBlock{object, lpStartAddress, lpParameter};
  pthread_t thread;
  int error = pthread_create(&thread, &attr, ThreadMain, block);
  pthread_attr_destroy(&attr);
  if (error) {
    delete block;
    RemoveHandle(handle);
    return FailWith<HANDLE>(error == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : ErrorFromErrno(error), nullptr);
  }
  // The id is the new thread's own, known once it has started.
  std::unique_lock lock(WaitLock());
  WaitCondition().wait(lock, [&] { return object->id != 0; });
  if (lpThreadId) *lpThreadId = object->id;
  return handle;
}

BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  std::shared_ptr<ThreadObject> thread = hThread == GetCurrentThread()
                                             ? CurrentThreadObject()
                                             : LookupAs<ThreadObject>(hThread, ObjectKind::kThread);
  if (!thread) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  if (!lpExitCode) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  std::lock_guard lock(WaitLock());
  *lpExitCode = thread->finished ? thread->exit_code : STILL_ACTIVE;
  return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  std::shared_ptr<KernelObject> object =
      hHandle == GetCurrentThread() ? CurrentThreadObject() : LookupHandle(hHandle);
  if (!object || !object->IsWaitable()) return FailWith(ERROR_INVALID_HANDLE, WAIT_FAILED);
  const DWORD me = GetCurrentThreadId();
  const ULONGLONG deadline = ClockMilliseconds() + dwMilliseconds;
  std::unique_lock lock(WaitLock());
  for (;;) {
    bool abandoned = false;
    if (object->TryTake(me, &abandoned)) return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
    if (dwMilliseconds == 0) return WAIT_TIMEOUT;
    if (dwMilliseconds == INFINITE || IsManualClock()) {
      // A manual clock wakes the waiters when it is advanced.
      if (dwMilliseconds != INFINITE && ClockMilliseconds() >= deadline) return WAIT_TIMEOUT;
      WaitCondition().wait(lock);
      continue;
    }
    ULONGLONG now = ClockMilliseconds();
    if (now >= deadline) return WAIT_TIMEOUT;
    WaitCondition().wait_for(lock, std::chrono::milliseconds(deadline - now));
  }
}

namespace {

template <class Make>
HANDLE CreateNamed(const std::u16string* name, ObjectKind kind, Make make, bool* existed) {
  *existed = false;
  if (!name) return InsertHandle(make());
  std::lock_guard lock(g_names_mutex);
  std::u16string key = CanonicalName(*name);
  auto it = g_names.find(key);
  if (it != g_names.end()) {
    if (auto object = it->second.lock()) {
      // The name belongs to an object of another type.
      if (object->kind() != kind) return FailWith<HANDLE>(ERROR_INVALID_HANDLE, nullptr);
      *existed = true;
      return InsertHandle(object);
    }
  }
  std::shared_ptr<KernelObject> object = make();
  if (!object) return nullptr;
  g_names[key] = object;
  return InsertHandle(object);
}

HANDLE CreateMutexCommon(BOOL bInitialOwner, const std::u16string* name) {
  bool existed = false;
  bool marker_existed = false;
  HANDLE handle = CreateNamed(
      name, ObjectKind::kMutex,
      [&]() -> std::shared_ptr<KernelObject> {
        auto m = std::make_shared<MutexObject>();
        if (name) {
          m->marker = NameMarker::Open(Utf16ToUtf8(CanonicalName(*name)), &marker_existed);
          if (!m->marker) return FailWith<std::shared_ptr<KernelObject>>(ERROR_ACCESS_DENIED, nullptr);
        }
        return m;
      },
      &existed);
  if (!handle) return nullptr;
  // The initial owner is honoured only by the create that made the mutex in this process;
  // ownership does not reach other processes, which see the marker only.
  if (bInitialOwner && !existed) {
    auto m = LookupAs<MutexObject>(handle, ObjectKind::kMutex);
    std::lock_guard lock(WaitLock());
    if (m && m->count == 0) m->TryTake(GetCurrentThreadId(), nullptr);
  }
  SetLastError(existed || marker_existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES /*lpMutexAttributes*/, BOOL bInitialOwner,
                           LPCWSTR lpName) {
  if (lpName && !*lpName) lpName = nullptr;
  std::u16string name = lpName ? std::u16string(lpName, WideLength(lpName)) : std::u16string();
  return CreateMutexCommon(bInitialOwner, lpName ? &name : nullptr);
}

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner,
                           LPCSTR lpName) {
  if (!lpName || !*lpName) return CreateMutexW(lpMutexAttributes, bInitialOwner, nullptr);
  int n = MultiByteToWideChar(CP_ACP, 0, lpName, -1, nullptr, 0);
  if (n <= 0) return nullptr;
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, lpName, -1, wide.data(), n);
  return CreateMutexW(lpMutexAttributes, bInitialOwner, wide.c_str());
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
  auto m = LookupAs<MutexObject>(hMutex, ObjectKind::kMutex);
  if (!m) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  std::lock_guard lock(WaitLock());
  if (m->count == 0 || m->owner != GetCurrentThreadId()) return FailWith(ERROR_NOT_OWNER, FALSE);
  if (--m->count == 0) {
    m->owner = 0;
    // The owner is the calling thread, so its record forgets the mutex here; a thread that takes
    // and releases a mutex for every paint must not collect entries.
    auto& owned = t_record.owned;
    owned.erase(std::remove_if(owned.begin(), owned.end(),
                               [&](const std::weak_ptr<MutexObject>& w) {
                                 auto locked = w.lock();
                                 return !locked || locked == m;
                               }),
                owned.end());
    NotifyWaiters();
  }
  return TRUE;
}

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES /*lpEventAttributes*/, BOOL bManualReset,
                           BOOL bInitialState, LPCWSTR lpName) {
  if (lpName && !*lpName) lpName = nullptr;
  std::u16string name = lpName ? std::u16string(lpName, WideLength(lpName)) : std::u16string();
  bool existed = false;
  HANDLE handle = CreateNamed(
      lpName ? &name : nullptr, ObjectKind::kEvent,
      [&] { return std::make_shared<EventObject>(bManualReset != 0, bInitialState != 0); }, &existed);
  if (!handle) return nullptr;
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL WINAPI SetEvent(HANDLE hEvent) {
  auto e = LookupAs<EventObject>(hEvent, ObjectKind::kEvent);
  if (!e) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  std::lock_guard lock(WaitLock());
  e->signalled = true;
  NotifyWaiters();
  return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE hEvent) {
  auto e = LookupAs<EventObject>(hEvent, ObjectKind::kEvent);
  if (!e) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  std::lock_guard lock(WaitLock());
  e->signalled = false;
  return TRUE;
}

BOOL WINAPI DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle,
                            HANDLE hTargetProcessHandle, LPHANDLE lpTargetHandle,
                            DWORD /*dwDesiredAccess*/, BOOL bInheritHandle, DWORD dwOptions) {
  // Only this process exists for the layer: both process handles must be GetCurrentProcess().
  if (hSourceProcessHandle != GetCurrentProcess() || hTargetProcessHandle != GetCurrentProcess())
    return FailWith(ERROR_INVALID_HANDLE, FALSE);
  std::shared_ptr<KernelObject> object;
  if (hSourceHandle == GetCurrentThread())
    object = CurrentThreadObject();
  else if (!IsPseudoHandle(hSourceHandle))
    object = LookupHandle(hSourceHandle);
  if (!object) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  HANDLE handle = nullptr;
  auto file = object->kind() == ObjectKind::kFile ? std::static_pointer_cast<FileObject>(object) : nullptr;
  if (bInheritHandle && file && file->type() == FileObject::Type::kPipe) {
    // An inheritable pipe end needs a descriptor of its own that survives exec.
    int fd = fcntl(file->fd(), F_DUPFD, 3);
    if (fd < 0) return FailWithErrno(FALSE);
    DWORD access = (file->CanRead() ? GENERIC_READ : 0) | (file->CanWrite() ? GENERIC_WRITE : 0);
    TakeInheritedDescriptor(fd);
    handle = InsertFdHandle(std::make_shared<FileObject>(fd, FileObject::Type::kPipe, access), fd);
  } else {
    handle = InsertHandle(object);
  }
  if (!handle) return FALSE;
  if (dwOptions & DUPLICATE_CLOSE_SOURCE) CloseHandle(hSourceHandle);
  if (lpTargetHandle) *lpTargetHandle = handle;
  return TRUE;
}
