/*
 * Exercises handles, threads, a mutex, pipes, shared memory and the debug console through
 * Windows-style calls on a POSIX system. Events and joins fix the order of the threads, so the
 * results don't hang on timing. In the test with two processes the child fills the shared block
 * before it answers through the pipe, and the parent looks at the block after that answer and the
 * child's exit.
 */
#include "foundation/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "found_test_util.h"

using found_test::Bytes;

namespace {

// Holds its thread at an event so that a test can see it running. go must be set before Start,
// because Run reads it at once.
class Worker : public ZThread {
 public:
  HANDLE go = nullptr;
  std::atomic<int> result{0};
  // The join belongs in this destructor: once the base destructor runs, go and result are already
  // gone while Run could still be using them.
  ~Worker() override { Join(); }
  void Run() override {
    WaitForSingleObject(go, INFINITE);
    result = 42;
  }
};

}  // namespace

TEST(ZHandle, Waits) {
  ZHandle none;
  // Without a handle the two calls disagree: WaitFor reports true and Wait false, so one can't
  // stand in for the other.
  EXPECT_TRUE(none.WaitFor(100));
  EXPECT_FALSE(none.Wait());
  // A manual-reset event that starts unset. One SetEvent therefore satisfies both waits further
  // down.
  ZHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ASSERT_NE(event.GetHandle(), nullptr);
  EXPECT_TRUE(event.WaitFor(-1));  // a negative time never waits
  EXPECT_FALSE(event.WaitFor(0));
  SetEvent(event.GetHandle());
  EXPECT_TRUE(event.WaitFor(0));
  EXPECT_TRUE(event.Wait());
  event.Attach(nullptr);
  EXPECT_EQ(event.GetHandle(), nullptr);
}

TEST(ZThread, RunsItsBodyAndIsJoined) {
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int>* seen = nullptr;
  {
    Worker w;
    w.go = go;
    ASSERT_TRUE(w.Start());
    EXPECT_NE(w.threadId, 0);
    EXPECT_TRUE(w.IsRunning());  // held at the event
    SetEvent(go);
    ZHandle thread;
    w.Join();
    EXPECT_FALSE(w.IsRunning());
    EXPECT_EQ(w.result, 42);
    seen = &w.result;
    // Started again, the object runs its body once more.
    w.result = 0;
    // The event is still set, so this run passes it without blocking and the join in the
    // destructor can finish.
    ASSERT_TRUE(w.Start());
  }  // the destructor waits for the second run
  (void)seen;
  // Closed after the block, since the second run still waits on this handle.
  CloseHandle(go);
}

TEST(ZMutex, ExcludesOtherThreads) {
  struct Counter : ZThread {
    ZMutex* mutex = nullptr;
    long* total = nullptr;
    ~Counter() override { Join(); }
    void Run() override {
      for (int i = 0; i < 2000; ++i) {
        // Reading and writing the total are separate steps; without the lock the threads would
        // overwrite each other's additions and the sum could fall below 2 * 2000.
        mutex->Wait();
        long v = *total;
        *total = v + 1;
        mutex->Release();
      }
    }
  };
  ZMutex mutex;
  ASSERT_TRUE(mutex.CreateUnnamed());
  long total = 0;
  {
    // Both destructors join at the end of the block, so the total is final when it is checked. The
    // mutex and the total are declared outside and outlive the threads.
    Counter a, b;
    a.mutex = b.mutex = &mutex;
    a.total = b.total = &total;
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
  }
  EXPECT_EQ(total, 4000);
}

