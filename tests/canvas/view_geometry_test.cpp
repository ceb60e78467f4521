// The view geometry of the canvas: pointer to image, the visible part of the image, clipping,
// the ruler hit test, ruler label steps and the status text.
#include "canvas/view_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "canvas/status_text.h"
#include "foundation/charset.h"

namespace {

// One pointer position and the geometry it is mapped under. `nearest`, `keep` and `half` go to
// MapToImage unchanged, while dx and dy leave out the area origin, which the test adds before the
// call.
struct MapCase {
  const char* what;
  double zoom;
  int cellSize, snapMode, layout, parity;
  ZPoint origin;  // scroll origin
  bool nearest, keep, half;
  int dx, dy;  // relative to the image area
  ZPoint expected;
};

TEST(CanvasGeometry, MapToImage) {
  // At zoom 10, dx 35 is image pixel 3, which lies in the 2-pixel cell starting at 2; pixel 3
  // itself comes back in snap mode 1 with `keep`. With `nearest` the closest grid line is taken:
  // 2.6 gives 3, but the exact halves 2.5 and 1.5 go down. Positions before the image round
  // towards minus infinity: dx -3 is -0.3, so pixel -1 and cell start -2, where truncation would
  // report cell 0.
  const MapCase cases[] = {
      {"cell of a click", 10, 2, 0, 0, 0, {}, false, false, false, 25, 3, {2, 0}},
      {"snap 1 keeps pixels", 10, 2, 1, 0, 0, {}, false, true, false, 25, 3, {2, 0}},
      {"snap 1 keeps pixel 3", 10, 2, 1, 0, 0, {}, false, true, false, 35, 3, {3, 0}},
      {"snap 1 without keep", 10, 2, 1, 0, 0, {}, false, false, false, 35, 3, {2, 0}},
      {"snap 0 ignores keep", 10, 2, 0, 0, 0, {}, false, true, false, 35, 3, {2, 0}},
      {"nearest line", 10, 1, 1, 0, 0, {}, true, true, false, 26, 15, {3, 1}},
      {"nearest exact half stays", 10, 1, 1, 0, 0, {}, true, true, false, 25, 14, {2, 1}},
      {"shifted cell, lower half", 1, 2, 0, 1, 0, {}, false, false, true, 2, 1, {2, 1}},
      {"shifted cell, half cell above", 1, 2, 0, 1, 0, {}, false, false, true, 2, 0, {2, 1}},
      {"unshifted column", 1, 2, 0, 1, 0, {}, false, false, true, 1, 1, {0, 0}},
      {"parity 1 shifts column 0", 1, 2, 0, 1, 1, {}, false, false, true, 1, 0, {0, 1}},
      {"half cell off", 1, 2, 0, 1, 0, {}, false, false, false, 2, 0, {2, 0}},
      {"layout 2 shifted row", 1, 2, 0, 2, 0, {}, false, false, true, 0, 2, {1, 2}},
      {"left of the image", 10, 2, 0, 0, 0, {}, false, false, false, -3, 5, {-2, 0}},
      {"above the image", 10, 1, 0, 0, 0, {}, false, false, false, 5, -3, {0, -1}},
      {"scrolled", 4, 2, 0, 0, 0, {10, 6}, false, false, false, 9, 9, {12, 8}},
  };
  for (const MapCase& c : cases) {
    ZCanvasGeometry g;
    g.zoomX = g.zoomY = c.zoom;
    g.cellSize = c.cellSize;
    g.snapMode = c.snapMode;
    // With layout 1 and parity 0 the column at pixel 2 sits half a cell (1 pixel) lower, so its
    // first cell starts at y = 1, and the gap above it at dy 0 also maps there. Parity 1 moves the
    // shift to column 0; layout 2 shifts rows sideways instead. Without `half` the same point maps
    // to the plain cell.
    g.layout = c.layout;
    g.parity = c.parity;
    g.scrollOrigin = c.origin;
    // The offsets differ in x and y, so a mapping that swaps them or forgets to subtract them
    // fails.
    g.areaOrigin = ZPoint{24, 44};
    const ZPoint p = MapToImage(g, c.nearest, c.keep, c.half, 24 + c.dx, 44 + c.dy);
    EXPECT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_EQ(p.y, c.expected.y) << c.what;
  }
}

TEST(CanvasGeometry, MapToImageOnTheVectorGrid) {
  // Snap mode 2: canvas units of 0.01 pixel, the scroll origin in units, rounded to the steps.
  ZCanvasGeometry g;
  g.zoomX = g.zoomY = 10;
  g.cellSize = 2;
  g.snapMode = 2;
  g.vectorScale = 0.01;
  g.scrollOrigin = ZPoint{4, 0};
  struct Case {
    double step;
    int dx, dy;
    ZPoint expected;
  };
  // dx 25 at zoom 10 is 2.5 pixels or 250 units, and the scroll origin adds 4 / 0.01 = 400, which
  // makes 650. dy 3 is 30 units: step 25 brings it to 25, step 100 to 0, while dy 8 (80 units)
  // goes up to 100. The exact half, 650 at step 100, goes down to 600.
  const Case cases[] = {{25, 25, 3, {650, 25}}, {100, 25, 3, {600, 0}}, {100, 25, 8, {600, 100}}, {1, 25, 3, {650, 30}}};
  for (const Case& c : cases) {
    g.snapStepX = g.snapStepY = c.step;
    const ZPoint p = MapToImage(g, false, false, false, c.dx, c.dy);
    EXPECT_EQ(p.x, c.expected.x) << c.step;
    EXPECT_EQ(p.y, c.expected.y) << c.step;
  }
}

TEST(CanvasGeometry, VisibleImageRectAndExtent) {
  struct Case {
    ZSize image;
    ZRect visible;
    double zoom;
    ZRect rect, extent;
  };
  // Right and bottom of the rectangle are inclusive and reach one pixel past `visible` unless the
  // image ends first: 49 becomes 50, but 99 stays in an image 100 wide. The extent is that pixel
  // count times the zoom, so (50 - 10 + 1) * 8 = 328.
  const Case cases[] = {
      {{100, 80}, {10, 5, 49, 34}, 8, {10, 5, 50, 35}, {0, 0, 328, 248}},
      {{100, 80}, {60, 50, 99, 79}, 1, {60, 50, 99, 79}, {0, 0, 40, 30}},  // at the far edges
      {{20, 10}, {0, 0, 49, 39}, 2, {0, 0, 19, 9}, {0, 0, 40, 20}},      // smaller both ways
      {{20, 100}, {0, 0, 49, 39}, 1, {0, 0, 19, 40}, {0, 0, 20, 41}},    // narrower only
  };
  for (const Case& c : cases) {
    ZCanvasGeometry g;
    g.zoomX = g.zoomY = c.zoom;
    g.image = c.image;
    g.visible = c.visible;
    const ZRect r = GetVisibleImageRect(g), e = GetVisibleImageExtent(g);
    // Compared as arrays, so that one check covers the four edges and a failure prints them
    // together.
    EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}));
    EXPECT_EQ((std::array{e.left, e.top, e.right, e.bottom}), (std::array{c.extent.left, c.extent.top, c.extent.right, c.extent.bottom}));
  }
}

