#include "platform/shell/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/kernel/handles.h"

extern char** environ;

namespace tavelo::platform::shell {

namespace {

std::mutex& WaitersLock() {
  static auto* m = new std::mutex();
  return *m;
}
std::vector<std::thread>& Waiters() {
  static auto* v = new std::vector<std::thread>();
  return *v;
}

// A captured child leads a process group of its own, so that stopping it stops whatever it
// started too (a shell's commands would otherwise live on holding our output).
bool Spawn(const std::vector<std::string>& argv, int out_fd, pid_t* pid) {
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/') return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (out_fd >= 0) {
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  }
  int rc = posix_spawn(pid, argv[0].c_str(), &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0;
}

int WaitStatus(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits up to `timeout_ms` for the child to end, without reaping it. A system without process
// descriptors waits as long as it takes.
bool ExitsBy(pid_t pid, int timeout_ms) {
  int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return true;
  pollfd p = {fd, POLLIN, 0};
  int ready;
  do ready = poll(&p, 1, timeout_ms);
  while (ready < 0 && errno == EINTR);
  close(fd);
  return ready > 0;
}

}  // namespace

std::string FindOnPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(start, end - start);
    start = end + 1;
    if (dir.empty() || dir[0] != '/') continue;  // never the current folder
    std::string candidate = dir + "/" + name;
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

bool StartDetached(const std::vector<std::string>& argv) {
  pid_t pid = 0;
  if (!Spawn(argv, -1, &pid)) return false;
  std::lock_guard<std::mutex> lock(WaitersLock());
  Waiters().emplace_back([pid]() { WaitStatus(pid); });
  return true;
}

void WaitForStartedPrograms() {
  std::vector<std::thread> waiters;
  {
    std::lock_guard<std::mutex> lock(WaitersLock());
    waiters.swap(Waiters());
  }
  for (std::thread& t : waiters) t.join();
}

int RunAndCapture(const std::vector<std::string>& argv, std::string* output, size_t limit, int timeout_ms) {
  output->clear();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  TakeInheritedDescriptor(fds[0]);  // these numbers are ours now, never an inherited pipe
  TakeInheritedDescriptor(fds[1]);
  pid_t pid = 0;
  bool started = Spawn(argv, fds[1], &pid);
  close(fds[1]);
  if (!started) {
    close(fds[0]);
    return -1;
  }
  // One deadline for the whole answer: a helper that trickles its output, or closes it and goes
  // on running, is stopped when the time is up.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  auto remaining = [&]() -> int {
    if (timeout_ms < 0) return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
  };
  bool failed = false;
  char buf[4096];
  for (;;) {
    pollfd p = {fds[0], POLLIN, 0};
    int ready = poll(&p, 1, remaining());
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      failed = true;  // out of time
      break;
    }
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (output->size() + static_cast<size_t>(n) > limit) {
      failed = true;
      break;
    }
    output->append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (!failed && timeout_ms >= 0 && !ExitsBy(pid, remaining())) failed = true;
  // Harmless when it has ended: the pid, and so its group, is ours until it is reaped.
  if (failed) kill(-pid, SIGKILL);
  int status = WaitStatus(pid);
  return failed ? -1 : status;
}

}  // namespace tavelo::platform::shell
