// Raster primitives on bitmap planes, each with the argument order it is declared with.
#include <gtest/gtest.h>

#include <string>

#include "foundation/mixed_string.h"
#include "graphics/dib.h"
#include "graphics/raster.h"
#include "graphics_test_util.h"

using gtest_graphics::Rows;

namespace {

// An 8-bit plane of zeros.
struct Plane {
  ZDIB dib;
  Plane(int w, int h) {
    dib.Create(8, w, h);
    dib.Fill(0);
  }
  std::string Row(int y) const {
    std::string s;
    for (int x = 0; x < dib.m_width; ++x) s += static_cast<char>('0' + dib.GetPixel(x, y));
    return s;
  }
  std::string Picture() const {
    std::string s;
    for (int y = 0; y < dib.m_height; ++y) s += Row(y) + "\n";
    return s;
  }
};

}  // namespace

TEST(Raster, ParseLinePattern) {
  struct Case {
    const char* text;
    uint32_t pattern, length;
  } cases[] = {
      {"1111", 0xF, 0xF},
      {"1100", 0x3, 0xF},
      {"101", 0x5, 0x7},
      {"0", 0x0, 0x1},
      {nullptr, 0xFF, 0xFF},
      {"", 0xFF, 0xFF},
      {"111111111111111111111111111111110000", 0xFFFFFFFF, 0xFFFFFFFF},  // 32 read
  };
  for (const Case& c : cases) {
    uint32_t p = 0, l = 0;
    ParseLinePattern(c.text, &p, &l);
    EXPECT_EQ(p, c.pattern) << (c.text ? c.text : "null");
    EXPECT_EQ(l, c.length) << (c.text ? c.text : "null");
  }
  uint32_t p = 0, l = 0;
  const ZStr text("1100");
  ParseLinePattern(&text, &p, &l);
  EXPECT_EQ(p, 0x3u);
  EXPECT_EQ(l, 0xFu);
}

TEST(Raster, DottedAndDashedLines) {
  Plane p(12, 6);
  DrawDibDottedHLine(0, 0, &p.dib, 2, 1, 2);  // x0, y, target, x1, first, second
  DrawDibDottedHLine(5, 1, &p.dib, 3, 1, 2);  // ends ordered
  DrawDibDashedHLine(0, 2, &p.dib, 9, 1, 2);
  DrawDibDottedVLine(0, 11, &p.dib, 4, 1, 2);  // y0, x, target, y1
  DrawDibDashedVLine(0, 10, &p.dib, 5, 1, 2);
  EXPECT_EQ(p.Picture(), Rows({"121000000011", "000121000012", "112211221121", "000000000022",
                               "000000000011", "000000000010"}));
}

TEST(Raster, DashedFrameRunsItsDashesDiagonally) {
  Plane p(8, 8);
  DrawDibDashedFrame(&p.dib, 2, 0, 0, 7, 7, 1);  // target, second, rectangle, first
  // The two lines of each side start one pixel apart; the top-left corner pixel stays.
  EXPECT_EQ(p.Picture(), Rows({"01122111", "11221111", "12000012", "22000022", "21000021",
                               "11000011", "11122112", "11221122"}));
}

TEST(Raster, DotsSpansAndRectangles) {
  Plane p(8, 6);
  PutDibDot(&p.dib, 1, 0, 0, 2);  // target, value, x, y, dot size
  PutDibDot(&p.dib, 2, 3, 0, 1);
  PutDibDot(&p.dib, 3, 7, 5, 2);  // the block's outside part is ignored
  DrawDibDotSpan(1, 4, &p.dib, 1, 2, 2);  // dot columns 1..2 in dot row 1
  FillDibRect(&p.dib, 5, 0, 4, 1, 5);
  EXPECT_EQ(p.Picture(), Rows({"11020000", "11000000", "00444400", "00444400", "55000000",
                               "55000003"}));
  // A 4-bit plane: only the addressed nibbles change.
  ZDIB d4;
  ASSERT_TRUE(d4.Create(4, 4, 1));
  d4.Fill(0x9);
  FillDibRect(&d4, 0x3, 1, 0, 2, 0);
  EXPECT_EQ(d4.m_pixels[0], 0x93);
  EXPECT_EQ(d4.m_pixels[1], 0x39);
}

TEST(Raster, PatternLines) {
  uint32_t pattern, length;
  ParseLinePattern("101", &pattern, &length);
  Plane p(12, 5);
  DrawDibPatternLine(&p.dib, 1, 1, pattern, length, 0, 0, 11, 0);
  // Points 0, 2, 3, 5, 6, 8, ...: the pattern restarts every three points.
  EXPECT_EQ(p.Row(0), "101101101101");
  // A single point is set even when the pattern's first bit is 0.
  DrawDibPatternLine(&p.dib, 2, 1, 0x2, 0x3, 4, 2, 4, 2);
  EXPECT_EQ(p.Row(2), "000020000000");
  // Dot size 2 works on the 2 x 2 grid; a steep line steps its minor axis.
  Plane q(8, 8);
  DrawDibPatternLine(&q.dib, 1, 2, 0xFF, 0xFF, 0, 0, 7, 0);
  DrawDibPatternLine(&q.dib, 2, 1, 0xFF, 0xFF, 0, 3, 2, 7);
  EXPECT_EQ(q.Picture(), Rows({"11111111", "11111111", "00000000", "20000000", "02000000",
                               "02000000", "00200000", "00200000"}));
}

