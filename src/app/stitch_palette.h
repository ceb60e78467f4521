// ZStitchPal, the palette panel of the main window (id 201 on the "Palette" page): a palette
// window that follows system palette changes and passes a click of its child 101 on to the
// main window.
#pragma once

#include "canvas/palette_window.h"

class ZStitchPal : public ZPalWin {
 public:
  void OnCreate(bool* cancel) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;
};