TEST(CanvasGeometry, ClipRectToImage) {
  struct Case {
    ZRect in;
    bool cells;
    ZRect out;
  };
  // The image is 8 x 6 with cells of 2. For cells the far limits are the starts of the last cells,
  // 8 - 2 = 6 and 6 - 2 = 4; for pixels they are the last pixels, 7 and 5. A rectangle that is
  // outside or inverted gives four zeros, not a negative size.
  const Case cases[] = {
      {{-2, -1, 5, 5}, true, {0, 0, 5, 4}},
      {{-2, -1, 9, 9}, true, {0, 0, 6, 4}},
      {{-2, -1, 9, 9}, false, {0, 0, 7, 5}},
      {{8, 0, 9, 1}, false, {0, 0, 0, 0}},  // outside
      {{3, 4, 1, 5}, false, {0, 0, 0, 0}},  // inverted
  };
  for (const Case& c : cases) {
    const ZRect r = ClipRectToImage(c.in, c.cells, ZSize{8, 6}, 2);
    EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array{c.out.left, c.out.top, c.out.right, c.out.bottom}));
  }
}

TEST(CanvasGeometry, HitTestRulers) {
  // Ruler mode 2 (margins 24 and 44), a 40 x 30 image at zoom 4 shown whole.
  ZCanvasGeometry g;
  g.zoomX = g.zoomY = 4;
  g.image = ZSize{40, 30};
  g.leftMargin = 24;
  g.topMargin = 44;
  g.visibleImageRect = ZRect{24, 44, 184, 164};
  struct Case {
    const char* what;
    int x, y, result;
    ZPoint cell;
  };
  // The result is 2 over the column ruler, 1 over the row ruler and 0 elsewhere, but the cell is
  // filled in for result 0 too. It is held inside the image: x = 300 gives column 39 of 40, y =
  // 200 gives row 29 of 30. At x = 50 the offset 26 / 4 = 6.5 counts as column 7.
  const Case cases[] = {
      {"column ruler", 50, 30, 2, {7, 0}},
      {"column ruler, last column", 183, 43, 2, {39, 0}},
      {"status strip", 50, 10, 0, {7, 0}},
      {"row ruler", 10, 60, 1, {0, 4}},
      {"corner", 10, 30, 0, {0, 0}},
      {"below a small image", 50, 200, 0, {7, 29}},
      {"right of a small image", 300, 30, 0, {39, 0}},
      {"on the image", 50, 60, 0, {7, 4}},
  };
  for (const Case& c : cases) {
    ZPoint cell;
    EXPECT_EQ(HitTestRulers(g, c.x, c.y, &cell), c.result) << c.what;
    EXPECT_EQ(cell.x, c.cell.x) << c.what;
    EXPECT_EQ(cell.y, c.cell.y) << c.what;
  }
  // Scrolled by 10 cells of 2 pixels: the cell counts from the scroll origin.
  g.cellSize = 2;
  g.scrollOrigin = ZPoint{20, 0};
  ZPoint cell;
  EXPECT_EQ(HitTestRulers(g, 50, 30, &cell), 2);
  EXPECT_EQ(cell.x, 13);
}

