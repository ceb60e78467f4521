// ZMainWin, the toolkit's top-level frame: a client panel that fills what the docked bars leave
// (child 21001), the menu bar (21002, built and created by the application) and the status bar
// (21003). It shows the highlighted menu item's help text in the status bar while a menu is
// open, works the menu bar from the lone Alt key, closes on Alt+F4, and keeps its geometry
// under its window name ("MainWindow") in the settings file.
#pragma once

#include "toolkit/menu.h"
#include "toolkit/panel.h"
#include "toolkit/status_bar.h"
#include "window/window_chain.h"

enum : int { kMenuBarId = 21002, kStatusBarId = 21003 };
// The menu commands the application's menus carry for the frame: arrange (disabled here).
enum : int { kArrangeFirstId = 22020, kArrangeLastId = 22022 };

class ZMainWin : public ZWin {
 public:
  ZMainWin();
  ~ZMainWin() override;

  void OnCreateFrame(bool* cancel) override;
  void OnPreCreate() override;
  void OnHide() override;
  void OnSize(int sizeState) override;
  void OnDestroy() override;
  void OnChildFocus(ZWin0* window) override;
  void OnKeyDown(const ZKeyPart& key, bool* handled) override;
  void OnKeyUp(const ZKeyPart& key, bool* handled) override;
  // Without a window manager's grab a tracking menu never hears clicks elsewhere: losing the
  // activation ends it.
  void OnDeactivate() override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;
  ZWin* GetContentWindow() override;

  // One text pane of 200 pixels reaching the right grip, both grips, and the bar's window
  // along the bottom; the application frame calls it while it is created.
  void SetupStatusPane();
  // The arrange commands 22020 to 22022 show disabled.
  void DisableArrangeCommands();

  ZFramePanel m_clientPanel;
  ZMenu m_menuBar;
  ZStatusBar m_statusBar;
};
