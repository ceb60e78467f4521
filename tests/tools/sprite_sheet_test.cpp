// The bead sprite sheet: the committed sheet is the generator's, and the layout the chart view
// reads holds.
#include "draw_sprite_sheet/sprite_sheet.h"

#include <gtest/gtest.h>

#include "tools_test_util.h"

namespace {

using namespace tools_test;

tools::PngImage CommittedSheet() {
  tools::PngImage sheet;
  tools::PngHeader header;
  std::string error;
  EXPECT_TRUE(tools::ReadPngFile((DataDir() / "sprites" / "rimg.png").string(), &sheet, &header, &error)) << error;
  return sheet;
}

// True when (x, y) lies in one of the sprites of the layout.
bool InSprite(int x, int y) {
  for (const tools::SpriteBlock& b : tools::kSpriteBlocks)
    for (tools::SpriteSet set : {tools::SpriteSet::kLinen, tools::SpriteSet::kBead, tools::SpriteSet::kAida}) {
      const int top = b.y0 + tools::SetOffset(set);
      for (int k = 0; k < 3; ++k) {
        const int left = b.x0 + k * (b.size + 1);
        if (x >= left && x < left + b.size && y >= top && y < top + b.size) return true;
      }
    }
  return false;
}

TEST(SpriteSheet, TheCommittedSheetIsTheGeneratorsDrawing) {
  const tools::PngImage sheet = CommittedSheet();
  ASSERT_EQ(sheet.channels, 1);
  ASSERT_EQ(sheet.width, tools::kSheetWidth);
  ASSERT_EQ(sheet.height, tools::kSheetHeight);
  EXPECT_TRUE(sheet.pixels == tools::DrawSpriteSheet())
      << "data/sprites/rimg.png is not what draw_sprite_sheet draws; run it again";
}

TEST(SpriteSheet, EverythingOutsideTheSpritesIsWhite) {
  const std::vector<uint8_t> sheet = tools::DrawSpriteSheet();
  for (int y = 0; y < tools::kSheetHeight; ++y)
    for (int x = 0; x < tools::kSheetWidth; ++x) {
      if (InSprite(x, y)) continue;
      ASSERT_EQ(sheet[static_cast<size_t>(y) * tools::kSheetWidth + x], 255) << x << "," << y;
    }
}

// Grey 255 and 0..5 of a bead sprite let the cloth show; everything else is shaded bead.
TEST(SpriteSheet, BeadSpritesAreRoundedAndShadedInside) {
  const std::vector<uint8_t> sheet = tools::DrawSpriteSheet();
  auto at = [&](int x, int y) { return sheet[static_cast<size_t>(y) * tools::kSheetWidth + x]; };
  for (const tools::SpriteBlock& b : tools::kSpriteBlocks) {
    SCOPED_TRACE(b.size);
    const int left = b.x0 + 2 * (b.size + 1), top = b.y0 + tools::kBeadSetOffset, s = b.size;
    for (int cx : {0, s - 1})
      for (int cy : {0, s - 1}) EXPECT_EQ(at(left + cx, top + cy), 255) << "corner " << cx << "," << cy;
    int shaded = 0;
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x) {
        const int g = at(left + x, top + y);
        EXPECT_TRUE(g == 255 || (g >= 6 && g <= 254)) << x << "," << y << ": " << g;
        shaded += g != 255;
      }
    // Only the rounded corners are left out.
    EXPECT_GE(shaded, s * s - 12);
    for (int y = 1; y < s - 1; ++y) EXPECT_NE(at(left + s / 2, top + y), 255);
    // The cross stitches are shaded floss on a transparent ground.
    for (int set : {0, tools::kAidaSetOffset}) {
      const int stitchTop = b.y0 + set;
      EXPECT_GE(at(left + s / 2, stitchTop + s / 2), 6);
      EXPECT_LE(at(left + s / 2, stitchTop + s / 2), 254);
      EXPECT_EQ(at(left + s / 2, stitchTop), 255);
    }
  }
}

// The sheet enlarged eight times, to be looked at when it changes.
TEST(SpriteSheet, EnlargedReference) {
  const tools::PngImage sheet = CommittedSheet();
  ASSERT_EQ(sheet.width, tools::kSheetWidth);
  ExpectReference(tools::EnlargeGrey(sheet, 8), "sprites/rimg_x8.png");
}

}  // namespace
