// GDI+ on GDI device contexts: origin and clip, mixing with GDI, other depths, images, text
// and the status codes of invalid calls.
#include "gdiplus_test_support.h"

#include <cmath>
#include "platform/gdi/gdi_internal.h"
#include "platform/gdiplus/gdiplus_internal.h"

using namespace gdiplus_test;

namespace {

// Which pixels of the DIB hold `rgb`, as a rectangle; empty when none.
RECT Extent(Dib& d, uint32_t rgb) {
  RECT r{d.w, d.h, 0, 0};
  for (int y = 0; y < d.h; ++y)
    for (int x = 0; x < d.w; ++x)
      if (d.At(x, y) == rgb) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

void ExpectRect(const RECT& got, const RECT& want, const char* what) {
  EXPECT_EQ(got.left, want.left) << what;
  EXPECT_EQ(got.top, want.top) << what;
  EXPECT_EQ(got.right, want.right) << what;
  EXPECT_EQ(got.bottom, want.bottom) << what;
}

}  // namespace

// The graphics takes the DC's origin and clip; its own clip rectangle is in world units and
// lies inside the DC's.
TEST_F(GdiplusTest, ClipRectanglesWithTheDcClipAndOrigin) {
  Dib d(40, 40);
  SetViewportOrgEx(d.dc, 5, 5, nullptr);
  IntersectClipRect(d.dc, 0, 0, 20, 30);  // device 5..25 x 5..35
  GpGraphics* g = Graphics(d, SmoothingModeNone, PixelOffsetModeHalf);
  Brush black;
  ASSERT_EQ(GdipFillRectangleI(g, black.b, 0, 0, 2, 2), Ok);
  ASSERT_EQ(GdipFlush(g, FlushIntentionFlush), Ok);  // GDI+ may hold drawing back until here
  ExpectRect(Extent(d, 0), RECT{5, 5, 7, 7}, "origin");

  d.Fill(0xFFFFFF);
  ASSERT_EQ(GdipSetClipRectI(g, 10, -10, 100, 30, CombineModeReplace), Ok);
  ASSERT_EQ(GdipFillRectangleI(g, black.b, -50, -50, 200, 200), Ok);
  GdipFlush(g, FlushIntentionFlush);
  ExpectRect(Extent(d, 0), RECT{15, 5, 25, 25}, "both clips");

  d.Fill(0xFFFFFF);
  ASSERT_EQ(GdipSetClipRectI(g, 0, 0, 4, 4, CombineModeIntersect), Ok);  // nothing left
  ASSERT_EQ(GdipFillRectangleI(g, black.b, -50, -50, 200, 200), Ok);
  GdipFlush(g, FlushIntentionFlush);
  EXPECT_EQ(d.CountChanged(), 0);

  ASSERT_EQ(GdipResetClip(g), Ok);  // back to the DC's clip only
  ASSERT_EQ(GdipFillRectangleI(g, black.b, -50, -50, 200, 200), Ok);
  GdipFlush(g, FlushIntentionFlush);
  ExpectRect(Extent(d, 0), RECT{5, 5, 25, 35}, "reset");
  EXPECT_EQ(d.CountChanged(), 20 * 30);

  // The clip follows the world transform in force when it is set.
  d.Fill(0xFFFFFF);
  ASSERT_EQ(GdipScaleWorldTransform(g, 2, 2, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipSetClipRectI(g, 1, 1, 3, 3, CombineModeReplace), Ok);
  ASSERT_EQ(GdipResetWorldTransform(g), Ok);
  ASSERT_EQ(GdipFillRectangleI(g, black.b, 0, 0, 30, 30), Ok);
  GdipFlush(g, FlushIntentionFlush);
  ExpectRect(Extent(d, 0), RECT{7, 7, 13, 13}, "scaled clip");
  GdipDeleteGraphics(g);
}

// GDI drawing between GdipGetDC and GdipReleaseDC lands between the GDI+ calls; the graphics
// refuses work while its DC is out.
TEST_F(GdiplusTest, GdiBetweenGetDcAndReleaseDcAppearsInOrder) {
  Dib d(30, 10);
  GpGraphics* g = Graphics(d, SmoothingModeNone, PixelOffsetModeHalf);
  Brush red(0xFFFF0000), green(0xFF00FF00);
  ASSERT_EQ(GdipFillRectangleI(g, red.b, 0, 0, 20, 10), Ok);
  HDC hdc = nullptr;
  ASSERT_EQ(GdipGetDC(g, &hdc), Ok);
  ASSERT_EQ(hdc, d.dc);
  EXPECT_EQ(GdipFillRectangleI(g, red.b, 0, 0, 30, 10), ObjectBusy);
  HDC again = nullptr;
  EXPECT_EQ(GdipGetDC(g, &again), ObjectBusy);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT r{10, 0, 30, 10};
  FillRect(hdc, &r, blue);
  DeleteObject(blue);
  ASSERT_EQ(GdipReleaseDC(g, hdc), Ok);
  EXPECT_EQ(GdipReleaseDC(g, hdc), InvalidParameter);
  ASSERT_EQ(GdipFillRectangleI(g, green.b, 20, 0, 10, 10), Ok);
  GdipDeleteGraphics(g);
  EXPECT_EQ(d.At(5, 5), 0xFF0000u);
  EXPECT_EQ(d.At(15, 5), 0x0000FFu);
  EXPECT_EQ(d.At(25, 5), 0x00FF00u);
}

// 24-bit DIB sections are drawn through a scratch copy that each call writes back, and that
// GdipReleaseDC reloads after GDI drew.
TEST_F(GdiplusTest, TwentyFourBitTargets) {
  for (bool top_down : {true, false}) {
    Dib d(20, 10, 24, top_down);
    d.Set(19, 9, 0x123456);
    GpGraphics* g = Graphics(d, SmoothingModeNone, PixelOffsetModeHalf);
    Brush red(0xFFFF0000), green(0xFF00FF00);
    ASSERT_EQ(GdipFillRectangleI(g, red.b, 0, 0, 10, 2), Ok);
    ASSERT_EQ(GdipFlush(g, FlushIntentionFlush), Ok);  // writes the scratch copy back
    EXPECT_EQ(d.At(9, 1), 0xFF0000u);
    EXPECT_EQ(d.At(10, 1), 0xFFFFFFu);
    HDC hdc = nullptr;
    ASSERT_EQ(GdipGetDC(g, &hdc), Ok);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT r{0, 5, 20, 6};
    FillRect(hdc, &r, blue);
    DeleteObject(blue);
    ASSERT_EQ(GdipReleaseDC(g, hdc), Ok);
    ASSERT_EQ(GdipFillRectangleI(g, green.b, 15, 0, 5, 10), Ok);
    GdipDeleteGraphics(g);
    EXPECT_EQ(d.At(5, 5), 0x0000FFu) << top_down;
    EXPECT_EQ(d.At(16, 5), 0x00FF00u) << top_down;
    EXPECT_EQ(d.At(5, 8), 0xFFFFFFu) << top_down;
  }
}

// A 16-bit DIB section with 5-6-5 bit fields keeps its layout: GDI+ colours land in the 5-6-5
// words that GDI reads back, not in the 5-5-5 form.
TEST_F(GdiplusTest, FiveSixFiveTargetsKeepTheirLayout) {
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = 8;
  info.header.biHeight = -2;
  info.header.biPlanes = 1;
  info.header.biBitCount = 16;
  info.header.biCompression = BI_BITFIELDS;
  info.masks[0] = 0xF800;
  info.masks[1] = 0x07E0;
  info.masks[2] = 0x001F;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                &bits, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  ASSERT_EQ(GdipSetSmoothingMode(g, SmoothingModeNone), Ok);
  Brush red(0xFFFF0000), green(0xFF00FF00), white(0xFFFFFFFF);
  ASSERT_EQ(GdipFillRectangleI(g, red.b, 0, 0, 2, 2), Ok);
  ASSERT_EQ(GdipFillRectangleI(g, green.b, 2, 0, 2, 2), Ok);
  ASSERT_EQ(GdipFillRectangleI(g, white.b, 4, 0, 2, 2), Ok);
  GdipDeleteGraphics(g);
  const auto* words = static_cast<const uint16_t*>(bits);
  EXPECT_EQ(words[0], 0xF800);
  EXPECT_EQ(words[2], 0x07E0);
  EXPECT_EQ(words[4], 0xFFFF);
  EXPECT_EQ(words[6], 0x0000);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 3, 1), RGB(0, 255, 0));
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

// Images: a 2 x 2 bitmap stretched to 8 x 8 with nearest neighbour gives four solid blocks, from
// memory or from a GDI bitmap; bilinear stretching blends between them.
TEST_F(GdiplusTest, ImagesDrawnWithStretching) {
  uint32_t src[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
  GpBitmap* from_memory = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppRGB, reinterpret_cast<BYTE*>(src),
                                      &from_memory),
            Ok);
  Dib source(2, 2, 24, false);
  for (int i = 0; i < 4; ++i) source.Set(i % 2, i / 2, src[i]);
  GpBitmap* from_gdi = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromHBITMAP(source.bm, nullptr, &from_gdi), Ok);
  UINT w = 0, h = 0;
  GdipGetImageWidth(from_gdi, &w);
  GdipGetImageHeight(from_gdi, &h);
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(h, 2u);
  ARGB px = 0;
  ASSERT_EQ(GdipBitmapGetPixel(from_gdi, 0, 1, &px), Ok);
  EXPECT_EQ(px, 0xFF0000FFu);

  for (GpBitmap* image : {from_memory, from_gdi}) {
    Dib d(12, 12);
    GpGraphics* g = Graphics(d);
    ASSERT_EQ(GdipSetInterpolationMode(g, InterpolationModeNearestNeighbor), Ok);
    ASSERT_EQ(GdipDrawImageRectRectI(g, image, 2, 2, 8, 8, 0, 0, 2, 2, UnitPixel, nullptr, nullptr,
                                     nullptr),
              Ok);
    GdipDeleteGraphics(g);
    ExpectRect(Extent(d, 0xFF0000), RECT{2, 2, 6, 6}, "red");
    ExpectRect(Extent(d, 0x00FF00), RECT{6, 2, 10, 6}, "green");
    ExpectRect(Extent(d, 0x0000FF), RECT{2, 6, 6, 10}, "blue");
    ExpectRect(Extent(d, 0x000000), RECT{6, 6, 10, 10}, "black");
    EXPECT_EQ(d.At(1, 1), 0xFFFFFFu);
    EXPECT_EQ(d.At(10, 10), 0xFFFFFFu);
  }

  Dib d(12, 12);
  GpGraphics* g = Graphics(d);
  ASSERT_EQ(GdipSetInterpolationMode(g, InterpolationModeBilinear), Ok);
  ASSERT_EQ(GdipDrawImageRect(g, from_memory, 2, 2, 8, 8), Ok);
  GdipDeleteGraphics(g);
  const uint32_t mid = d.At(5, 3);  // between red and green
  EXPECT_GT((mid >> 16) & 0xFF, 0x20u);
  EXPECT_GT((mid >> 8) & 0xFF, 0x20u);
  EXPECT_EQ(d.At(2, 2), 0xFF0000u);

  // Alpha in a 32-bit ARGB bitmap blends with what is underneath.
  uint32_t half_red = 0x80FF0000;
  GpBitmap* translucent = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(1, 1, 4, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(&half_red), &translucent),
            Ok);
  Dib blend(4, 4);
  blend.Fill(0x0000FF);
  g = Graphics(blend);
  ASSERT_EQ(GdipDrawImageRectI(g, translucent, 0, 0, 4, 4), Ok);
  GdipDeleteGraphics(g);
  const uint32_t mixed = blend.At(2, 2);
  EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 0x80, 2);
  EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 0x7F, 2);
  GdipDisposeImage(translucent);

  GdipDisposeImage(from_memory);
  GdipDisposeImage(from_gdi);
}

