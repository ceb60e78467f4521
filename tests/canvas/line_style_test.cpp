// Line styles: the segments of the twelve decorations (with the pen widths of 7 to 9), the
// masked dashes, the shaded strokes and their tones, the stroke templates, and the GDI pixels
// of a decorated and a shaded line.
#include <gtest/gtest.h>

#include <vector>

#include "canvas/line_styles.h"
#include "graphics/graphics_test_util.h"

void PrintTo(const ZStrokeSegment& s, std::ostream* os) {
  *os << "{" << s.x0 << "," << s.y0 << " " << s.x1 << "," << s.y1 << " pen " << s.pen << "}";
}

namespace {

using gtest_graphics::Canvas;

struct Recorder : ZStrokeSink {
  std::vector<ZStrokeSegment> segments;
  void Segment(const ZStrokeSegment& s) override { segments.push_back(s); }
};


std::vector<ZStrokeSegment> Decorated(int32_t decoration, int x0, int y0, int x1, int y1,
                                      double step = 4, double width = 0) {
  Recorder r;
  TraceDecoratedLine(r, decoration, width, x0, y0, x1, y1, step);
  return r.segments;
}

TEST(LineStyle, DecorationSegments) {
  // Two parallel lines half a step off the line.
  EXPECT_EQ(Decorated(5, 0, 10, 40, 10),
            (std::vector<ZStrokeSegment>{{0, 8, 40, 8, 1}, {0, 12, 40, 12, 1}}));
  // The zig-zag: out to the left of the drawing direction, back to the line.
  EXPECT_EQ(Decorated(1, 0, 10, 8, 10),
            (std::vector<ZStrokeSegment>{{0, 10, 4, 8, 1}, {4, 8, 8, 10, 1}}));
  // A line shorter than the step still gets one step.
  EXPECT_EQ(Decorated(4, 0, 0, 2, 0), (std::vector<ZStrokeSegment>{{0, -1, 2, 1, 1}}));
  // Decoration 0 is one segment with the current pen; outside 0..12 and empty lines nothing.
  EXPECT_EQ(Decorated(0, 1, 2, 3, 4), (std::vector<ZStrokeSegment>{{1, 2, 3, 4, 0}}));
  EXPECT_TRUE(Decorated(13, 0, 0, 20, 0).empty());
  EXPECT_TRUE(Decorated(-1, 0, 0, 20, 0).empty());
  EXPECT_TRUE(Decorated(3, 5, 5, 5, 5).empty());
  // A step of 0 counts as 4.
  EXPECT_EQ(Decorated(4, 0, 0, 20, 0, 0).size(), 5u);

  // Segment counts over five steps.
  const size_t counts[13] = {1, 5, 10, 15, 5, 2, 3, 2, 2, 3, 10, 15, 10};
  for (int32_t d = 0; d <= 12; ++d) EXPECT_EQ(Decorated(d, 0, 0, 20, 0).size(), counts[d]) << d;

  // The pen widths of 7, 8 and 9 follow the shape's width.
  struct Case { int32_t decoration; double width; std::vector<int32_t> pens; };
  for (const Case& c : {Case{7, 8, {2, 4}}, Case{8, 8, {4, 2}}, Case{9, 8, {2, 1, 1}},
                        Case{9, 20, {6, 3, 3}}, Case{7, 0, {1, 2}}}) {
    std::vector<int32_t> pens;
    for (const ZStrokeSegment& s : Decorated(c.decoration, 0, 0, 40, 0, 4, c.width)) pens.push_back(s.pen);
    EXPECT_EQ(pens, c.pens) << c.decoration << " " << c.width;
  }
  // Ticks only for 12: across the line at both ends of every step.
  const auto ticks = Decorated(12, 0, 0, 8, 0);
  ASSERT_EQ(ticks.size(), 4u);
  EXPECT_EQ(ticks[0], (ZStrokeSegment{0, -2, 0, 2, 1}));
  EXPECT_EQ(ticks[1], (ZStrokeSegment{4, 2, 4, -2, 1}));
}

std::vector<ZStrokeSegment> Masked(uint32_t mask, int32_t lastBit, int length, double segment) {
  Recorder r;
  TraceMaskedLine(r, mask, lastBit, 0, 0, length, 0, segment);
  return r.segments;
}

TEST(LineStyle, MaskedDashes) {
  // Mask 1, last bit 2: every third segment from the first, then the bit of the tenth step
  // reaches the end point.
  EXPECT_EQ(Masked(1, 2, 18, 2), (std::vector<ZStrokeSegment>{
                                     {0, 0, 2, 0, 0}, {6, 0, 8, 0, 0}, {12, 0, 14, 0, 0}, {18, 0, 18, 0, 0}}));
  // Mask 3, last bit 4: dashes of two segments in every five.
  EXPECT_EQ(Masked(3, 4, 20, 2), (std::vector<ZStrokeSegment>{
                                     {0, 0, 2, 0, 0}, {2, 0, 4, 0, 0}, {10, 0, 12, 0, 0},
                                     {12, 0, 14, 0, 0}, {20, 0, 20, 0, 0}}));
  EXPECT_EQ(Masked(0, 0, 20, 2), (std::vector<ZStrokeSegment>{{0, 0, 20, 0, 0}}));
  EXPECT_TRUE(Masked(5, 3, 0, 2).empty());
}

TEST(LineStyle, ShadedStrokesAndTones) {
  Recorder one;
  TraceShadedLine(one, 10, 10, 11, 10);
  ASSERT_EQ(one.segments.size(), 6u);  // the three start strokes and the three end strokes
  const int32_t tones[6] = {kToneLight, kToneBase, kToneBase, kToneDark, kToneLight, kToneBase};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(one.segments[i].pen, tones[i]) << i;
  // Strokes cross the line from the normal's side: y 8 (N = (0, -1.6)) down to y 11.
  EXPECT_EQ(one.segments[0], (ZStrokeSegment{10, 10, 11, 11, kToneLight}));

  Recorder ten;
  TraceShadedLine(ten, 0, 0, 10, 0);
  EXPECT_EQ(ten.segments.size(), 13u);
  EXPECT_EQ(ten.segments[3], (ZStrokeSegment{0, -1, 4, 1, kToneDark}));
  Recorder none;
  TraceShadedLine(none, 3, 3, 3, 3);
  EXPECT_TRUE(none.segments.empty());

  COLORREF t[3];
  ShadeTones(0x000080, t);  // red 128
  EXPECT_EQ(t[kToneBase], 0x000080u);
  EXPECT_EQ(t[kToneLight], 0x0000FFu);
  EXPECT_EQ(t[kToneDark], 0x000059u);
  ShadeTones(0x808080, t);  // a grey keeps its hue-less tones
  EXPECT_EQ(t[kToneLight], 0xFFFFFFu);
  EXPECT_EQ(t[kToneDark], 0x595959u);
}

TEST(LineStyle, StrokeTemplates) {
  ZShapePoints points;
  BuildDefaultStrokeTemplate(&points, 0, 1);
  ASSERT_EQ(points.Count(), 4);
  EXPECT_DOUBLE_EQ(points.At(2)->x, 1);
  EXPECT_DOUBLE_EQ(points.At(2)->y, 0.5);
  BuildDefaultStrokeTemplate(&points, 1, 3);
  ASSERT_EQ(points.Count(), 10);
  EXPECT_EQ(points.At(1)->kind, kPointMove);
  EXPECT_EQ(points.At(2)->kind, kPointLine);
  EXPECT_DOUBLE_EQ(points.At(3)->y, 0.25);
  EXPECT_DOUBLE_EQ(points.At(4)->x, 1);
  for (int32_t type = 2; type <= 5; ++type) {
    BuildDefaultStrokeTemplate(&points, type, 9);
    ASSERT_EQ(points.Count(), 2);
    EXPECT_DOUBLE_EQ(points.At(1)->x, 0.25);
    EXPECT_EQ(points.At(2)->kind, type - 1) << type;
    EXPECT_DOUBLE_EQ(points.At(2)->weight, 1.0);
  }
  BuildDefaultStrokeTemplate(&points, 6, 0);  // unknown type: unchanged
  EXPECT_EQ(points.Count(), 2);
  BuildDefaultStrokeTemplate(&points, 0, 4);  // unknown variant: empty
  EXPECT_EQ(points.Count(), 0);
}

TEST(LineStyle, GdiPixels) {
  Canvas c(44, 20);
  DrawDecoratedLine(&c.dc, 0x0000FF, 5, 0, 0, 10, 40, 10, 4);
  // LineTo leaves the last pixel out; the line itself stays empty.
  EXPECT_EQ(c.At(0, 8), 0x0000FFu);
  EXPECT_EQ(c.At(39, 12), 0x0000FFu);
  EXPECT_EQ(c.At(40, 8), 0xFFFFFFu);
  EXPECT_EQ(c.At(20, 10), 0xFFFFFFu);
  EXPECT_EQ(c.Count(0x0000FF), 80);

  Canvas s(30, 10);
  DrawShadedLine(&s.dc, 0x000080, 2, 5, 26, 5);
  EXPECT_GT(s.Count(0x0000FF), 0);
  EXPECT_GT(s.Count(0x000059), 0);
  EXPECT_GT(s.Count(0x000080), 0);
  EXPECT_EQ(s.Count(0x0000FF) + s.Count(0x000059) + s.Count(0x000080), s.CountNot(0xFFFFFF));

  // The masked line draws with the DC's own pen, which stays selected.
  Canvas m(20, 3);
  ZPen pen(1, 0x00FF00);
  m.dc.SelectObject(pen);
  DrawMaskedLine(&m.dc, 1, 1, 0, 1, 20, 1, 2);
  EXPECT_EQ(m.dc.SlotObject(kSlotPen), &pen);
  EXPECT_EQ(m.Picture(0x00FF00), gtest_graphics::Rows({"....................",
                                                       "##..##..##..##..##..",
                                                       "...................."}));
}

}  // namespace
