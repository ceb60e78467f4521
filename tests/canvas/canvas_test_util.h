// Shared helpers of the canvas tests: planes as pictures and small planes made from pictures.
#pragma once

#include <initializer_list>
#include <string>

#include "canvas/image_planes.h"
#include "graphics/dib.h"
#include "graphics/graphics_test_util.h"

namespace canvas_test {

using gtest_graphics::Rows;

// A region of a plane's raw values as rows of characters: '.' for 0, '#' for 1 (a mask),
// otherwise the value's last hexadecimal digit, or for 24-bit planes the letter of `key`
// (index + 'A') whose colour it is, '?' for none.
inline std::string Picture(const ZDIB* plane, int left, int top, int right, int bottom,
                           std::initializer_list<uint32_t> key = {}) {
  std::string s;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const uint32_t v = plane ? plane->GetPixel(x, y) : 0;
      char c = '?';
      if (plane && plane->m_bits >= 24) {
        int i = 0;
        for (uint32_t k : key) {
          if (k == v) c = static_cast<char>('A' + i);
          ++i;
        }
        if (c == '?' && v == 0xFFFFFF) c = '.';
      } else if (v == 0) {
        c = '.';
      } else if (plane->m_bits == 1) {
        c = '#';
      } else {
        c = "0123456789abcdef"[v & 0xF];
      }
      s += c;
    }
    s += '\n';
  }
  return s;
}

inline std::string Picture(const ZDIB* plane, std::initializer_list<uint32_t> key = {}) {
  return plane ? Picture(plane, 0, 0, plane->m_width - 1, plane->m_height - 1, key) : "";
}

}  // namespace canvas_test
