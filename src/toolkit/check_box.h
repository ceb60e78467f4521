// ZCheckBox and ZRadioButton: check-type buttons that report a check to their group (111) and
// draw a box or a disc left of their caption, which starts 23 pixels right of the left edge.
// Radio buttons are tied into groups by ZGroup: a checked one cannot be pressed again.
#pragma once

#include "toolkit/button.h"

class ZCheckBox : public ZButton {
 public:
  ZCheckBox();
  void DrawButton(ZDC* dc, const ZRect& rect, ZPoint point) override;

 protected:
  // The fill of the box or disc: slot 30 pressed, 35 hovered, else 64 (64 while disabled).
  int BoxFillSlot();
  // The top of the box area: from the baseline for a control made at one, else centred.
  int BoxTop(const ZRect& rect, int baselineRise, int height) const;
};

class ZRadioButton : public ZCheckBox {
 public:
  void DrawButton(ZDC* dc, const ZRect& rect, ZPoint point) override;
};