TEST(ZPipe, PeeksWithoutTakingAndNeverClosesItsHandle) {
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  std::string hundred(100, 'p');
  DWORD put = 0;
  ASSERT_TRUE(WriteFile(writeEnd, hundred.data(), 100, &put, nullptr));
  {
    ZPipe pipe;
    pipe.Attach(readEnd);
    ZStrInline<32> small;
    // Peek returns the number of bytes waiting, 100, not the 32 that fit the buffer.
    EXPECT_EQ(pipe.Peek(small), 100);
    EXPECT_EQ(small.Length(), 32);
    EXPECT_EQ(Bytes(small), std::string(32, 'p'));
    EXPECT_EQ(pipe.Peek(small), 100);  // still waiting
  }
  // The pipe object is gone; the borrowed handle still reads.
  char back[100];
  DWORD got = 0;
  // Getting all 100 bytes shows that neither Peek took any and that the handle is still open.
  ASSERT_TRUE(ReadFile(readEnd, back, 100, &got, nullptr));
  EXPECT_EQ(got, 100u);
  CloseHandle(readEnd);
  CloseHandle(writeEnd);
}

TEST(ZShMem, ViewSizes) {
  std::string name = "tavelo_test_shm_" + std::to_string(getpid());
  ZShMem block;
  ASSERT_TRUE(block.Create(name.c_str(), 64));
  // Stored sizes from 1 to 15 are used as they are, and others fall back to 16: 8 maps 8 bytes,
  // while 0 and 20 both map 16.
  struct Case {
    int32_t stored;
  } cases[] = {{0}, {20}, {8}, {15}, {1}};
  for (const Case& c : cases) {
    block.viewSize = c.stored;
    ASSERT_TRUE(block.MapView()) << c.stored;
    // The mapped length: writing inside it works (ASan or a fault would show otherwise).
    int32_t length = (c.stored >= 1 && c.stored <= 15) ? c.stored : 16;
    std::memset(block.View(), 0x5A, static_cast<size_t>(length));
  }
  block.Close();
  EXPECT_FALSE(block.MapView());
}

TEST(Process, SharedMemoryAndPipeAcrossTwoProcesses) {
  std::string name = "tavelo_test_pair_" + std::to_string(getpid());
  ZShMem block;
  ASSERT_TRUE(block.Create(name.c_str(), 16));
  block.viewSize = 16;
  ASSERT_TRUE(block.MapView());
  std::memset(block.View(), 0, 16);
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The second process opens the block by its name and answers through the pipe.
    ZShMem other;
    bool ok = other.Open(name.c_str(), FILE_MAP_READ | FILE_MAP_WRITE, 16) && other.MapView();
    // 14 characters and the closing zero, which the string comparison in the parent needs; the
    // block holds 16.
    if (ok) std::memcpy(other.View(), "from the child", 15);
    DWORD put = 0;
    WriteFile(writeEnd, ok ? "c" : "x", 1, &put, nullptr);
    // _exit skips destructors and exit handlers, so the child doesn't go on as a second test run.
    _exit(ok ? 0 : 1);
  }
  ZPipe pipe;
  pipe.Attach(readEnd);
  char answer = 0;
  EXPECT_EQ(pipe.Read(&answer, 1), 1);
  EXPECT_EQ(answer, 'c');
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_STREQ(static_cast<const char*>(block.View()), "from the child");
  CloseHandle(readEnd);
  CloseHandle(writeEnd);
}

TEST(Console, WithoutAConsoleNothingHappens) {
  EXPECT_EQ(WriteConsoleText("x"), 0);
  EXPECT_EQ(WaitConsoleInput(), 0);
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  // Both ends of one pipe serve as output and input, so what is written comes back as typed text.
  SetDebugConsole(writeEnd, readEnd);
  EXPECT_EQ(WriteConsoleText("abc\r\n"), 5);
  EXPECT_EQ(WaitConsoleInput(), 3);  // "abc" without CR LF
  EXPECT_EQ(WriteConsoleText(nullptr), 0);
  // The console lets go of the handles before they are closed.
  SetDebugConsole(nullptr, nullptr);
  CloseHandle(readEnd);
  CloseHandle(writeEnd);
  // Starting at 5 proves that the failing call itself writes the zeros.
  int32_t gdi = 5, user = 5;
  EXPECT_FALSE(GetGuiResourceCounts(&gdi, &user));
  EXPECT_EQ(gdi, 0);
  EXPECT_EQ(user, 0);
}
