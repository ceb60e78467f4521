#include "platform/shell/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>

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

bool Spawn(const std::vector<std::string>& argv, int out_fd, pid_t* pid) {
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/') return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  int rc = posix_spawn(pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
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

int RunAndCapture(const std::vector<std::string>& argv, std::string* output, size_t limit) {
  output->clear();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  pid_t pid = 0;
  bool started = Spawn(argv, fds[1], &pid);
  close(fds[1]);
  if (!started) {
    close(fds[0]);
    return -1;
  }
  bool too_much = false;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (output->size() + static_cast<size_t>(n) > limit) {
      too_much = true;
      break;
    }
    output->append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = WaitStatus(pid);
  return too_much ? -1 : status;
}

}  // namespace tavelo::platform::shell
