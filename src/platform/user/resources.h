// Resources of the program: .cur, .ico and .bmp files embedded at build time (the build step
// registers each one here) or read from a resource module file in the program folder. Inside
// the layer only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace tavelo::platform::user {

// `type` is IMAGE_BITMAP, IMAGE_ICON or IMAGE_CURSOR; `name` is the resource name, or "#n" for
// the number n. The bytes are copied.
void AddEmbeddedResource(UINT type, const std::string& name, const uint8_t* data, size_t size);

// Hot spot and size of a cursor made from a resource; false for any other handle.
bool CursorImageInfo(HCURSOR cursor, POINT* hot_spot, SIZE* size);
// The image of that cursor or icon as stored in its file (a DIB with its AND mask, or PNG), for a
// display that builds its own cursor from it; null for any other handle.
const std::vector<uint8_t>* CursorImageData(HCURSOR cursor);

}  // namespace tavelo::platform::user
