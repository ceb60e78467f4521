// The vector layer as a user sees it: straight lines in several decorations, a dashed and a
// shaded line, a curve, and two selected lines with their handles and the bounds handles, over
// a chart-like grid, compared with its reference picture.
#include <gtest/gtest.h>

#include <string>

#include "reference_picture.h"
#include "vector_layer_test_util.h"

namespace {

using namespace vector_layer_test;
namespace T = tavelo::platform::testing;

class VectorLayerShowcase : public VectorLayerTest {};

TEST_F(VectorLayerShowcase, LinesCurveAndSelection) {
  MakeLayer(128, 96, 2, 3);
  // Every line keeps its own look except the one left to the shaded view.
  auto styled = [&](double x0, double y0, double x1, double y1, COLORREF colour, int32_t style,
                    int32_t pattern, int16_t lastBit = 0) {
    ZShape* s = Line(x0, y0, x1, y1);
    s->m_lineColour = colour;
    s->m_lineStyle = style;
    s->m_linePattern = pattern;
    s->m_dashLastBit = lastBit;
    s->m_width = 2;
    s->m_shade = kShadeNever;
    return s;
  };
  for (int d = 1; d <= 6; ++d) styled(6, 20 + 6 * d, 60, 20 + 6 * d, 0x202080, kLineDecorated, d);
  for (int d = 7; d <= 12; ++d) styled(70, 20 + 6 * (d - 6), 122, 20 + 6 * (d - 6), 0x208020, kLineDecorated, d);
  styled(6, 64, 60, 64, 0x000000, kLineMasked, 0x3, 3);  // dashes
  ZShape* thread = styled(6, 72, 60, 90, 0x2050C0, kLineSolid, 0);
  thread->m_shade = 0;  // drawn shaded
  layer->m_view.flags = kViewShaded;

  ZShape* curve = Add(kShapeCurve, 70, 64, 122, 92);
  curve->m_lineColour = 0x8000A0;
  curve->m_width = 2;
  curve->m_shade = kShadeNever;
  for (auto [x, y] : {std::pair{0.0, 1.0}, {0.25, 0.0}, {0.75, 1.0}, {1.0, 0.0}})
    curve->m_points->Add(ZShape_Point_Type{x, y, kPointLine, 0, 1});

  // Two plain lines selected with a rubber band: their handles and the bounds handles.
  ZShape* a = styled(30, 8, 70, 8, 0x000000, kLineSolid, 0);
  ZShape* b = styled(40, 12, 90, 18, 0x000000, kLineSolid, 0);
  canvas->SetTool(kToolVectorSelect, 0);
  DragAlong({{3 * 28, 3 * 6}, {3 * 60, 3 * 12}, {3 * 92, 3 * 19}});
  ASSERT_EQ(a->m_selected + b->m_selected, 2);
  ASSERT_EQ(Selected(), 2);
  canvas->Redraw();
  T::RunUntilIdle();

  canvas_test::ExpectMatchesReference(canvas->Handle(), 400, 300, "tools/vector_layer.png");
}

}  // namespace
