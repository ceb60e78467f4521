// GDI+ pixels on memory DCs: lines, rectangles, ellipses, polygons, pens and dashes.
#include <cmath>

#include "gdiplus_test_support.h"
#include "platform/gdiplus/gdiplus_internal.h"

using namespace gdiplus_test;

namespace {

struct Pen {
  GpPen* p = nullptr;
  explicit Pen(REAL width = 1, ARGB color = 0xFF000000) { GdipCreatePen1(color, width, UnitWorld, &p); }
  ~Pen() { GdipDeletePen(p); }
};

// Ink along row y from x = 0 to n-1.
std::vector<int> RowInk(Dib& d, int y, int n) {
  std::vector<int> v;
  for (int x = 0; x < n; ++x) v.push_back(d.Ink(x, y));
  return v;
}

}  // namespace

// A horizontal 1-pixel line covers exactly its row; both end pixels are drawn (half covered when
// anti-aliased, since pixel centres sit on whole coordinates). GDI would set 10 pixels here.
TEST_F(GdiplusTest, LineDrawsBothEndsWithGdiplusCoverage) {
  struct Case {
    SmoothingMode mode;
    bool top_down;
    int end_ink_min, end_ink_max;
  } cases[] = {
      {SmoothingModeHighQuality, true, 110, 145},
      {SmoothingModeHighQuality, false, 110, 145},
      {SmoothingModeNone, true, 255, 255},
  };
  for (const Case& c : cases) {
    Dib d(16, 12, 32, c.top_down);
    GpGraphics* g = Graphics(d, c.mode);
    Pen pen;
    ASSERT_EQ(GdipDrawLineI(g, pen.p, 0, 5, 10, 5), Ok);
    GdipDeleteGraphics(g);
    EXPECT_EQ(d.CountChanged(), 11) << c.mode;
    for (int x = 1; x <= 9; ++x) EXPECT_EQ(d.At(x, 5), 0x000000u) << x;
    for (int x : {0, 10}) {
      EXPECT_GE(d.Ink(x, 5), c.end_ink_min) << x;
      EXPECT_LE(d.Ink(x, 5), c.end_ink_max) << x;
    }
    // Our buffers keep the unused byte zero, whatever cairo writes there.
    EXPECT_EQ(d.At(5, 5) >> 24, 0u);
  }
}

// An aliased sloping line sets one pixel per column, both ends included, as a line algorithm
// does.
TEST_F(GdiplusTest, AliasedSlopedLineSetsOnePixelPerColumn) {
  for (auto [x2, y2] : {std::pair{10, 3}, {10, 7}, {3, 10}, {10, 10}}) {
    Dib d(16, 16);
    GpGraphics* g = Graphics(d, SmoothingModeNone);
    Pen pen;
    ASSERT_EQ(GdipDrawLineI(g, pen.p, 0, 0, x2, y2), Ok);
    GdipDeleteGraphics(g);
    const int major = std::max(x2, y2);
    EXPECT_EQ(d.CountChanged(), major + 1) << x2 << "," << y2;
    EXPECT_EQ(d.At(0, 0), 0u);
    EXPECT_EQ(d.At(x2, y2), 0u);
  }
}

// An anti-aliased diagonal spreads its coverage evenly: one pixel-width of ink per column.
TEST_F(GdiplusTest, AntialiasedDiagonalCoverage) {
  Dib d(24, 24);
  GpGraphics* g = Graphics(d);
  Pen pen;
  ASSERT_EQ(GdipDrawLineI(g, pen.p, 2, 2, 20, 20), Ok);
  GdipDeleteGraphics(g);
  for (int x = 5; x <= 17; ++x) {
    int column = 0;
    for (int y = 0; y < 24; ++y) column += d.Ink(x, y);
    // A 1-wide line at 45 degrees covers sqrt(2) pixels of each column.
    EXPECT_NEAR(column, 255 * 1.414, 255 * 0.12) << x;
  }
}

