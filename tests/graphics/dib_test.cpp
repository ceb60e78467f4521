// ZDIB: geometry, pixels at every depth, fills, default palettes, drawing and the packed form
// with hostile headers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "graphics/gdi_failure.h"
#include "graphics_test_util.h"

using gtest_graphics::Canvas;

TEST(Dib, StrideAndImageSizePerDepth) {
  // Rows are padded to a multiple of 32 bits: 33 pixels at 1 bpp need 33 bits, hence 8 bytes, and
  // two rows make 16.
  struct Case {
    int bits, width, height, stride, size;
  } cases[] = {
      {1, 33, 2, 8, 16}, {4, 9, 3, 8, 24},  {8, 5, 2, 8, 16},  {16, 3, 2, 8, 16},
      {24, 3, 1, 12, 12}, {32, 3, 2, 12, 24}, {12, 2, 2, 8, 16},  // 12 bits become 24
  };
  for (const Case& c : cases) {
    ZDIB dib;
    ASSERT_TRUE(dib.Create(c.bits, c.width, c.height)) << c.bits;
    int stride = 0;
    EXPECT_EQ(dib.ComputeImageSize(&stride), c.size) << c.bits;
    EXPECT_EQ(stride, c.stride) << c.bits;
    EXPECT_EQ(dib.m_bits, c.bits == 12 ? 24 : c.bits);
    EXPECT_EQ(dib.m_paletteCount, dib.m_bits < 16 ? 1 << dib.m_bits : 0);
    EXPECT_EQ(dib.Header()->biSizeImage, static_cast<DWORD>(c.size));
    EXPECT_EQ((dib.m_dibFlags & ZDIB::kFlagMonochrome) != 0, c.bits == 1);
  }
  ZDIB none;
  EXPECT_FALSE(none.Create(8, 0, 0));
}

TEST(Dib, PixelsAtEveryDepth) {
  // Values too wide for the depth lose their high bits: 0x1C at 4 bpp keeps 0xC, and 5 at 1 bpp
  // keeps 1.
  struct Case {
    int bits;
    uint32_t value, expected;
  } cases[] = {
      {1, 5, 1}, {4, 0x1C, 0xC}, {8, 0x1AB, 0xAB}, {16, 0x1BEEF, 0xBEEF},
      {24, 0x123456, 0x123456}, {32, 0x123456, 0x123456},
  };
  for (const Case& c : cases) {
    for (bool section : {false, true}) {
      ZDIB dib(section);
      ASSERT_TRUE(dib.Create(c.bits, 7, 5));
      // SetPixel takes row, value, column, while GetPixel takes column, row. The arguments are all
      // integers, so a swapped pair compiles without complaint.
      dib.SetPixel(3, c.value, 6);  // (x 6, y 3)
      EXPECT_EQ(dib.GetPixel(6, 3), c.expected) << c.bits;
      EXPECT_EQ(dib.GetPixel(5, 3), 0u) << c.bits;
      dib.SetPixel(5, 1, 0);  // outside: ignored
      dib.SetPixel(0, 1, -1);
      EXPECT_TRUE(dib.PutPixel(0, c.value, 0));
    }
  }
  ZDIB empty;
  EXPECT_FALSE(empty.PutPixel(0, 1, 0));
  // An image without pixels reads as 0, the same as a blank pixel; HasPixels or the result of
  // PutPixel tells the two apart.
  EXPECT_EQ(empty.GetPixel(0, 0), 0u);
}

