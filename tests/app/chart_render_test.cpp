// The chart drawn into an image: its size at the current and at a given magnification, the
// vertical zoom of uneven thread counts, the grid and centre marker left out and the view's
// settings back afterwards, and a chart too large to draw.
#include "graphics/dib.h"
#include "main_window_util.h"

namespace {

using namespace main_window_test;

// How many pixels of two images of one size differ.
int Differing(const ZDIB& a, const ZDIB& b) {
  int n = 0;
  for (int y = 0; y < a.m_height; ++y)
    for (int x = 0; x < a.m_width; ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
  return n;
}

TEST_F(MainWindowTest, RenderedSizesFollowTheMagnification) {
  app_test::UiLanguage english(kUiEnglish);
  OpenWithChart();
  // 8 x 6 beads are 16 x 12 units; the window shows x4 (4 pixels a unit).
  struct Case {
    const char* name;
    int32_t magnification;
    float countV;  // 0: as the horizontal count (11)
    int width, height;
  } cases[] = {
      {"current", 0, 0, 64, 48},
      {"x2", 2, 0, 32, 24},
      {"x10", 10, 0, 160, 120},
      // 11 threads across, 13.75 down: rows at 8 of the 10 pixels.
      {"x10, uneven counts", 10, 13.75f, 160, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w->m_chart.m_info.fb2.countV = c.countV;
    ZDIB image(true);
    ASSERT_TRUE(w->RenderChartImage(&image, c.magnification, false, true));
    EXPECT_EQ(image.m_width, c.width);
    EXPECT_EQ(image.m_height, c.height);
    EXPECT_EQ(image.m_bits, 24);
    // The window keeps its own zoom.
    EXPECT_EQ(w->m_chart.XScale(), 4.0);
    EXPECT_EQ(w->m_chart.YScale(), 4.0);
    EXPECT_EQ(w->m_chart.m_magnification, 4);
  }
}

TEST_F(MainWindowTest, DecorationsAreLeftOutOnlyForTheDrawing) {
  app_test::UiLanguage english(kUiEnglish);
  OpenWithChart();
  w->m_chart.m_editFlags |= kEditCentreMark;
  ASSERT_TRUE(w->IsMenuChecked(kCmdMesh));
  ASSERT_TRUE(w->m_chart.m_displayFlags & kDisplayGrid);
  ZDIB kept(true), plain(true), again(true);
  ASSERT_TRUE(w->RenderChartImage(&kept, 6, false, true));
  ASSERT_TRUE(w->RenderChartImage(&plain, 6, false, false));
  ASSERT_EQ(kept.m_width, plain.m_width);
  ASSERT_EQ(kept.m_height, plain.m_height);
  // The grid and the marker were drawn in the one and not in the other.
  EXPECT_GT(Differing(kept, plain), 0);
  // Both are back on in the window, and a second drawing with them matches the first.
  EXPECT_TRUE(w->m_chart.m_displayFlags & kDisplayGrid);
  EXPECT_TRUE(w->m_chart.m_editFlags & kEditCentreMark);
  ASSERT_TRUE(w->RenderChartImage(&again, 6, false, true));
  EXPECT_EQ(Differing(kept, again), 0);
  // The bead picture leaves them out as well, and the view goes back to the chart.
  ZDIB real(true);
  ASSERT_TRUE(w->RenderChartImage(&real, 6, true, true));
  EXPECT_FALSE(w->m_chart.m_chartViewFlags & kStitchBeadImage);
  EXPECT_TRUE(w->m_chart.m_displayFlags & kDisplayGrid);
}

TEST_F(MainWindowTest, AChartTooLargeToDrawGivesFalseAndTheViewAsItWas) {
  app_test::UiLanguage english(kUiEnglish);
  OpenWithChart();
  // 2000 x 2000 units at x14 would be 28000 pixels a side.
  w->MakeBlankChart(2000, 2000);
  w->SetMagnification(2);
  ZDIB image(true);
  EXPECT_FALSE(w->RenderChartImage(&image, 14, false, false));
  EXPECT_FALSE(image.HasPixels());
  EXPECT_EQ(w->m_chart.XScale(), 2.0);
  EXPECT_EQ(w->m_chart.m_magnification, 2);
  EXPECT_TRUE(w->m_chart.m_displayFlags & kDisplayGrid);
  // At x2 it fits.
  EXPECT_TRUE(w->RenderChartImage(&image, 0, false, false));
  EXPECT_EQ(image.m_width, 4000);
}

}  // namespace
