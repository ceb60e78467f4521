// ZCurColWin, the current-colour display above the right-hand tab: two swatches with their
// names, the current drawing colour and the cloth colour.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "window/widget.h"

class ZDC;

class ZCurColWin : public ZWidget {
 public:
  enum : int16_t { kShowFirst = 1, kShowSecond = 2 };

  ZCurColWin();
  ~ZCurColWin() override;

  // Store the colour and name and redraw at once.
  void SetFirstColour(COLORREF colour, const ZStr& name);
  void SetSecondColour(COLORREF colour, const ZStr& name);
  // Draws the display into the rectangle.
  void Paint(ZDC* dc, int left, int top, int right, int bottom);

  // Paints at once on a client DC instead of invalidating.
  void Redraw() override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;

  // ---- Members, in order ----
  COLORREF m_firstColour = 0;
  ZStr m_firstName;
  COLORREF m_secondColour = 0xFFFFFF;
  ZStr m_secondName;
  int16_t m_showFlags = kShowFirst | kShowSecond;
};
