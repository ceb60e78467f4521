// The image clipboard block: its layout, a round trip of three planes, and the blocks another
// program could put under the format.
#include "canvas/image_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "canvas_test_util.h"
#include "ui_test_support.h"

namespace {

using canvas_test::Picture;

// The values are COLORREFs, with red in the low byte and blue in the third, so kRed is 0x0000FF.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

// Builds a block from a small three-plane source and reads it back into a second image. The holder
// stands for the receiving canvas: its mask and plane depths decide which planes a read takes and
// which depths it accepts.
class ImageClipboardTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    name.SetText("ZORVA_CF_7316");
    // One bit per plane: 7 takes all three, 1 takes plane 0 alone. The two depths must match those
    // given to source.Create below, or the round trip would be refused.
    holder.m_mask = 7;
    holder.m_plane1Depth = 8;
    holder.m_plane2Depth = 8;
    ASSERT_TRUE(source.Create(24, 8, 8, 3, 2));
    // SetPixel takes row, value, column. The marks sit in opposite corners, (0, 0) and (2, 1), so
    // a flipped or shifted plane shows up in the comparison.
    source.PixelPlane(0)->SetPixel(0, kRed, 0);
    source.PixelPlane(0)->SetPixel(1, kBlue, 2);
    source.PixelPlane(1)->SetPixel(0, 9, 0);
    source.PixelPlane(2)->SetPixel(1, 3, 2);
  }
  ZImageBlockResult Read(const std::vector<uint8_t>& block) {
    return ReadImageClipboardBlock(block.data(), block.size(), name, holder, &transparent, &pasted);
  }
  ZStr name;
  ZImageHolder holder;
  ZADIB source{false};
  ZADIB pasted{true};
  uint32_t transparent = 0x123456;
};

TEST_F(ImageClipboardTest, LayoutAndRoundTripOfThreePlanes) {
  const std::vector<uint8_t> block = BuildImageClipboardBlock(name, kWhite, source);
  const size_t n = 13;
  // Name, 0, colour, then "D" with a 24-bit plane, "A" and "B" with 8-bit planes.
  const size_t packed24 = 40 + 24, packed8 = 40 + 1024 + 8;  // rows of 12 and 4 bytes
  // The 8 is the zero byte, four colour bytes and three plane letters: 13 + 8 + 64 + 2 * 1072 =
  // 2229 bytes.
  ASSERT_EQ(block.size(), n + 8 + packed24 + 2 * packed8);
  EXPECT_EQ(std::string(block.begin(), block.begin() + n), "ZORVA_CF_7316");
  EXPECT_EQ(block[n], 0);
  EXPECT_EQ(block[n + 1], 0xFF);
  EXPECT_EQ(block[n + 4], 0x00);
  EXPECT_EQ(block[n + 5], 'D');
  EXPECT_EQ(block[n + 6], 40);  // biSize
  EXPECT_EQ(block[n + 6 + packed24], 'A');
  // One byte further than the sum of the planes suggests, because the letter "A" also lies in
  // between: 13 + 7 + 64 + 1072 = 1156.
  EXPECT_EQ(block[n + 7 + packed24 + packed8], 'B');
  ASSERT_EQ(Read(block), ZImageBlockResult::kRead);
  EXPECT_EQ(transparent, kWhite);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(pasted.PixelPlane(i), nullptr) << i;
    EXPECT_EQ(Picture(pasted.PixelPlane(i), {kRed, kBlue}), Picture(source.PixelPlane(i), {kRed, kBlue})) << i;
    EXPECT_NE(pasted.PixelPlane(i)->Handle(), nullptr) << i;  // drawable
  }
  // A canvas with colour only takes plane 0 and stops at "A".
  holder.m_mask = 1;
  // pasted still holds three planes from the first read, so the null plane 1 below also shows that
  // a read drops what was there before.
  ASSERT_EQ(Read(block), ZImageBlockResult::kRead);
  EXPECT_EQ(pasted.Plane(1), nullptr);
  EXPECT_EQ(pasted.PixelPlane(0)->GetColor(0, 0), kRed);
}

