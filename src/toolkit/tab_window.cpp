/*
 * Keeps a strip of tabs and a stack of page panels in step through command codes. A click or an
 * arrow key sets the bar's m_currentTab, repaints and sends code 3; ZTabWin::OnCommand answers it
 * with SelectPage, which swaps the visible panel and sends code 3 again under the container's own
 * id. Tab and page numbers are 1-based, with 0 for none, and the two current numbers are separate
 * fields, so a tab changed without a code leaves the page as it was. Tab rectangles are derived
 * data that LayoutTabs must rebuild before painting or hit testing.
 */
#include "toolkit/tab_window.h"

#include <algorithm>
#include <new>

#include "graphics/device_context.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/button.h"
#include "toolkit/glyph_button.h"
#include "toolkit/offscreen.h"
#include "toolkit/tooltip.h"
#include "toolkit/window_alive.h"
#include "window/commands.h"
#include "window/resource_library.h"

namespace {

// When the slot has no pen, the line is drawn with whatever pen the DC already holds. The selected
// pen stays in the DC afterwards.
void LineWithSlot(ZDC* dc, int slot, int x1, int y1, int x2, int y2) {
  if (ZPen* pen = GetUiPen(slot)) dc->SelectObject(pen);
  dc->DrawLine(x1, y1, x2, y2);
}

// Window buttons: 21015 restore {40, 2, 22, 20}, 21014 close {20, 2, 2, 20}, from the right edge.
struct WindowButtonPlace {
  int id, glyph;
  ZRect layout;
};
// Entry i describes m_windowButtons[i], so both arrays must keep the order restore, close.
constexpr WindowButtonPlace kWindowButtons[2] = {
    {kRestoreButtonId, ZDButton::kGlyphRestore, {40, 2, 22, 20}},
    {kCloseButtonId, ZDButton::kGlyphClose, {20, 2, 2, 20}},
};

}  // namespace

// ---- ZTabBar ----------------------------------------------------------------------------------

ZTabBar::ZTabBar() {
  m_keyFlags &= static_cast<uint16_t>(~kKeySettleFocus);
  m_flags |= kFlagOwnChildList;
  SetBorder(0);
  // The bar sets its cursors itself.
  m_cursor = nullptr;
  m_handCursor = GetHandCursor(kHandPoint);
}

// The bar owns its two buttons; an entry is null when ShowWindowButtons never made that button.
ZTabBar::~ZTabBar() {
  for (ZDButton*& b : m_windowButtons) {
    delete b;
    b = nullptr;
  }
}

// The handler of the code may destroy the bar, so the handle is copied first and the result tells
// whether the bar is still there. Each caller sends as its last step and touches no member
// afterwards.
bool ZTabBar::Send(int code) {
  const HWND hwnd = m_hwnd;
  SendCommandMessage(GetNotifyTarget(), code, this, m_id);
  return IsWindowStillThere(hwnd, this);
}

int32_t ZTabBar::AddItem(const ZStr& key, const ZStr& caption, const ZStr& tooltip) {
  auto* tab = new (std::nothrow) ZTabBar_ItemInf();
  if (!tab) return TabCount();
  tab->key = key;
  tab->caption = caption;
  tab->tooltip = tooltip;
  // The list holds the record only if Add succeeds; otherwise it is deleted here and the unchanged
  // count is returned.
  if (!m_tabs.Add(tab)) {
    delete tab;
    return TabCount();
  }
  m_currentTab = TabCount();
  Redraw();
  return TabCount();
}

int32_t ZTabBar::FindItem(const ZStr& key) const {
  int32_t index = 1;
  for (ZListNode* n = m_tabs.first; n; n = n->next, ++index)
    if (static_cast<ZTabBar_ItemInf*>(n->element)->key.Compare(key, 0) == 0) return index;
  return 0;
}

