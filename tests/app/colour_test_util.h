// The main window with the children the colour operations work on, placed as the chart editor
// places them (chart view, palette panel with the shipped Delica palette, current-colour display,
// totals line, used-colour list, search field, main toolbar), its histories reset, and helpers
// that put beads and lines on the chart.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_window.h"
#include "canvas/shape.h"
#include "chart/chart_units.h"
#include "chart/palette_pack.h"
#include "toolkit/controls_test_util.h"
#include "toolkit/toolkit_test_util.h"
#include "window/application.h"
#include "window/form.h"

namespace colour_test {

namespace T = tavelo::platform::testing;

inline ZStr U8(const std::string& s) {
  ZStr out;
  Utf8ToStr(out, s.c_str());
  return out;
}
inline std::string Text(const ZStr& s) { return toolkit_test::Readable(s); }

// The main window whose command handling passes the palette's notifications on, as the chart
// editor's does.
class ColourWindow : public ZMyWin {
 public:
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override {
    if (!HandlePaletteNotification(id, code)) ZMyWin::OnCommand(id, code, sender);
  }
};

class ColourTest : public controls_test::ControlTest {
 protected:
  static constexpr int kBeadsW = 10, kBeadsH = 8;

  void SetUp() override {
    ControlTest::SetUp();
    SetAppNameAndMutex(ZStr("Tavelo"));
    ASSERT_TRUE(form.Create(nullptr, 0));
    w = form.Get();
    w->SetBounds(true, 0, 0, 899, 599);
    MakeChildren();
    form.Show();
    T::RunUntilIdle();
  }
  void TearDown() override {
    form.Close();
    ResetUiLanguageCache();
    ControlTest::TearDown();
  }
  void MakeChildren() {
    ZStitch& chart = w->m_chart;
    ASSERT_TRUE(chart.Create(ZRect{0, 0, 479, 399}, w, 200));
    ASSERT_TRUE(chart.Setup(2));
    chart.SetPlaneDepths(8);
    chart.m_vectorScale = 0.01;
    chart.SetZoom(8);
    chart.NewImage(kBeadUnits * kBeadsW, kBeadUnits * kBeadsH, 24);
    chart.SetZoom(8);
    ZStitchPal& palette = w->m_palette;
    palette.SetPlaneDepths(0);
    ASSERT_TRUE(palette.Create(ZRect{486, 98, 889, 589}, w, 201));
    palette.CreateGrid(1, 0, 0);
    palette.SetHandDrag(true, true);
    palette.m_cellWidth = 60;
    palette.m_cellHeight = 20;
    palette.m_swatchWidth = 15;
    palette.m_textHeight = 11;
    palette.ApplyCellSize();
    ASSERT_TRUE(w->m_currentColour.Create(ZRect{486, 24, 694, 44}, w, 202));
    ASSERT_TRUE(w->m_totals.Create(ZRect{486, 46, 675, 66}, w, 203));
    ASSERT_TRUE(w->m_searchField.Create(ZRect{538, 70, 597, 94}, w, 212));
    ZListBox_Col& list = w->m_colourList;
    ASSERT_TRUE(list.Create(ZRect{0, 405, 479, 589}, w, 204));
    list.CreateHeader(5);
    const char* titles[] = {"#", "Col", "Mark", "Code", "Ct"};
    const int widths[] = {0, 30, 35, 55, 55}, alignments[] = {2, 1, 0, 2, 2};
    for (int c = 0; c < 5; ++c) list.SetColumn(alignments[c], c + 1, ZStr(titles[c]), widths[c]);
    list.SetColumnKind(2, ZLBClass::kColumnColour);
    ASSERT_TRUE(w->m_mainToolBar.Create(ZRect{0, 0, 0, 0}, w, 191));
    // The window made its children itself (the calls above found them made): an open chart.
    w->m_noChart = 0;
    w->m_viewOnly = 0;
    w->m_palette.Enable(true);
  }
  // The palette, its last colour, and all three histories starting from here.
  void LoadDelica() {
    ASSERT_TRUE(w->LoadPalette(kPaletteDelica));
    ResetHistories();
  }
  void ResetHistories() {
    w->m_chart.ResetHistory();
    w->m_chart.m_markTable.Undo().Reset();
    w->m_colourList.m_undo.Reset();
    w->m_stepNames.Clear();
    w->m_stepNames.m_position = 0;
  }
  COLORREF Cell(int column, int row) { return w->m_palette.GetPixelColor(column, row); }
  std::string CellName(int column, int row) {
    ZStr s;
    w->m_palette.GetCellText(s, ZPalWin::kLayerName, column, row);
    return Text(s);
  }
  // A bead of the colour and mark-table row at bead (c, r) of the square layout.
  void PutBead(int c, int r, COLORREF colour, uint32_t row) {
    ZADIB* image = w->m_chart.GetImage();
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        image->Plane(0)->SetPixel(2 * r + j, colour, 2 * c + i);
        image->Plane(1)->SetPixel(2 * r + j, row, 2 * c + i);
      }
    w->m_chart.SaveBackup();
  }
  COLORREF BeadColour(int c, int r) { return w->m_chart.GetImage()->Plane(0)->GetColor(2 * c, 2 * r); }
  uint32_t BeadRow(int c, int r) { return w->m_chart.GetImage()->Plane(1)->GetPixel(2 * c, 2 * r); }
  void AddLine(COLORREF colour, int32_t kind, double x0, double y0, double x1, double y1) {
    auto* s = new ZShape();
    ZShapeFrame f;
    ZShapeFrame::FromRealRect(&f, ZRealRect{x0, y0, x1, y1});
    s->Setup(kShapeLine, f);
    s->m_lineColour = colour;
    s->m_kind = kind;
    w->m_chart.CurrentShapeSet()->Add(s);
    w->m_chart.SaveShapeBackup();
  }
  int32_t MarkRow(COLORREF colour) {
    int32_t row = 0;
    w->m_chart.m_markTable.FindRowOfColour(colour, &row);
    return row;
  }
  // The step names from the oldest, "+" after a continued one, "^" at the position.
  std::string Steps() {
    std::string s;
    for (int i = 1; i <= w->m_stepNames.Count(); ++i) {
      auto* item = static_cast<ZVarItem_ZStr*>(w->m_stepNames.GetAt(i));
      s += (s.empty() ? "" : " ") + Text(item->m_text) + (item->m_continued ? "+" : "");
      if (i == w->m_stepNames.m_position) s += "^";
    }
    return s;
  }
  std::string RowText(int row) {
    const ZLBItem_Col* item = w->m_colourList.GetRow(row);
    if (!item) return "(none)";
    std::string s = Text(item->m_rowText);
    for (char& c : s)
      if (c == '\n') c = '|';
    return s;
  }

  // Line n (1-based) of a row's text.
  std::string RowLine(int row, int n) {
    const std::string text = RowText(row) + "|";
    size_t start = 0;
    for (int i = 1; i < n; ++i) {
      start = text.find('|', start);
      if (start == std::string::npos) return "(none)";
      ++start;
    }
    const size_t end = text.find('|', start);
    return end == std::string::npos ? "(none)" : text.substr(start, end - start);
  }

  ZForm<ColourWindow> form;
  ColourWindow* w = nullptr;
};

}  // namespace colour_test
