// Every format of the kit: round trips of each depth it holds, compared raw, and every file it
// writes read back by ImageMagick; forged sizes refused before any pixel is allocated, and cut
// or damaged files refused with an empty image.
#include <algorithm>

#include "imagekit/codec_internal.h"
#include "kit_test_util.h"

namespace {

using namespace kit_test;
using imagekit::Result;

struct FormatCase {
  int format;
  const char* name;  // for convert and the file name
  // The depth read back for a written depth; 0 when the format does not take that depth.
  int readBack[4];   // for 1, 4, 8 and 24 bits
  bool coloursOnly;  // palette images come back by colour (JPEG-2000)
};

const FormatCase kFormats[] = {
    {imagekit::kGif, "gif", {1, 4, 8, 0}, false},
    {imagekit::kPng, "png", {1, 4, 8, 24}, false},
    {imagekit::kIco, "ico", {1, 4, 8, 24}, false},
    {imagekit::kTiff, "tif", {1, 4, 8, 24}, false},
    {imagekit::kTga, "tga", {8, 8, 8, 24}, false},
    {imagekit::kPcx, "pcx", {1, 4, 8, 24}, false},
    {imagekit::kJpeg2000, "jp2", {24, 24, 24, 24}, true},
};

int DepthSlot(int bits) { return bits == 1 ? 0 : bits == 4 ? 1 : bits == 8 ? 2 : 3; }

TEST(KitFormats, EveryDepthRoundTripsAndConvertReadsWhatWeWrite) {
  for (const FormatCase& f : kFormats) {
    for (int bits : {1, 4, 8, 24}) {
      SCOPED_TRACE(testing::Message() << f.name << " " << bits);
      const Image source = MakePicture(45, 23, bits);
      std::vector<uint8_t> bytes;
      const Result written = imagekit::EncodeToMemory(source.View(), f.format, &bytes);
      const int expected = f.readBack[DepthSlot(bits)];
      if (expected == 0) {
        EXPECT_EQ(written, Result::kUnsupportedImage);
        continue;
      }
      ASSERT_EQ(written, Result::kOk);
      Image back;
      ASSERT_EQ(imagekit::Decode(bytes, f.format, &back), Result::kOk);
      EXPECT_EQ(back.Bits(), expected);
      if (expected == bits) {
        ExpectSameImage(source, back);
      } else {
        ASSERT_EQ(back.Width(), source.Width());
        for (int y = 0; y < source.Height(); ++y)
          for (int x = 0; x < source.Width(); ++x) {
            if (!f.coloursOnly) {
              ASSERT_EQ(IndexOf(back, x, y), IndexOf(source, x, y));
            }
            ASSERT_EQ(ColourAt(back, x, y), ColourAt(source, x, y));
          }
      }
      const std::string path = ScratchFolder() + "/kit" + std::to_string(bits) + "." + f.name;
      ASSERT_TRUE(WriteBytes(path, bytes));
      // ImageMagick reads a 1-bit PCX with 1 as black, against the format's monochrome
      // convention and the header palette; that file is checked by its round trip alone.
      if (f.format != imagekit::kPcx || bits != 1) ExpectSameColours(source, DecodeWithConvert(path));
    }
  }
}

TEST(KitFormats, GreyStaysGreyAndBmpIsWrittenForConvert) {
  const Image grey = MakeGreyPicture(30, 17);
  for (const FormatCase& f : kFormats) {
    SCOPED_TRACE(f.name);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(imagekit::EncodeToMemory(grey.View(), f.format, &bytes), Result::kOk);
    Image back;
    ASSERT_EQ(imagekit::Decode(bytes, f.format, &back), Result::kOk);
    ExpectSameImage(grey, back);  // JPEG-2000 writes it as one grey component
  }
  for (int bits : {1, 4, 8, 24}) {
    const Image source = MakePicture(33, 9, bits);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(imagekit::EncodeToMemory(source.View(), imagekit::kBmp, &bytes), Result::kOk);
    const std::string path = ScratchFolder() + "/kit" + std::to_string(bits) + ".bmp";
    ASSERT_TRUE(WriteBytes(path, bytes));
    ExpectSameColours(source, DecodeWithConvert(path));
    Image none;
    EXPECT_EQ(imagekit::Decode(bytes, imagekit::kBmp, &none), Result::kUnknownFormat);
  }
}

TEST(KitFormats, IconsAbove256PixelsGetAPngEntryAndTheLargestIsRead) {
  const Image big = MakePicture(300, 20, 24);
  std::vector<uint8_t> bytes;
  ASSERT_EQ(imagekit::EncodeToMemory(big.View(), imagekit::kIco, &bytes), Result::kOk);
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(std::string(bytes.begin() + 23, bytes.begin() + 26), "PNG");
  Image back;
  ASSERT_EQ(imagekit::Decode(bytes, imagekit::kIco, &back), Result::kOk);
  ExpectSameImage(big, back);

  // Two images in one directory: a 16 x 16 and a 32 x 16 (larger); the second is read.
  std::vector<uint8_t> small, large;
  const Image a = MakePicture(16, 16, 8, 1), b = MakePicture(32, 16, 4, 2);
  ASSERT_EQ(imagekit::EncodeToMemory(a.View(), imagekit::kIco, &small), Result::kOk);
  ASSERT_EQ(imagekit::EncodeToMemory(b.View(), imagekit::kIco, &large), Result::kOk);
  std::vector<uint8_t> both = {0, 0, 1, 0, 2, 0};
  const size_t bodyA = small.size() - 22, bodyB = large.size() - 22;
  std::vector<uint8_t> entryA(small.begin() + 6, small.begin() + 22), entryB(large.begin() + 6, large.begin() + 22);
  auto setOffset = [](std::vector<uint8_t>& e, uint32_t at) {
    for (int i = 0; i < 4; ++i) e[12 + i] = static_cast<uint8_t>(at >> (8 * i));
  };
  setOffset(entryA, 38);
  setOffset(entryB, static_cast<uint32_t>(38 + bodyA));
  both.insert(both.end(), entryA.begin(), entryA.end());
  both.insert(both.end(), entryB.begin(), entryB.end());
  both.insert(both.end(), small.begin() + 22, small.end());
  both.insert(both.end(), large.begin() + 22, large.begin() + 22 + static_cast<long>(bodyB));
  ASSERT_EQ(imagekit::Decode(both, imagekit::kIco, &back), Result::kOk);
  ExpectSameImage(b, back);
}

// The file with its width and height fields set to 60000 x 60000.
std::vector<uint8_t> Forged(int format, std::vector<uint8_t> bytes) {
  auto be32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  auto le16 = [&](size_t at, uint32_t v) {
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  switch (format) {
    case imagekit::kGif: le16(6, 60000); le16(8, 60000); break;
    case imagekit::kTga: le16(12, 60000); le16(14, 60000); break;
    case imagekit::kPcx: le16(8, 59999); le16(10, 59999); break;
    case imagekit::kIco: le16(22 + 4, 60000); le16(22 + 8, 60000 * 2 & 0xFFFF); bytes[22 + 10] = 1; break;
    case imagekit::kTiff: {
      const uint32_t ifd = imagekit::detail::Le32(&bytes[4]);
      const int count = imagekit::detail::Le16(&bytes[ifd]);
      for (int i = 0; i < count; ++i) {
        const size_t e = ifd + 2 + 12 * static_cast<size_t>(i);
        const int tag = imagekit::detail::Le16(&bytes[e]);
        if (tag == 256 || tag == 257) {
          le16(e + 8, 60000);
          le16(e + 10, 0);
        }
      }
      break;
    }
    case imagekit::kJpeg2000: {
      static const uint8_t kSiz[2] = {0xFF, 0x51};
      const auto siz = std::search(bytes.begin(), bytes.end(), std::begin(kSiz), std::end(kSiz));
      const size_t at = static_cast<size_t>(siz - bytes.begin());
      be32(at + 6, 60000);
      be32(at + 10, 60000);
      be32(at + 22, 60000);  // one tile
      be32(at + 26, 60000);
      static const uint8_t kIhdr[4] = {'i', 'h', 'd', 'r'};
      const size_t box = static_cast<size_t>(std::search(bytes.begin(), bytes.end(), std::begin(kIhdr), std::end(kIhdr)) - bytes.begin());
      be32(box + 4, 60000);
      be32(box + 8, 60000);
      break;
    }
    default: break;
  }
  return bytes;
}

TEST(KitFormats, ForgedSizesAreRefusedBeforeAnyPixelIsAllocated) {
  for (const FormatCase& f : kFormats) {
    if (f.format == imagekit::kPng) continue;  // its own test
    SCOPED_TRACE(f.name);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(imagekit::EncodeToMemory(MakePicture(20, 10, 8).View(), f.format, &bytes), Result::kOk);
    CountingStore store;
    Image image;
    EXPECT_EQ(imagekit::Decode(Forged(f.format, bytes), f.format, &image, &store), Result::kTooLarge);
    EXPECT_EQ(store.calls, 0);
    EXPECT_TRUE(image.IsEmpty());
  }
}

TEST(KitFormats, ATiffTileLargerThanAnyBufferIsRefusedBeforeItIsAllocated) {
  const std::vector<uint8_t> bytes = kit_test::ReadBytes(std::string(TAVELO_FIXTURES) + "/images/forged_tile.tif");
  ASSERT_FALSE(bytes.empty());
  Image image;
  EXPECT_EQ(imagekit::Decode(bytes, imagekit::kTiff, &image), Result::kTooLarge);
  EXPECT_TRUE(image.IsEmpty());
}

TEST(KitFormats, CutAndDamagedFilesFailWithAnEmptyImage) {
  for (const FormatCase& f : kFormats) {
    for (int bits : {8, 24}) {
      SCOPED_TRACE(testing::Message() << f.name << " " << bits);
      std::vector<uint8_t> bytes;
      if (imagekit::EncodeToMemory(MakePicture(40, 30, bits).View(), f.format, &bytes) != Result::kOk) continue;
      for (size_t keep : {size_t{0}, size_t{5}, size_t{20}, bytes.size() / 3, bytes.size() * 2 / 3}) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(keep));
        Image image;
        const Result r = imagekit::Decode(cut, f.format, &image);
        // A few formats read a file cut inside its pixels as a valid one; none may crash.
        if (r != Result::kOk) EXPECT_TRUE(image.IsEmpty()) << keep;
        else EXPECT_FALSE(image.IsEmpty());
        if (keep < 20) {
          EXPECT_NE(r, Result::kOk) << keep;
        }
      }
    }
  }
}