void ZTabBar::RemoveItem(const ZStr& key) {
  const int32_t index = FindItem(key);
  if (index == 0) return;
  m_tabs.Remove(m_tabs.GetNode(index), true);
  // Tab numbers from the removed one upwards have shifted, so a hot number in that range would
  // name another tab. The next mouse move finds the hot tab again.
  if (m_hotTab >= index) m_hotTab = 0;
  if (index == m_currentTab) {
    if (TabCount() == 0) m_currentTab = 0;
    // The old index now names the following tab, and SelectItem clamps it: with tab 3 of 3
    // removed, 3 becomes 2. No code is sent, so the owner has to react to the removal itself.
    SelectItem(index, false);
    return;
  }
  // A tab before the current one went: the current tab keeps its tab.
  if (index < m_currentTab) --m_currentTab;
  Redraw();
}

void ZTabBar::SelectItem(int32_t index, bool notify) {
  const int32_t count = TabCount();
  if (count == 0) return;
  m_currentTab = index >= 1 ? std::min(index, count) : 1;
  Redraw();
  if (notify) Send(kCodeChosen);
}

void ZTabBar::ShowWindowButtons(bool show) {
  // The tabs give up 45 pixels at the right because the buttons begin 40 pixels from that edge.
  // LayoutTabs reads this value at the next paint.
  m_rightReserve = show ? 45 : 2;
  for (int i = 0; i < 2; ++i) {
    ZDButton*& button = m_windowButtons[i];
    // A button needs the bar's window as its parent. A call before the window exists changes only
    // the reserve, and another call is needed later to make the buttons.
    if (!button && m_hwnd) {
      button = new (std::nothrow) ZDButton();
      if (!button) continue;
      const WindowButtonPlace& place = kWindowButtons[i];
      button->SetGlyph(place.glyph, 0, 7, ZDButton::kBackFace);
      button->SetTakesFocus(false);
      button->SetAnchors(kAnchorLeftFromRight | kAnchorRightFromRight);
      if (!button->Create(place.layout, this, place.id)) {
        delete button;
        // Back to null, so that the next call tries to make the button again.
        button = nullptr;
        continue;
      }
      LayoutChildren();
    }
    if (!button) continue;
    if (show) button->Show();
    else button->Hide();
  }
  Redraw();
}

// For an area from 0 to 400 with 10 tabs, inset 1 and reserve 2, the room is 400 - 3 - 1 - 20 - 2
// = 374 and each tab is 37 wide. The first spans 4 to 40 and the second starts at 43. The right
// edge is inclusive, so the step of 3 leaves 2 free pixels, which the 2 x count term pays for.
void ZTabBar::LayoutTabs(const ZRect& area) {
  const int32_t count = TabCount();
  if (count == 0) return;
  const int32_t room = area.right - area.left - 3 - m_leftInset - 2 * count - m_rightReserve;
  const int32_t width = std::clamp(room / count, 20, 80);
  int32_t x = area.left + m_leftInset + 3;
  for (ZListNode* n = m_tabs.first; n; n = n->next) {
    auto* tab = static_cast<ZTabBar_ItemInf*>(n->element);
    tab->rect = ZRect{x, area.top + 3, x + width - 1, area.bottom - 4};
    x = tab->rect.right + 3;
  }
}

// Tests the rectangles of the last LayoutTabs call, so callers lay out first. A tab not yet laid
// out still has its initial rectangle, whose right and bottom lie before its left and top.
int32_t ZTabBar::TabAt(int x, int y) const {
  int32_t index = 1;
  for (ZListNode* n = m_tabs.first; n; n = n->next, ++index)
    if (static_cast<ZTabBar_ItemInf*>(n->element)->rect.Contains(x, y)) return index;
  return 0;
}