// Widths below one device pixel (0 included) still draw a full one-pixel line.
TEST_F(GdiplusTest, ThinPensDrawHairlines) {
  for (SmoothingMode mode : {SmoothingModeHighQuality, SmoothingModeNone}) {
    for (REAL width : {0.0f, 0.1f, 0.5f}) {
      Dib d(24, 8);
      GpGraphics* g = Graphics(d, mode);
      Pen pen(width);
      ASSERT_EQ(GdipDrawLineI(g, pen.p, 2, 3, 20, 3), Ok);
      GdipDeleteGraphics(g);
      for (int x = 3; x <= 19; ++x) EXPECT_EQ(d.At(x, 3), 0x000000u) << width << " " << x;
      EXPECT_EQ(d.Ink(10, 2) + d.Ink(10, 4), 0) << width;
      if (mode == SmoothingModeNone) {
        EXPECT_EQ(d.CountChanged(), 19) << width;  // 2..20
      }
    }
  }
  // The same through a world transform that makes the pen 0.001 pixels wide.
  Dib d(24, 8);
  GpGraphics* g = Graphics(d);
  ASSERT_EQ(GdipScaleWorldTransform(g, 0.01f, 0.01f, MatrixOrderPrepend), Ok);
  Pen pen(0.1f);
  ASSERT_EQ(GdipDrawLineI(g, pen.p, 200, 300, 2000, 300), Ok);
  GdipDeleteGraphics(g);
  EXPECT_EQ(d.At(10, 3), 0x000000u);
}

// Integer rectangles: fills with the default pixel offset have half-covered edges (x..x+w
// spans pixel centres x..x+w); with PixelOffsetModeHalf and no smoothing they cover exactly
// w x h whole pixels. Frames with a 1-pixel pen are crisp and include right and bottom.
TEST_F(GdiplusTest, IntegerRectanglesFilledAndFramed) {
  {
    Dib d(12, 12);
    GpGraphics* g = Graphics(d);
    Brush brush;
    ASSERT_EQ(GdipFillRectangleI(g, brush.b, 2, 2, 5, 5), Ok);
    GdipDeleteGraphics(g);
    const std::vector<int> row = RowInk(d, 4, 9);
    EXPECT_EQ(row[1], 0);
    EXPECT_NEAR(row[2], 128, 16);
    for (int x = 3; x <= 6; ++x) EXPECT_EQ(row[x], 255) << x;
    EXPECT_NEAR(row[7], 128, 16);
    EXPECT_EQ(row[8], 0);
    EXPECT_NEAR(d.Ink(2, 2), 64, 16);  // a corner is a quarter
  }
  {
    Dib d(12, 12);
    GpGraphics* g = Graphics(d, SmoothingModeNone, PixelOffsetModeHalf);
    Brush brush;
    ASSERT_EQ(GdipFillRectangleI(g, brush.b, 2, 2, 5, 5), Ok);
    GdipDeleteGraphics(g);
    EXPECT_EQ(d.CountChanged(), 25);
    EXPECT_EQ(d.At(2, 2), 0u);
    EXPECT_EQ(d.At(6, 6), 0u);
  }
  for (SmoothingMode mode : {SmoothingModeHighQuality, SmoothingModeNone}) {
    Dib d(12, 12);
    GpGraphics* g = Graphics(d, mode);
    Pen pen;
    ASSERT_EQ(GdipDrawRectangleI(g, pen.p, 2, 2, 5, 5), Ok);
    GdipDeleteGraphics(g);
    EXPECT_EQ(d.CountChanged(), 6 * 4 - 4) << mode;
    for (auto [x, y] : {std::pair{2, 2}, {7, 2}, {7, 7}, {2, 7}, {4, 7}, {7, 4}})
      EXPECT_EQ(d.At(x, y), 0u) << mode << " " << x << "," << y;
    EXPECT_EQ(d.At(4, 4), 0xFFFFFFu);
  }
}

