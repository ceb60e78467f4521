// The off-screen image of the owner-drawn controls: a control paints into an image of its size
// and copies it to the window in one transfer, so repeated repaints (auto-repeat, hover) never
// flicker. The image holds 32 bits a pixel: the same colours as 24 bits, on the raster's fast
// paths for fills and the copy.
#pragma once

#include "graphics/device_context.h"
#include "graphics/dib.h"
#include "foundation/geometry.h"
#include "graphics/memory_dc.h"

class ZOffscreen {
 public:
  // An image of width x height on a memory DC compatible with `target`; false when either
  // cannot be made (nothing is drawn then).
  bool Begin(ZDC* target, int width, int height);
  // Begin, unless an image of that size is held already (a bar that repaints on every mouse
  // move keeps one image instead of making one each time).
  bool Ensure(ZDC* target, int width, int height);
  ZDC* Dc() { return &m_mem; }
  // Copies the whole image to the target with its top-left corner at (x, y).
  bool CopyTo(ZDC* target, int x, int y);

 private:
  ZDIB m_image{true};
  ZMemDC m_mem;
  int m_width = 0;
  int m_height = 0;
};

// Fills the inclusive rectangle with a UI colour slot's brush. On a DC without GDI+ this is one
// brush fill of the rectangle (the pixels ZDC::FillRect gives in the copy mode the controls
// paint in, at a fraction of the cost for the tall, narrow areas of bars); with GDI+ attached
// it is ZDC::FillRect.
void FillWithSlot(ZDC* dc, int slot, const ZRect& r);

// A GDI+ attachment whose pen and brush are set for a while and owned here when made from a
// colour; the previous pen and brush come back, and the attachment goes, with the scope.
class ZGdiplusScope {
 public:
  explicit ZGdiplusScope(ZDC* dc);
  ~ZGdiplusScope();
  // The pen and brush of a UI colour slot.
  void UseSlots(int penSlot, int brushSlot);
  // A pen and brush of one colour, made here.
  void UseColour(COLORREF colour);
  ZGdiplusMode& Mode() { return m_mode; }

  ZGdiplusScope(const ZGdiplusScope&) = delete;
  ZGdiplusScope& operator=(const ZGdiplusScope&) = delete;

 private:
  void FreeOwn();
  ZGdiplusMode m_mode;
  Gdiplus::GpPen* m_ownPen = nullptr;
  Gdiplus::GpSolidFill* m_ownBrush = nullptr;
};
