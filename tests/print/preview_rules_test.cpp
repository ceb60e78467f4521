// The preview's rules without a window: paper codes, stored rows, margin texts, zoom, page sizes.
#include <gtest/gtest.h>

#include <string>

#include "print/preview_rules.h"

namespace {

// Runs tables of inputs, with many edge values, through plain functions that turn stored or typed
// values into usable ones and back. Nothing is shared between the tests, so they can run in any
// order, and most checks print the input that failed. Paper codes, list rows and margins are
// checked for their fallbacks and limits, zoom and pixel sizes for their rounding and caps.
TEST(PaperCode, BothWays) {
  struct Case {
    int32_t paper, row;
    bool japanese;
    int32_t code;
  } cases[] = {
      {9, kOrientationRowLandscape, false, 145},  // A4 landscape
      {1, kOrientationRowPrinter, false, 18},     // Letter, the printer's setting
      {0, kOrientationRowPortrait, true, 144},    // no paper reported
      {0, kOrientationRowPortrait, false, 16},
      {0, kOrientationRowLandscape, true, 145},
      {9, 0, true, 144},  // no orientation row
  };
  // A code is the paper number times 16 plus the orientation row less one: A4 landscape is 9 * 16
  // + 1 = 145. Without a paper, Japanese falls back to A4 and other languages to Letter.
  for (const Case& c : cases) EXPECT_EQ(PaperCodeOf(c.paper, c.row, c.japanese), c.code) << c.paper << " " << c.row;

  struct Back {
    int32_t code, paper, row;
  } back[] = {{145, 9, 2}, {18, 1, 3}, {144, 9, 1}, {16, 1, 1}, {16 * 9 + 5, 9, 1}, {576, 36, 1}, {256, 16, 1}, {-16, -1, 1}};
  // A low nibble that names no orientation, such as 5, reads as portrait.
  for (const Back& b : back) {
    EXPECT_EQ(PaperOfCode(b.code), b.paper) << b.code;
    EXPECT_EQ(OrientationRowOfCode(b.code), b.row) << b.code;
  }
}

TEST(StoredRows, OutsideTheListFallBack) {
  struct Case {
    int32_t stored, rows, fallback, row;
  } cases[] = {{3, 3, 1, 3}, {4, 3, 1, 1}, {0, 3, 1, 1}, {-2, 3, 9, 9}, {2147483647, 5, 1, 1}};
  // Rows 1 to `rows` are kept. The fallback is returned unchecked: 9 comes back from a list of 3.
  for (const Case& c : cases) EXPECT_EQ(StoredRow(c.stored, c.rows, c.fallback), c.row) << c.stored;
  // "ViewMode" 10 ("150%") written on one run reads as "Specified".
  for (int32_t stored : {0, 8, 10, 14, -1}) EXPECT_EQ(StoredViewMode(stored), kZoomRowSpecified) << stored;
  for (int32_t stored = 1; stored <= 7; ++stored) EXPECT_EQ(StoredViewMode(stored), stored);
}

TEST(MarginText, LeadingNumberAndShortestDecimal) {
  struct Read {
    std::string text;
    double value;
  } reads[] = {{"15", 15}, {" 12.5mm", 12.5}, {"0.5", 0.5}, {".5", 0.5}, {"-3", -3}, {"abc", 0}, {"", 0},
               {"1e3", 1}, {"0x10", 0}, {"7,5", 7}, {"-", 0}, {".", 0}, {std::string(400, '9'), 0}};
  // Reading stops at the first character that is no part of a plain decimal, so "1e3" is 1 and
  // "7,5" is 7. 400 nines exceed a double and give 0.
  for (const Read& r : reads) EXPECT_DOUBLE_EQ(LeadingNumber(r.text), r.value) << r.text;
  // 300 nines still fit in a double, so length alone does not make a number 0.
  EXPECT_GT(LeadingNumber(std::string(300, '9')), 1e299);

  struct Write {
    double value;
    const char* text;
  } writes[] = {{15, "15"}, {25.4, "25.4"}, {0.5, "0.5"}, {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
                {0.000001, "0.000001"}, {1e20, "100000000000000000000"}, {-2.5, "-2.5"}, {0, "0"}};
  for (const Write& w : writes) {
    EXPECT_EQ(ShortestDecimal(w.value), w.text) << w.value;
    // Compared with the expected text, not w.value: 15 digits of 1/3 are too far from 1/3 for
    // EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(LeadingNumber(ShortestDecimal(w.value)), LeadingNumber(w.text));
  }
}

TEST(MarginText, ClampedBelowHalfThePaper) {
  struct Case {
    double mm, side, kept;
  } cases[] = {{15, 210, 15}, {12.7, 210, 12}, {-4, 210, 0}, {104, 210, 104}, {105, 210, 104}, {5000, 297, 148},
               {20, 0, 0},    {20, 1, 0},      {1e300, 210, 104}};
  // Margins become whole millimetres strictly below half the side: 105 on 210 gives 104, and 148
  // is the limit on 297.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ClampMargin(c.mm, c.side), c.kept) << c.mm << " on " << c.side;
}

TEST(Zoom, RowsAndFormulas) {
  struct Case {
    int32_t row, width, height;
    double paperW, paperH;
    int32_t scroll, zoom;
  } cases[] = {
      {kZoomRowWhole, 1000, 800, 210, 297, 100, 69},    // portrait: the height is fitted
      {kZoomRowWidth, 1000, 800, 210, 297, 100, 123},
      {kZoomRowWhole, 1000, 800, 297, 210, 100, 87},    // landscape: the width, whatever the height
      {kZoomRowWidth, 30, 30, 210, 297, 100, 10},       // 5 becomes 10
      {kZoomRowWidth, 10, 30, 210, 297, 100, 10},       // less than nothing left
      {kZoomRowWidth, 100000, 30, 210, 297, 100, 600},
      {kZoomRowWidth, 1000, 800, 0, 0, 100, 600},       // a paper of size 0 counts as 1 mm
      {kZoomRowSpecified, 1000, 800, 210, 297, 37, 37},
      {0, 1000, 800, 210, 297, 5, 10},
      {4, 1000, 800, 210, 297, 100, 10},
      {8, 1000, 800, 210, 297, 37, 100},
      {14, 1000, 800, 210, 297, 37, 600},
      {15, 1000, 800, 210, 297, 250, 250},
  };
  // Results stay within 10 and 600. Row 15, past the list, uses the scroll value as "Specified"
  // does; rows 8 and 14 ignore it.
  for (const Case& c : cases)
    EXPECT_EQ(ZoomForRow(c.row, c.width, c.height, c.paperW, c.paperH, c.scroll), c.zoom) << "row " << c.row;
}

TEST(Zoom, A4PageInPreviewPixels) {
  EXPECT_EQ(PreviewPixels(210, 100), 791);
  EXPECT_EQ(PreviewPixels(297, 100), 1119);
  // Half of 791 is 395.5; the fraction is dropped.
  EXPECT_EQ(PreviewPixels(210, 50), 395);
  EXPECT_EQ(PreviewPixels(297, 600), 6714);
  EXPECT_EQ(PreviewPixels(0, 600), 0);
  // Huge sizes stop at a million pixels.
  EXPECT_EQ(PreviewPixels(1e12, 600), 1000000);
}

}  // namespace
