/*
 * Converts between stitch counts and finished centimetres, and supplies display names for stitch
 * kinds and palettes. Both directions of the conversion pass their settings through
 * EffectiveCounts, so they replace zeros alike and never divide by zero because of an unset value.
 * The overloads taking a ZStitch_Info only unpack its fields and call the ones with separate
 * arguments, so the arithmetic stands in one place.
 */
#include "chart/chart_units.h"

#include <cstdint>
#include <cstdio>

#include "canvas/shape.h"
#include "chart/chart_info.h"
#include "foundation/charset.h"

namespace {

struct Counts {
  double perStitch;
  double h;
  double v;
  bool perInch;
};

// The vertical count falls back on the horizontal one after that has had its own replacement: 14
// and 0 give 14 and 14, while 0 and 0 give 1 and 1.
Counts EffectiveCounts(double perStitch, bool perInch, double countH, double countV) {
  Counts c;
  c.perStitch = perStitch == 0.0 ? 1.0 : perStitch;
  c.h = countH == 0.0 ? 1.0 : countH;
  c.v = countV == 0.0 ? c.h : countV;
  c.perInch = perInch;
  return c;
}



constexpr double kCentimetresPerInch = 2.54;

struct KindName {
  const char* english;
  const char* japanese;
};

// Indexed by stitch kind, so the order must follow the enum. A kind added to the enum without a
// row here would still compile and leave null names at the end.
constexpr KindName kKindNames[kStitchKindCount] = {
    {"Beads", "ビーズ"},
    {"Backstitch", "バックステッチ"},
    {"French Knot", "フレンチノット"},
    {"Kloster Block", "クロスターブロック"},
    {"Four-Sided", "フォーサイド"},
    {"Algerian Eyelet", "アルジェリアンアイレット"},
    {"Dove's Eye", "ダブズアイ"},
    {"Woven Bar", "ウーブンバー"},
    {"Picot", "ピコット"},
    {"Cut Line", "カットライン"},
    {"Buttonhole Edging", "ボタンホールエッジング"},
    {"Straight", "ストレート"},
};

}  // namespace

ZStr GetStitchKindName(int32_t kind, bool beadChart) {
  // Answered before the table is used, because row 0 holds only the bead name.
  if (kind == kStitchBeads && !beadChart) return ChooseUiText("Cross Stitch", "クロスステッチ");
  if (kind < 0 || kind >= kStitchKindCount) return ZStr();
  return ChooseUiText(kKindNames[kind].english, kKindNames[kind].japanese);
}

void CountsToCentimetres(int32_t columns, int32_t rows, double threadsPerStitch, bool perInch,
                         double countH, double countV, double* width, double* height) {
  // For example, 140 columns at 1 thread per stitch and 14 threads per inch make 10 inches, stored
  // as 25.4 cm.
  const Counts c = EffectiveCounts(threadsPerStitch, perInch, countH, countV);
  *width = columns * c.perStitch / c.h;
  *height = rows * c.perStitch / c.v;
  if (c.perInch) {
    *width *= kCentimetresPerInch;
    *height *= kCentimetresPerInch;
  }
}

void CentimetresToCounts(double threadsPerStitch, bool perInch, double width, double height,
                         double countH, double countV, int32_t* columns, int32_t* rows) {
  // The inverse: 26 cm at 14 threads per inch and 1 thread per stitch is 364 / 2.54, about 143.3,
  // and gives 143 columns. Partial stitches are dropped, not rounded.
  const Counts c = EffectiveCounts(threadsPerStitch, perInch, countH, countV);
  double w = width * c.h / c.perStitch;
  double h = height * c.v / c.perStitch;
  if (c.perInch) {
    w /= kCentimetresPerInch;
    h /= kCentimetresPerInch;
  }
  *columns = TruncateToInt(w);
  *rows = TruncateToInt(h);
}

void CountsToCentimetres(const ZStitch_Info& info, int32_t columns, int32_t rows, double* width,
                         double* height) {
  CountsToCentimetres(columns, rows, info.threadsPerStitch, info.countUnit == 1, info.fb2.countH,
                      info.fb2.countV, width, height);
}

void CentimetresToCounts(const ZStitch_Info& info, double width, double height, int32_t* columns,
                         int32_t* rows) {
  CentimetresToCounts(info.threadsPerStitch, info.countUnit == 1, width, height, info.fb2.countH,
                      info.fb2.countV, columns, rows);
}

bool FormatPaletteName(int32_t version, int32_t paletteType, ZStr* text) {
  text->Clear();
  // Brand names stay as they are in both languages; only the descriptive one has a twin.
  ZStr brand;
  switch (paletteType) {
    case kPaletteDmc: brand.SetText("DMC"); break;
    case kPaletteDanishFlower: brand = ChooseUiText("Danish Flower Thread", "ダニッシュフラワースレッド"); break;
    case kPaletteAnchor: brand.SetText("Anchor"); break;
    case kPaletteCosmo: brand.SetText("COSMO"); break;
    case kPaletteOlympas: brand.SetText("Olympas"); break;
    case kPaletteDelica: brand.SetText("Delica"); break;
    case kPaletteTohoBest: brand.SetText("Toho Best"); break;
    default: return false;
  }
  brand.CopyTo(*text);
  if (version > 0) {
    char suffix[32];
    // The major number sits above bit 16 and the minor in bits 8 to 15; the lowest byte is not
    // shown. 0x10700 gives " (1.07)", the padding keeping it distinct from 1.70.
    std::snprintf(suffix, sizeof suffix, " (%d.%02d)", version >> 16, (version >> 8) & 0xFF);
    ZStr tail(suffix);
    tail.AppendTo(*text);
  }
  return true;
}