// Needs rectangles from LayoutTabs. For an area from 0 to 27 in height, a tab runs from 3 to 23
// and the strip's upper line lies at 24, just below it.
void ZTabBar::PaintTab(ZDC* dc, int32_t index, const ZRect& area) {
  const ZTabBar_ItemInf* tab = Tab(index);
  const ZRect& r = tab->rect;
  const bool focused = HasFocus();
  const int stripSlot = focused ? 34 : 47;
  const bool current = index == m_currentTab;
  if (current) {
    FillWithSlot(dc, stripSlot, r);
    // The current tab joins the strip: its top line goes under the tab.
    LineWithSlot(dc, stripSlot, r.left, area.bottom - 3, r.right + 1, area.bottom - 3);
  } else {
    FillWithSlot(dc, index == m_hotTab ? 35 : 45, r);
  }
  LineWithSlot(dc, 61, r.left, r.top, r.right + 1, r.top);
  LineWithSlot(dc, 61, r.left, r.top, r.left, r.bottom + 2);
  LineWithSlot(dc, 61, r.right, r.top, r.right, r.bottom + 2);
  LineWithSlot(dc, 64, r.left + 1, r.top + 1, r.right, r.top + 1);
  LineWithSlot(dc, 64, r.left + 1, r.top + 1, r.left + 1, r.bottom + 1);
  ZTextContext context(dc);
  ZTextContext::ApplyFormatString(ZStr(current ? "b+" : "0"), dc, &context, nullptr);
  context.m_faceSetNumber = 3;
  context.SetPixelHeight(12);
  ::SetTextColor(dc->Hdc(), GetUiColor(46));
  const RECT box{r.left + 6, r.top + 3, r.right - 3, r.bottom - 3};
  DrawStyledTextInRect(nullptr, dc, &context, 1, box, tab->caption, 0, 0);
  // The frame is built from the text bounds in the context, so it has to come after the text is
  // drawn.
  if (current && focused && !tab->caption.IsEmpty())
    dc->DrawFocusFrame(context.m_left - 1, context.m_top, context.m_right + 1, context.m_bottom, RGB(0, 0, 0));
}

void ZTabBar::Paint(ZDC* target) {
  const ZRect inner = GetInnerRect();
  ZOffscreen image;
  // The bar is composed off screen and copied in one step. If the image cannot be made, nothing is
  // painted.
  if (!image.Begin(target, inner.Width(), inner.Height())) return;
  ZDC* dc = image.Dc();
  FillWithSlot(dc, 22, inner);
  FillWithSlot(dc, HasFocus() ? 34 : 47, ZRect{inner.left, inner.bottom - 3, inner.right, inner.bottom});
  LineWithSlot(dc, 61, inner.left, inner.bottom - 3, inner.right + 1, inner.bottom - 3);
  // Layout comes before PaintTab, which reads the rectangles, and the tabs come after the strip
  // because the current tab paints over part of the strip's line.
  LayoutTabs(inner);
  for (int32_t i = 1; i <= TabCount(); ++i) PaintTab(dc, i, inner);
  image.CopyTo(target, 0, 0);
}

void ZTabBar::Redraw() {
  // Without a window there is nothing to paint, so tabs can be added and selected before the bar
  // is created.
  if (!m_hwnd) return;
  ZClientDC dc(this);
  if (dc.Hdc()) Paint(&dc);
}

void ZTabBar::OnPaint(ZDC* dc, int, int, int, int, int, int, int, int) { Paint(dc); }

void ZTabBar::OnMouseDown(ZMouseEvent e) {
  if (!IsLeftPress(e)) return;
  const HWND hwnd = m_hwnd;
  if (TakesFocus()) Focus();
  // Taking the focus runs other handlers, which may destroy the bar; no member may be read before
  // this check.
  if (!IsWindowStillThere(hwnd, this)) return;
  // The tabs or the bar's size may have changed since the last paint, so the hit test uses a fresh
  // layout.
  LayoutTabs(GetInnerRect());
  const int32_t index = TabAt(e.x, e.y);
  if (index == 0) return;
  m_currentTab = index;
  Redraw();
  Send(kCodeChosen);
}

void ZTabBar::OnMouseMove(ZMouseEvent e) {
  LayoutTabs(GetInnerRect());
  const bool inside = GetInnerRect().Contains(e.x, e.y);
  const int32_t hot = TabAt(e.x, e.y);
  const bool hotChanged = hot != m_hotTab;
  m_hotTab = hot;
  // FollowHover stands first so that it runs on every move; after hotChanged, the short circuit
  // would skip it whenever the tab changed.
  if (FollowHover(this, inside) || hotChanged) Redraw();
  if (hot == 0) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    HidePopupHelp();
    return;
  }
  SetCursor(m_handCursor);
  const ZStr& tip = Tab(hot)->tooltip;
  if (tip.IsEmpty()) return;
  const ZRect bar = GetScreenRect();
  ShowPopupHelpAt(this, tip, kTipBottomLeft, false, bar.left + e.x + 1, bar.top + 4);
}

