/*
 * Combines a number field with a two-part button that steps its value. Painting the pressed button
 * picks the half under the pointer and stores its code, which a click or the repeat timer then
 * sends to the edit. The edit reads the number back from the field's text, adds or subtracts the
 * step, clamps it, writes the text and notifies its own target. The text is the only place the
 * current value is kept. The number kind and initial value must be set before the window is
 * created, because creation hands them to the field.
 */
#include "toolkit/spin_edit.h"

#include <algorithm>

#include "foundation/formatter.h"
#include "graphics/device_context.h"
#include "graphics/ui_colors.h"
#include "window/commands.h"

namespace {

constexpr int kButtonWidth = 13;
constexpr int kFieldFontHeight = 12;

bool Inside(const ZRect& r, ZPoint p) { return r.Contains(p.x, p.y); }

// A plus of double lines or a minus of a double line, centred in the box.
void DrawSign(ZDC* dc, const ZRect& box, bool plus) {
  const int cx = (box.left + box.right) / 2;
  const int cy = (box.top + box.bottom) / 2;
  // At least 1, so a tiny box doesn't turn the lines around; a box of 8 by 8 gives an arm of 3.
  const int arm = std::max(1, std::min(box.Width(), box.Height()) / 2 - 1);
  dc->DrawHLine(cx - arm, cx + arm, cy);
  dc->DrawHLine(cx - arm, cx + arm, cy + 1);
  if (plus) {
    dc->DrawVLine(cy - arm + 1, cy + arm + 1, cx);
    dc->DrawVLine(cy - arm + 1, cy + arm + 1, cx + 1);
  }
}

}  // namespace

// ---- Spin button --------------------------------------------------------------------------

ZSpinButton::ZSpinButton() { m_buttonStyle |= kStyleRepaintOnMove; }

void ZSpinButton::Halves(const ZRect& r, ZRect* first, ZRect* second) const {
  if (IsVertical()) {
    // Edges are inclusive: 0..19 splits into 0..9 and 10..19, and with 0..20 the first half gets
    // the extra row.
    const int mid = r.top + (r.bottom - r.top) / 2;
    *first = ZRect{r.left, r.top, r.right, mid};
    *second = ZRect{r.left, mid + 1, r.right, r.bottom};
  } else {
    const int mid = r.left + (r.right - r.left) / 2;
    *first = ZRect{r.left, r.top, mid, r.bottom};
    *second = ZRect{mid + 1, r.top, r.right, r.bottom};
  }
}

// A click goes out as the code of the chosen half; other codes pass unchanged.
void ZSpinButton::Notify(int code) { ZButton::Notify(code == kCodeClick ? m_pendingCode : code); }

void ZSpinButton::DrawButton(ZDC* dc, const ZRect& rect, ZPoint point) {
  ZRect halves[2];
  Halves(rect, &halves[0], &halves[1]);
  const bool pressed = IsPressed();
  if (pressed) {
    // The half under the point is the one the next step goes to.
    if (Inside(halves[0], point)) m_pendingCode = static_cast<int16_t>(IsVertical() ? kSpinTop : kSpinLeft);
    else if (Inside(halves[1], point)) m_pendingCode = static_cast<int16_t>(IsVertical() ? kSpinBottom : kSpinRight);
  }
  ZPen frame(1, GetUiColor(53));
  for (int i = 0; i < 2; ++i) {
    const ZRect& h = halves[i];
    const bool over = Inside(h, point);
    const bool down = pressed && over;
    dc->SelectObject(frame);
    dc->FrameRect(h);
    ZBrush face(GetUiColor(IsHovered() && over ? 35 : 30));
    dc->SelectObject(face);
    dc->FillRect(h.left + 1, h.top + 1, h.right - 1, h.bottom - 1);
    ZBrush ink(0x000000);
    ZPen inkPen(1, 0x000000);
    dc->SelectObject(ink);
    dc->SelectObject(inkPen);
    const int shift = down ? 1 : 0;
    if (m_layout & kLayoutArrows) {
      const int x = h.left + (h.Width() - 7) / 2 + shift;
      const int y = h.top + (h.Height() - 7) / 2 + shift;
      const int direction = IsVertical() ? (i == 0 ? 2 : 3) : (i == 0 ? 0 : 1);
      dc->DrawArrowGlyph(direction, x, y, x + 6, y + 6);
    } else {
      const ZRect box{h.left + 2 + shift, h.top + 2 + shift, h.right - 1 + shift, h.bottom - 1 + shift};
      // The top half (halves on top of each other) and the right half (side by side) add.
      DrawSign(dc, box, IsVertical() ? i == 0 : i == 1);
    }
  }
}

