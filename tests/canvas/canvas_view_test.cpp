// The canvas window on the headless display: the grid by layout and zoom, emphasised lines,
// the marquee and the centre mark, the widened update rectangle, a canvas without an image,
// and the reference pictures of a whole canvas in the square layout and in layout 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "canvas_test_host.h"
#include "graphics/ui_colors.h"
#include "reference_picture.h"

namespace {

using namespace canvas_test;

// Window pixels are 0x00RRGGBB; colours of the system are COLORREFs.
uint32_t Rgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

constexpr COLORREF kRed = 0x0000FF;

class CanvasViewTest : public CanvasTest {
 protected:
  void Fill(COLORREF colour) {
    canvas->GetImage()->PixelPlane(0)->Fill(colour);
    canvas->Redraw();
  }
  // Pixels of the image area (ruler mode 0: it starts at (0, 0)) in the given colour.
  int CountInArea(int w, int h, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += Pixel(x, y) == Rgb(colour);
    return n;
  }
};

TEST_F(CanvasViewTest, TheGridNeedsAZoomAboveOne) {
  for (int layout = 0; layout <= 2; ++layout)
    for (int parity = 0; parity <= 1; ++parity) {
      MakeCanvas(200, 150, 0, 20, 10, 1, 2);
      canvas->SetOffsetLayout(layout);
      canvas->SetLayoutParity(parity);
      Fill(kRed);
      EXPECT_EQ(CountInArea(20, 10, 0xC0C0C0), 0) << layout << parity;
      EXPECT_EQ(CountInArea(20, 10, kRed), 200) << layout << parity;
      canvas->SetZoomXY(1.5, 1);
      canvas->Redraw();
      EXPECT_GT(CountInArea(30, 10, 0xC0C0C0), 0) << layout << parity;
      // Inside the first cell (3 x 2 screen pixels) the pixel off every line stays red (the
      // offset layouts have a broken line every half cell, that is every row here).
      if (layout == 0) {
        EXPECT_EQ(Pixel(1, 1), Rgb(kRed)) << parity;
      }
      TearDown();
    }
}

TEST_F(CanvasViewTest, OffsetGridShowsEachColumnsOwnCellTops) {
  // Layout 1, parity 0, cells of 2 at zoom 10: at y 0 and 20 segments over even cell columns,
  // at y 10 over odd ones.
  MakeCanvas(200, 150, 0, 8, 6, 10, 2);
  canvas->SetOffsetLayout(1);
  canvas->m_rulerOptions = 0;  // no emphasised lines
  Fill(kRed);
  auto onLine = [&](int x, int y) { return Pixel(x, y) != Rgb(kRed); };
  for (int y : {0, 20}) {
    EXPECT_TRUE(onLine(5, y)) << y;
    EXPECT_FALSE(onLine(25, y)) << y;
    EXPECT_TRUE(onLine(45, y)) << y;
  }
  EXPECT_FALSE(onLine(5, 10));
  EXPECT_TRUE(onLine(25, 10));
  canvas->SetLayoutParity(1);
  canvas->Redraw();
  EXPECT_FALSE(onLine(5, 0));
  EXPECT_TRUE(onLine(25, 0));
}

TEST_F(CanvasViewTest, EmphasisedRowsCountFromTheCentre) {
  MakeCanvas(200, 150, 0, 20, 20, 4);
  Fill(kRed);
  // Rows 0, 10 and 20 of 20 are tenths from the centre row 10: dashed white and grey; row 5 is
  // a plain dotted line.
  for (int row : {0, 10}) {
    EXPECT_EQ(Pixel(1, 4 * row), Rgb(0xFFFFFF)) << row;
    EXPECT_EQ(Pixel(3, 4 * row), Rgb(0x808080)) << row;
  }
  EXPECT_EQ(Pixel(3, 4 * 5), Rgb(0xC0C0C0));
  // A marked row is dashed in green.
  canvas->m_rowMarks[5] = 1;
  canvas->Redraw();
  EXPECT_EQ(Pixel(3, 4 * 5), Rgb(0x008000));
}

TEST_F(CanvasViewTest, MarqueeColours) {
  MakeCanvas(200, 150, 0, 20, 20, 4);
  canvas->ShowGrid(false);
  Fill(kRed);
  canvas->SetTool(kToolRangeSelect, 0);
  canvas->m_corner0 = ZPoint{2, 2};
  canvas->m_corner1 = ZPoint{5, 4};
  canvas->m_selectionState = kSelectionMade;
  canvas->SetMarqueeState(2);
  struct Case {
    const char* what;
    uint16_t viewFlags;
    bool enabled;
    COLORREF dark;
  };
  const Case cases[] = {{"plain", 0, true, 0x000000}, {"vector selection", kViewGreenMarquee, true, 0x008000},
                        {"disabled", 0, false, 0xC0C0C0}};
  for (const Case& c : cases) {
    canvas->m_viewFlags = static_cast<uint16_t>((canvas->m_viewFlags & ~kViewGreenMarquee) | c.viewFlags);
    EnableWindow(canvas->Handle(), c.enabled);
    canvas->Redraw();
    // The frame's top rows at y 8 and 9 from x 8: dashes of two pixels, dark first.
    EXPECT_EQ(Pixel(9, 8), Rgb(c.dark)) << c.what;
    EXPECT_EQ(Pixel(10, 8), Rgb(c.dark)) << c.what;
    EXPECT_EQ(Pixel(11, 8), Rgb(0xFFFFFF)) << c.what;
    EXPECT_EQ(Pixel(12, 8), Rgb(0xFFFFFF)) << c.what;
    // Its far edge lies on the first pixel after the selection (x 24 = (5 + 1) x 4).
    EXPECT_NE(Pixel(24, 12), Rgb(kRed)) << c.what;
    EXPECT_EQ(Pixel(14, 14), Rgb(kRed)) << c.what;
  }
}

TEST_F(CanvasViewTest, CentreMark) {
  MakeCanvas(200, 150, 0, 20, 20, 4);
  canvas->ShowGrid(false);
  canvas->m_editFlags |= kEditCentreMark;
  Fill(kRed);
  // The centre (10, 10) at zoom 4 is (40, 40); half sizes of 4: a frame from 36 to 44.
  EXPECT_EQ(Pixel(36, 40), Rgb(0x808080));
  EXPECT_EQ(Pixel(44, 40), Rgb(0x808080));
  EXPECT_EQ(Pixel(40, 36), Rgb(0x808080));
  EXPECT_EQ(Pixel(40, 40), Rgb(kRed));
  EXPECT_EQ(Pixel(35, 40), Rgb(kRed));
}

TEST_F(CanvasViewTest, AChangedCellRepaintsItselfAndOneCellAroundWithinTheImage) {
  MakeCanvas(200, 150, 0, 20, 12, 4, 2);
  canvas->ShowGrid(false);
  Fill(kRed);
  auto paintOver = [&] {
    ZClientDC dc(canvas.get());
    ZBrush brush(0x00FF00);
    dc.SelectObject(&brush);
    dc.FillRect(0, 0, 199, 149);
    dc.DeselectSlot(brush.Slot());
  };
  auto repainted = [&](int y) {
    std::string s;
    for (int x = 0; x < 84; x += 4) s += Pixel(x, y) == Rgb(kRed) ? '#' : '.';
    return s;
  };
  paintOver();
  canvas->RedrawImageRect(8, 4, 8, 4);  // the cell at pixel (8, 4): pixels 6 .. 11 around it
  EXPECT_EQ(repainted(4 * 4), std::string("......######.........").substr(0, 21));
  EXPECT_EQ(Pixel(4 * 6, 4 * 1), Rgb(0x00FF00));  // above the widened rectangle
  EXPECT_EQ(Pixel(4 * 6, 4 * 2), Rgb(kRed));
  paintOver();
  canvas->RedrawImageRect(19, 11, 19, 11);  // the last cell: widened only inwards
  EXPECT_EQ(repainted(4 * 11), std::string("................####.").substr(0, 21));
  EXPECT_EQ(Pixel(4 * 20, 4 * 11), Rgb(0x00FF00));  // beyond the image
}

TEST_F(CanvasViewTest, TheRulerSquareFollowsThePointerWhenScrolled) {
  // Scrolled by 20 pixels at zoom 8: the cursor arrow of image column 25 stands at x 68; the
  // square goes half a cell to the side of the arrow the pointer is on.
  MakeCanvas(400, 300, 2, 100, 30, 8);
  canvas->SetScrollPositions(20, 0);
  canvas->Redraw();
  for (int pointer : {70, 66}) {
    canvas->OnMouseMove(Mouse(ZMouseEvent::kNoButton, pointer, 100));
    ASSERT_EQ(canvas->m_cursorPoint.x, 25);
    const int centre = pointer > 68 ? 72 : 64, away = pointer > 68 ? 64 : 72;
    EXPECT_EQ(Pixel(centre, 38), Rgb(0x008000)) << pointer;
    EXPECT_NE(Pixel(away, 38), Rgb(0x008000)) << pointer;
  }
}

TEST_F(CanvasViewTest, SelectingACellScrollsItToTheMiddle) {
  MakeCanvas(320, 240, 0, 200, 150, 4, 2);
  const ZSize view = canvas->GetViewSize();
  ASSERT_TRUE(canvas->SelectCell(true, 50, 40));
  // The bars count cells of 2 pixels: the cell at pixel (100, 80) lands mid-view.
  const ZPoint origin = canvas->GetScrollOrigin();
  EXPECT_LE(std::abs(origin.x + view.w / 2 - 100), 2);
  EXPECT_LE(std::abs(origin.y + view.h / 2 - 80), 2);
  EXPECT_EQ(canvas->m_corner0.x, 100);
  EXPECT_EQ(canvas->m_corner0.y, 80);
}

TEST_F(CanvasViewTest, ACanvasWithoutAnImagePaintsOnlyTheSurround) {
  host = std::make_unique<Host>(200, 150);
  ASSERT_TRUE(host->CreateWithClient(200, 150));
  canvas = std::make_unique<ZDBase>();
  ASSERT_TRUE(canvas->Create(ZRect{0, 0, 199, 149}, host.get(), kCanvasId));
  ASSERT_TRUE(canvas->Setup(2));
  canvas->Redraw();
  T::RunUntilIdle();
  const uint32_t surround = Rgb(GetUiColor(kSlotOutside));
  for (int y = 0; y < 150; y += 7)
    for (int x = 0; x < 200; x += 7) EXPECT_EQ(Pixel(x, y), surround) << x << "," << y;
}

// The reference pictures: a coloured image at zoom 8 with the grid, rulers with a row and a
// column mark, the status text, and a selection lifted and moved aside, made with the pointer.
class CanvasPictureTest : public CanvasTest {
 protected:
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(canvas->Handle(), &p);
    return p;
  }
  void Press(int x, int y) {
    const POINT p = Screen(x, y);
    T::PressButton(VK_LBUTTON, p.x, p.y);
    T::RunUntilIdle();
  }
  void MoveTo(int x, int y) {
    const POINT p = Screen(x, y);
    T::MovePointer(p.x, p.y);
    T::RunUntilIdle();
  }
  void Release(int x, int y) {
    const POINT p = Screen(x, y);
    T::ReleaseButton(VK_LBUTTON, p.x, p.y);
    T::RunUntilIdle();
  }
  // Client point of the middle of cell (column, row): cells of 2 pixels at zoom 8.
  static int CellX(int column) { return 24 + 16 * column + 8; }
  static int CellY(int row) { return 44 + 16 * row + 8; }

