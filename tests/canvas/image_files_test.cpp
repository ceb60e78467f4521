// Image files: the type table, the status of every kind of failure, round trips of every type
// and depth through SaveImageFile and LoadImageFile (checked by ImageMagick too), the BMP and
// JPEG fixtures, and saves that fail without harming the file already there.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <sys/stat.h>

#include <filesystem>

#include "image_files_test_util.h"

namespace {

using namespace image_files_test;
using kit_test::ScratchFolder;

class ImageFiles : public ui_test::UiTest {};

TEST_F(ImageFiles, TypeTable) {
  struct Case { const char* extension; int32_t type; };
  for (const Case c : {Case{".bmp", 1}, Case{".dib", 1}, Case{".jpg", 2}, Case{".jpeg", 2}, Case{".png", 3},
                       Case{".gif", 4}, Case{".tif", 5}, Case{".tiff", 5}, Case{".ico", 6}, Case{".tga", 7},
                       Case{".pcx", 8}, Case{".jp2", 9}, Case{".JPG", 0}, Case{".wmf", 0}, Case{"", 0}})
    EXPECT_EQ(ImageTypeFromExtension(ZStr(c.extension)), c.type) << c.extension;
  ZStr text("kept");
  EXPECT_TRUE(ImageTypeExtension(5, text));
  EXPECT_EQ(StrToUtf8(text), ".tif");
  EXPECT_TRUE(ImageTypeExtension(2, text));
  EXPECT_EQ(StrToUtf8(text), ".jpg");
  EXPECT_FALSE(ImageTypeExtension(10, text));
  EXPECT_TRUE(text.IsEmpty());
  ZStr filter;
  for (int32_t t : {0, 9, 2, 10}) AppendImageTypeFilter(t, filter);
  EXPECT_EQ(StrToUtf8(filter), "Jpeg-2000 (*.jp2)|*.jp2|Jpeg (*.jpg)|*.jpg;*.jpeg|");
}

// Bytes of a file written for a test.
void Put(const std::string& path, const std::vector<uint8_t>& bytes) { ASSERT_TRUE(kit_test::WriteBytes(path, bytes)); }

std::vector<uint8_t> BmpOf(const ZDIB& dib) {
  const std::string path = ScratchFolder() + "/source.bmp";
  int32_t status = 0;
  EXPECT_TRUE(SaveImageFile(&dib, Path(path), 0, &status));
  return kit_test::ReadBytes(path);
}

TEST_F(ImageFiles, EveryFailureHasItsStatusAndLeavesAnEmptyBitmap) {
  ZDIB source;
  MakeBitmap(&source, 24, 20, 10);
  const std::vector<uint8_t> bmp = BmpOf(source);
  std::vector<uint8_t> forgedBmp = bmp;
  for (int at : {18, 22}) {  // width and height: 60000
    forgedBmp[at] = 0x60;
    forgedBmp[at + 1] = 0xEA;
  }
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(SaveImageFile(&source, Path(ScratchFolder() + "/source.jpg"), 0, nullptr));
  jpeg = kit_test::ReadBytes(ScratchFolder() + "/source.jpg");
  std::vector<uint8_t> forgedJpeg = jpeg;
  for (size_t i = 0; i + 8 < forgedJpeg.size(); ++i)
    if (forgedJpeg[i] == 0xFF && forgedJpeg[i + 1] == 0xC0) {  // SOF0: height, width
      forgedJpeg[i + 5] = forgedJpeg[i + 7] = 0xEA;
      forgedJpeg[i + 6] = forgedJpeg[i + 8] = 0x60;
      break;
    }
  std::vector<uint8_t> png;
  ASSERT_TRUE(SaveImageFile(&source, Path(ScratchFolder() + "/source.png"), 0, nullptr));
  png = kit_test::ReadBytes(ScratchFolder() + "/source.png");
  std::vector<uint8_t> forgedPng = png;
  forgedPng[18] = forgedPng[22] = 0xEA;
  forgedPng[19] = forgedPng[23] = 0x60;

  struct Case { const char* name; std::vector<uint8_t> bytes; int32_t status; };
  const std::vector<uint8_t> garbage(200, 0x5A);
  std::vector<uint8_t> badDepth = bmp;
  badDepth[28] = 7;
  std::vector<uint8_t> offsetOutside = bmp;
  offsetOutside[12] = 0x7F;
  ZDIB four;
  MakeBitmap(&four, 4, 8, 4);
  std::vector<uint8_t> tooManyColours = BmpOf(four);
  tooManyColours[46] = 17;  // 17 colours for 4 bits
  const Case cases[] = {
      {"missing.bmp", {}, 302},
      {"missing.png", {}, 302},
      {"missing.jpg", {}, 301},  // the JPEG reader's own code for an unreadable file
      {"short.bmp", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 13), 303},
      {"cut.bmp", std::vector<uint8_t>(bmp.begin(), bmp.end() - 40), 303},
      {"offset.bmp", offsetOutside, 303},
      {"forged.bmp", forgedBmp, 305},
      {"forged.jpg", forgedJpeg, 305},
      {"forged.png", forgedPng, 305},
      {"depth.bmp", badDepth, 308},
      {"colours.bmp", tooManyColours, 308},
      {"garbage.bmp", garbage, 308},
      {"garbage.png", garbage, 308},
      {"garbage.tif", garbage, 308},
      {"garbage.jpg", garbage, 301},
      {"cmyk.jpg", kit_test::ReadBytes(Fixture("cmyk.jpg")), 301},
      {"unknown.wmf", bmp, 301},
  };
  for (const Case& c : cases) {
    const std::string path = ScratchFolder() + "/" + c.name;
    if (!c.bytes.empty()) Put(path, c.bytes);
    ZDIB target(true);
    MakeBitmap(&target, 8, 4, 4);  // a load releases what was there
    int32_t status = 0;
    EXPECT_FALSE(LoadImageFile(&target, Path(path), 0, &status)) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_FALSE(target.HasPixels()) << c.name;
    EXPECT_EQ(target.m_width, 0) << c.name;
  }
}

