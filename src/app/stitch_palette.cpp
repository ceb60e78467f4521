// ZStitchPal.
#include "app/stitch_palette.h"

#include "window/commands.h"

void ZStitchPal::OnCreate(bool* cancel) {
  ZPalWin::OnCreate(cancel);
  m_flags |= kFlagFollowsPalette;
}

void ZStitchPal::OnCommand(uint16_t id, uint16_t code, HWND sender) {
  ZPalWin::OnCommand(id, code, sender);
  // Sent on under the panel's own id, so the receiver sees the panel and not its child.
  if (id == 101 && code == 1) SendCommandMessage(GetNotifyTarget(), 1, this, Id());
}
