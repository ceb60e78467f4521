// The icon strip with a small strip bitmap of the tests' own: cells of 6 x 6 pixels, each image
// inside a one-pixel margin with its mask in the cell to its right.
#include <string>
#include <vector>

#include "controls_test_util.h"
#include "graphics/dib.h"
#include "graphics/memory_dc.h"
#include "platform/embedded_resources.h"
#include "toolkit/icon_strip.h"

using namespace controls_test;

namespace {

constexpr int kCell = 6;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000, kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;

// The strip: 3 cells wide, 2 rows. Row 1: a red plus (image) and its mask; row 2: a blue
// square and its mask. Pixels are 0x00RRGGBB, top-down.
std::vector<uint32_t> StripPixels(int* width, int* height) {
  *width = 3 * kCell;
  *height = 2 * kCell;
  std::vector<uint32_t> px(static_cast<size_t>(*width) * *height, kWhite);
  auto set = [&](int x, int y, uint32_t v) { px[static_cast<size_t>(y) * *width + x] = v; };
  // The 4 x 4 inside of cell (row, column) from (1 + 6 (column - 1), 1 + 6 (row - 1)).
  for (int i = 0; i < 4; ++i) {
    set(1 + 1, 1 + i, kRed);           // plus, vertical stroke at x 1 of the inside
    set(1 + i, 1 + 1, kRed);           // horizontal stroke at y 1
    set(7 + 1, 1 + i, kBlack);         // its mask
    set(7 + i, 1 + 1, kBlack);
    for (int j = 1; j < 3; ++j) {
      set(1 + i, 7 + j, kBlue);        // a 4 x 2 bar in row 2
      set(7 + i, 7 + j, kBlack);
    }
  }
  return px;
}

// A 24-bit bottom-up BMP file of the pixels.
std::vector<uint8_t> Bmp(const std::vector<uint32_t>& px, int w, int h) {
  const int stride = (w * 3 + 3) & ~3;
  const int size = 14 + 40 + stride * h;
  std::vector<uint8_t> out(static_cast<size_t>(size), 0);
  auto put16 = [&](int at, int v) { out[at] = v & 0xFF, out[at + 1] = (v >> 8) & 0xFF; };
  auto put32 = [&](int at, int v) { put16(at, v & 0xFFFF), put16(at + 2, (v >> 16) & 0xFFFF); };
  out[0] = 'B', out[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  put16(26, 1);
  put16(28, 24);
  put32(34, stride * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = px[static_cast<size_t>(y) * w + x];
      uint8_t* p = &out[54 + static_cast<size_t>(h - 1 - y) * stride + 3 * x];
      p[0] = v & 0xFF, p[1] = (v >> 8) & 0xFF, p[2] = (v >> 16) & 0xFF;
    }
  return out;
}

// A 32-bit green canvas to draw cells on.
class Canvas {
 public:
  Canvas() {
    dc.CreateCompatible(nullptr);
    dib.CreateOnDC(&dc, 32, 20, 20);
    dc.KeepBitmap(&dib);
    RECT all{0, 0, 20, 20};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc.Hdc(), &all, green);
    DeleteObject(green);
  }
  uint32_t At(int x, int y) { return Rgb(dib.GetColor(x, y)); }
  std::vector<uint32_t> All() {
    std::vector<uint32_t> v;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) v.push_back(At(x, y));
    return v;
  }
  ZDIB dib{true};
  ZMemDC dc;
};

class IconStripTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    int w = 0, h = 0;
    const std::vector<uint32_t> px = StripPixels(&w, &h);
    const std::vector<uint8_t> bmp = Bmp(px, w, h);
    tavelo::platform::RegisterEmbeddedResource(IMAGE_BITMAP, "TEST_STRIP", bmp.data(), bmp.size());
  }
};

}  // namespace

