// Resources of the program: .cur, .ico and .bmp files embedded at build time (the build step
// registers each one here) or read from a resource module file in the program folder. Inside
// the layer only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32.h"

namespace tavelo::platform::user {

// `type` is IMAGE_BITMAP, IMAGE_ICON or IMAGE_CURSOR; `name` is the resource name, or "#n" for
// the number n. The bytes are copied.
void AddEmbeddedResource(UINT type, const std::string& name, const uint8_t* data, size_t size);

// Hot spot and size of a cursor made from a resource; false for any other handle.
bool CursorImageInfo(HCURSOR cursor, POINT* hot_spot, SIZE* size);

}  // namespace tavelo::platform::user