TEST(Dib, StoredLayout) {
  // 16 bpp, 3 x 2: stride 8; pixel (2, 1) is byte 4 of the first stored row (image row 1).
  ZDIB d16;
  ASSERT_TRUE(d16.Create(16, 3, 2));
  d16.SetPixel(1, 0xBEEF, 2);
  EXPECT_EQ(d16.m_pixels[4], 0xEF);
  EXPECT_EQ(d16.m_pixels[5], 0xBE);
  // 4 bpp: the even x in the high nibble, the other nibble kept.
  ZDIB d4;
  ASSERT_TRUE(d4.Create(4, 4, 1));
  d4.SetPixel(0, 0xA, 0);
  d4.SetPixel(0, 0x5, 1);
  EXPECT_EQ(d4.m_pixels[0], 0xA5);
  // The old nibble has to be cleared before the new one goes in: OR-ing 3 onto A would leave B,
  // and the byte would be 0xB5 instead of 0x35.
  d4.SetPixel(0, 0x3, 0);
  EXPECT_EQ(d4.m_pixels[0], 0x35);
  // 24 bpp blue, green, red; 32 bpp 0x00RRGGBB; 1 bpp most significant bit first.
  ZDIB d24, d32, d1;
  ASSERT_TRUE(d24.Create(24, 1, 1) && d32.Create(32, 1, 1) && d1.Create(1, 9, 1));
  // Colours are passed as COLORREF, 0x00BBGGRR, so the blue of 0x112233 is 0x11 and lands in the
  // first byte.
  d24.SetPixel24(0, 0, 0x112233);
  EXPECT_EQ(d24.m_pixels[0], 0x11);
  EXPECT_EQ(d24.m_pixels[2], 0x33);
  d32.SetPixel(0, 0x112233, 0);
  uint32_t word;
  std::memcpy(&word, d32.m_pixels, 4);
  // Red and blue trade places on the way into the word, so on a little-endian machine memory holds
  // 11 22 33 00, the same order as at 24 bpp.
  EXPECT_EQ(word, 0x00332211u);
  // Here the order is x, y, bit, unlike SetPixel. Column 1 is mask 0x80 >> 1 = 0x40 of byte 0, and
  // column 8 starts byte 1 with 0x80.
  d1.SetBit1(1, 0, 1);
  d1.SetBit1(8, 0, 1);
  EXPECT_EQ(d1.m_pixels[0], 0x40);
  EXPECT_EQ(d1.m_pixels[1], 0x80);
  EXPECT_EQ(d1.GetBit1(8, 0), 1);
}

TEST(Dib, GetPixelClampsIntoTheImage) {
  ZDIB dib;
  ASSERT_TRUE(dib.Create(8, 10, 10));
  dib.SetPixel(9, 77, 0);
  dib.SetPixel(0, 55, 9);
  // Reads clamp each coordinate on its own: (-5, 100) becomes (0, 9) and (100, -5) becomes (9, 0).
  // Writes outside the image are dropped instead, as PixelsAtEveryDepth expects.
  EXPECT_EQ(dib.GetPixel(-5, 100), 77u);
  EXPECT_EQ(dib.GetPixel(100, -5), 55u);
}

TEST(Dib, FillPerDepth) {
  ZDIB d24;
  ASSERT_TRUE(d24.Create(24, 3, 2));  // stride 12: 3 filler bytes per row
  d24.Fill(0x0000FF);
  const uint8_t row[12] = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
  EXPECT_EQ(std::memcmp(d24.m_pixels, row, 12), 0);
  EXPECT_EQ(std::memcmp(d24.m_pixels + 12, row, 12), 0);
  struct Case {
    int bits;
    uint32_t value;
    uint8_t byte;
  } cases[] = {{1, 3, 0xFF}, {1, 0, 0x00}, {4, 0x7, 0x77}, {8, 0x42, 0x42}};
  // The value is cut to the depth and repeated across the byte, so 7 at 4 bpp gives 0x77 and 3 at
  // 1 bpp gives 0xFF. The inner loop runs over the whole stride, so the filler bytes must match
  // too.
  for (const Case& c : cases) {
    ZDIB d;
    ASSERT_TRUE(d.Create(c.bits, 5, 2));
    d.Fill(c.value);
    for (int i = 0; i < d.m_stride * 2; ++i) ASSERT_EQ(d.m_pixels[i], c.byte) << c.bits;
  }
  ZDIB d16;
  ASSERT_TRUE(d16.Create(16, 3, 1));
  d16.Fill(0x1234);
  // Three 16-bit pixels take 6 bytes of an 8-byte row; the fourth word is filler and is expected
  // to hold the fill value as well.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d16.m_pixels[2 * i] | d16.m_pixels[2 * i + 1] << 8, 0x1234);
  ZDIB d32;
  ASSERT_TRUE(d32.Create(32, 2, 2));
  d32.Fill(0xABCDEF);
  EXPECT_EQ(d32.GetPixel(1, 1), 0xABCDEFu);
}