// Ellipses: centred on the rectangle's middle, symmetric, the fill's ink close to the area.
TEST_F(GdiplusTest, IntegerEllipsesFilledAndFramed) {
  Dib d(16, 16);
  GpGraphics* g = Graphics(d);
  Brush brush;
  ASSERT_EQ(GdipFillEllipseI(g, brush.b, 1, 1, 10, 10), Ok);
  GdipDeleteGraphics(g);
  long ink = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ink += d.Ink(x, y);
  EXPECT_NEAR(ink / 255.0, 3.14159 * 25, 2.0);
  EXPECT_EQ(d.At(6, 6), 0u);
  EXPECT_EQ(d.Ink(1, 1), 0);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_NEAR(d.Ink(6 - k, 6), d.Ink(6 + k, 6), 3) << k;
    EXPECT_NEAR(d.Ink(6, 6 - k), d.Ink(6, 6 + k), 3) << k;
  }

  Dib f(16, 16);
  g = Graphics(f, SmoothingModeNone);
  Pen pen;
  ASSERT_EQ(GdipDrawEllipseI(g, pen.p, 1, 1, 10, 10), Ok);
  GdipDeleteGraphics(g);
  for (auto [x, y] : {std::pair{6, 1}, {6, 11}, {1, 6}, {11, 6}}) EXPECT_EQ(f.At(x, y), 0u) << x << "," << y;
  EXPECT_EQ(f.At(6, 6), 0xFFFFFFu);
}

// A pentagram: alternate fill leaves the centre empty, winding fills it.
TEST_F(GdiplusTest, PolygonFillModes) {
  const Point star[5] = {{20, 2}, {31, 36}, {2, 15}, {38, 15}, {9, 36}};
  struct Case {
    FillMode mode;
    uint32_t centre;
  } cases[] = {{FillModeAlternate, 0xFFFFFF}, {FillModeWinding, 0x000000}};
  for (const Case& c : cases) {
    Dib d(40, 40);
    GpGraphics* g = Graphics(d, SmoothingModeNone, PixelOffsetModeHalf);
    Brush brush;
    ASSERT_EQ(GdipFillPolygonI(g, brush.b, star, 5, c.mode), Ok);
    GdipDeleteGraphics(g);
    EXPECT_EQ(d.At(20, 21), c.centre) << c.mode;
    EXPECT_EQ(d.At(20, 6), 0u) << c.mode;  // a point of the star is filled either way
  }
}

// Dash patterns are multiples of the pen width; custom arrays too.
TEST_F(GdiplusTest, DashPatterns) {
  struct Case {
    DashStyle style;
    std::vector<REAL> custom;
    const char* expect;  // first 16 pixels, '#' drawn
  } cases[] = {
      {DashStyleDash, {}, "###-###-###-###-"},
      {DashStyleDot, {}, "#-#-#-#-#-#-#-#-"},
      {DashStyleDashDot, {}, "###-#-###-#-###-"},
      {DashStyleDashDotDot, {}, "###-#-#-###-#-#-"},
      {DashStyleCustom, {2, 3}, "##---##---##---#"},
  };
  for (const Case& c : cases) {
    Dib d(40, 6);
    GpGraphics* g = Graphics(d, SmoothingModeNone, PixelOffsetModeHalf);
    Pen pen;
    if (c.custom.empty())
      ASSERT_EQ(GdipSetPenDashStyle(pen.p, c.style), Ok);
    else
      ASSERT_EQ(GdipSetPenDashArray(pen.p, c.custom.data(), static_cast<INT>(c.custom.size())), Ok);
    DashStyle back;
    GdipGetPenDashStyle(pen.p, &back);
    EXPECT_EQ(back, c.style);
    ASSERT_EQ(GdipDrawLine(g, pen.p, 0, 2.5f, 39, 2.5f), Ok);
    GdipDeleteGraphics(g);
    std::string got;
    for (int x = 0; x < 16; ++x) got += d.At(x, 2) == 0 ? '#' : '-';
    EXPECT_EQ(got, c.expect) << c.style;
  }
}

