// Resources of the program inside the layer: the embedded files (registered through
// platform/embedded_resources.h) or a resource module file in the program folder, and the
// cursors and icons made from them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/backend.h"
#include "platform/win32.h"

namespace tavelo::platform::user {

// The picture a cursor or icon made from a resource was made of, for the display; null for any
// other handle (a system cursor or icon, or none).
const display::CursorPicture* CursorPictureOf(HANDLE cursor_or_icon);

// Opens the resource module of that name (the program's embedded resources, or the resource
// file of that name in the program folder); false when there is neither.
bool OpenResourceModule(const char* name);
// A named or numbered resource of a type as a bitmap, cursor or icon; null when missing.
HANDLE LoadNamedImage(LPCSTR name, UINT type, int cx, UINT flags);
bool DestroyCursorImage(HANDLE h);
// The .ico file of one of the program's embedded icons, as a Windows icon location names it:
// an index of 0 or more counts the icons (named ones in name order, then numbered ones by
// number), a negative one is minus the icon's number. An index past the program's icons gives
// its first: the program ships one icon. False when it has none, or no icon of that number.
bool ProgramIconFile(int index, std::vector<uint8_t>* ico);
void ResetResources();

}  // namespace tavelo::platform::user
