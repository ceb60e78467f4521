// The UI colour table: defaults before the scheme, the scheme's slots and their objects.
#include <gtest/gtest.h>

#include "graphics/cleanup_chain.h"
#include "graphics/ui_colors.h"
#include "graphics_test_util.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

class UiColors : public gtest_graphics::GdiplusFixture {};

TEST_F(UiColors, NoTableGivesNothing) {
  EXPECT_EQ(GetUiColor(5), 0u);
  EXPECT_EQ(GetUiPen(5), nullptr);
  EXPECT_EQ(GetUiGdipBrush(5), nullptr);
}

TEST_F(UiColors, BeforeTheSchemeSlotsShowRed) {
  EnsureUiColorTable();
  ZPen* red = GetUiPen(90);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->Colour(), 0x0000FFu);
  EXPECT_EQ(GetUiPen(22), red);
  EXPECT_EQ(GetUiColor(22), 0xFAFAFAu);
  EXPECT_EQ(GetUiColor(4), 0x0000FFu);  // not a default slot: still the unset colour
  EXPECT_EQ(GetUiBrush(200), GetUiBrush(22));
  EXPECT_EQ(GetUiBrush(200)->Colour(), 0x0000FFu);
  EXPECT_EQ(GetUiColor(90), 0u);
  EXPECT_EQ(GetUiColor(-1), 0u);
  ARGB argb = 0;
  ASSERT_EQ(GdipGetPenColor(GetUiGdipPen(-3), &argb), Ok);
  EXPECT_EQ(argb, 0xFFFF0000u);
  // A second call keeps the table.
  ZUiColorTable* table = GetUiColorTable();
  EnsureUiColorTable();
  EXPECT_EQ(GetUiColorTable(), table);
}

TEST_F(UiColors, SchemeMakesTheObjectsTheFlagsAskFor) {
  ApplyUiColorScheme();
  ZUiColorTable* t = GetUiColorTable();
  ASSERT_NE(t, nullptr);
  for (int slot = 0; slot < kUiColorSlots; ++slot) {
    const uint8_t f = GetUiSlotFlags(slot);
    EXPECT_EQ(GetUiPen(slot) != t->m_defaultPen, (f & 1) != 0) << slot;
    EXPECT_EQ(GetUiGdipPen(slot) != t->m_defaultGdipPen, (f & 1) != 0) << slot;
    EXPECT_EQ(GetUiBrush(slot) != t->m_defaultBrush, (f & 2) != 0) << slot;
    EXPECT_EQ(GetUiGdipBrush(slot) != t->m_defaultGdipBrush, (f & 2) != 0) << slot;
    if (f & 1) {
      EXPECT_EQ(GetUiPen(slot)->Colour(), GetUiColor(slot)) << slot;
      ARGB argb = 0;
      GdipGetPenColor(GetUiGdipPen(slot), &argb);
      EXPECT_EQ(argb, ArgbFromColorref(GetUiColor(slot))) << slot;
    }
    if (f & 2) {
      ARGB argb = 0;
      GdipGetSolidFillColor(GetUiGdipBrush(slot), &argb);
      EXPECT_EQ(argb, ArgbFromColorref(GetUiColor(slot))) << slot;
    }
  }
  struct Case {
    int slot;
    uint8_t flags;
    COLORREF colour;
  } cases[] = {
      {0, 1, 0xFFFFFF},  {12, 3, 0xB4B4FF}, {13, 0, 0x000000}, {14, 0, 0x0000FF},
      {21, 1, 0xF0F0F0}, {24, 3, 0xF0F0F0}, {28, 1, 0xAACCAA}, {33, 1, 0x6E6E6E},
      {34, 3, 0x8EDBFF}, {37, 3, 0x3C963C}, {42, 0, 0x000000}, {43, 3, 0xDCDCC8},
      {44, 3, 0xF0F0DC}, {48, 1, 0xE6E6E6}, {53, 3, 0x828282}, {54, 3, 0x464646},
      {70, 3, 0x8C8C8C}, {82, 0, 0x404040}, {85, 1, 0xFF0000}, {86, 3, 0xFFD7AD},
      {88, 1, 0x000000}, {89, 0, 0x0000FF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetUiSlotFlags(c.slot), c.flags) << c.slot;
    EXPECT_EQ(GetUiColor(c.slot), c.colour) << c.slot;
  }
  // The five greys take the stock and shared objects.
  EXPECT_EQ(GetUiBrush(60)->Handle(), GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(GetUiPen(60)->Handle(), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetUiPen(62)->Handle(), GetSharedPen(0x808080));
  EXPECT_EQ(GetUiBrush(63)->Handle(), GetStockObject(LTGRAY_BRUSH));
  // Flag byte 1: a pen of its own, the red default brush.
  EXPECT_NE(GetUiPen(28), t->m_defaultPen);
  EXPECT_EQ(GetUiBrush(28), t->m_defaultBrush);
}

TEST_F(UiColors, ReleasedByTheCleanupChainWithoutTouchingStockObjects) {
  ApplyUiColorScheme();
  HGDIOBJ black = GetUiBrush(60)->Handle();
  const int live = GdiCounters().liveHandles;
  EXPECT_GT(live, 0);
  RunCleanupChain(nullptr);
  EXPECT_EQ(GetUiColorTable(), nullptr);
  EXPECT_EQ(GetObjectType(black), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(GdiCounters().liveHandles, 0);
}

// Drawing with the accessors: a slot's pen and GDI+ brush give the slot's colour.
TEST_F(UiColors, AccessorsDrawTheSlotColours) {
  ApplyUiColorScheme();
  gtest_graphics::Canvas c(6, 6);
  c.dc.SelectObject(GetUiPen(33));
  c.dc.DrawHLine(0, 5, 0);
  EXPECT_EQ(c.At(3, 0), 0x6E6E6Eu);
  ZGdiplusMode g(&c.dc);
  g.m_brush = GetUiGdipBrush(86);
  c.dc.FillRect(1, 2, 4, 4);
  EXPECT_EQ(c.At(2, 3), 0xFFD7ADu);
}

// A second scheme replaces the slot objects instead of losing the first ones (the leak check
// of the sanitizer build sees any that were dropped).
TEST_F(UiColors, SchemeTwiceKeepsOneSetOfObjects) {
  ApplyUiColorScheme();
  const int live = GdiCounters().liveHandles;
  ApplyUiColorScheme();
  EXPECT_EQ(GdiCounters().liveHandles, live);
  EXPECT_EQ(GetUiColor(70), 0x8C8C8Cu);
  RunCleanupChain(nullptr);
}
