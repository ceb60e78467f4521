// The data pack "ZRV7316.DAT": built from the sources under data/ in a fixed order, with the
// texts gzip-compressed and the images stored, user value 0 throughout; nothing in it depends on
// the time or the paths, so two builds give the same bytes.
//
//   entry      source                          stored
//   PALDEF_20  palettes/delica.txt             gzip   palette definition text, "Delica"
//   PALDEF_21  palettes/toho_best.txt          gzip   palette definition text, "Toho Best"
//   CV_20_1    lists/cv_20_1.txt               gzip   Delica names an import may use
//   CV_20_2    lists/cv_20_2.txt               gzip   the matte ones among them
//   CV_21_1    lists/cv_21_1.txt               gzip   Toho Best names an import may use
//   C31        made from PALDEF_20             as is  colour map: pixel (c, r) is cell (c, r)
//   C41        made from PALDEF_21             as is  the same for Toho Best
//   RIMG       sprites/rimg.png                as is  the bead sprite sheet, 8-bit grey
#pragma once

#include <string>
#include <vector>

#include "build_data_pack/palette_text.h"
#include "png_file.h"

namespace tools {

inline constexpr char kDataPackTypeId[] = "ZORVA/ZRV7316   /DAT";

// The colour map of a palette: a columns x rows RGB image of the cell colours.
PngImage MakeColourMap(const PaletteText& palette);

// Reads and checks the sprite sheet: an 8-bit grey PNG of at least 164 x 112.
bool ReadSpriteSheet(const std::vector<uint8_t>& png, const std::string& file, PngImage* sheet, std::string* error);

// Checks every source under `dataFolder` and writes the pack to `output` (through a file beside
// it, so that a failed build leaves no half-written pack). The first fault goes to `error`,
// naming the file and, for texts, the line.
bool BuildDataPack(const std::string& dataFolder, const std::string& output, std::string* error);

}  // namespace tools
