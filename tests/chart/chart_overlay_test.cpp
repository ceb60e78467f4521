// The chart overlay on a 24-bit memory DC with a synthetic sheet: modes, sprites, the peyote
// shift by parity, split units, marks and their boxes, and the cache drawing what TintSprite
// draws.
#include <gtest/gtest.h>

#include "overlay_test_util.h"

namespace {

using overlay_test::Back;
using overlay_test::Chart;
using overlay_test::kBeadLevel;
using overlay_test::kClothA;
using overlay_test::kClothB;
using overlay_test::Shade;

constexpr COLORREF kRed = RGB(200, 30, 40);
constexpr COLORREF kGreen = RGB(30, 160, 60);
constexpr COLORREF kBlue = RGB(20, 40, 180);

class ChartOverlay : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    overlay_test::MakeSheet(&m_sheet);
  }
  ZOverlayView View(const Chart& chart, double zoom, int magnification, uint16_t flags) {
    ZOverlayView v;
    v.image = &chart.image;
    v.zoomX = v.zoomY = zoom;
    v.cloth = chart.cloth;
    v.viewFlags = flags;
    v.magnification = magnification;
    v.sprites = &m_sheet;
    v.marks = &m_marks;
    return v;
  }
  void Draw(Back& back, const ZOverlayView& v, ZOverlayCache* cache = nullptr) {
    const ZRect dest{0, 0, back.dib.m_width - 1, back.dib.m_height - 1};
    DrawChartOverlay(&back.dc, &back.dib, v, dest, ZRect{0, 0, 0, 0}, cache);
  }

  ZDIB m_sheet;
  ZStitch_MarkTable m_marks;
};

TEST_F(ChartOverlay, MagnificationOneAndZoomTwoDrawNothing) {
  Chart chart(4, 4);
  chart.Bead(0, 0, kRed, 1);
  m_marks.SetRow(1, kRed, 'A', kMarkFontPlain);
  {
    Back back(8, 8);
    Draw(back, View(chart, 2.0, 1, kStitchShowMarks | kStitchBeadImage | kStitchBeadLook));
    EXPECT_TRUE(back.Untouched());  // no sprites at 1, and no marks at zoom 2.0
  }
  {
    Back back(9, 9);
    Draw(back, View(chart, 2.25, 1, kStitchShowMarks));
    EXPECT_FALSE(back.Untouched());
  }
  EXPECT_EQ(ChooseOverlayMode(View(chart, 2.0, 2, kStitchBeadImage)), kOverlayBeadImage);
  EXPECT_EQ(ChooseOverlayMode(View(chart, 3.0, 1, kStitchBeadImage)), kOverlayNone);
  EXPECT_EQ(ChooseOverlayMode(View(chart, 3.0, 1, kStitchBeadImage | kStitchShowMarks)), kOverlayMarks);
}

TEST_F(ChartOverlay, BeadsAndClothSpritesAreTintedOnACheckerboard) {
  struct Case {
    uint16_t flags;
    int sheetType;
    int set;  // level offset of the sprite set
  };
  for (const Case& c : {Case{kStitchBeadImage, 0, 0}, Case{kStitchBeadImage | kStitchBeadLook, 1, 1},
                        Case{kStitchBeadImage, 1, 2}}) {
    Chart chart(4, 4);
    chart.Bead(0, 0, kRed, 1);
    chart.Bead(2, 2, kGreen, 2);
    ZOverlayView v = View(chart, 2.0, 2, c.flags);
    v.sheetType = c.sheetType;
    Back back(8, 8);
    Draw(back, v);
    // Bead (0, 0): cloth sprite B under it, seen through its transparent corner.
    EXPECT_EQ(back.At(0, 0), Shade(kClothB + c.set, chart.cloth)) << c.set;
    EXPECT_EQ(back.At(1, 0), Shade(kBeadLevel + c.set, kRed)) << c.set;
    EXPECT_EQ(back.At(3, 3), Shade(kBeadLevel + c.set, kRed)) << c.set;
    // The empty cells take sprite A, then B again on the diagonal.
    EXPECT_EQ(back.At(5, 1), Shade(kClothA + c.set, chart.cloth)) << c.set;
    EXPECT_EQ(back.At(1, 5), Shade(kClothA + c.set, chart.cloth)) << c.set;
    EXPECT_EQ(back.At(6, 6), Shade(kBeadLevel + c.set, kGreen)) << c.set;
  }
}