// A string placed by a zero-size layout box starts at its top-left; its measured box holds the
// ink, and a longer string measures wider.
TEST_F(GdiplusTest, StringDrawnAndMeasured) {
  Dib d(200, 60);
  GpGraphics* g = Graphics(d);
  ASSERT_EQ(GdipSetTextRenderingHint(g, TextRenderingHintAntiAlias), Ok);
  LOGFONTW lf{};
  lf.lfHeight = -20;
  const char16_t face[] = u"Arial";
  std::copy(face, face + 6, lf.lfFaceName);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFontFromLogfontW(d.dc, &lf, &font), Ok);
  REAL size = 0;
  GdipGetFontSize(font, &size);
  EXPECT_EQ(size, 20.0f);

  const WCHAR* text = WTEXT("Beads");
  const RectF at{30, 15, 0, 0};
  RectF box{};
  INT lines = 0;
  ASSERT_EQ(GdipMeasureString(g, text, -1, font, &at, nullptr, &box, nullptr, &lines), Ok);
  EXPECT_EQ(box.X, 30);
  EXPECT_EQ(box.Y, 15);
  EXPECT_EQ(lines, 1);
  EXPECT_NEAR(box.Height, 23, 1.5);  // the line spacing of a 20-pixel Liberation Sans
  EXPECT_GT(box.Width, 40);
  RectF longer{};
  ASSERT_EQ(GdipMeasureString(g, WTEXT("Beads and more"), -1, font, &at, nullptr, &longer, nullptr,
                              nullptr),
            Ok);
  EXPECT_GT(longer.Width, box.Width + 40);
  RectF two{};
  ASSERT_EQ(GdipMeasureString(g, WTEXT("a\nb"), -1, font, &at, nullptr, &two, nullptr, &lines), Ok);
  EXPECT_EQ(lines, 2);
  EXPECT_NEAR(two.Height, 2 * box.Height, 0.01);

  Brush black;
  ASSERT_EQ(GdipDrawString(g, text, -1, font, &at, nullptr, black.b), Ok);
  GdipDeleteGraphics(g);
  RECT ink{d.w, d.h, 0, 0};
  for (int y = 0; y < d.h; ++y)
    for (int x = 0; x < d.w; ++x)
      if (d.Ink(x, y) > 64) {
        ink.left = std::min<LONG>(ink.left, x);
        ink.top = std::min<LONG>(ink.top, y);
        ink.right = std::max<LONG>(ink.right, x + 1);
        ink.bottom = std::max<LONG>(ink.bottom, y + 1);
      }
  EXPECT_GE(ink.left, 30);
  EXPECT_LE(ink.left, 30 + 8);
  EXPECT_GE(ink.top, 15);
  EXPECT_LE(ink.top, 15 + 8);  // a capital's top sits a little below the box top
  EXPECT_LE(ink.right, 30 + static_cast<LONG>(box.Width) + 1);
  EXPECT_LE(ink.bottom, 15 + static_cast<LONG>(box.Height) + 1);
  GdipDeleteFont(font);
}

