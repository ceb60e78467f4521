/*
 * Provides containers for child controls: a plain panel with a chosen background, and a scrolling
 * frame that keeps such a panel as its content pane. Both remember the child that last had the
 * focus and forward their children's commands; the frame handles those of its scroll bars itself.
 */
#include "toolkit/panel.h"

#include "graphics/device_context.h"
#include "toolkit/button.h"
#include "toolkit/scroll_bar.h"
#include "window/commands.h"

// ---- ZPanel -----------------------------------------------------------------------------------

ZPanel::ZPanel() {
  m_flags |= kFlagOwnChildList;
  m_keyFlags |= kKeySettleFocus | kKeyTabNavigation;
}

void ZPanel::SetStyle(int style) {
  m_backgroundStyle = static_cast<uint16_t>(style);
  SetBorder(style == kBackGreyFramed ? 4 : 0);
}

void ZPanel::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  if (m_backgroundStyle == kBackNormal) {
    dc->FillItemBackNormal(left, top, right, bottom);
  } else if (m_backgroundStyle <= 3) {
    // Styles above 3 paint nothing here.
    ZBrush grey(RGB(128, 128, 128));
    dc->SelectObject(grey);
    dc->FillRect(left, top, right, bottom);
  }
}

void ZPanel::OnChildFocus(ZWin0* child) {
  m_lastFocused = child;
  ZWidget::OnChildFocus(child);
}

void ZPanel::OnCommand(uint16_t id, uint16_t code, HWND) { ForwardChildCommand(this, id, code); }

// ---- ZFramePanel ------------------------------------------------------------------------------

ZFramePanel::ZFramePanel() {
  SetTakesFocus(false);
  m_keyFlags |= kKeySettleFocus | kKeyTabNavigation;
}

void ZFramePanel::ResetToSinglePane() {
  m_paneMode = 0;
  m_contentPane.SetStyle(ZPanel::kBackNormal);
  m_contentPane.SetBorder(0);
  SetBorder(0);
}

ZWin* ZFramePanel::GetContentWindow() { return &m_contentPane; }

void ZFramePanel::OnCreate(bool* cancel) {
  ZFrame::OnCreate(cancel);
  // The pane fills the frame inside its border.
  m_contentPane.SetAnchors(kAnchorRightFromRight | kAnchorBottomFromBottom);
  // The frame's insets are read after the base class has run its creation; the anchors then tie
  // the pane to the right and bottom edges.
  m_contentPane.Create(ZRect{m_insetLeft, m_insetTop, m_insetRight, m_insetBottom}, this, kClientPanelId);
}

void ZFramePanel::OnCommand(uint16_t id, uint16_t code, HWND) {
  if (id == kHorizontalBarId || id == kVerticalBarId) {
    if (code != kCodeMoved) return;
    // Stored before the message is sent, so the target finds the new origin while handling it.
    // Other codes from the bars end here.
    m_lastOrigin = GetScrollOrigin();
    SendCommandMessage(GetNotifyTarget(), kCodeClick, this, m_id);
    return;
  }
  ForwardChildCommand(this, id, code);
}

void ZFramePanel::OnChildFocus(ZWin0* child) {
  m_lastFocused = child;
  ZFrame::OnChildFocus(child);
}