TEST_F(ChartOverlay, PeyoteColumnsShiftByTheParityAndTheTopRowIsClipped) {
  // Parity 1: the even bead columns are the shifted ones, stored one unit lower.
  Chart chart(4, 6);
  chart.Bead(0, 1, kRed, 1);
  chart.Bead(0, 3, kGreen, 2);
  chart.Bead(2, 0, kBlue, 3);
  ZOverlayView v = View(chart, 2.0, 2, kStitchBeadImage);
  v.layout = 1;
  v.parity = 1;
  Back back(8, 12);
  Draw(back, v);
  // Column 0: the empty top unit row as the lower half of a cloth sprite, clipped above.
  EXPECT_EQ(back.At(1, 0), Shade(kClothB, chart.cloth));
  EXPECT_EQ(back.At(1, 1), Shade(kClothB, chart.cloth));
  // Its beads lie half a cell lower than column 1's.
  EXPECT_EQ(back.At(0, 2), Shade(kClothA, chart.cloth));  // the bead's transparent corner
  EXPECT_EQ(back.At(1, 2), Shade(kBeadLevel, kRed));
  EXPECT_EQ(back.At(3, 5), Shade(kBeadLevel, kRed));
  EXPECT_EQ(back.At(1, 6), Shade(kBeadLevel, kGreen));
  EXPECT_EQ(back.At(1, 9), Shade(kBeadLevel, kGreen));
  EXPECT_EQ(back.At(1, 10), Back::kSentinel);
  // Column 1 is not shifted.
  EXPECT_EQ(back.At(5, 0), Shade(kBeadLevel, kBlue));
  EXPECT_EQ(back.At(5, 3), Shade(kBeadLevel, kBlue));
  EXPECT_EQ(back.At(5, 4), Shade(kClothB, chart.cloth));

  // Parity 0 shifts the odd columns instead: column 0 starts at the top, and its cells sample
  // the unit rows 0, 2, 4.
  v.parity = 0;
  Back even(8, 12);
  Draw(even, v);
  EXPECT_EQ(even.At(1, 3), Shade(kClothB, chart.cloth));
  EXPECT_EQ(even.At(1, 4), Shade(kBeadLevel, kRed));
  EXPECT_EQ(even.At(5, 0), Shade(kBeadLevel, kBlue));  // column 1 half a cell higher, clipped
}