// Invalid calls come back with the documented codes.
TEST_F(GdiplusTest, StatusCodesForInvalidParameters) {
  Dib d(8, 8);
  GpGraphics* g = Graphics(d);
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFF000000, 1, UnitWorld, &pen), Ok);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &brush), Ok);
  const Point one[1] = {{0, 0}};
  const PointF five[5] = {};
  const REAL zero_dash[2] = {1, 0};
  GpPath* path = nullptr;
  GpFontFamily* family = nullptr;
  GpBitmap* bitmap = nullptr;
  GpPen* no_pen = nullptr;
  GpGraphics* no_graphics = nullptr;
  struct Case {
    const char* what;
    GpStatus got;
    GpStatus want;
  } cases[] = {
      {"null graphics", GdipDrawLineI(nullptr, pen, 0, 0, 1, 1), InvalidParameter},
      {"null pen", GdipDrawLineI(g, nullptr, 0, 0, 1, 1), InvalidParameter},
      {"null brush", GdipFillRectangleI(g, nullptr, 0, 0, 1, 1), InvalidParameter},
      {"smoothing mode", GdipSetSmoothingMode(g, SmoothingModeInvalid), InvalidParameter},
      {"pixel offset", GdipSetPixelOffsetMode(g, static_cast<PixelOffsetMode>(9)), InvalidParameter},
      {"world page unit", GdipSetPageUnit(g, UnitWorld), InvalidParameter},
      {"page scale", GdipSetPageScale(g, 0), InvalidParameter},
      {"singular scale", GdipScaleWorldTransform(g, 0, 1, MatrixOrderPrepend), InvalidParameter},
      {"matrix order", GdipTranslateWorldTransform(g, 1, 1, static_cast<MatrixOrder>(7)),
       InvalidParameter},
      {"combine mode", GdipSetClipRectI(g, 0, 0, 1, 1, static_cast<CombineMode>(9)), InvalidParameter},
      {"negative pen", GdipCreatePen1(0, -1, UnitWorld, &no_pen), InvalidParameter},
      {"zero dash", GdipSetPenDashArray(pen, zero_dash, 2), InvalidParameter},
      {"one point", GdipDrawLinesI(g, pen, one, 1), InvalidParameter},
      {"bezier count", GdipDrawBeziers(g, pen, five, 5), InvalidParameter},
      {"fill mode", GdipFillPolygonI(g, brush, one, 1, static_cast<FillMode>(3)), InvalidParameter},
      {"path fill mode", GdipCreatePath(static_cast<FillMode>(2), &path), InvalidParameter},
      {"font family", GdipCreateFontFamilyFromName(nullptr, nullptr, &family), InvalidParameter},
      {"bitmap size", GdipCreateBitmapFromScan0(0, 4, 0, PixelFormat32bppRGB, nullptr, &bitmap),
       InvalidParameter},
      {"null dc", GdipCreateFromHDC(nullptr, &no_graphics), OutOfMemory},
      {"not a dc", GdipCreateFromHDC(reinterpret_cast<HDC>(&no_graphics), &no_graphics), OutOfMemory},
      {"release foreign dc", GdipReleaseDC(g, d.dc), InvalidParameter},
      {"not a number", GdipDrawLine(g, pen, 0, 0, NAN, 1), InvalidParameter},
      {"infinite image place", GdipDrawImageRect(g, nullptr, INFINITY, 0, 1, 1), InvalidParameter},
      {"huge transform", GdipScaleWorldTransform(g, 1e30f, 1e30f, MatrixOrderPrepend), Ok},
      {"far outside cairo's range", GdipDrawLine(g, pen, 1, 1, 2, 2), Ok},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(no_pen, nullptr);
  EXPECT_EQ(no_graphics, nullptr);
  // After all that, the graphics still draws.
  GdipResetWorldTransform(g);
  ASSERT_EQ(GdipFillRectangleI(g, brush, 0, 0, 8, 8), Ok);
  GdipDeleteGraphics(g);
  g = nullptr;
  EXPECT_EQ(d.At(4, 4), 0u);
  GdipDeletePen(pen);
  GdipDeleteBrush(brush);
}

