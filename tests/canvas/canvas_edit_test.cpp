// Canvas editing: crop and resize (sizes, placement, parity), clearing in the offset layouts,
// the selected area, the crop of a selection, flips and rotations through the canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas_test_host.h"
#include "foundation/charset.h"

namespace {

using namespace canvas_test;

constexpr uint32_t kRed = 0x0000FF, kWhite = 0xFFFFFF;

class CanvasEditTest : public CanvasTest {
 protected:
  // A w x h image whose pixel (x, y) has colour RGB(x, y, 9), plane 1 x + 1 and plane 2 y + 1.
  void MakePainted(int w, int h, int cellSize, int layout = 0, int parity = 0) {
    MakeCanvas(320, 240, 0, w, h, 4, cellSize);
    canvas->SetPlaneDepths(8);
    canvas->NewImage(w, h, 24);
    canvas->SetOffsetLayout(layout);
    canvas->SetLayoutParity(parity);
    PaintPattern(9);
  }
  uint32_t ColourAt(int x, int y) { return canvas->GetPixelColor(x, y); }
  uint32_t Value(int plane, int x, int y) { return canvas->GetImage()->PixelPlane(plane)->GetPixel(x, y); }
  std::string Label() { return StrToUtf8(canvas->m_actionLabel); }
};

TEST_F(CanvasEditTest, ResizeCanvasPlacementAndParity) {
  struct Case {
    const char* what;
    int parity;
    ZRect rect;
    ZSize size;
    ZPoint oldAt;  // where the old pixel (0, 0) lands, or (-1, -1) when it is cut away
    int newParity;
  };
  const Case cases[] = {
      {"grow by a cell on every side", 0, {-2, -2, 13, 11}, {16, 14}, {2, 2}, 1},
      {"one cell in from the left", 0, {2, 0, 11, 9}, {10, 10}, {-1, -1}, 1},
      {"two cells in", 0, {4, 0, 11, 9}, {8, 10}, {-1, -1}, 0},
      {"a cell and a half pixel", 0, {2, 1, 11, 9}, {10, 9}, {-1, -1}, 0},
      {"one cell in, parity 1", 1, {2, 0, 11, 9}, {10, 10}, {-1, -1}, 0},
      {"one bead column added on the left", 0, {-2, 0, 11, 9}, {14, 10}, {2, 0}, 1},
      {"two bead columns added", 0, {-4, 0, 11, 9}, {16, 10}, {4, 0}, 0},
      {"one pixel row added on top", 0, {0, -1, 11, 9}, {12, 11}, {0, 1}, 1},
  };
  for (const Case& c : cases) {
    MakePainted(12, 10, 2, 1, c.parity);
    canvas->ResizeCanvas(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, 0, 0);
    EXPECT_EQ(canvas->GetImageSize().w, c.size.w) << c.what;
    EXPECT_EQ(canvas->GetImageSize().h, c.size.h) << c.what;
    EXPECT_EQ(canvas->m_layoutParity, c.newParity) << c.what;
    if (c.oldAt.x >= 0) {
      EXPECT_EQ(ColourAt(c.oldAt.x, c.oldAt.y), RGB(0, 0, 9)) << c.what;
      EXPECT_EQ(Value(2, c.oldAt.x, c.oldAt.y), 1u) << c.what;
      if (c.oldAt.x > 0) {
        EXPECT_EQ(ColourAt(0, c.oldAt.y), kWhite) << c.what;
        EXPECT_EQ(Value(1, 0, c.oldAt.y), 0u) << c.what;
      }
    } else {
      // Cut from the left and top: the new (1, 2) is the old (left + 1, top + 2). (The half
      // cells cut at the new border are background.)
      EXPECT_EQ(ColourAt(1, 2), RGB(c.rect.left + 1, c.rect.top + 2, 9)) << c.what;
    }
    TearDown();
  }
}

TEST_F(CanvasEditTest, CropCellsToCellsAndToTheSelection) {
  MakePainted(12, 10, 2);
  // The bead at (0, 0) is a crop to that bead.
  canvas->CropCells(0, 0, 0, 0, true, false);
  EXPECT_EQ(canvas->GetImageSize().w, 2);
  EXPECT_EQ(canvas->GetImageSize().h, 2);
  EXPECT_EQ(ColourAt(1, 1), RGB(1, 1, 9));
  EXPECT_EQ(Label(), "Crop");
  EXPECT_EQ(Sent(), (std::vector<int>{453, 431, 430, 453}));
  canvas->Undo();
  EXPECT_EQ(canvas->GetImageSize().w, 12);
  // "The selection" needs one: nothing without.
  canvas->SetTool(kToolRangeSelect, 0);
  canvas->CropCells(0, 0, 0, 0, true, true);
  EXPECT_EQ(canvas->GetImageSize().w, 12);
  // A 4 x 3-cell selection at cell (2, 1) gives 8 x 6 pixels.
  Select(4, 2, 10, 6);
  canvas->CropCells(0, 0, 0, 0, true, true);
  EXPECT_EQ(canvas->GetImageSize().w, 8);
  EXPECT_EQ(canvas->GetImageSize().h, 6);
  EXPECT_EQ(ColourAt(0, 0), RGB(4, 2, 9));
  canvas->Undo();
  EXPECT_EQ(canvas->GetImageSize().w, 12);
  EXPECT_EQ(canvas->GetImageSize().h, 10);
}

TEST_F(CanvasEditTest, CroppingToAFloatingSelectionKeepsItsPixels) {
  MakePainted(12, 10, 2);
  Select(0, 0, 2, 2);
  // Lift and move it two cells right and down, then crop to it.
  canvas->LiftSelection(0, 0, 0, 0);
  canvas->m_viewFlags |= kViewFloatingPresent;
  canvas->SetFloatingOrigin(kOriginMoved);
  canvas->m_selectionState = kSelectionFloating;
  canvas->m_corner0 = ZPoint{4, 4};
  canvas->m_corner1 = ZPoint{6, 6};
  canvas->CropCells(0, 0, 0, 0, true, true);
  EXPECT_EQ(canvas->GetImageSize().w, 4);
  EXPECT_EQ(ColourAt(0, 0), RGB(0, 0, 9));
  EXPECT_EQ(ColourAt(3, 3), RGB(3, 3, 9));
}

TEST_F(CanvasEditTest, ClearingInAnOffsetLayoutKeepsTheCutHalfCells) {
  MakePainted(8, 6, 2, 1, 0);
  canvas->ClearRect(0, 0, 7, 3);
  // Odd cell columns (x 2, 3, 6, 7) are shifted: their cells at y -1..0 and 3..4 are cut by
  // the rectangle and keep their pixels; the rest is cleared.
  for (int x = 0; x < 8; ++x) {
    const bool shifted = (x / 2) % 2 == 1;
    for (int y = 0; y < 4; ++y) {
      const bool kept = shifted && (y == 0 || y == 3);
      EXPECT_EQ(ColourAt(x, y), kept ? RGB(x, y, 9) : kWhite) << x << "," << y;
      EXPECT_EQ(Value(1, x, y), kept ? static_cast<uint32_t>(x + 1) : 0u) << x << "," << y;
    }
  }
  EXPECT_EQ(ColourAt(0, 4), RGB(0, 4, 9));
  EXPECT_EQ(Sent(), std::vector<int>{431});
  canvas->Undo();
  EXPECT_EQ(ColourAt(0, 1), RGB(0, 1, 9));
}

TEST_F(CanvasEditTest, DeleteClearsTheSelectedArea) {
  MakePainted(12, 10, 2);
  canvas->m_displayFlags |= kDisplayEditingKeys;
  Select(2, 2, 4, 2);
  ZKeyPart del;
  del.keyCode = VK_DELETE;
  bool handled = false;
  canvas->OnKeyDown(del, &handled);
  EXPECT_EQ(ColourAt(2, 2), kWhite);
  EXPECT_EQ(ColourAt(5, 3), kWhite);
  EXPECT_EQ(ColourAt(6, 2), RGB(6, 2, 9));
  EXPECT_EQ(Label(), "Selected Area Cleared");
  EXPECT_EQ(Sent(), (std::vector<int>{431, 430}));
  EXPECT_EQ(canvas->m_selectionState, kSelectionNone);
}

TEST_F(CanvasEditTest, RotatingASelectionTurnsAllPlanesAndStampsAsAMove) {
  MakePainted(12, 10, 2);
  // 4 x 2 cells at (2, 2): 8 x 4 pixels.
  Select(2, 2, 8, 4);
  canvas->RotateSelection(90);
  EXPECT_EQ(canvas->m_selectionState, kSelectionFloating);
  EXPECT_EQ(canvas->m_corner0.x, 2);
  EXPECT_EQ(canvas->m_corner0.y, 2);
  EXPECT_EQ(canvas->m_corner1.x, 4);  // 2 x 4 cells
  EXPECT_EQ(canvas->m_corner1.y, 8);
  // The source is cleared (one step with the later stamp).
  EXPECT_EQ(ColourAt(9, 3), kWhite);
  canvas->EndSelection(true);
  EXPECT_EQ(Label(), "Area Moved");
  EXPECT_EQ(Sent(), (std::vector<int>{431, 431, 430}));
  // (x, y) of the 8 x 4 area goes to (3 - y, x): the area's (0, 0) to (3, 0), (7, 3) to (0, 7).
  EXPECT_EQ(ColourAt(2 + 3, 2 + 0), RGB(2, 2, 9));
  EXPECT_EQ(ColourAt(2 + 0, 2 + 7), RGB(9, 5, 9));
  EXPECT_EQ(Value(1, 2 + 0, 2 + 7), 10u);  // plane 1: the source column + 1
  EXPECT_EQ(Value(2, 2 + 0, 2 + 7), 6u);   // plane 2 turns as well: the source row + 1
  canvas->Undo();
  EXPECT_EQ(ColourAt(9, 3), RGB(9, 3, 9));
  EXPECT_EQ(ColourAt(2, 9), RGB(2, 9, 9));
}

TEST_F(CanvasEditTest, FlippingAThreeRowSelectionKeepsItsMiddleRow) {
  MakePainted(6, 6, 1);
  Select(1, 1, 3, 3);
  canvas->FlipSelection(0);
  canvas->EndSelection(false);
  EXPECT_EQ(ColourAt(1, 1), RGB(1, 3, 9));
  EXPECT_EQ(ColourAt(2, 2), RGB(2, 2, 9));
  EXPECT_EQ(ColourAt(3, 3), RGB(3, 1, 9));
  EXPECT_EQ(Value(2, 3, 3), 2u);
  // A single pixel is not flipped.
  Select(4, 4, 4, 4);
  canvas->FlipSelection(1);
  EXPECT_EQ(canvas->m_selectionState, kSelectionMade);
}

TEST_F(CanvasEditTest, ClearAndNewImage) {
  MakePainted(6, 4, 1);
  canvas->ClearImageColour(kRed, true);
  EXPECT_EQ(ColourAt(5, 3), kRed);
  EXPECT_EQ(Value(1, 5, 3), 0u);
  EXPECT_EQ(Label(), "Img Cleared");
  EXPECT_EQ(Sent(), (std::vector<int>{431, 430}));
  EXPECT_TRUE(canvas->IsModified());
  canvas->Undo();
  EXPECT_EQ(ColourAt(5, 3), RGB(5, 3, 9));
  // CreateImage with a width of 0 empties the image and repaints without failing.
  EXPECT_FALSE(canvas->CreateImage(0, 5, 24));
  EXPECT_EQ(canvas->GetImageSize().w, 0);
  EXPECT_NE(canvas->GetImage()->Plane(0), nullptr);
  canvas->NewImage(3, 2, 24);
  EXPECT_EQ(canvas->GetImageSize().w, 3);
  EXPECT_FALSE(canvas->IsModified());
  EXPECT_EQ(canvas->m_undoList.Count(), 0);
}

}  // namespace