  void Compose(int layout) {
    MakeCanvas(420, 320, 2, 48, 32, 8, 2);
    canvas->SetOffsetLayout(layout);
    ZADIB* image = canvas->GetImage();
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) {
        const int c = x / 2, r = (y - (layout == 1 && c % 2 ? 1 : 0)) / 2;
        const COLORREF colour = RGB(40 + 8 * c, 60 + 10 * ((r + 16) % 16), 200 - 6 * c);
        image->PixelPlane(0)->SetPixel(y, colour, x);
        image->PixelPlane(1)->SetPixel(y, 1 + (c + r) % 5, x);
      }
    canvas->SaveBackup();
    canvas->SetTool(kToolRangeSelect, 0);
    canvas->Redraw();
    // A column mark and a row mark from the rulers.
    Press(CellX(5), 32);
    Release(CellX(5), 32);
    Press(10, CellY(3));
    Release(10, CellY(3));
    // A selection of 5 x 3 cells, lifted and moved 9 cells right and 6 down.
    Press(CellX(2), CellY(2));
    MoveTo(CellX(4), CellY(3));
    MoveTo(CellX(6), CellY(4));
    Release(CellX(6), CellY(4));
    Press(CellX(3), CellY(3));
    MoveTo(CellX(8), CellY(6));
    MoveTo(CellX(12), CellY(9));
    Release(CellX(12), CellY(9));
  }
  void CompareWithReference(const std::string& name) {
    canvas_test::ExpectMatchesReference(canvas->Handle(), 420, 320, name);
  }
};

TEST_F(CanvasPictureTest, SquareLayout) {
  Compose(0);
  EXPECT_EQ(canvas->m_selectionState, kSelectionFloating);
  EXPECT_EQ(canvas->m_columnMarks[5], 1);
  EXPECT_EQ(canvas->m_rowMarks[3], 1);
  CompareWithReference("canvas_square.png");
}

TEST_F(CanvasPictureTest, ColumnsShiftedByHalfABead) {
  Compose(1);
  EXPECT_EQ(canvas->m_selectionState, kSelectionFloating);
  CompareWithReference("canvas_layout1.png");
}

}  // namespace
