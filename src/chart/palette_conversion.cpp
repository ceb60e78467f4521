// Recolouring an older chart with its exact colour map, and converting a chart to another
// palette with the nearest colours.
#include "canvas/palette_window.h"
#include "chart/chart_units.h"
#include "chart/colour_list_rows.h"
#include "chart/colour_map.h"
#include "chart/stitch.h"

namespace {

using Lookup = bool (*)(ZColourMap* map, COLORREF colour, COLORREF* out);

bool Exact(ZColourMap* map, COLORREF colour, COLORREF* out) { return map->MapExact(colour, out); }
bool Nearest(ZColourMap* map, COLORREF colour, COLORREF* out) { return map->MapNearest(colour, out); }

// Every unit with a bead gets the mapping of its colour; false when one had none.
bool MapBeads(ZADIB* image, ZColourMap* map, Lookup lookup) {
  ZDIB* colours = image->PixelPlane(0);
  ZDIB* rows = image->PixelPlane(1);
  if (!colours || !rows) return true;
  bool all = true;
  for (int y = 0; y < colours->m_height; ++y)
    for (int x = 0; x < colours->m_width; ++x) {
      if (rows->GetPixel(x, y) == 0) continue;
      COLORREF mapped = 0;
      if (lookup(map, colours->GetColor(x, y), &mapped)) colours->SetPixel(y, mapped, x);
      else all = false;
    }
  return all;
}

// Cut lines are never drawn shaded and keep their colour; every other line is mapped.
bool MapLines(ZStitch* chart, ZColourMap* map, Lookup lookup) {
  bool all = true;
  ZShapeSet* lines = chart->CurrentShapeSet();
  for (int i = 1; i <= lines->Count(); ++i) {
    ZShape* line = lines->At(i);
    if (line->m_kind == kStitchCutLine) {
      line->m_shade |= kShadeNever;
      continue;
    }
    COLORREF mapped = 0;
    if (lookup(map, line->m_lineColour, &mapped)) line->m_lineColour = mapped;
    else all = false;
  }
  return all;
}

// A bead whose four units carry different rows is a split bead: its units with a row get split
// value 1.
void MarkSplitBeads(ZADIB* image) {
  ZDIB* rows = image->PixelPlane(1);
  ZDIB* splits = image->PixelPlane(2);
  if (!rows || !splits) return;
  for (int y = 0; y + 1 < rows->m_height; y += kBeadUnits)
    for (int x = 0; x + 1 < rows->m_width; x += kBeadUnits) {
      const uint32_t first = rows->GetPixel(x, y);
      const bool same = rows->GetPixel(x + 1, y) == first && rows->GetPixel(x, y + 1) == first &&
                        rows->GetPixel(x + 1, y + 1) == first;
      if (same) continue;
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
          if (rows->GetPixel(x + i, y + j) != 0) splits->SetPixel(y + j, 1, x + i);
    }
}

}  // namespace

bool ApplyExactColourMap(ZStitch* chart, ZColourMap* map) {
  ZADIB* image = chart ? chart->GetImage() : nullptr;
  if (!image || !image->PixelPlane(0) || !map) return false;
  bool result = MapBeads(image, map, Exact);
  MarkSplitBeads(image);
  result = MapLines(chart, map, Exact) && result;
  chart->m_info.fb2.paletteVersion = kChartVersionClothName;
  return result;
}

bool ConvertChartPalette([[maybe_unused]] int32_t rowCount, ZPalWin* palette, ZListBox_Col* list, ZStitch* chart, ZColourMap* map) {
  ZADIB* image = chart ? chart->GetImage() : nullptr;
  if (!image || !image->PixelPlane(0) || !map) return false;
  bool result = MapBeads(image, map, Nearest);
  result = MapLines(chart, map, Nearest) && result;
  ZStitch_MarkTable old;
  old.CopyFrom(chart->m_markTable);
  chart->m_markTable.Clear();
  if (list) list->ClearAll();
  // Every row of the table that holds a colour, in row order. Rows 1 to the list's row count
  // are those only while no row before the last used one was freed; after a deletion some
  // colours lie past it, and a free row holds none.
  for (int32_t r = 1; r <= kMarkTableRows; ++r) {
    const ZStitch_MarkRow* row = old.Row(r);
    if (!row || !row->IsTaken()) continue;
    COLORREF colour = row->colour;
    ZPoint cell;
    if (!map->MapNearest(row->colour, &colour, &cell)) result = false;
    ZStr name;
    if (palette) palette->GetCellText(name, ZPalWin::kLayerName, cell.x, cell.y);
    chart->m_markTable.SetRow(r, colour, row->code, row->fontKind);
    chart->m_markTable.SetLinePatternOfRow(r, row->lineType, row->lineValue, row->lineWidth);
    if (list) {
      ZLBItem_Col item;
      MakeColourListRow(&item, r, colour, row->Mark(), name);
      list->AddRowRecorded(item, true);
    }
  }
  chart->m_info.fb2.paletteVersion = kChartVersionTaggedComment;
  return result;
}
