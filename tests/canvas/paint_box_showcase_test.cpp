// The paint box as a user sees it: pencil strokes, brush and eraser footprints, a flood-filled
// region, committed figures and a rubber-band ellipse still being dragged, on cells of two
// pixels at zoom 3, compared with its reference picture.
#include <gtest/gtest.h>

#include <string>

#include "paint_box_test_util.h"
#include "reference_picture.h"

namespace {

using namespace paint_box_test;
namespace T = tavelo::platform::testing;

constexpr uint32_t kRed = 0x2020C0, kGreen = 0x30A030, kBlue = 0xC06020, kGold = 0x20B0E0;

class PaintBoxShowcase : public PaintBoxTest {
 protected:
  void Colour(uint32_t c) { canvas->SetPlaneValues(0, c, kPaper); }
  void Stroke(std::initializer_list<ZPoint> points) {
    const ZPoint* p = points.begin();
    Down(p->x, p->y);
    for (const ZPoint& q : points) Move(q.x, q.y);
    Up((points.end() - 1)->x, (points.end() - 1)->y);
  }
};

TEST_F(PaintBoxShowcase, ToolsOnTheCanvas) {
  MakeBox(128, 88, 2, 3);
  ZPBox* box = static_cast<ZPBox*>(canvas.get());

  // Pencil strokes.
  canvas->SetTool(kToolPencil, 0);
  Colour(kRed);
  Stroke({{4, 4}, {20, 10}, {36, 4}, {52, 10}});
  Stroke({{4, 16}, {4, 30}, {18, 30}});

  // A frame, then the flood fill inside it, then figures.
  Colour(kBlue);
  canvas->SetTool(kToolFrame, 0);
  Stroke({{64, 4}, {100, 30}});
  Colour(kGold);
  canvas->SetTool(kToolFloodFill, 0);
  Click(80, 16);
  Colour(kBlue);
  canvas->SetTool(kToolLine, 0);
  Stroke({{4, 40}, {60, 56}});
  canvas->SetTool(kToolBoxFill, 0);
  Stroke({{106, 4}, {122, 20}});
  canvas->SetTool(kToolEllipse, 0);
  Stroke({{66, 40}, {96, 60}});
  canvas->SetTool(kToolEllipseFill, 0);
  Colour(kGreen);
  Stroke({{104, 40}, {122, 56}});

  // Brush footprints: a size-3 square and a size-4 ellipse dragged, an eraser across the fill.
  canvas->SetTool(kToolBrush, 0);
  box->SetBrushSize(3, kFootprintRect);
  Colour(kRed);
  Stroke({{10, 66}, {30, 70}, {50, 66}});
  box->SetBrushSize(4, kFootprintEllipse);
  Colour(kGreen);
  Stroke({{10, 78}, {40, 80}});
  box->SetBrushSize(2, kFootprintRect);
  canvas->SetTool(kToolEraser, 0);
  Stroke({{70, 20}, {94, 20}});

  // A rubber-band ellipse in progress.
  Colour(kRed);
  canvas->SetTool(kToolEllipse, 0);
  Down(60, 64);
  Move(80, 74);
  Move(100, 84);
  T::RunUntilIdle();

  canvas_test::ExpectMatchesReference(canvas->Handle(), 400, 300, "tools/paint_box.png");
  Up(100, 84);
}

}  // namespace
