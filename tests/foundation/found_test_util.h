// Scratch folders and small file helpers for the foundation tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/mixed_string.h"

namespace found_test {

// A fresh folder for one test, removed with the object.
class ScratchDir {
 public:
  ScratchDir() {
    // The process id keeps parallel runs apart, and the serial keeps apart several folders made in
    // one process.
    static int serial = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("tavelo_found_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    // The overload with an error code doesn't throw on a file system error; an exception leaving a
    // destructor would end the whole test program.
    std::filesystem::remove_all(path_, ec);
  }
  // With an empty name the result is the folder itself with a trailing separator.
  std::string Path(const std::string& name = "") const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline ZStr Str(const std::string& text) {
  ZStr s;
  s.SetText(text.c_str());
  return s;
}

inline std::string Bytes(const ZStr& s) {
  // The length is passed along, so a zero byte inside the text doesn't cut the copy short.
  return std::string(reinterpret_cast<const char*>(s.Buffer()), static_cast<size_t>(s.Length()));
}

inline void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace found_test