TEST_F(ChartOverlay, MarksOnlyOnWholeBeadsWithinTheirBox) {
  struct Case {
    double zoom;
    int box;
  };
  for (const Case& c : {Case{5.0, 8}, Case{6.0, 8}, Case{5.5, 7}}) {
    Chart chart(6, 2);
    chart.Bead(0, 0, RGB(20, 20, 20), 1);  // dark: a white mark
    chart.Bead(2, 0, kRed, 2);
    chart.Unit(3, 1, kGreen, 2);           // a bead of two colours
    chart.Bead(4, 0, RGB(250, 250, 250), 3);
    m_marks.SetRow(1, RGB(20, 20, 20), 0x2024, kMarkFontGlyph);
    m_marks.SetRow(2, kRed, 'B', kMarkFontPlain);
    m_marks.SetRow(3, RGB(250, 250, 250), 0x2024, kMarkFontGlyph);
    const int cell = static_cast<int>(2 * c.zoom);
    Back back(3 * cell, cell);
    Draw(back, View(chart, c.zoom, 1, kStitchShowMarks));
    EXPECT_EQ(MarkBoxSide(2 * c.zoom), c.box);
    // The white glyph fills part of the box at (2, 2) and nothing outside it.
    int minX = 99, minY = 99, maxX = -1, maxY = -1;
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        const COLORREF p = back.At(x, y);
        if (p == Back::kSentinel) continue;
        EXPECT_EQ(p, 0xFFFFFFu) << x << "," << y;
        minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
      }
    EXPECT_GE(minX, 2) << c.zoom;
    EXPECT_GE(minY, 2) << c.zoom;
    EXPECT_LE(maxX, 2 + c.box - 1) << c.zoom;
    EXPECT_LE(maxY, 2 + c.box - 1) << c.zoom;
    EXPECT_GT(maxX - minX, c.box / 2) << c.zoom;
    // No mark on the bead of two colours; a black one on the light bead.
    for (int y = 0; y < cell; ++y)
      for (int x = cell; x < 2 * cell; ++x) EXPECT_EQ(back.At(x, y), Back::kSentinel) << x << "," << y;
    int black = 0;
    for (int y = 0; y < cell; ++y)
      for (int x = 2 * cell; x < 3 * cell; ++x) black += back.At(x, y) == 0;
    EXPECT_GT(black, 4) << c.zoom;
  }
}

TEST_F(ChartOverlay, MarksOfShiftedColumnsAndTextMarks) {
  // Peyote(V), parity 0: column 1 is shifted; its bead at unit rows 1..2 is marked half a cell
  // lower than the bead of column 0.
  Chart chart(4, 4);
  chart.Bead(0, 0, RGB(10, 10, 10), 1);
  chart.Bead(2, 1, RGB(10, 10, 10), 2);
  m_marks.SetRow(1, RGB(10, 10, 10), 'H', kMarkFontPlain);
  m_marks.SetRow(2, RGB(10, 10, 10), 'H', kMarkFontPlain);
  ZOverlayView v = View(chart, 8.0, 1, kStitchShowMarks);
  v.layout = 1;
  Back back(32, 32);
  Draw(back, v);
  const auto top = [&](int x0) {
    for (int y = 0; y < 32; ++y)
      for (int x = x0; x < x0 + 16; ++x)
        if (back.At(x, y) == 0xFFFFFF) return y;
    return -1;
  };
  const auto left = [&](int x0) {
    for (int x = x0; x < x0 + 16; ++x)
      for (int y = 0; y < 32; ++y)
        if (back.At(x, y) == 0xFFFFFF) return x - x0;
    return -1;
  };
  ASSERT_GE(top(0), 0);
  EXPECT_EQ(top(16), top(0) + 8);
  EXPECT_GE(left(0), 3);
  EXPECT_EQ(left(16), left(0));
}

TEST_F(ChartOverlay, SplitUnitsInMarksMode) {
  Chart chart(4, 2);
  chart.Unit(0, 0, kRed, 1, 3);    // top-left unit: the corner triangle
  chart.Unit(3, 0, kGreen, 2, 2);  // top-right unit of the second bead: cloth box and a line
  chart.Unit(2, 1, kBlue, 3, 9);   // not a split value: nothing
  Back back(20, 10);
  Draw(back, View(chart, 5.0, 1, kStitchShowMarks));
  EXPECT_EQ(back.At(1, 1), kRed);
  EXPECT_EQ(back.At(6, 1), kRed);
  EXPECT_EQ(back.At(1, 6), kRed);
  EXPECT_EQ(back.At(8, 8), Back::kSentinel);
  // Bead 2: the top-right quadrant box from the centre (15, 5) to the corner (19, 0).
  EXPECT_EQ(back.At(16, 1), chart.cloth);
  EXPECT_EQ(back.At(19, 5), chart.cloth);
  int green = 0;
  for (int y = 0; y <= 5; ++y)
    for (int x = 15; x <= 19; ++x) green += back.At(x, y) == kGreen;
  EXPECT_GT(green, 3);
  EXPECT_EQ(back.At(11, 8), Back::kSentinel);
}

