// The records that travel through the window chain: a Windows message on its way down the
// layers, and the decoded mouse and keyboard input that the layers hand to their operations.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// The window procedure's four arguments.
struct ZWinMsg {
  HWND hwnd = nullptr;
  uint32_t message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;

  // The signed 16-bit halves of lParam (mouse positions).
  int X() const { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uintptr_t>(lParam) & 0xFFFF)); }
  int Y() const { return static_cast<int16_t>(static_cast<uint16_t>((static_cast<uintptr_t>(lParam) >> 16) & 0xFFFF)); }
};

// Decoded mouse input; x and y are relative to the inner area (inside the border insets).
struct ZMouseEvent {
  enum : uint16_t { kShift = 0x01, kCtrl = 0x02 };
  // Held or involved buttons (bits 0-2) and the button of this event (bits 3-6).
  enum : uint16_t { kLeft = 0x01, kMiddle = 0x02, kRight = 0x04, kEventShift = 3, kEventMask = 0x78 };
  enum : int { kNoButton = 0, kLeftButton = 1, kRightButton = 2, kMiddleButton = 3 };

  uint16_t modifiers = 0;
  uint16_t buttons = 0;
  int16_t wheel = 0;
  int16_t horizontalWheel = 0;
  int32_t x = 0;
  int32_t y = 0;

  int EventButton() const { return (buttons & kEventMask) >> kEventShift; }
  void SetEventButton(int button) {
    buttons = static_cast<uint16_t>((buttons & ~kEventMask) | ((button << kEventShift) & kEventMask));
  }
  static void Assign(ZMouseEvent* target, const ZMouseEvent& source) { *target = source; }
};

// The key part of a keyboard event: what the key operations receive.
struct ZKeyPart {
  enum : uint16_t { kShift = 0x01, kCtrl = 0x02, kAlt = 0x04 };
  uint16_t modifiers = 0;
  int32_t keyCode = 0;      // NormalizeVirtualKey of the virtual key
  int32_t mappedChar = 0;   // MapVirtualKeyA (MAPVK_VK_TO_CHAR)
  uint8_t charset = 0x20;   // always ' '
  uint8_t reserved = 0;
  uint16_t virtualKey = 0;  // the raw virtual-key code
};

// Key codes of a modifier pressed and released with no other key between.
enum : int32_t { kKeyAltAlone = 353, kKeyCtrlAlone = 354, kKeyShiftAlone = 355 };

// Decoded keyboard input.
struct ZKeyEvent : ZKeyPart {
  enum : int32_t { kIgnorable = 0, kChar = 1, kKeyDown = 2, kKeyUp = 4, kNoCode = 0x80 };
  int32_t character = 0;        // WM_CHAR: the converted character; 0 for key messages
  uint8_t characterCharset = 0x20;
  uint8_t characterPad = 0;
  int32_t kind = kIgnorable;

  // Copies the key part and clears the reserved byte.
  static void CopyKeyPart(ZKeyPart* target, const ZKeyPart& source) {
    *target = source;
    target->reserved = 0;
  }
};
