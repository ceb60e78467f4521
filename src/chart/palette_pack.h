// What the chart reads of the data pack "ZRV7316.DAT" for its palettes: the palette definitions
// ("PALDEF_" + palette type) loaded into a palette window, and the table of the eight standard
// cloth colours.
#pragma once

#include <cstdint>

#include "chart/chart_info.h"
#include "foundation/mixed_string.h"
#include "platform/win32.h"

class ZColTable;
class ZPalWin;

// Cloth colour indexes 0..7 are the standard colours; 255 is a colour of the palette.
enum : int { kClothColourCount = 8, kClothFromPalette = 255 };

// Result codes of ExtractPaletteDefinition.
enum : int32_t {
  kPaletteNoTempFile = 1,
  kPaletteNotExtracted = 3,
  kPaletteUnreadable = 4,
};

// The standard cloth colour of an index 0..7 with its name in the interface language; other
// indexes leave both as they are.
void GetClothColour(int index, ZStr* name, COLORREF* colour);

// Extracts "PALDEF_<type>" into a private temporary file (deleted on every path) and loads it
// into the palette window with its cell size; fills the table with the palette's allowed
// colours when one is given. False with code 1 (no temporary file), 3 (no such entry or no
// pack) or 4 (a text that does not read); false with the code unchanged when the window has no
// image.
bool ExtractPaletteDefinition(int32_t* code, const ZStr& packPath, int paletteType, ZPalWin* palette,
                              ZColTable* table);

// The message box text of a code, empty for a code without one.
ZStr PaletteLoadErrorText(int32_t code);
