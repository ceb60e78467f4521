// ZColourMap: a colour-conversion map from the data pack, two images of one size in which the
// "to" pixel at (x, y) is the conversion of the "from" pixel at (x, y). For the bead palettes
// both images are the palette's own colour grid, laid out like the palette panel, so a colour's
// position in the map is its cell.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "foundation/geometry.h"
#include "foundation/mixed_string.h"
#include "graphics/dib.h"

class ZListBox_Col;
class ZPalWin;
class ZStitch;

class ZColourMap {
 public:
  ZColourMap();

  // The entries by palette type: 2 "C21"/"C21B", 20 "C31", 21 "C41", any other "C11"/"C11B",
  // read as PNG through a private temporary file. False (and not loaded) when any step fails.
  bool LoadForPalette(const ZStr& packPath, int paletteType);
  // The "to" colour of the first "from" pixel equal to the colour, rows from the top; false
  // (out untouched) without one. Not loaded: out is the colour, false.
  bool MapExact(COLORREF colour, COLORREF* out);
  // The "to" pixel nearest to the colour (Euclidean RGB distance, the first of equal distances
  // wins) and its position (column, row). Not loaded or no rows: out is the colour, false.
  bool MapNearest(COLORREF colour, COLORREF* out, ZPoint* position = nullptr);

  bool IsLoaded() const { return m_loaded != 0; }

  uint8_t m_loaded = 0;
  ZDIB m_from;
  ZDIB m_to;
  int32_t m_columns = 0;
  int32_t m_rows = 0;

 private:
  struct Found {
    bool found;
    COLORREF colour;
    ZPoint position;
  };
  // Answers per distinct colour: both look-ups scan the whole map.
  std::unordered_map<COLORREF, Found> m_exact;
  std::unordered_map<COLORREF, Found> m_nearest;
};

// Recolours a chart older than format 0x10700 with the exact map: every bead's colour, split
// value 1 on the units of beads whose four units carry different rows, every line but the cut
// lines (which are marked never shaded); the palette version becomes 0x10700. False without an
// image, or when some colour had no mapping (it stays).
bool ApplyExactColourMap(ZStitch* chart, ZColourMap* map);
// Converts a chart to the map's palette with nearest colours: beads, lines, then the mark table
// and the used-colour list rebuilt row by row with the colours' new names from the palette;
// the palette version becomes 0x10800. False without an image or when a colour had no mapping.
bool ConvertChartPalette(int32_t rowCount, ZPalWin* palette, ZListBox_Col* list, ZStitch* chart, ZColourMap* map);