TEST_F(ChartOverlay, SplitUnitsInTheBeadImage) {
  Chart chart(4, 2);
  chart.Bead(0, 0, kRed, 1);
  chart.Unit(0, 0, kRed, 1, 1);  // a cross over the unit
  chart.Bead(2, 0, kGreen, 2);
  chart.Unit(2, 1, kGreen, 2, 2);  // a shaded line from the bottom-left corner to the centre
  Back back(16, 8);
  Draw(back, View(chart, 4.0, 4, kStitchBeadImage));
  // The first bead shows the cloth sprite (a unit is split) with the cross in red over its unit.
  EXPECT_EQ(back.At(6, 6), Shade(kClothB, chart.cloth));
  EXPECT_EQ(back.At(1, 1), kRed);
  EXPECT_EQ(back.At(2, 2), kRed);
  // The second bead: cloth, and thread tones along its diagonal.
  EXPECT_EQ(back.At(14, 1), Shade(kClothA, chart.cloth));
  int tinted = 0;
  for (int y = 4; y < 8; ++y)
    for (int x = 8; x < 12; ++x) {
      const COLORREF p = back.At(x, y);
      tinted += GetGValue(p) > GetRValue(p) + 40;
    }
  EXPECT_GT(tinted, 2);
}

TEST_F(ChartOverlay, ASheetThatIsNot8BitsLeavesTheFills) {
  ZDIB sheet24;
  ASSERT_TRUE(sheet24.AllocStorage(24, 164, 112));
  sheet24.Fill(RGB(128, 128, 128));
  Chart chart(4, 4);
  chart.Bead(0, 0, kRed, 1);
  ZOverlayView v = View(chart, 2.0, 2, kStitchBeadImage);
  v.sprites = &sheet24;
  Back back(8, 8);
  ZOverlayCache cache;
  Draw(back, v, &cache);
  EXPECT_TRUE(back.Untouched());
  v.sprites = nullptr;
  Draw(back, v, &cache);
  EXPECT_TRUE(back.Untouched());
}

TEST_F(ChartOverlay, TheCacheDrawsWhatTintSpriteDraws) {
  Chart chart(14, 10);
  const COLORREF colours[] = {kRed, kGreen, kBlue, RGB(250, 250, 250)};
  for (int y = 0; y < 10; y += 2)
    for (int x = 0; x < 14; x += 2)
      if ((x + y) % 3) chart.Bead(x, y, colours[(x * 7 + y) % 4], 1 + (x + y) % 4);
  chart.Unit(4, 4, kRed, 1, 2);
  struct Case {
    double zx, zy;
    int magnification, layout, parity, bits;
  };
  const Case cases[] = {
      {2.0, 2.0, 2, 0, 0, 24}, {5.0, 5.0, 5, 1, 1, 24}, {2.5, 3.5, 4, 2, 0, 32},
      {14.0, 14.0, 14, 1, 0, 32}, {6.0, 7.2, 6, 2, 1, 24},
  };
  for (const Case& c : cases) {
    ZOverlayView v = View(chart, c.zx, c.magnification, kStitchBeadImage | kStitchBeadLook);
    v.zoomY = c.zy;
    v.layout = c.layout;
    v.parity = c.parity;
    // A buffer wider than the chart and a destination that cuts the last cells.
    const int w = static_cast<int>(14 * c.zx) - 3, h = static_cast<int>(10 * c.zy) - 3;
    Back direct(w + 5, h + 5, c.bits), cached(w + 5, h + 5, c.bits);
    const ZRect dest{0, 0, w - 1, h - 1};
    DrawChartOverlay(&direct.dc, &direct.dib, v, dest, ZRect{0, 0, 0, 0}, nullptr);
    ZOverlayCache cache;
    for (int pass = 0; pass < 2; ++pass) DrawChartOverlay(&cached.dc, &cached.dib, v, dest, ZRect{0, 0, 0, 0}, &cache);
    EXPECT_GT(cache.beads.Count(), 4u);
    int differing = 0;
    for (int y = 0; y < h + 5; ++y)
      for (int x = 0; x < w + 5; ++x) differing += direct.At(x, y) != cached.At(x, y);
    EXPECT_EQ(differing, 0) << c.zx << " x " << c.zy;
    for (int y = 0; y < h + 5; ++y) EXPECT_EQ(direct.At(w + 2, y), Back::kSentinel) << y;
  }
}

