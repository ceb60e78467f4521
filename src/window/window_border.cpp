// ZWin: commands and timers, the drawn border (eighteen kinds), the focus frame and the accent
// marks; also the timer record and the command helpers.
#include "graphics/device_context.h"
#include "graphics/palette.h"
#include "graphics/ui_colors.h"
#include "window/commands.h"
#include "window/timer.h"
#include "window/window_chain.h"

namespace {

// Draws the frame around a window, works out the room it takes, and turns command and timer
// messages into virtual calls. One table gives the insets of a border kind; SetBorder stores them,
// plus 2 for the focus frame, in the paint layer's fields, and DrawBorder paints into that same
// room, so table and drawing have to agree. Focus changes repaint the frame, with HasFocus
// choosing its colours. A timer record ties an id to an owner window and must be set up before it
// can start; its ticks come back to that window as WM_TIMER.
struct Insets {
  int left, top, right, bottom;
};

// Indexed by border kind, in the order left, top, right, bottom. The widths match what DrawBorder
// paints: kind 7 draws three nested rings and takes 3 on each side, kind 14 draws one line at the
// top and takes 1 there. A new kind needs an entry here, a wider bound in GetBorderInsets and a
// case in DrawBorder.
constexpr Insets kBorderInsets[18] = {
    {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {2, 2, 2, 2}, {2, 2, 2, 2},
    {2, 2, 2, 2}, {3, 3, 3, 3}, {2, 2, 2, 2}, {3, 3, 3, 3}, {0, 0, 0, 0}, {1, 1, 1, 1},
    {2, 2, 2, 2}, {3, 3, 3, 3}, {0, 1, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 0},
};

void WithPen(ZDC* dc, int slot) {
  if (ZPen* pen = GetUiPen(slot)) dc->SelectObject(pen);
}

void Outline(ZDC* dc, int slot, int left, int top, int right, int bottom) {
  WithPen(dc, slot);
  dc->FrameRect(left, top, right, bottom);
}

void Frame3D(ZDC* dc, int light, int dark, int left, int top, int right, int bottom) {
  dc->Draw3DFrame(GetUiPen(light), GetUiPen(dark), left, top, right, bottom);
}

}  // namespace

// Kinds outside 0 to 17 count as having no border. Kind 14 with the focus frame gives left 2, top
// 3, right 2, bottom 2.
void GetBorderInsets(int kind, bool focusFrame, int* left, int* top, int* right, int* bottom) {
  Insets i{0, 0, 0, 0};
  if (kind >= 0 && kind < 18) i = kBorderInsets[kind];
  const int extra = focusFrame ? 2 : 0;
  *left = i.left + extra;
  *top = i.top + extra;
  *right = i.right + extra;
  *bottom = i.bottom + extra;
}

void DrawFocusedFrame(ZDC* dc, int left, int top, int right, int bottom) {
  Outline(dc, 28, left, top, right, bottom);
  Outline(dc, 29, left + 1, top + 1, right - 1, bottom - 1);
}

ZWin::ZWin() = default;

// The keyboard layer forwards keys to windows whose kind is at least kLayerWin3 (259), so 512
// keeps this class in that path.
int ZWin::GetKind() { return kLayerWin; }

LRESULT ZWin::HandleMessage(const ZWinMsg& m) {
  switch (m.message) {
    case WM_COMMAND:
      // The low word of wParam is the id and the high word the code, the same packing the command
      // helpers below use. The message ends here and does not reach the lower layers.
      OnCommand(LOWORD(m.wParam), HIWORD(m.wParam), reinterpret_cast<HWND>(m.lParam));
      return 0;
    case WM_TIMER:
      // Unlike a command, a timer message still goes on to ZWin3 after the hook.
      OnTimer(m.wParam);
      break;
  }
  return ZWin3::HandleMessage(m);
}

void ZWin::OnTimer(UINT_PTR) {}
void ZWin::OnCommand(uint16_t, uint16_t, HWND) {}
ZWin* ZWin::GetContentWindow() { return this; }
ZWin0* ZWin::GetParentWindow() { return m_parent; }
// No class of the system makes the own-caption record: these stay on the normal path.
void ZWin::PaintCaption(int, int, int) {}
void ZWin::DrawCaptionText(ZDC*, const ZRect&, int, int, COLORREF) {}
int ZWin::HitTestCaptionButton(int, int) { return 0; }
void ZWin::OnSizeState(int) {}
LRESULT ZWin::OnNcMouseDown(HWND, UINT, WPARAM, LPARAM, int, int) { return 0; }
LRESULT ZWin::OnNcMouseMove(HWND, UINT, WPARAM, LPARAM, int, int) { return 0; }
LRESULT ZWin::OnNcMouseUp(HWND, UINT, WPARAM, LPARAM, int, int) { return 0; }

void ZWin::DrawFrame(ZDC* dc, int left, int top, int right, int bottom) { DrawBorder(dc, left, top, right, bottom); }
void ZWin::OnQueryNewPalette() { Redraw(); }

void ZWin::OnPaletteChanged() {
  if (!(m_flags & kFlagFollowsPalette) || !m_hwnd) return;
  ZClientDC dc(this);
  // UpdateColors remaps the pixels already on screen to the changed palette, which avoids a full
  // repaint.
  if (dc.Hdc()) UpdateColors(dc.Hdc());
}

void ZWin::OnSysColorChange() {
  // Only a palette that was made is rebuilt (its release is in the cleanup chain).
  if (!GetSharedPalette()) return;
  DeleteSharedPalette();
  BuildSharedPalette();
}

// The keyboard layer changes its focus flag before it calls these two, so DrawBorder can pick the
// colours from HasFocus. An override that does not call the base loses this repaint.
void ZWin::OnFocusGained() { RedrawFocusFrame(); }
void ZWin::OnFocusLost() { RedrawFocusFrame(); }

void ZWin::RedrawFocusFrame() {
  if (m_focusFrame) RedrawFrame();
}

// Stores the kind and its insets but repaints nothing. The insets depend on m_focusFrame at this
// moment, so set that field first, or call this again after changing it.
void ZWin::SetBorder(int kind) {
  m_borderKind = static_cast<uint16_t>(kind);
  int l, t, r, b;
  GetBorderInsets(kind, m_focusFrame != 0, &l, &t, &r, &b);
  m_insetLeft = l, m_insetTop = t, m_insetRight = r, m_insetBottom = b;
}

void ZWin::DrawBorder(ZDC* dc, int left, int top, int right, int bottom) {
  if (!dc) return;
  // Both looks are two rings wide, so gaining or losing the focus changes colours without moving
  // the content. The rectangle then shrinks by 2 and the border proper is drawn inside the frame.
  if (m_focusFrame) {
    if (HasFocus()) {
      DrawFocusedFrame(dc, left, top, right, bottom);
    } else {
      Outline(dc, 22, left, top, right, bottom);
      Outline(dc, 22, left + 1, top + 1, right - 1, bottom - 1);
    }
    left += 2, top += 2, right -= 2, bottom -= 2;
  }
  // Kinds 11 to 13 have insets but no case here, so their band stays undrawn apart from accent
  // marks.
  switch (m_borderKind) {
    case 1: Outline(dc, 3, left, top, right, bottom); break;
    case 2: Frame3D(dc, 3, 0, left, top, right, bottom); break;
    case 3: Frame3D(dc, 0, 3, left, top, right, bottom); break;
    case 4:
    case 5:
      dc->DrawButtonFrame(GetUiPen(3), GetUiPen(0), GetUiPen(2), m_borderKind == 4 ? 1 : 0, GetUiPen(1), left, top,
                          right, bottom);
      break;
    case 6:
      // Kinds 6 and 8 are two nested 3D rings with the pens swapped between outer and inner; 7 and
      // 9 put a plain ring in pen 2 between them.
      Frame3D(dc, 0, 3, left, top, right, bottom);
      Frame3D(dc, 3, 0, left + 1, top + 1, right - 1, bottom - 1);
      break;
    case 7:
      Frame3D(dc, 0, 3, left, top, right, bottom);
      Outline(dc, 2, left + 1, top + 1, right - 1, bottom - 1);
      Frame3D(dc, 3, 0, left + 2, top + 2, right - 2, bottom - 2);
      break;
    case 8:
      Frame3D(dc, 3, 0, left, top, right, bottom);
      Frame3D(dc, 0, 3, left + 1, top + 1, right - 1, bottom - 1);
      break;
    case 9:
      Frame3D(dc, 3, 0, left, top, right, bottom);
      Outline(dc, 2, left + 1, top + 1, right - 1, bottom - 1);
      Frame3D(dc, 0, 3, left + 2, top + 2, right - 2, bottom - 2);
      break;
    case 14: WithPen(dc, 3); dc->DrawHLine(left, right, top); break;
    case 15: WithPen(dc, 3); dc->DrawHLine(left, right, bottom); break;
    case 16: WithPen(dc, 3); dc->DrawVLine(top, bottom, left); break;
    case 17: WithPen(dc, 3); dc->DrawVLine(top, bottom, right); break;
    default: break;
  }
  bool anyMark = false;
  for (uint8_t mark : m_accentMarks) anyMark |= mark != 0;
  if (!anyMark) return;
  int il, it, ir, ib;
  // The focus frame is passed as false because the rectangle has already been shrunk by its 2
  // pixels; counting it again would push the marks inward.
  GetBorderInsets(m_borderKind, false, &il, &it, &ir, &ib);
  const int w = (right - left + 1) - il - ir;
  const int h = (bottom - top + 1) - it - ib;
  if (ZBrush* brush = GetUiBrush(22)) dc->SelectObject(brush);
  // A mark is a length in pixels, with 0 for no mark and 255 for the whole inner side.
  auto length = [](uint8_t mark, int whole) { return mark == 255 ? whole : static_cast<int>(mark); };
  const int x0 = left + il, x1 = right - ir;  // inner columns
  const int y0 = top + it, y1 = bottom - ib;  // inner rows
  // A side with inset 0 yields an empty band, such as rows bottom + 1 to bottom, and is skipped
  // here.
  auto fill = [&](int l, int t, int r, int b) {
    if (r >= l && b >= t) dc->FillRect(l, t, r, b);
  };
  const uint8_t* a = m_accentMarks;
  // Coordinates are inclusive, hence the + 1 and - 1. With kind 1 and columns 0 to 99, x1 is 98,
  // and a mark of 20 fills columns 79 to 98 of the bottom row.
  if (a[kMarkBottomFromRight]) fill(x1 - length(a[kMarkBottomFromRight], w) + 1, bottom - ib + 1, x1, bottom);
  if (a[kMarkBottomFromLeft]) fill(x0, bottom - ib + 1, x0 + length(a[kMarkBottomFromLeft], w) - 1, bottom);
  if (a[kMarkTopFromRight]) fill(x1 - length(a[kMarkTopFromRight], w) + 1, top, x1, top + it - 1);
  if (a[kMarkTopFromLeft]) fill(x0, top, x0 + length(a[kMarkTopFromLeft], w) - 1, top + it - 1);
  if (a[kMarkRightFromBottom]) fill(right - ir + 1, y1 - length(a[kMarkRightFromBottom], h) + 1, right, y1);
  if (a[kMarkLeftFromBottom]) fill(left, y1 - length(a[kMarkLeftFromBottom], h) + 1, left + il - 1, y1);
  if (a[kMarkRightFromTop]) fill(right - ir + 1, y0, right, y0 + length(a[kMarkRightFromTop], h) - 1);
  if (a[kMarkLeftFromTop]) fill(left, y0, left + il - 1, y0 + length(a[kMarkLeftFromTop], h) - 1);
}

// ---- Timers ----

void ZTimer::SetUp(ZWin* timerOwner, int timerId, int timerElapse) {
  // The old timer is stopped while owner and id still name it; once they are overwritten,
  // KillTimer could not find it.
  Stop();
  owner = timerOwner;
  id = timerId;
  elapse = timerElapse;
  enabled = 1;
}

// Does nothing while the timer runs, so a changed elapse takes effect after a Stop. The null
// callback makes Windows deliver WM_TIMER to the owner, which ends in ZWin::OnTimer with this id.
// An elapse of 0 keeps the timer off.
bool ZTimer::Start() {
  // A timer without a window handle would become a thread timer: it needs its owner's window.
  if (enabled && !running && owner && owner->m_hwnd && elapse != 0)
    running = SetTimer(owner->m_hwnd, static_cast<UINT_PTR>(id), static_cast<UINT>(elapse), nullptr) != 0;
  return running != 0;
}

// Leaves enabled set, so Start can run the same timer again.
void ZTimer::Stop() {
  if (running && owner && owner->m_hwnd) KillTimer(owner->m_hwnd, static_cast<UINT_PTR>(id));
  running = 0;
}

// ---- Commands ----

LRESULT SendCommandMessage(ZWin0* target, int code, ZWin0* sender, int id) {
  // The call waits until the target has handled the command and returns its result. Id 5 with code
  // 2 travels as wParam 0x00020005; both are cut to 16 bits.
  if (!target || !target->m_hwnd) return 0;
  return SendMessageA(target->m_hwnd, WM_COMMAND, MAKEWPARAM(id, code),
                      reinterpret_cast<LPARAM>(sender ? sender->m_hwnd : nullptr));
}

// True means the command was queued, not that it was handled. The sender's handle is read now, so
// that window may be gone when the command arrives.
bool PostCommandMessage(ZWin0* target, int code, ZWin0* sender, int id) {
  if (!target || !target->m_hwnd) return false;
  return PostMessageA(target->m_hwnd, WM_COMMAND, MAKEWPARAM(id, code),
                      reinterpret_cast<LPARAM>(sender ? sender->m_hwnd : nullptr)) != FALSE;
}
