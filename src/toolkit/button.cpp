/*
 * Turns mouse, keyboard and focus events into state bits in m_widgetState and repaints the control
 * as they change. Both input routes meet in Press and Release: Press marks the button as held, and
 * Release decides whether that was a click, updates the check state and notifies. Painting runs
 * from OnPaint or RepaintNow through PaintBuffered to the virtual DrawButton, which derived
 * controls replace. A notification may destroy the button, so code that still needs the object
 * afterwards checks the window first.
 */
#include "toolkit/button.h"

#include "graphics/device_context.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/group.h"
#include "toolkit/offscreen.h"
#include "toolkit/tooltip.h"
#include "toolkit/window_alive.h"
#include "window/commands.h"
#include "window/resource_library.h"

namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);

void FrameWithSlot(ZDC* dc, int slot, const ZRect& r) {
  if (ZPen* pen = GetUiPen(slot)) dc->SelectObject(pen);
  dc->FrameRect(r);
}

ZRect Inset(const ZRect& r, int n) { return ZRect{r.left + n, r.top + n, r.right - n, r.bottom - n}; }

}  // namespace

// Positions count from 1, and 0 means that there is no '&'. "E&xit" has it at 2, which gives "E",
// the command u+, "x", the command u- and "it". A '&' at the very end is dropped with nothing
// underlined, and later ones stay in the text.
ZStr MarkMnemonic(const ZStr& caption) {
  const int32_t at = caption.FindChar('&', kCodeAnsi);
  if (at == 0) return caption;
  ZStr out;
  if (at > 1) out.StoreRange(caption.Mid(1, at - 1), 1);
  if (at < caption.CharCount()) {
    ZStrView on;
    on.SetCommand("u+");
    out.AppendView(on);
    out.StoreRange(caption.Mid(at + 1, 1), 1);
    ZStrView off;
    off.SetCommand("u-");
    out.AppendView(off);
    if (at + 1 < caption.CharCount()) out.StoreRange(caption.MidFrom(at + 2), 1);
  }
  return out;
}

bool FollowHover(ZWidget* control, bool over) {
  bool changed = false;
  if (over && GetCapture() != control->m_hwnd) {
    control->CaptureMouse();
    changed = true;
  } else if (!over && GetCapture() == control->m_hwnd) {
    control->ReleaseMouse();
    changed = true;
  }
  // The bit is written on each call, even when the capture was already right; the result speaks of
  // the capture only.
  control->m_widgetState = static_cast<uint16_t>(over ? (control->m_widgetState | ZWidget::kHover)
                                                      : (control->m_widgetState & ~ZWidget::kHover));
  return changed;
}

void ForwardChildCommand(ZWin0* window, uint16_t id, uint16_t code) {
  SendCommandMessage(window->GetNotifyTarget(), code, window, id);
}

// ---- ZButton ----------------------------------------------------------------------------------

ZButton::ZButton() {
  m_textColour = GetUiColor(50);
  m_captionAlign = 0;
  // A double click arrives as a second press.
  m_mouseFlags &= static_cast<uint16_t>(~kMouseDoubleClicks);
  m_cursor = GetHandCursor(kHandPoint);
}

ZButton::~ZButton() {
  if (m_group) m_group->RemoveMember(this);
}

bool ZButton::CreateAt(ZWin0* parent, int id, ZPoint baseline, int width, const ZStr& caption,
                       int32_t alignment) {
  SetCaption(caption);
  m_captionAlign = alignment;
  // With baseline (200, 100), width 80, rise 14 and drop 6, alignment bit 2 gives 120 to 200
  // across, otherwise 200 to 280; both run from 86 to 106 down.
  const int left = (alignment & 2) ? baseline.x - width : baseline.x;
  const ZRect r{left, baseline.y - m_textRise, left + width, baseline.y + m_textDrop};
  return Create(r, parent, id);
}

bool ZButton::CreateInRect(ZWin0* parent, int id, const ZRect& rect) {
  // A zero rise means that there is no baseline: DrawLabel then lays the text out inside the
  // rectangle, and DrawCaption lifts it by two pixels.
  m_textRise = 0;
  m_textDrop = 0;
  return Create(rect, parent, id);
}

// With kStyleToggles another click would clear the check and could leave the group with nothing
// selected.
bool ZButton::PressRefused() const { return (m_faceStyle & kFaceCheckType) && IsChecked() && m_group; }

void ZButton::Press(ZPoint point) {
  // Two marks are kept because they part during a drag: kPressed goes off while the pointer is
  // outside, m_pressRunning stays on until the release.
  m_widgetState |= kPressed;
  m_pressRunning = true;
  SetLook(IsChecked() ? kLookCheckedPressed : kLookPressed);
  RepaintNow(point);
}

