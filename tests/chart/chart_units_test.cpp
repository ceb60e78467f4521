// The chart settings defaults, counts and sizes, palette names and stitch kind names.
#include <gtest/gtest.h>

#include <string>

#include "chart/chart_info.h"
#include "chart/chart_units.h"
#include "foundation/charset.h"
#include "foundation/date_time.h"

namespace {

// Checks the values a new ZStitch_Info starts with, what resetting its fb2 part keeps, the
// conversion between stitch counts and centimetres, and the texts for palettes and stitch kinds.
// Expectations that depend on the interface language run inside InLanguage, and an object whose
// defaults follow the language has to be constructed within that body. Text turns a ZStr into
// UTF-8 so that it compares with the literals.
std::string Text(const ZStr& s) { return StrToUtf8(s); }

// Runs the body under an interface language, then lets the language follow the code page again.
template <class Body>
void InLanguage(int language, Body body) {
  PresetUiLanguage(language);
  body();
  // An ASSERT that fails inside the body returns from the lambda alone, so this reset still runs
  // and the language does not leak into the next test.
  ResetUiLanguageCache();
}

TEST(ChartSettings, DefaultsAndTheirReset) {
  ZStitch_Info info;
  EXPECT_EQ(info.formatVersion, 0x12200);
  EXPECT_EQ(info.writerVersion, 0x12406);
  EXPECT_EQ(info.unitsPerBead, 2);
  EXPECT_EQ(info.countUnit, 1);
  EXPECT_EQ(info.threadCount, 28);
  EXPECT_EQ(info.threadsPerStitch, 2);
  EXPECT_EQ(info.endMark, -1);
  const ZStitch_InfoFB2& s = info.fb2;
  EXPECT_EQ(s.marker, -3);
  EXPECT_EQ(s.paletteType, kPaletteDelica);
  EXPECT_EQ(s.paletteVersion, 0x13200);
  EXPECT_EQ(s.clothColour, 0xFFFFFFu);
  EXPECT_EQ(s.meshSize, 26);
  EXPECT_EQ(s.chartKind, 16);
  // The expected bias is read from the running machine, so the test holds in whatever time zone it
  // runs.
  EXPECT_EQ(s.biasCreated, GetTimeZoneBias());
  EXPECT_EQ(s.biasSaved, GetTimeZoneBias());

  // The fields get values other than their defaults, so that one left alone by Reset shows. The
  // last row id and the total count must survive it; layout, parity, count and reserved bytes must
  // go back.
  info.fb2.lastRowId = 12;
  info.fb2.totalCount = 345;
  info.fb2.stitchLayout = kLayoutPeyoteH;
  info.fb2.parity = 1;
  info.fb2.countH = 11.0f;
  info.fb2.reservedTail[3] = 9;
  info.fb2.Reset();
  EXPECT_EQ(info.fb2.lastRowId, 12);
  EXPECT_EQ(info.fb2.totalCount, 345);
  EXPECT_EQ(info.fb2.stitchLayout, kLayoutSquare);
  EXPECT_EQ(info.fb2.parity, 0);
  EXPECT_EQ(info.fb2.countH, 0.0f);
  EXPECT_EQ(info.fb2.reservedTail[3], 0);
}

TEST(ChartSettings, PaperIsA4UnderJapaneseAndLetterOtherwise) {
  InLanguage(kUiJapanese, [] { EXPECT_EQ(ZStitch_Info().fb2.paperCode, 144); });
  InLanguage(kUiEnglish, [] { EXPECT_EQ(ZStitch_Info().fb2.paperCode, 16); });
}

TEST(ChartUnits, CountsAndSizesReplaceZeroValues) {
  struct Case {
    int16_t perStitch;
    int16_t unit;
    float h, v;
    int32_t columns, rows;
    double width, height;
  };
  // Size is columns * threadsPerStitch / count, times 2.54 when countUnit is 1. Zeros act as 1, so
  // the first row gives 10 * 1 / 1 = 10 cm and the second 25.4. In the last row 140 / 14 * 2.54 =
  // 25.4 and 28 / 14 * 2.54 = 5.08.
  const Case cases[] = {
      {0, 0, 0, 0, 10, 20, 10.0, 20.0},
      {0, 1, 0, 0, 10, 20, 25.4, 50.8},
      {2, 0, 10, 0, 10, 20, 2.0, 4.0},   // V = 0 follows H
      {2, 0, 10, 5, 10, 20, 2.0, 8.0},
      {1, 1, 14, 14, 140, 28, 25.4, 5.08},
  };
  for (const Case& c : cases) {
    ZStitch_Info info;
    info.threadsPerStitch = c.perStitch;
    info.countUnit = c.unit;
    info.fb2.countH = c.h;
    info.fb2.countV = c.v;
    double w = 0, h = 0;
    CountsToCentimetres(info, c.columns, c.rows, &w, &h);
    EXPECT_NEAR(w, c.width, 1e-9) << c.columns;
    EXPECT_NEAR(h, c.height, 1e-9) << c.rows;
    int32_t columns = 0, rows = 0;
    // The way back truncates, so a size that falls a rounding error short of 10 stitches would
    // give 9. The added 1e-9 keeps it above the whole number.
    CentimetresToCounts(info, c.width + 1e-9, c.height + 1e-9, &columns, &rows);
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(rows, c.rows);
  }
  ZStitch_Info info;
  info.countUnit = 0;
  info.threadsPerStitch = 1;
  info.fb2.countH = 3;
  int32_t columns = 0, rows = 0;
  // Three threads to the centimetre make 1.9 cm 5.7 stitches. Rounding down would turn -5.7 into
  // -6, not -5.
  CentimetresToCounts(info, 1.9, -1.9, &columns, &rows);
  EXPECT_EQ(columns, 5);  // truncated toward zero
  EXPECT_EQ(rows, -5);
}

TEST(ChartUnits, PaletteNames) {
  struct Case {
    int32_t version, type;
    bool ok;
    const char* text;
  };
  // The version's high word is printed before the point and the byte below it in decimal after it:
  // 0x13200 has 1 and 0x32, which is 50, hence 1.50. Version 0 leaves the brackets out.
  const Case cases[] = {
      {0x13200, kPaletteDelica, true, "Delica (1.50)"},
      {0, kPaletteTohoBest, true, "Toho Best"},
      {0x10700, kPaletteDmc, true, "DMC (1.07)"},
      {0x10800, kPaletteCosmo, true, "COSMO (1.08)"},
      {0x13200, 7, false, ""},
  };
  for (const Case& c : cases) {
    // The old text shows that a failed call empties the output.
    ZStr text("old");
    EXPECT_EQ(FormatPaletteName(c.version, c.type, &text), c.ok) << c.type;
    EXPECT_EQ(Text(text), c.text);
  }
}

TEST(ChartUnits, StitchKindNamesInBothLanguages) {
  InLanguage(kUiEnglish, [] {
    // For the bead kind the flag chooses between two names of the same value.
    EXPECT_EQ(Text(GetStitchKindName(kStitchBeads, true)), "Beads");
    EXPECT_EQ(Text(GetStitchKindName(kStitchBeads, false)), "Cross Stitch");
    EXPECT_EQ(Text(GetStitchKindName(kStitchDovesEye, true)), "Dove's Eye");
    EXPECT_EQ(Text(GetStitchKindName(kStitchCutLine, true)), "Cut Line");
    EXPECT_EQ(Text(GetStitchKindName(kStitchStraight, false)), "Straight");
    EXPECT_TRUE(GetStitchKindName(12, true).IsEmpty());
    EXPECT_TRUE(GetStitchKindName(-1, true).IsEmpty());
  });
  InLanguage(kUiJapanese, [] {
    EXPECT_EQ(Text(GetStitchKindName(kStitchBeads, true)), "ビーズ");
    EXPECT_EQ(Text(GetStitchKindName(kStitchBeads, false)), "クロスステッチ");
    EXPECT_EQ(Text(GetStitchKindName(kStitchFrenchKnot, true)), "フレンチノット");
  });
}

}  // namespace
