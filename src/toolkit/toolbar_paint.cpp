// ZToolBar painting: every button of the current page in its look, through one off-screen
// image of the bar.
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/icon_strip.h"
#include "toolkit/offscreen.h"
#include "toolkit/toolbar.h"

namespace S = ZToolItemState;

namespace {

ZRect Inset(const ZRect& r, int by) { return ZRect{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

void Fill(ZDC* dc, int slot, const ZRect& r) {
  // Insetting can turn a narrow button inside out: left 1 and right 3, inset twice by 1, become
  // left 3 and right 1. Such a rectangle is skipped.
  if (r.left > r.right || r.top > r.bottom) return;
  dc->SelectObject(GetUiBrush(slot));
  dc->FillRect(r);
}

void Outline(ZDC* dc, int slot, const ZRect& r) {
  dc->SelectObject(GetUiPen(slot));
  dc->FrameRect(r);
}

}  // namespace

void ZToolBar::RepaintNow(int position, int look) {
  if (!m_hwnd) return;
  // Painting goes straight to a client device context, so a new look shows at once instead of
  // waiting for the next paint message.
  ZClientDC dc(this);
  if (dc.Hdc()) PaintItems(&dc, position, look);
}

void ZToolBar::OnPaint(ZDC* dc, int, int, int, int, int, int, int, int) { PaintItems(dc, 0, kLookNormal); }

void ZToolBar::PaintItems(ZDC* target, int position, int look) {
  const ZRect inner = GetInnerRect();
  ZOffscreen& image = m_image;
  // The inner rectangle includes its right and bottom edges: right = 99 needs an image 100 pixels
  // wide. Without an image nothing is painted.
  if (!image.Ensure(target, inner.right + 1, inner.bottom + 1)) return;
  ZDC* dc = image.Dc();
  // The image still holds the previous repaint, so it is cleared first; otherwise old frames would
  // show through where a button now draws less.
  Fill(dc, 22, inner);
  // One text context for every label: its fonts are made once per paint.
  ZTextContext text(dc);
  for (int i = 1; i <= m_buttons.Count(); ++i) {
    const ZButtonItem& item = *m_buttons.GetAt(i);
    if (item.page == m_currentPage) PaintButton(dc, &text, item, i == position ? look : kLookNormal);
  }
  image.CopyTo(target, 0, 0);
}

void ZToolBar::PaintButton(ZDC* dc, ZTextContext* text, const ZButtonItem& item, int look) {
  if (!(item.state & S::Visible)) {
    dc->SelectObject(GetUiBrush(22));
    dc->FillItemBackNormal(item.rect);
    return;
  }
  if ((item.state & S::BlankContent) && !(item.state & S::IconContent)) return;
  const bool enabled = (item.state & S::Enabled) != 0;
  const bool checked = item.CheckState() != 0;
  const bool checkable = item.Kind() == S::Toggle || item.Kind() == S::RadioGroup;
  const ZRect r1 = Inset(item.rect, 1);
  ZRect content = Inset(r1, 1);
  int offset = 0;  // the pressed mark: the content one pixel right and down
  // The order of the branches matters: the second hot branch is reached only by a checked button,
  // because the one before it took the unchecked ones. A disabled button, or an unchecked one at
  // rest, matches no branch and gets its label or icon without a frame.
  if (!checkable) {
    if (enabled && look == kLookHot) {
      dc->Draw3DFrame(GetUiPen(55), GetUiPen(54), r1);
      Fill(dc, 35, content);
    } else if (enabled && look == kLookPressed) {
      Outline(dc, 51, r1);
      Fill(dc, 35, content);
      offset = 1;
    }
  } else if (enabled && look == kLookHot && !checked) {
    dc->Draw3DFrame(GetUiPen(55), GetUiPen(54), item.rect);
    Outline(dc, 51, r1);
    Fill(dc, 35, content);
  } else if (enabled && look == kLookHot) {
    dc->Draw3DFrame(GetUiPen(60), GetUiPen(55), r1);
    Outline(dc, 51, content);
    content = Inset(content, 1);
    Fill(dc, 52, content);
  } else if (enabled && (look == kLookPressed || (look != kLookNormal && checked))) {
    dc->Draw3DFrame(GetUiPen(60), GetUiPen(55), r1);
    Outline(dc, 51, content);
    content = Inset(content, 1);
    Fill(dc, 35, content);
    offset = 1;
  } else if (enabled && checked) {
    Fill(dc, 30, r1);
    Outline(dc, 51, r1);
    Fill(dc, 34, content);
  }
  if (!(item.state & (S::IconContent | S::BlankContent))) {
    if (item.label.IsEmpty()) return;
    ::SetTextColor(dc->Hdc(), GetUiColor(enabled ? 50 : 52));
    const RECT box{content.left + 1 + offset, content.top + offset, content.right + offset, content.bottom + offset};
    DrawStyledTextInRect(dc, text, 0x01, box, item.label);
    return;
  }
  if ((item.state & S::IconContent) && m_iconStrip) {
    // A pressed icon moves two pixels each way, while a pressed label moves one.
    m_iconStrip->DrawCell(item.iconStrip, item.iconRow, dc, item.iconColumn, content.left + offset * 2,
                          content.top + offset * 2);
    // The disabled look is applied over the icon's area, so it has to follow DrawCell.
    if (!enabled)
      dc->DrawDisabledImage(RGB(64, 64, 64), GetUiColor(22), GetUiColor(55), content.left, content.top, content.right,
                            content.bottom);
  }
}
