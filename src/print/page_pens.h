// The GDI+ pens and brushes one drawing step of a page makes, kept by width and colour so that a
// grid of many cells makes each one once, and deleted when the step ends. Making one current
// puts it into the page graphics' current-pen or current-brush slot.
#pragma once

#include <map>
#include <utility>

#include "print/print_body.h"

class ZPagePens {
 public:
  explicit ZPagePens(ZPrintDC* pdc) : m_pdc(pdc) {}
  ~ZPagePens();

  Gdiplus::GpPen* Pen(double width, COLORREF colour);
  Gdiplus::GpSolidFill* Brush(COLORREF colour);
  void UsePen(Gdiplus::GpPen* pen);
  void UseBrush(Gdiplus::GpBrush* brush);
  void UsePen(double width, COLORREF colour) { UsePen(Pen(width, colour)); }
  void UseBrush(COLORREF colour) { UseBrush(Brush(colour)); }

  ZPagePens(const ZPagePens&) = delete;
  ZPagePens& operator=(const ZPagePens&) = delete;

 private:
  ZPrintDC* m_pdc;
  std::map<std::pair<double, COLORREF>, Gdiplus::GpPen*> m_pens;
  std::map<COLORREF, Gdiplus::GpSolidFill*> m_brushes;
};
