// ZButton, the owner-drawn push button and the base of every button-like control (check box,
// radio button, glyph button, the spin arrows, the static text), and ZStatic, the static text
// of dialogs. A button follows the mouse and the Space key, paints through an off-screen image,
// draws its caption with the styled-text renderer ('&' marks the mnemonic, shown underlined),
// shows its second text as the tooltip and reports to its notify target:
//   11   the left button went down on it (before anything else)
//   1    a click: released inside after a press, or Space released
//   111  after 1, when it is checked and reports checks to its group
#pragma once

#include <cstdint>

#include "foundation/geometry.h"
#include "foundation/mixed_string.h"
#include "window/widget.h"

class ZDC;

enum : int { kCodeClick = 1, kCodePressed = 11, kCodeGroupChecked = 111 };

class ZButton : public ZWidget {
 public:
  // Button style bits.
  enum : uint16_t {
    kStyleCaption = 0x0001,
    kStyleToggles = 0x0002,  // a click flips the checked state (clear: a click always checks)
    kStyleSpaceHeld = 0x0004,
    kStyleDefaultFrameFocused = 0x0008,
    kStyleDefaultFrameAlways = 0x0010,  // with kStyleDefaultFrameFocused
    kStyleBold = 0x0020,
    kStyleRepaintOnMove = 0x0040,
  };
  // Face kinds (widget face style bits 1-3); bit 0 marks a check-type face.
  enum : uint16_t { kFaceCheckType = 0x0001, kFaceKindShift = 1, kFaceKindMask = 0x000E };
  enum : int { kFace3D = 0, kFaceFlat = 1 };
  enum : int { kTextEnabled = 0, kTextDisabled = 1 };

  ZButton();
  // A button in a group leaves it.
  ~ZButton() override;

  // Added virtual operations, in slot order.
  // Rectangle x .. x + width (alignment bit 1: x - width .. x) and baseline y - text rise ..
  // y + text drop.
  virtual bool CreateAt(ZWin0* parent, int id, ZPoint baseline, int width, const ZStr& caption,
                        int32_t alignment);
  virtual bool CreateInRect(ZWin0* parent, int id, const ZRect& rect);
  virtual void Press(ZPoint point);
  virtual void Release(ZPoint point, bool toggle, bool notify);
  virtual void Notify(int code);
  virtual void RepaintNow(ZPoint point);
  virtual void PaintBuffered(ZDC* dc, const ZRect& rect, ZPoint point);
  virtual void DrawButton(ZDC* dc, const ZRect& rect, ZPoint point);
  virtual void DrawCaption(ZDC* dc, const ZRect& rect, int dx, int dy);
  // Places and renders the text in the text colour (kTextEnabled) or grey; returns the
  // rectangle the text took.
  virtual ZRect DrawLabel(ZDC* dc, const ZRect& rect, const ZStr& text, int textState,
                          int32_t alignment, int dx, int dy);

  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  void OnMouseDown(ZMouseEvent event) override;
  void OnMouseMove(ZMouseEvent event) override;
  void OnMouseUp(ZMouseEvent event) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnKeyUp(const ZKeyPart& key, bool* handled) override;
  void OnFocusGained() override;
  void OnFocusLost() override;

  // The 3D face: slot 22 disabled, 30 enabled, 35 hovered; sunken while pressed, or while a
  // check-type face is checked with look 0 or 2.
  void DrawFace(ZDC* dc, const ZRect& rect);
  int FaceKind() const { return (m_faceStyle & kFaceKindMask) >> kFaceKindShift; }
  void SetFaceKind(int kind) {
    m_faceStyle = static_cast<uint16_t>((m_faceStyle & ~kFaceKindMask) | ((kind << kFaceKindShift) & kFaceKindMask));
  }
  void SetLook(int look) {
    m_widgetState = static_cast<uint16_t>((m_widgetState & ~kLookMask) | ((look << kLookShift) & kLookMask));
  }
  bool IsPressed() const { return (m_widgetState & kPressed) != 0; }
  bool IsHovered() const { return (m_widgetState & kHover) != 0; }

  uint16_t m_buttonStyle = kStyleCaption | kStyleToggles;
  COLORREF m_textColour = 0;

 protected:
  // A checked check-type button of a group cannot be pressed again.
  bool PressRefused() const;
  // The client point of the last mouse event.
  ZPoint LastPoint() const { return ZPoint{m_lastMouse.x, m_lastMouse.y}; }

  // Set by Press until the release: only a press that began on this button follows the held
  // pointer out and back in, so a drag that merely passes over a button (or a static text,
  // which is never pressed) does not become a click.
  bool m_pressRunning = false;
};

// A press of the left button; with double clicks off, the second press of a double click
// arrives without an event button and with the left button held.
inline bool IsLeftPress(const ZMouseEvent& e) {
  return e.EventButton() == ZMouseEvent::kLeftButton ||
         (e.EventButton() == ZMouseEvent::kNoButton && (e.buttons & ZMouseEvent::kLeft));
}

// Hover by capture: a control holds the mouse while the pointer is over it, so that it hears
// the pointer leave, and its hover bit follows. True when the capture changed.
bool FollowHover(ZWidget* control, bool over);

// The caption with its first '&' removed and the character after it wrapped in the underline
// markup "u+" ... "u-".
ZStr MarkMnemonic(const ZStr& caption);

class ZStatic : public ZButton {
 public:
  ZStatic();
  void OnMouseDown(ZMouseEvent event) override;
  void DrawButton(ZDC* dc, const ZRect& rect, ZPoint point) override;
  // Commands of its children go on to its notify target.
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;
};

// Passes a child's command on to the notify target of `window`, with the window as sender.
void ForwardChildCommand(ZWin0* window, uint16_t id, uint16_t code);
