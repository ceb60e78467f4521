// Scaling filters and the progress messages: block averages when shrinking, spans when
// enlarging, whole blocks, the codes and their cadence, and a window that would free the images
// while a filter runs.
#include <gtest/gtest.h>

#include <memory>

#include "filter_test_util.h"
#include "ui_test_support.h"

namespace {

namespace T = tavelo::platform::testing;
using filter_test::MakeImage;
using filter_test::ProgressRecorder;
using filter_test::Row;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Pixel (x, y) of a source: red 40 x, green 40 y, blue 100.
uint32_t Ramp(int x, int y) { return RGB(40 * x, 40 * y, 100); }

int Scale(ZImageFilter& filter, ZDIB* target, const ZDIB* source) {
  return filter.ApplyScaled(target, 0, 0, target->m_width - 1, target->m_height - 1, source, 0, 0,
                            source->m_width - 1, source->m_height - 1);
}

TEST(FilterScaling, ShrinkingAveragesBlocksThatDoNotOverlap) {
  struct Case {
    int size;
    std::vector<COLORREF> row0, row1;
  };
  // 4 to 2: blocks {0, 1} and {2, 3}. 5 to 2: {0, 1} and {2, 3, 4} (the last block ends at the
  // edge, each source row and column in exactly one block).
  const Case cases[] = {
      {4, {RGB(20, 20, 100), RGB(100, 20, 100)}, {RGB(20, 100, 100), RGB(100, 100, 100)}},
      {5, {RGB(20, 20, 100), RGB(120, 20, 100)}, {RGB(20, 120, 100), RGB(120, 120, 100)}},
  };
  for (const Case& c : cases) {
    ZDIB source, target;
    MakeImage(&source, 24, c.size, c.size, Ramp);
    ASSERT_TRUE(target.AllocStorage(24, 2, 2));
    ZImageFilter_Resize resize(nullptr);
    EXPECT_EQ(Scale(resize, &target, &source), 1);
    EXPECT_EQ(Row(target, 0), c.row0) << c.size;
    EXPECT_EQ(Row(target, 1), c.row1) << c.size;
  }
}

TEST(FilterScaling, ShrinkingABitImageGivesGreys) {
  ZDIB bits, target;
  static const int pattern[2][4] = {{1, 0, 1, 1}, {0, 0, 1, 1}};
  MakeImage(&bits, 1, 4, 2, [](int x, int y) { return static_cast<uint32_t>(pattern[y][x]); });
  ASSERT_TRUE(target.AllocStorage(24, 2, 1));
  ZImageFilter_Demagnify shrink(nullptr);
  EXPECT_EQ(Scale(shrink, &target, &bits), 1);
  EXPECT_EQ(Row(target, 0), (std::vector<COLORREF>{RGB(63, 63, 63), kWhite}));  // 1 of 4 set, 4 of 4
}

TEST(FilterScaling, EnlargingAveragesWhatASpanTouches) {
  ZDIB source, target;
  MakeImage(&source, 24, 2, 1, [](int x, int) { return x ? RGB(200, 50, 10) : RGB(100, 0, 0); });
  ASSERT_TRUE(target.AllocStorage(24, 4, 1));
  ZImageFilter_Resize resize(nullptr);
  EXPECT_EQ(Scale(resize, &target, &source), 1);
  EXPECT_EQ(Row(target, 0),
            (std::vector<COLORREF>{RGB(100, 0, 0), RGB(150, 25, 5), RGB(200, 50, 10), RGB(200, 50, 10)}));

  // Narrower but not lower is enlarged too: spans of three source columns and two rows.
  ZDIB wide, narrow;
  MakeImage(&wide, 24, 4, 2, Ramp);
  ASSERT_TRUE(narrow.AllocStorage(24, 2, 2));
  EXPECT_EQ(Scale(resize, &narrow, &wide), 1);
  // Column 0 takes source columns 0..2, column 1 columns 2..4 (4 reads the edge, 3); row 0
  // takes rows 0 and 1, row 1 rows 1 and 2 (the edge again).
  EXPECT_EQ(Row(narrow, 0), (std::vector<COLORREF>{RGB(40, 20, 100), RGB(106, 20, 100)}));
  EXPECT_EQ(Row(narrow, 1), (std::vector<COLORREF>{RGB(40, 40, 100), RGB(106, 40, 100)}));
}

TEST(FilterScaling, MissingPixelsAndTheSameSize) {
  ZDIB source, target, empty;
  MakeImage(&source, 24, 3, 2, Ramp);
  ASSERT_TRUE(target.AllocStorage(24, 3, 2));
  ZImageFilter_Resize resize(nullptr);
  EXPECT_EQ(Scale(resize, &target, &source), 1);
  for (int y = 0; y < 2; ++y) EXPECT_EQ(Row(target, y), Row(source, y));
  EXPECT_EQ(resize.m_error, 0);
  ZImageFilter_Resize toEmpty(nullptr);
  EXPECT_EQ(toEmpty.ApplyScaled(&empty, 0, 0, 1, 1, &source, 0, 0, 2, 1), 0);
  EXPECT_EQ(toEmpty.m_error, 1);
}

TEST(FilterScaling, BlocksOfAFactor) {
  ZDIB source, target, empty;
  MakeImage(&source, 24, 2, 2, Ramp);
  ASSERT_TRUE(target.AllocStorage(24, 5, 5));
  target.Fill(kWhite);
  int32_t error = -1;
  ASSERT_TRUE(ScaleUpByBlocks(&error, &target, 1, 1, &source, 0, 0, 1, 1, 2, nullptr));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Row(target, 0), std::vector<COLORREF>(5, kWhite));
  EXPECT_EQ(Row(target, 1), (std::vector<COLORREF>{kWhite, Ramp(0, 0), Ramp(0, 0), Ramp(1, 0), Ramp(1, 0)}));
  EXPECT_EQ(Row(target, 4), (std::vector<COLORREF>{kWhite, Ramp(0, 1), Ramp(0, 1), Ramp(1, 1), Ramp(1, 1)}));

