// Win32 kernel declarations of our platform layer.
#pragma once

#include "platform/win32/types.h"
