#include "chart/chart_units.h"

#include <cstdio>

#include "chart/chart_info.h"
#include "foundation/charset.h"

namespace {

struct Counts {
  double perStitch;
  double h;
  double v;
  bool perInch;
};

Counts EffectiveCounts(const ZStitch_Info& info) {
  Counts c;
  c.perStitch = info.threadsPerStitch == 0 ? 1.0 : info.threadsPerStitch;
  c.h = info.fb2.countH == 0.0f ? 1.0 : info.fb2.countH;
  c.v = info.fb2.countV == 0.0f ? c.h : info.fb2.countV;
  c.perInch = info.countUnit == 1;
  return c;
}

constexpr double kCentimetresPerInch = 2.54;

struct KindName {
  const char* english;
  const char* japanese;
};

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
  if (kind == kStitchBeads && !beadChart) return ChooseUiText("Cross Stitch", "クロスステッチ");
  if (kind < 0 || kind >= kStitchKindCount) return ZStr();
  return ChooseUiText(kKindNames[kind].english, kKindNames[kind].japanese);
}

void CountsToCentimetres(const ZStitch_Info& info, int32_t columns, int32_t rows, double* width,
                         double* height) {
  const Counts c = EffectiveCounts(info);
  *width = columns * c.perStitch / c.h;
  *height = rows * c.perStitch / c.v;
  if (c.perInch) {
    *width *= kCentimetresPerInch;
    *height *= kCentimetresPerInch;
  }
}

void CentimetresToCounts(const ZStitch_Info& info, double width, double height, int32_t* columns,
                         int32_t* rows) {
  const Counts c = EffectiveCounts(info);
  double w = width * c.h / c.perStitch;
  double h = height * c.v / c.perStitch;
  if (c.perInch) {
    w /= kCentimetresPerInch;
    h /= kCentimetresPerInch;
  }
  *columns = static_cast<int32_t>(w);
  *rows = static_cast<int32_t>(h);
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
    std::snprintf(suffix, sizeof suffix, " (%d.%02d)", version >> 16, (version >> 8) & 0xFF);
    ZStr tail(suffix);
    tail.AppendTo(*text);
  }
  return true;
}
