// ZWin1, the paint layer (border insets around an inner drawing area), and ZWin2, the mouse
// layer (events relative to the inner area).
#include "graphics/device_context.h"
#include "window/window_chain.h"

namespace {

// LR_SHARED makes the system keep one handle per cursor and hand it out again on later loads, so
// callers must not destroy what they get. The null module picks the system's own cursors.
HCURSOR SharedCursor(int id) {
  return static_cast<HCURSOR>(LoadImageA(nullptr, MAKEINTRESOURCEA(id), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

constexpr int kArrowCursor = 32512;
constexpr int kWaitCursor = 32514;

// The held-button bit and the event button of a button-down or button-up message; neither for
// any other message.
struct MessageButton {
  uint16_t held = 0;
  int event = ZMouseEvent::kNoButton;
};

MessageButton ButtonOfMessage(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return {ZMouseEvent::kLeft, ZMouseEvent::kLeftButton};
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return {ZMouseEvent::kRight, ZMouseEvent::kRightButton};
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return {ZMouseEvent::kMiddle, ZMouseEvent::kMiddleButton};
  }
  return {};
}

}  // namespace

HCURSOR SetArrowCursor() { return SetCursor(SharedCursor(kArrowCursor)); }
HCURSOR SetWaitCursor() { return SetCursor(SharedCursor(kWaitCursor)); }

// ---- ZWin1 ----

void ZWin1::OnPaintBegin(ZDC*) {}
void ZWin1::OnPaintEnd(ZDC*) {}

void ZWin1::Redraw() { InvalidateAndUpdate(); }

void ZWin1::OnPaint(ZDC*, int, int, int, int, int, int, int, int) {}
void ZWin1::DrawFrame(ZDC*, int, int, int, int) {}
void ZWin1::OnEraseBackground(bool*) {}
void ZWin1::OnQueryNewPalette() {}
void ZWin1::OnPaletteChanged() {}
void ZWin1::OnSysColorChange() {}

LRESULT ZWin1::HandlePaintMessage(const ZWinMsg& m) {
  switch (m.message) {
    case WM_PAINT: {
      ZPaintDC dc(this);
      if (!dc.Hdc()) return ZWin0::HandleMessage(m);
      const ZRect c = GetClientArea();
      // The frame is drawn first, while the whole client area is still open: with insets, the clip
      // set below would cut off drawing in the border strips.
      DrawFrame(&dc, c.left, c.top, c.right, c.bottom);
      ZRect inner = c;
      if (m_insetLeft > 0 || m_insetTop > 0 || m_insetRight > 0 || m_insetBottom > 0) {
        // The area's right and bottom are the last pixels inside, while IntersectClipRect excludes
        // those edges, hence the + 1. With an area of 0 to 99 and insets of 10 the clip runs from
        // 10 to 90, which keeps pixels 10 to 89. The call takes logical coordinates, so it must
        // come before the origin moves, or the left and top insets would count twice.
        IntersectClipRect(dc.Hdc(), m_insetLeft + c.left, m_insetTop + c.top, c.right - m_insetRight + 1,
                          c.bottom - m_insetBottom + 1);
        SetViewportOrgEx(dc.Hdc(), m_insetLeft, m_insetTop, nullptr);
        // Relative to the moved origin: in the same example 0 to 79, the 80 pixels the clip
        // leaves.
        inner = ZRect{c.left, c.top, c.right - m_insetLeft - m_insetRight, c.bottom - m_insetTop - m_insetBottom};
      }
      const RECT update = dc.m_paint.rcPaint;
      OnPaintBegin(&dc);
      OnPaint(&dc, inner.left, inner.top, inner.right, inner.bottom, update.left, update.top, update.right,
              update.bottom);
      OnPaintEnd(&dc);
      return 0;
    }
    case WM_ERASEBKGND: {
      // Controls clear the erase flag and paint their whole area.
      if (!(m_state & kStateErase)) return 0;
      bool handled = false;
      OnEraseBackground(&handled);
      if (handled) return 0;
      return ZWin0::HandleMessage(m);
    }
    case WM_SYSCOLORCHANGE:
      OnSysColorChange();
      return ZWin0::HandleMessage(m);
    case WM_QUERYNEWPALETTE:
      OnQueryNewPalette();
      return 0;
    case WM_PALETTECHANGED:
      // wParam names the window that caused the change. Skipping our own keeps a palette realized
      // in OnPaletteChanged from setting off the same message again without end.
      if (reinterpret_cast<HWND>(m.wParam) != m_hwnd) OnPaletteChanged();
      return 0;
  }
  return ZWin0::HandleMessage(m);
}

// Just the right and bottom edges move in, since the result is in the coordinates OnPaint gets,
// whose origin is the corner of the inner area.
ZRect ZWin1::GetInnerRect() {
  ZRect r = GetClientArea();
  r.right -= m_insetLeft + m_insetRight;
  r.bottom -= m_insetTop + m_insetBottom;
  return r;
}

void ZWin1::RedrawFrame() {
  if (!m_hwnd) return;
  // Attached without the clip to the inner area: the frame lies outside it.
  ZClientDC dc(nullptr);
  if (!dc.Attach(this)) return;
  const ZRect c = GetClientArea();
  DrawFrame(&dc, c.left, c.top, c.right, c.bottom);
}

// ---- ZWin2 ----

ZWin2::ZWin2() { m_cursor = SharedCursor(kArrowCursor); }

// Fills the event with a position relative to the inner area. On false the point lies outside that
// area and the event is left untouched.
bool ZWin2::MakeMouseEvent(const ZWinMsg& m, ZMouseEvent* e) {
  int x = m.X(), y = m.Y();
  const bool wheel = m.message == WM_MOUSEWHEEL || m.message == WM_MOUSEHWHEEL;
  if (wheel) {
    // Wheel messages carry screen coordinates, the other mouse messages handled here client ones.
    POINT p{x, y};
    ScreenToClient(m_hwnd, &p);
    x = p.x;
    y = p.y;
  }
  // While this window holds the capture, points outside are accepted too, so a drag can leave the
  // area; x and y may then be negative or past the far edge.
  if (GetCapture() != m_hwnd) {
    RECT client{0, 0, 0, 0};
    GetClientRect(m_hwnd, &client);
    // client.right and client.bottom lie one past the last pixel. With a client width of 100 and
    // insets of 10, x from 10 to 89 passes and becomes 0 to 79.
    if (x < m_insetLeft || x > client.right - 1 - m_insetRight || y < m_insetTop || y > client.bottom - 1 - m_insetBottom)
      return false;
  }
  e->modifiers = 0;
  const MessageButton button = ButtonOfMessage(m.message);
  // On a button-up the MK_ flags no longer include the released button, so its bit comes from the
  // message here and the flags below add the others.
  e->buttons = button.held;
  e->SetEventButton(button.event);
  if (m.message == WM_MOUSEWHEEL) {
    // The high word is a signed distance: 0xFF88 has to become -120, not 65416, hence the cast.
    e->wheel = static_cast<int16_t>(HIWORD(m.wParam));
    e->horizontalWheel = 0;
  } else if (m.message == WM_MOUSEHWHEEL) {
    e->horizontalWheel = static_cast<int16_t>(HIWORD(m.wParam));
    e->wheel = 0;
  }
  e->x = x - m_insetLeft;
  e->y = y - m_insetTop;
  const WPARAM keys = wheel ? LOWORD(m.wParam) : m.wParam;
  if (keys & MK_SHIFT) e->modifiers |= ZMouseEvent::kShift;
  if (keys & MK_CONTROL) e->modifiers |= ZMouseEvent::kCtrl;
  if (keys & MK_LBUTTON) e->buttons |= ZMouseEvent::kLeft;
  if (keys & MK_MBUTTON) e->buttons |= ZMouseEvent::kMiddle;
  if (keys & MK_RBUTTON) e->buttons |= ZMouseEvent::kRight;
  return true;
}

void ZWin2::OnMouseDown(ZMouseEvent) {}
void ZWin2::OnMouseDoubleClick(ZMouseEvent) {}
void ZWin2::OnMouseMove(ZMouseEvent) {}
void ZWin2::OnMouseWheel(ZMouseEvent) {}
void ZWin2::OnMouseUp(ZMouseEvent) {}
void ZWin2::OnCaptureLost() {}
void ZWin2::OnChildMouseDown(ZMouseEvent) {}
void ZWin2::OnMouseActivate(bool*) {}
LRESULT ZWin2::OnNcMouseDown(HWND, UINT, WPARAM, LPARAM, int, int) { return 0; }
LRESULT ZWin2::OnNcMouseMove(HWND, UINT, WPARAM, LPARAM, int, int) { return 0; }
LRESULT ZWin2::OnNcMouseUp(HWND, UINT, WPARAM, LPARAM, int, int) { return 0; }

int ZWin2::GetKind() { return kLayerWin2; }

// Also changes m_state: both popup kinds set kStateFixedBorder, which stays set after the call.
void ZWin2::GetStyle(DWORD* style, DWORD* exStyle) {
  switch (WindowKind()) {
    case kKindTopLevel:
    case kKindDialog:
      *style = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
      *exStyle = WS_EX_NOPARENTNOTIFY;
      break;
    case kKindPopup:
      *style = WS_POPUP | WS_CLIPCHILDREN;
      *exStyle = 0;
      m_state |= kStateFixedBorder;
      break;
    case kKindCaptionPopup:
      *style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
      *exStyle = WS_EX_NOPARENTNOTIFY;
      m_state |= kStateFixedBorder;
      break;
    case kKindCaptionChild:
      *style = WS_CHILD | WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
      *exStyle = 0;
      break;
    default:
      *style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
      *exStyle = 0;
      break;
  }
  // WS_OVERLAPPEDWINDOW includes the sizing border; this takes out that one bit and leaves the
  // caption and its buttons.
  if (m_state & kStateFixedBorder) *style &= ~static_cast<DWORD>(WS_SIZEBOX);
  if (m_flags & kFlagVisibleAtCreation) *style |= WS_VISIBLE;
  if (m_state & kStateTransparent) *exStyle |= WS_EX_TRANSPARENT;
}

void ZWin2::SettleFocus() {
  if (!(m_focusFlags & kFocusAccepts) && m_parent) m_parent->SettleFocus();
}

LRESULT ZWin2::HandleMessage(const ZWinMsg& m) {
  ZMouseEvent e;
  // A mouse message inside the inner area becomes the event of the operation.
  auto deliver = [&](void (ZWin2::*operation)(ZMouseEvent)) {
    if (MakeMouseEvent(m, &e)) {
      m_lastMouse = e;
      (this->*operation)(e);
    }
    return LRESULT{0};
  };
  switch (m.message) {
    case WM_SETCURSOR:
      if (LOWORD(m.lParam) == HTCLIENT) {
        if (m_cursor) SetCursor(m_cursor);
        return 0;
      }
      break;
    case WM_MOUSEACTIVATE: {
      if (!(m_focusFlags & kFocusOnClick)) return MA_NOACTIVATE;
      bool activate = false;
      OnMouseActivate(&activate);
      return activate ? MA_ACTIVATE : DefaultProc(m);
    }
    case WM_MOUSEMOVE: return deliver(&ZWin2::OnMouseMove);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: return deliver(&ZWin2::OnMouseDown);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: return deliver(&ZWin2::OnMouseUp);
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      // Windows sends the double-click message in place of the second button-down, so a window
      // without kMouseDoubleClicks gets it as a plain press and does not lose a click.
      return deliver((m_mouseFlags & kMouseDoubleClicks) ? &ZWin2::OnMouseDoubleClick : &ZWin2::OnMouseDown);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: return deliver(&ZWin2::OnMouseWheel);
    case WM_PARENTNOTIFY: {
      const WORD event = LOWORD(m.wParam);
      if (event == WM_LBUTTONDOWN || event == WM_RBUTTONDOWN || event == WM_MBUTTONDOWN) {
        // The low word of wParam is the child's button message. The buttons are filled in but not
        // the position, and the message still goes on to HandlePaintMessage.
        const MessageButton button = ButtonOfMessage(event);
        e.buttons = button.held;
        e.SetEventButton(button.event);
        m_lastMouse = e;
        OnChildMouseDown(e);
      }
      break;
    }
    case WM_CAPTURECHANGED:
      // Windows also sends this when the window releases the capture itself, so OnCaptureLost runs
      // after an ordinary release too.
      OnCaptureLost();
      return 0;
  }
  return HandlePaintMessage(m);
}
