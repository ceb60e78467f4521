// LoadLibraryA and GetProcAddress for the one system module the program asks for by name, the
// GUI resource counts it reads through it, and the system colour brushes.
#include <cstring>

#include "platform/gdi/gdi_internal.h"
#include "platform/user/core.h"
#include "platform/user/resources.h"

using namespace tavelo::platform::user;

namespace {
const HMODULE kUser32 = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x7E410000));
const HMODULE kResources = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x7E500000));

bool SameNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 32) : *a;
    char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}
}  // namespace

HMODULE WINAPI LoadLibraryA(LPCSTR name) {
  if (!name) return nullptr;
  if (SameNoCase(name, "User32.dll") || SameNoCase(name, "User32")) return kUser32;
  // Any other name is a resource-only module: the embedded resources, or a resource file of
  // that name in the program folder. Nothing here ever maps or runs code from a file.
  return tavelo::platform::user::OpenResourceModule(name) ? kResources : nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE module) { return module == kUser32 || module == kResources ? TRUE : FALSE; }

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
  if (module != kUser32 || !name || IS_INTRESOURCE(name)) return nullptr;
  if (std::strcmp(name, "GetGuiResources") == 0) return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&GetGuiResources));
  return nullptr;
}

DWORD WINAPI GetGuiResources(HANDLE, DWORD flags) {
  if (flags == GR_GDIOBJECTS) return static_cast<DWORD>(tavelo::platform::gdi::LiveObjectCount());
  if (flags == GR_USEROBJECTS) return static_cast<DWORD>(S().windows.size() + S().hooks.size());
  return 0;
}

HBRUSH WINAPI GetSysColorBrush(int index) {
  // One brush per colour, made on first use and kept for the run, as the system's are.
  static HBRUSH brushes[31] = {};
  if (index < 0 || index >= 31) return nullptr;
  if (!brushes[index]) brushes[index] = CreateSolidBrush(GetSysColor(index));
  return brushes[index];
}
