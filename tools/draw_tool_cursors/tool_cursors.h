// The cursors of the paint and line tools: 32 x 32 two-colour cursors (black, white,
// transparent) with the hot spot at the tool's tip, drawn by program so that they can be
// drawn again exactly. Pictures (pencil, brush, eraser, bucket, dropper) are white with a
// black outline; the rubber-band tools are a crosshair with the tool's figure, in black with a
// white edge, so that both read on light and dark charts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

inline constexpr int kCursorSide = 32;

enum CursorPixel : uint8_t { kClear = 0, kBlack = 1, kWhite = 2 };

struct ToolCursor {
  std::string name;  // resource name, "IDC_PENCIL"; the file is its lower-case form + ".cur"
  int hotX = 0;
  int hotY = 0;
  std::vector<uint8_t> pixels;  // kCursorSide x kCursorSide CursorPixel values, rows top-down
};

// Every tool cursor, in a fixed order.
std::vector<ToolCursor> DrawToolCursors();

// The .cur file of a cursor: one 32 x 32 1-bit image with its AND mask and hot spot.
std::vector<uint8_t> EncodeCursorFile(const ToolCursor& cursor);

}  // namespace tools
