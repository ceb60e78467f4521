// ZSpinEdit, the number entry: a one-line field (ZLEdit, child 200) with a pair of arrow halves
// (ZSpinButton, child 201) at its right edge that step the value within a range; a typed value
// outside the range marks the field invalid (painted light red).
//
// Notifications of the spin edit (its own id): 2 when an arrow step or a change of the field
// changed the text; every other code of the field but 452 and 453 passes on (451 Enter).
// The spin button reports the half pressed: 115 top, 116 bottom, 117 left, 118 right; holding
// it repeats every 300 ms from 300 ms after the press, and the release sends the half once more.
#pragma once

#include <cstdint>

#include "toolkit/button.h"
#include "toolkit/line_edit.h"
#include "window/timer.h"

enum : int { kSpinTop = 115, kSpinBottom = 116, kSpinLeft = 117, kSpinRight = 118 };

class ZSpinButton : public ZButton {
 public:
  enum : uint16_t { kLayoutVertical = 0x0001, kLayoutArrows = 0x0004 };
  static constexpr int kRepeatTimer = 1;
  static constexpr int kRepeatMs = 300;

  ZSpinButton();

  // A click (code 1) is sent as the half pressed last.
  void Notify(int code) override;
  void DrawButton(ZDC* dc, const ZRect& rect, ZPoint point) override;
  void OnMouseDown(ZMouseEvent event) override;
  void OnMouseUp(ZMouseEvent event) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnKeyUp(const ZKeyPart& key, bool* handled) override;
  void OnTimer(UINT_PTR id) override;

  // The halves of the rectangle: top and bottom, or left and right.
  void Halves(const ZRect& rect, ZRect* first, ZRect* second) const;
  bool IsVertical() const { return (m_layout & kLayoutVertical) != 0; }

  uint16_t m_layout = kLayoutVertical;
  int16_t m_pendingCode = kSpinTop;
  uint8_t m_repeating = 0;
  ZTimer m_repeatTimer;
};

class ZSpinEdit : public ZWidget {
 public:
  enum : int { kKindInteger = 2, kKindReal = 4 };
  enum : int { kFieldId = 200, kButtonId = 201 };

  ZSpinEdit();
  ~ZSpinEdit() override;

  // Called before creation; always true.
  bool SetNumberRange(int kind, double initial, double minimum, double maximum, double step);
  // Its one virtual operation: the spin edit at the rectangle of a one-line field of that width.
  virtual bool CreateAt(ZWin0* parent, int id, int x, int y, int width);

  ZStr* GetCaption() override;
  void SetCaption(const ZStr& text) override;
  ZStr* GetSubText() override;
  void SetSubText(const ZStr& text) override;
  bool IsInvalid() override;
  void Redraw() override;
  void OnFocusGained() override;
  void OnCreate(bool* cancel) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  void DrawFrame(ZDC* dc, int left, int top, int right, int bottom) override;

  // The field's number against the range: the invalid mark set or cleared, the field redrawn.
  void Validate();
  // The value as the field shows it: 15 significant digits, trailing zeros removed.
  static ZStr FormatValue(double value);

  int32_t m_numberKind = kKindInteger;
  ZLEdit m_field;
  int32_t m_reserved = 0;
  ZSpinButton m_button;
  double m_initial = 0;
  double m_minimum = 0;
  double m_maximum = 0;
  double m_step = 0;
};