// Round trips: the depth read back for each written depth (0: the type refuses it with 301),
// and the error allowed.
struct TypeCase {
  int32_t type;
  const char* extension;
  int readBack[5];  // 1, 4, 8 palette, 8 grey, 24
  int tolerance;
};

const TypeCase kTypeCases[] = {
    {kImageTypeBmp, ".bmp", {1, 4, 8, 8, 24}, 0},
    {kImageTypeJpeg, ".jpg", {0, 0, 0, 8, 24}, 32},  // quality 90, chroma halved
    {kImageTypePng, ".png", {1, 4, 8, 8, 24}, 0},
    {kImageTypeGif, ".gif", {1, 4, 8, 8, 0}, 0},
    {kImageTypeTiff, ".tif", {1, 4, 8, 8, 24}, 0},
    {kImageTypeIcon, ".ico", {1, 4, 8, 8, 24}, 0},
    {kImageTypeTga, ".tga", {8, 8, 8, 8, 24}, 0},
    {kImageTypePcx, ".pcx", {1, 4, 8, 8, 24}, 0},
    {kImageTypeJpeg2000, ".jp2", {24, 24, 24, 8, 24}, 0},
};

TEST_F(ImageFiles, EveryTypeAndDepthRoundTripsAndConvertAgrees) {
  struct Depth { int bits; bool grey; };
  const Depth depths[] = {{1, false}, {4, false}, {8, false}, {8, true}, {24, false}};
  for (const TypeCase& t : kTypeCases) {
    for (int d = 0; d < 5; ++d) {
      SCOPED_TRACE(testing::Message() << t.extension << " " << depths[d].bits << (depths[d].grey ? " grey" : ""));
      ZDIB source;
      MakeBitmap(&source, depths[d].bits, 41, 19, depths[d].grey);
      const std::string path = ScratchFolder() + "/trip" + std::to_string(d) + t.extension;
      int32_t status = 0;
      const bool saved = SaveImageFile(&source, Path(path), 0, &status);
      if (t.readBack[d] == 0) {
        EXPECT_FALSE(saved);
        EXPECT_EQ(status, 301);
        EXPECT_FALSE(std::filesystem::exists(path));
        continue;
      }
      ASSERT_TRUE(saved);
      EXPECT_EQ(status, 300);
      ZDIB back;
      ASSERT_TRUE(LoadImageFile(&back, Path(path), 0, &status));
      EXPECT_EQ(status, 300);  // every success says so, the kit's included
      EXPECT_EQ(back.m_bits, t.readBack[d]);
      EXPECT_NE(back.m_dibFlags & ZDIB::kFlagSection, 0);
      ExpectSameBitmap(source, back, t.tolerance, t.readBack[d] == depths[d].bits);
      // ImageMagick reads a 1-bit PCX with 1 as black, against the header palette. Its JPEG
      // decoder is libjpeg too: the two decodes agree to a step of rounding.
      if (t.type != kImageTypePcx || depths[d].bits != 1)
        kit_test::ExpectSameColours(ColoursOf(back), kit_test::DecodeWithConvert(path), t.tolerance ? 2 : 0);
    }
  }
}