void ZSpinButton::OnMouseDown(ZMouseEvent event) {
  ZButton::OnMouseDown(event);
  if (!IsLeftPress(event)) return;
  m_repeating = 0;
  m_repeatTimer.SetUp(this, kRepeatTimer, kRepeatMs);
  m_repeatTimer.Start();
}

void ZSpinButton::OnMouseUp(ZMouseEvent event) {
  // Stopped before the base class handles the release, so no further tick adds a step.
  m_repeatTimer.Stop();
  m_repeating = 0;
  ZButton::OnMouseUp(event);
}

void ZSpinButton::OnTimer(UINT_PTR id) {
  if (id != static_cast<UINT_PTR>(kRepeatTimer)) {
    ZButton::OnTimer(id);
    return;
  }
  if (!m_repeating) {
    m_repeating = 1;
    m_repeatTimer.SetUp(this, kRepeatTimer, kRepeatMs);
    m_repeatTimer.Start();
  }
  // Ticks send the half's code directly, without going through Notify, and only while the button
  // is down.
  if (IsPressed()) SendCommandMessage(GetNotifyTarget(), m_pendingCode, this, m_id);
}

void ZSpinButton::OnKeyDown(const ZKeyPart& key, bool* handled) {
  // While the space bar holds the button, an arrow key must not start a second press.
  if (m_buttonStyle & kStyleSpaceHeld) return;
  RECT client{0, 0, 0, 0};
  if (m_hwnd) GetClientRect(m_hwnd, &client);
  const int bottom = client.bottom - 2;
  const int right = client.right - 2;
  const bool first = IsVertical() ? key.keyCode == VK_UP : key.keyCode == VK_LEFT;
  const bool second = IsVertical() ? key.keyCode == VK_DOWN : key.keyCode == VK_RIGHT;
  if (!first && !second) {
    ZButton::OnKeyDown(key, handled);
    return;
  }
  *handled = true;
  // An arrow key is played as a press at a point inside the wanted half, so DrawButton picks the
  // code as it does for the mouse. For a client 20 high the lower point is y = 18, within 10..19.
  ZPoint at{1, 1};
  if (second) at = IsVertical() ? ZPoint{1, bottom} : ZPoint{right, bottom};
  Press(at);
}

void ZSpinButton::OnKeyUp(const ZKeyPart& key, bool* handled) {
  if (m_buttonStyle & kStyleSpaceHeld) {
    ZButton::OnKeyUp(key, handled);
    return;
  }
  const bool arrow = IsVertical() ? (key.keyCode == VK_UP || key.keyCode == VK_DOWN)
                                  : (key.keyCode == VK_LEFT || key.keyCode == VK_RIGHT);
  if (!arrow) {
    ZButton::OnKeyUp(key, handled);
    return;
  }
  *handled = true;
  // The press started by an arrow key ends with that key; without one there is nothing to release.
  if (IsPressed()) Release(ZPoint{1, 1}, true, true);
}

// ---- Spin edit ----------------------------------------------------------------------------

ZSpinEdit::ZSpinEdit() {
  m_flags |= kFlagOwnChildList;
  m_keyFlags &= static_cast<uint16_t>(~(kKeySettleFocus | kKeyTabNavigation));
  m_focusFrame = 1;
  SetBorder(0);
  SetBorder(ZSEdit::kBorderKind);
  // OnCommand accepts only the top and bottom codes, so the halves must lie on top of each other.
  m_button.m_layout = ZSpinButton::kLayoutVertical;
}

ZSpinEdit::~ZSpinEdit() = default;

bool ZSpinEdit::SetNumberRange(int kind, double initial, double minimum, double maximum, double step) {
  // Only stores. The limits and the step are read at each use, so new ones count from the next
  // check or step.
  m_numberKind = kind;
  m_initial = initial;
  m_minimum = minimum;
  m_maximum = maximum;
  m_step = step;
  return true;
}

ZStr ZSpinEdit::FormatValue(double value) {
  ZStr text;
  // Six decimals, 1.5 becoming "1.500000". As each step starts from the text, this is also the
  // precision carried from one step to the next.
  text.SetFormatted(MakePrintfRealFormatter("%f", value));
  return text;
}

