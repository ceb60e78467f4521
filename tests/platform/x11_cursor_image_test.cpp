// Cursor pictures from resources: DIBs with their AND masks (alpha, colour and monochrome) and
// PNG, as premultiplied ARGB; damaged or oversized pictures are refused.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>

#include "platform/display/x11/cursor_image.h"

using tavelo::platform::display::x11::CursorPixels;

namespace {

// A cursor DIB: header with the doubled height, palette, colour rows and mask rows bottom-up.
std::vector<uint8_t> Dib(int w, int h, int bits, const std::vector<uint8_t>& palette,
                         const std::vector<uint8_t>& xor_rows, const std::vector<uint8_t>& and_rows) {
  std::vector<uint8_t> d(40, 0);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0, 40);
  put(4, static_cast<uint32_t>(w));
  put(8, static_cast<uint32_t>(2 * h));
  d[12] = 1;
  d[14] = static_cast<uint8_t>(bits);
  d.insert(d.end(), palette.begin(), palette.end());
  d.insert(d.end(), xor_rows.begin(), xor_rows.end());
  d.insert(d.end(), and_rows.begin(), and_rows.end());
  return d;
}

TEST(X11CursorImage, DibsAndPng) {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  // 2 x 1, 32 bits with alpha: a half-transparent red, then an opaque green.
  ASSERT_TRUE(CursorPixels(Dib(2, 1, 32, {}, {0, 0, 255, 128, 0, 255, 0, 255}, {0, 0, 0, 0}), &w,
                           &h, &px));
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(px, (std::vector<uint32_t>{0x80800000u, 0xFF00FF00u}));
  // 1 bit, 2 x 2: rows bottom-up; top row black then masked, bottom row white then inverted.
  const std::vector<uint8_t> palette = {0, 0, 0, 0, 255, 255, 255, 0};
  const std::vector<uint8_t> xor_rows = {0x40, 0, 0, 0, 0x00, 0, 0, 0};  // bottom: 0 1, top: 0 0
  const std::vector<uint8_t> and_rows = {0x40, 0, 0, 0, 0x40, 0, 0, 0};  // second pixel masked
  ASSERT_TRUE(CursorPixels(Dib(2, 2, 1, palette, xor_rows, and_rows), &w, &h, &px));
  EXPECT_EQ(px, (std::vector<uint32_t>{0xFF000000u, 0x00000000u, 0xFF000000u, 0xFF000000u}));

  // Refused: a table index past the palette, rows past the end, a giant, compression.
  std::vector<uint8_t> small_palette = Dib(2, 2, 1, {0, 0, 0, 0}, xor_rows, and_rows);
  small_palette[32] = 1;  // one colour used, index 1 appears
  EXPECT_FALSE(CursorPixels(small_palette, &w, &h, &px));
  std::vector<uint8_t> cut = Dib(2, 2, 1, palette, xor_rows, and_rows);
  cut.resize(cut.size() - 1);
  EXPECT_FALSE(CursorPixels(cut, &w, &h, &px));
  std::vector<uint8_t> giant = Dib(2, 2, 1, palette, xor_rows, and_rows);
  giant[5] = 0x10;  // 4098 pixels wide
  EXPECT_FALSE(CursorPixels(giant, &w, &h, &px));
  std::vector<uint8_t> packed = Dib(2, 1, 32, {}, std::vector<uint8_t>(8, 0), {0, 0, 0, 0});
  packed[16] = 1;
  EXPECT_FALSE(CursorPixels(packed, &w, &h, &px));
  EXPECT_FALSE(CursorPixels({1, 2, 3}, &w, &h, &px));

  // PNG, as Vista-style cursors store large sizes.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 0, 0, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<uint8_t> png;
  cairo_surface_write_to_png_stream(
      s,
      [](void* c, const unsigned char* data, unsigned int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(c);
        v->insert(v->end(), data, data + n);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(s);
  ASSERT_TRUE(CursorPixels(png, &w, &h, &px));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(px[5], 0xFF0000FFu);
  png.resize(png.size() / 2);
  EXPECT_FALSE(CursorPixels(png, &w, &h, &px));
}

}  // namespace
