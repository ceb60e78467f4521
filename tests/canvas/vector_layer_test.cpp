// The vector layer: conversions, tool selection, nudges, the status text, picking, rubber
// bands, moves and copy-moves, bounds and line handles, and the line tool.
#include <gtest/gtest.h>

#include "vector_layer_test_util.h"

namespace {

using namespace vector_layer_test;

class VectorLayer : public VectorLayerTest {};

std::vector<int> Edges(const ZRect& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST_F(VectorLayer, Conversions) {
  MakeLayer(200, 100, 1, 4);
  canvas->SetScrollPositions(10, 0);
  ASSERT_EQ(canvas->GetScrollOrigin().x, 10);
  const ZRealPoint p = layer->ClientToShape(8, 4);
  EXPECT_DOUBLE_EQ(p.x, 12);
  EXPECT_DOUBLE_EQ(p.y, 1);
  const ZRect d = layer->FrameToDevice(ZShapeFrame{12, 1, 3, 0, 0, 2});
  EXPECT_EQ(Edges(d), (std::vector<int>{8, 4, 20, 12}));
  const ZPoint c = layer->ShapeToClient(12, 1);
  EXPECT_EQ(c.x, 8);
  EXPECT_EQ(c.y, 4);
  const ZRect k = layer->DeviceRectToCanvas(8, 4, 20, 12);
  EXPECT_EQ(Edges(k), (std::vector<int>{12, 1, 15, 3}));
  const ZRect b = layer->CanvasRectToDevice(12, 1, 15, 3);
  EXPECT_EQ(Edges(b), (std::vector<int>{8, 4, 20, 12}));
  const ZRect r = layer->FrameToCanvasRect(12, 1, 3, 2);
  EXPECT_EQ(Edges(r), (std::vector<int>{12, 1, 15, 3}));
  ExpectFrame(layer->CanvasRectToFrame(15, 3, 12, 1), 15, 3, -3, -2);
  // A line's device rectangle keeps its direction.
  const ZRect back = layer->FrameToDevice(ZShapeFrame{15, 3, -3, 0, 0, -2});
  EXPECT_EQ(Edges(back), (std::vector<int>{20, 12, 8, 4}));
  // The vector scale divides the scroll origin.
  canvas->m_vectorScale = 2;
  EXPECT_EQ(layer->GetScaledScrollOrigin().x, 5);
  EXPECT_DOUBLE_EQ(layer->ClientToShape(8, 4).x, 6);
}

TEST_F(VectorLayer, SetToolFlags) {
  MakeLayer();
  Line(10, 10, 50, 10);
  canvas->SetTool(kToolVectorSelect, 0);
  EXPECT_EQ(canvas->m_activeTool, kToolRangeSelect);
  EXPECT_EQ(canvas->GetTool(), kToolVectorSelect);
  EXPECT_TRUE(layer->InVectorSelection());
  EXPECT_EQ(canvas->SnapMode(), 2);
  EXPECT_TRUE(canvas->m_viewFlags & kViewGreenMarquee);
  EXPECT_TRUE(canvas->m_editFlags & kEditNeverStamp);
  EXPECT_TRUE(canvas->m_editFlags & kEditMarqueeWhileForming);
  EXPECT_TRUE(canvas->m_editFlags & kEditRecomposeAll);  // shapes exist
  canvas->SetTool(kToolVectorSnap, 0);
  EXPECT_FALSE(layer->InVectorSelection());
  EXPECT_TRUE(canvas->m_displayFlags & kDisplaySnapNearest);
  EXPECT_TRUE(layer->m_toolFlags & kToolLineConstraint);
  EXPECT_EQ(layer->m_lineKind, kShapeLine);
  layer->SetLineKind(kShapePolyline);
  EXPECT_EQ(layer->m_lineKind, kShapeLine);
  EXPECT_FALSE(layer->m_toolFlags & kToolLineConstraint);
  layer->SetLineKind(kShapePath);
  EXPECT_EQ(layer->m_lineKind, kShapePath);
  canvas->SetTool(kToolPencil, 0);
  EXPECT_EQ(canvas->SnapMode(), 0);
  EXPECT_FALSE(canvas->m_editFlags & kEditNeverStamp);
  layer->CurrentShapeSet()->Clear();
  canvas->SetTool(kToolVectorSelect, 0);
  EXPECT_FALSE(canvas->m_editFlags & kEditRecomposeAll);
}

TEST_F(VectorLayer, NudgesMoveBySnapStepsAsSteps) {
  MakeLayer();
  ZShape* s = Line(10, 10, 50, 10);
  canvas->SetTool(kToolVectorSelect, 0);
  Press(30, 10);
  Release(30, 10);
  ASSERT_EQ(Selected(), 1);
  canvas->SetSnapSteps(0.5, 0.5);
  const int before = UndoCount();
  Key(VK_RIGHT);
  EXPECT_DOUBLE_EQ(s->m_frame.x, 10);
  EXPECT_EQ(UndoCount(), before);
  canvas->SetSnapSteps(2.0, 2.0);
  Labels();
  Key(VK_RIGHT);
  Key(VK_DOWN);
  ExpectFrame(s->m_frame, 12, 12, 40, 0);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Line Moved", "Line Moved"}));
  EXPECT_TRUE(canvas->IsModified());
  canvas->Undo();
  canvas->Undo();
  ASSERT_EQ(layer->CurrentShapeSet()->Count(), 1);
  ExpectFrame(layer->CurrentShapeSet()->At(1)->m_frame, 10, 10, 40, 0);
  // Other keys of the canvas do not run in vector selection: Ctrl+Z is the layer's undo.
  canvas->Redo();
  Key('Z', ZKeyPart::kCtrl);
  ExpectFrame(layer->CurrentShapeSet()->At(1)->m_frame, 10, 10, 40, 0);
}

TEST_F(VectorLayer, StatusText) {
  MakeLayer(40, 20, 2);
  canvas->SetTool(kToolVectorSelect, 0);
  layer->m_lastShapePoint = ZRealPoint{3.5, 7.5};
  ZStr status;
  canvas->FormatStatus(status);
  EXPECT_EQ(StrToUtf8(status), "  (1.75,3.75)    : 20 x 10 ");
  canvas->SetModified(true);
  canvas->FormatStatus(status);
  EXPECT_EQ(StrToUtf8(status).substr(0, 2), "* ");

  // While a line is drawn: its corners and size.
  canvas->SetTool(kToolVectorSnap, 0);
  Press(4, 4);
  Drag(10, 6);
  canvas->FormatStatus(status);
  EXPECT_EQ(StrToUtf8(status), "* (2.000000,2.000000)-(5.000000,3.000000) [3.000000,1.000000]    : 20 x 10 ");
  Release(10, 6);

  // Outside the layer's snap mode the canvas's own text.
  canvas->SetTool(kToolPencil, 0);
  canvas->FormatStatus(status);
  EXPECT_NE(StrToUtf8(status).find("20"), std::string::npos);

  MakeLayer(0, 0);
  canvas->SetTool(kToolVectorSelect, 0);
  EXPECT_EQ(canvas->GetImageSize().w, 0);
  canvas->FormatStatus(status);
  const std::string text = StrToUtf8(status);
  EXPECT_EQ(text.substr(text.size() - 6), "0 x 0 ");
}

TEST_F(VectorLayer, PickingByDistance) {
  MakeLayer();
  Line(0, 0, 100, 100);
  canvas->SetTool(kToolVectorSelect, 0);
  Posted();
  Press(50, 53);
  Release(50, 53);
  EXPECT_EQ(Selected(), 1);  // about 2.1 pixels away
  EXPECT_EQ(States(), std::vector<std::string>{"+SelLine"});
  EXPECT_EQ(Posted(), std::vector<int>{kCanvasShapesSelected});
  // Near the selection a press would move it; from a clear selection a press about 4.9 pixels
  // away picks nothing and starts a rubber band.
  Key(VK_ESCAPE);
  States();
  Hover(50, 57);
  Press(50, 57);
  Release(50, 57);
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(States(), (std::vector<std::string>{"+SelLineR", "-SelLineR"}));

  // Of two shapes at the same distance the earlier one is picked; a Shift click on empty space
  // clears everything.
  Line(0, 60, 100, 60);
  Line(0, 60, 100, 60);
  Hover(40, 60);
  Press(40, 60);
  Release(40, 60);
  EXPECT_EQ(layer->CurrentShapeSet()->At(2)->m_selected, 1);
  EXPECT_EQ(layer->CurrentShapeSet()->At(3)->m_selected, 0);
  Hover(150, 20);
  Press(150, 20, ZMouseEvent::kShift);
  Release(150, 20, ZMouseEvent::kShift);
  EXPECT_EQ(Selected(), 0);
}

TEST_F(VectorLayer, RubberBandsHaveOneUnitOfSlack) {
  MakeLayer();
  Add(kShapeRect, 10, 10, 20, 20);
  canvas->SetTool(kToolVectorSelect, 0);
  DragAlong({{5, 5}, {12, 12}, {20, 19}});
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(States(), (std::vector<std::string>{"+SelLineR", "+SelLine2", "-SelLineR"}));
  Key(VK_ESCAPE);
  EXPECT_EQ(Selected(), 0);
  DragAlong({{5, 5}, {12, 12}, {20, 15}});
  EXPECT_EQ(Selected(), 0);
}

TEST_F(VectorLayer, MovesAndCopyMoves) {
  MakeLayer();
  ZShape* a = Line(10, 10, 40, 10);
  ZShape* b = Line(10, 30, 40, 30);
  canvas->SetTool(kToolVectorSelect, 0);
  DragAlong({{2, 2}, {20, 20}, {50, 40}});
  ASSERT_EQ(Selected(), 2);
  States();
  Labels();

  // A click on the selection, without movement: no step, for a plain and a copy-move.
  const int before = UndoCount();
  DragAlong({{25, 10}});
  DragAlong({{25, 10}}, ZMouseEvent::kCtrl);
  EXPECT_EQ(UndoCount(), before);
  EXPECT_TRUE(Labels().empty());

  // A plain move: one step, from the first drag event on.
  States();
  DragAlong({{25, 10}, {27, 11}, {30, 14}});
  ExpectFrame(a->m_frame, 15, 14, 30, 0);
  ExpectFrame(b->m_frame, 15, 34, 30, 0);
  EXPECT_EQ(UndoCount(), before + 1);
  EXPECT_EQ(Labels(), std::vector<std::string>{"Line Moved"});
  EXPECT_EQ(States(), (std::vector<std::string>{"+MoveLine", "-SelLine"}));
  EXPECT_EQ(Selected(), 2);

  // Ctrl: the copies stay behind, deselected, with the ids the moved shapes took.
  DragAlong({{20, 13}, {21, 13}, {31, 13}}, ZMouseEvent::kCtrl);
  ZShapeSet* set = layer->CurrentShapeSet();
  ASSERT_EQ(set->Count(), 4);
  ExpectFrame(set->At(1)->m_frame, 26, 14, 30, 0);
  ExpectFrame(set->At(3)->m_frame, 15, 14, 30, 0);
  ExpectFrame(set->At(4)->m_frame, 15, 34, 30, 0);
  EXPECT_EQ(set->At(3)->m_selected, 0);
  EXPECT_EQ(set->At(1)->m_id, 3);
  EXPECT_EQ(set->At(3)->m_id, 3);
  EXPECT_EQ(set->At(4)->m_id, 4);
  EXPECT_EQ(Labels(), std::vector<std::string>{"Line Duplicated"});
  canvas->Undo();
  EXPECT_EQ(set->Count(), 2);
  ExpectFrame(set->At(1)->m_frame, 15, 14, 30, 0);
}

TEST_F(VectorLayer, AShiftToggleArmsNoMove) {
  MakeLayer();
  ZShape* a = Line(10, 10, 40, 10);
  Line(10, 30, 40, 30);
  canvas->SetTool(kToolVectorSelect, 0);
  DragAlong({{2, 2}, {50, 40}});
  ASSERT_EQ(Selected(), 2);
  DragAlong({{25, 10}, {30, 15}, {40, 20}}, ZMouseEvent::kShift);
  EXPECT_EQ(a->m_selected, 0);
  ExpectFrame(a->m_frame, 10, 10, 30, 0);
  ExpectFrame(layer->CurrentShapeSet()->At(2)->m_frame, 10, 30, 30, 0);
}

TEST_F(VectorLayer, BoundsHandleTwoScalesAndMirrors) {
  MakeLayer();
  ZShape* r = Add(kShapeRect, 10, 10, 19, 19);
  canvas->SetTool(kToolVectorSelect, 0);
  DragAlong({{2, 2}, {25, 25}});
  ASSERT_EQ(Selected(), 1);
  ASSERT_EQ(layer->m_selectionBox.right, 31);
  Labels();
  // Handle 2 of the bounds lies inside the box's bottom-right corner.
  DragAlong({{28, 28}, {20, 19}, {29, 19}});
  ExpectFrame(r->m_frame, 10, 10, 18, 9);
  EXPECT_EQ(Labels(), std::vector<std::string>{"Modify Point"});
  EXPECT_EQ(States().back(), "-ModifyPoint");
  canvas->Undo();
  ExpectFrame(layer->CurrentShapeSet()->At(1)->m_frame, 10, 10, 9, 9);

  // Past the anchor the shape mirrors.
  r = layer->CurrentShapeSet()->At(1);
  DragAlong({{2, 2}, {25, 25}});
  DragAlong({{28, 28}, {20, 19}, {0, 19}});
  EXPECT_DOUBLE_EQ(r->m_frame.x, 10);
  EXPECT_LT(r->m_frame.ax, 0);
  EXPECT_NEAR(r->m_frame.ax, -9.9, 1e-9);
}

TEST_F(VectorLayer, LineHandleOneMovesTheFirstEnd) {
  MakeLayer();
  ZShape* s = Line(10, 10, 30, 20);
  canvas->SetTool(kToolVectorSelect, 0);
  Press(20, 15);
  Release(20, 15);
  ASSERT_EQ(Selected(), 1);
  // A line has its two end handles only.
  int shapeHandles = 0;
  for (ZListNode* n = layer->m_handles.first; n; n = n->next)
    shapeHandles += static_cast<ZShape_Sels*>(n->element)->position == 1;
  EXPECT_EQ(shapeHandles, 2);
  DragAlong({{10, 10}, {8, 8}, {0, 25}});
  // The line now runs from its old end to the pointer.
  ExpectFrame(s->m_frame, 30, 20, -30, 5);
}

TEST_F(VectorLayer, TheLineTool) {
  MakeLayer();
  canvas->SetTool(kToolVectorSnap, 0);
  layer->m_workingShape.m_lineColour = 0x00FF00;
  layer->m_workingShape.m_kind = 3;
  Press(20, 20);
  Release(20, 20);
  EXPECT_EQ(layer->CurrentShapeSet()->Count(), 0);
  EXPECT_EQ(States(), (std::vector<std::string>{"+DrawLine", "-DrawLine-No"}));

  Press(20, 20);
  Drag(30, 24);
  Drag(60, 24);
  Release(60, 24);
  ASSERT_EQ(layer->CurrentShapeSet()->Count(), 1);
  ZShape* s = layer->CurrentShapeSet()->At(1);
  ExpectFrame(s->m_frame, 20, 20, 40, 4);
  EXPECT_EQ(s->m_lineColour, 0x00FF00u);
  EXPECT_EQ(s->m_kind, 3);
  EXPECT_EQ(s->m_id, 1);
  EXPECT_EQ(States(), (std::vector<std::string>{"+DrawLine", "-DrawLine-OK"}));
  EXPECT_EQ(Labels(), std::vector<std::string>{"DrawLine"});
  // Shift keeps it horizontal.
  Press(20, 50);
  Drag(60, 58, ZMouseEvent::kShift);
  Release(60, 58, ZMouseEvent::kShift);
  ExpectFrame(layer->CurrentShapeSet()->At(2)->m_frame, 20, 50, 40, 0);

  // A tool change during a drag takes the line in progress away.
  Press(20, 80);
  Drag(40, 90);
  EXPECT_NE(layer->m_currentShape, nullptr);
  canvas->SetTool(kToolVectorSelect, 0);
  EXPECT_EQ(layer->m_currentShape, nullptr);
  Release(40, 90);
  EXPECT_EQ(layer->CurrentShapeSet()->Count(), 2);

  // Escape takes it away too, and the release adds nothing.
  canvas->SetTool(kToolVectorSnap, 0);
  Press(20, 80);
  Drag(40, 90);
  Key(VK_ESCAPE);
  EXPECT_EQ(layer->m_currentShape, nullptr);
  Drag(50, 95);
  Release(50, 95);
  EXPECT_EQ(layer->CurrentShapeSet()->Count(), 2);

  // A template stamps one shape per press.
  canvas->SetTool(kToolVectorSnap, 0);
  layer->SetLineKind(kShapePath);
  layer->m_templateType = 3;
  layer->BuildToolTemplate();
  Hover(100, 100);
  Press(100, 100);
  Release(100, 100);
  ASSERT_EQ(layer->CurrentShapeSet()->Count(), 3);
  const ZShape* stamped = layer->CurrentShapeSet()->At(3);
  EXPECT_EQ(stamped->m_type, kShapePath);
  ASSERT_EQ(stamped->PointCount(), 2);
  EXPECT_EQ(stamped->Point(2)->kind, kPointFillRect);
  ExpectFrame(stamped->m_frame, 99, 99, 2, 2);
}

}  // namespace