void ZTabBar::OnKeyDown(const ZKeyPart& key, bool* handled) {
  const int32_t count = TabCount();
  switch (key.keyCode) {
    case VK_LEFT:
    case VK_RIGHT:
      *handled = true;
      if (count == 0) return;
      // The arrows wrap around: with 3 tabs, left from tab 1 goes to 3 and right from tab 3 goes
      // to 1.
      if (key.keyCode == VK_LEFT) m_currentTab = m_currentTab > 1 ? m_currentTab - 1 : count;
      else m_currentTab = m_currentTab < count ? m_currentTab + 1 : 1;
      Redraw();
      Send(kCodeChosen);
      return;
    case VK_DOWN:
      *handled = true;
      PassTabToParent();
      return;
    default: return;
  }
}

// Clicks of the bar's own buttons are turned into codes sent under the bar's id, so the owner
// never has to know the button ids.
void ZTabBar::OnCommand(uint16_t id, uint16_t code, HWND) {
  if (code == kCodeClick && id == kRestoreButtonId) Send(kCodeRestoreButton);
  else if (code == kCodeClick && id == kCloseButtonId) Send(kCodeCloseButton);
  else ForwardChildCommand(this, id, code);
}

void ZTabBar::OnFocusGained() { Redraw(); }
void ZTabBar::OnFocusLost() { Redraw(); }

// ---- ZTabWin ----------------------------------------------------------------------------------

ZTabWin::ZTabWin() {
  m_keyFlags |= kKeyTabNavigation;
  m_keyFlags &= static_cast<uint16_t>(~kKeySettleFocus);
  m_flags |= kFlagOwnChildList;
  SetBorder(0);
  m_cursor = nullptr;
}

ZTabWin::~ZTabWin() {
  // A page record does not delete its panel, so the panels are deleted here before the list is
  // cleared.
  for (ZListNode* n = m_pages.first; n; n = n->next) {
    auto* page = static_cast<ZTabWin_Panel*>(n->element);
    delete page->panel;
    page->panel = nullptr;
  }
  m_pages.Clear();
}

// The second flag is stored inverted: pagePerTab clears kStyleSharedPage. OnCreate and AddPage
// read the style once, so set it before the window and its pages are made; a later change does not
// show or hide the bar or move existing pages.
void ZTabWin::SetStyle(bool showTabBar, bool pagePerTab) {
  m_style = static_cast<uint16_t>(showTabBar ? (m_style | kStyleTabBar) : (m_style & ~kStyleTabBar));
  m_style = static_cast<uint16_t>(pagePerTab ? (m_style & ~kStyleSharedPage) : (m_style | kStyleSharedPage));
}

void ZTabWin::OnCreate(bool* cancel) {
  ZWidget::OnCreate(cancel);
  // The bar is created even when it is not shown, because it holds the tab records in either
  // style. The flag must be cleared before Create.
  if (!(m_style & kStyleTabBar)) m_tabBar.m_flags &= static_cast<uint16_t>(~kFlagVisibleAtCreation);
  // A 27-pixel strip along the top, 2 pixels in from each side.
  m_tabBar.SetAnchors(kAnchorRightFromRight);
  m_tabBar.Create(ZRect{2, 0, 2, 26}, this, kTabBarId);
}

