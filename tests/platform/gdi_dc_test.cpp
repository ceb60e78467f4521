// Device contexts on surfaces and memory bitmaps: state, objects, clipping, origins.
#include <gtest/gtest.h>

#include "platform/gdi/gdi_internal.h"
#include "platform/win32.h"

using tavelo::platform::Region;
using tavelo::platform::Surface;
namespace gdi = tavelo::platform::gdi;

namespace {

// A memory DC with a 32-bit bitmap of the given size, filled white.
struct MemDC {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  // The bitmap the DC was created with. It has to go back in before `bm` can be deleted, because
  // DeleteObject refuses a bitmap that is still selected.
  HGDIOBJ old = nullptr;
  MemDC(int w, int h, COLORREF fill = RGB(255, 255, 255)) {
    // The screen DC is the reference for the bitmap format. A bitmap made compatible with the
    // fresh memory DC would be monochrome, since that DC still holds its 1 x 1 one-bit bitmap.
    HDC screen = gdi::CreateScreenDC();
    dc = CreateCompatibleDC(screen);
    bm = CreateCompatibleBitmap(screen, w, h);
    DeleteDC(screen);
    old = SelectObject(dc, bm);
    HBRUSH b = CreateSolidBrush(fill);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  ~MemDC() {
    // Order matters: deselecting first releases the bitmap, so the DeleteObject that follows can
    // succeed.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
};

}  // namespace

TEST(GdiDC, NewMemoryDCHasDocumentedDefaults) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetGraphicsMode(dc), GM_COMPATIBLE);
  // The initial bitmap is 1 x 1 monochrome.
  BITMAP b{};
  // GetObjectW returns the number of bytes it wrote, so equality with the struct size shows that
  // every field of `b` was filled before the checks below read them.
  ASSERT_EQ(GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof(b), &b),
            static_cast<int>(sizeof(b)));
  EXPECT_EQ(b.bmWidth, 1);
  EXPECT_EQ(b.bmHeight, 1);
  EXPECT_EQ(b.bmBitsPixel, 1);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);  // the display's, not the bitmap's
  // A bitmap compatible with it is monochrome too.
  HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
  ASSERT_EQ(GetObjectW(mono, sizeof(b), &b), static_cast<int>(sizeof(b)));
  EXPECT_EQ(b.bmBitsPixel, 1);
  DeleteObject(mono);
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiDC, ScreenDeviceCaps) {
  HDC s = gdi::CreateScreenDC();
  // The size is set after the DC was made and without naming it, so HORZRES and VERTRES have to be
  // looked up at query time, not stored when the DC is created.
  gdi::SetScreenSize(1280, 720);
  const struct {
    int index, value;
  } caps[] = {{LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {BITSPIXEL, 32}, {PLANES, 1},
              {SIZEPALETTE, 0}, {HORZRES, 1280},  {VERTRES, 720}};
  for (const auto& c : caps) EXPECT_EQ(GetDeviceCaps(s, c.index), c.value) << c.index;
  // RASTERCAPS is a bit mask, so single capabilities are masked out: blitting is offered, a
  // palette is not, in line with the SIZEPALETTE of 0 above.
  EXPECT_NE(GetDeviceCaps(s, RASTERCAPS) & RC_BITBLT, 0);
  EXPECT_EQ(GetDeviceCaps(s, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(ResetDCW(s, nullptr), nullptr);
  EXPECT_TRUE(GdiFlush());
  DeleteDC(s);
}

TEST(GdiDC, SelectObjectReturnsPreviousAndDeleteRefusesSelected) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  EXPECT_EQ(SelectObject(dc, red), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, blue), GetStockObject(WHITE_BRUSH));
  EXPECT_FALSE(DeleteObject(red));  // still selected
  // SelectObject hands back the pen it replaces. Only after this swap is `red` out of the DC,
  // which is what lets the next DeleteObject succeed where the earlier one failed.
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), red);
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_FALSE(DeleteObject(red));  // already gone
  // A handle that has been deleted must be recognised as dead: selecting it returns null instead
  // of the previous pen.
  EXPECT_EQ(SelectObject(dc, red), nullptr);
  // Stock objects survive deletion.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(blue);
  // A bitmap lives in one DC at a time.
  HDC other = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(4, 4, 1, 1, nullptr);
  HGDIOBJ first = SelectObject(dc, bm);
  EXPECT_NE(first, nullptr);
  // The bitmap is still in `dc`, so the second select fails with null, and deleting the bitmap is
  // refused for the same reason. Putting `first` back into `dc` lifts both limits.
  EXPECT_EQ(SelectObject(other, bm), nullptr);
  EXPECT_FALSE(DeleteObject(bm));
  SelectObject(dc, first);
  EXPECT_NE(SelectObject(other, bm), nullptr);
  DeleteDC(other);  // deleting the DC frees the bitmap for deletion
  EXPECT_TRUE(DeleteObject(bm));
  DeleteDC(dc);
}