TEST(Dib, DefaultPalettesAndColours) {
  ZDIB d1, d4, d8;
  ASSERT_TRUE(d1.Create(1, 2, 2) && d4.Create(4, 2, 2) && d8.Create(8, 2, 2));
  EXPECT_EQ(d1.PaletteColor(0), 0x000000u);
  EXPECT_EQ(d1.PaletteColor(1), 0xFFFFFFu);
  const COLORREF sixteen[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),
                                RGB(128, 128, 0),   RGB(0, 0, 128),   RGB(128, 0, 128),
                                RGB(0, 128, 128),   RGB(128, 128, 128), RGB(192, 192, 192),
                                RGB(255, 0, 0),     RGB(0, 255, 0),   RGB(255, 255, 0),
                                RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255),
                                RGB(255, 255, 255)};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(d4.PaletteColor(i), sixteen[i]) << i;
    EXPECT_EQ(d8.PaletteColor(i), sixteen[i]) << i;
  }
  // Without a system palette: grey from repeated double additions of 1.0666666666666667.
  struct Grey {
    // Entry 16 + n holds the sum after n additions, cut to an integer. Fifteen steps should reach
    // 16, but rounding errors leave the sum just below it, so entry 31 is 15. Replacing the
    // additions by one multiplication could round to 16 and change the palette.
    int entry, level;
  } greys[] = {{16, 0}, {17, 1}, {31, 15}, {32, 17}, {46, 31}, {255, 254}};
  for (const Grey& g : greys) EXPECT_EQ(d8.PaletteColor(g.entry), RGB(g.level, g.level, g.level)) << g.entry;
  // An index beyond the 256 entries comes back unchanged as the colour.
  EXPECT_EQ(d8.PaletteColor(300), 300u);
  d8.SetPixel(0, 9, 1);
  EXPECT_EQ(d8.GetColor(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(d8.GetPixel(1, 0), 9u);
}

TEST(Dib, CopyCropAndRegions) {
  ZDIB src(true);
  ASSERT_TRUE(src.Create(8, 6, 4));
  // Each value spells its own place as 10 * y + x, so a 24 read later must have come from row 2,
  // column 4.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) src.SetPixel(y, static_cast<uint32_t>(10 * y + x), x);
  ZDIB copy;
  ASSERT_TRUE(copy.CopyFrom(src));
  EXPECT_NE(copy.m_handle, nullptr);  // the section flag comes along
  EXPECT_EQ(copy.GetPixel(5, 3), 35u);
  ZDIB crop;
  // The rectangle is left, top, right, bottom with both ends included: columns 2 to 4 and rows 1
  // to 2 give 3 x 2 pixels.
  src.CropTo(&crop, 2, 1, 4, 2);
  EXPECT_EQ(crop.m_width, 3);
  EXPECT_EQ(crop.m_height, 2);
  EXPECT_EQ(crop.GetPixel(0, 0), 12u);
  EXPECT_EQ(crop.GetPixel(2, 1), 24u);
  // Between depths the colour is stored as the target's raw value.
  ZDIB rgb;
  ASSERT_TRUE(rgb.Create(24, 6, 4));
  src.CopyRegionTo(&rgb, 0, 0, 0, 0, 5, 3);
  EXPECT_EQ(rgb.GetPixel(3, 0), src.PaletteColor(3));
  rgb.Fill(0);
  src.CopyRegionTo(&rgb, 0, 0, 3, 0, 2, 3);  // right < left: nothing
  EXPECT_EQ(rgb.GetPixel(0, 0), 0u);
  ZDIB empty;
  EXPECT_FALSE(empty.CopyFrom(ZDIB()));
}

TEST(Dib, DrawsOnDCs) {
  for (bool section : {false, true}) {
    ZDIB dib(section);
    ASSERT_TRUE(dib.Create(24, 4, 3));
    dib.Fill(0x00FF00);
    dib.SetPixel(0, 0x0000FF, 0);  // top-left red
    dib.SetPixel(2, 0xFF0000, 3);  // bottom-right blue
    Canvas c(10, 10);
    // The 4 x 3 image covers x 1 to 4 and y 1 to 3, so (5, 1) is the first pixel to its right and
    // must stay white.
    dib.Draw(&c.dc, 1, 1);
    EXPECT_EQ(c.At(1, 1), 0x0000FFu) << section;
    EXPECT_EQ(c.At(4, 3), 0xFF0000u) << section;
    EXPECT_EQ(c.At(2, 2), 0x00FF00u) << section;
    EXPECT_EQ(c.At(5, 1), 0xFFFFFFu) << section;
    c.Fill(0xFFFFFF);
    dib.DrawRegion(&c.dc, 0, 0, 3, 2, 3, 2);  // the bottom-right pixel alone
    EXPECT_EQ(c.At(0, 0), 0xFF0000u) << section;
    EXPECT_EQ(c.CountNot(0xFFFFFF), 1) << section;
    c.Fill(0xFFFFFF);
    // Both rectangles include their last pixel: 0 to 7 by 0 to 5 is 8 x 6, drawn from 4 x 3. That
    // makes (7, 5) the last pixel painted and (8, 6) the first one outside.
    dib.StretchDraw(&c.dc, 0, 0, 7, 5, 0, 0, 3, 2);  // twice the size
    EXPECT_EQ(c.At(1, 1), 0x0000FFu) << section;
    EXPECT_EQ(c.At(7, 5), 0xFF0000u) << section;
    EXPECT_EQ(c.At(8, 6), 0xFFFFFFu) << section;
  }
}

TEST(Dib, PackedRoundTripAtEveryDepth) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    ZDIB src;
    ASSERT_TRUE(src.Create(bits, 5, 3));
    // At 32 bpp the mask is still 24 bits wide, because the top byte of the stored word is not
    // part of the colour.
    const uint32_t mask = bits >= 24 ? 0xFFFFFF : bits == 16 ? 0xFFFF : (1u << bits) - 1;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) src.SetPixel(y, (0x9E3779B9u * (y * 5 + x + 1)) & mask, x);
    std::vector<uint8_t> bytes(src.PackedSize());
    ZByteCursor out{bytes.data(), bytes.data() + bytes.size()};
    ASSERT_EQ(src.WritePacked(&out), static_cast<int>(bytes.size()));
    EXPECT_EQ(out.at, bytes.data() + bytes.size());
    ZDIB back;
    ZByteCursor in{bytes.data(), bytes.data() + bytes.size()};
    ASSERT_TRUE(back.ReadPacked(&in)) << bits;
    EXPECT_EQ(in.at, bytes.data() + bytes.size());
    EXPECT_NE(back.m_handle, nullptr);  // always a DIB section
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) ASSERT_EQ(back.GetPixel(x, y), src.GetPixel(x, y)) << bits;
  }
  // 2 x 2 at 1 bpp: header, two palette entries and two 4-byte rows.
  ZDIB mono;
  ASSERT_TRUE(mono.Create(1, 2, 2));
  // 40 + 2 * 4 + 2 * 4 = 56 bytes.
  EXPECT_EQ(mono.PackedSize(), 56);
  // Too small a target is not written past.
  uint8_t small[40];
  ZByteCursor tight{small, small + sizeof small};
  // The 40 bytes would hold the header alone; the writer has to report 0 rather than a partial
  // count.
  EXPECT_EQ(mono.WritePacked(&tight), 0);
}

