// Helpers of the platform service tests: a scratch home with its own XDG folders, fake helper
// programs on a test PATH, and small file helpers.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "kernel_test_util.h"

namespace services_test {

using kernel_test::W;

// A scratch folder as HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, and an empty bin folder as PATH.
class ServicesTest : public kernel_test::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    // A second process of a test works in the first one's folder.
    const char* shared = std::getenv("TAVELO_SERVICES_DIR");
    if (shared && !kernel_test::ChildRole().empty()) {
      RemoveTree(dir_);
      dir_ = shared;
    }
    mkdir(Path("home").c_str(), 0700);
    mkdir(Path("bin").c_str(), 0700);
    setenv("HOME", Path("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", Path("home/config").c_str(), 1);
    setenv("XDG_DATA_HOME", Path("home/data").c_str(), 1);
    setenv("PATH", Path("bin").c_str(), 1);
  }
  pid_t StartChild(const std::string& test, const std::string& role) {
    return kernel_test::StartChild(test, role, {"TAVELO_SERVICES_DIR=" + dir_});
  }
  // A fake program in the test PATH: a script that writes each argument on a line of
  // `record` (a file in the scratch folder), then prints `output` and exits with `status`.
  void FakeProgram(const std::string& name, const std::string& record, const std::string& output = "", int status = 0) {
    std::string script = "#!/bin/sh\n: > '" + Path(record) + "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                         Path(record) + "'; done\nprintf '%s' '" + output + "'\nexit " + std::to_string(status) + "\n";
    WriteText("bin/" + name, script);
    chmod(Path("bin/" + name).c_str(), 0755);
  }
  std::vector<std::string> Lines(const std::string& name) const {
    std::string text = ReadText(name);
    std::vector<std::string> out;
    if (text == "<missing>") return out;
    size_t i = 0;
    while (i < text.size()) {
      size_t j = text.find('\n', i);
      if (j == std::string::npos) j = text.size();
      out.push_back(text.substr(i, j - i));
      i = j + 1;
    }
    return out;
  }

 private:
  kernel_test::SavedEnv home_{"HOME"}, config_{"XDG_CONFIG_HOME"}, data_{"XDG_DATA_HOME"}, path_{"PATH"};
};

}  // namespace services_test
