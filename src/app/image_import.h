// The image import's steps that need no window: the size offered to the Import dialog, the
// median cut's split depth, the allowed-colour lists of the data pack, the colour reduction of
// the work image (median cut, distinct colours, snapping to the allowed colours, mapping) and
// the peyote shift of the colour plane. ZMyWin::ImportImage (image_import.cpp) runs them with
// the dialog, the status bar and the chart.
//
// Allowed-colour list ("CV_" palette type "_1", "_2" for matte only): one palette colour name a
// line (CR, LF or CR LF), '#' starts a comment line; names the palette does not have are left
// out.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"

class ZColTable;
class ZDIB;
class ZPalWin;
class ZWin0;

// The largest side the Import dialog is offered.
inline constexpr int32_t kImportMaxSide = 2000;

// Halving levels of the median cut for a colour count: 1..2 give 1, 3..4 2, 5..8 3, 9..16 4,
// 17..32 5, 33..64 6, more 7.
int ImportSplitDepth(int32_t colourCount);

// The image size as the Import dialog gets it: a side above 2000 makes the larger side 2000
// and the other one scaled with it (truncated, at most 2000; equal sides count the height as
// the larger).
void ImportDialogSize(int32_t imageWidth, int32_t imageHeight, int32_t* width, int32_t* height);

// "CV_20_1", "CV_20_2", ...
ZStr AllowedColourEntryName(int32_t paletteType, bool matteOnly);

// Appends the colour of every name of the list that the palette has. True when the file could
// be opened, whether or not a name matched.
bool ReadAllowedColourFile(const ZStr& path, ZPalWin* palette, ZColTable* table);

// What the colour reduction reports back on its way.
class ZImportSteps {
 public:
  virtual ~ZImportSteps() = default;
  // 20, 30 and 40 as the steps go by.
  virtual void Progress(int percent) = 0;
  // No temporary file for the allowed list: its creation code.
  virtual void TempFileFailed(int32_t code) = 0;
};

// Where the allowed colours come from.
struct ZAllowedColours {
  ZStr packPath;
  int32_t paletteType = 20;
  bool matteOnly = false;
  ZPalWin* palette = nullptr;              // the names of the list are looked up here
  const ZColTable* paletteColours = nullptr;  // the whole palette: a list that cannot be read
};

// Reduces the 24-bit work image to at most 2^depth colours (plus the distinct ones the cut
// misses), snapped to the allowed colours when the data pack has a list for the palette (the
// whole palette when the list cannot be read or names none of its colours), repeated colours
// dropped, and every pixel replaced by its nearest table colour. The filters report to the
// owner. False when the image could not be reduced.
bool ReduceImportColours(ZDIB* work, int32_t colourCount, const ZAllowedColours& allowed, ZWin0* owner,
                         ZImportSteps* steps, ZColTable* table);

// Peyote layouts on a colour plane of whole bead blocks: layout 1 moves every odd bead column
// one unit down, layout 2 every odd bead row one unit right; others change nothing. The units
// the shift leaves are the caller's to clear.
void ShiftPeyoteBeads(ZDIB* plane, int layout, int unitsPerBead);