// A packed block from outside is checked before anything is read from it.
TEST(Dib, HostilePackedHeadersAreRefused) {
  // Each case starts from a block that WritePacked produced and then spoils one thing, so a
  // refusal can be traced to that change.
  auto packed = [](int bits, int width, int height) {
    ZDIB d;
    d.Create(bits, width, height);
    std::vector<uint8_t> v(d.PackedSize());
    ZByteCursor c{v.data(), v.data() + v.size()};
    d.WritePacked(&c);
    return v;
  };
  auto header = [](std::vector<uint8_t>& v) { return reinterpret_cast<BITMAPINFOHEADER*>(v.data()); };
  // A 6 x 4 image at 8 bpp has 8-byte rows. Claiming a height of 5 therefore asks for 8 bytes more
  // than the block holds, and the reader has to find that out from the sizes before it copies.
  struct Case {
    const char* what;
    void (*spoil)(BITMAPINFOHEADER*);
    int cut;  // bytes taken off the end
    int bits = 8;
  } cases[] = {
      {"short header", [](BITMAPINFOHEADER* h) { h->biSize = 39; }, 0},
      {"header beyond the block", [](BITMAPINFOHEADER* h) { h->biSize = 0x7FFFFFF0; }, 0},
      {"two planes", [](BITMAPINFOHEADER* h) { h->biPlanes = 2; }, 0},
      {"no planes", [](BITMAPINFOHEADER* h) { h->biPlanes = 0; }, 0},
      {"depth 3", [](BITMAPINFOHEADER* h) { h->biBitCount = 3; }, 0},
      {"depth 0", [](BITMAPINFOHEADER* h) { h->biBitCount = 0; }, 0},
      {"run-length", [](BITMAPINFOHEADER* h) { h->biCompression = BI_RLE8; }, 0},
      {"zero width", [](BITMAPINFOHEADER* h) { h->biWidth = 0; }, 0},
      {"top-down", [](BITMAPINFOHEADER* h) { h->biHeight = -4; }, 0},
      {"huge", [](BITMAPINFOHEADER* h) { h->biWidth = 0x7FFFFFFF; h->biHeight = 0x7FFFFFFF; }, 0},
      // 2^33 - 4 bytes a row: the image size does not fit 64 bits either.
      {"huge at 32 bits", [](BITMAPINFOHEADER* h) { h->biWidth = 0x7FFFFFFF; h->biHeight = 0x7FFFFFFF; }, 0, 32},
      {"taller than the pixels", [](BITMAPINFOHEADER* h) { h->biHeight = 5; }, 0},
      {"deeper than the pixels", [](BITMAPINFOHEADER* h) { h->biBitCount = 8; }, 0, 1},
      {"one byte short", [](BITMAPINFOHEADER*) {}, 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> v = packed(c.bits, 6, 4);
    c.spoil(header(v));
    v.resize(v.size() - c.cut);
    ZDIB dib;
    ZByteCursor in{v.data(), v.data() + v.size()};
    EXPECT_FALSE(dib.ReadPacked(&in)) << c.what;
    EXPECT_FALSE(dib.HasPixels()) << c.what;
    // A refused block leaves the cursor at its start, so the caller sees that nothing was
    // consumed.
    EXPECT_EQ(in.at, v.data()) << c.what;
  }
  EXPECT_FALSE(ZDIB().ReadPacked(nullptr, 0));
  std::vector<uint8_t> tiny(39, 0);
  EXPECT_FALSE(ZDIB().ReadPacked(tiny.data(), tiny.size()));
  // A larger header is skipped.
  std::vector<uint8_t> v = packed(24, 2, 2);
  std::vector<uint8_t> longer(v.begin(), v.begin() + 40);
  longer.insert(longer.end(), 4, 0xEE);
  longer.insert(longer.end(), v.begin() + 40, v.end());
  // The header pointer is taken after the insertions, since they may move the vector's bytes and
  // leave an earlier pointer dangling.
  header(longer)->biSize = 44;
  ZDIB dib;
  ASSERT_TRUE(dib.ReadPacked(longer.data(), longer.size()));
  EXPECT_EQ(dib.m_width, 2);
}

// Another program's CF_DIB may carry a colour table of biClrUsed entries: shorter than the depth
// allows for a palette image, or an optimisation table before the pixels of a true-colour one.
TEST(Dib, PackedColourTablesFollowBiClrUsed) {
  auto block = [](int bits, uint32_t used, const std::vector<uint32_t>& colours, const std::vector<uint8_t>& row) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 1;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = BI_RGB;
    // The stated count is independent of the number of colours appended, which lets a case claim
    // more entries than the block carries.
    h.biClrUsed = used;
    std::vector<uint8_t> v(40);
    std::memcpy(v.data(), &h, 40);
    for (uint32_t c : colours)  // RGBQUAD: blue, green, red, 0
      v.insert(v.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 0});
    v.insert(v.end(), row.begin(), row.end());
    return v;
  };
  // The 4-bit row byte 0x21 picks entry 2 on the left and entry 1 on the right. A count of 300 at
  // 1 bpp has to be taken as 2, the most that depth can index; otherwise the reader would look for
  // the pixels far behind the end of the block.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    COLORREF left, right;
  } cases[] = {
      {"8 bits, two colours", block(8, 2, {0x102030, 0xA0B0C0}, {1, 0, 0, 0}), RGB(0xA0, 0xB0, 0xC0),
       RGB(0x10, 0x20, 0x30)},
      {"4 bits, three colours", block(4, 3, {0, 0x0000FF, 0xFF0000}, {0x21, 0, 0, 0}), RGB(0xFF, 0, 0),
       RGB(0, 0, 0xFF)},
      {"more than the depth indexes", block(1, 300, {0xFFFFFF, 0}, {0x80, 0, 0, 0}), RGB(0, 0, 0),
       RGB(0xFF, 0xFF, 0xFF)},
      {"24 bits after a table of one", block(24, 1, {0x777777}, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0}),
       RGB(0x03, 0x02, 0x01), RGB(0x06, 0x05, 0x04)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZDIB dib;
    // The cursor type has a non-const position because WritePacked writes through it, hence the
    // cast for reading.
    ZByteCursor in{const_cast<uint8_t*>(c.bytes.data()), c.bytes.data() + c.bytes.size()};
    ASSERT_TRUE(dib.ReadPacked(&in));
    EXPECT_EQ(in.at, c.bytes.data() + c.bytes.size());
    EXPECT_EQ(dib.GetColor(0, 0), c.left);
    EXPECT_EQ(dib.GetColor(1, 0), c.right);
  }
  // A table the block does not hold is refused.
  std::vector<uint8_t> cut = block(8, 200, {0x102030}, {1, 0, 0, 0});
  // A count of 200 is within what 8 bpp allows, so it is not cut down; the table would need 800
  // bytes, and the whole block has 48.
  EXPECT_FALSE(ZDIB().ReadPacked(cut.data(), cut.size()));
}