TEST(CanvasGeometry, RulerLabelSteps) {
  struct Case {
    int step;
    double zoom;
    std::vector<int> labels;  // numbers shown among the first 25 of 23 columns
  };
  // The requested step can be widened when the zoom leaves too little room: 5 becomes 10 at zoom 8
  // but stays 5 at zoom 10. The first and last columns are labelled whatever the step is.
  const Case cases[] = {
      {5, 8, {1, 10, 20, 23}},
      {5, 10, {1, 5, 10, 15, 20, 23}},
      {10, 4, {1, 10, 20, 23}},
      {20, 14, {1, 20, 23}},
  };
  for (const Case& c : cases) {
    const int step = RulerColumnLabelStep(c.step, c.zoom);
    std::vector<int> shown;
    for (int i = 0; i < 23; ++i)
      if (IsRulerCellLabelled(i, step, 23)) shown.push_back(i + 1);
    EXPECT_EQ(shown, c.labels) << c.step << " at " << c.zoom;
  }
}

TEST(CanvasGeometry, StatusText) {
  struct Case {
    ZCanvasStatus status;
    const char* text;
  };
  // Positions are pixels from 0, shown as cells from 1: 4 / 2 + 1 = 3. The selection size counts
  // both end cells, 7 - 3 + 1 = 5, and stays positive when the drag ran up-left, though the
  // corners keep their drag order. Pointer coordinates are padded to three characters, and a
  // longer number such as 1234 is shown in full.
  const Case cases[] = {
      {{true, true, {4, 2}, {12, 6}, {}, {240, 160}, 2}, "* (3,2)-(7,4) [5,3]    : 120 x 80 "},
      {{false, false, {}, {}, {22, 8}, {240, 160}, 2}, "  ( 12,  5)    : 120 x 80 "},
      {{true, true, {8, 10}, {12, 12}, {}, {20, 20}, 2}, "* (5,6)-(7,7) [3,2]    : 10 x 10 "},
      {{false, true, {12, 6}, {4, 2}, {}, {20, 20}, 2}, "  (7,4)-(3,2) [5,3]    : 10 x 10 "},  // dragged up-left
      {{false, false, {}, {}, {1233, 0}, {2000, 5}, 1}, "  (1234,  1)    : 2000 x 5 "},
  };
  for (const Case& c : cases) {
    ZStr out;
    FormatCanvasStatus(out, c.status);
    EXPECT_EQ(StrToUtf8(out), c.text);
  }
}

}  // namespace