TEST_F(ImageClipboardTest, MalformedBlocksChangeNothing) {
  const std::vector<uint8_t> good = BuildImageClipboardBlock(name, kWhite, source);
  // d and a are where the info headers of planes 0 and 1 start, 19 and 84; the plane's letter is
  // the byte before each. Within a header, width is at +4, height at +8, bit count at +14 and
  // compression at +16.
  const size_t n = 13, d = n + 6, a = d + 64 + 1;
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
    ZImageBlockResult result;
  };
  // Writes the value low byte first, as the header fields are stored: 40000 (0x9C40) becomes 40 9C
  // 00 00.
  auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
  };
  // A block counts as foreign until its name, zero byte and whole colour are there: 17 bytes give
  // kNotImageBlock, 18 give kRefused for want of a plane. The huge size needs 120000 * 40000 = 4.8
  // billion bytes, more than 32 bits can hold.
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }, ZImageBlockResult::kNotImageBlock},
      {"name and four bytes", [&](auto& b) { b.resize(n + 4); }, ZImageBlockResult::kNotImageBlock},
      {"another name", [](auto& b) { b[0] = 'X'; }, ZImageBlockResult::kNotImageBlock},
      {"no 0 after the name", [&](auto& b) { b[n] = '_'; }, ZImageBlockResult::kNotImageBlock},
      {"name, 0 and colour only", [&](auto& b) { b.resize(n + 5); }, ZImageBlockResult::kRefused},
      {"plane 0 cut short", [&](auto& b) { b.resize(d + 50); }, ZImageBlockResult::kRefused},
      {"plane 1 cut short", [&](auto& b) { b.resize(a + 100); }, ZImageBlockResult::kRefused},
      {"no plane 0", [&](auto& b) { b[d - 1] = 'Q'; }, ZImageBlockResult::kRefused},
      {"plane 1 of another width", [&](auto& b) { put32(b, a + 4, 2); }, ZImageBlockResult::kRefused},
      {"plane 1 of another depth", [&](auto& b) { b[a + 14] = 4; }, ZImageBlockResult::kRefused},
      {"a 16-bit colour plane", [&](auto& b) { b[d + 14] = 16; }, ZImageBlockResult::kRefused},
      {"a huge claimed size", [&](auto& b) { put32(b, d + 4, 40000); put32(b, d + 8, 40000); }, ZImageBlockResult::kRefused},
      {"a negative height", [&](auto& b) { put32(b, d + 8, 0xFFFFFFFE); }, ZImageBlockResult::kRefused},
      {"a compressed plane", [&](auto& b) { b[d + 16] = 1; }, ZImageBlockResult::kRefused},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> block = good;
    c.spoil(block);
    // Set again for each case, so that a colour written before the block was rejected is caught in
    // that very case.
    transparent = 0x123456;
    EXPECT_EQ(Read(block), c.result) << c.what;
    EXPECT_EQ(transparent, 0x123456u) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pasted.Plane(i), nullptr) << c.what;
  }
  // Extra bytes after the planes are ignored; a block without its optional planes is read.
  std::vector<uint8_t> longer = good;
  longer.resize(good.size() + 100, 0xEE);
  EXPECT_EQ(Read(longer), ZImageBlockResult::kRead);
  // Ends just before the letter "A". The mask still asks for all planes, yet the missing ones are
  // no error, and plane 1 from the previous read must be gone.
  std::vector<uint8_t> colourOnly(good.begin(), good.begin() + static_cast<long>(a - 1));
  EXPECT_EQ(Read(colourOnly), ZImageBlockResult::kRead);
  EXPECT_EQ(pasted.PixelPlane(1), nullptr);
}

}  // namespace
