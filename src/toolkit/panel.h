// ZPanel, the plain container with a flat background (the page of a tab window, the content
// pane of the main window's client frame, the area dialogs put their controls on), and
// ZFramePanel, the main window's client: a scrollable frame holding one panel that fills it.
#pragma once

#include <cstdint>

#include "foundation/geometry.h"
#include "toolkit/frame.h"
#include "window/widget.h"

class ZPanel : public ZWidget {
 public:
  // Background styles: the control background (slot 22); 1-3 grey; above 3 none. Style 1 also
  // has border kind 4, the others none.
  enum : uint16_t { kBackNormal = 0, kBackGreyFramed = 1 };

  ZPanel();
  void SetStyle(int style);

  void OnPaint(ZDC* dc, int left, int top, int right, int bottom, int updateLeft, int updateTop,
               int updateRight, int updateBottom) override;
  // Remembers the child that took the focus and tells the parent.
  void OnChildFocus(ZWin0* child) override;
  // Commands of its children go on to its notify target.
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;

  uint16_t m_backgroundStyle = kBackNormal;
  ZWin0* m_lastFocused = nullptr;
};

enum : int { kClientPanelId = 21001 };

class ZFramePanel : public ZFrame {
 public:
  ZFramePanel();
  // One pane without borders; the application calls it before the window is made.
  void ResetToSinglePane();
  ZWin* GetContentWindow() override;

  void OnCreate(bool* cancel) override;
  // Of its bars only 405 counts: the origin is kept and (frame id, 1) goes to the notify target.
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;
  void OnChildFocus(ZWin0* child) override;

  ZPanel m_contentPane;
  // A second pane of a multi-document mode the system never switches on.
  ZPanel m_documentPane;
  int16_t m_paneMode = 0;
  uint16_t m_paneFlags = 0;
  ZPoint m_lastOrigin;
  ZWin0* m_lastFocused = nullptr;
};
