// ZTabWin, the tabbed container: a ZTabBar strip of tabs across its top (child 1000) and one
// ZPanel page per tab, or one page that all tabs share; choosing a tab shows its page and
// reports code 3. The tab bar can show a restore and a close button at its right end
// (ids 21015 and 21014), reported as (bar id, 400) and (bar id, 401).
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "foundation/mixed_string.h"
#include "toolkit/panel.h"
#include "window/widget.h"

class ZDButton;

enum : int {
  kCodeChosen = 3,
  kCodeRestoreButton = 400,
  kCodeCloseButton = 401,
  kTabBarId = 1000,
  kCloseButtonId = 21014,
  kRestoreButtonId = 21015,
};

struct ZTabBar_ItemInf {
  ZStr key;
  ZStr caption;
  ZStr tooltip;
  ZRect rect{0, 0, -1, -1};  // where painting put the tab, for hit tests
};

class ZTabBar : public ZWidget {
 public:
  ZTabBar();
  ~ZTabBar() override;

  // Appends a tab and makes it the current one; the new tab count.
  int32_t AddItem(const ZStr& key, const ZStr& caption, const ZStr& tooltip);
  // 1-based index of the first tab with that key (compared without folding), 0 for none.
  int32_t FindItem(const ZStr& key) const;
  // Removes the first tab with the key; the current tab stays the tab it was, or, when it was
  // the one removed, becomes the tab now at its place or the last one.
  void RemoveItem(const ZStr& key);
  // Current tab = index (1 below 1, the last above the count); with notify code 3. Nothing
  // without tabs.
  void SelectItem(int32_t index, bool notify);
  // The restore and close buttons at the right end, made on first use.
  void ShowWindowButtons(bool show);
  // Places the tabs: the width (right - left - 3 - left inset - 2 x count - right reserve) /
  // count within 20..80, the first at left + left inset + 3, each next 3 pixels further.
  void LayoutTabs(const ZRect& area);
  int32_t TabCount() const { return m_tabs.Count(); }
  ZTabBar_ItemInf* Tab(int32_t index) const { return m_tabs.GetAt(index); }
  // The tab under the point, 0 for none.
  int32_t TabAt(int x, int y) const;

  void Redraw() override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  void OnMouseDown(ZMouseEvent event) override;
  void OnMouseMove(ZMouseEvent event) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;
  void OnFocusGained() override;
  void OnFocusLost() override;

  int32_t m_currentTab = 0;
  int32_t m_hotTab = 0;
  int32_t m_leftInset = 1;
  int32_t m_rightReserve = 2;
  ZList<ZTabBar_ItemInf> m_tabs;
  HCURSOR m_handCursor = nullptr;
  ZDButton* m_windowButtons[2] = {nullptr, nullptr};  // restore (21015), close (21014)

 private:
  void Paint(ZDC* dc);
  void PaintTab(ZDC* dc, int32_t index, const ZRect& area);
  bool Send(int code);
};

struct ZTabWin_Panel {
  ZPanel* panel = nullptr;
};

class ZTabWin : public ZWidget {
 public:
  enum : uint16_t { kStyleTabBar = 0x0001, kStyleSharedPage = 0x0002 };

  ZTabWin();
  // Deletes every page panel.
  ~ZTabWin() override;

  void SetStyle(bool showTabBar, bool pagePerTab);
  // A tab, and its page unless all tabs share one page that exists already.
  void AddPage(const ZStr& key, const ZStr& caption, const ZStr& tooltip);
  void AddNamedPage(const ZStr& key, const ZStr& caption);
  // Replaces the texts of that tab (tab 1 when pages are shared); nothing outside the tabs.
  void SetTabTexts(int32_t page, const ZStr& caption, const ZStr& tooltip);
  // The page's panel (page 1 when pages are shared), null for none.
  ZPanel* GetPage(int32_t page) const;
  // Shows the page (clamped to the pages there are; nothing without any), redraws and reports
  // code 3, also when it already was the current page.
  void SelectPage(int32_t page);
  int32_t PageCount() const { return m_pages.Count(); }

  void OnCreate(bool* cancel) override;
  void Redraw() override;
  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  uint16_t m_style = kStyleTabBar;
  int32_t m_currentPage = 0;
  ZList<ZTabWin_Panel> m_pages;
  ZTabBar m_tabBar;

 private:
  void Paint(ZDC* dc, const ZRect& inner);
  // The page a page number names: 1 when pages are shared.
  int32_t PageNumber(int32_t page) const { return (m_style & kStyleSharedPage) ? 1 : page; }
};
