// ZDButton, a button that shows a drawn glyph instead of text: the combo box's drop button, the
// tab bar's window buttons, the menu bar's close button. Its face is the 3D button face, or a
// flat fill that turns into the 3D face while the pointer is over it.
#pragma once

#include <cstdint>

#include "toolkit/button.h"

class ZDButton : public ZButton {
 public:
  // Glyph kinds (the low byte of the kind counts).
  enum : int {
    kGlyphLeft = 0,
    kGlyphRight = 1,
    kGlyphUp = 2,
    kGlyphDown = 3,
    kGlyphMinimize = 10,
    kGlyphMaximize = 11,
    kGlyphClose = 12,
    kGlyphRestore = 13,
    kGlyphSquare = 14,
  };
  // Glyph options: while checked, arrows point the other way.
  enum : uint16_t { kFlipWhenChecked = 0x0001 };
  // Background kinds (bits 0-2): the 3D face, or a flat fill with slot 22 or slot 83; any
  // other value shows the 3D face.
  enum : uint8_t { kBackFace = 0, kBackFlat = 1, kBackFlatDark = 2 };

  ZDButton();
  // Kind, options, the side of an arrow glyph in pixels and the background kind.
  void SetGlyph(int kind, int options, int size, int background);
  void DrawButton(ZDC* dc, const ZRect& rect, ZPoint point) override;

  uint16_t m_glyphKind = kGlyphUp;
  uint16_t m_glyphOptions = 0;
  uint8_t m_glyphSize = 7;
  uint8_t m_backgroundKind = kBackFace;

 private:
  void DrawGlyph(ZDC* dc, int kind, int left, int top, int right, int bottom);
};
