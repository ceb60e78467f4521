// Checks of the palette definition text the data pack ships:
//   "@VER" TAB "1.0"
//   "@SIZE" TAB columns TAB rows
//   per column from the left: "@BR" before every column but the first, "; n", then one cell line
//   per row from the top; a last "@BR" after the last column. Lines end in LF.
// A cell line has eight TAB-separated fields: "#" index (column-major from 1), red, green, blue,
// kind (0, or 3 for a colour left out of imports), name, second text ("English / Japanese",
// UTF-8), swatch text ("n,r,g,b,..." with two or three bands, or empty).
// Besides the format, the shipped data keeps these rules: names are unique printable ASCII
// codes, no colour is used twice, and no cell is white 0xFFFFFF (the default cloth) or black 0
// (a free mark-table row).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct PaletteCell {
  int column = 0;  // 0-based
  int row = 0;
  int red = 0, green = 0, blue = 0;
  int kind = 0;
  std::string name;
  std::string secondText;
  std::string swatch;
  int line = 0;  // in the source text, 1-based
};

struct PaletteText {
  int columns = 0;
  int rows = 0;
  std::vector<PaletteCell> cells;  // column by column, each from the top

  const PaletteCell* Find(const std::string& name) const;
  const PaletteCell& At(int column, int row) const { return cells[static_cast<size_t>(column) * rows + row]; }
};

// The cell kinds a shipped palette uses; 1 and 2 are set at run time by the dialogs.
inline constexpr int kKindOrdinary = 0;
inline constexpr int kKindNotForImport = 3;

// Reads and checks a palette text; the first fault goes to `error` as "file:line: what".
bool ReadPaletteText(const std::string& text, const std::string& file, PaletteText* palette, std::string* error);

// Splits at a separator, keeping empty fields.
std::vector<std::string> SplitFields(const std::string& text, char separator);

}  // namespace tools
