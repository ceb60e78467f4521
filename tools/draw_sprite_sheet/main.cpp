// Draws the bead sprite sheet of the data pack:
//   draw_sprite_sheet <sheet.png> [--x8 <enlarged.png>]
// The sheet is committed as data/sprites/rimg.png; the enlargement is for looking at it.
#include <cstdio>
#include <cstring>
#include <string>

#include "draw_sprite_sheet/sprite_sheet.h"
#include "png_file.h"

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--x8") == 0)) {
    std::fprintf(stderr, "usage: draw_sprite_sheet <sheet.png> [--x8 <enlarged.png>]\n");
    return 2;
  }
  tools::PngImage sheet;
  sheet.width = tools::kSheetWidth;
  sheet.height = tools::kSheetHeight;
  sheet.channels = 1;
  sheet.pixels = tools::DrawSpriteSheet();
  std::string error;
  if (!tools::WritePngFile(argv[1], sheet, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (argc == 4 && !tools::WritePngFile(argv[3], tools::EnlargeGrey(sheet, 8), &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[3], error.c_str());
    return 1;
  }
  return 0;
}
