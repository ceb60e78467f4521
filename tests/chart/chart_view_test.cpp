// The chart view model: construction, the stitch-type selector and the paint unit on its line
// layer, the special stitches through the layer's template, and the helpers over its lines.
#include <gtest/gtest.h>

#include "canvas/line_shape.h"
#include "chart/cells_and_lines.h"
#include "chart/chart_units.h"
#include "chart/stitch_templates.h"
#include "foundation/charset.h"
#include "chart_view_util.h"
#include "toolkit/color_list.h"

namespace {

using chart_view_test::ChartViewTest;

// Examines a chart view through its public members, either a bare ZStitch or one that MakeView has
// placed in a host window with an image. The stitch-type test makes its selections one after
// another on the same view, so each step also depends on what the previous one left in the working
// shape, the template and the snap steps. The data tests mix two scales: beads are image pixels,
// two to a side, while lines are in shape units of 0.01 pixel.
TEST_F(ChartViewTest, ConstructionGivesTheChartDefaults) {
  ZStitch view;
  EXPECT_EQ(view.CellSize(), 2);
  EXPECT_TRUE(view.m_editFlags & kEditRestoreEmptyCells);
  EXPECT_EQ(view.m_chartViewFlags, kStitchShowMarks);
  EXPECT_EQ(view.m_commentLineCount, 0);
  EXPECT_EQ(view.m_colourList, nullptr);
  EXPECT_EQ(view.m_commentEditor, nullptr);
  EXPECT_FALSE(view.m_beadSprite.HasPixels());
  EXPECT_EQ(view.m_finishedImage, nullptr);
  EXPECT_EQ(view.m_procedureDirection, 0);
  EXPECT_EQ(view.m_info.fb2.paletteType, kPaletteDelica);
  EXPECT_FALSE(view.m_markTable.Row(1)->IsTaken());
  // ShowMarks must change its own bit and no other: cleared from the default it leaves 0, and set
  // later it joins the two bead bits already there.
  view.ShowMarks(false);
  EXPECT_EQ(view.m_chartViewFlags, 0);
  view.m_chartViewFlags = kStitchBeadImage | kStitchBeadLook;
  view.ShowMarks(true);
  EXPECT_EQ(view.m_chartViewFlags, kStitchBeadImage | kStitchBeadLook | kStitchShowMarks);
}

TEST_F(ChartViewTest, StitchTypesSetTheLineToolAndOnlyTemplatesRebuild) {
  MakeView(10, 10, 0, 0, 4, 4, kStitchShowMarks);
  ZStitch& v = *view;
  SelectStitchType(v, 13, true);
  EXPECT_EQ(v.m_lineKind, kShapeLine);
  EXPECT_EQ(v.m_toolTemplate, nullptr);  // value 13 never builds a template
  EXPECT_EQ(v.m_workingShape.m_kind, kStitchCutLine);
  EXPECT_EQ(v.m_workingShape.m_lineColour, 0x0000FFu);
  EXPECT_EQ(v.m_workingShape.m_lineStyle, kLineMasked);
  EXPECT_EQ(v.m_workingShape.m_linePattern, 3);
  EXPECT_EQ(v.m_workingShape.m_dashLastBit, 4);
  EXPECT_EQ(v.m_workingShape.m_width, 1.0);
  EXPECT_TRUE(v.m_workingShape.m_shade & kShadeNever);
  // Snap steps are in shape units, 200 to a bead side. The cut line's 20 is a tenth of a bead, the
  // back stitch's 100 half a bead and the 50 further down a quarter.
  EXPECT_EQ(v.m_snapSteps[0], 20.0);
  EXPECT_EQ(v.m_snapSteps[1], 20.0);

  // Coming straight after the cut line, this selection must undo its masked style, pattern, width,
  // shade and colour, or they would carry over into back stitches.
  SelectStitchType(v, 1, true);
  EXPECT_EQ(v.m_lineKind, kShapeLine);
  EXPECT_EQ(v.m_workingShape.m_kind, kStitchBackstitch);
  EXPECT_EQ(v.m_workingShape.m_lineStyle, kLineSolid);
  EXPECT_EQ(v.m_workingShape.m_linePattern, 0);
  EXPECT_EQ(v.m_workingShape.m_width, 0.0);
  EXPECT_EQ(v.m_workingShape.m_shade, 0u);
  EXPECT_EQ(v.m_workingShape.m_lineColour, 0u);  // the main window refreshes the colour
  EXPECT_EQ(v.m_snapSteps[0], 100.0);
  EXPECT_EQ(v.m_snapSteps[1], 100.0);

  SelectStitchType(v, 2, true);
  EXPECT_EQ(v.m_toolTemplate, nullptr);
  EXPECT_EQ(v.m_workingShape.m_kind, kStitchStraight);

  // A template value builds the template at once with the stamp switch on: the layer asks the
  // chart view for the special stitch.
  SelectStitchType(v, 7, true);
  EXPECT_EQ(v.m_lineKind, kShapePath);
  EXPECT_EQ(v.m_templateType, 4);
  ASSERT_NE(v.m_toolTemplate, nullptr);
  EXPECT_EQ(v.m_toolTemplate->PointCount(), 32);
  EXPECT_EQ(v.m_toolTemplate->m_kind, kStitchAlgerianEyelet);
  // With the switch off the template of the earlier selection is dropped and none is built, yet
  // the template type and snap step are still set for value 3.
  SelectStitchType(v, 3, false);
  EXPECT_EQ(v.m_toolTemplate, nullptr);
  EXPECT_EQ(v.m_templateType, 2);
  EXPECT_EQ(v.m_snapSteps[0], 50.0);
  SelectStitchType(v, 15, true);
  ASSERT_NE(v.m_toolTemplate, nullptr);
  EXPECT_EQ(v.m_templateVariant, 12);
  EXPECT_EQ(v.m_toolTemplate->PointCount(), 12);
}

TEST_F(ChartViewTest, ThePaintUnitIsTheWholeBead) {
  MakeView(4, 4, 0, 0, 4, 4, kStitchShowMarks);
  // Both settings start away from the expected result. Plane 2 is where PutBead stores the split
  // number, and 0 there stands for a bead that is not split.
  view->SetSnapMode(1);
  view->SetPlaneValues(2, 3, 0);
  ApplyPaintUnit(*view);
  EXPECT_EQ(view->SnapMode(), 0);
  EXPECT_EQ(view->m_values[2].primary, 0u);
}

// The ends are in shape units, so an x of 1200 is image pixel 12, the left edge of bead column 6.
ZShape* Line(double x0, double y0, double x1, double y1, uint32_t colour) {
  return shape_test::NewLine(x0, y0, x1, y1, kStitchBackstitch, colour);
}

TEST_F(ChartViewTest, UsageAndMarginsReadTheViewsImageAndLines) {
  MakeView(10, 8, 0, 0, 4, 4, kStitchShowMarks);
  chart_view_test::PutBead(*view, 3, 2, 0x0000FF, 1);
  view->CurrentShapeSet()->Add(Line(1200, 200, 1600, 800, 0x00FF00));
  // The result tells where a colour occurs, not how often: the bead's four pixels give 1 and the
  // single line gives 2.
  EXPECT_EQ(view->GetColourUsage(0x0000FF), 1);
  EXPECT_EQ(view->GetColourUsage(0x00FF00), 2);
  EXPECT_EQ(view->CountLines(-1, 0x00FF00), 1);
  ZRect m;
  ASSERT_TRUE(view->GetDataMargins(&m));
  // The bead covers pixels 6..7 x 4..5; the line 12..15 x 2..7 at 0.01 pixels a unit.
  EXPECT_EQ(m.left, 6);
  // The line sets the top margin, since the bead starts lower, at pixel 4, while the bead sets the
  // left one.
  EXPECT_EQ(m.top, 2);
  // Right and bottom count the empty pixels past the data. The image is 20 x 16 pixels, so they
  // come to 4 and 8.
  EXPECT_EQ(m.right, 20 - 15 - 1);
  EXPECT_EQ(m.bottom, 16 - 7 - 1);
}

TEST_F(ChartViewTest, ColourNamesComeFromTheColourList) {
  ZStitch view;
  ZStr name("old");
  // A view without a list and a view with an empty list both fail, and the old text must not
  // survive the failure.
  EXPECT_FALSE(view.GetColourName(0x123456, &name));
  EXPECT_TRUE(name.IsEmpty());
  ZListBox_Col list;
  view.m_colourList = &list;
  EXPECT_FALSE(view.GetColourName(0x123456, &name));
  // Two rows share 0x123456, and the earlier one in the list supplies the name.
  const struct {
    COLORREF colour;
    const char* name;
  } rows[] = {{0x111111, "DB0010"}, {0x123456, "DB0723"}, {0x123456, "DB9999"}};
  for (const auto& r : rows) {
    ZLBItem_Col item;
    item.m_colour = r.colour;
    item.m_secondText.SetText(r.name);
    ASSERT_TRUE(list.AppendItem(&item, false, 0));
  }
  ASSERT_TRUE(view.GetColourName(0x123456, &name));
  EXPECT_EQ(StrToUtf8(name), "DB0723");
  EXPECT_FALSE(view.GetColourName(0x654321, &name));
  EXPECT_TRUE(name.IsEmpty());
}

}  // namespace