TEST(Raster, PatternFrames) {
  Plane p(6, 6);
  FrameDibPattern(1, 0xFF, 0xFF, &p.dib, 1, 0, 0, 5, 4);  // dot size, length, pattern, ...
  EXPECT_EQ(p.Picture(), Rows({"111111", "100001", "100001", "100001", "111111", "000000"}));
  Plane w(8, 8);
  DrawDibWideFrame(0xFF, 1, 0xFF, &w.dib, 1, 0, 0, 7, 7);
  DrawDibThickFrame(0xFF, 2, 0xFF, &w.dib, 2, 0, 0, 7, 7);  // the same, by its other name
  // Dot size 2 frames, the second inset by one pixel: the same 2 x 2 grid.
  EXPECT_EQ(w.Picture(), Rows({"22222222", "22222222", "22000022", "22000022", "22000022",
                               "22000022", "22222222", "22222222"}));
  EXPECT_EQ(w.dib.GetPixel(4, 4), 0u);
}

TEST(Raster, EllipseOutlinedAndFilled) {
  Plane p(10, 10);
  // target, value, dot size, fill flag, pattern, length, rectangle.
  DrawDibEllipse(&p.dib, 1, 1, 0, 0xF, 0xF, 0, 0, 9, 9);
  EXPECT_EQ(p.Picture(), Rows({"0001111000", "0110000110", "0100000010", "1000000001",
                               "1000000001", "1000000001", "1000000001", "0100000010",
                               "0110000110", "0001111000"}));
  Plane f(10, 10);
  DrawDibEllipse(&f.dib, 1, 1, 1, 0xF, 0xF, 0, 0, 9, 9);
  EXPECT_EQ(f.Picture(), Rows({"0001111000", "0111111110", "0111111110", "1111111111",
                               "1111111111", "1111111111", "1111111111", "0111111110",
                               "0111111110", "0001111000"}));
  Plane o(10, 10);
  FrameDibEllipse(&o.dib, 1, 1, 0xF, 0xF, 0, 0, 9, 9);
  EXPECT_EQ(o.Picture(), p.Picture());
  // A degenerate box ends.
  Plane d(4, 4);
  DrawDibEllipse(&d.dib, 1, 1, 0, 0xF, 0xF, 2, 2, 1, 1);
  DrawDibEllipse(&d.dib, 1, 0, 1, 0xF, 0xF, 0, 0, 0, 0);
  // A box one dot high or wide is the line along it; a single dot is one dot.
  Plane thin(8, 6);
  DrawDibEllipse(&thin.dib, 1, 1, 1, 0xF, 0xF, 1, 1, 6, 1);
  DrawDibEllipse(&thin.dib, 2, 1, 0, 0x5, 0xF, 0, 2, 0, 5);
  DrawDibEllipse(&thin.dib, 3, 2, 1, 0xF, 0xF, 4, 4, 5, 5);
  EXPECT_EQ(thin.Picture(), Rows({"00000000", "01111110", "20000000", "00000000", "20003300",
                                  "00003300"}));
}

TEST(Raster, StampThroughAMask) {
  Plane p(4, 3);
  ZDIB mask;
  ASSERT_TRUE(mask.Create(1, 2, 2));
  mask.Fill(1);
  mask.SetPixel(0, 0, 1);  // (1, 0) is a hole
  StampDibMask(&p.dib, 0, 0, 3, 2, 7, &mask);
  // Offsets beyond the mask repeat its last row and column.
  EXPECT_EQ(p.Picture(), Rows({"0777", "0000", "0000"}));
  // A mask of all ones changes nothing; no mask, nothing.
  Plane q(4, 3);
  mask.Fill(1);
  StampDibMask(&q.dib, 0, 0, 3, 2, 7, &mask);
  StampDibMask(&q.dib, 0, 0, 3, 2, 7, nullptr);
  EXPECT_EQ(q.Picture(), Rows({"0000", "0000", "0000"}));
}

// Spans far outside the plane set the same pixels as near ones, and only those.
TEST(Raster, FarOffSpansAreClippedToThePlane) {
  Plane p(4, 3);
  FillDibRect(&p.dib, 1, -2000000000, -2000000000, 2000000000, 2000000000);
  EXPECT_EQ(p.Picture(), Rows({"1111", "1111", "1111"}));
  DrawDibDottedHLine(-2000000001, 1, &p.dib, 2000000000, 2, 3);  // odd start: x 0 is second
  DrawDibDashedVLine(-2000000000, 3, &p.dib, 2000000000, 4, 5);
  EXPECT_EQ(p.Picture(), Rows({"1114", "3234", "1115"}));
}