TEST_F(ImageFiles, DeepBitmapsAreWrittenAsTwentyFourBits) {
  for (int bits : {16, 32}) {
    ZDIB deep;
    ASSERT_TRUE(deep.Create(bits, 9, 5));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 9; ++x) deep.SetPixel(y, bits == 16 ? static_cast<uint32_t>((x << 10) | (y << 5) | 31) : RGB(x * 20, y * 40, 200), x);
    for (const char* extension : {".png", ".bmp", ".tif"}) {
      const std::string path = ScratchFolder() + "/deep" + std::to_string(bits) + extension;
      ASSERT_TRUE(SaveImageFile(&deep, Path(path), 0, nullptr)) << extension;
      ZDIB back;
      ASSERT_TRUE(LoadImageFile(&back, Path(path), 0, nullptr));
      EXPECT_EQ(back.m_bits, 24);
      ExpectSameBitmap(deep, back, 0, false);
    }
    // GIF never quantises: 301.
    int32_t status = 0;
    EXPECT_FALSE(SaveImageFile(&deep, Path(ScratchFolder() + "/deep.gif"), 0, &status));
    EXPECT_EQ(status, 301);
  }
}

TEST_F(ImageFiles, ChartPlaneKeepsEveryIndexAndItsPaletteThroughPngFiles) {
  ZDIB plane;
  ASSERT_TRUE(plane.Create(8, 458, 6));
  for (int i = 0; i < 256; ++i) plane.m_palette[i] = RGBQUAD{static_cast<BYTE>(i % 3), 0, 0, 0};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 458; ++x) plane.SetPixel(y, static_cast<uint32_t>((x + 7 * y) % 229), x);
  const std::string path = ScratchFolder() + "/ATTR.png";
  ASSERT_TRUE(SaveImageFile(&plane, Path(path), kImageTypePng, nullptr));
  ZDIB back;
  ASSERT_TRUE(LoadImageFile(&back, Path(path), kImageTypePng, nullptr));
  ASSERT_EQ(back.m_bits, 8);
  ExpectSameBitmap(plane, back);
  EXPECT_EQ(std::memcmp(plane.m_palette, back.m_palette, 1024), 0);
}

TEST_F(ImageFiles, UpperCaseExtensionsLoadWithTheirType) {
  ZDIB source;
  MakeBitmap(&source, 24, 48, 32);
  const std::string path = ScratchFolder() + "/x.JPG";
  ASSERT_TRUE(SaveImageFile(&source, Path(path), kImageTypeJpeg, nullptr));
  ZDIB back;
  int32_t status = 0;
  ASSERT_TRUE(LoadImageFile(&back, Path(path), 0, &status));
  EXPECT_EQ(status, 300);
  ExpectSameBitmap(source, back, 32);
}

// JPEG markers of a file: SOF0 (baseline) or SOF2 (progressive), and the component count.
struct JpegFrame { int sof = -1; int components = 0; };
JpegFrame FrameOf(const std::vector<uint8_t>& b) {
  for (size_t i = 2; i + 9 < b.size();) {
    if (b[i] != 0xFF) return {};
    const int marker = b[i + 1];
    if (marker >= 0xC0 && marker <= 0xC2) return {marker - 0xC0, b[i + 9]};
    i += 2 + ((b[i + 2] << 8) | b[i + 3]);
  }
  return {};
}

