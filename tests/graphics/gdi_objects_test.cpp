// GDI object wrappers and the select slots of a ZDC.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/mixed_string.h"
#include "graphics/cleanup_chain.h"
#include "graphics/gdi_failure.h"
#include "graphics_test_util.h"

using gtest_graphics::Canvas;

TEST(GdiObjects, EmptyWrappersHoldStockObjects) {
  ZPen pen;
  ZBrush brush;
  ZFont font;
  EXPECT_EQ(pen.Handle(), GetStockObject(NULL_PEN));
  EXPECT_EQ(brush.Handle(), GetStockObject(NULL_BRUSH));
  EXPECT_EQ(font.Handle(), GetStockObject(SYSTEM_FONT));
  EXPECT_FALSE(pen.IsOwned());
}

// Width-1 pens in the five greys and brushes in the five greys are stock or shared objects:
// never owned, never deleted, one handle for all.
TEST(GdiObjects, GreyPensAndBrushesAreSharedOrStock) {
  InitSharedGdiObjects();
  const int live = GdiCounters().liveHandles;
  struct Case {
    COLORREF colour;
    HGDIOBJ pen, brush;
  } cases[] = {
      {0x000000, GetStockObject(BLACK_PEN), GetStockObject(BLACK_BRUSH)},
      {0xFFFFFF, GetStockObject(WHITE_PEN), GetStockObject(WHITE_BRUSH)},
      {0xC0C0C0, GetSharedPen(0xC0C0C0), GetStockObject(LTGRAY_BRUSH)},
      {0x808080, GetSharedPen(0x808080), GetStockObject(GRAY_BRUSH)},
      {0x404040, GetSharedPen(0x404040), GetStockObject(DKGRAY_BRUSH)},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.pen, nullptr);
    {
      ZPen a(1, c.colour), b(1, c.colour);
      ZBrush brush(c.colour);
      EXPECT_EQ(a.Handle(), c.pen) << std::hex << c.colour;
      EXPECT_EQ(b.Handle(), a.Handle());
      EXPECT_FALSE(a.IsOwned());
      EXPECT_EQ(brush.Handle(), c.brush);
      EXPECT_FALSE(brush.IsOwned());
    }
    EXPECT_EQ(GetObjectType(c.pen), static_cast<DWORD>(OBJ_PEN));
    EXPECT_EQ(GetObjectType(c.brush), static_cast<DWORD>(OBJ_BRUSH));
  }
  EXPECT_EQ(GdiCounters().liveHandles, live);
  // Any other colour or width is a handle of its own.
  {
    ZPen wide(2, 0x808080);
    ZBrush red(0x0000FF);
    EXPECT_TRUE(wide.IsOwned());
    EXPECT_NE(wide.Handle(), GetSharedPen(0x808080));
    EXPECT_TRUE(red.IsOwned());
    EXPECT_EQ(GdiCounters().liveHandles, live + 2);
  }
  EXPECT_EQ(GdiCounters().liveHandles, live);
}

TEST(GdiObjects, SharedPensGoWithTheCleanupChain) {
  InitSharedGdiObjects();
  HPEN shared = GetSharedPen(0x808080);
  ASSERT_NE(shared, nullptr);
  RunCleanupChain(nullptr);
  EXPECT_EQ(GetSharedPen(0x808080), nullptr);
  EXPECT_EQ(GetObjectType(shared), 0u);
}

TEST(GdiObjects, FontFaceIsCutToTheField) {
  struct Case {
    const char* face;
    const char* expected;
  } cases[] = {
      {"", "Arial"},
      {"DejaVu Sans", "DejaVu Sans"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
  };
  for (const Case& c : cases) {
    ZFont font(ZStr(c.face), 12);
    ASSERT_NE(font.Handle(), nullptr);
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(font.Handle(), sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    std::string got;
    for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) got += static_cast<char>(lf.lfFaceName[i]);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
  }
}

TEST(DeviceContext, AcquireSetsTheDrawingState) {
  Canvas c(8, 8);
  HDC hdc = c.dc.m_hdc;
  EXPECT_EQ(GetBkMode(hdc), TRANSPARENT);
  EXPECT_EQ(GetTextAlign(hdc), static_cast<UINT>(TA_BASELINE));
  EXPECT_EQ(GetGraphicsMode(hdc), GM_ADVANCED);
  EXPECT_EQ(c.dc.Kind(), ZDC::kKindCreated);
  EXPECT_EQ(c.dc.m_savedPen, GetStockObject(BLACK_PEN));
}

// An unchanged wrapper already in its slot is not selected again; a re-made one is.
TEST(DeviceContext, SelectingTwiceSelectsOnceAndRenewedHandlesAgain) {
  Canvas c(8, 8);
  HDC hdc = c.dc.m_hdc;
  ZPen pen(3, 0x0000FF);
  c.dc.SelectObject(pen);
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), pen.Handle());
  EXPECT_EQ(pen.m_owner, &c.dc);
  EXPECT_FALSE(pen.IsRenewed());
  // Behind the wrapper's back: a second select of the unchanged wrapper makes no call.
  SelectObject(hdc, GetStockObject(WHITE_PEN));
  c.dc.SelectObject(pen);
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), GetStockObject(WHITE_PEN));
  SelectObject(hdc, pen.Handle());
  // Re-made: the old handle leaves the DC first, the new one is selected.
  ASSERT_TRUE(pen.Create(4, 0x00FF00));
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), GetStockObject(BLACK_PEN));
  c.dc.SelectObject(pen);
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), pen.Handle());
  EXPECT_EQ(c.dc.SlotColour(kSlotPen), 0x00FF00u);
}