// Start-up: version 1 only; without the background thread the caller gets the hooks; graphics
// need GDI+ started.
TEST(GdiplusStartup, VersionsHooksAndUseBeforeStart) {
  Dib d(4, 4);
  GpGraphics* g = nullptr;
  EXPECT_EQ(GdipCreateFromHDC(d.dc, &g), GdiplusNotInitialized);
  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  input.GdiplusVersion = 3;
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
  input.GdiplusVersion = 1;
  EXPECT_EQ(GdiplusStartup(nullptr, &input, nullptr), InvalidParameter);
  input.SuppressBackgroundThread = TRUE;
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), InvalidParameter);
  GdiplusStartupOutput output{};
  ASSERT_EQ(GdiplusStartup(&token, &input, &output), Ok);
  ASSERT_NE(output.NotificationHook, nullptr);
  ULONG_PTR hook_token = 1;
  EXPECT_EQ(output.NotificationHook(&hook_token), Ok);
  output.NotificationUnhook(hook_token);
  ASSERT_EQ(GdipCreateFromHDC(d.dc, &g), Ok);
  GdipDeleteGraphics(g);
  GdiplusShutdown(token);
  EXPECT_EQ(GdipCreateFromHDC(d.dc, &g), GdiplusNotInitialized);
}

// Bottom-up memory shows the same picture as top-down memory: shapes, images and text.
TEST_F(GdiplusTest, RowOrderDoesNotChangeThePicture) {
  uint32_t src[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
  GpBitmap* image = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppRGB, reinterpret_cast<BYTE*>(src), &image), Ok);
  LOGFONTW lf{};
  lf.lfHeight = -14;
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFontFromLogfontW(nullptr, &lf, &font), Ok);
  Dib top(60, 40, 32, true), bottom(60, 40, 32, false);
  for (Dib* d : {&top, &bottom}) {
    GpGraphics* g = Graphics(*d);
    Brush brush(0xFF204060);
    GdipFillEllipseI(g, brush.b, 3, 4, 15, 9);
    GdipDrawImageRectI(g, image, 40, 2, 6, 6);
    const RectF at{2, 18, 0, 0};
    GdipDrawString(g, WTEXT("Ag"), -1, font, &at, nullptr, brush.b);
    GdipDeleteGraphics(g);
  }
  int ink = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      // Anti-aliasing samples the flipped rows a little differently.
      for (int shift : {0, 8, 16})
        ASSERT_NEAR(static_cast<int>((top.At(x, y) >> shift) & 0xFF),
                    static_cast<int>((bottom.At(x, y) >> shift) & 0xFF), 8)
            << x << "," << y;
      ink += y >= 18 && top.At(x, y) != 0xFFFFFF;
    }
  EXPECT_GT(ink, 20);  // the text is there
  GdipDeleteFont(font);
  GdipDisposeImage(image);
}

