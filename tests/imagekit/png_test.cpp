// PNG: exact round trips of every depth, the raw indices and palette of chart planes, the
// variants other programs write, and hostile headers.
#include <png.h>

#include <csetjmp>

#include "kit_test_util.h"

namespace {

using namespace kit_test;
using imagekit::Result;

// EXPECT_EQ records a failed encode without ending the test, since gtest's ASSERT macros cannot be
// used in a function that returns a value.
std::vector<uint8_t> Encoded(const Image& image, int format) {
  std::vector<uint8_t> bytes;
  EXPECT_EQ(imagekit::EncodeToMemory(image.View(), format, &bytes), Result::kOk);
  return bytes;
}

TEST(KitPng, EveryDepthRoundTripsExactlyAndConvertAgrees) {
  struct Case { int bits; bool grey; };
  // At a width of 37 the packed depths end inside a byte: 37 pixels take 4 bytes and 5 bits at
  // depth 1, and 18 and a half bytes at depth 4.
  for (const Case c : {Case{1, false}, Case{4, false}, Case{8, false}, Case{8, true}, Case{24, false}}) {
    SCOPED_TRACE(testing::Message() << c.bits << (c.grey ? " grey" : ""));
    const Image source = c.grey ? MakeGreyPicture(37, 21) : MakePicture(37, 21, c.bits);
    const std::vector<uint8_t> bytes = Encoded(source, imagekit::kPng);
    Image back;
    ASSERT_EQ(imagekit::Decode(bytes, imagekit::kPng, &back), Result::kOk);
    ExpectSameImage(source, back);
    // Both 8-bit cases share the name depth8.png, so each file has to be checked before the next
    // case writes its own.
    const std::string path = ScratchFolder() + "/depth" + std::to_string(c.bits) + ".png";
    ASSERT_TRUE(WriteBytes(path, bytes));
    ExpectSameColours(source, DecodeWithConvert(path));
  }
}

TEST(KitPng, ChartPlaneKeepsEveryIndexWithAScrambledDuplicatedPalette) {
  Image plane;
  ASSERT_TRUE(plane.Create(300, 7, 8));
  // Every entry the same colour but two, in no order: nothing may be merged or reordered.
  for (int i = 0; i < 256; ++i) plane.Palette()[static_cast<size_t>(i)] = PaletteEntry{9, 9, 9, 0};
  // Entries 3 and 200 match, so an encoder that merged equal colours would still show the right
  // picture but change the indices.
  plane.Palette()[200] = PaletteEntry{1, 2, 3, 0};
  plane.Palette()[3] = PaletteEntry{1, 2, 3, 0};
  // 13 and 229 share no factor, so 229 neighbouring pixels already run through all of 0 to 228,
  // and each row of 300 holds every one of them. Indices 229 to 255 are never used.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 300; ++x) plane.Row(y)[x] = static_cast<uint8_t>((x * 13 + y) % 229);
  Image back;
  ASSERT_EQ(imagekit::Decode(Encoded(plane, imagekit::kPng), imagekit::kPng, &back), Result::kOk);
  ExpectSameImage(plane, back);
  // The entries no pixel refers to must survive too; trimming to the highest used index would
  // leave 229.
  EXPECT_EQ(back.Palette().size(), 256u);
}

TEST(KitPng, DecodesStraightIntoTheCallersStore) {
  const Image source = MakePicture(10, 4, 24);
  // Declared before the image, so it is destroyed after it and the memory outlives the pixels that
  // point into it.
  CountingStore store;
  Image back;
  ASSERT_EQ(imagekit::Decode(Encoded(source, imagekit::kPng), imagekit::kPng, &back, &store), Result::kOk);
  EXPECT_EQ(store.calls, 1);
  EXPECT_EQ(back.Pixels(), store.block.data());
  // 10 pixels of 3 bytes make 30, rounded up to a multiple of four: 32. Four such rows are the 128
  // bytes below.
  EXPECT_EQ(store.last.stride, 32u);
  EXPECT_EQ(store.last.bytes, 128u);
  ExpectSameImage(source, back);
}

// A PNG of any kind written by libpng itself: rows of raw samples, top row first.
struct PngSpec {
  int width = 5, height = 3, depth = 8, colour = PNG_COLOR_TYPE_RGB;
  bool interlaced = false;
  bool colourChunks = false;  // a gamma of 0.2 and a text chunk, both ignored
  std::vector<png_color> palette;
  // Needs one entry per image row, each holding the full packed row, because png_write_row takes a
  // bare pointer and reads as many bytes as the header implies. Five pixels of 2 bits need 2
  // bytes; 16-bit samples go high byte first.
  std::vector<std::vector<uint8_t>> rows;
};

// libpng's write callback; the io pointer is the vector that WriteSpec passes to png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

bool WriteSpec(const PngSpec* spec, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A libpng error jumps back here with a nonzero value. Both pointers are set before setjmp and
  // not changed between it and the jump, so they can still be used for the cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendBytes, nullptr);
  png_set_IHDR(png, info, spec->width, spec->height, spec->depth, spec->colour,
               spec->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, 0, 0);
  if (!spec->palette.empty())
    png_set_PLTE(png, info, spec->palette.data(), static_cast<int>(spec->palette.size()));
  if (spec->colourChunks) {
    png_set_gAMA(png, info, 0.2);
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>("Comment");
    text.text = const_cast<char*>("ignored");
    // libpng copies the key and the text, so the local struct may go out of scope before
    // png_write_info writes the chunk.
    png_set_text(png, info, &text, 1);
  }
  png_write_info(png, info);
  // Seven passes for Adam7, otherwise one. Every pass is handed all the full rows, and libpng
  // picks out the pixels that belong to it.
  const int passes = png_set_interlace_handling(png);
  for (int p = 0; p < passes; ++p)
    for (const auto& row : spec->rows) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

Image DecodeSpec(const PngSpec& spec) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(WriteSpec(&spec, &bytes));
  Image image;
  EXPECT_EQ(imagekit::Decode(bytes, imagekit::kPng, &image), Result::kOk);
  return image;
}

TEST(KitPng, TwoBitPaletteWidensToFourBitsWithItsIndices) {
  PngSpec spec;
  spec.depth = 2;
  spec.colour = PNG_COLOR_TYPE_PALETTE;
  spec.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  // Four indices to a byte, leftmost in the high bits: 00 01 10 11 gives 0 1 2 3, and the top two
  // bits of the second byte give the fifth pixel. The remaining six bits are padding.
  spec.rows = {{0b00011011, 0b01000000}, {0b10100101, 0b00000000}, {0b11111111, 0b11000000}};
  const Image image = DecodeSpec(spec);
  ASSERT_EQ(image.Bits(), 4);
  const int expected[3][5] = {{0, 1, 2, 3, 1}, {2, 2, 1, 1, 0}, {3, 3, 3, 3, 3}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(IndexOf(image, x, y), expected[y][x]) << x << "," << y;
  // The file stores red, green, blue; a PaletteEntry starts with blue, so {40, 50, 60} comes back
  // reversed.
  EXPECT_EQ(image.Palette()[1], (PaletteEntry{60, 50, 40, 0}));
  EXPECT_EQ(image.Palette()[3], (PaletteEntry{0, 0, 0, 0}));  // beyond the stored palette
}

TEST(KitPng, SixteenBitsAreCutAlphaDroppedAndColourChunksIgnored) {
  PngSpec rgba;
  rgba.width = 2;
  rgba.height = 1;
  rgba.depth = 16;
  rgba.colour = PNG_COLOR_TYPE_RGB_ALPHA;
  rgba.colourChunks = true;
  // Each pixel is four samples of two bytes. Red 0x12FF tells cutting from rounding: the high byte
  // is 0x12, while scaling to the nearest 8-bit value would give 0x13. The first pixel's alpha is
  // 0, yet its colour must survive.
  rgba.rows = {{0x12, 0xFF, 0x34, 0x01, 0x56, 0x80, 0x00, 0x00,  0xAB, 0xCD, 0x00, 0x00, 0xFF, 0xFF, 0x77, 0x77}};
  Image image = DecodeSpec(rgba);
  ASSERT_EQ(image.Bits(), 24);
  EXPECT_EQ(ColourAt(image, 0, 0), 0x123456u);  // the high bytes, alpha 0 or not
  EXPECT_EQ(ColourAt(image, 1, 0), 0xAB00FFu);

  PngSpec greyAlpha;
  greyAlpha.width = 3;
  greyAlpha.height = 1;
  greyAlpha.colour = PNG_COLOR_TYPE_GRAY_ALPHA;
  // Pairs of grey and alpha; the middle pixel is grey 128 with alpha 0.
  greyAlpha.rows = {{0, 255, 128, 0, 255, 9}};
  image = DecodeSpec(greyAlpha);
  ASSERT_EQ(image.Bits(), 8);
  EXPECT_EQ(IndexOf(image, 1, 0), 128);
  EXPECT_EQ(image.Palette()[128], (PaletteEntry{128, 128, 128, 0}));

  PngSpec grey4;
  grey4.width = 2;
  grey4.height = 1;
  grey4.depth = 4;
  grey4.colour = PNG_COLOR_TYPE_GRAY;
  // Two samples in one byte, 0 and 15. Widening scales them to the full range, 15 * 17 = 255,
  // instead of keeping 15.
  grey4.rows = {{0x0F}};
  image = DecodeSpec(grey4);
  ASSERT_EQ(image.Bits(), 8);
  EXPECT_EQ(IndexOf(image, 0, 0), 0);
  EXPECT_EQ(IndexOf(image, 1, 0), 255);
}

TEST(KitPng, InterlacedImagesAreRead) {
  PngSpec spec;
  spec.width = 11;
  spec.height = 9;
  spec.interlaced = true;
  for (int y = 0; y < 9; ++y) {
    std::vector<uint8_t> row;
    // The largest values are 10 * 20 and 8 * 25, both 200, so nothing wraps and each pixel has a
    // colour of its own: one put in the wrong place by a pass is noticed.
    for (int x = 0; x < 11; ++x) row.insert(row.end(), {static_cast<uint8_t>(x * 20), static_cast<uint8_t>(y * 25), 7});
    spec.rows.push_back(row);
  }
  const Image image = DecodeSpec(spec);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 11; ++x)
      ASSERT_EQ(ColourAt(image, x, y), (uint32_t(x * 20) << 16) | (uint32_t(y * 25) << 8) | 7u);
}

TEST(KitPng, HostileInputFailsWithAnEmptyImage) {
  const std::vector<uint8_t> good = Encoded(MakePicture(40, 30, 24), imagekit::kPng);
  // A forged 60000 x 60000 header: refused before the store is asked for anything.
  std::vector<uint8_t> forged = good;
  // Width and height are big-endian at offsets 16 and 20, after the 8-byte signature and the
  // chunk's length and type; 0xEA60 is 60000. The chunk's CRC is left as it was, yet kTooLarge is
  // expected, so the size must be judged ahead of the checksum.
  for (int i : {16, 20}) {
    forged[i] = 0;
    forged[i + 1] = 0;
    forged[i + 2] = 0xEA;
    forged[i + 3] = 0x60;
  }
  CountingStore store;
  Image image;
  EXPECT_EQ(imagekit::Decode(forged, imagekit::kPng, &image, &store), Result::kTooLarge);
  EXPECT_EQ(store.calls, 0);
  EXPECT_TRUE(image.IsEmpty());

  // The cuts leave nothing, the signature alone, IHDR with part of the next chunk's header, half
  // the file, and everything but the 12-byte IEND and the last byte before it.
  for (size_t cut : {size_t{0}, size_t{8}, size_t{40}, good.size() / 2, good.size() - 13}) {
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_EQ(imagekit::Decode(truncated, imagekit::kPng, &image), Result::kBadData) << cut;
    EXPECT_TRUE(image.IsEmpty());
  }
  std::vector<uint8_t> flipped = good;
  flipped[good.size() / 2] ^= 0xFF;  // inside IDAT: the CRC or the stream gives it away
  EXPECT_EQ(imagekit::Decode(flipped, imagekit::kPng, &image), Result::kBadData);
}

TEST(KitPng, TheWriterCallbackCanStopTheEncoder) {
  const Image source = MakePicture(20, 20, 8);
  int calls = 0;
  // The callback accepts the first block and refuses the second, so this relies on the encoder
  // delivering its output in at least two calls.
  EXPECT_EQ(imagekit::Encode(source.View(), imagekit::kPng,
                             [&calls](const uint8_t*, size_t) { return ++calls < 2; }),
            Result::kWriteFailed);
  // Only the depth field changes. The rows still hold 20 one-byte indices where 16 bits would need
  // 40 bytes, so the refusal has to come before any row is read.
  imagekit::ImageView deep = source.View();
  deep.bits = 16;
  std::vector<uint8_t> out;
  EXPECT_NE(imagekit::EncodeToMemory(deep, imagekit::kPng, &out), Result::kOk);
  EXPECT_TRUE(out.empty());
}

}  // namespace
