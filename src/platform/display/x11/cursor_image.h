// The picture of a cursor read from a resource as its file stores it (a DIB followed by its AND
// mask, or PNG), as premultiplied ARGB pixels, rows top-down: what Xcursor takes.
#pragma once

#include <cstdint>
#include <vector>

namespace tavelo::platform::display::x11 {

// False when the bytes are not an image of 1 to 256 pixels a side in a form we read.
bool CursorPixels(const std::vector<uint8_t>& data, int* width, int* height,
                  std::vector<uint32_t>* argb);

}  // namespace tavelo::platform::display::x11
