// Helpers of the kernel tests: a scratch folder, wide paths, and a second process made by
// re-running this test binary on one test case with a role variable set.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/utf.h"
#include "platform/win32.h"

extern char** environ;

namespace kernel_test {

inline std::u16string W(const std::string& utf8) { return tavelo::platform::Utf8ToUtf16(utf8); }

class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/tavelo-kernel-test-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    RemoveTree(dir_);
  }
  static void RemoveTree(const std::string& path);
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::u16string WPath(const std::string& name) const { return W(Path(name)); }
  void WriteText(const std::string& name, const std::string& text) const {
    int fd = open(Path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
  }
  std::string ReadText(const std::string& name) const {
    std::string out;
    int fd = open(Path(name).c_str(), O_RDONLY);
    if (fd < 0) return "<missing>";
    char buf[256];
    ssize_t n;
    while ((n = read(fd, buf, sizeof(buf))) > 0) out.append(buf, static_cast<size_t>(n));
    close(fd);
    return out;
  }
  std::string dir_;
};

inline void ScratchDir::RemoveTree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    chmod(path.c_str(), 0700);
    // Plain POSIX listing: the tests must not depend on the code under test to clean up.
    if (DIR* d = opendir(path.c_str())) {
      std::vector<std::string> names;
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
      closedir(d);
      for (const auto& n : names) RemoveTree(path + "/" + n);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

// Restores an environment variable when the test ends, so that tests run in one process do
// not leak settings into each other.
class SavedEnv {
 public:
  explicit SavedEnv(const char* name) : name_(name) {
    const char* v = std::getenv(name);
    had_ = v != nullptr;
    if (v) value_ = v;
  }
  ~SavedEnv() {
    if (had_) setenv(name_, value_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  std::string value_;
};

// The role a re-run test binary plays, or empty in the ordinary run.
inline std::string ChildRole() {
  const char* role = std::getenv("TAVELO_KERNEL_CHILD");
  return role ? role : "";
}

// The exit status of a second process that reached the end of its checks without a failure;
// anything else (a failed check, a filter that matched nothing) is a different status.
constexpr int kChildPassed = 77;

inline void FinishChild() { _exit(::testing::Test::HasFailure() ? 1 : kChildPassed); }

// Starts this binary on one test case as a second process with TAVELO_KERNEL_CHILD=role plus
// `env`; returns its process id, or -1.
inline pid_t StartChild(const std::string& test, const std::string& role,
                        const std::vector<std::string>& env = {},
                        const std::vector<std::string>& extra_args = {}) {
  std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=" + test};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  std::vector<std::string> vars = {"TAVELO_KERNEL_CHILD=" + role};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("TAVELO_KERNEL_CHILD=", 0) != 0) vars.push_back(*e);
  vars.insert(vars.end(), env.begin(), env.end());
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// The exit status of a child started with StartChild (kChildPassed when its checks passed).
inline int WaitChild(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs a child to its end; returns its exit status (kChildPassed when its checks passed).
inline int RunChild(const std::string& test, const std::string& role,
                    const std::vector<std::string>& env = {},
                    const std::vector<std::string>& extra_args = {}) {
  return WaitChild(StartChild(test, role, env, extra_args));
}

}  // namespace kernel_test
