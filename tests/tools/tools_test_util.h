// What the build-tool tests share: the source tree's data folder, scratch folders, file bytes,
// and reference pictures rewritten with TAVELO_WRITE_FIXTURES=1.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "png_file.h"

namespace tools_test {

namespace fs = std::filesystem;

inline fs::path SourceDir() { return fs::path(TAVELO_SOURCE_DIR); }
inline fs::path DataDir() { return SourceDir() / "data"; }

inline std::string ReadText(const fs::path& path) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(tools::ReadFileBytes(path.string(), &bytes)) << path;
  return std::string(bytes.begin(), bytes.end());
}

inline std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(tools::ReadFileBytes(path.string(), &bytes)) << path;
  return bytes;
}

// A folder of one test, removed afterwards.
class Scratch {
 public:
  explicit Scratch(const std::string& name)
      : path_(fs::temp_directory_path() / ("tavelo-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Scratch() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Compares a picture with its reference under tests/fixtures (or writes the reference).
inline void ExpectReference(const tools::PngImage& picture, const std::string& name) {
  const fs::path path = fs::path(TAVELO_FIXTURES) / name;
  const char* write = std::getenv("TAVELO_WRITE_FIXTURES");
  if (write && std::string(write) == "1") {
    fs::create_directories(path.parent_path());
    std::string error;
    ASSERT_TRUE(tools::WritePngFile(path.string(), picture, &error)) << error;
    return;
  }
  tools::PngImage reference;
  tools::PngHeader header;
  std::string error;
  ASSERT_TRUE(tools::ReadPngFile(path.string(), &reference, &header, &error)) << path << ": " << error;
  EXPECT_EQ(reference.width, picture.width);
  EXPECT_EQ(reference.height, picture.height);
  EXPECT_EQ(reference.channels, picture.channels);
  EXPECT_TRUE(reference.pixels == picture.pixels) << name << " differs from its reference";
}

}  // namespace tools_test
