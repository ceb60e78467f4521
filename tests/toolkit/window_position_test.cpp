// The window position store: what a close writes to "[WindowPos]" and how a start reads it
// back, with stored values that do not fit the screen.
#include <string>

#include "toolkit/window_position.h"
#include "toolkit_test_util.h"
#include "ui_test_support.h"

using namespace toolkit_test;

namespace {

class TopWindow : public ZWin {
 public:
  void OnPreCreate() override { SetKind(kKindTopLevel); }
};

class WindowPositionTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RemoveSettingsFile();
  }
  void TearDown() override {
    window.reset();
    SetHeadlessScreen(SIZE{1024, 768}, RECT{0, 0, 1024, 738});
    UiTest::TearDown();
  }
  // A hidden top-level window at (left, top) of the given outer size.
  TopWindow& Make(int left, int top, int width, int height) {
    window = std::make_unique<TopWindow>();
    window->m_flags &= ~ZWin0::kFlagVisibleAtCreation;
    window->SetLayoutRect(left, top, left + width - 1, top + height - 1);
    EXPECT_TRUE(window->CreateDefault(nullptr, 0));
    return *window;
  }
  static void Store(const char* key, const char* value) { EXPECT_TRUE(WriteSetting("[WindowPos]", key, ZStr(value))); }
  std::string Geometry() {
    RECT r;
    GetWindowRect(window->m_hwnd, &r);
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
  }
  void Load() {
    EXPECT_TRUE(LoadWindowPosition(window.get(), ZStr("MainWindow")));
    LoadWindowSize(window.get(), ZStr("MainWindow"));
  }

  std::unique_ptr<TopWindow> window;
};

TEST_F(WindowPositionTest, WithoutEntriesTheWindowMovesToTheCornerAndKeepsItsSize) {
  Make(200, 100, 800, 600);
  Load();
  EXPECT_EQ(Geometry(), "0,0 800x600");
  EXPECT_EQ(window->m_showCommand, SW_SHOWNORMAL);
}

// Stored values -> the geometry after loading, on a window created at 800 x 600 (work area
// 1024 x 738).
TEST_F(WindowPositionTest, StoredValuesAreKeptInsideTheWorkArea) {
  struct Case {
    const char *x, *y, *w, *h, *geometry;
  } cases[] = {
      {"10", "20", "900", "650", "10,20 900x650"},
      // The stored size never shrinks the window below its created size.
      {"10", "20", "640", "480", "10,20 800x600"},
      // A point past the right edge is pulled back; a negative one becomes the corner.
      {"500", "300", "800", "600", "224,138 800x600"},
      {"-40", "-7", "800", "600", "0,0 800x600"},
      // Huge and malformed values: the size is kept to the work area and the window in it.
      {"99999999", "2147483647", "99999999", "99999999", "0,0 1024x738"},
      {"-2147483648", "0", "-5", "-99999999999", "0,0 800x600"},
      {"abc", "1x", "wide", "", "0,1 800x600"},
      // The wider window moves so that it ends at the work area's right edge.
      {"300", "100", "1000", "700", "24,38 1000x700"},
  };
  for (const Case& c : cases) {
    RemoveSettingsFile();
    Store("MainWindow_x", c.x);
    Store("MainWindow_y", c.y);
    Store("MainWindow_w", c.w);
    Store("MainWindow_h", c.h);
    Make(200, 100, 800, 600);
    Load();
    EXPECT_EQ(Geometry(), c.geometry) << c.x << " " << c.y << " " << c.w << " " << c.h;
  }
}

TEST_F(WindowPositionTest, AWorkAreaWithAnOriginCounts) {
  SetHeadlessScreen(SIZE{1024, 768}, RECT{100, 50, 1024, 738});
  Store("MainWindow_x", "0");
  Store("MainWindow_y", "900");
  Make(200, 100, 400, 300);
  Load();
  EXPECT_EQ(Geometry(), "100,438 400x300");
  // A window larger than the area keeps its top-left corner inside it.
  Store("MainWindow_w", "2000");
  Make(200, 100, 1000, 300);
  Load();
  EXPECT_EQ(Geometry(), "100,438 1000x300");
}

TEST_F(WindowPositionTest, SavingAndLoadingKeepTheRestoredRectangle) {
  Make(120, 80, 700, 500);
  ShowWindow(window->m_hwnd, SW_SHOWNORMAL);
  EXPECT_TRUE(SaveWindowPosition(window.get(), ZStr("MainWindow")));
  EXPECT_TRUE(SaveWindowSize(window.get(), ZStr("MainWindow")));
  EXPECT_EQ(ReadSettingText("[WindowPos]", "MainWindow_x"), "120");
  EXPECT_EQ(ReadSettingText("[WindowPos]", "MainWindow_y"), "80");
  EXPECT_EQ(ReadSettingText("[WindowPos]", "MainWindow_w"), "700");
  EXPECT_EQ(ReadSettingText("[WindowPos]", "MainWindow_h"), "500");
  EXPECT_EQ(ReadSettingText("[WindowPos]", "MainWindow_s"), "0");
  for (int run = 0; run < 3; ++run) {
    Make(0, 0, 300, 200);
    Load();
    EXPECT_EQ(Geometry(), "120,80 700x500");
    SaveWindowPosition(window.get(), ZStr("MainWindow"));
    SaveWindowSize(window.get(), ZStr("MainWindow"));
  }
}

TEST_F(WindowPositionTest, AMaximizedWindowStoresItsRestoredRectangleAndOpensMaximized) {
  Make(50, 60, 640, 480);
  ShowWindow(window->m_hwnd, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(IsZoomed(window->m_hwnd));
  SaveWindowPosition(window.get(), ZStr("MainWindow"));
  SaveWindowSize(window.get(), ZStr("MainWindow"));
  EXPECT_EQ(ReadSettingText("[WindowPos]", "MainWindow_x"), "50");
  EXPECT_EQ(ReadSettingText("[WindowPos]", "MainWindow_w"), "640");
  EXPECT_EQ(ReadSettingText("[WindowPos]", "MainWindow_s"), "1");
  Make(0, 0, 300, 200);
  Load();
  EXPECT_EQ(Geometry(), "50,60 640x480");
  EXPECT_EQ(window->m_showCommand, SW_SHOWMAXIMIZED);
  window->Show();
  EXPECT_TRUE(IsZoomed(window->m_hwnd));
}

TEST_F(WindowPositionTest, NoWindowOrNoNameDoesNothing) {
  Make(0, 0, 300, 200);
  RECT r;
  EXPECT_FALSE(GetRestoredRect(nullptr, &r));
  EXPECT_FALSE(SaveWindowPosition(nullptr, ZStr("MainWindow")));
  EXPECT_FALSE(SaveWindowSize(window.get(), ZStr()));
  EXPECT_FALSE(LoadWindowPosition(window.get(), ZStr()));
  EXPECT_FALSE(LoadWindowSize(nullptr, ZStr("MainWindow")));
  EXPECT_EQ(ReadSettingText("[WindowPos]", "_x"), "<none>");
}

}  // namespace
