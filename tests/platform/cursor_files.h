// Small .cur and .ico files for the resource tests: one 32-bit image of a single opaque colour
// with its empty AND mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cursor_files {

// A size x size file; `bgra` is the pixel as the file stores it (blue, green, red, alpha);
// a cursor carries its hot spot.
inline std::vector<uint8_t> SolidFile(bool cursor, int size, const uint8_t (&bgra)[4], int hot_x = 0,
                                      int hot_y = 0) {
  const uint8_t side = static_cast<uint8_t>(size);
  std::vector<uint8_t> f = {0, 0, static_cast<uint8_t>(cursor ? 2 : 1), 0, 1, 0, side, side, 0, 0};
  if (cursor) f.insert(f.end(), {static_cast<uint8_t>(hot_x), 0, static_cast<uint8_t>(hot_y), 0});
  else f.insert(f.end(), {1, 0, 32, 0});  // planes, bits
  std::vector<uint8_t> dib(40, 0);
  dib[0] = 40, dib[4] = side, dib[8] = static_cast<uint8_t>(2 * size), dib[12] = 1, dib[14] = 32;
  for (int i = 0; i < size * size; ++i) dib.insert(dib.end(), bgra, bgra + 4);
  const int mask_row = ((size + 31) / 32) * 4;
  dib.insert(dib.end(), static_cast<size_t>(mask_row * size), 0);
  const uint32_t bytes = static_cast<uint32_t>(dib.size()), offset = 22;
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(bytes >> (8 * i)));
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(offset >> (8 * i)));
  f.insert(f.end(), dib.begin(), dib.end());
  return f;
}

}  // namespace cursor_files
