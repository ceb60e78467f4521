// The canvas image planes: creation and copies of ZADIB, the padded floating buffers, the
// floating mask with the cut half cells of the offset layouts, masked stamping and drawing.
#include "canvas/image_planes.h"

#include <gtest/gtest.h>

#include "canvas_test_util.h"
#include "graphics/memory_dc.h"
#include "ui_test_support.h"

namespace {

using canvas_test::Picture;
using canvas_test::Rows;

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

class ImagePlanesTest : public ui_test::UiTest {
 protected:
  void TearDown() override {
    SetPlaneAllocationFailureAfter(-1);
    UiTest::TearDown();
  }
};

TEST_F(ImagePlanesTest, CreateMakesThePlanesOfTheNonZeroDepths) {
  struct Case {
    int d0, d1, d2;
    int32_t mask;
    ZSize size;
  };
  const Case cases[] = {
      {24, 0, 0, 1, {5, 4}},
      {24, 8, 0, 3, {5, 4}},
      {8, 8, 16, 7, {5, 4}},
      {0, 8, 0, 3, {0, 0}},  // bit 0 is forced: an object without pixels
  };
  for (const Case& c : cases) {
    ZADIB image(true);
    EXPECT_TRUE(image.Create(c.d0, c.d1, c.d2, 5, 4));
    EXPECT_EQ(image.m_mask, c.mask) << c.d0 << c.d1 << c.d2;
    EXPECT_EQ(image.GetSize().w, c.size.w);
    EXPECT_EQ(image.GetSize().h, c.size.h);
    ASSERT_NE(image.Plane(0), nullptr);
    EXPECT_EQ(image.Plane(2) != nullptr, c.d2 != 0);
    // A new image is white in plane 0 and 0 in the others.
    if (c.d0) {
      EXPECT_EQ(image.PixelPlane(0)->GetPixel(4, 3), c.d0 == 24 ? kWhite : 0xFFu);
    }
    if (c.d1) {
      EXPECT_EQ(image.PixelPlane(1)->GetPixel(2, 2), 0u);
    }
    if (c.d2) {
      EXPECT_EQ(image.PixelPlane(2)->GetPixel(2, 2), 0u);
    }
  }
}

TEST_F(ImagePlanesTest, AFailedPlaneLeavesNoPlanesAndKeepsTheMask) {
  ZADIB image(true);
  SetPlaneAllocationFailureAfter(1);  // plane 0 made, plane 1 refused
  EXPECT_FALSE(image.Create(24, 8, 8, 5, 4));
  EXPECT_EQ(image.m_mask, 7);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(image.Plane(i), nullptr) << i;
  EXPECT_EQ(image.GetSize().w, 0);
}

TEST_F(ImagePlanesTest, CopyFromCopiesThePlanesBothHaveAndTakesTheMask) {
  ZADIB source(false), target(true);
  ASSERT_TRUE(source.Create(24, 8, 0, 3, 2));
  source.Fill(kRed, 9, 0);
  ASSERT_TRUE(target.Create(24, 0, 8, 6, 6));
  EXPECT_TRUE(target.CopyFrom(source, true));
  EXPECT_EQ(target.m_mask, 3);
  EXPECT_EQ(target.GetSize().w, 3);
  EXPECT_EQ(target.PixelPlane(0)->GetColor(2, 1), kRed);
  EXPECT_EQ(target.Plane(1), nullptr);               // not present in the target
  EXPECT_EQ(target.PixelPlane(2)->m_width, 6);       // not present in the source: left alone
  EXPECT_NE(target.PixelPlane(0)->Handle(), nullptr);  // kept drawable
  EXPECT_TRUE(target.IsSection());
  // Without keeping, the planes and the flag follow the source.
  EXPECT_TRUE(target.CopyFrom(source));
  EXPECT_EQ(target.PixelPlane(0)->Handle(), nullptr);
  EXPECT_FALSE(target.IsSection());
}

TEST_F(ImagePlanesTest, RegionsExtractPasteAndClearEmptyCells) {
  ZADIB image(false);
  ASSERT_TRUE(image.Create(24, 8, 0, 4, 3));
  image.PixelPlane(0)->SetPixel(0, kRed, 0);
  image.PixelPlane(1)->SetPixel(0, 7, 0);
  image.PixelPlane(0)->SetPixel(2, kBlue, 3);
  // Outside the source the edge pixels are read.
  ZADIB part(false);
  ASSERT_TRUE(part.ExtractRect(image, ZRect{-1, -1, 1, 0}));
  EXPECT_EQ(Picture(part.PixelPlane(0), {kRed, kBlue}), Rows({"AA.", "AA."}));
  EXPECT_EQ(Picture(part.PixelPlane(1)), Rows({"77.", "77."}));
  // A pasted region of another depth stores the colour as the raw value.
  ZADIB wide(false);
  ASSERT_TRUE(wide.Create(24, 16, 0, 3, 2));
  wide.PasteRegion(image, 1, 0, ZRect{3, 2, 3, 2});
  EXPECT_EQ(wide.PixelPlane(0)->GetColor(1, 0), kBlue);
  wide.PasteRegion(image, 0, 1, ZRect{0, 0, 0, 0});
  EXPECT_EQ(wide.PixelPlane(1)->GetPixel(0, 1), image.PixelPlane(1)->PaletteColor(7) & 0xFFFF);
  // Empty cells (plane 1 = 0) take the colour.
  image.ClearEmptyCells(kBlue);
  EXPECT_EQ(Picture(image.PixelPlane(0), {kRed, kBlue}), Rows({"ABBB", "BBBB", "BBBB"}));
  EXPECT_EQ(ZADIB::ReplaceColor(&image, kRed, kWhite, false), 1);
  EXPECT_EQ(image.PixelPlane(0)->GetColor(0, 0), kWhite);
  ZADIB::ReplaceColor(&image, kBlue, kRed, true);
  EXPECT_EQ(Picture(image.PixelPlane(0), {kRed, kBlue}), Rows({".AAA", "AAAA", "AAAA"}));
}

TEST_F(ImagePlanesTest, PaddedFloatingExtents) {
  struct Case {
    int n, s, padded;
  };
  const Case cases[] = {{1, 1, 33}, {10, 2, 33}, {31, 1, 33}, {31, 2, 65}, {32, 1, 65},
                        {32, 2, 65}, {63, 2, 97}, {64, 1, 97}, {100, 2, 129}};
  for (const Case& c : cases) EXPECT_EQ(PaddedFloatingExtent(c.n, c.s), c.padded) << c.n << "," << c.s;
  ZImageHolder holder;
  holder.m_mask = 7;
  holder.m_plane1Depth = 8;
  holder.m_plane2Depth = 8;
  ASSERT_TRUE(holder.AllocFloating(32, 10, ZCellLayout{2, 0, 0}));
  EXPECT_EQ(holder.m_floating.GetSize().w, 65);
  EXPECT_EQ(holder.m_floating.GetSize().h, 33);
  EXPECT_EQ(holder.m_floatingMask->m_width, 65);
  EXPECT_EQ(holder.m_floatingMask->GetPixel(64, 32), 0u);  // all opaque until built
  EXPECT_EQ(holder.m_floating.m_mask, 7);
}

// The cut half cells at the edges of a lifted rectangle, by layout, parity, a start at an odd
// position and an odd height: 8 x 4 (or 8 x 5) pixels of four cell columns.
TEST_F(ImagePlanesTest, FloatingMaskMarksTheCutHalfCells) {
  struct Case {
    int layout, parity;
    ZRect rect;
    std::string mask;
  };
  const Case cases[] = {
      {1, 0, {0, 0, 7, 3}, Rows({"..##..##", "........", "........", "..##..##"})},
      {1, 0, {0, 1, 7, 4}, Rows({"##..##..", "........", "........", "##..##.."})},
      {1, 1, {0, 0, 7, 3}, Rows({"##..##..", "........", "........", "##..##.."})},
      {1, 0, {0, 0, 7, 4}, Rows({"..##..##", "........", "........", "........", "##..##.."})},
      {1, 0, {2, 0, 9, 3}, Rows({"##..##..", "........", "........", "##..##.."})},
      {0, 0, {0, 1, 7, 4}, Rows({"........", "........", "........", "........"})},
      {2, 0, {0, 0, 3, 7}, Rows({"....", "....", "#..#", "#..#", "....", "....", "#..#", "#..#"})},
      {2, 0, {1, 0, 3, 7}, Rows({"#..", "#..", "..#", "..#", "#..", "#..", "..#", "..#"})},
  };
  for (const Case& c : cases) {
    ZImageHolder holder;
    ZADIB source(false);
    ASSERT_TRUE(source.Create(24, 0, 0, 12, 12));
    source.Fill(kRed, 0, 0);
    const ZCellLayout cells{2, c.layout, c.parity};
    ASSERT_TRUE(holder.MakeFloating(source, kWhite, true, c.rect, cells));
    EXPECT_EQ(Picture(holder.m_floatingMask.get(), 0, 0, c.rect.Width() - 1, c.rect.Height() - 1), c.mask)
        << "layout " << c.layout << " parity " << c.parity << " at " << c.rect.left << "," << c.rect.top;
    // Masked pixels are black.
    EXPECT_EQ(Picture(holder.m_floating.PixelPlane(0), 0, 0, c.rect.Width() - 1, c.rect.Height() - 1, {kRed, 0}),
              [&] {
                std::string s = c.mask;
                for (char& ch : s) ch = ch == '#' ? 'B' : ch == '.' ? 'A' : ch;
                return s;
              }());
  }
}

TEST_F(ImagePlanesTest, TransparentPixelsStampNothing) {
  ZImageHolder holder;
  holder.m_mask = 3;
  holder.m_plane1Depth = 8;
  ZADIB source(false);
  ASSERT_TRUE(source.Create(24, 8, 0, 4, 2));
  source.Fill(kWhite, 0, 0);
  source.PixelPlane(0)->SetPixel(0, kRed, 1);
  source.PixelPlane(1)->SetPixel(0, 5, 1);
  source.PixelPlane(1)->SetPixel(1, 6, 2);  // white pixel with a value: transparent all the same
  ASSERT_TRUE(holder.MakeFloating(source, kWhite, false, ZRect{0, 0, 3, 1}, ZCellLayout{}));
  EXPECT_EQ(Picture(holder.m_floatingMask.get(), 0, 0, 3, 1), Rows({"#.##", "####"}));
  EXPECT_EQ(Picture(holder.m_floating.PixelPlane(1), 0, 0, 3, 1), Rows({".5..", "...."}));
  // Stamped onto another image, only the opaque pixel arrives.
  ZADIB target(false);
  ASSERT_TRUE(target.Create(24, 8, 0, 4, 2));
  target.Fill(kBlue, 2, 0);
  for (int i = 0; i < 2; ++i)
    PasteMaskedPlane(target.PixelPlane(i), holder.m_floating.PixelPlane(i), holder.m_floatingMask.get(), 0, 0, 3, 1, 0, 0);
  EXPECT_EQ(Picture(target.PixelPlane(0), {kRed, kBlue}), Rows({"BABB", "BBBB"}));
  EXPECT_EQ(Picture(target.PixelPlane(1)), Rows({"2522", "2222"}));
  // Cleared transparent pixels take the background values again.
  const uint32_t background[3] = {kWhite, 0, 0};
  holder.ClearMaskedFloating(background);
  EXPECT_EQ(holder.m_floating.PixelPlane(0)->GetColor(0, 0), kWhite);
  EXPECT_EQ(holder.m_floating.PixelPlane(0)->GetColor(1, 0), kRed);
}

TEST_F(ImagePlanesTest, StretchDrawMaskedLeavesTransparentPixelsAlone) {
  ZImageHolder holder;
  ZADIB source(false);
  ASSERT_TRUE(source.Create(24, 0, 0, 2, 1));
  source.PixelPlane(0)->SetPixel(0, kRed, 1);
  ASSERT_TRUE(holder.MakeFloating(source, kWhite, false, ZRect{0, 0, 1, 0}, ZCellLayout{}));
  ZMemDC dc;
  ZDIB surface(true);
  ASSERT_TRUE(dc.CreateCompatible(nullptr));
  ASSERT_TRUE(surface.CreateOnDC(&dc, 32, 4, 2));
  surface.Fill(kBlue);
  dc.KeepBitmap(&surface);
  StretchDrawMasked(&dc, ZRect{0, 0, 3, 1}, holder.m_floatingMask.get(), holder.m_floating.PixelPlane(0), ZRect{0, 0, 1, 0});
  ::GdiFlush();
  EXPECT_EQ(Picture(&surface, {kRed, kBlue}), Rows({"BBAA", "BBAA"}));
}

}  // namespace
