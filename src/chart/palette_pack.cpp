// Palettes and cloth colours from the data pack.
#include "chart/palette_pack.h"

#include "canvas/image_filters.h"
#include "canvas/palette_window.h"
#include "foundation/charset.h"
#include "foundation/doc_pack.h"
#include "foundation/paths.h"
#include "toolkit/message_box.h"

namespace {

// Each entry keeps both spellings of its name, since ChooseUiText picks the language only when
// GetClothColour is called.
struct ClothColour {
  const char* english;
  const char* japanese;
  COLORREF colour;
};

constexpr ClothColour kClothColours[kClothColourCount] = {
    {"White", "白", RGB(255, 255, 255)},
    {"Off White", "オフホワイト", RGB(255, 250, 188)},
    {"Unbleached", "生成り", RGB(212, 191, 130)},
    {"Black", "黒", RGB(61, 61, 61)},
    {"Red", "赤", RGB(180, 60, 60)},
    {"Navy Blue", "紺", RGB(60, 60, 180)},
    {"Light Blue", "水色", RGB(210, 250, 250)},
    {"Light Pink", "薄ピンク", RGB(255, 220, 220)},
};

}  // namespace

// Either pointer may be null when the caller wants only the name or only the colour.
void GetClothColour(int index, ZStr* name, COLORREF* colour) {
  if (index < 0 || index >= kClothColourCount) return;
  const ClothColour& c = kClothColours[index];
  if (name) *name = ChooseUiText(c.english, c.japanese);
  if (colour) *colour = c.colour;
}

bool ExtractPaletteDefinition(int32_t* code, const ZStr& packPath, int paletteType, ZPalWin* palette,
                              ZColTable* table) {
  // Without an image the function leaves before fail exists. LoadFromDataPack relies on this: its
  // code stays 0 and no message box appears.
  ZADIB* image = palette ? palette->GetImage() : nullptr;
  if (!image || !image->PixelPlane(0)) return false;
  auto fail = [code](int32_t c) {
    if (code) *code = c;
    return false;
  };
  // Declared at function level so that the file still exists when LoadDefinitionFile reads it by
  // its path further down.
  ZTempFile temp;
  if (!temp.Create()) return fail(kPaletteNoTempFile);
  ZStr entry("PALDEF_");
  entry.AppendFormatted(MakeIntFormatter(paletteType));
  // Both values are received but not passed on: whatever the pack reports, the caller sees
  // kPaletteNotExtracted.
  uint16_t userValue = 0;
  int32_t packCode = 0;
  if (!ExtractDocPackEntry(temp.path, &userValue, packPath, entry, &packCode)) return fail(kPaletteNotExtracted);
  // The loader's own answer counts: an entry whose text does not read is no palette.
  if (!palette->LoadDefinitionFile(temp.path)) return fail(kPaletteUnreadable);
  palette->ApplyCellSize();
  if (table) {
    // Asked for again after the load and the cell sizing, so that the colours come from the
    // window's current image and not from the pointer taken at the start.
    image = palette->GetImage();
    CollectPaletteColors(table, image->PixelPlane(0), image->PixelPlane(1));
  }
  return true;
}

ZStr PaletteLoadErrorText(int32_t code) {
  switch (code) {
    case kPaletteNoTempFile:
      return ChooseUiText("Failed to create temporary file.", "一時ファイルを作成できませんでした。");
    case kPaletteNotExtracted:
      return ChooseUiText("Failed to extract data file.", "データファイルを取り出せませんでした。");
    case kPaletteUnreadable:
      return ChooseUiText("Failed to read palette.(1)", "パレットを読み込めませんでした。(1)");
    default:
      return ZStr();
  }
}

bool ZPalWin::LoadFromDataPack(ZWin0* owner, const ZStr& packPath, int paletteType, ZColTable* table) {
  int32_t code = 0;
  if (ExtractPaletteDefinition(&code, packPath, paletteType, this, table)) return true;
  // Code 0 after a failure means that the window had no image, which is not reported to the user.
  if (code != 0)
    ShowMessageBox(owner, kMsgBoxError, PaletteLoadErrorText(code), ChooseUiText("Loading Palette", "パレットの読み込み"));
  return false;
}
