/*
 * Turns a mouse drag on a thin bar into a distance for the window that manages the panes. ZSepWin
 * passes its mouse and key events to a ZDragFeedback, whose calls must run Begin, Start, Track and
 * then End or Cancel. Pointer positions are in the owner's coordinates, the bar is in the parent's
 * client coordinates, and ownerOffset converts between them. Without live tracking the bar is
 * drawn by inverting pixels, so a second inversion at the same place erases it, and kNotDrawn
 * records whether one is on the screen.
 */
#include "toolkit/splitter.h"

#include "graphics/device_context.h"
#include "graphics/gdi_objects.h"
#include "graphics/ui_colors.h"
#include "toolkit/button.h"
#include "window/commands.h"

namespace {

HCURSOR SharedCursor(const WCHAR* id) {
  // LR_SHARED returns the system's own cursor, which must not be destroyed; that is why no
  // destructor here frees one.
  return static_cast<HCURSOR>(LoadImageW(nullptr, id, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

// The screen origin of a window's area inside its border insets.
POINT InnerOrigin(ZWin0* window) {
  POINT p{0, 0};
  ClientToScreen(window->m_hwnd, &p);
  if (auto* painted = dynamic_cast<ZWin1*>(window)) {
    p.x += painted->m_insetLeft;
    p.y += painted->m_insetTop;
  }
  return p;
}

constexpr int kOverlayId = 1;

}  // namespace

ZTransparentWin::ZTransparentWin() {
  SetKind(kKindPopup);
  m_flags |= kFlagPopupScreenCoords;
  // Begin creates the overlay ahead of need, and it stays hidden until Start shows it.
  m_flags &= static_cast<uint16_t>(~kFlagVisibleAtCreation);
  m_state &= static_cast<uint16_t>(~kStateErase);
  m_state |= kStateTransparent;
  m_focusFlags = 0;
  SetLayoutRect(0, 0, 10, 10);
}

void DeleteOwnedWindow(ZWin** window) {
  if (!window) return;
  // Deleting null does nothing, so an owner that never made an overlay can call this too.
  delete *window;
  *window = nullptr;
}

// ---- ZDragFeedback ----

bool ZDragFeedback::Begin(ZWin* dragOwner, bool vertical, int edge, bool live) {
  state = static_cast<uint16_t>((state & ~(kVertical | kLive)) | (vertical ? kVertical : 0) | (live ? kLive : 0));
  owner = dragOwner;
  ZWin0* parent = owner ? owner->m_parent : nullptr;
  if (!owner || !owner->m_hwnd || !parent || !parent->m_hwnd) {
    owner = nullptr;
    return false;
  }
  // The overlay is made once and kept for later drags. If creation fails, the drag still runs and
  // reports its position, because InvertBar does nothing without an overlay window.
  if (!live && !overlay) {
    overlay = new ZTransparentWin();
    if (!overlay->Create(ZRect{0, 0, 10, 10}, parent, kOverlayId)) {
      ZWin* made = overlay;
      DeleteOwnedWindow(&made);
      overlay = nullptr;
    }
  }
  RECT client{0, 0, 0, 0};
  GetClientRect(parent->m_hwnd, &client);
  POINT parentOrigin{0, 0};
  ClientToScreen(parent->m_hwnd, &parentOrigin);
  const POINT ownerOrigin = InnerOrigin(owner);
  if (vertical) {
    // With the owner's inner origin at screen x 300 and the parent's client origin at 100, the
    // offset is 200, and edge 0 puts bar.left at 200.
    ownerOffset = ownerOrigin.x - parentOrigin.x;
    bar = ZRect{edge + ownerOffset, 0, edge + ownerOffset + thickness, client.bottom - 1};
  } else {
    ownerOffset = ownerOrigin.y - parentOrigin.y;
    bar = ZRect{0, edge + ownerOffset, client.right - 1, edge + ownerOffset + thickness};
  }
  startPosition = edge;
  // The overlay is laid exactly over the parent's client area at each Begin, since the parent may
  // have moved. Its coordinates then match the parent's, which lets InvertBar use the bar
  // unconverted.
  if (overlay && overlay->m_hwnd)
    overlay->SetBounds(false, parentOrigin.x, parentOrigin.y, parentOrigin.x + client.right - 1,
                       parentOrigin.y + client.bottom - 1);
  return true;
}

void ZDragFeedback::Start(int x, int y) {
  if (!owner) return;
  savedBar = bar;
  position = IsVertical() ? x : y;
  if (!IsLive() && overlay && overlay->m_hwnd) {
    ShowWindow(overlay->m_hwnd, SW_SHOWNOACTIVATE);
    overlay->BringToTop();
  }
  // The mode bits from Begin survive, while progress left from an earlier drag is dropped, so the
  // next Track arms again.
  state = static_cast<uint16_t>((state & (kVertical | kLive)) | kActive | kNotDrawn);
  focusBefore = GetFocus();
  if (focusBefore != owner->m_hwnd) SetFocus(owner->m_hwnd);
  // The bar is only a few pixels thick; without the capture the pointer would leave it and the
  // moves would go to other windows.
  owner->CaptureMouse();
}

void ZDragFeedback::Track(int x, int y) {
  if (!IsActive()) return;
  if (!(state & kProgressMask)) {
    state |= kArmed;
    return;
  }
  position = BarPosition();
  const int pointer = IsVertical() ? x : y;
  // The old bar has to be erased before its coordinates change, or its inverted pixels would stay
  // behind. With offset 200, a pointer at 15 then moves bar.left to 215.
  if (!IsLive() && !(state & kNotDrawn)) InvertBar();
  if (IsVertical()) {
    bar.left = pointer + ownerOffset;
    bar.right = bar.left + thickness;
  } else {
    bar.top = pointer + ownerOffset;
    bar.bottom = bar.top + thickness;
  }
  if (!IsLive()) InvertBar();
  position = pointer;
  state = static_cast<uint16_t>((state & ~(kProgressMask | kNotDrawn)) | kMoving);
}

void ZDragFeedback::End() {
  if (!IsActive()) return;
  // Hiding the overlay repaints nothing beneath it here, so the last bar is inverted back.
  if (!IsLive() && !(state & kNotDrawn)) {
    InvertBar();
    state |= kNotDrawn;
  }
  if (overlay && overlay->m_hwnd) overlay->Hide();
  if (owner) owner->ReleaseMouse();
  state &= static_cast<uint16_t>(~kActive);
  // A bar at 215 with offset 200 gives position 15. If no move got past arming, the bar is still
  // where Begin put it and the position equals startPosition.
  position = BarPosition();
  // The focus goes back only if the owner still has it and the earlier window still exists; a
  // focus moved elsewhere during the drag is left alone.
  if (owner && focusBefore && focusBefore != owner->m_hwnd && IsWindow(focusBefore) && GetFocus() == owner->m_hwnd)
    SetFocus(focusBefore);
  focusBefore = nullptr;
}

void ZDragFeedback::Cancel() {
  if (!IsActive()) return;
  // The bar must be erased where it stands before savedBar replaces its coordinates. Setting
  // kNotDrawn keeps End from inverting a second time, at the restored place.
  if (!IsLive() && !(state & kNotDrawn)) {
    InvertBar();
    state |= kNotDrawn;
  }
  bar = savedBar;
  End();
}

void ZDragFeedback::InvertBar() {
  if (!overlay || !overlay->m_hwnd) return;
  ZClientDC dc(overlay);
  dc.InvertRect(bar);
}

int ZDragFeedback::BarPosition() const { return (IsVertical() ? bar.left : bar.top) - ownerOffset; }

// ---- ZSepWin ----

ZSepWin::ZSepWin() {
  SetKind(kKindChild);
  m_state &= static_cast<uint16_t>(~kStateErase);
  SetOrientation(false, true);
}

ZSepWin::~ZSepWin() {
  // The drag record has no destructor that frees the overlay, so the window holding the record
  // must do it.
  ZWin* overlay = m_drag.overlay;
  DeleteOwnedWindow(&overlay);
  m_drag.overlay = nullptr;
}

void ZSepWin::SetOrientation(bool vertical, bool live) {
  m_sepStyle = static_cast<uint16_t>((m_sepStyle & ~(kVerticalBar | kLiveTracking)) | (vertical ? kVerticalBar : 0) |
                                     (live ? kLiveTracking : 0));
  m_sizeCursor = SharedCursor(vertical ? IDC_SIZEWE : IDC_SIZENS);
  m_cursor = m_sizeCursor;
}

void ZSepWin::OnPreCreate() {
  SetKind(kKindChild);
  SetBorder(0);
}

void ZSepWin::OnMouseDown(ZMouseEvent event) {
  if (!IsLeftPress(event) || m_drag.IsActive()) return;
  // Edge 0 is the bar's own origin, so the position after End is directly the distance moved.
  if (!m_drag.Begin(this, (m_sepStyle & kVerticalBar) != 0, 0, (m_sepStyle & kLiveTracking) != 0)) return;
  // The press only starts the drag: the first move arms it and draws nothing, so a click that
  // trembles moves no bar.
  m_drag.Start(event.x, event.y);
}

void ZSepWin::OnMouseMove(ZMouseEvent event) {
  if (!m_drag.IsActive()) return;
  m_drag.Track(event.x, event.y);
  if (m_drag.IsLive()) Report();
}

void ZSepWin::OnMouseUp(ZMouseEvent) {
  if (!m_drag.IsActive()) return;
  // End clears the active bit but keeps the mode bits, so IsLive still answers for this drag
  // below.
  m_drag.End();
  // Every step of a live drag was reported as it happened: the closing report moves nothing
  // more, or the owner would apply the last step twice.
  if (m_drag.IsLive()) m_drag.position = 0;
  Report();
}

void ZSepWin::OnKeyDown(const ZKeyPart& key, bool* handled) {
  if (key.keyCode == VK_ESCAPE && m_drag.IsActive()) {
    // No report follows a cancel, and the later button release finds the drag inactive and returns
    // without one.
    m_drag.Cancel();
    *handled = true;
    return;
  }
  ZWin::OnKeyDown(key, handled);
}

// The distance is not among the arguments. The target can read it through GetDragDelta, so
// position must be set before this call.
void ZSepWin::Report() { SendCommandMessage(GetNotifyTarget(), kCodeSplitterMoved, this, m_id); }

void ZSepWin::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  dc->SelectObject(GetUiBrush(22));
  dc->FillRect(left, top, right, bottom);
  if (!(m_sepStyle & kGripMarks)) return;
  const bool vertical = (m_sepStyle & kVerticalBar) != 0;
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  const int length = vertical ? height : width;
  ZPen white(1, RGB(255, 255, 255));
  ZPen dark(1, RGB(0x40, 0x40, 0x40));
  int step = 0;
  // Marks start every 6 pixels, two drawn and three left out: 2 and 8 are drawn, 14, 20 and 26
  // skipped, 32 and 38 drawn. The limit of length - 4 keeps a mark's end inside the bar.
  for (int at = 2; at < length - 4; at += 6, ++step) {
    if (step % 5 >= 2) continue;
    if (vertical) {
      const int x = left + width / 2 - 1;
      dc->SelectObject(white);
      dc->DrawVLine(top + at, top + at + 3, x);
      dc->SelectObject(dark);
      dc->DrawVLine(top + at, top + at + 3, x + 1);
    } else {
      const int y = top + height / 2 - 1;
      dc->SelectObject(white);
      dc->DrawHLine(left + at, left + at + 3, y);
      dc->SelectObject(dark);
      dc->DrawHLine(left + at, left + at + 3, y + 1);
    }
  }
}
