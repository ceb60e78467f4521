// Checks of the allowed-colour lists: palette colour names an image import may snap to, one a
// line, LF line ends, starting with a '#' comment; '#' lines are comments. Every name is a cell
// of the list's palette that imports may use (not kind 3), listed once.
#pragma once

#include <string>
#include <vector>

#include "build_data_pack/palette_text.h"

namespace tools {

bool ReadColourList(const std::string& text, const std::string& file, const PaletteText& palette,
                    const std::string& paletteFile, std::vector<std::string>* names, std::string* error);

}  // namespace tools