TEST(GdiDC, GetObjectDescribesPensBrushesFonts) {
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  LOGPEN lp{};
  ASSERT_EQ(GetObjectW(pen, sizeof(lp), &lp), static_cast<int>(sizeof(lp)));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
  // The width of a LOGPEN is a POINT, and the pen width is carried in x.
  EXPECT_EQ(lp.lopnWidth.x, 1);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  LOGBRUSH lb{};
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(9, 8, 7));
  ASSERT_EQ(GetObjectW(hatch, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
  EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
  LOGFONTW lf{};
  // A negative height asks for a character height rather than a cell height, so the sign has to
  // survive the round trip through the font object.
  lf.lfHeight = -12;
  lf.lfWeight = FW_BOLD;
  HFONT font = CreateFontIndirectW(&lf);
  LOGFONTW back{};
  ASSERT_EQ(GetObjectW(font, sizeof(back), &back), static_cast<int>(sizeof(back)));
  EXPECT_EQ(back.lfHeight, -12);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(GetObjectW(pen, 2, &lp), 0);  // too small a buffer
  DeleteObject(pen);
  DeleteObject(hatch);
  DeleteObject(font);
}

TEST(GdiDC, SurfaceDCDrawsAtOriginClippedToVisibleRegion) {
  Surface s(40, 30, 0x000000);
  // Empties whatever damage the new surface has recorded, so that the rectangle taken after the
  // fill comes from the fill alone.
  s.TakeDamage();
  Region visible(RECT{10, 10, 30, 25});
  // Punches a 5 x 5 hole into the 20 x 15 area, leaving 300 - 25 = 275 visible pixels in a shape
  // that a single clip rectangle could not reproduce.
  visible.Subtract(RECT{15, 15, 20, 20});
  HDC dc = gdi::CreateSurfaceDC(&s, POINT{10, 5}, visible);
  ASSERT_NE(dc, nullptr);
  // With the origin at (10, 5) this covers surface x -90..110 and y -95..105, more than the whole
  // surface, so the visible region alone decides what turns white.
  RECT all{-100, -100, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(s.Get(x, y), visible.Contains(x, y) ? 0xFFFFFFu : 0u) << x << "," << y;
  // Damage is the bounding box of what was really painted: the fill rectangle is cut down to the
  // visible region, and the hole does not show in the box.
  const RECT dmg = s.TakeDamage();
  EXPECT_EQ(dmg.left, 10);
  EXPECT_EQ(dmg.top, 10);
  EXPECT_EQ(dmg.right, 30);
  EXPECT_EQ(dmg.bottom, 25);
  // Device 0,0 is surface (10, 5).
  EXPECT_EQ(SetPixel(dc, 2, 6, RGB(255, 0, 0)), RGB(255, 0, 0));
  // Device (2, 6) plus the origin (10, 5) gives surface (12, 11). The surface keeps colours as
  // 0xRRGGBB while a COLORREF has red in the low byte, so the same red is 0xFF0000 here and
  // 0x0000FF in GDI calls.
  EXPECT_EQ(s.Get(12, 11), 0xFF0000u);
  EXPECT_EQ(GetPixel(dc, 2, 6), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);  // surface (10, 5) is not visible
  // Moving the origin and the visible region.
  gdi::SetSurfaceDCOrigin(dc, POINT{0, 0});
  gdi::SetSurfaceDCVisible(dc, Region(RECT{0, 0, 5, 5}));
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 5);
  EXPECT_EQ(SetPixel(dc, 1, 1, RGB(0, 255, 0)), RGB(0, 255, 0));
  EXPECT_EQ(s.Get(1, 1), 0x00FF00u);
  // x = 6 lies beyond the new right edge of 5, so nothing is drawn and the call reports
  // CLR_INVALID instead of a colour.
  EXPECT_EQ(SetPixel(dc, 6, 1, RGB(0, 255, 0)), CLR_INVALID);
  gdi::DCTarget t;
  ASSERT_TRUE(gdi::GetDCTarget(dc, &t));
  EXPECT_EQ(t.surface, &s);
  EXPECT_EQ(t.bits_per_pixel, 32);
  EXPECT_TRUE(t.clip.SameAs(Region(RECT{0, 0, 5, 5})));
  EXPECT_TRUE(gdi::ReleaseSurfaceDC(dc));
}

TEST(GdiDC, ClipRegionAndViewportOrigin) {
  MemDC m(20, 20, RGB(0, 0, 0));
  SetViewportOrgEx(m.dc, 5, 5, nullptr);
  // Logical rectangles move with the origin; the clip region is kept in device units.
  EXPECT_EQ(IntersectClipRect(m.dc, 0, 0, 10, 10), SIMPLEREGION);  // device 5..15
  EXPECT_EQ(ExcludeClipRect(m.dc, 2, 2, 4, 4), COMPLEXREGION);     // device 7..9
  RECT box{};
  // The box comes back in logical units: device 5..15 less the origin of 5 is 0..10. The return
  // value describes the region, which has a hole, not the box.
  EXPECT_EQ(GetClipBox(m.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 10);
  RECT all{-50, -50, 50, 50};
  FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Clip and origin are both reset before reading back. GetPixel goes through them too, so clipped
  // pixels would read as CLR_INVALID and the rest would be shifted by 5.
  SelectClipRgn(m.dc, nullptr);
  SetViewportOrgEx(m.dc, 0, 0, nullptr);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool in = x >= 5 && x < 15 && y >= 5 && y < 15 && !(x >= 7 && x < 9 && y >= 7 && y < 9);
      EXPECT_EQ(GetPixel(m.dc, x, y), in ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x << "," << y;
    }
  // A selected region is copied: changing it later does not change the clip.
  HRGN rgn = CreateRectRgn(0, 0, 3, 3);
  EXPECT_EQ(SelectClipRgn(m.dc, rgn), SIMPLEREGION);
  SetRectRgn(rgn, 0, 0, 20, 20);
  EXPECT_EQ(GetClipBox(m.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 3);
  DeleteObject(rgn);
}

TEST(GdiDC, SaveAndRestoreState) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 1, 1));
  const int saved = SaveDC(dc);
  EXPECT_EQ(saved, 1);
  SelectObject(dc, pen);
  SetTextColor(dc, RGB(9, 9, 9));
  IntersectClipRect(dc, 0, 0, 1, 1);
  // A negative argument counts back from the latest save, so -1 undoes the one SaveDC above; the
  // call further down uses the absolute level 1 instead.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  // Deleting succeeds because restoring the state also took the pen out of the DC.
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(RestoreDC(dc, 1));  // nothing saved any more
  DeleteDC(dc);
}

