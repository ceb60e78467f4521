// The built data pack as the editor reads it: the bead sprite sheet and the colour maps through
// the image file reader.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas/image_files.h"
#include "foundation/doc_pack.h"
#include "graphics/dib.h"
#include "imagekit/codec.h"
#include "ui_test_support.h"

namespace {

namespace fs = std::filesystem;

class BuiltPack : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    scratch_ = fs::temp_directory_path() / ("tavelo-built-pack-" + std::to_string(::getpid()));
    fs::create_directories(scratch_);
  }
  void TearDown() override {
    fs::remove_all(scratch_);
    UiTest::TearDown();
  }
  // Extracts an entry of the pack beside the test program, as the editor does beside itself.
  std::string Extract(const char* entry) {
    const std::string pack = std::string(TAVELO_TEST_BIN) + "/ZRV7316.DAT";
    const std::string target = (scratch_ / entry).string();
    uint16_t user = 1;
    int32_t code = -1;
    EXPECT_TRUE(ExtractDocPackEntry(ZStr(target.c_str()), &user, ZStr(pack.c_str()), ZStr(entry), &code)) << entry;
    EXPECT_EQ(code, 0);
    return target;
  }
  fs::path scratch_;
};

// Start-up reads "RIMG" as a PNG into the chart view's 8-bit sprite sheet.
TEST_F(BuiltPack, SpriteSheetLoadsAsEightBitGrey) {
  ZDIB sheet;
  int32_t status = 0;
  ASSERT_TRUE(LoadImageFile(&sheet, ZStr(Extract("RIMG").c_str()), kImageTypePng, &status)) << status;
  EXPECT_EQ(status, kImageIoDone);
  ASSERT_EQ(sheet.Header()->biBitCount, 8);
  EXPECT_EQ(sheet.Header()->biWidth, 164);
  EXPECT_EQ(std::abs(sheet.Header()->biHeight), 112);
  for (uint32_t i = 0; i < 256; i += 51) EXPECT_EQ(sheet.PaletteColor(i), RGB(i, i, i)) << i;
  // The greys as the source holds them, rows counted from the top.
  std::vector<uint8_t> bytes;
  {
    const fs::path source = fs::path(TAVELO_SOURCE_DIR) / "data" / "sprites" / "rimg.png";
    FILE* f = std::fopen(source.string().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    uint8_t buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  imagekit::Image source;
  ASSERT_EQ(imagekit::Decode(bytes, imagekit::kPng, &source), imagekit::Result::kOk);
  int differing = 0;
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 164; ++x) differing += sheet.GetPixel(x, y) != source.Row(y)[x];
  EXPECT_EQ(differing, 0);
  // Spot checks of the layout: white around the sprites, the bead at size 20 shaded, its corner clear.
  EXPECT_EQ(sheet.GetPixel(0, 0), 255u);
  EXPECT_EQ(sheet.GetPixel(144, 39), 255u);
  EXPECT_LT(sheet.GetPixel(154, 49), 255u);
}

// A bead palette's map is its own grid: pixel (c, r) is cell (c, r); the Delica one has 14 x 16.
TEST_F(BuiltPack, ColourMapsLoadAsTwentyFourBitGrids) {
  for (const char* entry : {"C31", "C41"}) {
    SCOPED_TRACE(entry);
    ZDIB map;
    int32_t status = 0;
    ASSERT_TRUE(LoadImageFile(&map, ZStr(Extract(entry).c_str()), kImageTypePng, &status)) << status;
    EXPECT_EQ(map.Header()->biBitCount, 24);
    EXPECT_EQ(map.Header()->biWidth, std::string(entry) == "C31" ? 14 : 13);
    EXPECT_EQ(std::abs(map.Header()->biHeight), std::string(entry) == "C31" ? 16 : 12);
    for (int y = 0; y < std::abs(map.Header()->biHeight); ++y)
      for (int x = 0; x < map.Header()->biWidth; ++x) {
        const COLORREF c = map.GetPixel24(x, y);
        EXPECT_NE(c, 0u);
        EXPECT_NE(c, 0xFFFFFFu);
      }
  }
}

}  // namespace
