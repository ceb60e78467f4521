// The splash: where it opens, its progress bar at and beyond its limits, "By" above an empty
// third line, the twin texts of both languages in reference images, and the calls made when
// there is no splash.
#include "controls_test_util.h"
#include "foundation/charset.h"
#include "toolkit/splash.h"
#include "window/layout.h"

using namespace controls_test;

namespace {

constexpr uint32_t kFilled = 0x8080FF;    // COLORREF 0xFF8080
constexpr uint32_t kEmpty = 0xC0C0C0;
constexpr uint32_t kBack = 0xFAFAFF;      // COLORREF 0xFFFAFA

class SplashTest : public ControlTest {
 protected:
  void TearDown() override {
    CloseSplash();
    ResetUiLanguageCache();
    ControlTest::TearDown();
  }
  static HWND Window() { return GetSplashForm() && GetSplashForm()->Window() ? GetSplashForm()->Window()->m_hwnd : nullptr; }
  static uint32_t Px(int x, int y) { return T::PixelAt(Window(), x, y); }
  // The colours along the middle row of the bar, from x to x + n - 1, as runs "colour:count".
  static std::vector<std::pair<uint32_t, int>> BarRuns(int from, int to) {
    std::vector<std::pair<uint32_t, int>> runs;
    for (int x = from; x <= to; ++x) {
      const uint32_t c = Px(x, 201);
      if (!runs.empty() && runs.back().first == c) ++runs.back().second;
      else runs.push_back({c, 1});
    }
    return runs;
  }
  // Rows of the band between y0 and y1 that carry dark text pixels.
  static int InkRows(int y0, int y1) {
    int rows = 0;
    for (int y = y0; y <= y1; ++y) {
      bool ink = false;
      for (int x = 5; x < 395 && !ink; ++x) ink = Px(x, y) < 0x909090;
      rows += ink;
    }
    return rows;
  }
  static void Show(const char* line3) {
    ShowSplash(Str("Tavelo"), Str("Tavelo Bead Charts"), Str("ver 1.24.06"), Str(line3));
    T::RunUntilIdle();
  }
  static void CompareWithReference(const char* name) {
    ExpectMatchesFixture(Grab(Window(), 0, 0, 400, 230), name, "lists");
  }
};

}  // namespace

TEST_F(SplashTest, OpensCentredOnTheWorkAreaWithItsCaption) {
  Show("Olvenco");
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Window()));
  RECT r;
  GetWindowRect(Window(), &r);
  EXPECT_EQ(r.right - r.left, 400);
  EXPECT_EQ(r.bottom - r.top, 230);
  ZScreenAndWorkArea area;
  GetScreenAndWorkArea(&area);
  EXPECT_EQ(r.left, area.workArea.left + (area.workArea.right - area.workArea.left - 400) / 2);
  EXPECT_EQ(r.top, area.workArea.top + (area.workArea.bottom - area.workArea.top - 230) / 2);
  WCHAR text[32] = {};
  GetWindowTextW(Window(), text, 32);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"Tavelo");
  // Showing again replaces the texts of the same window.
  const HWND first = Window();
  Show("Second");
  EXPECT_EQ(Window(), first);
  CloseSplash();
  EXPECT_EQ(GetSplashForm(), nullptr);
  EXPECT_FALSE(IsWindow(first));
}

TEST_F(SplashTest, ProgressBarFillsItsHundredPixels) {
  Show("Olvenco");
  struct Case {
    int percent;
    std::vector<std::pair<uint32_t, int>> runs;
  };
  const Case cases[] = {
      {-5, {{kBack, 1}, {kEmpty, 100}, {kBack, 1}}},
      {0, {{kBack, 1}, {kEmpty, 100}, {kBack, 1}}},
      {50, {{kBack, 1}, {kFilled, 50}, {kEmpty, 50}, {kBack, 1}}},
      {100, {{kBack, 1}, {kFilled, 100}, {kBack, 1}}},
      {150, {{kBack, 1}, {kFilled, 100}, {kBack, 1}}},
  };
  for (const Case& c : cases) {
    SetSplashProgress(c.percent);
    // The bar runs from x = 150 to 249, rows 199 to 203.
    EXPECT_EQ(BarRuns(149, 250), c.runs) << c.percent;
    EXPECT_EQ(Px(200, 198), kBack);
    EXPECT_NE(Px(200, 203), kBack);
    EXPECT_EQ(Px(200, 204), kBack);
  }
  // The frames: dark grey at the left and top, three greys side by side at the right.
  EXPECT_EQ(Px(0, 100), 0x404040u);
  EXPECT_EQ(Px(200, 0), 0x404040u);
  EXPECT_EQ(Px(397, 100), 0x404040u);
  EXPECT_EQ(Px(398, 100), 0x808080u);
  EXPECT_EQ(Px(399, 100), 0xC0C0C0u);
}

TEST_F(SplashTest, ByIsDrawnAboveAnEmptyThirdLine) {
  Show("");
  EXPECT_GT(InkRows(102, 126), 5);  // "By"
  EXPECT_EQ(InkRows(130, 152), 0);  // line 3
  EXPECT_GT(InkRows(31, 55), 5);
  EXPECT_GT(InkRows(174, 198), 5);
}

TEST_F(SplashTest, ReferenceImagesInBothLanguages) {
  PresetUiLanguage(kUiEnglish);
  Show("Olvenco Design");
  SetSplashProgress(40);
  CompareWithReference("splash_en");
  CloseSplash();
  PresetUiLanguage(kUiJapanese);
  ShowSplash(Str("Tavelo"), Str("Tavelo Bead Charts"), Str("ver 1.24.06"), Str("オルベンコ"));
  SetSplashProgress(75);
  T::RunUntilIdle();
  CompareWithReference("splash_ja");
}

TEST_F(SplashTest, ProgressWithoutASplashDoesNothing) {
  SetSplashProgress(50);
  EXPECT_EQ(GetSplashForm(), nullptr);
  CloseSplash();
  EXPECT_TRUE(T::TopLevelWindows().empty());
}