// The new panel is created hidden, and although AddItem makes its tab current, the page appears
// only through SelectPage.
void ZTabWin::AddPage(const ZStr& key, const ZStr& caption, const ZStr& tooltip) {
  m_tabBar.AddItem(key, caption, tooltip);
  if ((m_style & kStyleSharedPage) && PageCount() > 0) return;
  auto* page = new (std::nothrow) ZTabWin_Panel();
  if (!page) return;
  page->panel = new (std::nothrow) ZPanel();
  if (!page->panel || !m_pages.Add(page)) {
    // The panel is null if its allocation failed, and deleting null does nothing.
    delete page->panel;
    delete page;
    return;
  }
  ZPanel* panel = page->panel;
  panel->m_flags &= static_cast<uint16_t>(~kFlagVisibleAtCreation);
  panel->SetStyle(ZPanel::kBackNormal);
  panel->SetAnchors(kAnchorRightFromRight | kAnchorBottomFromBottom);
  panel->SetDock(kDockFill);
  // With a tab bar the page starts at 27, just below the strip's rows 0 to 26, and leaves 2 pixels
  // at the other sides for the frame that Paint draws.
  const ZRect layout = (m_style & kStyleTabBar) ? ZRect{2, 27, 2, 2} : ZRect{0, 0, 0, 0};
  // The page is already in the list, so PageCount is its own 1-based number and serves as the
  // child id.
  panel->Create(layout, this, PageCount());
  LayoutChildren();
}

void ZTabWin::AddNamedPage(const ZStr& key, const ZStr& caption) { AddPage(key, caption, ZStr()); }

void ZTabWin::SetTabTexts(int32_t page, const ZStr& caption, const ZStr& tooltip) {
  ZTabBar_ItemInf* tab = m_tabBar.Tab(PageNumber(page));
  // With a shared page, PageNumber turns every number into 1, even 0 or a negative one, so the
  // original number is checked too.
  if (!tab || page < 1) return;
  tab->caption = caption;
  tab->tooltip = tooltip;
  m_tabBar.Redraw();
}

ZPanel* ZTabWin::GetPage(int32_t page) const {
  const ZTabWin_Panel* record = m_pages.GetAt(PageNumber(page));
  return record ? record->panel : nullptr;
}

void ZTabWin::SelectPage(int32_t page) {
  const int32_t count = PageCount();
  if (count == 0) return;
  page = std::clamp(PageNumber(page), 1, count);
  if (page != m_currentPage) {
    ZPanel* previous = GetPage(m_currentPage);
    m_currentPage = page;
    const int32_t tabs = m_tabBar.TabCount();
    // Written directly, so the bar sends no code 3 that would lead back into SelectPage.
    if (tabs > 0) m_tabBar.m_currentTab = std::clamp(page, 1, tabs);
    m_tabBar.Redraw();
    if (previous) previous->Hide();
    if (ZPanel* next = GetPage(page)) {
      next->BringToTop();
      next->Show();
    }
  }
  // Showing panels, repainting and the report can run other code, so the handle is kept to check
  // that the container still exists before its members are read for the message.
  const HWND hwnd = m_hwnd;
  Redraw();
  if (IsWindowStillThere(hwnd, this)) SendCommandMessage(GetNotifyTarget(), kCodeChosen, this, m_id);
}

void ZTabWin::Paint(ZDC* dc, const ZRect& r) {
  FillWithSlot(dc, 22, r);
  if (!(m_style & kStyleTabBar)) return;
  // A frame around the page area below the tabs.
  LineWithSlot(dc, 53, r.left + 1, r.top + 24, r.left + 1, r.bottom);
  LineWithSlot(dc, 53, r.right - 1, r.top + 24, r.right - 1, r.bottom);
  LineWithSlot(dc, 53, r.left + 1, r.bottom - 1, r.right, r.bottom - 1);
}

void ZTabWin::Redraw() {
  if (!m_hwnd) return;
  ZClientDC dc(this);
  if (dc.Hdc()) Paint(&dc, GetInnerRect());
}

void ZTabWin::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  Paint(dc, ZRect{left, top, right, bottom});
}

void ZTabWin::OnCommand(uint16_t id, uint16_t code, HWND) {
  // Tabs and pages are added in step, so the tab number serves as the page number; with a shared
  // page SelectPage maps it to 1.
  if (id == kTabBarId && code == kCodeChosen) SelectPage(m_tabBar.m_currentTab);
  else ForwardChildCommand(this, id, code);
}
