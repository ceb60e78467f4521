// The one tooltip every control shares: ZPopupHelp, a popup without focus (class "ZRPopHelp")
// that shows one line of styled text, and its hidden owner ZPopupParent. Both are made on first
// use and released by the cleanup chain. A request shows the tip on the first tick of a 400 ms
// timer near the pointer; it follows the pointer and goes after ten ticks or on the first tick
// after the pointer left the control. Tick counts:
//   0      held back (after construction and after a tip expired): the next request only arms
//   1      armed: the next request is served
//   2..9   shown
//   10     expires on the next tick with the pointer still inside
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "window/timer.h"
#include "window/window_chain.h"

class ZApp;

// Which corner of the tip sits at the requested point.
enum : int { kTipTopLeft = 0, kTipTopRight = 1, kTipBottomLeft = 2, kTipBottomRight = 3 };

class ZPopupParent : public ZWin {
 public:
  void OnPreCreate() override;
};

class ZPopupHelp : public ZWin {
 public:
  ZPopupHelp();
  ~ZPopupHelp() override;

  const WCHAR* GetClassName() override;
  void OnPreCreate() override;
  void OnCreate(bool* cancel) override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  void OnTimer(UINT_PTR id) override;

  // Stores and measures the text and sizes the window to it (8 and 4 pixels more).
  void SetText(const ZStr& text);
  // Puts the corner of the anchor mode at the screen point, inside the work area, on top.
  void PlaceAt(int x, int y);
  // Stops the timer, hides the window and forgets target and text (tick count 0).
  void Hide();
  // The target window is gone or never had a handle.
  bool TargetIsGone() const;

  ZTimer m_timer;
  ZWin0* m_target = nullptr;
  // The target's handle when it was set: the ticks read the window through it, so a target
  // object deleted meanwhile is never touched.
  HWND m_targetHandle = nullptr;
  int16_t m_tickCount = 0;
  uint8_t m_follow = 0;
  ZStr m_text;
  int16_t m_anchorMode = kTipTopLeft;
  int16_t m_textDescent = 10;
  int32_t m_fixedX = 0;
  int32_t m_fixedY = 0;
  uint8_t m_fixedPoint = 1;
};

// Asks for the tip of `window` after the delay; nothing for no window or a text without
// characters.
void ShowPopupHelp(ZWin0* window, const ZStr& text);
// Asks for a tip at a fixed screen point, anchored by `anchor`; `atOnce` shows it now.
void ShowPopupHelpAt(ZWin0* window, const ZStr& text, int anchor, bool atOnce, int x, int y);
// Hides a tip that has a target and re-arms (tick count 1). True.
bool HidePopupHelp();
// Makes the two windows once; when either cannot be made, whatever was made is freed and the
// next request tries again. True.
bool EnsurePopupHelp();
// Cleanup hook: the hooks installed before it first, then both objects are deleted.
void ReleasePopupHelp(ZApp* app);
// The tooltip, null until made.
ZPopupHelp* GetPopupHelp();
