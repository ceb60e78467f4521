// ZScrollBar painting: arrows, track, page areas and thumb in index order into one off-screen
// image, copied 1:1. The arrow glyphs, drawn with GDI+, come last in one attachment: they lie
// inside the arrow buttons, which nothing else overlaps.
#include "graphics/device_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/offscreen.h"
#include "toolkit/scroll_bar.h"

namespace {

// Edges are inclusive, so left == right is still one pixel wide and gets painted.
bool IsEmptyRect(const ZRect& r) { return r.right < r.left || r.bottom < r.top; }

void LineInColour(ZDC* dc, COLORREF colour, int x1, int y1, int x2, int y2) {
  ZPen pen(1, colour);
  dc->SelectObject(pen);
  dc->DrawLine(x1, y1, x2, y2);
}

}  // namespace

void ZScrollBar::PaintArrow(ZDC* dc, int part, bool canScroll) {
  const ZRect& r = m_parts[part];
  if (!canScroll) {
    FillWithSlot(dc, 24, r);
    return;
  }
  const int face = (m_widgetState & kHover) ? 36 : 30;
  // The pressed part number also follows the pointer while no button is down, so IsPressed has to
  // be asked too.
  if (IsPressed() && m_pressedPart == part) dc->DrawSunkenBox(r, face, 1, 1);
  else if (m_widgetState & kHover) dc->DrawSunkenBox(r, face, 0, 1);
  else FillWithSlot(dc, 30, r);
}

void ZScrollBar::PaintArrowGlyph(ZDC* dc, int part) {
  const ZRect& r = m_parts[part];
  // Centres a box of 6 pixels: a button at 200..215 is 16 wide, so the glyph takes 205..210.
  const int gx = r.left + (r.Width() - 6) / 2;
  const int gy = r.top + (r.Height() - 6) / 2;
  const bool back = part < 3;
  int flags = IsHorizontal() ? (back ? 0 : 1) : (back ? 2 : 3);
  // Parts 0 to 2 point back and 3 to 5 forward, so the remainder is the pair. Part 4 of a vertical
  // bar is the forward arrow of pair 1: 3 | 0x200 = 0x203.
  const int pair = part % 3;
  if (pair == 1) flags |= 0x200;  // page arrows: double
  if (pair == 2) flags |= 0x100;  // start and end arrows: with a bar
  dc->DrawArrowGlyph(flags, gx, gy, gx + 5, gy + 5);
}

void ZScrollBar::DrawThumbGrip(ZDC* dc, const ZRect& r) {
  dc->DrawSunkenBox(r, 32, 0, 0);
  const COLORREF light = GetUiColor(55);
  const COLORREF dark = RGB(64, 64, 64);
  if (IsHorizontal()) {
    const int middle = (r.left + r.right) / 2;
    // Three grooves 4 pixels apart, each a light line with a dark one next to it: light at -5, -1
    // and +3 from the middle, dark at -4, 0 and +4.
    for (int k = -1; k <= 1; ++k) {
      const int x = middle + 4 * k - 1;
      LineInColour(dc, light, x, r.top + 5, x, r.bottom - 4);
      LineInColour(dc, dark, x + 1, r.top + 5, x + 1, r.bottom - 4);
    }
  } else {
    const int middle = (r.top + r.bottom) / 2;
    for (int k = -1; k <= 1; ++k) {
      const int y = middle + 4 * k - 1;
      LineInColour(dc, light, r.left + 5, y, r.right - 4, y);
      LineInColour(dc, dark, r.left + 5, y + 1, r.right - 4, y + 1);
    }
  }
}

void ZScrollBar::Paint(ZDC* target) {
  if (!(m_widgetState & kInitialBit) || !target) return;
  const ZRect inner = GetInnerRect();
  ZOffscreen image;
  // If no image can be had, the target keeps what it shows.
  if (!image.Begin(target, inner.Width(), inner.Height())) return;
  ZDC* dc = image.Dc();
  const bool canScroll = IsEnabled() && CanScroll();
  for (int part = 0; part < kPartCount; ++part) {
    const ZRect& r = m_parts[part];
    if (IsEmptyRect(r)) continue;
    switch (part) {
      case kPartTrack: FillWithSlot(dc, canScroll ? 30 : 24, r); break;
      case kPartPageBackArea:
      case kPartPageForwardArea:
        // Only a pressed area is filled; otherwise the track painted just before shows through.
        if (IsPressed() && m_pressedPart == part) FillWithSlot(dc, 62, r);
        break;
      case kPartThumb:
        if (canScroll) {
          // Filled one pixel inside, leaving the edge to the box DrawThumbGrip draws next.
          FillWithSlot(dc, (m_widgetState & kHover) ? 36 : 32, ZRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
          DrawThumbGrip(dc, r);
        } else {
          FillWithSlot(dc, 24, r);
        }
        break;
      default: PaintArrow(dc, part, canScroll); break;
    }
  }
  {
    // The block ends the GDI+ attachment before the copy, since GDI+ may hold back drawing until
    // it is flushed or released.
    ZGdiplusScope gdiplus(dc);
    gdiplus.UseSlots(canScroll ? 54 : 63, canScroll ? 60 : 63);
    for (int part = 0; part < kPartTrack; ++part)
      if (!IsEmptyRect(m_parts[part])) PaintArrowGlyph(dc, part);
  }
  image.CopyTo(target, 0, 0);
}
