// The bead pixel routines: sprite blocks, TintSprite on a synthetic sheet, the mark box.
#include <gtest/gtest.h>

#include "chart/bead_drawing.h"
#include "graphics/dib.h"

namespace {

// An 8-bit grey sheet whose columns 0..3 hold `cloth` and 8..11 `bead`, four rows high.
void MakeSheet(ZDIB* sheet, int cloth, int bead) {
  ASSERT_TRUE(sheet->AllocStorage(8, 12, 4));
  for (int i = 0; i < 256; ++i) sheet->m_palette[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 12; ++x) sheet->SetPixel(y, x < 4 ? cloth : (x >= 8 ? bead : 77), x);
}

COLORREF Shade(int level, COLORREF c) {
  return RGB((level * GetRValue(c)) >> 8, (level * GetGValue(c)) >> 8, (level * GetBValue(c)) >> 8);
}

constexpr COLORREF kBead = RGB(0xC0, 0x80, 0x40);
constexpr COLORREF kCloth = RGB(0xFF, 0xF0, 0xE0);
constexpr COLORREF kUntouched = RGB(1, 2, 3);

TEST(TintSprite, TransparentLevelsShowTheCloth) {
  struct Case {
    int bead;
    bool drawBead;
    COLORREF want;
  };
  const int cloth = 200;
  const COLORREF clothPixel = Shade(230, kCloth);
  const Case cases[] = {
      {0, true, clothPixel},   {5, true, clothPixel},   {6, true, Shade(36, kBead)},
      {100, true, Shade(130, kBead)}, {225, true, Shade(255, kBead)}, {254, true, Shade(255, kBead)},
      {255, true, clothPixel}, {100, false, clothPixel},
  };
  for (const Case& c : cases) {
    ZDIB sheet, target;
    MakeSheet(&sheet, cloth, c.bead);
    ASSERT_TRUE(target.AllocStorage(24, 4, 4));
    TintSprite(&target, kBead, kCloth, sheet, 8, 0, c.drawBead, 0, 0, 3, 3, 0, 0, 3, 3);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(target.GetPixel(x, y), c.want) << c.bead << " at " << x << "," << y;
  }
  // The cloth level is lifted by 30 and capped at 255 too.
  ZDIB sheet, target;
  MakeSheet(&sheet, 240, 0);
  ASSERT_TRUE(target.AllocStorage(32, 2, 2));
  TintSprite(&target, kBead, kCloth, sheet, 8, 0, true, 0, 0, 1, 1, 0, 0, 3, 3);
  EXPECT_EQ(target.GetPixel(1, 1), Shade(255, kCloth));
}

TEST(TintSprite, SamplesByNearestNeighbourAndClipsToTheTarget) {
  // A sheet whose bead column x holds level 10 + 20x; a 4-pixel sprite drawn 8 wide and 2 high.
  ZDIB sheet;
  ASSERT_TRUE(sheet.AllocStorage(8, 6, 4));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) sheet.SetPixel(y, 10 + 20 * x + 40 * y, x);
  ZDIB target;
  ASSERT_TRUE(target.AllocStorage(24, 6, 3));
  target.Fill(kUntouched);
  // Target from x = -2 to 5 (two columns left of the bitmap), y = 1 to 2; the sprite rectangle
  // reaches past the sheet's last column and is clipped there: columns 2..5, rows 0..3.
  TintSprite(&target, RGB(255, 255, 255), 0, sheet, 0, 0, true, -2, 1, 5, 2, 2, 0, 9, 3);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(target.GetPixel(x, 0), kUntouched) << x;
  for (int x = 0; x < 6; ++x) {
    const int column = 2 + (x + 2) / 2;  // u = 4 / 8
    for (int y = 1; y <= 2; ++y) {
      const int row = (y - 1) * 2;  // v = 4 / 2
      const int level = std::min(10 + 20 * column + 40 * row + 30, 255);
      EXPECT_EQ(target.GetPixel(x, y), Shade(level, RGB(255, 255, 255))) << x << "," << y;
    }
  }
  // Offsets past the sheet read its edge; nothing is read outside it.
  TintSprite(&target, RGB(255, 255, 255), 0, sheet, 100, 100, true, 0, 0, 0, 0, 0, 0, 1, 1);
  EXPECT_EQ(target.GetPixel(0, 0), Shade(10 + 20 * 5 + 30, RGB(255, 255, 255)));
}

TEST(TintSprite, DrawsNothingFromASheetThatIsNot8Bits) {
  ZDIB sheet, target;
  ASSERT_TRUE(sheet.AllocStorage(24, 12, 4));
  sheet.Fill(RGB(100, 100, 100));
  ASSERT_TRUE(target.AllocStorage(24, 4, 4));
  target.Fill(kUntouched);
  TintSprite(&target, kBead, kCloth, sheet, 8, 0, true, 0, 0, 3, 3, 0, 0, 3, 3);
  EXPECT_EQ(target.GetPixel(2, 2), kUntouched);
  ZDIB empty;
  TintSprite(&target, kBead, kCloth, empty, 8, 0, true, 0, 0, 3, 3, 0, 0, 3, 3);
  EXPECT_EQ(target.GetPixel(2, 2), kUntouched);
}

TEST(SpriteBlocks, ByMagnificationAndSet) {
  struct Case {
    int magnification;
    bool beadLook;
    int sheetType;
    int x0, y0, size;
  };
  const Case cases[] = {
      {1, false, 0, 0, 0, 0},    {2, false, 0, 1, 1, 4},    {3, false, 0, 1, 6, 6},
      {4, false, 0, 22, 1, 8},   {5, false, 0, 1, 13, 10},  {6, false, 0, 1, 24, 12},
      {7, false, 0, 51, 1, 14},  {8, false, 0, 51, 16, 16}, {9, false, 0, 102, 1, 20},
      {14, false, 0, 102, 1, 20}, {10, true, 1, 102, 39, 20}, {6, false, 1, 1, 100, 12},
      {2, true, 0, 1, 39, 4},
  };
  for (const Case& c : cases) {
    const ZSpriteBlock b = GetSpriteBlock(c.magnification, c.beadLook, c.sheetType);
    EXPECT_EQ(b.x0, c.x0) << c.magnification;
    EXPECT_EQ(b.y0, c.y0) << c.magnification;
    EXPECT_EQ(b.size, c.size) << c.magnification;
  }
  EXPECT_EQ(GetSpriteBlock(10, false, 0).ClothB(), 21);
  EXPECT_EQ(GetSpriteBlock(10, false, 0).Bead(), 42);
}

TEST(MarkBox, TwoSmallerUpToTenPixelsFourAbove) {
  EXPECT_EQ(MarkBoxSide(10.0), 8);
  EXPECT_EQ(MarkBoxSide(12.0), 8);
  EXPECT_EQ(MarkBoxSide(10.5), 6);
  EXPECT_EQ(MarkBoxSide(4.0), 2);
  EXPECT_EQ(MarkBoxSide(2.0), 1);
  EXPECT_EQ(MarkBoxSide(28.0), 24);
}

}  // namespace
