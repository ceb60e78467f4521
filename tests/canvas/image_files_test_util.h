// Helpers of the image file tests: bitmaps of every depth made from the kit tests' pictures,
// raw and colour comparison of bitmaps, and the scratch folder and convert check of the kit
// tests.
#pragma once

#include <cstring>
#include <string>

#include "canvas/image_files.h"
#include "foundation/charset.h"
#include "graphics/dib.h"
#include "imagekit/kit_test_util.h"
#include "ui_test_support.h"

namespace image_files_test {

using kit_test::Image;

// A bitmap with the picture's depth, palette and pixels.
inline void ToBitmap(const Image& picture, ZDIB* dib) {
  ASSERT_TRUE(dib->Create(picture.Bits(), picture.Width(), picture.Height()));
  if (dib->m_palette)
    std::memcpy(dib->m_palette, picture.Palette().data(), 4 * picture.Palette().size());
  for (int y = 0; y < picture.Height(); ++y)
    std::memcpy(dib->Row(y), picture.Row(y), picture.Stride());
}

inline void MakeBitmap(ZDIB* dib, int bits, int width = 41, int height = 19, bool grey = false) {
  ToBitmap(grey ? kit_test::MakeGreyPicture(width, height) : kit_test::MakePicture(width, height, bits), dib);
  if (grey) dib->m_dibFlags |= ZDIB::kFlagMonochrome;
}

// Raw values (indices below 16 bits) and colours; for lossy files `tolerance` is the largest
// error of a channel allowed, and the mean error must stay below a tenth of it.
inline void ExpectSameBitmap(const ZDIB& a, const ZDIB& b, int tolerance = 0, bool rawToo = true) {
  ASSERT_EQ(a.m_width, b.m_width);
  ASSERT_EQ(a.m_height, b.m_height);
  int worst = 0;
  int64_t sum = 0;
  for (int y = 0; y < a.m_height; ++y)
    for (int x = 0; x < a.m_width; ++x) {
      if (rawToo && a.m_bits == b.m_bits && tolerance == 0 && a.GetPixel(x, y) != b.GetPixel(x, y)) {
        ADD_FAILURE() << "raw pixel " << x << "," << y;
        return;
      }
      const COLORREF ca = a.GetColor(x, y), cb = b.GetColor(x, y);
      for (int s = 0; s < 24; s += 8) {
        const int e = std::abs(int((ca >> s) & 255) - int((cb >> s) & 255));
        worst = std::max(worst, e);
        sum += e;
      }
    }
  EXPECT_LE(worst, tolerance);
  EXPECT_LE(10 * sum, int64_t{tolerance} * 3 * a.m_width * a.m_height);
}

inline ZStr Path(const std::string& utf8) {
  ZStr s;
  Utf8ToStr(s, utf8.c_str());
  return s;
}

inline std::string Fixture(const std::string& name) { return std::string(TAVELO_FIXTURES) + "/images/" + name; }

// The colours of a bitmap as the kit's test picture type, for the convert check.
inline Image ColoursOf(const ZDIB& dib) {
  Image out;
  EXPECT_TRUE(out.Create(dib.m_width, dib.m_height, 24));
  for (int y = 0; y < dib.m_height; ++y)
    for (int x = 0; x < dib.m_width; ++x) {
      const COLORREF c = dib.GetColor(x, y);
      uint8_t* p = out.Row(y) + 3 * x;
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  return out;
}

}  // namespace image_files_test
