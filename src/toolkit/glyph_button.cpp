/*
 * Paints a button in two layers: a flat or 3D face, then a centred glyph made of lines and fills.
 * SetGlyph just stores the settings and does not repaint; DrawButton reads them at the next paint,
 * sets the colour by the enabled state and hands the glyph's square to DrawGlyph.
 */
#include "toolkit/glyph_button.h"

#include "graphics/device_context.h"
#include "toolkit/offscreen.h"

ZDButton::ZDButton() = default;

void ZDButton::SetGlyph(int kind, int options, int size, int background) {
  m_glyphKind = static_cast<uint16_t>(kind);
  m_glyphOptions = static_cast<uint16_t>(options);
  m_glyphSize = static_cast<uint8_t>(size);
  m_backgroundKind = static_cast<uint8_t>(background);
}

void ZDButton::DrawButton(ZDC* dc, const ZRect& rect, ZPoint) {
  const int background = m_backgroundKind & 7;
  if ((background == kBackFlat || background == kBackFlatDark) && !IsHovered())
    FillWithSlot(dc, background == kBackFlat ? 22 : 83, rect);
  else
    DrawFace(dc, rect);
  const int kind = m_glyphKind & 0xFF;
  const bool arrow = kind <= kGlyphDown;
  // The stored size applies to arrows alone; the other glyphs are drawn in a 9-pixel square.
  const int side = arrow ? m_glyphSize : 9;
  const int shift = IsPressed() ? 1 : 0;
  // In a face 20 pixels wide, an arrow of 7 starts 6 pixels in, or 7 while pressed.
  const int left = rect.left + (rect.Width() - side) / 2 + shift;
  const int top = rect.top + (rect.Height() - side) / 2 + shift;
  ZGdiplusScope gdiplus(dc);
  gdiplus.UseColour(IsEnabled() ? RGB(0, 0, 0) : RGB(128, 128, 128));
  DrawGlyph(dc, kind, left, top, left + side - 1, top + side - 1);
}

void ZDButton::DrawGlyph(ZDC* dc, int kind, int l, int t, int r, int b) {
  switch (kind) {
    case kGlyphLeft:
    case kGlyphRight:
    case kGlyphUp:
    case kGlyphDown: {
      // The arrow kinds are paired as 0/1 and 2/3, so flipping the lowest bit reverses the arrow.
      // Renumbering them would break this.
      int direction = kind;
      // Left and right swap, up and down swap.
      if ((m_glyphOptions & kFlipWhenChecked) && IsChecked()) direction ^= 1;
      dc->DrawArrowGlyph(direction, l, t, r, b);
      break;
    }
    case kGlyphMinimize:
      dc->DrawHLine(l, r, b - 1);
      dc->DrawHLine(l, r, b);
      break;
    case kGlyphMaximize:
      dc->FrameRect(l, t, r, b);
      dc->DrawHLine(l, r, t + 1);
      break;
    case kGlyphClose:
      dc->DrawLine(l, t, r, b);
      dc->DrawLine(l + 1, t, r, b - 1);
      dc->DrawLine(r, t, l, b);
      dc->DrawLine(r - 1, t, l, b - 1);
      break;
    case kGlyphRestore: {
      dc->FrameRect(l + 2, t, r, b - 2);
      ZGdiplusMode* g = dc->Gdiplus();
      Gdiplus::GpBrush* saved = g ? g->m_brush : nullptr;
      Gdiplus::GpSolidFill* white = nullptr;
      if (g && Gdiplus::DllExports::GdipCreateSolidFill(0xFFFFFFFF, &white) == Gdiplus::Ok) g->m_brush = white;
      dc->FillRect(l, t + 2, r - 2, b);
      // The saved brush goes back before the white one is deleted, or m_brush would point to a
      // deleted brush. The white fill covers the part of the rear frame that the front frame
      // hides.
      if (g) g->m_brush = saved;
      if (white) Gdiplus::DllExports::GdipDeleteBrush(white);
      dc->FrameRect(l, t + 2, r - 2, b);
      break;
    }
    case kGlyphSquare: dc->FillRect(l + 1, t + 1, r - 1, b - 1); break;
    default: break;
  }
}
