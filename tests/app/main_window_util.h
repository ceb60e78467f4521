// The main window on the headless display as the start-up makes it (the program beside the
// data pack the build writes, GDI+ started, a private settings file), with small charts written
// to a scratch folder and helpers to click its children and read its states.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/command_ids.h"
#include "app/main_window.h"
#include "app_test_util.h"
#include "canvas/reference_picture.h"
#include "canvas/rgb_png.h"
#include "canvas/shape.h"
#include "chart/chart_file.h"
#include "chart/chart_password.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "platform/gdiplus.h"
#include "platform/ole/testing.h"
#include "platform/win32/ole.h"
#include "toolkit/message_box_answers.h"
#include "toolkit/zstr_text.h"
#include "ui_test_support.h"
#include "window/application.h"
#include "window/form.h"

namespace main_window_test {

namespace T = tavelo::platform::testing;
namespace A = message_box_answers;
namespace fs = std::filesystem;

inline std::string Utf8(const ZStr& s) { return StrToUtf8(s); }

// Files dropped on a child window from another program.
inline void DropFiles(ZWin0& child, const std::vector<std::string>& paths) {
  namespace O = tavelo::platform::ole::testing;
  POINT p{60, 60};
  ClientToScreen(child.Handle(), &p);
  O::DragEnterAt(p.x, p.y, paths);
  O::DropAt(p.x, p.y);
  T::RunUntilIdle();
}

inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MainWindowTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr), Gdiplus::Ok);
    A::Clear();
    // The drop target, as the start-up's OLE start makes it.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    InitSettingsPaths(ZStr());
    DeleteFilePath(ZStr(MakeSettingsPathFormatter(kSettingsFile)));
    SetAppNameAndMutex(ZStr("Tavelo"));
    m_dir = fs::temp_directory_path() / ("tavelo-main-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    CloseWindow();
    ResetUiLanguageCache();
    std::error_code ec;
    fs::remove_all(m_dir, ec);
    SetMainFrameWindow(nullptr);
    ReleaseInstanceLock();
    OleUninitialize();
    UiTest::TearDown();
    Gdiplus::GdiplusShutdown(m_gdiplusToken);
  }
  // The window as ZMyApp::Init makes it, shown; `args` are the command line's. W may be a
  // ZMyWin that watches its own messages.
  template <class W = ZMyWin>
  void Open(std::vector<std::string> args = {}) {
    args.insert(args.begin(), std::string(TAVELO_TEST_BIN) + "/tavelo");
    T::SetProgramStart(std::string(TAVELO_TEST_BIN) + "/tavelo", args);
    auto form = std::make_unique<ZForm<W>>();
    ASSERT_TRUE(form->Create(nullptr, 0));
    w = form->Get();
    m_form = std::move(form);
    m_form->Show();
    T::RunUntilIdle();
  }
  void CloseWindow() {
    if (!m_form) return;
    if (w && w->m_hwnd) {
      // Nothing to save at the end of a test.
      w->m_chart.SetModified(false);
      w->m_comment.ClearModified();
      m_form->Close();
    }
    m_form.reset();
    w = nullptr;
  }
  std::string Path(const std::string& name) const { return (m_dir / name).string(); }
  // The window with a small square chart read from the scratch folder; the chart's path.
  std::string OpenWithChart(const char* comment = "A comment line") {
    Open();
    const std::string path = WriteChart("rose.tvcht", 8, 6, 0, 0, comment);
    EXPECT_TRUE(w->ReadChartFile(ZStr(path.c_str())));
    return path;
  }
  // The comment's rows joined by '\n'.
  std::string CommentText() const {
    ZList<ZStr> rows;
    w->m_comment.GetRowTexts(rows);
    std::string text;
    for (const ZListNode* node = rows.first; node; node = node->next) {
      if (node != rows.first) text += '\n';
      text += app_test::Readable(*static_cast<const ZStr*>(node->element));
    }
    return text;
  }
  std::string Caption() const {
    WCHAR text[512] = {};
    GetWindowTextW(w->Handle(), text, 512);
    ZStr s;
    WideToStr(s, text);
    return app_test::Readable(s);
  }

  // The inner client point of a child in screen coordinates.
  static POINT ScreenPoint(ZWin0& child, int x, int y) {
    POINT p{x, y};
    ClientToScreen(child.Handle(), &p);
    return p;
  }
  static void ClickAt(ZWin0& child, int x, int y) {
    const POINT p = ScreenPoint(child, x, y);
    T::MovePointer(p.x, p.y);
    T::Click(p.x, p.y);
    T::RunUntilIdle();
  }
  // The middle of a toolbar button.
  static void ClickButton(ZToolBar& bar, int id) {
    const int position = bar.FindCommand(id);
    ASSERT_GT(position, 0) << id;
    const ZRect r = bar.ItemAt(position)->rect;
    ClickAt(bar, bar.m_insetLeft + (r.left + r.right) / 2, bar.m_insetTop + (r.top + r.bottom) / 2);
  }
  // The middle of a tab of a tab window.
  static void ClickTab(ZTabWin& tabs, int index) {
    const ZRect r = tabs.m_tabBar.Tab(index)->rect;
    ClickAt(tabs.m_tabBar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A chart file: beadsW x beadsH beads in the layout, three colours with marks, a line and a
  // comment.
  std::string WriteChart(const std::string& name, int beadsW, int beadsH, uint8_t layout, uint8_t parity,
                         const char* comment = "A comment line");
  rgb_png::Image Shot(ZWin0& window) {
    const ZRect c = window.GetClientArea();
    return reference_picture::Shot(window.Handle(), 0, 0, c.right + 1, c.bottom + 1);
  }
  void ExpectMatchesReference(ZWin0& window, const std::string& name) {
    reference_picture::ExpectMatches(Shot(window), "app/" + name + ".png");
  }

  ULONG_PTR m_gdiplusToken = 0;
  fs::path m_dir;
  std::unique_ptr<ZFormClass> m_form;
  ZMyWin* w = nullptr;
};

inline std::string MainWindowTest::WriteChart(const std::string& name, int beadsW, int beadsH, uint8_t layout,
                                              uint8_t parity, const char* comment) {
  ZStitch_Info info;
  info.fb2.stitchLayout = layout;
  info.fb2.parity = parity;
  info.title = app_test::Str("Rose");
  info.fb2.countH = 11.0f;
  const uint32_t colours[3] = {RGB(200, 30, 40), RGB(30, 120, 200), RGB(240, 200, 40)};
  ZDIB colour, index, split, thumbnail;
  colour.Create(24, 2 * beadsW, 2 * beadsH);
  index.Create(8, 2 * beadsW, 2 * beadsH);
  split.Create(8, 2 * beadsW, 2 * beadsH);
  thumbnail.Create(24, beadsW, beadsH);
  colour.Fill(0xFFFFFF);
  index.Fill(0);
  split.Fill(0);
  thumbnail.Fill(0);
  for (int r = 0; r < beadsH; ++r)
    for (int c = 0; c < beadsW; ++c) {
      if ((c + 2 * r) % 5 == 4) continue;  // a few empty cells
      const int row = 1 + (c / 2 + r) % 3;
      int x = 2 * c, y = 2 * r;
      if (layout == 1 && c % 2 != parity) ++y;
      if (layout == 2 && r % 2 != parity) ++x;
      if (x + 1 >= 2 * beadsW || y + 1 >= 2 * beadsH) continue;
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          colour.SetPixel(y + j, colours[row - 1], x + i);
          index.SetPixel(y + j, static_cast<uint32_t>(row), x + i);
        }
    }
  ZArray<ZColourRecord> table;
  const ZStitchMark marks[3] = {{0x2041, kMarkFontGlyph}, {'B', kMarkFontPlain}, {0x2045, kMarkFontGlyph}};
  const char* names[3] = {"DB0001", "DB0002", "DB0003"};
  for (int i = 0; i < 3; ++i) {
    ZColourRecord* r = table.AddNew();
    r->colour = colours[i];
    r->markCode = marks[i].code;
    r->fontKind = marks[i].fontKind;
    r->name = ZStr(names[i]);
    r->markRow = i + 1;
  }
  ZShapeSet lines;
  auto* line = new ZShape();
  ZShapeFrame frame;
  ZShapeFrame::FromRealRect(&frame, ZRealRect{200, 200, 600, 600});
  line->Setup(kShapeLine, frame);
  line->m_kind = 1;
  line->m_lineColour = RGB(0, 0, 0);
  lines.Add(line);
  ZSEditRows rows;
  ZSEditLineData* row = rows.AppendRow();
  row->text = app_test::Str(comment);
  row->SetLineEnd(kEndCrLf);
  ZMem commentBytes;
  EncodeZStrText(rows, commentBytes);
  ZChartFileParts parts;
  parts.info = &info;
  parts.thumbnail = &thumbnail;
  parts.colourPlane = &colour;
  parts.indexPlane = &index;
  parts.splitPlane = &split;
  parts.colours = &table;
  parts.lines = &lines;
  parts.comment = &commentBytes;
  ZChartSaveResult saved;
  const std::string path = Path(name);
  EXPECT_TRUE(SaveChartFile(ZStr(path.c_str()), parts, kChartFormatVersion, false, &saved));
  return path;
}

}  // namespace main_window_test