// An arc whose angles or size are not numbers is refused before any bezier is made of it: the
// path keeps no points that could not be drawn.
TEST_F(GdiplusTest, ArcsOfAnglesThatAreNotNumbersAreRefused) {
  Dib d(8, 8);
  GpGraphics* g = Graphics(d);
  Pen pen;
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  const struct {
    REAL w, start, sweep;
  } cases[] = {{4, NAN, 90}, {4, INFINITY, 90}, {4, 0, NAN}, {INFINITY, 0, 90}};
  for (const auto& c : cases) {
    EXPECT_EQ(GdipAddPathArc(path, 0, 0, c.w, 4, c.start, c.sweep), InvalidParameter) << c.start;
    EXPECT_EQ(GdipDrawArc(g, pen.p, 0, 0, c.w, 4, c.start, c.sweep), InvalidParameter) << c.start;
  }
  INT count = -1;
  ASSERT_EQ(GdipGetPointCount(path, &count), Ok);
  EXPECT_EQ(count, 0);
  // An unbounded sweep is a whole turn, as before.
  EXPECT_EQ(GdipAddPathArc(path, 0, 0, 4, 4, 0, INFINITY), Ok);
  GdipDeletePath(path);
  GdipDeleteGraphics(g);
  EXPECT_EQ(d.CountChanged(), 0);
}

// Paths: lines, a bezier and an arc joined into one figure, closed and filled; an arc drawn on
// its own follows the ellipse.
TEST_F(GdiplusTest, PathsAndArcs) {
  Dib d(40, 40);
  GpGraphics* g = Graphics(d, SmoothingModeNone, PixelOffsetModeHalf);
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  ASSERT_EQ(GdipAddPathLine(path, 5, 5, 30, 5), Ok);
  ASSERT_EQ(GdipAddPathLine(path, 30, 30, 5, 30), Ok);  // joined to the figure by a line
  ASSERT_EQ(GdipClosePathFigure(path), Ok);
  INT count = 0;
  GdipGetPointCount(path, &count);
  EXPECT_EQ(count, 4);
  Brush brush;
  ASSERT_EQ(GdipFillPath(g, brush.b, path), Ok);
  GdipDeletePath(path);
  GdipDeleteGraphics(g);
  EXPECT_EQ(d.At(17, 17), 0u);
  EXPECT_EQ(d.At(33, 17), 0xFFFFFFu);

  Dib a(40, 40);
  g = Graphics(a, SmoothingModeNone);
  Pen pen;
  // The lower half of a circle centred at (20, 20), radius 10: clockwise from 0 to 180 degrees.
  ASSERT_EQ(GdipDrawArcI(g, pen.p, 10, 10, 20, 20, 0, 180), Ok);
  GdipDeleteGraphics(g);
  EXPECT_EQ(a.At(20, 30), 0u);
  EXPECT_EQ(a.At(20, 10), 0xFFFFFFu);
  EXPECT_EQ(a.At(30, 20), 0u);
}

