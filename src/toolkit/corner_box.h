// ZResizeBox, the corner box between a frame's two scroll bars: a plain fill in its colour.
// Its value is that colour; the frame makes it in mode 0x200, which draws nothing more.
#pragma once

#include <cstdint>

#include "window/widget.h"

class ZResizeBox : public ZWidget {
 public:
  enum : int32_t { kModeCorner = 0x200 };

  ZResizeBox();

  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  void OnMouseDown(ZMouseEvent event) override;
  void OnMouseUp(ZMouseEvent event) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;
  // Replaces the colour and repaints.
  bool SetValue(int32_t value, int flag) override;
  int32_t GetValue() override;

  COLORREF m_colour = 0;
  int32_t m_mode = 0;
};
