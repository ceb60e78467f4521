// The paint box: pencil dots and drags per layout and snap mode, brush sizes, the six
// footprints, Shift's constraints, figures, the secondary values, the offset-edge clean-up,
// the undo step of every stroke (also one released outside the image), and the flood fill
// over three planes.
#include <gtest/gtest.h>

#include "paint_box_test_util.h"

namespace {

using namespace paint_box_test;
using gtest_graphics::Rows;

class PaintBox : public PaintBoxTest {};

TEST_F(PaintBox, PencilDotIsOneCellOrOnePixel) {
  MakeBox(8, 6, 2);
  canvas->SetTool(kToolPencil, 0);
  Click(3, 3);  // the cell (2, 2)
  EXPECT_EQ(Ink(0, 0, 5, 5), Rows({"......", "......", "..##..", "..##..", "......", "......"}));
  EXPECT_EQ(Values(1, 0, 2, 5, 3), Rows({"..55..", "..55.."}));
  EXPECT_EQ(Values(2, 2, 2, 3, 2), Rows({"99"}));
  EXPECT_EQ(Labels(), std::vector<std::string>{"Draw Pixel"});
  EXPECT_TRUE(canvas->IsModified());

  canvas->SetSnapMode(1);
  Click(5, 1);
  EXPECT_EQ(Ink(4, 0, 5, 1), Rows({"..", ".#"}));
}

TEST_F(PaintBox, PencilDragIsConnectedInTheSquareLayoutAndSampledInOffsetLayouts) {
  MakeBox(12, 6, 1);
  canvas->SetTool(kToolPencil, 0);
  Down(0, 0);
  Move(9, 3);
  Up(9, 3);
  EXPECT_EQ(Ink(0, 0, 9, 3), Rows({"##........", "..###.....", ".....###..", "........##"}));

  MakeBox(12, 6, 2, 4, 1);
  canvas->SetTool(kToolPencil, 0);
  Down(0, 0);
  Move(8, 0);
  Up(8, 0);
  // Only the two cells the pointer was sampled at.
  EXPECT_EQ(Ink(0, 0, 9, 1), Rows({"##......##", "##......##"}));
}

TEST_F(PaintBox, BrushOfSizeThreeAndItsUndo) {
  MakeBox(10, 10, 2);
  ZPBox* box = static_cast<ZPBox*>(canvas.get());
  box->SetBrushSize(3, kFootprintRect);
  EXPECT_EQ(std::vector<int>(box->m_brushExtents, box->m_brushExtents + 4), (std::vector<int>{1, 1, 1, 1}));
  canvas->SetTool(kToolBrush, 0);
  Click(4, 4);  // cell (4, 4); the footprint covers cells 2..6
  const std::string painted = Rows({"..........", "..........", "..######..", "..######..", "..######..",
                                    "..######..", "..######..", "..######..", "..........", ".........."});
  EXPECT_EQ(Ink(0, 0, 9, 9), painted);
  EXPECT_EQ(Values(2, 2, 2, 7, 2), Rows({"999999"}));
  EXPECT_EQ(Labels(), std::vector<std::string>{"Draw Brush"});
  canvas->Undo();
  EXPECT_EQ(Ink(0, 0, 9, 9).find('#'), std::string::npos);
  EXPECT_EQ(Values(1, 0, 0, 9, 9).find('5'), std::string::npos);
  EXPECT_EQ(Values(2, 0, 0, 9, 9).find('9'), std::string::npos);
  canvas->Redo();
  EXPECT_EQ(Ink(0, 0, 9, 9), painted);

  // Sizes 1 to 4: the extents left/up and right/down.
  const int expected[5][2] = {{0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 2}};
  for (int s = 1; s <= 4; ++s) {
    box->SetBrushSize(s, kFootprintEllipse);
    EXPECT_EQ(box->m_brushExtents[0], expected[s][0]) << s;
    EXPECT_EQ(box->m_eraserExtents[3], expected[s][1]) << s;
    EXPECT_EQ(box->m_brushShape, s == 1 ? kFootprintRect : kFootprintEllipse) << s;
  }
}

TEST_F(PaintBox, FootprintShapes) {
  struct Case {
    const char* selector;
    std::string picture;
  };
  const Case cases[] = {
      {"R004", Rows({"######", "######", "######", "######", "######", "######"})},
      {"E004", Rows({".####.", "######", "######", "######", "######", ".####."})},
      {"/004", Rows({".....#", "....#.", "...#..", "..#...", ".#....", "#....."})},
      {"\\004", Rows({"#.....", ".#....", "..#...", "...#..", "....#.", ".....#"})},
      {"-004", Rows({"......", "......", "######", "......", "......", "......"})},
      {"|004", Rows({"..#...", "..#...", "..#...", "..#...", "..#...", "..#..."})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    MakeBox(8, 8, 1);
    ZPBox* box = static_cast<ZPBox*>(canvas.get());
    // Six pixels: extents 2 and 3 around the pointer's pixel.
    box->m_brushExtents[0] = box->m_brushExtents[1] = 2;
    box->m_brushExtents[2] = box->m_brushExtents[3] = 3;
    box->m_brushShape = FootprintShapeFromText(ZStr(c.selector));
    canvas->SetTool(kToolBrush, 0);
    Click(3, 3);
    EXPECT_EQ(Ink(1, 1, 6, 6), c.picture);
  }
  EXPECT_EQ(FootprintShapeFromText(ZStr("x")), kFootprintRect);
  EXPECT_EQ(FootprintShapeFromText(ZStr("")), kFootprintRect);
}

TEST_F(PaintBox, ShiftConstrainsFiguresBySignedDistances) {
  MakeBox(40, 40, 1);
  ZPBox* box = static_cast<ZPBox*>(canvas.get());
  struct Case {
    int tool;
    int dx, dy;
    int ex, ey;
  };
  for (const Case c : {Case{kToolLine, 10, 3, 10, 0}, Case{kToolLine, -10, 3, 0, 3},
                       Case{kToolLine, 3, 10, 0, 10}, Case{kToolBoxFill, -4, 6, 6, 6},
                       Case{kToolBoxFill, -4, -6, -4, -4}, Case{kToolEllipse, 5, 2, 5, 5}}) {
    canvas->SetTool(c.tool, 0);
    box->m_figureAnchor = ZPoint{20, 20};
    box->SetFigureEnd(20 + c.dx, 20 + c.dy, 0, true);
    EXPECT_EQ(box->m_figureEnd.x, 20 + c.ex) << c.tool << " " << c.dx << "," << c.dy;
    EXPECT_EQ(box->m_figureEnd.y, 20 + c.ey) << c.tool << " " << c.dx << "," << c.dy;
  }
  // Through the mouse: the box ends at the constrained corner.
  canvas->SetTool(kToolBoxFill, 0);
  Down(10, 10);
  Move(6, 16, ZMouseEvent::kShift);
  Up(6, 16, L, ZMouseEvent::kShift);
  EXPECT_EQ(Ink(9, 9, 17, 17), Rows({".........", ".#######.", ".#######.", ".#######.", ".#######.",
                                     ".#######.", ".#######.", ".#######.", "........."}));
  EXPECT_EQ(Labels(), std::vector<std::string>{"Img_BoxFill"});
}

TEST_F(PaintBox, FiguresReleasedWithoutMovementStillPaint) {
  struct Case {
    int tool;
    const char* label;
  };
  for (const Case c : {Case{kToolLine, "Img_Line"}, Case{kToolBoxFill, "Img_BoxFill"},
                       Case{kToolFrame, "Img_Frame"}, Case{kToolEllipseFill, "Img_EllipseFill"},
                       Case{kToolEllipse, "Img_Ellipse"}}) {
    SCOPED_TRACE(c.label);
    MakeBox(8, 8, 2);
    canvas->SetTool(c.tool, 0);
    Click(3, 3);
    EXPECT_EQ(Ink(1, 1, 4, 4), Rows({"....", ".##.", ".##.", "...."}));
    EXPECT_EQ(Labels(), std::vector<std::string>{c.label});
    canvas->Undo();
    EXPECT_EQ(Ink(1, 1, 4, 4), Rows({"....", "....", "....", "...."}));
  }
}

TEST_F(PaintBox, FigureShapesAndTheirPreview) {
  MakeBox(12, 8, 1);
  canvas->SetTool(kToolFrame, 0);
  Down(1, 1);
  Move(8, 5);
  // While dragging only the preview shows the frame; the image is untouched.
  EXPECT_EQ(Ink(0, 0, 9, 6), Rows({"..........", "..........", "..........", "..........",
                                   "..........", "..........", ".........."}));
  EXPECT_EQ(Pixel(X(1), Y(1)), 0xFF0000u);  // the surface is 0x00RRGGBB
  EXPECT_EQ(Pixel(X(4), Y(3)), 0xFFFFFFu);
  Up(8, 5);
  EXPECT_EQ(Ink(0, 0, 9, 6), Rows({"..........", ".########.", ".#......#.", ".#......#.", ".#......#.",
                                   ".########.", ".........."}));
  // A dotted line pattern.
  static_cast<ZPBox*>(canvas.get())->SetLinePattern(ZStr("10"));
  canvas->SetTool(kToolLine, 0);
  Down(0, 7);
  Move(9, 7);
  Up(9, 7);
  // The pattern runs along the dots; the end point takes the phase after the last one.
  EXPECT_EQ(Ink(0, 7, 9, 7), Rows({"#.#.#.#.##"}));
}

TEST_F(PaintBox, RightButtonAndEraserWriteTheSecondaryValues) {
  MakeBox(8, 8, 1);
  canvas->ClearImage(0x00FF00, 3, 4, false);
  canvas->ResetHistory();
  canvas->SetTool(kToolPencil, 0);
  Click(1, 1, R);
  EXPECT_EQ(Plane(0)->GetPixel(1, 1), kPaper);
  EXPECT_EQ(Plane(1)->GetPixel(1, 1), 0u);
  EXPECT_EQ(Plane(2)->GetPixel(1, 1), 0u);
  canvas->SetTool(kToolEraser, 0);
  Click(4, 4);  // the default footprint: two pixels a side
  EXPECT_EQ(Values(1, 3, 3, 6, 6), Rows({"3333", "3..3", "3..3", "3333"}));
  canvas->SetTool(kToolBoxFill, 0);
  Down(0, 6, R);
  Up(7, 7, R);
  EXPECT_EQ(Values(2, 0, 6, 7, 7), Rows({"........", "........"}));
}

TEST_F(PaintBox, OffsetLayoutsCleanTheCutHalfCells) {
  // Columns shifted down by half a cell: in shifted columns the image's first and last pixel
  // rows are the halves of cells the border cuts, and stay empty.
  MakeBox(8, 8, 2, 4, 1);
  canvas->SetTool(kToolBoxFill, 0);
  Down(0, 0);
  Up(7, 7);
  EXPECT_EQ(Ink(0, 0, 7, 7), Rows({"##..##..", "########", "########", "########", "########",
                                   "########", "########", "##..##.."}));
  EXPECT_EQ(Values(1, 0, 7, 7, 7), Rows({"55..55.."}));
  // Rows shifted right: the first and last pixel columns of shifted rows.
  MakeBox(8, 8, 2, 4, 2);
  canvas->SetTool(kToolPencil, 0);
  Click(0, 2);
  // Cell row 1 is shifted: its first pixel column is the half of a cell the border cuts.
  EXPECT_EQ(Ink(0, 2, 1, 3), Rows({".#", ".#"}));
}

TEST_F(PaintBox, EveryStrokeThatPaintedIsAStepWhereverItEnds) {
  MakeBox(8, 8, 1);
  canvas->SetTool(kToolPencil, 0);
  Down(2, 2);
  Move(6, 2);
  MoveClient(390, 290);  // far outside the image
  UpClient(390, 290);
  EXPECT_EQ(Ink(0, 2, 7, 2), Rows({"..#####."}));
  EXPECT_EQ(Labels(), std::vector<std::string>{"Draw Pixel"});
  canvas->Undo();
  EXPECT_EQ(Ink(0, 2, 7, 2), Rows({"........"}));
  canvas->Redo();
  EXPECT_EQ(Ink(0, 2, 7, 2), Rows({"..#####."}));
}

TEST_F(PaintBox, FloodFillOverThreePlanesWithUndo) {
  MakeBox(8, 4, 1);
  canvas->SetTool(kToolFloodFill, 0);
  // Plane 1 splits the white image: its right half holds 7.
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) Plane(1)->SetPixel(y, 7, x);
  canvas->SaveBackup();
  Click(1, 1);
  EXPECT_EQ(Ink(0, 0, 7, 3), Rows({"####....", "####....", "####....", "####...."}));
  EXPECT_EQ(Values(1, 0, 0, 7, 0), Rows({"55557777"}));
  EXPECT_EQ(Values(2, 0, 3, 7, 3), Rows({"9999...."}));
  EXPECT_EQ(Labels(), std::vector<std::string>{"Img_Fill"});
  canvas->Undo();
  EXPECT_EQ(Ink(0, 0, 7, 3), Rows({"........", "........", "........", "........"}));
  EXPECT_EQ(Values(1, 0, 0, 7, 0), Rows({"....7777"}));
  EXPECT_EQ(Values(2, 0, 3, 7, 3), Rows({"........"}));

  // Filling with the values the region already has changes nothing and records nothing.
  canvas->Redo();
  Sent();
  Click(0, 0);
  EXPECT_TRUE(Labels().empty());
  for (int code : Sent()) EXPECT_NE(code, kCanvasUndoPossible);
  canvas->Undo();
  EXPECT_EQ(Ink(0, 0, 3, 0), Rows({"...."}));  // the one step undone was the first fill
}

TEST_F(PaintBox, FloodFillCompletesACombOfManyTeeth) {
  // 900 teeth hang from a spine: the spine's run alone leaves a seed for every tooth.
  constexpr int kWidth = 1800, kHeight = 6;
  MakeBox(kWidth, kHeight, 1, 1);
  for (int y = 1; y < kHeight; ++y)
    for (int x = 1; x < kWidth; x += 2) Plane(0)->SetPixel(y, 0x000000, x);
  canvas->SaveBackup();
  canvas->SetTool(kToolFloodFill, 0);
  Click(0, 0);
  int unfilled = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; x += 2) unfilled += Plane(0)->GetPixel(x, y) != kInk;
  EXPECT_EQ(unfilled, 0);
  EXPECT_EQ(Plane(0)->GetPixel(1, 3), 0u);
}

}  // namespace