void ZButton::Release(ZPoint point, bool toggle, bool notify) {
  m_pressRunning = false;
  // The release after a refused press ends here too: its look is not a pressed one, so it stays,
  // and nobody is notified.
  if (!IsPressed()) {
    // Released outside: only the look comes back.
    if (Look() == kLookPressed) SetLook(kLookNormal);
    else if (Look() == kLookCheckedPressed) SetLook(kLookChecked);
    RepaintNow(point);
    return;
  }
  m_widgetState &= static_cast<uint16_t>(~kPressed);
  if (m_buttonStyle & kStyleToggles) {
    if (toggle) m_widgetState ^= kChecked;
    SetLook(IsChecked() ? kLookChecked : kLookNormal);
  } else {
    m_widgetState |= kChecked;
    SetLook(kLookChecked);
  }
  RepaintNow(point);
  if (!notify) return;
  // Copied now, because m_hwnd cannot be read once the handler has deleted the button.
  const HWND hwnd = m_hwnd;
  Notify(kCodeClick);
  // The handler of the click may have closed and deleted this button.
  if (!IsWindowStillThere(hwnd, this)) return;
  if (IsChecked() && (m_widgetState & kReportsToGroup)) Notify(kCodeGroupChecked);
}

void ZButton::Notify(int code) {
  // The group goes first, so the receiver of 111 finds the selection already made.
  if (code == kCodeGroupChecked && m_group) m_group->SelectButton(this);
  SendCommandMessage(GetNotifyTarget(), code, this, m_id);
}

void ZButton::RepaintNow(ZPoint point) {
  if (!m_hwnd) return;
  // Draws at once instead of waiting for a paint message, so the new look is on screen before a
  // click handler starts its work.
  ZClientDC dc(this);
  if (!dc.Hdc()) return;
  PaintBuffered(&dc, GetInnerRect(), point);
}

void ZButton::PaintBuffered(ZDC* dc, const ZRect& rect, ZPoint point) {
  ZOffscreen image;
  if (!image.Begin(dc, rect.Width(), rect.Height())) return;
  DrawButton(image.Dc(), rect, point);
  image.CopyTo(dc, 0, 0);
}

void ZButton::DrawFace(ZDC* dc, const ZRect& rect) {
  const int slot = !IsEnabled() ? 22 : IsHovered() ? 35 : 30;
  const int look = Look();
  // A checked check-type face stays down at rest. When it is pressed and the pointer is dragged
  // off, kPressed is clear but the look is still kLookCheckedPressed, so the face is drawn raised.
  const bool sunken =
      IsPressed() || ((m_faceStyle & kFaceCheckType) && IsChecked() && (look == kLookNormal || look == kLookChecked));
  dc->DrawSunkenBox(rect, slot, sunken ? 1 : 0, 1);
}

void ZButton::DrawButton(ZDC* dc, const ZRect& rect, ZPoint) {
  ZRect r = rect;
  if ((m_buttonStyle & kStyleDefaultFrameFocused) && (HasFocus() || (m_buttonStyle & kStyleDefaultFrameAlways))) {
    // Each frame lies one pixel further in, so a rectangle from 0 to 80 leaves 3 to 77 for the
    // face and the caption.
    FrameWithSlot(dc, 60, r);
    FrameWithSlot(dc, 60, Inset(r, 1));
    FrameWithSlot(dc, 64, Inset(r, 2));
    r = Inset(r, 3);
  }
  switch (FaceKind()) {
    case kFace3D: DrawFace(dc, r); break;
    case kFaceFlat: FillWithSlot(dc, 22, r); break;
    default: break;
  }
  if (HasFocus()) DrawFocusedFrame(dc, r.left, r.top, r.right, r.bottom);
  const int shift = IsPressed() ? 1 : 0;
  DrawCaption(dc, r, shift, shift);
}

void ZButton::DrawCaption(ZDC* dc, const ZRect& rect, int dx, int dy) {
  if (!(m_buttonStyle & kStyleCaption) || m_texts.caption.IsEmpty()) return;
  const bool enabled = IsEnabled();
  // A disabled button shows its third text if it has one, otherwise the caption in grey.
  const ZStr& source = (!enabled && !m_texts.thirdText.IsEmpty()) ? m_texts.thirdText : m_texts.caption;
  if (m_textRise == 0) dy -= 2;
  ZStr text = MarkMnemonic(source);
  // The bold command goes in front of the finished text, so it also covers the underlined
  // mnemonic.
  if (enabled && (m_buttonStyle & kStyleBold)) {
    ZStr bold;
    ZStrView command;
    command.SetCommand("b+");
    bold.AppendView(command);
    text.AppendTo(bold);
    text = bold;
  }
  const ZRect label = DrawLabel(dc, rect, text, enabled ? kTextEnabled : kTextDisabled, m_captionAlign, dx, dy);
  // The frame is built from the rectangle the text really took, so it fits the caption and moves
  // with it when pressed.
  if (HasFocus()) dc->DrawFocusFrame(label.left - 2, label.top - 1, label.right + 3, label.bottom + 1, RGB(0, 0, 0));
}