TEST_F(ImageFiles, JpegIsBaselineGreyIsOneComponentAndTheOutputGrows) {
  ZDIB photo;
  MakeBitmap(&photo, 24, 64, 48);
  const std::string path = ScratchFolder() + "/photo.jpg";
  ASSERT_TRUE(SaveImageFile(&photo, Path(path), 0, nullptr));
  EXPECT_EQ(FrameOf(kit_test::ReadBytes(path)).sof, 0);
  EXPECT_EQ(FrameOf(kit_test::ReadBytes(path)).components, 3);

  ZDIB grey;
  MakeBitmap(&grey, 8, 30, 20, true);
  ASSERT_TRUE(SaveImageFile(&grey, Path(path), 0, nullptr));
  EXPECT_EQ(FrameOf(kit_test::ReadBytes(path)).components, 1);
  ZDIB back;
  ASSERT_TRUE(LoadImageFile(&back, Path(path), 0, nullptr));
  EXPECT_EQ(back.m_bits, 8);
  EXPECT_NE(back.m_dibFlags & ZDIB::kFlagMonochrome, 0);
  EXPECT_EQ(back.m_palette[77].rgbRed, 77);
  EXPECT_EQ(back.m_palette[77].rgbBlue, 77);

  // Noise at quality 100 is larger than any first guess, and a 1 x 1 image is all headers:
  // the output block grows instead of being written past.
  ZDIB noise;
  ASSERT_TRUE(noise.Create(24, 64, 64));
  unsigned state = 1;
  for (int y = 0; y < 64; ++y)
    for (uint8_t* p = noise.Row(y); p < noise.Row(y) + 192; ++p) *p = static_cast<uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
  ZImageIoRequest request;
  request.jpegQuality = 100;
  ASSERT_TRUE(request.Save(kImageTypeJpeg, &noise, Path(path)));
  EXPECT_GT(kit_test::ReadBytes(path).size(), static_cast<size_t>(64 * 64 * 3 / 4));
  ZDIB dot;
  ASSERT_TRUE(dot.Create(24, 1, 1));
  ASSERT_TRUE(SaveImageFile(&dot, Path(path), 0, nullptr));
  ASSERT_TRUE(LoadImageFile(&back, Path(path), 0, nullptr));
  EXPECT_EQ(back.m_width, 1);

  ZDIB palette;
  MakeBitmap(&palette, 8, 5, 5);
  int32_t status = 0;
  EXPECT_FALSE(SaveImageFile(&palette, Path(path), 0, &status));
  EXPECT_EQ(status, 301);
}

TEST_F(ImageFiles, AFailedSaveLeavesTheOldFileAndNothingElse) {
  const std::string folder = ScratchFolder() + "/keep";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/old.gif";
  Put(path, {'o', 'l', 'd'});
  ZDIB colour;
  MakeBitmap(&colour, 24, 8, 8);
  int32_t status = 0;
  EXPECT_FALSE(SaveImageFile(&colour, Path(path), 0, &status));  // GIF takes no 24 bits
  EXPECT_EQ(status, 301);
  EXPECT_EQ(kit_test::ReadBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  EXPECT_FALSE(SaveImageFile(&colour, Path(folder + "/no/such/folder.png"), 0, &status));
  EXPECT_EQ(status, 302);
  // A good save replaces it in one step.
  ZDIB small;
  MakeBitmap(&small, 8, 8, 8);
  ASSERT_TRUE(SaveImageFile(&small, Path(path), 0, &status));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  // An ordinary document: the permissions the user's mask gives, not a private temporary's.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(path).permissions()), 0666 & ~mask);
  ZDIB back;
  ASSERT_TRUE(LoadImageFile(&back, Path(path), 0, nullptr));
  ExpectSameBitmap(small, back);
}

TEST_F(ImageFiles, FilesOtherProgramsWriteAgreeWithThem) {
  // ImageMagick writes each variant from the showcase picture; both decoders must see the same.
  struct Case { const char* options; const char* name; int tolerance; };
  const Case cases[] = {
      {"-interlace PNG -depth 16", "interlaced16.png", 0},
      {"-colorspace Gray -depth 2", "grey2.png", 0},
      {"-compress RLE", "rle8.bmp", 0},
      {"-type TrueColor", "true.bmp", 0},
      {"-interlace JPEG -quality 80", "progressive.jpg", 1},
      {"-colorspace Gray", "grey.jpg", 1},
      {"-interlace GIF", "interlaced.gif", 0},
      {"-define tiff:tile-geometry=16x16 -compress zip", "tiled.tif", 0},
      {"-colorspace CMYK", "cmyk.tif", 1},
      {"-compress RLE", "rle.tga", 0},
      {"-colorspace Gray", "grey.pcx", 0},
      {"-type TrueColor", "true.pcx", 0},
      {"", "codestream.j2k", 0},
      {"-colorspace Gray", "grey.jp2", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = ScratchFolder() + "/other_" + c.name;
    const std::string command = "convert '" + Fixture("showcase.png") + "' " + c.options + " '" + path + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // A raw codestream has no extension of its own: it is read as JPEG-2000.
    const int32_t type = std::string(c.name).ends_with(".j2k") ? kImageTypeJpeg2000 : kImageTypeNone;
    ZDIB ours;
    int32_t status = 0;
    ASSERT_TRUE(LoadImageFile(&ours, Path(path), type, &status)) << status;
    kit_test::ExpectSameColours(ColoursOf(ours), kit_test::DecodeWithConvert(path), c.tolerance);
  }
}

// ---------------------------------------------------------------------------------------------
// Fixtures: written by the code below with TAVELO_WRITE_FIXTURES=1, read as committed otherwise.

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A BMP: file header, info header of `headerSize` bytes (the rest of a long one zero), palette,
// `gap` bytes of 0xEE, then the pixel bytes.
std::vector<uint8_t> MakeBmp(int headerSize, int width, int height, int bits, uint32_t compression,
                             const std::vector<uint8_t>& palette, int gap, const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> out = {'B', 'M'};
  const uint32_t offset = static_cast<uint32_t>(14 + headerSize + palette.size() + gap);
  PutLe(out, offset + static_cast<uint32_t>(pixels.size()), 4);
  PutLe(out, 0, 4);
  PutLe(out, offset, 4);
  PutLe(out, static_cast<uint32_t>(headerSize), 4);
  PutLe(out, static_cast<uint32_t>(width), 4);
  PutLe(out, static_cast<uint32_t>(height), 4);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<uint32_t>(bits), 2);
  PutLe(out, compression, 4);
  PutLe(out, static_cast<uint32_t>(pixels.size()), 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, static_cast<uint32_t>(palette.size() / 4), 4);
  PutLe(out, 0, 4);
  out.resize(14 + static_cast<size_t>(headerSize), 0);
  out.insert(out.end(), palette.begin(), palette.end());
  out.insert(out.end(), static_cast<size_t>(gap), 0xEE);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// A JPEG made by libjpeg itself, of 1 (grey) or 4 (CMYK) components.
std::vector<uint8_t> MakeJpeg(int components) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &data, &size);
  cinfo.image_width = 16;
  cinfo.image_height = 8;
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(16 * components));
  for (int y = 0; y < 8; ++y) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(y * 30 + i * 4);
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> out(data, data + size);
  jpeg_destroy_compress(&cinfo);
  std::free(data);
  return out;
}