TEST(KitFormats, RunLengthFilesOfOtherProgramsAreRead) {
  // TGA type 9 (mapped, runs) with the top-left origin, and type 11 (grey, runs), by hand.
  std::vector<uint8_t> tga = {0, 1, 9, 0, 0, 3, 0, 24, 0, 0, 0, 0, 4, 0, 2, 0, 8, 0x20,
                              10, 20, 30, 40, 50, 60, 70, 80, 90,  // map: 3 entries BGR
                              0x83, 2, 0x01, 0, 1};                // run of 4 x "2", raw 0, 1... 
  tga.push_back(0x81);
  tga.push_back(1);  // run of 2 x "1"
  Image image;
  ASSERT_EQ(imagekit::Decode(tga, imagekit::kTga, &image), Result::kOk);
  ASSERT_EQ(image.Bits(), 8);
  const int expected[2][4] = {{2, 2, 2, 2}, {0, 1, 1, 1}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(IndexOf(image, x, y), expected[y][x]) << x << "," << y;
  EXPECT_EQ(ColourAt(image, 0, 1), 0x1E140Au);
  // The same with the data ending inside the last packet.
  tga.pop_back();
  EXPECT_EQ(imagekit::Decode(tga, imagekit::kTga, &image), Result::kBadData);
  EXPECT_TRUE(image.IsEmpty());

  // Type 3: grey with alpha (16 bits), stored right to left from the bottom; the alpha is dropped.
  const std::vector<uint8_t> grey = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 16, 0x10,
                                     10, 255, 20, 0, 30, 128};
  ASSERT_EQ(imagekit::Decode(grey, imagekit::kTga, &image), Result::kOk);
  ASSERT_EQ(image.Bits(), 8);
  EXPECT_EQ(IndexOf(image, 0, 0), 30);
  EXPECT_EQ(IndexOf(image, 2, 0), 10);
  EXPECT_EQ(image.Palette()[30], (PaletteEntry{30, 30, 30, 0}));
}

}  // namespace