ZRect ZButton::DrawLabel(ZDC* dc, const ZRect& rect, const ZStr& text, int textState, int32_t alignment, int dx,
                         int dy) {
  const ZRect r{rect.left + 3, rect.top, rect.right - 3, rect.bottom};
  ::SetTextColor(dc->Hdc(), textState == kTextEnabled ? m_textColour : kGrey);
  ZTextContext context(dc);
  // The text is measured first because its width decides x. In a rectangle from 0 to 100 the
  // usable part is 3 to 97; a text 40 wide starts at 55 with bit 2 and at 3 with bit 1. Bit 2 wins
  // when both are set, and with neither the text is centred.
  if (m_textRise != 0) {
    MeasureStyledText(dc, text, &context);
    const int width = context.m_right - context.m_left + 1;
    int x = r.left + (r.Width() - width) / 2;
    if (alignment & 2) x = r.right - width - 2;
    else if (alignment & 1) x = r.left;
    DrawStyledText(dc, x + dx, r.top + m_textRise + dy, text, &context, true);
  } else {
    const RECT box{r.left, r.top, r.right, r.bottom};
    DrawStyledTextInRect(nullptr, dc, &context, alignment, box, text, dx, dy);
  }
  return ZRect{context.m_left, context.m_top, context.m_right, context.m_bottom};
}

void ZButton::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  PaintBuffered(dc, ZRect{left, top, right, bottom}, LastPoint());
}

void ZButton::OnMouseDown(ZMouseEvent e) {
  if (!IsLeftPress(e)) return;
  const HWND hwnd = m_hwnd;
  Notify(kCodePressed);
  if (!IsWindowStillThere(hwnd, this)) return;
  if (TakesFocus()) Focus();
  // A refused press has still sent 11 and may have taken the focus; only the pressed state is
  // withheld.
  if (!PressRefused()) Press(ZPoint{e.x, e.y});
}

void ZButton::OnMouseMove(ZMouseEvent e) {
  const bool inside = GetInnerRect().Contains(e.x, e.y);
  const ZPoint point{e.x, e.y};
  if (e.buttons & ZMouseEvent::kLeft) {
    // The look stays: leaving shows the normal face, coming back the pressed one again.
    if (m_pressRunning && inside != IsPressed()) {
      // The condition has shown that the bit and the pointer disagree, so flipping it brings them
      // together. Hover is left alone while a button is held.
      m_widgetState ^= kPressed;
      RepaintNow(point);
    }
    return;
  }
  if (e.buttons & ZMouseEvent::kRight) return;
  // FollowHover stands first so that it runs on each move, whatever the repaint style says.
  if (FollowHover(this, inside) || (m_buttonStyle & kStyleRepaintOnMove)) RepaintNow(point);
  if (inside && (m_widgetState & kTooltipOn)) ShowPopupHelp(this, m_texts.subText);
}

void ZButton::OnMouseUp(ZMouseEvent e) {
  if (e.EventButton() != ZMouseEvent::kLeftButton) return;
  Release(ZPoint{e.x, e.y}, true, true);
}

void ZButton::OnKeyDown(const ZKeyPart& key, bool* handled) {
  if (key.keyCode == VK_SPACE) {
    // Marked even if the press is refused; the key release then finds kPressed clear and makes no
    // click. Key repeat only sets the same bits again.
    m_buttonStyle |= kStyleSpaceHeld;
    if (!PressRefused()) Press(LastPoint());
    *handled = true;
  } else if (key.keyCode == VK_ESCAPE && (m_buttonStyle & kStyleSpaceHeld)) {
    // The press is cancelled: no toggle and no notification.
    m_buttonStyle &= static_cast<uint16_t>(~kStyleSpaceHeld);
    // With the held bit gone, OnKeyUp ignores the Space release that still follows.
    Release(LastPoint(), false, false);
    *handled = true;
  }
}

void ZButton::OnKeyUp(const ZKeyPart& key, bool* handled) {
  if (key.keyCode != VK_SPACE || !(m_buttonStyle & kStyleSpaceHeld)) return;
  // Cleared before Release, whose click handler may delete this button.
  m_buttonStyle &= static_cast<uint16_t>(~kStyleSpaceHeld);
  *handled = true;
  Release(LastPoint(), true, true);
}

void ZButton::OnFocusGained() {
  RepaintNow(LastPoint());
  // A Space press whose release went to another window must not end as a click after the focus
  // returns.
  m_buttonStyle &= static_cast<uint16_t>(~kStyleSpaceHeld);
}

void ZButton::OnFocusLost() { RepaintNow(LastPoint()); }

// ---- ZStatic ----------------------------------------------------------------------------------

ZStatic::ZStatic() {
  SetTakesFocus(false);
  m_cursor = static_cast<HCURSOR>(LoadImageA(nullptr, MAKEINTRESOURCEA(32512), IMAGE_CURSOR, 0, 0,
                                             LR_DEFAULTSIZE | LR_SHARED));
}

void ZStatic::OnMouseDown(ZMouseEvent e) {
  // The click is reported on the way down. The later release finds kPressed clear, so it is not
  // reported twice.
  if (IsLeftPress(e)) Notify(kCodeClick);
}

void ZStatic::DrawButton(ZDC* dc, const ZRect& rect, ZPoint) {
  FillWithSlot(dc, 22, rect);
  DrawCaption(dc, rect, 0, 0);
}

void ZStatic::OnCommand(uint16_t id, uint16_t code, HWND) { ForwardChildCommand(this, id, code); }
