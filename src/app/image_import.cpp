// The image import's steps without a window: sizes, split depth, allowed-colour lists, the
// colour reduction and the peyote shift.
#include "app/image_import.h"

#include <algorithm>

#include "canvas/image_filters.h"
#include "canvas/palette_window.h"
#include "foundation/doc_pack.h"
#include "foundation/file.h"
#include "foundation/formatter.h"
#include "foundation/paths.h"
#include "graphics/dib.h"

int ImportSplitDepth(int32_t colourCount) {
  constexpr int32_t kLimits[] = {2, 4, 8, 16, 32, 64};
  int depth = 1;
  for (int32_t limit : kLimits) {
    if (colourCount <= limit) return depth;
    ++depth;
  }
  return depth;
}

void ImportDialogSize(int32_t imageWidth, int32_t imageHeight, int32_t* width, int32_t* height) {
  *width = imageWidth;
  *height = imageHeight;
  if (imageWidth <= kImportMaxSide && imageHeight <= kImportMaxSide) return;
  const double scale = static_cast<double>(kImportMaxSide);
  if (imageWidth > imageHeight) {
    *width = kImportMaxSide;
    *height = std::min(static_cast<int32_t>(scale / imageWidth * imageHeight), kImportMaxSide);
  } else {
    *height = kImportMaxSide;
    *width = std::min(static_cast<int32_t>(scale / imageHeight * imageWidth), kImportMaxSide);
  }
}

ZStr AllowedColourEntryName(int32_t paletteType, bool matteOnly) {
  ZStr name("CV_");
  name.AppendFormatted(MakeIntFormatter(paletteType));
  name.PutText(matteOnly ? "_2" : "_1", 1);
  return name;
}

bool ReadAllowedColourFile(const ZStr& path, ZPalWin* palette, ZColTable* table) {
  ZFile file(kFileBufferedRead);
  if (!file.Open(path, "r", "r")) return false;
  ZStr line;
  while (file.ReadLine(line, true) >= 0) {
    if (line.IsEmpty() || ZStr::CharAt(line, 1).value == '#') continue;
    int column = 0, row = 0;
    if (palette && palette->FindCellByText(line, &column, &row)) table->AddColour(palette->GetPixelColor(column, row));
  }
  file.Close();
  return true;
}

namespace {

// Step 10: the table's colours snapped to the allowed list of the palette, when the pack has
// one. A list that cannot be read, or names no colour of the palette, gives way to the whole
// palette (snapping to an empty list would turn every colour black).
void SnapToAllowedColours(const ZAllowedColours& allowed, ZImportSteps* steps, ZColTable* table) {
  ZTempFile temp;
  if (!temp.Create()) {
    if (steps) steps->TempFileFailed(temp.code);
    return;
  }
  uint16_t userValue = 0;
  int32_t code = 0;
  if (!ExtractDocPackEntry(temp.path, &userValue, allowed.packPath,
                           AllowedColourEntryName(allowed.paletteType, allowed.matteOnly), &code))
    return;
  ZColTable list;
  const bool read = ReadAllowedColourFile(temp.path, allowed.palette, &list);
  const ZColTable* snapTo = read && list.count > 0 ? &list : allowed.paletteColours;
  if (snapTo && snapTo->count > 0) ZImageFilter_ReplaceC::MapTable(table, snapTo);
}

}  // namespace

bool ReduceImportColours(ZDIB* work, int32_t colourCount, const ZAllowedColours& allowed, ZWin0* owner,
                         ZImportSteps* steps, ZColTable* table) {
  // 8. Median cut.
  ZImageFilter_DivC cut(owner);
  cut.m_options = 0;
  if (!cut.ReduceColors(work, nullptr, ImportSplitDepth(colourCount), table)) return false;
  // 9. The colours the cut averaged away.
  if (steps) steps->Progress(20);
  ZImageFilter_PickCol pick(owner);
  ZImageFilter_PickCol::PickColors(table, &pick, work);
  // 10.
  if (steps) steps->Progress(30);
  SnapToAllowedColours(allowed, steps, table);
  // 11.
  table->RemoveDuplicates();
  if (steps) steps->Progress(40);
  ZImageFilter_ReplaceC replace(owner);
  return ZImageFilter_ReplaceC::MapToTable(&replace, work, work, table);
}

void ShiftPeyoteBeads(ZDIB* plane, int layout, int unitsPerBead) {
  if (!plane || !plane->HasPixels() || unitsPerBead < 1 || (layout != 1 && layout != 2)) return;
  const int w = plane->m_width, h = plane->m_height, u = unitsPerBead;
  // Each block is written from a unit its predecessor did not overwrite: rows from the top
  // (columns from the left), reading the block's second unit row (column).
  for (int y = 0; y < h; y += u)
    for (int x = 0; x < w; x += u) {
      const bool shifted = layout == 1 ? (x / u) % 2 == 1 : (y / u) % 2 == 1;
      const int dx = layout == 2 && shifted ? 1 : 0;
      const int dy = layout == 1 && shifted ? 1 : 0;
      const uint32_t value = plane->GetPixel(x + dx, y + dy);
      for (int j = 0; j < u; ++j)
        for (int i = 0; i < u; ++i) plane->SetPixel(y + dy + j, value, x + dx + i);
    }
}