// The canvas switches colour management off before it paints; on or off, colours pass as they
// are, and the DC answers what was set.
TEST(GdiDC, IcmModeIsRememberedAndChangesNoColour) {
  MemDC m(4, 1);
  EXPECT_EQ(SetICMMode(m.dc, ICM_QUERY), ICM_OFF);
  const COLORREF colour = RGB(12, 200, 99);
  // ICM_ON comes first so that the next mode has something to switch off: ICM_DONE_OUTSIDEDC is
  // accepted but reads back as ICM_OFF. The loop ends on ICM_OFF, the state that SaveDC then
  // records.
  for (int mode : {ICM_ON, ICM_DONE_OUTSIDEDC, ICM_OFF}) {
    EXPECT_NE(SetICMMode(m.dc, mode), 0) << mode;
    EXPECT_EQ(SetICMMode(m.dc, ICM_QUERY), mode == ICM_ON ? ICM_ON : ICM_OFF) << mode;
    SetPixel(m.dc, 1, 0, colour);
    EXPECT_EQ(GetPixel(m.dc, 1, 0), colour) << mode;
  }
  const int saved = SaveDC(m.dc);
  SetICMMode(m.dc, ICM_ON);
  RestoreDC(m.dc, saved);
  EXPECT_EQ(SetICMMode(m.dc, ICM_QUERY), ICM_OFF);
  // Clears the thread's error value so that the code read below can only come from the rejected
  // mode 7.
  SetLastError(0);
  EXPECT_EQ(SetICMMode(m.dc, 7), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(SetICMMode(nullptr, ICM_OFF), 0);
}

TEST(GdiDC, RegionCalls) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  // CombineRgn writes into an existing region, so `r` starts out empty and is overwritten for each
  // case.
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  // Both squares cover 100 pixels and share 5..10 in each direction, 25 pixels. OR is 100 + 100 -
  // 25 = 175, XOR is 175 - 25 = 150, and DIFF is 100 - 25 = 75.
  const struct {
    int mode, type;
    long long area;
  } cases[] = {{RGN_AND, SIMPLEREGION, 25},
               {RGN_OR, COMPLEXREGION, 175},
               {RGN_XOR, COMPLEXREGION, 150},
               {RGN_DIFF, COMPLEXREGION, 75},
               {RGN_COPY, SIMPLEREGION, 100}};
  for (const auto& c : cases) {
    EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.type) << c.mode;
    long long area = 0;
    // The scan goes one pixel beyond the union 0..15 on every side, so a region that spills over
    // its edges gives too large a count.
    for (int y = -1; y < 16; ++y)
      for (int x = -1; x < 16; ++x) area += PtInRegion(r, x, y) ? 1 : 0;
    EXPECT_EQ(area, c.area) << c.mode;
  }
  RECT inside{2, 2, 3, 3}, outside{20, 20, 30, 30};
  EXPECT_TRUE(RectInRegion(a, &inside));
  EXPECT_FALSE(RectInRegion(a, &outside));
  RECT box{};
  EXPECT_EQ(GetRgnBox(b, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.bottom, 15);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(r);
}

