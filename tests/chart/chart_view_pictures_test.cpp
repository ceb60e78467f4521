// Reference images of the chart view with the shipped sprite sheet, through the canvas's paint:
// one small chart (a dozen colours, marks of all four font kinds, split units, lines) in the
// three layouts at every magnification of the menu in the bead view, in marks mode, and with the
// linen and Aida sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "canvas/line_shape.h"
#include "chart_view_util.h"

namespace {

using chart_view_test::ChartViewTest;
using chart_view_test::PutBead;

constexpr int kBeadsW = 12;
constexpr int kBeadsH = 10;

struct SampleColour {
  COLORREF colour;
  int32_t code;
  uint8_t kind;
};

// Six glyphs, two Unicode symbols, two plain letters, two symbol-font letters.
constexpr SampleColour kColours[12] = {
    {RGB(178, 34, 52), 0x2023, kMarkFontGlyph},   {RGB(232, 110, 40), 0x2026, kMarkFontGlyph},
    {RGB(248, 206, 64), 0x2025, kMarkFontGlyph},  {RGB(120, 180, 60), 0x2021, kMarkFontGlyph},
    {RGB(30, 110, 70), 0x2029, kMarkFontGlyph},   {RGB(60, 140, 200), 0x202A, kMarkFontGlyph},
    {RGB(30, 50, 120), 0x2605, kMarkFontUnicode}, {RGB(140, 80, 170), 0x266A, kMarkFontUnicode},
    {RGB(240, 160, 190), 'K', kMarkFontPlain},    {RGB(120, 80, 50), '7', kMarkFontPlain},
    {RGB(30, 30, 30), 0x61, kMarkFontSymbol},     {RGB(200, 200, 205), 0x57, kMarkFontSymbol},
};

// A line or special stitch in shape units (0.01 image units; a bead is 200 a side).
ZShape* Stitch(int32_t type, int32_t kind, COLORREF colour, double x0, double y0, double x1, double y1) {
  return shape_test::NewStitchShape(type, x0, y0, x1, y1, kind, colour);
}

class ChartPictures : public ChartViewTest {
 protected:
  void Show(int layout, int magnification, double zoom, uint16_t flags, int sheetType = 0) {
    MakeView(kBeadsW, kBeadsH, layout, 0, magnification, zoom, flags);
    ASSERT_TRUE(chart_view_test::LoadShippedSprites(&view->m_beadSprite));
    view->m_info.fb2.sheetType = static_cast<int16_t>(sheetType);
    for (int i = 0; i < 12; ++i) view->m_markTable.SetRow(i + 1, kColours[i].colour, kColours[i].code, kColours[i].kind);
    // Diamond bands of eight colours around the centre, the other four by quadrant around them,
    // the outermost corners left empty.
    for (int r = 0; r < kBeadsH; ++r)
      for (int c = 0; c < kBeadsW; ++c) {
        if (layout == 1 && c % 2 == 1 && r == kBeadsH - 1) continue;  // a shifted column holds one bead less
        if (layout == 2 && r % 2 == 1 && c == kBeadsW - 1) continue;
        const double d = std::fabs(c - 5.5) + std::fabs(r - 4.5);
        if (d > 9) continue;
        const int i = d <= 8 ? static_cast<int>(d) - 1 : 8 + (c >= kBeadsW / 2) + 2 * (r >= kBeadsH / 2);
        PutBead(*view, c, r, kColours[i].colour, static_cast<uint32_t>(i + 1));
      }
    // Split units 1 to 4 on the top-left units of four beads, and a bead of two colours.
    for (int n = 1; n <= 4; ++n) PutBead(*view, 1 + n, 1, kColours[n + 5].colour, static_cast<uint32_t>(n + 6), n);
    PutBead(*view, 6, 8, kColours[0].colour, 1);
    PutBead(*view, 7, 8, kColours[2].colour, 3);
    const ZPoint o = chart_view_test::BeadOrigin(*view, 6, 8);
    view->GetImage()->Plane(0)->SetPixel(o.y + 1, kColours[2].colour, o.x + 1);
    view->GetImage()->Plane(1)->SetPixel(o.y + 1, 3, o.x + 1);
    AddLines();
  }
  // Back stitches round the centre, a cut line, an eyelet and a French knot.
  void AddLines() {
    ZShapeSet& lines = *view->CurrentShapeSet();
    const double corners[5][2] = {{1200, 400}, {1800, 1000}, {1200, 1600}, {600, 1000}, {1200, 400}};
    for (int i = 0; i < 4; ++i)
      lines.Add(Stitch(kShapeLine, 1, RGB(20, 20, 20), corners[i][0], corners[i][1], corners[i + 1][0],
                       corners[i + 1][1]));
    ZShape* cut = Stitch(kShapeLine, 9, 0x0000FF, 0, 1800, 2400, 1800);
    cut->m_lineStyle = kLineMasked;
    cut->m_linePattern = 3;
    cut->m_dashLastBit = 4;
    cut->m_width = 1.0;
    cut->m_shade = kShadeNever;
    lines.Add(cut);
    ZShape* eyelet = Stitch(kShapePath, 5, RGB(250, 250, 250), 2000, 200, 2400, 600);
    view->BuildStrokeTemplate(eyelet->m_points, 4, 0);
    lines.Add(eyelet);
    ZShape* knot = Stitch(kShapePath, 2, RGB(200, 30, 160), 200, 1600, 400, 1800);
    view->BuildStrokeTemplate(knot->m_points, 2, 0);
    lines.Add(knot);
  }
};

constexpr uint16_t kBeadView = kStitchShowMarks | kStitchBeadImage | kStitchBeadLook;

TEST_F(ChartPictures, BeadViewInTheThreeLayouts) {
  const char* names[] = {"square", "peyote_v", "peyote_h"};
  for (int layout = 0; layout < 3; ++layout)
    for (int m : {1, 2, 4, 6, 8, 10, 14}) {
      Show(layout, m, m, kBeadView);
      char name[64];
      std::snprintf(name, sizeof name, "beads_%s_%d", names[layout], m);
      CompareWithReference(name);
    }
}

TEST_F(ChartPictures, MarksModeInTheThreeLayouts) {
  const char* names[] = {"square", "peyote_v", "peyote_h"};
  for (int layout = 0; layout < 3; ++layout)
    for (int zoom : {4, 10}) {
      Show(layout, zoom, zoom, kStitchShowMarks);
      char name[64];
      std::snprintf(name, sizeof name, "marks_%s_%d", names[layout], zoom);
      CompareWithReference(name);
    }
}

TEST_F(ChartPictures, LinenAndAidaSets) {
  Show(0, 10, 10, kStitchShowMarks | kStitchBeadImage, 0);
  CompareWithReference("stitches_linen_10");
  Show(0, 10, 10, kStitchShowMarks | kStitchBeadImage, 1);
  CompareWithReference("stitches_aida_10");
}

}  // namespace
