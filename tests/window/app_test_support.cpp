/*
 * Keeps the event list, the factory and the last trace as function statics, so a test and the
 * application object it starts share them through references. The application object records its
 * steps as they happen, and recording hooks add their names when the cleanup chain calls them.
 */
#include "app_test_support.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "foundation/charset.h"
#include "foundation/settings.h"
#include "graphics/cleanup_chain.h"
#include "platform/gdiplus.h"
#include "window/window_registry.h"

ZApp* CreateApplicationObject() {
  auto& factory = app_test::Factory();
  return factory ? factory() : nullptr;
}

namespace app_test {

std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

std::function<ZApp*()>& Factory() {
  static std::function<ZApp*()> factory;
  return factory;
}

void UseScratchSettings() {
  char folder[] = "/tmp/tavelo-app-test-XXXXXX";
  // mkdtemp fills in the name in place, so the array must be writable; on failure the assertion
  // leaves this helper alone and the variable unchanged.
  ASSERT_NE(mkdtemp(folder), nullptr);
  setenv("XDG_CONFIG_HOME", folder, 1);
}

std::string ReadErrorLog() {
  ZStr path;
  path.AppendFormatted(MakeSettingsPathFormatter(kSettingsLogFile));
  std::ifstream in(Utf8(path));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {
struct HookSlot {
  std::string name;
  ZCleanupHook saved = nullptr;
  bool installed = false;
};
HookSlot g_slots[4];

// Each N gives a separate function tied to g_slots[N], as a hook receives nothing but the
// application. The saved hook runs first, so its record comes before this one's.
template <int N>
void SlotHook(ZApp* app) {
  HookSlot& slot = g_slots[N];
  if (slot.installed) {
    if (slot.saved) slot.saved(app);
    Record(slot.name + (app ? "" : "(null app)"));
  }
  slot.installed = false;
}
const ZCleanupHook kSlotHooks[4] = {SlotHook<0>, SlotHook<1>, SlotHook<2>, SlotHook<3>};
}  // namespace

void InstallRecordingHook(const char* name) {
  for (int i = 0; i < 4; ++i) {
    HookSlot& slot = g_slots[i];
    // A slot keeps its name after running, so the same name takes it again; a fifth different name
    // finds no slot and installs nothing.
    if (!slot.name.empty() && slot.name != name) continue;
    if (slot.installed) return;
    slot.name = name;
    slot.saved = InstallCleanupHook(kSlotHooks[i]);
    slot.installed = true;
    return;
  }
}

void RecordingApp::Init() {
  // GDI+ is started before Init when the object asks for it.
  HDC dc = CreateCompatibleDC(nullptr);
  Gdiplus::GpGraphics* graphics = nullptr;
  // Any other status, even a failure, counts as started.
  const bool gdiplus = Gdiplus::DllExports::GdipCreateFromHDC(dc, &graphics) != Gdiplus::GdiplusNotInitialized;
  if (graphics) Gdiplus::DllExports::GdipDeleteGraphics(graphics);
  DeleteDC(dc);
  Record(gdiplus ? "Init(gdi+)" : "Init");
  if (init) init();
}

int32_t RecordingApp::Run() {
  Record("Run");
  if (windowed_) return ZWinApp::Run();
  return runResult_;
}

void RecordingApp::BeforeDelete() {
  Record("BeforeDelete");
  // Without a log the earlier text stays.
  if (const ZStr* log = GetTraceLog()) LastTrace() = Utf8(*log);
}

std::string& LastTrace() {
  static std::string trace;
  return trace;
}

std::string Utf8(const ZStr& s) { return StrToUtf8(s); }

}  // namespace app_test
