// ZCaret, the text editor's own caret: an inverted rectangle of the editor's client area that
// blinks every 500 ms. The pixels under it are kept in a save-under bitmap, so that hiding it
// in either phase of the blink puts back exactly what was there. A small hidden window of its
// own receives the blink timer.
#pragma once

#include <cstdint>

#include "graphics/palette.h"
#include "window/timer.h"
#include "window/window_chain.h"

class ZDC;

class ZCaret : public ZWin {
 public:
  enum : uint16_t {
    kSaved = 0x01,
    kAllowed = 0x06,  // bits 1 and 2, always set
    kDrawn = 0x08,
    kBlinking = 0x10,
    kPainting = 0x20,
  };
  // The save-under bitmap's size: the caret (one character wide, one row high) fits in it.
  static constexpr int kMaxSize = 50;
  static constexpr int kBlinkMs = 500;

  ZCaret();
  ~ZCaret() override;

  // Toggles the inversion of the caret rectangle (drawn and saved only).
  void Redraw() override;
  void OnTimer(UINT_PTR id) override;

  // Creates the hidden timer window owned by the editor and the save-under bitmap.
  bool Attach(ZWin* editor);
  void MoveTo(int x, int y);
  void SetSize(int width, int height);
  // Saves the pixels under the caret, starts the blink and inverts (when not blinking already).
  void Show();
  // Stops the blink and puts the saved pixels back (when blinking).
  void Hide();
  bool IsBlinking() const { return (m_caretFlags & kBlinking) != 0; }

  // Copies the caret rectangle of the editor's DC into the bitmap, unless the blink runs and
  // force is off.
  void SaveUnder(ZDC* dc, bool force);
  void SaveUnderNow(bool force);
  // Copies the saved pixels back to the caret rectangle.
  void RestoreUnder(ZDC* dc);
  void Erase();

  int32_t m_x = 0;
  int32_t m_y = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  ZWin* m_editor = nullptr;
  ZBitmap m_saveUnder;
  ZTimer m_blinkTimer;
  uint16_t m_caretFlags = kAllowed;

 private:
  // The editor can be drawn on: attached, with a window, visible, and no drawing under way.
  bool CanDraw() const;
  // Width and height clipped to the save-under bitmap.
  int DrawWidth() const;
  int DrawHeight() const;
};
