// The program's own resources: cursors, icons and bitmaps as the bytes of their .cur, .ico and
// .bmp files, embedded in the executable at build time. The build's generated source registers
// each one here, once at start-up; LoadImageA/W, LoadBitmapA/W, LoadCursorW and LoadIconW with
// the program's module or a resource module find them by name ("IDC_HAND_OPEN") or number
// ("#20001"). The one way resources come into the layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

namespace tavelo::platform {

// `type` is IMAGE_BITMAP, IMAGE_ICON or IMAGE_CURSOR; the name compares without ASCII case. The
// bytes are copied; a second registration of a name replaces the first.
void RegisterEmbeddedResource(UINT type, const char* name, const uint8_t* data, size_t size);

}  // namespace tavelo::platform