// Aliased, the two row orders agree to the pixel, fills on half-pixel edges included.
TEST_F(GdiplusTest, RowOrderDoesNotChangeAliasedPixels) {
  Dib top(20, 12, 32, true), bottom(20, 12, 32, false);
  for (Dib* d : {&top, &bottom}) {
    GpGraphics* g = Graphics(*d);
    GdipSetSmoothingMode(g, SmoothingModeNone);
    Brush brush(0xFF204060);
    GdipFillRectangleI(g, brush.b, 1, 1, 5, 4);
    GdipFillRectangle(g, brush.b, 8.5f, 2.5f, 3, 3);
    GdipDeleteGraphics(g);
  }
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(top.At(x, y), bottom.At(x, y)) << x << "," << y;
  EXPECT_EQ(top.At(1, 1), 0x204060u);
  EXPECT_EQ(top.At(5, 4), 0x204060u);
  EXPECT_EQ(top.At(1, 5), 0xFFFFFFu);
}

// A window DC: drawing lands at the DC's origin in the surface, inside its visible region, and
// the surface gets the damage when the drawing is finished.
TEST_F(GdiplusTest, WindowSurfaceDcOriginVisibleRegionAndDamage) {
  namespace gdi = tavelo::platform::gdi;
  tavelo::platform::Surface surface(40, 30, 0xFFFFFF);
  surface.TakeDamage();
  tavelo::platform::Region visible(RECT{10, 5, 30, 25});
  visible.Subtract(RECT{10, 5, 15, 10});  // a sibling on top
  HDC dc = gdi::CreateSurfaceDC(&surface, POINT{10, 5}, visible);
  ASSERT_NE(dc, nullptr);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  GdipSetSmoothingMode(g, SmoothingModeNone);
  Brush black;
  ASSERT_EQ(GdipFillRectangleI(g, black.b, 1, 1, 2, 2), Ok);  // under the sibling: hidden
  ASSERT_EQ(GdipFillRectangleI(g, black.b, 6, 1, 2, 2), Ok);  // visible: surface (16,6)..(17,7)
  EXPECT_FALSE(surface.HasDamage());  // held back until the flush
  ASSERT_EQ(GdipFlush(g, FlushIntentionFlush), Ok);
  EXPECT_TRUE(surface.HasDamage());
  const RECT damage = surface.TakeDamage();
  EXPECT_LE(damage.left, 16);
  EXPECT_GE(damage.right, 18);
  EXPECT_GE(damage.left, 10);
  EXPECT_LE(damage.right, 30);
  EXPECT_EQ(surface.Get(11, 6), 0xFFFFFFu);  // under the sibling
  EXPECT_EQ(surface.Get(16, 6), 0u);
  EXPECT_EQ(surface.Get(17, 7), 0u);
  EXPECT_EQ(surface.Get(18, 7), 0xFFFFFFu);
  ASSERT_EQ(GdipFillRectangleI(g, black.b, -50, -50, 200, 200), Ok);
  GdipDeleteGraphics(g);
  int black_pixels = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) black_pixels += surface.Get(x, y) == 0;
  EXPECT_EQ(black_pixels, 20 * 20 - 5 * 5);

  // A window resized under a live graphics: its drawing stops instead of touching freed memory.
  ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  surface.Resize(50, 40, 0xFFFFFF);
  Brush red(0xFFFF0000);
  EXPECT_EQ(GdipFillRectangleI(g, red.b, 0, 0, 30, 30), Ok);
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFFFF0000, 1, UnitWorld, &pen);
  EXPECT_EQ(GdipDrawLineI(g, pen, 0, 0, 8, 8), Ok);
  GdipDeletePen(pen);
  GdipDeleteGraphics(g);
  EXPECT_EQ(surface.Get(21, 11), 0u);  // kept from before; nothing red drawn
  EXPECT_EQ(surface.Get(45, 35), 0xFFFFFFu);
  gdi::ReleaseSurfaceDC(dc);
}

