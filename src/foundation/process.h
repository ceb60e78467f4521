// Thin owners of system objects: a handle with waits (ZHandle, ZMutex), a thread running a
// virtual body (ZThread), a file over a borrowed pipe handle that can peek (ZPipe), a view of
// a small named shared-memory block (ZShMem), and the debug console calls.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/file.h"
#include "foundation/mixed_string.h"
#include "platform/win32.h"

class ZHandle {
 public:
  ZHandle() = default;
  explicit ZHandle(HANDLE h) : handle(h) {}
  virtual ~ZHandle();
  ZHandle(const ZHandle&) = delete;
  ZHandle& operator=(const ZHandle&) = delete;

  virtual void Close();
  virtual void Attach(HANDLE h);
  virtual HANDLE GetHandle() const { return handle; }
  // Blocks until the object is signalled; true when it was (a mutex is then held).
  virtual bool Wait();
  // A time-limited wait: true without a handle, and at once for a negative time (which is why
  // a wait without end goes through Wait, never through WaitFor(INFINITE)).
  virtual bool WaitFor(int32_t milliseconds);

  HANDLE handle = nullptr;
};

class ZMutex : public ZHandle {
 public:
  // An unnamed mutex, not owned.
  bool CreateUnnamed();
  bool Release();
};

class ZThread : public ZHandle {
 public:
  ZThread() = default;
  // Waits for a running thread before letting go of its handle. A subclass whose Run uses its
  // own members calls Join in its own destructor.
  ~ZThread() override;

  // Starts Run on a new thread; false when a thread could not be made.
  bool Start();
  // Waits for the thread to end (nothing when there is none or when called from it).
  void Join();
  void Close() override;
  bool IsRunning() const { return running.load(); }

  virtual void Run() {}
  virtual void Spare() {}

  static DWORD WINAPI ThreadMain(LPVOID object);

  int32_t threadId = 0;
  std::atomic<bool> running{false};
  uint8_t comFlag = 0;  // kept for callers; this platform has no COM to start per thread
  int32_t comMode = 0;
};

class ZPipe : public ZFile {
 public:
  ZPipe() : ZFile(0) {}
  ~ZPipe() override;

  // Takes a borrowed handle (never closed by this object).
  void Attach(HANDLE h);
  // Copies the waiting bytes (up to the string's capacity) without taking them; returns the
  // number of bytes waiting, -1 when the call fails.
  int32_t Peek(ZStr& string);

  int32_t extra = 0;
};

class ZShMem {
 public:
  ZShMem() = default;
  virtual ~ZShMem();
  ZShMem(const ZShMem&) = delete;
  ZShMem& operator=(const ZShMem&) = delete;

  // A new named block of `size` bytes (read and write).
  bool Create(const char* name, int32_t size);
  // An existing named block.
  bool Open(const char* name, int32_t access, int32_t size);
  virtual void Close();
  bool MapView();
  void* View() const { return view; }

  HANDLE mapping = nullptr;
  void* view = nullptr;
  int32_t access = FILE_MAP_READ | FILE_MAP_WRITE;
  int32_t viewSize = 0;
};

// The debug console: the program entry hands over the handles when it opens one.
void SetDebugConsole(HANDLE output, HANDLE input);
int32_t WriteConsoleText(const char* text);
int32_t WaitConsoleInput();
// GDI and USER object counts; false here, where no system library is loaded to ask.
bool GetGuiResourceCounts(int32_t* gdiCount, int32_t* userCount);