TEST(Dib, SizesBeyondTheHeaderAreRefused) {
  ZDIB dib;
  EXPECT_FALSE(dib.AllocStorage(32, 0x7FFFFFFF, 0x7FFFFFFF));
  // 0x10000 * 0x10000 is 2^32, which would wrap to 0 in 32-bit arithmetic and look like a tiny
  // image.
  EXPECT_FALSE(dib.AllocStorage(8, 0x10000, 0x10000));  // 4 GiB
  EXPECT_FALSE(dib.AllocStorage(32, INT_MIN, 0x7FFFFFFF));
  EXPECT_FALSE(dib.HasPixels());
  // The refusals above must leave the object usable for a later, sensible size.
  EXPECT_TRUE(dib.AllocStorage(8, 4, 4));
}

TEST(Dib, NewStorageOfASectionWaitsForItsSection) {
  // The pixels of the earlier, smaller section must not be taken for the new geometry.
  ZDIB dib(true);
  ASSERT_TRUE(dib.Create(8, 2, 2));
  ASSERT_TRUE(dib.AllocStorage(8, 64, 64));
  // The old 2 x 2 section held 8 bytes. With the new stride of 64, and rows stored bottom-up,
  // pixel (63, 63) is at offset 63, well past its end, so access has to stay off until
  // CreateSection has run.
  EXPECT_FALSE(dib.HasPixels());
  dib.SetPixel(63, 1, 63);
  EXPECT_EQ(dib.GetPixel(63, 63), 0u);
  ZMemDC screen;
  screen.CreateCompatible(nullptr);
  ASSERT_TRUE(dib.CreateSection(&screen));
  dib.SetPixel(63, 7, 63);
  EXPECT_EQ(dib.GetPixel(63, 63), 7u);
}

