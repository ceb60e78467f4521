// ZStaticFrame, the captioned group frame that holds other controls: a grey outline whose top
// edge, 10 pixels below the top, the caption interrupts.
#pragma once

#include <cstdint>

#include "window/widget.h"

class ZStaticFrame : public ZWidget {
 public:
  ZStaticFrame();

  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  // Left and Up move the focus with direction 0 of the tab order, Right and Down with 1.
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  // Commands of its children go on to its notify target.
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  int32_t m_captionSize = 16;
};
