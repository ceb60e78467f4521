// Files of the benchmarks: a scratch folder of the run's own, removed at the end, paths as the
// library takes them, and bytes written and flushed to the disk as the image files' save does
// before the file takes its name.
#pragma once

#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/charset.h"

namespace bench_files {

// A UTF-8 path as the library takes it.
inline ZStr Path(const std::string& s) {
  ZStr z;
  Utf8ToStr(z, s.c_str());
  return z;
}

// The folder `stem`_<process id> in the temporary folder, made at the start and removed with
// all it holds at the end.
struct ScratchDir {
  std::filesystem::path path;
  explicit ScratchDir(const std::string& stem)
      : path(std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // The file `name` in the folder.
  std::string File(const char* name) const { return (path / name).string(); }
};

// Written and flushed to the disk, as SaveImageFile does before the file takes its name.
inline bool WriteFlushed(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ::fdatasync(::fileno(f)) == 0 && ok;
  return std::fclose(f) == 0 && ok;
}

// libpng's write function into the std::vector<uint8_t> of its io pointer.
inline void PngWriteToVector(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

}  // namespace bench_files