// A Symbol-charset font shows its codes as the Symbol font's letters: 'a' is alpha.
TEST_F(GdiplusTest, SymbolFontsMapTheirCodes) {
  LOGFONTW symbol{};
  symbol.lfHeight = -16;
  symbol.lfCharSet = SYMBOL_CHARSET;
  const char16_t face[] = u"Symbol";
  std::copy(face, face + 7, symbol.lfFaceName);
  LOGFONTW plain = symbol;
  plain.lfCharSet = DEFAULT_CHARSET;
  GpFont* fs = nullptr;
  GpFont* fp = nullptr;
  ASSERT_EQ(GdipCreateFontFromLogfontW(nullptr, &symbol, &fs), Ok);
  ASSERT_EQ(GdipCreateFontFromLogfontW(nullptr, &plain, &fp), Ok);
  Dib a(30, 24), b(30, 24);
  const RectF at{2, 2, 0, 0};
  Brush black;
  GpGraphics* g = Graphics(a);
  ASSERT_EQ(GdipDrawString(g, WTEXT("a"), 1, fs, &at, nullptr, black.b), Ok);
  GdipDeleteGraphics(g);
  g = Graphics(b);
  const WCHAR alpha[] = {0x03B1, 0};
  ASSERT_EQ(GdipDrawString(g, alpha, -1, fp, &at, nullptr, black.b), Ok);
  GdipDeleteGraphics(g);
  EXPECT_GT(a.CountChanged(), 10);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
  GdipDeleteFont(fs);
  GdipDeleteFont(fp);
}

