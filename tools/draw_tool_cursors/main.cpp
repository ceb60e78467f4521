// Draws the tool cursors into a folder (resources/), one <name>.cur file each:
//   draw_tool_cursors <folder>
#include <cctype>
#include <cstdio>
#include <string>

#include "draw_tool_cursors/tool_cursors.h"
#include "png_file.h"

// Writes each drawn cursor to the given folder under its lower-cased name, so IDC_FILL becomes
// idc_fill.cur. The first failed write ends the run with code 1 and leaves earlier files in place;
// wrong usage gives 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_tool_cursors <folder>\n");
    return 2;
  }
  for (const tools::ToolCursor& cursor : tools::DrawToolCursors()) {
    std::string file;
    for (char c : cursor.name) file += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string path = std::string(argv[1]) + "/" + file + ".cur";
    if (!tools::WriteFileBytes(path, tools::EncodeCursorFile(cursor))) {
      std::fprintf(stderr, "%s: cannot write\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
