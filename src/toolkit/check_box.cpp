/*
 * Paints check boxes and radio buttons at the left of their rectangle, leaving presses, toggling
 * and notifications to the button base class. Both go through background, state fill, mark, frame
 * and caption, in an order where later shapes lie over earlier ones.
 */
#include "toolkit/check_box.h"

#include "graphics/device_context.h"
#include "toolkit/offscreen.h"

namespace {

constexpr int kCaptionOffset = 23;

}  // namespace

ZCheckBox::ZCheckBox() {
  m_faceStyle |= kFaceCheckType;
  // A click that leaves the box checked is therefore followed by 111.
  m_widgetState |= kReportsToGroup;
  m_captionAlign = 1;
}

int ZCheckBox::BoxFillSlot() {
  if (!IsEnabled()) return 64;
  // Tested before hover, so a held box keeps the pressed fill under the pointer.
  if (Look() == kLookPressed || Look() == kLookCheckedPressed) return 30;
  return IsHovered() ? 35 : 64;
}

int ZCheckBox::BoxTop(const ZRect& rect, int baselineRise, int height) const {
  // With a text rise the box hangs from the baseline: top 100, rise 18 and baselineRise 15 give
  // 103.
  return m_textRise != 0 ? rect.top + m_textRise - baselineRise : rect.top + (rect.bottom - height) / 2;
}

void ZCheckBox::DrawButton(ZDC* dc, const ZRect& rect, ZPoint) {
  FillWithSlot(dc, 22, rect);
  const int x = rect.left;
  const int y = BoxTop(rect, 15, 19);
  if (HasFocus()) DrawFocusedFrame(dc, x + 3, y, x + 22, y + 19);
  const bool enabled = IsEnabled();
  {
    // The block ends the scope before DrawCaption uses the same DC.
    ZGdiplusScope gdiplus(dc);
    gdiplus.UseSlots(33, BoxFillSlot());
    dc->FillRect(x + 7, y + 4, x + 17, y + 14);
    if (enabled) {
      gdiplus.UseSlots(63, 63);
      dc->FrameRect(x + 7, y + 4, x + 19, y + 16);
    }
    gdiplus.UseSlots(enabled ? 33 : 63, 63);
    dc->FrameRect(x + 6, y + 3, x + 18, y + 15);
    // The mark follows the look, so during a press it still shows the old check state.
    if (Look() == kLookChecked || Look() == kLookCheckedPressed) {
      gdiplus.UseSlots(enabled ? 60 : 63, 60);
      dc->DrawCheckMark(3, x + 8, y + 3, x + 16, y + 11);
    }
  }
  DrawCaption(dc, rect, kCaptionOffset, 0);
}

void ZRadioButton::DrawButton(ZDC* dc, const ZRect& rect, ZPoint) {
  FillWithSlot(dc, 22, rect);
  const int x = rect.left;
  const int y = BoxTop(rect, 16, 20);
  const bool enabled = IsEnabled();
  {
    ZGdiplusScope gdiplus(dc);
    if (HasFocus()) dc->DrawRadioRing(x + 3, y, x + 23, y + 20);
    gdiplus.UseSlots(33, BoxFillSlot());
    dc->FillEllipse(x + 6, y + 3, x + 19, y + 16);
    if (Look() == kLookChecked || Look() == kLookCheckedPressed) {
      // The dot lies inside the circle, 5 pixels across against 13, and changes slot when
      // disabled.
      gdiplus.UseSlots(33, enabled ? 60 : 61);
      dc->FillEllipse(x + 10, y + 7, x + 15, y + 12);
    }
    if (enabled) {
      gdiplus.UseSlots(63, 63);
      dc->FrameEllipse(x + 7, y + 4, x + 20, y + 17);
    }
    gdiplus.UseSlots(enabled ? 33 : 63, 63);
    dc->FrameEllipse(x + 6, y + 3, x + 19, y + 16);
  }
  DrawCaption(dc, rect, kCaptionOffset, 0);
}