ZDIB* LoadFixture(const std::string& name, const std::vector<uint8_t>& made, ZDIB* target) {
  if (ui_test::WriteFixtures()) Put(Fixture(name), made);
  int32_t status = 0;
  EXPECT_TRUE(LoadImageFile(target, Path(Fixture(name)), 0, &status)) << name;
  EXPECT_EQ(status, 300) << name;
  return target;
}

TEST_F(ImageFiles, BmpFixtures) {
  // 124-byte header, 24 bits, 3 x 2, pixels 6 bytes after the header (from the file header).
  std::vector<uint8_t> rows = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,            // bottom: red green blue
                               255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0};     // top: white black grey
  ZDIB v5;
  LoadFixture("v5_header_24.bmp", MakeBmp(124, 3, 2, 24, 0, {}, 6, rows), &v5);
  EXPECT_EQ(v5.m_bits, 24);
  EXPECT_EQ(v5.GetColor(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(v5.GetColor(2, 1), RGB(0, 0, 255));
  EXPECT_EQ(v5.GetColor(2, 0), RGB(128, 128, 128));

  // Top-down (negative height), 8 bits with a palette of three colours.
  const std::vector<uint8_t> palette = {0, 0, 0, 0, 10, 20, 30, 0, 200, 100, 50, 0};
  ZDIB topDown;
  LoadFixture("top_down_8.bmp", MakeBmp(40, 4, -2, 8, 0, palette, 0, {0, 1, 2, 1, 2, 2, 0, 0}), &topDown);
  EXPECT_EQ(topDown.m_bits, 8);
  const int expectedTop[2][4] = {{0, 1, 2, 1}, {2, 2, 0, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(static_cast<int>(topDown.GetPixel(x, y)), expectedTop[y][x]);
  EXPECT_EQ(topDown.GetColor(1, 0), RGB(30, 20, 10));

  // RLE8: a run, a literal run, a move, the line ends and the end of the bitmap.
  const std::vector<uint8_t> rle = {3, 1,   0, 3, 2, 0, 2, 0,  0, 0,    // bottom: 1 1 1 2 0 2
                                    0, 2, 2, 0,  1, 2,  0, 0,           // next: move 2, then 2
                                    6, 1, 0, 1};                          // top: six 1s, end
  ZDIB runs;
  LoadFixture("rle8.bmp", MakeBmp(40, 6, 3, 8, 1, palette, 0, rle), &runs);
  const int expectedRuns[3][6] = {{1, 1, 1, 1, 1, 1}, {0, 0, 2, 0, 0, 0}, {1, 1, 1, 2, 0, 2}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(static_cast<int>(runs.GetPixel(x, y)), expectedRuns[y][x]) << x << "," << y;
  // The same runs cut before their end: 303.
  const std::string cut = ScratchFolder() + "/rle_cut.bmp";
  std::vector<uint8_t> file = MakeBmp(40, 6, 3, 8, 1, palette, 0, std::vector<uint8_t>(rle.begin(), rle.begin() + 9));
  Put(cut, file);
  int32_t status = 0;
  ZDIB none;
  EXPECT_FALSE(LoadImageFile(&none, Path(cut), 0, &status));
  EXPECT_EQ(status, 303);

  // Bit fields 5-6-5 in 16 bits are decoded into 24 bits.
  std::vector<uint8_t> fields = MakeBmp(40, 2, 1, 16, 3, {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, 0,
                                        {0x00, 0xF8, 0x1F, 0x00});
  Put(ScratchFolder() + "/fields.bmp", fields);
  ZDIB decoded;
  ASSERT_TRUE(LoadImageFile(&decoded, Path(ScratchFolder() + "/fields.bmp"), 0, &status));
  EXPECT_EQ(decoded.m_bits, 24);
  EXPECT_EQ(decoded.GetColor(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(decoded.GetColor(1, 0), RGB(0, 0, 255));
}

// A progressive JPEG of 380 scans: every AC coefficient of every component in a scan of its
// own, first and then refined. Valid, but a pass over the image per scan.
std::vector<uint8_t> MakeManyScanJpeg() {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &data, &size);
  cinfo.image_width = cinfo.image_height = 16;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  std::vector<jpeg_scan_info> scans;
  scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 1});
  for (int ah = 0; ah < 2; ++ah)
    for (int c = 0; c < 3; ++c)
      for (int k = 1; k < 64; ++k) scans.push_back({1, {c, 0, 0, 0}, k, k, ah, 1 - ah});
  scans.push_back({3, {0, 1, 2, 0}, 0, 0, 1, 0});
  cinfo.scan_info = scans.data();
  cinfo.num_scans = static_cast<int>(scans.size());
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(48, 100);
  for (int y = 0; y < 16; ++y) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> out(data, data + size);
  jpeg_destroy_compress(&cinfo);
  std::free(data);
  return out;
}

TEST_F(ImageFiles, HostileProgressiveJpegsStopAtTheScanAndMemoryLimits) {
  const std::string many = ScratchFolder() + "/many_scans.jpg";
  Put(many, MakeManyScanJpeg());
  ZDIB target;
  int32_t status = 0;
  EXPECT_FALSE(LoadImageFile(&target, Path(many), 0, &status));
  EXPECT_EQ(status, 301);
  EXPECT_FALSE(target.HasPixels());

  // A progressive header of 16000 x 16000 (within the size cap) keeps 1.5 GB of coefficients:
  // beyond libjpeg's limit, refused before it is allocated.
  const std::string progressive = ScratchFolder() + "/big.jpg";
  ASSERT_EQ(std::system(("convert '" + Fixture("showcase.png") + "' -interlace JPEG '" + progressive + "'").c_str()), 0);
  std::vector<uint8_t> bytes = kit_test::ReadBytes(progressive);
  for (size_t i = 0; i + 8 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC2) {
      bytes[i + 5] = bytes[i + 7] = 0x3E;  // 16000 = 0x3E80
      bytes[i + 6] = bytes[i + 8] = 0x80;
      break;
    }
  Put(progressive, bytes);
  EXPECT_FALSE(LoadImageFile(&target, Path(progressive), 0, &status));
  EXPECT_EQ(status, 301);
}

TEST_F(ImageFiles, JpegFixtures) {
  ZDIB grey;
  LoadFixture("grey.jpg", MakeJpeg(1), &grey);
  EXPECT_EQ(grey.m_bits, 8);
  EXPECT_NE(grey.m_dibFlags & ZDIB::kFlagMonochrome, 0);
  for (int i : {0, 128, 255}) EXPECT_EQ(grey.m_palette[i].rgbGreen, i);  // (i, i, i), not the default palette
  if (ui_test::WriteFixtures()) Put(Fixture("cmyk.jpg"), MakeJpeg(4));
}

}  // namespace