TEST_F(ChartOverlay, TheMarkStampsDrawWhatTheMarksDraw) {
  Chart chart(14, 10);
  const COLORREF colours[] = {kRed, kGreen, RGB(250, 250, 250), RGB(10, 10, 10)};
  m_marks.SetRow(1, kRed, 0x2024, kMarkFontGlyph);
  m_marks.SetRow(2, kGreen, 'g', kMarkFontPlain);
  m_marks.SetRow(3, RGB(250, 250, 250), 0x2605, kMarkFontUnicode);
  m_marks.SetRow(4, RGB(10, 10, 10), 0x57, kMarkFontSymbol);
  for (int y = 0; y < 10; y += 2)
    for (int x = 0; x < 14; x += 2) {
      const int i = (x / 2 + y / 2) % 4;
      chart.Bead(x, y, colours[i], static_cast<uint32_t>(i + 1));
    }
  chart.Unit(5, 5, kBlue, 1);  // a bead of two colours: no mark
  struct Case {
    double zx, zy;
    int layout, parity, bits;
  };
  const Case cases[] = {{5.0, 5.0, 0, 0, 24}, {6.0, 6.0, 1, 1, 32}, {10.0, 10.0, 2, 0, 24},
                        {7.5, 9.0, 1, 0, 32}, {3.0, 3.0, 0, 0, 32}};
  for (const Case& c : cases) {
    ZOverlayView v = View(chart, c.zx, 1, kStitchShowMarks);
    v.zoomY = c.zy;
    v.layout = c.layout;
    v.parity = c.parity;
    const int w = static_cast<int>(14 * c.zx), h = static_cast<int>(10 * c.zy);
    Back direct(w, h, c.bits), cached(w, h, c.bits);
    const ZRect dest{0, 0, w - 1, h - 1};
    // The colour cells under the marks, as the canvas fills them.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const COLORREF p = chart.image.Plane(0)->GetPixel(static_cast<int>(x / c.zx), static_cast<int>(y / c.zy));
        direct.dib.SetPixel(y, p, x);
        cached.dib.SetPixel(y, p, x);
      }
    DrawChartOverlay(&direct.dc, &direct.dib, v, dest, ZRect{0, 0, 0, 0}, nullptr);
    ZOverlayCache cache;
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1)
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            cached.dib.SetPixel(y, chart.image.Plane(0)->GetPixel(static_cast<int>(x / c.zx), static_cast<int>(y / c.zy)), x);
      DrawChartOverlay(&cached.dc, &cached.dib, v, dest, ZRect{0, 0, 0, 0}, &cache);
    }
    EXPECT_EQ(cache.marks.Count(), 4u) << c.zx;
    for (int32_t row = 1; row <= 4; ++row) {
      const ZStitch_MarkRow* r = m_marks.Row(row);
      const ZMarkStampCache::Stamp* stamp = cache.marks.Get(r->Mark(), r->colour, MarkBoxSide(2 * c.zx),
                                                           MarkBoxSide(2 * c.zy), c.bits);
      ASSERT_NE(stamp, nullptr);
      EXPECT_TRUE(stamp->usable) << row;
      EXPECT_FALSE(stamp->runs.empty()) << row;
      EXPECT_EQ(stamp->opaque, r->fontKind == kMarkFontGlyph) << row;
    }
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) differing += direct.At(x, y) != cached.At(x, y);
    EXPECT_EQ(differing, 0) << c.zx << " x " << c.zy << " layout " << c.layout;
  }
}

}  // namespace
