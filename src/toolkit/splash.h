// The start-up splash: a borderless 400 x 230 popup centred on the work area with three lines
// of the application's text, a fixed "By" above line 3, "  Loading..." and a thin progress bar,
// painted whole from a 24-bit back buffer. One splash per process, held by a form that the
// application closes once its main window is up.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "graphics/dib.h"
#include "window/form.h"
#include "window/window_chain.h"

class ZSplash : public ZWin {
 public:
  ZSplash();
  ~ZSplash() override;

  void OnPreCreate() override;
  void OnCreate(bool* cancel) override;
  void Redraw() override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;

  // Everything into the back buffer, then one copy to the DC; the rectangle is inclusive.
  void Paint(ZDC* dc, int left, int top, int right, int bottom);

  // ---- Fields, in order ----
  ZStr m_line1;
  double m_line1Size = 19.0;
  ZStr m_line2;
  double m_line2Size = 13.0;
  ZStr m_line3;
  double m_line3Size = 12.0;  // also the size of "By"
  int32_t m_progress = 0;     // percent 0..100
  ZDIB m_backBuffer{true};
};

// Shows the splash (made on first use) with the caption as its window text and the three lines.
void ShowSplash(const ZStr& caption, const ZStr& line1, const ZStr& line2, const ZStr& line3);
// The bar at percent (limited to 0..100), painted at once; nothing without a splash.
void SetSplashProgress(int percent);
// The process-wide holder, null until the first ShowSplash and after CloseSplash.
ZForm<ZSplash>* GetSplashForm();
// Closes the splash window, deletes the holder and forgets it.
void CloseSplash();