// Page units and world transforms: 10 mm at 300 dpi is 118 pixels, however it is expressed.
TEST_F(GdiplusTest, PageUnitsAndWorldTransforms) {
  namespace gp = tavelo::platform::gdiplus;
  struct Case {
    const char* name;
    Unit unit;
    REAL page_scale;
    REAL world_scale;
    REAL length;
  } cases[] = {
      {"millimetres", UnitMillimeter, 1, 1, 10},
      {"0.01 mm by page scale", UnitMillimeter, 0.01f, 1, 1000},
      {"0.01 mm by world scale", UnitPixel, 1, 300.0f / 2540.0f, 1000},
      {"inches", UnitInch, 1, 1, 10 / 25.4f},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> pixels(200 * 4, 0xFFFFFF);
    gp::GraphicsTarget t;
    t.bits = reinterpret_cast<uint8_t*>(pixels.data());
    t.pitch = 200 * 4;
    t.width = 200;
    t.height = 4;
    t.dpi_x = t.dpi_y = 300;
    GpGraphics* g = nullptr;
    ASSERT_EQ(gp::CreateGraphics(t, &g), Ok);
    GdipSetSmoothingMode(g, SmoothingModeHighQuality);
    GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
    ASSERT_EQ(GdipSetPageUnit(g, c.unit), Ok);
    ASSERT_EQ(GdipSetPageScale(g, c.page_scale), Ok);
    ASSERT_EQ(GdipScaleWorldTransform(g, c.world_scale, c.world_scale, MatrixOrderPrepend), Ok);
    // Along the middle of row 1 with a hairline pen.
    const double per_unit = (c.unit == UnitMillimeter ? 300 / 25.4 : c.unit == UnitInch ? 300 : 1) *
                            c.page_scale * c.world_scale;
    const REAL y = static_cast<REAL>(1.5 / per_unit);
    Pen pen(0);
    ASSERT_EQ(GdipDrawLine(g, pen.p, 0, y, c.length, y), Ok);
    GdipDeleteGraphics(g);
    int n = 0;
    for (int x = 0; x < 200; ++x) n += (pixels[200 + x] & 0xFF) < 128;
    EXPECT_EQ(n, 118) << c.name;
  }
}

// Rectangle fills that land on whole pixels are written straight into the buffer; they must
// match the same rectangle filled as a path through cairo, colour and coverage alike.
TEST_F(GdiplusTest, RectangleFillsMatchTheSamePathFill) {
  struct Case {
    SmoothingMode mode;
    PixelOffsetMode offset;
    bool top_down;
    REAL x, y, w, h;
    ARGB color;
    REAL scale;
  } cases[] = {
      {SmoothingModeNone, PixelOffsetModeDefault, true, 2, 3, 7, 5, 0xFF123456, 1},
      {SmoothingModeNone, PixelOffsetModeDefault, false, 2.3f, 3.6f, 7.2f, 5.5f, 0xFF123456, 1},
      {SmoothingModeNone, PixelOffsetModeHalf, true, 1.5f, 0.5f, 6, 9, 0x80FF0000, 1},
      {SmoothingModeHighQuality, PixelOffsetModeHalf, false, 2, 3, 7, 5, 0xFF00FF00, 1},
      {SmoothingModeHighQuality, PixelOffsetModeHalf, true, 1, 1, 4, 4, 0x40000000, 2.5f},
      {SmoothingModeHighQuality, PixelOffsetModeDefault, true, 2, 3, 7, 5, 0xFF0000FF, 1},
      {SmoothingModeNone, PixelOffsetModeHalf, true, 9, 9, -4, -3, 0xFF000000, 1},
  };
  for (const Case& c : cases) {
    Dib direct(20, 20, 32, c.top_down), path(20, 20, 32, c.top_down);
    for (Dib* d : {&direct, &path}) {
      for (int i = 0; i < 20; ++i) d->Set(i, i, 0x336699);
      SetViewportOrgEx(d->dc, 1, 2, nullptr);
      IntersectClipRect(d->dc, 0, 0, 12, 9);
      GpGraphics* g = Graphics(*d, c.mode, c.offset);
      GdipScaleWorldTransform(g, c.scale, c.scale, MatrixOrderPrepend);
      Brush brush(c.color);
      if (d == &direct) {
        ASSERT_EQ(GdipFillRectangle(g, brush.b, c.x, c.y, c.w, c.h), Ok);
      } else {
        GpPath* p = nullptr;
        GdipCreatePath(FillModeAlternate, &p);
        GdipAddPathRectangle(p, c.x, c.y, c.w, c.h);
        ASSERT_EQ(GdipFillPath(g, brush.b, p), Ok);
        GdipDeletePath(p);
      }
      GdipDeleteGraphics(g);
    }
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        const uint32_t a = direct.At(x, y), b = path.At(x, y);
        for (int shift : {0, 8, 16, 24})
          ASSERT_NEAR(static_cast<int>((a >> shift) & 0xFF), static_cast<int>((b >> shift) & 0xFF), 1)
              << c.x << "," << c.y << " mode " << c.mode << " at " << x << "," << y;
      }
  }
}

