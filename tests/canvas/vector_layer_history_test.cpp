// The vector layer's history beside the image's, its commands and the shape clipboard (the
// headless display's clipboard, with blocks put there by another program).
#include <gtest/gtest.h>

#include "canvas/image_clipboard.h"
#include "canvas/shape_clipboard.h"
#include "canvas/shape_stream.h"
#include "vector_layer_test_util.h"

namespace {

using namespace vector_layer_test;
namespace T = tavelo::platform::testing;

// Draws through the line tool and the mouse, so that each line becomes a history step of its own,
// unlike the shapes that Line and Add put straight into the set.
class VectorHistory : public VectorLayerTest {
 protected:
  // Leaves the line tool active; a test that goes on with another tool has to set it again.
  void DrawLine(int x0, int y0, int x1, int y1) {
    canvas->SetTool(kToolVectorSnap, 0);
    Press(x0, y0);
    Drag(x1, y1);
    Release(x1, y1);
  }
  ZShapeSet* Set() { return layer->CurrentShapeSet(); }
};

TEST_F(VectorHistory, LinesAndPixelsUndoInTurn) {
  MakeLayer();
  DrawLine(10, 10, 60, 10);
  DrawLine(10, 30, 60, 40);
  ASSERT_EQ(Set()->Count(), 2);
  canvas->Undo();
  ASSERT_EQ(Set()->Count(), 1);
  canvas->Redo();
  ASSERT_EQ(Set()->Count(), 2);  // appended at the end again
  // Size rather than second corner: (10, 30) to (60, 40) gives 50 by 10.
  ExpectFrame(Set()->At(2)->m_frame, 10, 30, 50, 10);
  EXPECT_EQ(Selected(), 0);

  canvas->SetTool(kToolPencil, 0);
  Click(100, 100);
  ASSERT_EQ(Plane(0)->GetPixel(100, 100), kInk);
  canvas->Undo();
  EXPECT_EQ(Plane(0)->GetPixel(100, 100), kPaper);
  EXPECT_EQ(Set()->Count(), 2);
  // The pencil's step is already undone, so this one reaches back to the second line. The two
  // redos then run in the order of drawing, first the line and then the pixel.
  canvas->Undo();
  EXPECT_EQ(Set()->Count(), 1);
  canvas->Redo();
  canvas->Redo();
  EXPECT_EQ(Set()->Count(), 2);
  EXPECT_EQ(Plane(0)->GetPixel(100, 100), kInk);
}

TEST_F(VectorHistory, ClearAndCropUndoAsOneStep) {
  MakeLayer(100, 80, 2);
  DrawLine(20, 20, 60, 20);
  canvas->SetTool(kToolPencil, 0);
  Click(4, 4);
  // Empties the shape set and repaints the image together; the single undo below has to bring back
  // both the line and the pencil's pixel.
  canvas->ClearImage(kPaper, 0, 0, true);
  EXPECT_EQ(Set()->Count(), 0);
  EXPECT_EQ(Plane(0)->GetPixel(4, 4), kPaper);
  canvas->Undo();
  EXPECT_EQ(Set()->Count(), 1);
  EXPECT_EQ(Plane(0)->GetPixel(4, 4), kInk);

  // A crop 5 cells right and 3 down moves every shape by (-10, -6).
  canvas->CropCells(5, 3, 40, 30, true, false);
  // The right edge is included: cells 5 to 40 are 36 cells of 2 pixels, which makes 72.
  EXPECT_EQ(canvas->GetImageSize().w, 72);
  ExpectFrame(Set()->At(1)->m_frame, 10, 14, 40, 0);
  canvas->Undo();
  EXPECT_EQ(canvas->GetImageSize().w, 100);
  EXPECT_EQ(canvas->GetImageSize().h, 80);
  ExpectFrame(Set()->At(1)->m_frame, 20, 20, 40, 0);
  canvas->Redo();
  ExpectFrame(Set()->At(1)->m_frame, 10, 14, 40, 0);
  EXPECT_EQ(canvas->GetImageSize().w, 72);
}

TEST_F(VectorHistory, TheTwentySixthStepDropsTheOldest) {
  MakeLayer();
  canvas->SetTool(kToolPencil, 0);
  // Must come first, so that it is the oldest step. With the 25 lines there are 26 steps, one more
  // than the history keeps.
  Click(1, 1);
  for (int i = 0; i < 25; ++i) DrawLine(10, 10 + 3 * i, 40, 10 + 3 * i);
  // More undos than there are steps: 25 take the lines away and the other five find nothing to
  // undo.
  for (int i = 0; i < 30; ++i) canvas->Undo();
  EXPECT_EQ(Set()->Count(), 0);
  EXPECT_EQ(Plane(0)->GetPixel(1, 1), kInk);  // the pencil's step was dropped
}

TEST_F(VectorHistory, ShapesThatCameWithoutAStepSurviveTheFirstHandleDrag) {
  MakeLayer();
  // As a chart reader adds its lines after the image and its history.
  Add(kShapeRect, 10, 10, 19, 19);
  Add(kShapeLine, 50, 50, 90, 50);
  canvas->SetTool(kToolVectorSelect, 0);
  DragAlong({{2, 2}, {25, 25}});
  // Takes the bounds handle near the bottom-right corner and resizes the rectangle, the first step
  // the history gets. Its undo must restore the old frame and also keep both shapes, which no
  // earlier step recorded.
  DragAlong({{28, 28}, {20, 19}, {29, 19}});
  canvas->Undo();
  ASSERT_EQ(Set()->Count(), 2);
  ExpectFrame(Set()->At(1)->m_frame, 10, 10, 9, 9);
}

TEST_F(VectorHistory, DeleteGroupColourAndStyleCommands) {
  MakeLayer();
  ZShape* a = Line(10, 10, 40, 10);
  ZShape* b = Line(10, 30, 40, 30);
  ZShape* c = Line(10, 50, 40, 50);
  c->m_lineColour = 0x00FF00;
  b->m_lineColour = 0x00FF00;
  canvas->SetTool(kToolVectorSelect, 0);
  // A value neither line has, to show that a failed query leaves the caller's variable alone.
  COLORREF colour = 0x123456;
  EXPECT_FALSE(layer->GetSelectedShapeColor(&colour));
  EXPECT_EQ(colour, 0x123456u);
  Press(20, 30);
  Release(20, 30);
  EXPECT_TRUE(layer->GetSelectedShapeColor(&colour));
  EXPECT_EQ(colour, 0x00FF00u);
  // Goes by colour and not by selection: b is selected, c only shares its colour, and a has
  // another.
  layer->SetShapeStyleByColour(0x00FF00, kLineMasked, 0xA, 3);
  EXPECT_EQ(c->m_lineStyle, kLineMasked);  // not selected, same colour
  EXPECT_EQ(a->m_lineStyle, kLineSolid);
  layer->SetSelectedShapesColor(0x0000FF);
  EXPECT_EQ(b->m_fillColour, 0x0000FFu);

  // Labels returns the step names collected since its last call, so this call drops the older ones
  // before the delete is checked.
  Labels();
  Key(VK_DELETE);
  EXPECT_EQ(Set()->Count(), 2);
  EXPECT_EQ(Labels(), std::vector<std::string>{"Line Deleted"});
  Key(VK_DELETE);  // nothing selected: no step
  EXPECT_TRUE(Labels().empty());
  // Brings the line back at once, which it wouldn't if the second Delete had left an empty step on
  // top.
  canvas->Undo();
  EXPECT_EQ(Set()->Count(), 3);

  // Grouping: the members renumbered inside, one step each way.
  DragAlong({{2, 2}, {50, 55}});
  ASSERT_EQ(Selected(), 3);
  layer->GroupWithUndo();
  ASSERT_EQ(Set()->Count(), 1);
  ZShape* group = Set()->At(1);
  EXPECT_EQ(group->m_type, kShapeGroup);
  EXPECT_EQ(group->m_childSet->Count(), 3);
  EXPECT_EQ(group->m_childSet->At(3)->m_id, 3);
  EXPECT_EQ(layer->m_selectedCount, 1);
  layer->UngroupWithUndo();
  EXPECT_EQ(Set()->Count(), 3);
  EXPECT_EQ(layer->m_handles.Count(), 0);  // the handles follow the set
  canvas->Undo();
  EXPECT_EQ(Set()->Count(), 1);
  canvas->Undo();
  EXPECT_EQ(Set()->Count(), 3);
}

class ShapeClipboard : public VectorHistory {
 protected:
  // The base fixture has to be set up first, as MakeLayer works on what it prepares.
  void SetUp() override {
    VectorHistory::SetUp();
    MakeLayer(400, 200);
  }
  uint16_t Format() { return canvas->m_clipboardFormat; }
};

TEST_F(ShapeClipboard, CopyAndPasteAtTheTopLeftOfTheView) {
  Line(40, 20, 70, 20);
  Line(50, 40, 80, 60);
  Line(300, 150, 310, 150);
  canvas->SetTool(kToolVectorSelect, 0);
  // Holds the first two lines, whose bounds are 40 to 80 by 20 to 60. The third lies far outside
  // and must not be copied.
  DragAlong({{35, 15}, {85, 65}});
  ASSERT_EQ(Selected(), 2);
  Sent();
  Key('C', ZKeyPart::kCtrl);
  EXPECT_EQ(Sent(), std::vector<int>{kCanvasCopied});

  canvas->SetZoom(2);
  canvas->SetScrollPositions(100, 0);
  ASSERT_EQ(canvas->GetScrollOrigin().x, 100);
  canvas->SetTool(kToolPencil, 0);
  Labels();
  canvas->Paste();
  EXPECT_EQ(canvas->GetTool(), kToolVectorSelect);
  ASSERT_EQ(Set()->Count(), 5);
  ZRealRect bounds;
  Set()->GetSelectedBounds(&bounds);
  // The left edge is the scroll origin, 100, not halved by the zoom of 2; the right edge is 100
  // plus the copied width of 40.
  EXPECT_DOUBLE_EQ(bounds.x0, 100);
  EXPECT_DOUBLE_EQ(bounds.y0, 0);
  EXPECT_DOUBLE_EQ(bounds.x1, 140);
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(Labels(), std::vector<std::string>{"CB Pasted"});
  canvas->Undo();
  EXPECT_EQ(Set()->Count(), 3);

  // Cut: copied, then deleted as its own step.
  canvas->SetZoom(1);
  // With zoom 1 and no scrolling, mouse positions equal shape positions again, which the band
  // around the third line relies on.
  canvas->SetScrollPositions(0, 0);
  canvas->SetTool(kToolVectorSelect, 0);
  DragAlong({{295, 145}, {315, 155}});
  Key('X', ZKeyPart::kCtrl);
  EXPECT_EQ(Set()->Count(), 2);
  EXPECT_EQ(Labels(), std::vector<std::string>{"CB Cut"});
  canvas->Paste();
  EXPECT_EQ(Set()->Count(), 3);
}

TEST_F(ShapeClipboard, BlocksFromOtherProgramsAreCheckedAndImagesStayImages) {
  const ZStr name("ZORVA_CF_7316");
  ZShapeSet one;
  auto* s = new ZShape();
  s->Setup(kShapeLine, ZShapeFrame{0, 0, 10, 0, 0, 0});
  s->m_selected = 1;
  one.Add(s);
  const std::vector<uint8_t> good = BuildShapeClipboardBlock(name, one);
  // The 13 characters of the name, 6 bytes before the stream, and the stream itself with one line
  // and the end record, 212 bytes each.
  ASSERT_EQ(good.size(), 13 + 6 + 424u);
  std::vector<uint8_t> cutShort = good;
  cutShort.resize(good.size() - 1);
  std::vector<uint8_t> hugeLength = good;
  // The highest byte of the four-byte length that starts 2 bytes after the name; the length
  // becomes at least 0x7F000000, far more than the block holds.
  hugeLength[13 + 2 + 3] = 0x7F;
  std::vector<uint8_t> damagedStream = good;
  damagedStream[13 + 6] = 0x55;  // type 85
  std::vector<uint8_t> otherName = good;
  otherName[0] = 'X';
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    int shapes;
  };
  const Case cases[] = {
      {"whole", good, 1},
      {"a stream longer than the block", cutShort, 0},
      {"a length beyond the block", hugeLength, 0},
      {"a damaged record", damagedStream, 0},
      {"another name", otherName, 0},
      {"the name alone", std::vector<uint8_t>(good.begin(), good.begin() + 14), 0},
      {"nothing", {}, 0},
  };
  canvas->SetTool(kToolVectorSelect, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Pasting adds to the set, so each case has to start from an empty one for its count to mean
    // anything.
    Set()->Clear();
    T::SetForeignClipboard(Format(), "ZORVA_CF_7316", c.block);
    canvas->Paste();
    EXPECT_EQ(Set()->Count(), c.shapes);
    EXPECT_NE(canvas->m_selectionState, kSelectionFloating);
  }

  // An image block under the same format is pasted as the canvas pastes images.
  ZADIB image(false);
  ASSERT_TRUE(image.Create(24, 8, 8, 4, 3));
  image.Fill(0x00FF00, 1, 2);
  // Same format and same name as the shape blocks, so only the content of the block can tell the
  // canvas to paste an image.
  T::SetForeignClipboard(Format(), "ZORVA_CF_7316", BuildImageClipboardBlock(name, kPaper, image));
  Set()->Clear();
  canvas->Paste();
  EXPECT_EQ(Set()->Count(), 0);
  EXPECT_EQ(canvas->m_selectionState, kSelectionFloating);
}

}  // namespace
