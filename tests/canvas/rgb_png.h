// True-colour PNG pictures for the canvas reference images, written and read with the row
// helpers of the grey mark sheets: written when the drawing changes on purpose, read back by the
// tests. Only the simple form written here (8-bit RGB, filter 0) is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/mark_png.h"

namespace rgb_png {

struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // 0x00RRGGBB, row by row
};

inline bool Write(const std::string& path, const Image& image) {
  std::string raw;
  for (int y = 0; y < image.h; ++y) {
    raw += '\0';
    for (int x = 0; x < image.w; ++x) {
      const uint32_t p = image.px[static_cast<size_t>(y) * image.w + x];
      raw += static_cast<char>((p >> 16) & 0xFF);
      raw += static_cast<char>((p >> 8) & 0xFF);
      raw += static_cast<char>(p & 0xFF);
    }
  }
  return mark_png::WriteRows(path, image.w, image.h, '\x02', raw);
}

inline bool Read(const std::string& path, Image* image) {
  std::string raw;
  if (!mark_png::ReadRows(path, '\x02', 3, &image->w, &image->h, &raw)) return false;
  const size_t row = static_cast<size_t>(image->w) * 3 + 1;
  image->px.resize(static_cast<size_t>(image->w) * image->h);
  for (int y = 0; y < image->h; ++y) {
    const auto* r = reinterpret_cast<const uint8_t*>(raw.data()) + y * row + 1;
    for (int x = 0; x < image->w; ++x)
      image->px[static_cast<size_t>(y) * image->w + x] =
          (static_cast<uint32_t>(r[3 * x]) << 16) | (static_cast<uint32_t>(r[3 * x + 1]) << 8) | r[3 * x + 2];
  }
  return true;
}

}  // namespace rgb_png
