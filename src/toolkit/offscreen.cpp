/*
 * Holds a control's picture in memory until it is copied to the window, and fills areas with the
 * UI colours through GDI or GDI+. Begin or Ensure has to succeed before anything is drawn or
 * copied.
 */
#include "toolkit/offscreen.h"

#include "graphics/ui_colors.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

bool ZOffscreen::Begin(ZDC* target, int width, int height) {
  // Cleared first, so that after a failure CopyTo refuses and Ensure tries again.
  m_width = m_height = 0;
  if (width <= 0 || height <= 0) return false;
  if (!m_mem.ConstructCompatible(target)) return false;
  if (!m_image.CreateOnDC(&m_mem, 32, width, height)) return false;
  m_mem.KeepBitmap(&m_image);
  m_width = width;
  m_height = height;
  return true;
}

bool ZOffscreen::Ensure(ZDC* target, int width, int height) {
  if (width > 0 && width == m_width && height == m_height && m_mem.m_hdc) return true;
  return Begin(target, width, height);
}

bool ZOffscreen::CopyTo(ZDC* target, int x, int y) {
  if (m_width <= 0) return false;
  return m_mem.BlitTo(target, x, y, 0, 0, m_width - 1, m_height - 1, SRCCOPY);
}

void FillWithSlot(ZDC* dc, int slot, const ZRect& r) {
  if (!dc || r.right < r.left || r.bottom < r.top) return;
  ZBrush* brush = GetUiBrush(slot);
  if (dc->Gdiplus() || !brush || !dc->Hdc()) {
    if (ZGdiplusMode* g = dc->Gdiplus()) {
      // The attachment belongs to the caller, so its own brush is put back after the fill.
      Gdiplus::GpBrush* saved = g->m_brush;
      g->m_brush = GetUiGdipBrush(slot);
      dc->FillRect(r);
      g->m_brush = saved;
      return;
    }
    if (brush) dc->SelectObject(brush);
    dc->FillRect(r);
    return;
  }
  // The Win32 call leaves out the right and bottom edges: columns 0 to 9 need a right of 10.
  const RECT box{r.left, r.top, r.right + 1, r.bottom + 1};
  ::FillRect(dc->Hdc(), &box, brush->Brush());
}

ZGdiplusScope::ZGdiplusScope(ZDC* dc) : m_mode(dc) {}

ZGdiplusScope::~ZGdiplusScope() {
  // The mode must not point at the own pen and brush once they are deleted; slot objects are not
  // deleted here.
  m_mode.m_pen = nullptr;
  m_mode.m_brush = nullptr;
  FreeOwn();
}

void ZGdiplusScope::FreeOwn() {
  if (m_ownPen) GdipDeletePen(m_ownPen);
  if (m_ownBrush) GdipDeleteBrush(m_ownBrush);
  m_ownPen = nullptr;
  m_ownBrush = nullptr;
}

void ZGdiplusScope::UseSlots(int penSlot, int brushSlot) {
  m_mode.m_pen = GetUiGdipPen(penSlot);
  m_mode.m_brush = GetUiGdipBrush(brushSlot);
}

void ZGdiplusScope::UseColour(COLORREF colour) {
  m_mode.m_pen = nullptr;
  m_mode.m_brush = nullptr;
  FreeOwn();
  GdipCreatePen1(ArgbFromColorref(colour), 1.0f, UnitWorld, &m_ownPen);
  GdipCreateSolidFill(ArgbFromColorref(colour), &m_ownBrush);
  m_mode.m_pen = m_ownPen;
  m_mode.m_brush = m_ownBrush;
}
