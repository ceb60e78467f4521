// ZMenu drawing: the bar's cells and the popup level's rows, through a back buffer of the inner
// area; the same pass measures the texts for Layout.
#include <algorithm>

#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/offscreen.h"
#include "toolkit/icon_strip.h"
#include "toolkit/menu.h"

namespace F = ZMenuItemFlag;

namespace {

constexpr COLORREF kGrey = 0x808080;
constexpr int kTextColumn = 24;

// The measuring leaves its result in the context's metrics, over those of the text before; an
// empty string answers 0 without touching them.
int TextWidth(ZDC* dc, ZTextContext* text, const ZStr& s) {
  if (s.IsEmpty()) return 0;
  MeasureStyledText(dc, s, text);
  return text->m_metrics.advance;
}

// Both corners belong to the rectangle, so left == right still fills one column; a crossed pair,
// as a very small window gives, draws nothing.
void Fill(ZDC* dc, int slot, int left, int top, int right, int bottom) {
  if (left > right || top > bottom) return;
  dc->SelectObject(GetUiBrush(slot));
  dc->FillRect(left, top, right, bottom);
}

void Outline(ZDC* dc, ZPen* pen, int left, int top, int right, int bottom) {
  dc->SelectObject(pen);
  dc->FrameRect(left, top, right, bottom);
}

// The check box, radio circle and their marks in the popup's left column.
void DrawCheckGlyph(ZDC* dc, const ZMenuItemData& item, int mid, bool windowEnabled) {
  // A mid of 20 gives a glyph from row 13 to 26 and column 3 to 16, which stays clear of the text
  // at kTextColumn.
  const int left = 3, top = mid - 7, right = left + 13, bottom = top + 13;
  const bool radio = (item.flags & F::Radio) != 0;
  // The mark's colour follows the enabled state of the window, not the Disabled flag of the item.
  const int markSlot = windowEnabled ? 60 : 63;
  dc->SelectObject(GetUiBrush(64));
  if (radio) {
    dc->FillEllipse(left, top, right, bottom);
    dc->SelectObject(GetUiPen(63));
    // The second outline, one pixel down and right, comes first so that the main one covers it
    // where they cross.
    dc->FrameEllipse(left + 1, top + 1, right + 1, bottom + 1);
    dc->SelectObject(GetUiPen(33));
    dc->FrameEllipse(left, top, right, bottom);
    if (item.flags & F::RadioChecked) {
      dc->SelectObject(GetUiBrush(markSlot));
      dc->FillEllipse(left + 4, top + 4, right - 4, bottom - 4);
    }
    return;
  }
  dc->FillRect(left, top, right, bottom);
  Outline(dc, GetUiPen(63), left + 1, top + 1, right + 1, bottom + 1);
  Outline(dc, GetUiPen(33), left, top, right, bottom);
  if (item.flags & F::Checked) {
    dc->SelectObject(GetUiPen(markSlot));
    dc->DrawCheckMark(3, left + 2, top + 1, right - 2, bottom - 3);
  }
}

}  // namespace

// Draws straight to the window instead of waiting for a paint message, so a changed highlight
// shows at once.
void ZMenu::RedrawNow() {
  if (!m_hwnd || !IsWindowVisible(m_hwnd)) return;
  ZClientDC dc(this);
  if (dc.Hdc()) DrawItems(&dc, false);
}

void ZMenu::OnPaint(ZDC* dc, int, int, int, int, int, int, int, int) { DrawItems(dc, false); }

