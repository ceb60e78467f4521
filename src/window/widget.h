// ZWidget, the base of every control: a caption whose '&' marks the mnemonic key, a second and
// a third text, a state word for check and press looks, and the text and value accessors that
// dialogs use on any control.
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "window/window_chain.h"

class ZGroup;

struct ZWidgetTexts {
  ZWin0* owner = nullptr;
  ZStr caption;    // with the '&' kept
  ZStr subText;    // buttons show it as the tooltip
  ZStr thirdText;  // buttons show it instead of the caption while disabled

  // 0 caption (sets the owner's mnemonic key), 1 second text, 2 third text.
  void SetText(int index, const ZStr& text);
};

class ZWidget : public ZWin {
 public:
  enum : uint16_t {
    kPressed = 0x0001,
    kLookShift = 1,
    kLookMask = 0x000E,
    kChecked = 0x0010,
    kInitialBit = 0x0020,
    kTooltipOn = 0x0040,
    kReportsToGroup = 0x0100,
    kHover = 0x0200,
  };
  enum : int { kLookNormal = 0, kLookPressed = 1, kLookChecked = 2, kLookCheckedPressed = 3 };

  ZWidget();
  ~ZWidget() override;

  // Added virtual operations, in slot order.
  virtual void SetChecked(bool on, bool redraw);
  virtual void Uncheck(bool redraw);
  virtual ZStr* GetCaption();
  virtual void SetCaption(const ZStr& text);
  virtual ZStr* GetSubText();
  virtual void SetSubText(const ZStr& text);
  virtual bool SetValue(int32_t value, int flag);
  virtual int32_t GetValue();
  virtual bool IsInvalid();

  int GetKind() override;
  void OnCreate(bool* cancel) override;

  // Posts WM_COMMAND (the code, this window's id and handle) to the notify target: the parent
  // when the window notifies its parent, else its owner, else its parent; false without one.
  bool PostNotify(int code);

  int Look() const { return (m_widgetState & kLookMask) >> kLookShift; }
  bool IsChecked() const { return (m_widgetState & kChecked) != 0; }

  ZGroup* m_group = nullptr;
  ZWidgetTexts m_texts;
  uint16_t m_widgetState = kInitialBit | kTooltipOn;
  int32_t m_captionAlign = 1;  // bit 0 left, bit 1 right, neither centred
  uint16_t m_faceStyle = 0;
  int16_t m_textRise = 18;
  int16_t m_textDrop = 7;
};
