// The graphics tests log failed system calls: the error log goes to a settings folder of the
// test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrivateSettingsFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    folder_ = base / ("tavelo-graphics-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                      "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(folder_, ec);
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::filesystem::path folder_;
};

const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new PrivateSettingsFolder());

}  // namespace