TEST(Dib, SectionFailureIsReported) {
  ZDIB dib(true);
  // A DIB section that the DC cannot make: 0 x 1 pixels.
  EXPECT_FALSE(dib.Create(8, 0, 1));
  EXPECT_EQ(LastGdiFailure().code, 0x2003);
  // Both the code and the line of the failure record are pinned here, so a change to either where
  // the failure is reported must be repeated in this test.
  EXPECT_EQ(LastGdiFailure().line, 458);
  EXPECT_FALSE(dib.HasPixels());
}

// A DIB section that is kept selected in a memory DC still draws on another DC.
TEST(Dib, SectionSelectedElsewhereStillDraws) {
  Canvas source(3, 2);
  source.dib.SetPixel(1, 0x0000FF, 2);
  Canvas target(4, 4);
  // GDI does not let a bitmap be selected into two DCs at once, and this one is already held by
  // the DC of its canvas. The draw must work all the same: pixel (2, 1) drawn at offset (1, 1)
  // ends up at (3, 2).
  source.dib.Draw(&target.dc, 1, 1);
  EXPECT_EQ(target.At(3, 2), 0x0000FFu);
  EXPECT_EQ(target.At(1, 1), 0xFFFFFFu);
  // The draw must not take the bitmap out of the source's own DC either.
  EXPECT_EQ(GetCurrentObject(source.dc.m_hdc, OBJ_BITMAP), source.dib.Handle());
  // Clearing to black makes the white expected at (0, 0) proof that the stretch painted it.
  target.Fill(0);
  source.dib.StretchDraw(&target.dc, 0, 0, 3, 3, 0, 0, 2, 1);
  EXPECT_EQ(target.At(3, 3), 0x0000FFu);
  EXPECT_EQ(target.At(0, 0), 0xFFFFFFu);
}
