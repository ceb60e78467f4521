/*
 * Checks a colour list line by line against a palette and collects its names in file order. The
 * first broken rule ends the reading with a "file:line: reason" message. Names read before a
 * failure stay in the output, so callers should use it only after a true result.
 */
#include "build_data_pack/colour_list.h"

#include <map>

namespace tools {

bool ReadColourList(const std::string& text, const std::string& file, const PaletteText& palette,
                    const std::string& paletteFile, std::vector<std::string>* names, std::string* error) {
  names->clear();
  auto fail = [&](int line, const std::string& what) {
    if (error) *error = file + ":" + std::to_string(line) + ": " + what;
    return false;
  };
  std::vector<std::string> lines = SplitFields(text, '\n');
  // Text ending in LF splits with an empty last field: "a\n" gives "a" and "". Removing it keeps
  // it from counting as an empty line.
  if (lines.back().empty()) lines.pop_back();
  else return fail(static_cast<int>(lines.size()), "the last line ends in LF too");
  if (lines.empty() || lines[0].empty() || lines[0][0] != '#') return fail(1, "the list starts with a '#' comment");
  std::map<std::string, int> seen;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int n = static_cast<int>(i) + 1;
    if (line.find('\r') != std::string::npos) return fail(n, "lines end in LF alone, this one has a CR");
    if (!line.empty() && line[0] == '#') continue;
    if (line.empty()) return fail(n, "an empty line; one name a line");
    const PaletteCell* cell = palette.Find(line);
    if (!cell) return fail(n, "\"" + line + "\" is not a colour of " + paletteFile);
    if (cell->kind == kKindNotForImport)
      return fail(n, line + " is a colour imports leave out (kind 3 on " + paletteFile + ":" +
                         std::to_string(cell->line) + ")");
    // A failed emplace keeps the old entry, so seen[line] still holds the first line number.
    if (!seen.emplace(line, n).second)
      return fail(n, line + " is listed twice (first on line " + std::to_string(seen[line]) + ")");
    names->push_back(line);
  }
  return true;
}

}  // namespace tools
