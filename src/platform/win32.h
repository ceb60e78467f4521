// The Win32 interface of our platform layer. Code above the layer includes this header only;
// on Windows it would be replaced by the system headers.
#pragma once

#include "platform/win32/types.h"
#include "platform/win32/kernel.h"
#include "platform/win32/gdi.h"
#include "platform/win32/user.h"
#include "platform/win32/ole.h"
#include "platform/win32/shell.h"
#include "platform/win32/registry.h"
#include "platform/win32/comdlg.h"
#include "platform/win32/spool.h"
