/*
 * Draws a grey outline with a caption set into its top edge, moves the focus among the controls
 * inside with the arrow keys, and passes their commands on. The caption is drawn before the
 * outline because its measured width decides where the top edge resumes.
 */
#include "toolkit/group_frame.h"

#include "graphics/device_context.h"
#include "graphics/mark_glyphs.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/button.h"
#include "toolkit/offscreen.h"

ZStaticFrame::ZStaticFrame() {
  m_flags |= kFlagOwnChildList;
  m_keyFlags |= kKeySettleFocus;
  m_keyFlags &= static_cast<uint16_t>(~kKeyTabNavigation);
  m_cursor = LoadCursorW(nullptr, IDC_ARROW);
}

void ZStaticFrame::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  FillWithSlot(dc, 22, ZRect{left, top, right, bottom});
  int captionWidth = 0;
  if (!m_texts.caption.IsEmpty()) {
    ZTextContext context(dc);
    context.EnsureMarkPainter();
    if (context.m_painter) {
      // At a zoom of 3/2, a caption size of 16 gives (16 - 3) * 3 / 2, cut to 19.
      const int cell = static_cast<int>((m_captionSize - 3) * context.m_zoomNum / context.m_zoomDen);
      context.m_painter->SetCellSize(cell, cell);
    }
    ::SetTextColor(dc->Hdc(), GetUiColor(50));
    ::SetBkColor(dc->Hdc(), GetUiColor(22));
    const RECT band{left + 7, top, right, bottom};
    DrawStyledTextInRect(nullptr, dc, &context, 0x11, band, m_texts.caption, 0, 0);
    // A caption 40 pixels wide fills left + 7 to left + 46, and the edge resumes at left + 48.
    // Without a caption the width stays 0 and the gap is two pixels.
    captionWidth = context.m_right - context.m_left + 1;
  }
  // One path whose last point is left out: the top edge stops at left + 6 and starts again
  // after the caption.
  ZPen grey(1, RGB(128, 128, 128));
  dc->SelectObject(grey);
  const int edge = top + 10;
  const HDC hdc = dc->Hdc();
  ::MoveToEx(hdc, left + captionWidth + 8, edge, nullptr);
  ::LineTo(hdc, right, edge);
  ::LineTo(hdc, right, bottom);
  ::LineTo(hdc, left, bottom);
  ::LineTo(hdc, left, edge);
  ::LineTo(hdc, left + 6, edge);
}

void ZStaticFrame::OnKeyDown(const ZKeyPart& key, bool* handled) {
  // Other keys return early and leave the handled mark untouched.
  switch (key.keyCode) {
    case VK_LEFT:
    case VK_UP: MoveFocus(0); break;
    case VK_RIGHT:
    case VK_DOWN: MoveFocus(1); break;
    default: return;
  }
  *handled = true;
}

void ZStaticFrame::OnCommand(uint16_t id, uint16_t code, HWND) { ForwardChildCommand(this, id, code); }
