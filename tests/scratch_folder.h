// A folder of the test process's own, made before the first test and removed after the last:
// `ScratchFolderEnvironment<Tag>::Folder()` once registered with AddGlobalTestEnvironment.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace test_support {

class ScratchFolderEnvironment : public ::testing::Environment {
 public:
  explicit ScratchFolderEnvironment(std::string prefix, std::string* folder)
      : m_prefix(std::move(prefix)), m_folder(folder) {}
  void SetUp() override {
    std::error_code ec;
    const auto folder = std::filesystem::temp_directory_path(ec) / (m_prefix + std::to_string(::getpid()));
    std::filesystem::create_directories(folder, ec);
    *m_folder = folder.string();
    OnMade(*m_folder);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(*m_folder, ec);
  }

 protected:
  virtual void OnMade(const std::string&) {}

 private:
  std::string m_prefix;
  std::string* m_folder;
};

}  // namespace test_support
