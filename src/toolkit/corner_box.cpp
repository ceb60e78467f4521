/*
 * Fills its rectangle twice, first from colour slot 22 and then with its own colour, which
 * SetValue and GetValue exchange as a plain 32-bit number.
 */
#include "toolkit/corner_box.h"

#include "graphics/device_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/button.h"
#include "toolkit/offscreen.h"

ZResizeBox::ZResizeBox() {
  m_colour = GetUiColor(22);
  SetTakesFocus(false);
  m_cursor = LoadCursorW(nullptr, IDC_ARROW);
}

void ZResizeBox::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  FillWithSlot(dc, 22, ZRect{left, top, right, bottom});
  ZBrush own(m_colour);
  dc->SelectObject(own);
  dc->FillRect(left, top, right, bottom);
}

// A press does nothing here, so it takes no capture; OnMouseUp gives up a capture only if this
// window holds it.
void ZResizeBox::OnMouseDown(ZMouseEvent) {}

void ZResizeBox::OnMouseUp(ZMouseEvent) {
  if (m_hwnd && GetCapture() == m_hwnd) ReleaseMouse();
}

void ZResizeBox::OnCommand(uint16_t id, uint16_t code, HWND) { ForwardChildCommand(this, id, code); }

bool ZResizeBox::SetValue(int32_t value, int) {
  m_colour = static_cast<COLORREF>(value);
  InvalidateAndUpdate();
  return true;
}

int32_t ZResizeBox::GetValue() { return static_cast<int32_t>(m_colour); }