TEST(DeviceContext, DestroyedWrapperLeavesTheInitialObject) {
  Canvas c(8, 8);
  HDC hdc = c.dc.m_hdc;
  HGDIOBJ initialBrush = GetCurrentObject(hdc, OBJ_BRUSH);
  {
    ZBrush brush(0x123456);
    ZPen pen(2, 0x654321);
    c.dc.SelectObject(brush);
    c.dc.SelectObject(pen);
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_BRUSH), brush.Handle());
    EXPECT_EQ(c.dc.SlotObject(kSlotBrush), &brush);
  }
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_BRUSH), initialBrush);
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(c.dc.SlotObject(kSlotBrush), nullptr);
  EXPECT_EQ(c.dc.SlotInitial(kSlotBrush), initialBrush);
}

TEST(DeviceContext, DeselectAllPutsEveryInitialObjectBack) {
  Canvas c(8, 8);
  HDC hdc = c.dc.m_hdc;
  ZPen pen(2, 0x0000FF);
  ZBrush brush(0x00FF00);
  ZFont font(ZStr("Arial"), 10);
  for (ZGDIOBJ* o : {static_cast<ZGDIOBJ*>(&pen), static_cast<ZGDIOBJ*>(&brush),
                     static_cast<ZGDIOBJ*>(&font)})
    c.dc.SelectObject(o);
  c.dc.DeselectAll(0);
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  for (ZGDIOBJ* o : {static_cast<ZGDIOBJ*>(&pen), static_cast<ZGDIOBJ*>(&brush),
                     static_cast<ZGDIOBJ*>(&font)})
    EXPECT_EQ(o->m_owner, nullptr);
  // The memory DC keeps its bitmap through a deselect-all.
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_BITMAP), c.dib.Handle());
}

