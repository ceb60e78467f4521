#include "toolkit/main_window.h"

#include "toolkit/window_position.h"
#include "window/application.h"

ZMainWin::ZMainWin() {
  SetKind(kKindTopLevel);
  m_name.SetText("MainWindow");
}

// Members go in reverse order: the status bar, the menu bar, the client panel, then the ZWin.
ZMainWin::~ZMainWin() = default;

void ZMainWin::OnPreCreate() {}
void ZMainWin::OnSize(int) {}
void ZMainWin::OnDestroy() {}
void ZMainWin::OnChildFocus(ZWin0*) {}
void ZMainWin::OnKeyUp(const ZKeyPart&, bool*) {}

void ZMainWin::OnCreateFrame(bool*) {
  m_clientPanel.SetDock(kDockFill);
  m_clientPanel.Create(ZRect{0, 0, 0, 0}, this, kClientPanelId);
  // Before the first show, so a restored size and the maximized show command apply to it.
  LoadWindowPosition(this, m_name);
  LoadWindowSize(this, m_name);
}

void ZMainWin::OnHide() {
  SaveWindowPosition(this, m_name);
  SaveWindowSize(this, m_name);
}

ZWin* ZMainWin::GetContentWindow() { return m_clientPanel.GetContentWindow(); }

void ZMainWin::SetupStatusPane() {
  m_statusBar.m_gripFlags = ZStatusBar::kGripLeft | ZStatusBar::kGripRight;
  m_statusBar.m_paneCount = 1;
  m_statusBar.m_panes.ResetCapacity(1);
  m_statusBar.SetFirstPane(200, ZStr());
  if (ZStatusBarItem* pane = m_statusBar.m_panes.GetAt(1)) pane->flags |= ZStatusBarItem::kLastPane;
  m_statusBar.Create(ZRect{0, 26, 0, 0}, this, kStatusBarId);
}

void ZMainWin::DisableArrangeCommands() {
  const int place = m_menuBar.m_shownMenu ? m_menuBar.m_shownMenu : 1;
  for (int id = kArrangeFirstId; id <= kArrangeLastId; ++id) m_menuBar.SetItemState(place, 1, id, 0, ZStr());
}

void ZMainWin::OnCommand(uint16_t id, uint16_t code, HWND) {
  if (id != kMenuBarId) return;
  const ZStr* help = code == kMenuHotChanged ? m_menuBar.GetHotItemHelp() : nullptr;
  if (help) m_statusBar.SetMessage(*help);
  else m_statusBar.ShowPanes();
}

void ZMainWin::OnKeyDown(const ZKeyPart& key, bool*) {
  // A frame disabled under a modal dialog takes no keys of its own.
  if (m_hwnd && !IsWindowEnabled(m_hwnd)) return;
  if (key.keyCode == VK_F4 && (key.modifiers & ZKeyPart::kAlt)) {
    if (ZWin0* main = GetMainFrameWindow()) main->Close();
    return;
  }
  if (key.keyCode == kKeyAltAlone) m_menuBar.ToggleKeyboardMode();
}

void ZMainWin::OnDeactivate() {
  if (ZMenu::TrackingMenu()) ZMenu::CancelTracking();
}
