/*
 * Wraps system handles in small classes and runs the debug console over handles passed in. ZHandle
 * closes what it holds, ZThread joins its thread before that, ZPipe only borrows its handle, and
 * ZShMem keeps a mapping and a view of it. Closing sets the field to null, so a second Close does
 * nothing. MapView needs a successful Create or Open first, and the console calls return 0 until
 * SetDebugConsole has supplied a handle.
 */
#include "foundation/process.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------
// ZHandle, ZMutex

ZHandle::~ZHandle() {
  if (handle) CloseHandle(handle);
  handle = nullptr;
}

void ZHandle::Close() {
  if (handle) CloseHandle(handle);
  handle = nullptr;
}

// Takes ownership of h and closes the previous handle first, so h must not be the one already
// held.
void ZHandle::Attach(HANDLE h) {
  Close();
  handle = h;
}

bool ZHandle::Wait() {
  if (!handle) return false;
  DWORD r = WaitForSingleObject(handle, INFINITE);
  // An abandoned mutex, whose owner thread ended without releasing it, is still granted to the
  // waiter, so it counts as success.
  return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

bool ZHandle::WaitFor(int32_t milliseconds) {
  if (!handle || milliseconds < 0) return true;
  return WaitForSingleObject(handle, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

bool ZMutex::CreateUnnamed() {
  Attach(CreateMutexW(nullptr, FALSE, nullptr));
  return handle != nullptr;
}

// ReleaseMutex fails unless the calling thread owns the mutex, so the thread that waited must
// release it.
bool ZMutex::Release() { return handle && ReleaseMutex(handle); }

// ---------------------------------------------------------------------------------------------
// ZThread

ZThread::~ZThread() {
  Join();
  Close();
}

void ZThread::Close() {
  if (handle) CloseHandle(handle);
  handle = nullptr;
  threadId = 0;
}

DWORD WINAPI ZThread::ThreadMain(LPVOID object) {
  auto* thread = static_cast<ZThread*>(object);
  if (!thread) return 0;
  thread->Run();
  // Cleared once Run is back, a moment before the thread itself ends; Join is what waits for the
  // real end.
  thread->running.store(false);
  return 0;
}

bool ZThread::Start() {
  Join();
  Close();
  // Set before the thread exists: a short Run could otherwise finish and clear the flag first, and
  // a later store would leave it true.
  running.store(true);
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, ThreadMain, this, 0, &id);
  if (!h) {
    running.store(false);
    return false;
  }
  handle = h;
  threadId = static_cast<int32_t>(id);
  return true;
}

void ZThread::Join() {
  // A thread waiting on its own handle would never wake.
  if (!handle || static_cast<DWORD>(threadId) == GetCurrentThreadId()) return;
  WaitForSingleObject(handle, INFINITE);
}

// ---------------------------------------------------------------------------------------------
// ZPipe

ZPipe::~ZPipe() {
  OnClosing();
  if (!(flags & kFileOwns)) {
    // Borrowed: forget the handle so that no teardown below closes it.
    handle = nullptr;
    flags = kFileClosedState;
  }
}

void ZPipe::Attach(HANDLE h) {
  OnClosing();
  if ((flags & kFileOpen) && (flags & kFileOwns)) CloseOsHandle();
  handle = h;
  // Clearing kFileOwns makes the handle borrowed: neither the next Attach nor the destructor
  // closes it.
  flags = static_cast<uint16_t>((flags | kFileOpen | kFileSeekable | kFileSized) &
                                ~(kFileError | kFileOwns));
  lastError = 0;
  extra = 0;
}

int32_t ZPipe::Peek(ZStr& string) {
  DWORD copied = 0, total = 0;
  // A read-only string gets no bytes, but the waiting total is still returned. With 100 bytes
  // waiting and room for 40, 40 are copied and 100 is returned.
  int32_t room = string.IsReadOnly() ? 0 : string.Capacity();
  if (!PeekNamedPipe(handle, room > 0 ? string.Buffer() : nullptr, static_cast<DWORD>(room),
                     &copied, &total, nullptr)) {
    RecordError();
    return -1;
  }
  string.SetLength(static_cast<int32_t>(copied));
  string.SetCharCount(static_cast<int32_t>(copied));
  return static_cast<int32_t>(total);
}

// ---------------------------------------------------------------------------------------------
// ZShMem

ZShMem::~ZShMem() { Close(); }

bool ZShMem::Create(const char* name, int32_t size) {
  Close();
  mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                               static_cast<DWORD>(size), name);
  access = FILE_MAP_READ | FILE_MAP_WRITE;
  viewSize = size;
  return mapping != nullptr;
}

bool ZShMem::Open(const char* name, int32_t accessFlags, int32_t size) {
  Close();
  mapping = OpenFileMappingA(static_cast<DWORD>(accessFlags), FALSE, name);
  access = accessFlags;
  viewSize = size;
  return mapping != nullptr;
}

void ZShMem::Close() {
  if (view) UnmapViewOfFile(view);
  view = nullptr;
  if (mapping) CloseHandle(mapping);
  mapping = nullptr;
}

bool ZShMem::MapView() {
  if (view) UnmapViewOfFile(view);
  view = nullptr;
  if (!mapping) return false;
  SIZE_T length = (viewSize >= 1 && viewSize <= 15) ? static_cast<SIZE_T>(viewSize) : 16;
  view = MapViewOfFile(mapping, static_cast<DWORD>(access), 0, 0, length);
  return view != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Debug console

namespace {
HANDLE g_consoleOut = nullptr;
HANDLE g_consoleIn = nullptr;
bool g_consoleOpen = false;
}  // namespace

void SetDebugConsole(HANDLE output, HANDLE input) {
  g_consoleOut = output;
  g_consoleIn = input;
  g_consoleOpen = output != nullptr || input != nullptr;
}

int32_t WriteConsoleText(const char* text) {
  if (!text || !g_consoleOpen || !g_consoleOut) return 0;
  DWORD written = 0;
  if (!WriteFile(g_consoleOut, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr))
    return 0;
  return static_cast<int32_t>(written);
}

int32_t WaitConsoleInput() {
  if (!g_consoleOpen || !g_consoleIn) return 0;
  char line[10];
  DWORD got = 0;
  if (!ReadFile(g_consoleIn, line, sizeof line, &got, nullptr)) return 0;
  int32_t n = static_cast<int32_t>(got);
  // Drops one line end, the LF first and then the CR before it: "ab\r\n" reads 4 bytes and returns
  // 2. An empty line gives 0, like a failed read.
  if (n > 0 && line[n - 1] == '\n') --n;
  if (n > 0 && line[n - 1] == '\r') --n;
  return n;
}

bool GetGuiResourceCounts(int32_t* gdiCount, int32_t* userCount) {
  // Zeroed although the call fails, so a caller that ignores the result reads 0.
  if (gdiCount) *gdiCount = 0;
  if (userCount) *userCount = 0;
  return false;
}