// A wrapper selected into a second DC stays owned by the first; releasing it puts the first
// DC's initial object back.
TEST(DeviceContext, WrapperInTwoDCsKeepsItsFirstOwner) {
  Canvas a(4, 4), b(4, 4);
  auto pen = std::make_unique<ZPen>(2, 0x0000FF);
  a.dc.SelectObject(pen.get());
  b.dc.SelectObject(pen.get());
  EXPECT_EQ(pen->m_owner, &a.dc);
  ZPen other(3, 0x00FF00);
  b.dc.SelectObject(other);
  EXPECT_EQ(pen->m_owner, &a.dc);
  pen.reset();
  EXPECT_EQ(GetCurrentObject(a.dc.m_hdc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(b.dc.m_hdc, OBJ_PEN), other.Handle());
}

TEST(DeviceContext, FailedDeleteIsReportedAndTheHandleDropped) {
  Canvas c(4, 4);
  HDC raw = CreateCompatibleDC(nullptr);
  const int before = GdiFailureCount();
  HGDIOBJ kept;
  {
    ZPen pen(5, 0x0000FF);
    kept = pen.Handle();
    // Selected where the wrapper cannot see it: DeleteObject refuses.
    SelectObject(raw, kept);
  }
  EXPECT_EQ(GdiFailureCount(), before + 1);
  EXPECT_STREQ(LastGdiFailure().source, "zgdiobj");
  EXPECT_EQ(LastGdiFailure().line, 69);
  EXPECT_EQ(LastGdiFailure().code, 0x2001);
  SelectObject(raw, GetStockObject(BLACK_PEN));
  DeleteObject(kept);
  DeleteDC(raw);
}

TEST(DeviceContext, ReleaseGivesTheHdcBackByKind) {
  const int live = GdiCounters().liveDCs;
  ZMemDC mem;
  ASSERT_TRUE(mem.CreateCompatible(nullptr));
  EXPECT_EQ(GdiCounters().liveDCs, live + 1);
  EXPECT_TRUE(mem.Release());
  EXPECT_EQ(mem.m_hdc, nullptr);
  EXPECT_EQ(GdiCounters().liveDCs, live);
  EXPECT_FALSE(mem.Release());
  ZDC none;
  EXPECT_FALSE(none.Release());
  EXPECT_FALSE(none.ResetDevMode(nullptr));
}

// Wrappers selected while the DC was GDI+ attached are forgotten by the slots when the
// attachment goes; they must not keep a pointer to the DC (which may go first).
class DeviceContextGdiplus : public gtest_graphics::GdiplusFixture {};

TEST_F(DeviceContextGdiplus, WrapperOutlivesItsDcAfterAnAttachment) {
  auto pen = std::make_unique<ZPen>(2, 0x0000FF);
  {
    auto canvas = std::make_unique<Canvas>(4, 4);
    {
      ZGdiplusMode gdiplus(&canvas->dc);
      canvas->dc.SelectObject(pen.get());
      EXPECT_EQ(pen->m_owner, &canvas->dc);
    }
    EXPECT_EQ(pen->m_owner, nullptr);
  }
  pen.reset();
}

TEST_F(DeviceContextGdiplus, AttachmentDeselectsAndGivesTheStateBack) {
  Canvas c(8, 8);
  ZBrush brush(0x00FF00);
  c.dc.SelectObject(brush);
  {
    ZGdiplusMode g(&c.dc);
    EXPECT_EQ(c.dc.Gdiplus(), &g);
    EXPECT_EQ(brush.m_owner, nullptr);
    EXPECT_EQ(GetCurrentObject(c.dc.m_hdc, OBJ_BITMAP), c.dib.Handle());
    Gdiplus::SmoothingMode mode;
    Gdiplus::DllExports::GdipGetSmoothingMode(g.m_graphics, &mode);
    EXPECT_EQ(mode, Gdiplus::SmoothingModeHighQuality);
  }
  EXPECT_EQ(c.dc.Gdiplus(), nullptr);
  EXPECT_EQ(GetCurrentObject(c.dc.m_hdc, OBJ_BITMAP), c.dib.Handle());
  EXPECT_EQ(GetBkMode(c.dc.m_hdc), TRANSPARENT);
}

// GDI drawing inside a ZTempGDIMode lands between the GDI+ drawing before and after it.
TEST_F(DeviceContextGdiplus, TempGdiModeKeepsTheOrder) {
  Canvas c(12, 4);
  ZGdiplusMode g(&c.dc);
  gtest_graphics::GdipTools red(0x0000FF), green(0x00FF00);
  Gdiplus::DllExports::GdipSetSmoothingMode(g.m_graphics, Gdiplus::SmoothingModeNone);
  g.m_brush = red.brush;
  g.m_pen = red.pen;
  Gdiplus::DllExports::GdipFillRectangleI(g.m_graphics, red.brush, 0, 0, 8, 4);
  {
    ZTempGDIMode gdi(&c.dc);
    EXPECT_EQ(c.dc.Gdiplus(), nullptr);
    ASSERT_NE(gdi.m_hdc, nullptr);
    ZBrush blue(0xFF0000);
    gdi.SelectObject(blue);
    gdi.FillRect(2, 0, 9, 3);  // GDI path on the lent HDC
  }
  EXPECT_EQ(c.dc.Gdiplus(), &g);
  Gdiplus::DllExports::GdipFillRectangleI(g.m_graphics, green.brush, 6, 0, 6, 4);
  EXPECT_EQ(c.At(0, 1), 0x0000FFu);
  EXPECT_EQ(c.At(3, 1), 0xFF0000u);
  EXPECT_EQ(c.At(8, 1), 0x00FF00u);
  // Primitives on the DC take the GDI+ path again: a line sets both end points.
  c.Fill(0xFFFFFF);
  g.m_pen = red.pen;
  c.dc.DrawLine(0, 2, 10, 2);
  int n = 0;
  for (int x = 0; x < 12; ++x) n += c.At(x, 2) == 0x0000FF;
  EXPECT_EQ(n, 11);
}

TEST_F(DeviceContextGdiplus, TempGdiModeWithoutAttachmentBorrowsNothing) {
  Canvas c(4, 4);
  ZTempGDIMode gdi(&c.dc);
  EXPECT_EQ(gdi.m_hdc, nullptr);
  EXPECT_FALSE(gdi.Restore());
}

// A DC whose device cannot take the new mode gives its HDC up.
TEST(DeviceContext, FailedResetGivesTheHdcUp) {
  ZMemDC mem;
  ASSERT_TRUE(mem.CreateCompatible(nullptr));
  const int live = GdiCounters().liveDCs;
  alignas(8) unsigned char devmode[256] = {};
  EXPECT_FALSE(mem.ResetDevMode(reinterpret_cast<const DEVMODEW*>(devmode)));
  EXPECT_EQ(mem.m_hdc, nullptr);
  EXPECT_EQ(GdiCounters().liveDCs, live - 1);
}

// A bitmap lives in one DC at a time: a second DC that is refused the handle keeps its slot.
TEST(DeviceContext, RefusedBitmapLeavesTheSlotAlone) {
  Canvas a(4, 4);
  ZMemDC b;
  ASSERT_TRUE(b.CreateCompatible(nullptr));
  HGDIOBJ initial = GetCurrentObject(b.m_hdc, OBJ_BITMAP);
  b.SelectObject(a.dib);
  EXPECT_EQ(b.SlotObject(kSlotBitmap), nullptr);
  EXPECT_EQ(GetCurrentObject(b.m_hdc, OBJ_BITMAP), initial);
  EXPECT_EQ(a.dib.m_owner, &a.dc);
}
