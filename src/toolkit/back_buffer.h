// The off-screen image of the owner-drawn bars: a 24-bit DIB section of the window's size in a
// memory DC. A bar draws into it and copies it to the window in one transfer, so nothing
// flickers while it repaints on every mouse move.
#pragma once

#include "graphics/dib.h"
#include "graphics/memory_dc.h"

class ZBackBuffer {
 public:
  // Compatible with the target DC (the screen when null); not Ready() when the image could not
  // be made (an empty size, say).
  ZBackBuffer(ZDC* target, int width, int height);
  bool Ready() const { return m_ready; }
  ZMemDC& Dc() { return m_dc; }
  // The whole image to the target at (0, 0).
  void CopyTo(ZDC* target);

 private:
  ZDIB m_image{true};  // destroyed after the DC has let go of it
  ZMemDC m_dc;
  int m_width = 0;
  int m_height = 0;
  bool m_ready = false;
};
