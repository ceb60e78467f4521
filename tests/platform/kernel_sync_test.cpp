// Threads, mutexes, events and waits, on the manual clock wherever a time-out is involved.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>

#include "kernel_test_util.h"
#include "platform/kernel/clock.h"
#include "platform/win32.h"

using kernel_test::ChildRole;
using kernel_test::RunChild;
using kernel_test::ScratchDir;

namespace {

struct WaitJob {
  HANDLE object;
  DWORD timeout;
  DWORD result = 0xDEAD;
  DWORD thread_id = 0;
};

DWORD WINAPI WaitOnce(LPVOID p) {
  auto* job = static_cast<WaitJob*>(p);
  job->thread_id = GetCurrentThreadId();
  job->result = WaitForSingleObject(job->object, job->timeout);
  return job->result;
}

// Runs WaitOnce on a new thread to its end and returns the wait's result.
DWORD WaitFromOtherThread(HANDLE object, DWORD timeout) {
  WaitJob job{object, timeout};
  HANDLE t = CreateThread(nullptr, 0, WaitOnce, &job, 0, nullptr);
  EXPECT_NE(t, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(t);
  return job.result;
}

TEST(KernelSync, MutexIsRecursiveAndOwnedByAThread) {
  HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(m, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitFromOtherThread(m, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // Three takes need three releases; a fourth is refused.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(WaitFromOtherThread(m, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(ReleaseMutex(m));
  }
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  // A thread that ends holding the mutex abandons it; the next owner is told so once.
  EXPECT_EQ(WaitFromOtherThread(m, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_ABANDONED));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(CloseHandle(m));
}

TEST(KernelSync, EventsManualAndAutomatic) {
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(SetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitFromOtherThread(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));  // stays set
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_TIMEOUT));  // consumed
  // Wrong kinds and unknown values fail.
  HANDLE m = CreateMutexW(nullptr, FALSE, nullptr);
  EXPECT_FALSE(SetEvent(m));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ReleaseMutex(manual));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x3ffffff0));
  EXPECT_EQ(WaitForSingleObject(bogus, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  for (HANDLE h : {manual, automatic, m}) EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
  // A named event is one object for every create of the name in this process.
  HANDLE a = CreateEventW(nullptr, TRUE, FALSE, u"TaveloTestEvent");
  EXPECT_EQ(GetLastError(), 0u);
  HANDLE b = CreateEventW(nullptr, FALSE, FALSE, u"TaveloTestEvent");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(SetEvent(b));
  EXPECT_EQ(WaitForSingleObject(a, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(a, 0), static_cast<DWORD>(WAIT_OBJECT_0));  // manual, as made
  CloseHandle(a);
  CloseHandle(b);
}

TEST(KernelSync, TimeOutsFollowTheManualClock) {
  tavelo::platform::SetManualClock(true);
  DWORD start = GetTickCount();
  Sleep(250);  // manual time: sleeping is the clock moving on
  EXPECT_EQ(GetTickCount() - start, 250u);

  // A waiter with a time-out ends only once the clock has passed its deadline.
  HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  WaitJob job{never, 1000};
  HANDLE t = CreateThread(nullptr, 0, WaitOnce, &job, 0, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // The waiter may start late on a busy machine: the clock moves on until it has ended (in real
  // time at most a minute), not for a fixed number of rounds that it might miss.
  int rounds = 0;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (WaitForSingleObject(t, 0) == WAIT_TIMEOUT && std::chrono::steady_clock::now() < give_up) {
    tavelo::platform::AdvanceClock(500);
    sched_yield();
    ++rounds;
  }
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(job.result, static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_GE(rounds, 2);  // it did not end before 1000 ms had passed
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, static_cast<DWORD>(WAIT_TIMEOUT));

  // A signal ends a timed wait at once, whatever the clock does.
  HANDLE later = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  WaitJob job2{later, 5000};
  HANDLE t2 = CreateThread(nullptr, 0, WaitOnce, &job2, 0, nullptr);
  EXPECT_TRUE(SetEvent(later));
  EXPECT_EQ(WaitForSingleObject(t2, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(job2.result, static_cast<DWORD>(WAIT_OBJECT_0));
  for (HANDLE h : {never, t, later, t2}) CloseHandle(h);
  tavelo::platform::SetManualClock(false);
}

DWORD WINAPI DuplicateSelf(LPVOID p) {
  HANDLE* out = static_cast<HANDLE*>(p);
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), out, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  return 7;
}

TEST(KernelSync, ThreadsIdsAndDuplicatedHandles) {
  WaitJob job{CreateEventW(nullptr, TRUE, TRUE, nullptr), 0};
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 64 * 1024, WaitOnce, &job, 0, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(id, job.thread_id);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  CloseHandle(job.object);
  CloseHandle(t);

  // The main thread's real handle, usable from another thread: not signalled while it runs.
  HANDLE main_thread = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                              &main_thread, 0, FALSE, DUPLICATE_SAME_ACCESS));
  EXPECT_EQ(WaitFromOtherThread(main_thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(main_thread, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_TRUE(CloseHandle(main_thread));

  // A thread's duplicate of itself is signalled once it has ended.
  HANDLE self = nullptr;
  HANDLE t2 = CreateThread(nullptr, 0, DuplicateSelf, &self, 0, nullptr);
  EXPECT_EQ(WaitForSingleObject(t2, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(WaitForSingleObject(self, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(GetExitCodeThread(self, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(self);
  CloseHandle(t2);
  EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), nullptr, GetCurrentProcess(), &self, 0, FALSE, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(CreateThread(nullptr, 0, DuplicateSelf, &self, CREATE_SUSPENDED, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // An inheritable duplicate of a pipe end gets a value of its own that reads the same pipe;
  // closing the source with the duplicate leaves the duplicate working.
  HANDLE r, w, inheritable = nullptr;
  ASSERT_TRUE(CreatePipe(&r, &w, nullptr, 0));
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), r, GetCurrentProcess(), &inheritable, 0, TRUE,
                              DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
  EXPECT_GE(reinterpret_cast<uintptr_t>(inheritable), 0x40000000u);
  EXPECT_FALSE(CloseHandle(r));  // closed by the duplication
  DWORD n = 0;
  char c = 0;
  ASSERT_TRUE(WriteFile(w, "z", 1, &n, nullptr));
  EXPECT_TRUE(ReadFile(inheritable, &c, 1, &n, nullptr));
  EXPECT_EQ(c, 'z');
  CloseHandle(inheritable);
  CloseHandle(w);
}

using KernelNamedMutex = ScratchDir;

TEST_F(KernelNamedMutex, MarksARunningInstanceForOtherProcesses) {
  setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  std::string name = "TaveloTest " + std::to_string(getpid());
  std::vector<std::string> env = {"TAVELO_TEST_MUTEX=" + name};
  const std::string child = "KernelNamedMutexChild.Run";
  // Nobody holds it: a second process creates it fresh (and leaves without closing, like a crash).
  EXPECT_EQ(RunChild(child, "fresh", env), kernel_test::kChildPassed);
  SetLastError(0);
  HANDLE m = CreateMutexA(nullptr, FALSE, name.c_str());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetLastError(), 0u);  // the crashed holder's marker is free again
  // In this process a second create reaches the same mutex.
  HANDLE again = CreateMutexA(nullptr, TRUE, name.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(WaitForSingleObject(m, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitFromOtherThread(again, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(ReleaseMutex(again));
  // Another process sees it while it is held, and not after the last handle closed.
  EXPECT_EQ(RunChild(child, "exists", env), kernel_test::kChildPassed);
  CloseHandle(again);
  EXPECT_EQ(RunChild(child, "exists", env), kernel_test::kChildPassed);
  CloseHandle(m);
  EXPECT_EQ(RunChild(child, "fresh", env), kernel_test::kChildPassed);
  unsetenv("XDG_RUNTIME_DIR");
}

TEST(KernelNamedMutexChild, Run) {
  std::string role = ChildRole();
  if (role != "fresh" && role != "exists") GTEST_SKIP() << "second process of the named mutex test";
  SetLastError(0);
  HANDLE m = CreateMutexA(nullptr, FALSE, std::getenv("TAVELO_TEST_MUTEX"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetLastError(), role == "exists" ? static_cast<DWORD>(ERROR_ALREADY_EXISTS) : 0u);
  kernel_test::FinishChild();  // leaves without closing: the marker must not outlive the process
}

}  // namespace
