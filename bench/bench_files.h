// Files of the benchmarks: a scratch folder of the run's own, removed at the end, paths as the
// library takes them, and bytes written and flushed to the disk as the image files' save does
// before the file takes its name; libpng writing a bitmap so, to measure the save against.
#pragma once

#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/charset.h"
#include "graphics/dib.h"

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

// libpng's read source: `size` bytes in memory, read on from `at`.
struct PngMemoryInput {
  const uint8_t* data;
  size_t size, at;
};

// libpng's read function from the PngMemoryInput of its io pointer; an error past its end.
inline void PngReadFromMemory(png_structp png, png_bytep out, size_t n) {
  auto* in = static_cast<PngMemoryInput*>(png_get_io_ptr(png));
  if (n > in->size - in->at) png_error(png, "short");
  std::memcpy(out, in->data + in->at, n);
  in->at += n;
}

// libpng with its defaults, 8-bit bitmaps with their palette and 24-bit ones as RGB: the rows
// into memory, then written and flushed as `path`.
inline bool WritePngFlushed(const ZDIB& dib, const std::string& path) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, PngWriteToVector, nullptr);
  const bool indexed = dib.m_bits == 8;
  png_set_IHDR(png, info, dib.m_width, dib.m_height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  if (indexed) {
    for (int i = 0; i < 256; ++i)
      palette.push_back(png_color{dib.m_palette[i].rgbRed, dib.m_palette[i].rgbGreen, dib.m_palette[i].rgbBlue});
    png_set_PLTE(png, info, palette.data(), 256);
  }
  png_write_info(png, info);
  if (!indexed) png_set_bgr(png);
  for (int y = 0; y < dib.m_height; ++y) png_write_row(png, dib.Row(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return WriteFlushed(path, out);
}

}  // namespace bench_files