  // The same image as source and target: error 2 and nothing written.
  EXPECT_FALSE(ScaleUpByBlocks(&error, &source, 0, 0, &source, 0, 0, 1, 1, 2, nullptr));
  EXPECT_EQ(error, 2);
  EXPECT_EQ(Row(source, 0), (std::vector<COLORREF>{Ramp(0, 0), Ramp(1, 0)}));
  EXPECT_FALSE(ScaleUpByBlocks(&error, &empty, 0, 0, &source, 0, 0, 1, 1, 2, nullptr));
  EXPECT_EQ(error, 1);
}

class FilterProgressTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(owner.CreateDefault(nullptr, 0));
    T::RunUntilIdle();
  }
  ProgressRecorder owner;
};

TEST_F(FilterProgressTest, CodesAndCadence) {
  struct Case {
    const char* name;
    std::function<void(ZWin0*)> run;
    const char* codes;
  };
  const Case cases[] = {
      // Shrinking to 300 rows reports every max(50, 300 / 5) = 60 rows.
      {"shrink", [](ZWin0* w) {
         ZDIB s, t;
         MakeImage(&s, 24, 4, 600, Ramp);
         t.AllocStorage(24, 2, 300);
         ZImageFilter_Resize f(w);
         Scale(f, &t, &s);
       }, "201 0 20 40 60 80 202"},
      {"shrink few rows", [](ZWin0* w) {
         ZDIB s, t;
         MakeImage(&s, 24, 4, 120, Ramp);
         t.AllocStorage(24, 2, 60);
         ZImageFilter_Demagnify f(w);
         Scale(f, &t, &s);
       }, "201 0 83 202"},
      {"enlarge", [](ZWin0* w) {
         ZDIB s, t;
         MakeImage(&s, 24, 2, 2, Ramp);
         t.AllocStorage(24, 3, 45);
         ZImageFilter_Resize f(w);
         Scale(f, &t, &s);
       }, "201 0 44 88 202"},
      {"same size", [](ZWin0* w) {
         ZDIB s, t;
         MakeImage(&s, 24, 2, 2, Ramp);
         t.AllocStorage(24, 2, 2);
         ZImageFilter_Resize f(w);
         Scale(f, &t, &s);
       }, "201 202"},
      {"median cut", [](ZWin0* w) {
         ZDIB s;
         MakeImage(&s, 24, 9, 9, Ramp);
         ZImageFilter_DivC f(w);
         ZColTable table;
         f.ReduceColors(&s, nullptr, 3, &table);
       }, "201 202"},
      {"pick and map", [](ZWin0* w) {
         ZDIB s;
         MakeImage(&s, 24, 3, 41, Ramp);
         ZImageFilter_PickCol pick(w);
         ZColTable table;
         ZImageFilter_PickCol::PickColors(&table, &pick, &s);
         ZImageFilter_ReplaceC::MapToTable(&pick, &s, &s, &table);
       }, "201 0 48 97 202 201 0 48 97 202"},
      {"blocks", [](ZWin0* w) {
         ZDIB s, t;
         MakeImage(&s, 24, 2, 30, Ramp);
         t.AllocStorage(24, 4, 60);
         int32_t error;
         ScaleUpByBlocks(&error, &t, 0, 0, &s, 0, 0, 1, 29, 2, w);
       }, "201 0 66 202"},
      {"no messages", [](ZWin0* w) {
         ZDIB s, t;
         MakeImage(&s, 24, 2, 2, Ramp);
         t.AllocStorage(24, 3, 45);
         ZImageFilter_Enlarge f(w);
         f.m_beginEnd = 0;
         Scale(f, &t, &s);
         f.m_beginEnd = 1;
         f.m_percentages = 0;
         Scale(f, &t, &s);
       }, "0 44 88 201 202"},
  };
  for (const Case& c : cases) {
    owner.codes.clear();
    c.run(&owner);
    EXPECT_EQ(owner.Text(), c.codes) << c.name;
  }
}