bool ZSpinEdit::CreateAt(ZWin0* parent, int id, int x, int y, int width) {
  // Mode and font height are set before FieldRectFor is asked, as it works out the rectangle on
  // the field itself. OnCreate later sets the height used for display.
  m_field.SetEditMode(m_numberKind);
  m_field.m_fontHeight = 10;
  ZRect rect;
  m_field.FieldRectFor(&rect, width, x, y);
  SetKind(kKindChild);
  return Create(rect, parent, id);
}

void ZSpinEdit::OnCreate(bool* cancel) {
  ZWidget::OnCreate(cancel);
  m_flags |= kFlagFollowsPalette;
  m_field.SetEditMode(m_numberKind);
  m_field.m_fontHeight = kFieldFontHeight;
  m_field.m_focusFrame = 0;
  // The field has no border of its own; DrawFrame puts one frame around field and button together.
  m_field.SetBorder(0);
  m_field.SetKind(kKindChild);
  m_field.SetAnchors(kAnchorRightFromRight | kAnchorBottomFromBottom);
  // The right edge is measured inward from the parent's right side, so adding the button width
  // ends the field before the button.
  m_field.Create(ZRect{m_insetLeft, m_insetTop, m_insetRight + kButtonWidth + 1, m_insetBottom}, this, kFieldId);
  m_field.SetText(FormatValue(m_initial), true);
  m_button.SetKind(kKindChild);
  m_button.SetAnchors(0x1a);
  m_button.Create(ZRect{m_insetRight + kButtonWidth, m_insetTop + 1, m_insetRight + 1, m_insetBottom + 1}, this,
                  kButtonId);
}

ZStr* ZSpinEdit::GetCaption() { return m_field.GetCaption(); }

void ZSpinEdit::SetCaption(const ZStr& text) {
  m_field.SetCaption(text);
  Validate();
}

ZStr* ZSpinEdit::GetSubText() { return m_field.GetSubText(); }
void ZSpinEdit::SetSubText(const ZStr& text) { m_field.SetSubText(text); }
bool ZSpinEdit::IsInvalid() { return m_field.IsInvalid(); }
void ZSpinEdit::Redraw() { m_field.Redraw(); }
// The edit passes the focus on, so typing goes to the field.
void ZSpinEdit::OnFocusGained() { m_field.Focus(); }

void ZSpinEdit::Validate() {
  // Numbers read the same in every locale: '.' is the decimal point.
  const double value = m_field.GetCaption()->ToDouble();
  // A number outside the limits is only marked and its text stays: with limits 0..10, a typed 12
  // remains visible as invalid.
  m_field.m_invalid = value < m_minimum || value > m_maximum;
  m_field.Redraw();
}

void ZSpinEdit::OnCommand(uint16_t id, uint16_t code, HWND) {
  if (id == kButtonId) {
    if (code != kSpinTop && code != kSpinBottom) return;
    double value = m_field.GetCaption()->ToDouble();
    value += code == kSpinTop ? m_step : -m_step;
    // std::clamp needs low <= high, so reversed limits collapse to the minimum. With maximum 10
    // and step 1, stepping up from 9.5 gives 10, and stepping down from a typed 12 also gives 10.
    value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    m_field.SetText(FormatValue(value), true);
    Validate();
    // The target sees the edit's own id and window, not those of the button or field.
    SendCommandMessage(GetNotifyTarget(), kEditNotifyChanged, this, m_id);
    return;
  }
  if (id != kFieldId) return;
  switch (code) {
    case kEditNotifyChanged:
      Validate();
      SendCommandMessage(GetNotifyTarget(), code, this, m_id);
      break;
    case kEditNotifyFocusGained:
      // Focus changes of the field are dealt with here and not passed on.
      SettleFocus();
      break;
    case kEditNotifyFocusLost:
      break;
    default:
      SendCommandMessage(GetNotifyTarget(), code, this, m_id);
  }
}

void ZSpinEdit::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  dc->SelectObject(GetUiBrush(22));
  dc->FillRect(left, top, right, bottom);
}

void ZSpinEdit::DrawFrame(ZDC* dc, int left, int top, int right, int bottom) {
  DrawFieldFrame(this, dc, left, top, right, bottom, IsEnabled());
}
