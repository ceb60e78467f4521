// What the other modules of the layer may know of a global memory block beyond the Win32 calls.
#pragma once

#include <cstdint>

#include "platform/win32/types.h"

namespace tavelo::platform {

// A number that names one block for the life of the process (0 for a handle that is not a
// block): handles are addresses and come back for later blocks, serials never do.
uint64_t GlobalBlockSerial(HGLOBAL block);

}  // namespace tavelo::platform