// A window that lets go of the images it lends a filter when it is closed or clicked, as the
// main window does on Close, Open or Exit.
class ImageOwner : public ProgressRecorder {
 public:
  void QueryClose(bool* cancel) override {
    ++closeRequests;
    source.reset();
    target.reset();
    ProgressRecorder::QueryClose(cancel);
  }
  void OnMouseDown(ZMouseEvent event) override {
    ++clicks;
    source.reset();
    target.reset();
    ProgressRecorder::OnMouseDown(event);
  }
  void OnPaint(ZDC* dc, int l, int t, int r, int b, int ul, int ut, int ur, int ub) override {
    ++paints;
    ProgressRecorder::OnPaint(dc, l, t, r, b, ul, ut, ur, ub);
  }
  std::unique_ptr<ZDIB> source = std::make_unique<ZDIB>();
  std::unique_ptr<ZDIB> target = std::make_unique<ZDIB>();
  int closeRequests = 0, clicks = 0, paints = 0;
};

TEST_F(FilterProgressTest, ACloseOrClickMidFilterWaitsTillTheFilterIsDone) {
  ImageOwner window;
  ASSERT_TRUE(window.CreateDefault(nullptr, 0));
  T::RunUntilIdle();
  auto tall = [](int x, int y) { return RGB(30 * x, y % 256, y / 256); };
  MakeImage(window.source.get(), 24, 8, 400, tall);
  ASSERT_TRUE(window.target->AllocStorage(24, 8, 800));
  const int paintsBefore = window.paints;
  window.onProgress = [&](int code) {
    if (code != 0) return;
    // Everything a user could do while the bar moves: a posted close, the window manager's close
    // button, a click, a key, and a part of the window to repaint.
    PostMessageW(window.Handle(), WM_CLOSE, 0, 0);
    T::RequestClose(window.Handle());
    const ZPoint origin = window.GetScreenOrigin();
    T::Click(origin.x + 20, origin.y + 20);
    T::TypeKey(VK_ESCAPE);
    InvalidateRect(window.Handle(), nullptr, FALSE);
  };
  ZImageFilter_Resize resize(&window);
  ZDIB* target = window.target.get();
  const ZDIB* source = window.source.get();
  EXPECT_EQ(Scale(resize, target, source), 1);
  EXPECT_EQ(window.Text(), "201 0 2 5 7 10 12 15 17 20 22 25 27 30 32 35 37 40 42 45 47 50 52 55 57 60 62 65 67 70 72 75 77 80 82 85 87 90 92 95 97 202");
  // Repainted meanwhile; neither closed nor clicked; the images intact.
  EXPECT_GT(window.paints, paintsBefore);
  EXPECT_EQ(window.closeRequests, 0);
  EXPECT_EQ(window.clicks, 0);
  ASSERT_TRUE(window.target && window.source);
  // The last row reads source row 399 twice; column 3 spans columns 3 and 4.
  EXPECT_EQ(window.target->GetColor(3, 799), RGB(105, 399 % 256, 1));
  // The posted close and the close button waited for the main loop; the input went with the
  // filter.
  window.onProgress = nullptr;
  T::RunUntilIdle();
  EXPECT_EQ(window.closeRequests, 2);
  EXPECT_EQ(window.clicks, 0);
}

}  // namespace