// With measure set, only the item widths are stored and the widest text is returned. Otherwise the
// whole shown menu is drawn; 0 comes back when there is no menu or no buffer.
int ZMenu::DrawItems(ZDC* target, bool measure) {
  ZMenuList* menus = Menus();
  ZMenuItemArray* menu = menus ? menus->GetAt(m_shownMenu) : nullptr;
  if (!menu) return 0;

  if (measure) {
    ZTextContext text(target);
    int widest = 0;
    for (int i = 1; i <= menu->Count(); ++i) {
      ZMenuItemData* item = menu->GetAt(i);
      if (!item || (item->flags & F::Hidden)) continue;
      const int width = TextWidth(target, &text, item->label) + TextWidth(target, &text, item->shortcut);
      widest = std::max(widest, width);
      // Texts of 60 and 30 store 102 and count as 90 for the result; the painting pass takes the
      // same 12 off again.
      item->width = width + 12;
    }
    return widest;
  }

  const ZRect inner = GetInnerRect();
  // The inner rectangle's right and bottom are inclusive: a right of 199 makes a buffer 200 wide.
  const int w = inner.right + 1, h = inner.bottom + 1;
  ZOffscreen buffer;
  if (!buffer.Begin(target, w, h)) return 0;
  ZDC& dc = *buffer.Dc();
  ZTextContext text(&dc);
  const bool popup = IsPopupLevel();
  const bool enabled = !m_hwnd || IsWindowEnabled(m_hwnd);
  int widest = 0;

  if (popup) {
    ZPen frame(1, kGrey);
    Outline(&dc, &frame, 0, 0, w - 1, h - 1);
    Fill(&dc, 34, 1, 1, w - 2, 3);
  } else {
    Fill(&dc, 22, 0, 0, w - 1, h - 1);
  }

  // Starts at the end of the strip filled above, so a level that shows no rows still gets its
  // remaining area filled from row 4 on.
  int lastBottom = 3;
  ForEachItemRect([&](int index, const ZMenuItemData& item, const ZRect& r) {
    const bool hot = index == m_hotItem;
    const bool disabled = (item.flags & F::Disabled) != 0;
    const int mid = (r.top + r.bottom) / 2;
    COLORREF colour = disabled ? kGrey : GetUiColor(50);
    if (popup) {
      lastBottom = r.bottom;
      Fill(&dc, 24, 2, r.top, w - 3, r.bottom);
      // The rows are filled from column 2 to w - 3; these two lines close the gap between them and
      // the frame.
      dc.SelectObject(GetUiPen(34));
      dc.DrawVLine(r.top, r.bottom, 1);
      dc.DrawVLine(r.top, r.bottom, w - 2);
      if (hot && IsTracking() && !disabled) {
        Fill(&dc, 35, 2, r.top, w - 3, r.bottom);
        Outline(&dc, GetUiPen(62), 2, r.top, w - 3, r.bottom);
      }
      if (item.flags & F::Title) {
        // A title has its own context, so its size and style do not reach the rows drawn after it.
        // Its text sits in the shortcut field, not in the label.
        ZTextContext title(&dc);
        title.SetPointSize(10);
        title.m_style = kStyleBold | kStyleUnderline;
        ::SetTextColor(dc.Hdc(), GetUiColor(50));
        const RECT box{5, r.top, w - 3, r.bottom};
        DrawStyledTextInRect(&dc, &title, 0x01, box, item.shortcut);
        return true;
      }
      if (item.flags & F::Inert) {
        // Other inert items show just an empty row. Separator kind 1 starts its line at the text
        // column and leaves the icon column free.
        if (item.label == ZStr("-") || item.label == ZStr("/"))
          dc.DrawEtchedHLine(mid - 1, GetUiPen(54), item.separatorKind == 1 ? kTextColumn : 2, w - 3, GetUiPen(55));
        return true;
      }
      // Icons come from the root's strip, so submenu levels need none of their own.
      if ((item.flags & F::HasIcon) && Root()->m_iconStrip)
        Root()->m_iconStrip->DrawCell(item.iconStrip, item.iconRow, &dc, item.iconColumn, kTextColumn - 17, mid - 10);
      if (item.flags & (F::CheckBox | F::Radio)) DrawCheckGlyph(&dc, item, mid, enabled);
      const int arrowRight = w - 1 - 4;
      if (item.submenu != 0) {
        dc.SelectObject(GetUiBrush(disabled ? 63 : 60));
        dc.SelectObject(GetUiPen(disabled ? 63 : 60));
        dc.FillTriangle(arrowRight - 6, mid - 4, arrowRight, mid, arrowRight - 6, mid + 4);
      }
      ::SetTextColor(dc.Hdc(), colour);
      const int shortcutWidth = TextWidth(&dc, &text, item.shortcut);
      // The arrow's room is kept in rows without a submenu too, so the shortcuts line up. With w =
      // 200 the arrow ends at 195 and the text at 185; a shortcut 30 wide then stops the label at
      // 147.
      const int textRight = arrowRight - 10;
      if (shortcutWidth > 0) {
        const RECT box{kTextColumn, r.top, textRight, r.bottom};
        DrawStyledTextInRect(&dc, &text, 0x02, box, item.shortcut);
      }
      const RECT labelBox{kTextColumn, r.top, textRight - (shortcutWidth > 0 ? shortcutWidth + 8 : 0), r.bottom};
      DrawStyledTextInRect(&dc, &text, 0x01, labelBox, item.label);
    } else {
      if (item.flags & F::Title) return true;
      if (item.flags & F::Inert) {
        if (item.label == ZStr("-") || item.label == ZStr("/")) {
          const int x = (r.left + r.right) / 2;
          dc.DrawEtchedVLine(x, GetUiPen(54), r.top + 2, r.bottom - 2, GetUiPen(55));
        }
        return true;
      }
      // While tracking the highlight fills the whole cell; a mere hover stays one pixel inside it.
      if (hot && IsTracking()) Fill(&dc, 34, r.left, r.top, r.right, r.bottom);
      else if (hot) Fill(&dc, 35, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
      ::SetTextColor(dc.Hdc(), colour);
      const RECT box{r.left + 5, r.top, r.right, r.bottom};
      DrawStyledTextInRect(&dc, &text, 0x01 | kAlignNoCut, box, item.label);
      if (!item.shortcut.IsEmpty()) DrawStyledTextInRect(&dc, &text, 0x02, box, item.shortcut);
    }
    widest = std::max(widest, item.width - 12);
    return true;
  });
  // Unlike the bar, a popup got no full background at the start, so the area between the last row
  // and the frame is filled here.
  if (popup) Fill(&dc, 34, 1, lastBottom + 1, w - 2, h - 2);
  buffer.CopyTo(target, 0, 0);
  return widest;
}
