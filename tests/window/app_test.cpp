// The application object: instance lock files, the application name and mutex, the end of the
// main loop, and a small application that runs from WinMain to its end on the headless display.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "foundation/file.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "graphics/ui_colors.h"
#include "platform/testing.h"
#include "window/form.h"
#include "window/program_entry.h"
#include "window/resource_library.h"
#include "window/widget.h"
#include "window/window_registry.h"

using namespace app_test;
namespace pt = tavelo::platform::testing;

namespace {

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseScratchSettings();
    ASSERT_TRUE(InitSettingsPaths(ZStr()));
    pt::Reset();
    Events().clear();
  }
  void TearDown() override { Factory() = nullptr; }
};

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A top-level window that records its close question, its destruction and its deletion.
class RecordingFrame : public ZWin {
 public:
  explicit RecordingFrame(const char* name = "frame") : name_(name) {
    SetKind(kKindTopLevel);
    SetLayoutRect(20, 20, 219, 169);
  }
  ~RecordingFrame() override { Record(name_ + ":deleted"); }
  void QueryClose(bool* cancel) override {
    Record(name_ + ":close");
    if (refusals_ > 0) {
      --refusals_;
      *cancel = true;
    }
  }
  void OnDestroy() override { Record(name_ + ":destroy"); }
  void Refuse(int times) { refusals_ = times; }

 private:
  std::string name_;
  int refusals_ = 0;
};

class RecordingChild : public ZWidget {
 public:
  explicit RecordingChild(const char* name) : name_(name) {}
  void OnCreated() override { Record(name_ + ":created"); }
  void OnDestroy() override { Record(name_ + ":destroy"); }

 private:
  std::string name_;
};

}  // namespace

TEST_F(AppTest, InstanceLockFiles) {
  ZStr base;
  base.AppendFormatted(MakeSettingsPathFormatter(kSettingsFolder));
  base.AppendFormatted(MakeModulePathFormatter(kPathBase));
  const std::string first = Utf8(base) + ".lock.001";

  // Another instance holds number 1: this one gets number 2.
  ZFile other(0);
  ASSERT_TRUE(other.Open(ZStr(first.c_str()), "wc", "r"));
  ZStr path;
  int32_t number = -1;
  bool existed = true;
  ASSERT_TRUE(AcquireInstanceLock(path, number, existed));
  EXPECT_EQ(number, 2);
  EXPECT_TRUE(EndsWith(Utf8(path), ".lock.002"));
  EXPECT_FALSE(existed);
  EXPECT_FALSE(AcquireInstanceLock(path, number, existed));  // one lock per run
  ReleaseInstanceLock();
  EXPECT_FALSE(PathExists(ZStr((Utf8(base) + ".lock.002").c_str())));  // a clean end leaves none
  other.Close();

  // A file left behind by a run that did not end cleanly is taken again, and says so.
  ASSERT_TRUE(PathExists(ZStr(first.c_str())));
  ASSERT_TRUE(AcquireInstanceLock(path, number, existed));
  EXPECT_EQ(number, 1);
  EXPECT_EQ(Utf8(path), first);
  EXPECT_TRUE(existed);
  // Others may read the held file but not write it.
  ZFile reader(0), writer(0);
  EXPECT_TRUE(reader.Open(path, "r", "rw"));
  EXPECT_FALSE(writer.Open(path, "wc", "rw"));
  reader.Close();
  ReleaseInstanceLock();
  EXPECT_FALSE(PathExists(path));
}

TEST_F(AppTest, NameMutexAndMainFrameProperty) {
  ZWinApp app;
  ZForm<RecordingFrame> form;
  ASSERT_TRUE(form.Create(nullptr, 0));
  HWND hwnd = form.Window()->m_hwnd;

  // Without a name no property is set, and the mutex is still closed at the end.
  SetMainFrameWindow(form.Window());
  EXPECT_EQ(GetPropA(hwnd, ""), nullptr);
  SetAppNameAndMutex(ZStr("TaveloTest"));
  HANDLE mutex = GetInstanceMutex();
  EXPECT_NE(mutex, nullptr);
  SetAppNameAndMutex(ZStr());  // an empty name changes nothing
  EXPECT_EQ(Utf8(GetAppName()), "TaveloTest");
  EXPECT_EQ(GetInstanceMutex(), mutex);

  SetMainFrameWindow(form.Window());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(GetPropA(hwnd, "TaveloTest")), 1000u);
  SetMainFrameWindow(nullptr);
  EXPECT_EQ(GetPropA(hwnd, "TaveloTest"), nullptr);
  EXPECT_EQ(GetInstanceMutex(), nullptr);
  EXPECT_EQ(GetMainFrameWindow(), form.Window());  // remembered still
}

