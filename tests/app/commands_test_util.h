// What the command tests of the main window share: the New Chart dialog answered when the
// command's modal loop waits, a blank chart made through File > New, the file dialogs' queue,
// the chart's planes compared, and a selection made on the chart view.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main_window_util.h"
#include "app/new_chart_dialog.h"
#include "app/editing_test_util.h"
#include "platform/comdlg/testing.h"
#include "toolkit/dialog_base.h"

namespace commands_test {

namespace T = tavelo::platform::testing;
namespace D = tavelo::platform::comdlg::testing;
namespace A = message_box_answers;

// The chart's three planes as numbers, for before-and-after comparisons.
inline std::vector<uint32_t> Planes(ZStitch& chart) {
  std::vector<uint32_t> out;
  ZADIB* image = chart.GetImage();
  if (!image) return out;
  for (int p = 0; p < 3; ++p) {
    ZDIB* plane = image->PixelPlane(p);
    if (!plane) continue;
    for (int y = 0; y < plane->m_height; ++y)
      for (int x = 0; x < plane->m_width; ++x) out.push_back(plane->GetPixel(x, y));
  }
  return out;
}

class CommandsTest : public main_window_test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    D::ResetFileDialogs();
  }

  // The New Chart dialog of the next command: `fill` changes it, then `answer` ends it.
  static void AnswerNewChart(const std::function<void(ZDlg_NewImage*)>& fill, int answer = kIdOk) {
    T::WhenIdle([fill, answer] {
      T::RunUntilIdle();
      auto* dialog = editing_test::ShownWindow<ZDlg_NewImage>();
      ASSERT_NE(dialog, nullptr);
      if (fill) fill(dialog);
      PostMessageW(dialog->m_hwnd, WM_COMMAND, MAKEWPARAM(answer, 1), 0);
    });
  }
  // Typed values of the dialog: a title, a size, a layout (210, 211, 212), a palette (130, 131).
  static std::function<void(ZDlg_NewImage*)> Chart(const char* title, int width, int height, int layout = 210,
                                                    int palette = 130) {
    return [=](ZDlg_NewImage* d) {
      d->m_layout.SetControlText(kNewChartTitleId, app_test::Str(title));
      d->m_layout.SetControlText(kNewChartWidthCountId, app_test::Str(std::to_string(width).c_str()));
      d->m_layout.SetControlText(kNewChartHeightCountId, app_test::Str(std::to_string(height).c_str()));
      d->m_layout.SelectRadio(kNewChartLayoutGroupId, layout);
      d->m_layout.SelectRadio(kNewChartPaletteGroupId, palette);
    };
  }
  // File > New with the dialog answered; the command's save prompt comes first when needed.
  void NewChart(const char* title = "Rose", int width = 20, int height = 15, int layout = 210, int palette = 130) {
    AnswerNewChart(Chart(title, width, height, layout, palette));
    w->ExecuteCommand(kCmdNew);
    T::RunUntilIdle();
  }
  // The next file dialog chooses `path` (none: Cancel).
  static void QueueFile(const std::string& path) {
    D::FileDialogAnswer answer;
    if (!path.empty()) answer.paths = {path};
    D::QueueFileDialogAnswer(answer);
  }
  // A cell rectangle of the chart view selected as the range tool leaves it.
  void SelectUnits(int x0, int y0, int x1, int y1) {
    ZStitch& c = w->m_chart;
    c.SetTool(kToolRangeSelect, 0);
    c.m_corner0 = ZPoint{x0, y0};
    c.m_corner1 = ZPoint{x1, y1};
    c.m_selectionState = kSelectionMade;
    c.SetMarqueeState(1);
  }
  // Paints a bead of the colour at column, row (units 2c, 2r), as the pencil leaves it.
  void PaintBead(int column, int row, COLORREF colour, uint32_t markRow) {
    ZADIB* image = w->m_chart.GetImage();
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        image->PixelPlane(0)->SetPixel(2 * row + j, colour, 2 * column + i);
        image->PixelPlane(1)->SetPixel(2 * row + j, markRow, 2 * column + i);
      }
  }
  std::string ReadFile(const std::string& path) {
    std::string text;
    if (FILE* f = fopen(path.c_str(), "rb")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
      fclose(f);
    }
    return text;
  }
};

}  // namespace commands_test