// The printed page's transform: pixels as page unit, translated by the unprintable offset and
// scaled (prepended) to 0.01 mm of paper. On A4 at 600 dpi with a 100-pixel (4.23 mm) offset,
// the world point (2000, 3000) lies 20 mm and 30 mm from the paper's edges.
TEST_F(GdiplusTest, PrintPageTransformPlacesWorldUnits) {
  namespace gp = tavelo::platform::gdiplus;
  const int w = 400, h = 640;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0xFFFFFF);
  gp::GraphicsTarget t;
  t.bits = reinterpret_cast<uint8_t*>(pixels.data());
  t.pitch = w * 4;
  t.width = w;
  t.height = h;
  t.dpi_x = t.dpi_y = 600;
  t.printer = true;
  GpGraphics* g = nullptr;
  ASSERT_EQ(gp::CreateGraphics(t, &g), Ok);
  GdipSetSmoothingMode(g, SmoothingModeNone);
  GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
  ASSERT_EQ(GdipSetPageUnit(g, UnitPixel), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(g, -100, -100, MatrixOrderPrepend), Ok);
  const REAL sx = 4960.0f / 21000.0f, sy = 7016.0f / 29700.0f;  // PHYSICALWIDTH / (210 mm * 100)
  ASSERT_EQ(GdipScaleWorldTransform(g, sx, sy, MatrixOrderPrepend), Ok);
  Brush brush;
  // One device pixel centred on the point: it sets the pixel the point falls in.
  ASSERT_EQ(GdipFillRectangle(g, brush.b, 2000 - 0.5f / sx, 3000 - 0.5f / sy, 1 / sx, 1 / sy), Ok);
  GdipDeleteGraphics(g);
  int found_x = -1, found_y = -1, count = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pixels[static_cast<size_t>(y) * w + x] == 0) {
        found_x = x;
        found_y = y;
        ++count;
      }
  EXPECT_EQ(count, 1);
  // 20 mm = 472.4 pixels from the paper edge, 372.4 from the printable area's; 30 mm likewise.
  EXPECT_EQ(found_x, 372);
  EXPECT_EQ(found_y, 608);
}

// Polylines stay open, polygons close; a bezier runs from its first point to its last.
TEST_F(GdiplusTest, PolylinesPolygonsAndBeziers) {
  const Point corners[3] = {{2, 2}, {20, 2}, {20, 20}};
  for (bool closed : {false, true}) {
    Dib d(24, 24);
    GpGraphics* g = Graphics(d, SmoothingModeNone);
    Pen pen;
    ASSERT_EQ(closed ? GdipDrawPolygonI(g, pen.p, corners, 3) : GdipDrawLinesI(g, pen.p, corners, 3), Ok);
    GdipDeleteGraphics(g);
    EXPECT_EQ(d.At(11, 2), 0u) << closed;
    EXPECT_EQ(d.At(20, 11), 0u) << closed;
    EXPECT_EQ(d.At(11, 11) == 0u, closed) << closed;  // on the closing diagonal
  }
  Dib d(24, 24);
  GpGraphics* g = Graphics(d, SmoothingModeNone);
  Pen pen;
  ASSERT_EQ(GdipDrawBezierI(g, pen.p, 2, 20, 2, 2, 20, 2, 20, 20), Ok);
  GdipDeleteGraphics(g);
  EXPECT_EQ(d.At(2, 20), 0u);
  EXPECT_EQ(d.At(20, 20), 0u);
  EXPECT_EQ(d.At(11, 6), 0u);  // the curve's top: 3/4 of the way up at t = 0.5
  EXPECT_EQ(d.At(11, 15), 0xFFFFFFu);
}