// The engine draws on any cairo surface (printer pages will be vector ones): the same origin,
// transform and clip rules, without the pixel finishing of DC memory.
TEST(GdiplusSurface, AnyCairoSurfaceIsATarget) {
  namespace gp = tavelo::platform::gdiplus;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
  gp::GraphicsTarget t;
  t.surface = s;
  t.width = t.height = 20;
  t.origin = POINT{3, 4};
  GpGraphics* g = nullptr;
  ASSERT_EQ(gp::CreateGraphics(t, &g), Ok);
  GdipSetSmoothingMode(g, SmoothingModeNone);
  GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
  GdipScaleWorldTransform(g, 2, 2, MatrixOrderPrepend);
  GdipSetClipRectI(g, 0, 0, 3, 10, CombineModeReplace);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(0xFF0000FF, &brush);
  ASSERT_EQ(GdipFillRectangleI(g, brush, 1, 1, 4, 2), Ok);  // device 2..10 x 2..6, clipped to x < 6
  GdipDeleteBrush(brush);
  GdipDeleteGraphics(g);
  cairo_surface_flush(s);
  auto at = [s](int x, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                       y * cairo_image_surface_get_stride(s))[x];
  };
  EXPECT_EQ(at(5, 6), 0xFF0000FFu);
  EXPECT_EQ(at(8, 9), 0xFF0000FFu);
  EXPECT_EQ(at(9, 9), 0u);   // clipped
  EXPECT_EQ(at(4, 6), 0u);   // left of the rectangle
  EXPECT_EQ(at(5, 10), 0u);  // below it
  cairo_surface_destroy(s);
}

// The screen DC has no pixels: a graphics on it accepts drawing and shows nothing, as GDI does.
TEST_F(GdiplusTest, ScreenDcDrawsNothing) {
  HDC screen = tavelo::platform::gdi::CreateScreenDC();
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(screen, &g), Ok);
  Brush brush;
  EXPECT_EQ(GdipFillRectangleI(g, brush.b, 0, 0, 100, 100), Ok);
  EXPECT_EQ(GdipFillEllipseI(g, brush.b, 0, 0, 100, 100), Ok);
  HDC back = nullptr;
  ASSERT_EQ(GdipGetDC(g, &back), Ok);
  EXPECT_EQ(back, screen);
  ASSERT_EQ(GdipReleaseDC(g, back), Ok);
  EXPECT_EQ(GdipDeleteGraphics(g), Ok);
  DeleteDC(screen);
}