// What GDI+ is given: the pixel memory, its row order, the origin offset and the clip.
TEST(GdiDC, TargetOfABottomUpDibSection) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 4;
  // A positive height makes the DIB bottom-up, with the last row of the picture first in memory.
  info.bmiHeader.biHeight = 3;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  SetViewportOrgEx(dc, 1, 0, nullptr);
  IntersectClipRect(dc, 0, 0, 2, 2);
  gdi::DCTarget t;
  ASSERT_TRUE(gdi::GetDCTarget(dc, &t));
  EXPECT_EQ(t.bits_per_pixel, 32);
  // A row is 4 pixels of 4 bytes, 16 bytes. The pitch is negative because the next row down lies
  // at a lower address.
  EXPECT_EQ(t.pitch, -16);
  EXPECT_EQ(t.bits, static_cast<uint8_t*>(bits) + 2 * 16);  // the top row is last in memory
  EXPECT_EQ(t.logical_offset.x, 1);
  EXPECT_EQ(t.surface, nullptr);
  // The target's clip is in device units: the logical rectangle 0..2 moves right by the viewport
  // origin of 1 and becomes 1..3, while y is unchanged.
  EXPECT_TRUE(t.clip.SameAs(Region(RECT{1, 0, 3, 2})));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(GdiDC, ResetStateAndRetargetSurfaceDC) {
  Surface a(4, 4), b(8, 8);
  // The visible region is far larger than either surface, so it never limits the drawing below;
  // only the bounds of the current surface do.
  HDC dc = gdi::CreateSurfaceDC(&a, POINT{0, 0}, Region(RECT{0, 0, 100, 100}));
  SetTextColor(dc, RGB(1, 2, 3));
  SetViewportOrgEx(dc, 3, 3, nullptr);
  SaveDC(dc);
  EXPECT_TRUE(gdi::ResetDCState(dc));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  POINT org{};
  GetViewportOrgEx(dc, &org);
  EXPECT_EQ(org.x, 0);
  EXPECT_FALSE(RestoreDC(dc, -1));  // the saved states went with the reset
  EXPECT_TRUE(gdi::SetSurfaceDCSurface(dc, &b));
  // (6, 6) is outside the 4 x 4 surface `a` but inside `b`. It also relies on the reset: with the
  // viewport origin still at 3 the pixel would fall on (9, 9), outside 8 x 8.
  SetPixel(dc, 6, 6, RGB(255, 0, 0));
  EXPECT_EQ(b.Get(6, 6), 0xFF0000u);
  // Drawing follows a surface that grows under the DC.
  b.Resize(12, 12);
  // (10, 10) lies beyond the old 8 x 8 bounds, so the DC cannot go by a size noted when `b` was
  // attached.
  SetPixel(dc, 10, 10, RGB(0, 0, 255));
  EXPECT_EQ(b.Get(10, 10), 0x0000FFu);
  EXPECT_TRUE(gdi::ReleaseSurfaceDC(dc));
  // The handle is asked about after its release and must no longer count as a surface DC.
  EXPECT_FALSE(gdi::IsSurfaceDC(dc));
}
