// The resource library and the hand cursors.
#include "window/resource_library.h"

#include "graphics/cleanup_chain.h"

namespace {

HMODULE g_library = nullptr;
HCURSOR g_handCursors[3] = {};
ZCleanupHook g_savedHead = nullptr;
bool g_installed = false;

const char* const kHandCursorNames[3] = {"IDC_HAND_OPEN", "IDC_HAND_GRASP", "IDC_HAND_POINT"};

}  // namespace

bool LoadResourceLibrary() {
  if (g_library) return true;
  // The program entry has registered them; a library loaded without it (a test) registers them
  // again, which replaces nothing but copies.
  RegisterEmbeddedResources();
  g_library = LoadLibraryA("ZRV0900.DLL");
  if (!g_library) return false;
  if (!g_installed) {
    g_savedHead = InstallCleanupHook(&ReleaseResourceLibrary);
    g_installed = true;
  }
  LoadHandCursors();
  return true;
}

void ReleaseResourceLibrary(ZApp* app) {
  if (g_installed) {
    if (g_savedHead) g_savedHead(app);
    if (g_library) FreeLibrary(g_library);
    g_library = nullptr;
    // Cursors of the library go with it.
    for (HCURSOR& c : g_handCursors) c = nullptr;
  }
  g_installed = false;
  g_savedHead = nullptr;
}

HMODULE GetResourceLibrary() { return g_library; }

HCURSOR LoadResourceCursor(const char* name) {
  HANDLE h = g_library && name ? LoadImageA(reinterpret_cast<HINSTANCE>(g_library), name, IMAGE_CURSOR, 0, 0,
                                            LR_DEFAULTSIZE | LR_SHARED)
                               : nullptr;
  return h ? static_cast<HCURSOR>(h) : LoadCursorW(nullptr, IDC_ARROW);
}

void LoadHandCursors() {
  for (int i = 0; i < 3; ++i) g_handCursors[i] = LoadResourceCursor(kHandCursorNames[i]);
}

HCURSOR GetHandCursor(int which) {
  if (which < 0 || which > 2) return LoadCursorW(nullptr, IDC_ARROW);
  return g_handCursors[which] ? g_handCursors[which] : LoadCursorW(nullptr, IDC_ARROW);
}