// The end of the loop closes the registered windows, the last registered first, and deletes
// them; a window that refuses its close is kept with the windows before it, and the run goes on.
TEST_F(AppTest, EndOfLoopClosesTheLastRegisteredFirst) {
  struct Case {
    int refusalsOfB;
    std::vector<std::string> events;
  } cases[] = {
      {0, {"B:close", "B:destroy", "B:deleted", "A:close", "A:destroy", "A:deleted"}},
      {1, {"B:close", "quit again", "B:close", "B:destroy", "B:deleted", "A:close", "A:destroy", "A:deleted"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusalsOfB);
    pt::Reset();
    Events().clear();
    ZWinApp app;
    ZForm<RecordingFrame> formA;
    ZForm<RecordingFrame> formB;
    formA.m_window = new RecordingFrame("A");
    formB.m_window = new RecordingFrame("B");
    ASSERT_TRUE(formA.Create(nullptr, 0));
    ASSERT_TRUE(formB.Create(nullptr, 0));
    formA.Show();
    formB.Show();
    static_cast<RecordingFrame*>(formB.Window())->Refuse(c.refusalsOfB);
    if (c.refusalsOfB)
      pt::WhenIdle([] {
        Record("quit again");
        PostQuitMessage(0);
      });
    PostQuitMessage(0);
    EXPECT_EQ(ZrMainLoop(), 0);
    EXPECT_EQ(Events(), c.events);
    // The forms were told: they hold nothing that is gone.
    EXPECT_EQ(formA.Window(), nullptr);
    EXPECT_EQ(formB.Window(), nullptr);
    EXPECT_TRUE(GetWindowRegistry()->windows.first == nullptr);
    EXPECT_FALSE(pt::Stalled());
  }
}

TEST_F(AppTest, TraceLogQuitRequestsAndSystemWindows) {
  {
    ZWinApp app;
    EXPECT_EQ(app.m_startGdiplus, 1);
    // A system window only loses its handle at the end of the loop; its owner deletes it.
    RecordingFrame system("system");
    ASSERT_TRUE(system.CreateDefault(nullptr, 0));
    ASSERT_TRUE(AddSystemWindow(&system));
    HWND hwnd = system.m_hwnd;
    ZrExit();
    EXPECT_EQ(ZrMainLoop(), 0);
    EXPECT_EQ(Utf8(*GetTraceLog()), "###BEGIN:ZrExit:_ZrExit:ZrMainLoopBegin:ZrMainLoopEnd:");
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(system.m_hwnd, nullptr);
    EXPECT_EQ(Events(), std::vector<std::string>{"system:destroy"});
    EXPECT_TRUE(GetWindowRegistry()->systemWindows.first == nullptr);
  }
  EXPECT_EQ(GetTraceLog(), nullptr);
  EXPECT_EQ(GetWindowRegistry(), nullptr);
}

// A small application: one top-level window with a few children, started through WinMain. The
// user closes the window; the last visible top-level window gone, the loop ends, the window is
// deleted, the classes are unregistered and the cleanup chain runs.
namespace {
class SmallApp : public RecordingApp {
 public:
  SmallApp() : RecordingApp(0, true) {}
  void Init() override {
    RecordingApp::Init();
    ApplyUiColorScheme();  // installs its own hooks and loads the resource library
    InstallRecordingHook("chain");
    form.m_window = new RecordingFrame("main");
    if (!form.Create(nullptr, 0)) return;
    ZWin* frame = form.Window();
    for (int i = 0; i < 3; ++i) {
      auto* child = new RecordingChild(("child" + std::to_string(i)).c_str());
      children.push_back(child);
      child->Create(ZRect{10, 10 + 30 * i, 109, 29 + 30 * i}, frame, 100 + i);
    }
    frame->NotifyChildrenCreated();
    form.Show();
    HWND hwnd = frame->m_hwnd;
    pt::WhenIdle([hwnd] { pt::RequestClose(hwnd); });
  }
  void AfterRun() override {
    RecordingApp::AfterRun();
    Record(GetResourceLibrary() ? "library loaded" : "no library");
  }
  ~SmallApp() override {
    for (ZWin0* child : children) delete child;
  }
  ZForm<RecordingFrame> form;
  std::vector<ZWin0*> children;
};
}  // namespace

TEST_F(AppTest, SmallApplicationRunsFromWinMainToItsEnd) {
  Factory() = [] { return new SmallApp(); };
  EXPECT_EQ(WinMain(GetModuleHandleW(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL), 0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"PreInit", "Init(gdi+)", "child0:created", "child1:created",
                                                "child2:created", "Run", "main:close", "main:destroy",
                                                "child2:destroy", "child1:destroy", "child0:destroy", "main:deleted",
                                                "AfterRun", "library loaded", "chain", "BeforeDelete", "delete"}));
  EXPECT_FALSE(pt::Stalled());
  EXPECT_TRUE(pt::TopLevelWindows().empty());
  EXPECT_EQ(GetResourceLibrary(), nullptr);  // released by the chain
  EXPECT_EQ(GetUiColorTable(), nullptr);
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), WTEXT("ZWindow"), &info));
  // The display's close button hid the window; the end of the loop had nothing left to close.
  EXPECT_EQ(LastTrace(), "###BEGIN:ZrMainLoopBegin:_ZrExit:ZrMainLoopEnd:");
}
