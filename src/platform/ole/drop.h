// File drops for the registered drop targets. The display delivers a drag as enter, over, leave
// and drop events in screen coordinates; DeliverDrop finds the registered window under the
// pointer, makes the data object (CF_HDROP with wide names, and CF_TEXT) and calls the target's
// IDropTarget methods on the user-interface thread, answering the effect for the display.
#pragma once

#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/win32/ole.h"

namespace tavelo::platform::ole {

struct DropInput {
  enum Kind { kEnter, kOver, kLeave, kDrop } kind = kEnter;
  POINT point{0, 0};                                                    // screen position
  DWORD key_state = 0;                                                  // MK_ flags
  DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;  // what the source offers
  std::vector<std::string> paths;                                       // UTF-8 absolute paths, on enter (and drop)
};

// Returns the effect the target answered (DROPEFFECT_NONE with no target), limited to `allowed`.
DWORD DeliverDrop(const DropInput& input);

// A drag event of the display (enter, over, leave, drop) delivered as above; the window manager
// calls it from its message loop once OLE has registered it, and answers the display.
DWORD DeliverDisplayDrop(const display::InputEvent& event);

// A data object offering the paths as CF_HDROP (DROPFILES, wide names) and CF_TEXT (one path a
// line, in the ANSI code page); the caller owns the one reference.
IDataObject* CreateFileDataObject(const std::vector<std::string>& paths, POINT point);

}  // namespace tavelo::platform::ole