TEST_F(IconStripTest, ACellIsDrawnMaskedOverTheBackground) {
  ZIconStrip strip(2);
  ASSERT_TRUE(strip.LoadStrip("TEST_STRIP", 1, kCell));
  Canvas canvas;
  strip.DrawCell(1, 1, &canvas.dc, 1, 5, 5);
  // A 4 x 4 cell at (5, 5): the plus in red, everything else still green.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool plus = (x == 6 && y >= 5 && y <= 8) || (y == 6 && x >= 5 && x <= 8);
      EXPECT_EQ(canvas.At(x, y), plus ? kRed : kGreen) << x << "," << y;
    }
  Canvas bar;
  strip.DrawCell(1, 2, &bar.dc, 1, 0, 0);
  EXPECT_EQ(bar.At(0, 1), kBlue);
  EXPECT_EQ(bar.At(3, 2), kBlue);
  EXPECT_EQ(bar.At(0, 0), kGreen);
  EXPECT_EQ(bar.At(0, 3), kGreen);
}

TEST_F(IconStripTest, ColumnAndRowZeroCountAsOne) {
  ZIconStrip strip(1);
  ASSERT_TRUE(strip.LoadStrip("TEST_STRIP", 1, kCell));
  Canvas a, b, c;
  strip.DrawCell(1, 1, &a.dc, 0, 2, 2);
  strip.DrawCell(1, 1, &b.dc, 1, 2, 2);
  strip.DrawCell(1, 0, &c.dc, 0, 2, 2);
  EXPECT_EQ(a.All(), b.All());
  EXPECT_EQ(c.All(), b.All());
  EXPECT_NE(b.All(), Canvas().All());
}

TEST_F(IconStripTest, EmptyAndOutOfRangeSlotsAndCellsDrawNothing) {
  ZIconStrip strip(2);
  ASSERT_TRUE(strip.LoadStrip("TEST_STRIP", 1, kCell));
  const std::vector<uint32_t> untouched = Canvas().All();
  struct Case {
    int slot, row, column;
  } cases[] = {{2, 1, 1}, {3, 1, 1}, {0, 1, 1}, {-1, 1, 1},
               // Column 3's mask would be a fourth cell; row 3 lies below the bitmap.
               {1, 1, 3}, {1, 3, 1}, {1, -1, 1}, {1, 1, -2}, {1, 1, 1 << 30}, {1, 1 << 30, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slot << " " << c.row << " " << c.column);
    Canvas canvas;
    strip.DrawCell(c.slot, c.row, &canvas.dc, c.column, 2, 2);
    EXPECT_EQ(canvas.All(), untouched);
  }
  // Column 2 still fits: its image is the first mask, its mask the third cell.
  Canvas second;
  strip.DrawCell(1, 1, &second.dc, 2, 2, 2);
  EXPECT_NE(second.All(), untouched);
}

TEST_F(IconStripTest, LoadingRefusesBadSlotsAndReplacesTheOldBitmap) {
  ZIconStrip strip(2);
  EXPECT_FALSE(strip.LoadStrip("TEST_STRIP", 0, kCell));
  EXPECT_FALSE(strip.LoadStrip("TEST_STRIP", 3, kCell));
  // A missing resource leaves cells without a bitmap: nothing is drawn from them.
  EXPECT_FALSE(strip.LoadStrip("NO_SUCH_STRIP", 2, kCell));
  ASSERT_NE(strip.Slot(2), nullptr);
  EXPECT_EQ(strip.Slot(2)->bitmap.Handle(), nullptr);
  Canvas canvas;
  strip.DrawCell(2, 1, &canvas.dc, 1, 0, 0);
  EXPECT_EQ(canvas.All(), Canvas().All());
  ASSERT_TRUE(strip.LoadStrip("TEST_STRIP", 1, kCell));
  const int live = GdiCounters().liveHandles;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(strip.LoadStrip("TEST_STRIP", 1, kCell));
  EXPECT_EQ(GdiCounters().liveHandles, live);
  EXPECT_EQ(strip.Slot(1)->cellWidth, kCell);
  EXPECT_EQ(strip.Slot(1)->cellOffset, 1);
  strip.Clear();
  EXPECT_EQ(strip.SlotCount(), 0);
  EXPECT_EQ(GdiCounters().liveHandles, live - 1);
}
