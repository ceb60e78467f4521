/*
 * Paints a bar along the bottom of its parent and lets the user resize that parent by dragging a
 * corner grip. A non-zero m_paneGroup shows the panes of that group; zero shows the message or the
 * progress display. The setters change this state and call Redraw, which like OnPaint ends in
 * PaintBar, where the picture is composed off screen and copied in one step. For a resize,
 * OnMouseDown records the pointer and the parent's rectangle, OnMouseMove derives new bounds from
 * them, and OnMouseUp releases the capture.
 */
#include "toolkit/status_bar.h"

#include <algorithm>

#include "foundation/formatter.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "toolkit/button.h"
#include "toolkit/offscreen.h"

namespace {

HCURSOR SharedCursor(const WCHAR* id) {
  return static_cast<HCURSOR>(LoadImageW(nullptr, id, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

void Fill(ZDC* dc, int slot, int left, int top, int right, int bottom) {
  // In a narrow window the fixed margins can put the right edge before the left one; such an area
  // is skipped.
  if (left > right || top > bottom) return;
  dc->SelectObject(GetUiBrush(slot));
  dc->FillRect(left, top, right, bottom);
}

void Rule(ZDC* dc, int x, int top, int bottom) {
  dc->SelectObject(GetUiPen(51));
  dc->DrawVLine(top, bottom, x);
}

void Text(ZDC* dc, ZTextContext* context, int flags, int left, int top, int right, int bottom, const ZStr& text) {
  // A pane 4 pixels wide, for instance, has its text area from s + 3 to s + 1, so its text is left
  // out.
  if (text.IsEmpty() || left > right) return;
  DrawStyledTextInRect(dc, context, flags, RECT{left, top, right, bottom}, text);
}

}  // namespace

void DrawSizeGripLines(ZDC* dc, int x, int y, int size, int side) {
  ZGdiplusScope gdiplus(dc);
  // Crisp one-pixel diagonals: smoothing would smear each line over three pixels.
  Gdiplus::GpGraphics* graphics = gdiplus.Mode().Graphics();
  Gdiplus::SmoothingMode before = Gdiplus::SmoothingModeNone;
  if (graphics) {
    Gdiplus::DllExports::GdipGetSmoothingMode(graphics, &before);
    Gdiplus::DllExports::GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeNone);
  }
  // Each step draws two neighbouring diagonals across the corner at (x, y). For size 16 they lie
  // at distances 3 and 4, 7 and 8, 11 and 12; k = 15 fails the test because its second line would
  // reach 16. Side 1 extends to the left of x, any other value to the right.
  for (int k = 3; k + 1 < size; k += 4) {
    for (int dark = 0; dark <= 1; ++dark) {
      gdiplus.UseSlots(dark ? 54 : 55, 22);
      const int d = k + dark;
      if (side == 1) dc->DrawLine(x - d, y, x, y - d);
      else dc->DrawLine(x + d, y, x, y - d);
    }
  }
  if (graphics) Gdiplus::DllExports::GdipSetSmoothingMode(graphics, before);
}

ZStatusBar::ZStatusBar() {
  SetKind(kKindChild);
  SetDock(kDockBottom);
  SetAnchors(kAnchorTopFromBottom | kAnchorBottomFromBottom | kAnchorRightFromRight);
  m_mouseFlags &= static_cast<uint16_t>(~kMouseDoubleClicks);
  SetTakesFocus(false);
  m_sizeCursorLeft = SharedCursor(IDC_SIZENESW);
  m_sizeCursorRight = SharedCursor(IDC_SIZENWSE);
}

ZStatusBar::~ZStatusBar() = default;

void ZStatusBar::OnCreate(bool*) {}
void ZStatusBar::OnSize(int) {}

void ZStatusBar::SetFirstPane(int width, const ZStr& text) {
  if (m_panes.Capacity() < 1) return;
  ZStatusBarItem* pane = m_panes.GetAt(1);
  if (!pane) {
    const ZStatusBarItem fresh;
    if (!m_panes.SetAt(1, &fresh)) return;
    // The pointer is fetched again so that the writes below reach the array's element and not the
    // local pane.
    pane = m_panes.GetAt(1);
  }
  pane->width = width;
  pane->text = text;
  // The flags are rebuilt, and only the last-pane bit is carried over. Nothing is repainted here
  // and m_paneCount is unchanged, so the pane appears with the next painting of its group if the
  // count includes it.
  pane->flags = static_cast<uint16_t>((ZStatusBarItem::kKindText << ZStatusBarItem::kKindShift) | 1 |
                                      (pane->flags & ZStatusBarItem::kLastPane));
}

void ZStatusBar::ShowPanes() {
  m_paneGroup = 1;
  Redraw();
}

void ZStatusBar::SetMessage(const ZStr& text) {
  m_message = text;
  m_paneGroup = 0;
  m_messageMode = kModeMessage;
  Redraw();
}

void ZStatusBar::SetProgress(int percent, const ZStr& text) {
  // The percent is stored as given. A value of 120 fills the whole bar, because the block drawing
  // limits it, but the number beside it reads 120%.
  m_percent = percent;
  m_message = text;
  m_paneGroup = 0;
  m_messageMode = kModeProgress;
  Redraw();
}

void ZStatusBar::Redraw() {
  // The setters may run before the window exists; their values are kept and show at the first
  // paint.
  if (!m_hwnd) return;
  ZClientDC dc(this);
  if (!dc.Hdc()) return;
  const ZRect r = GetInnerRect();
  PaintBar(&dc, r.left, r.top, r.right, r.bottom);
}

void ZStatusBar::OnPaint(ZDC* dc, int left, int top, int right, int bottom, int, int, int, int) {
  PaintBar(dc, left, top, right, bottom);
}

void ZStatusBar::DrawProgressBlocks(ZDC* dc, ZBrush* brush, int percent, int left, int top, int right, int bottom) {
  percent = std::clamp(percent, 0, 100);
  // The 64-bit product cannot overflow for a wide bar. At 50 percent of 193 pixels n is 96, which
  // gives 19 blocks starting at offsets 0 to 90.
  const int n = static_cast<int>(static_cast<int64_t>(percent) * (right - left + 1) / 100);
  if (n <= 0) return;
  dc->SelectObject(brush);
  // Blocks are 4 pixels wide with a gap of 1. The last one is drawn whole and can end up to 2
  // pixels past right, so callers leave a margin there.
  for (int x = left; x < left + n - 1; x += 5) dc->FillRect(x, top, x + 3, bottom);
}

void ZStatusBar::PaintBar(ZDC* target, int left, int top, int right, int bottom) {
  ZOffscreen image;
  // The image reaches from 0 to right and bottom inclusive, so the target's coordinates can be
  // used in it unchanged.
  if (!image.Begin(target, right + 1, bottom + 1)) return;
  ZDC* dc = image.Dc();
  Fill(dc, 22, left, top, right, bottom);
  ::SetTextColor(dc->Hdc(), GetUiColor(50));
  const int x = left + m_leftGripWidth + 4;
  if (m_paneGroup != 0) DrawPanes(dc, x, top, right, bottom);
  else DrawMessage(dc, x, top, right, bottom);
  // The grips come last, or the fills of the panes and message could cover them.
  if (m_gripFlags & kGripLeft) DrawSizeGripLines(dc, left, bottom, m_leftGripWidth, 0);
  if (m_gripFlags & kGripRight) DrawSizeGripLines(dc, right, bottom, m_rightGripWidth, 1);
  image.CopyTo(target, 0, 0);
}

void ZStatusBar::DrawPanes(ZDC* dc, int x, int top, int right, int bottom) {
  ZTextContext text(dc);
  bool first = true;
  for (int i = 1; i <= m_paneCount; ++i) {
    const ZStatusBarItem* pane = m_panes.GetAt(i);
    // A skipped pane takes no room, since x moves on only for those drawn.
    if (!pane || pane->Group() != m_paneGroup || pane->Width() <= 0) continue;
    const int s = x;
    int e = s + pane->Width();
    // A last pane with this flag stretches to the grip area whatever its width: right = 599 gives
    // e = 581. Its width must still be above zero, or the test above skips it.
    if (i == m_paneCount && (pane->flags & ZStatusBarItem::kLastPane)) e = right - 2 - 16;
    x = e + 2;
    Fill(dc, 22, s, top + 2, e, bottom - 3);
    // The rule separates panes, so the first one drawn gets none, even if earlier entries were
    // skipped.
    if (!first) Rule(dc, s, top + 2, bottom - 3);
    first = false;
    if (pane->Kind() == ZStatusBarItem::kKindProgress) {
      DrawProgressBlocks(dc, GetUiBrush(37), pane->percent & 0xFF, s + 4, top + 6, e - 4, bottom - 7);
    } else {
      const int align = pane->Alignment() == ZStatusBarItem::kAlignRight    ? 0x02
                        : pane->Alignment() == ZStatusBarItem::kAlignCentre ? 0x00
                                                                           : 0x01;
      Text(dc, &text, align, s + 3, top + 3, e - 3, bottom - 4, pane->text);
    }
  }
}

void ZStatusBar::DrawMessage(ZDC* dc, int x, int top, int right, int bottom) {
  ZTextContext text(dc);
  if (m_messageMode != kModeProgress) {
    Fill(dc, 22, x, top + 2, right - 18, bottom - 3);
    Text(dc, &text, 0x01, x + 3, top + 3, right - 20, bottom - 5, m_message);
    return;
  }
  // The text has a fixed field of 150 pixels. With x = 20 the number then starts at 175 and the
  // blocks at 224; without a text they move left to 20 and 69.
  if (!m_message.IsEmpty()) {
    Fill(dc, 22, x, top + 2, x + 150, bottom - 3);
    Text(dc, &text, 0x01, x + 3, top + 3, x + 148, bottom - 5, m_message);
    x += 155;
  }
  Fill(dc, 22, x, top + 2, x + 40, bottom - 3);
  Rule(dc, x, top + 2, bottom - 3);
  ZStr number(MakeIntFormatter(m_percent));
  number.PutText("%", 1);
  Text(dc, &text, 0x01, x + 3, top + 3, x + 39, bottom - 4, number);
  x += 45;
  Rule(dc, x, top + 2, bottom - 3);
  Fill(dc, 22, x + 2, top + 4, x + 198, bottom - 5);
  DrawProgressBlocks(dc, GetUiBrush(37), m_percent, x + 4, top + 6, x + 196, bottom - 7);
}

// ---- Grip drags ----

// The cursor position of the event on the screen (the pointer may have moved on since).
ZPoint ZStatusBar::EventScreenPoint(const ZMouseEvent& event) {
  // Screen coordinates are needed because the bar moves and grows with its parent during the drag,
  // which would shift a position measured inside it. The insets are added because event positions
  // count from the inner area.
  return PointToScreen(ZPoint{event.x + m_insetLeft, event.y + m_insetTop});
}

void ZStatusBar::OnMouseDown(ZMouseEvent event) {
  if (!m_gripFlags || !m_parent || !m_parent->m_hwnd || !IsLeftPress(event)) return;
  const ZRect inner = GetInnerRect();
  uint8_t side = kDragNone;
  if ((m_gripFlags & kGripRight) && event.x > inner.right - m_rightGripWidth) side = kDragRight;
  // In a bar so narrow that the grips overlap, the left one wins because it is tested last.
  if ((m_gripFlags & kGripLeft) && event.x < inner.left + m_leftGripWidth) side = kDragLeft;
  if (side == kDragNone) return;
  m_dragSide = side;
  m_dragStart = EventScreenPoint(event);
  // Every move starts again from this rectangle and not from the current one. After the pointer
  // has gone past the minimum size and come back, the edge therefore meets it again without drift.
  m_parentAtDragStart = m_parent->GetScreenRect();
  m_cursor = side == kDragLeft ? m_sizeCursorLeft : m_sizeCursorRight;
  SetCursor(m_cursor);
  CaptureMouse();
}

void ZStatusBar::OnMouseMove(ZMouseEvent event) {
  // If another window takes the capture, resizing stops here and the move is treated as plain
  // hovering.
  if ((m_state & kStateCaptured) && GetCapture() == m_hwnd && m_dragSide != kDragNone && m_parent) {
    const ZPoint p = EventScreenPoint(event);
    const int dx = p.x - m_dragStart.x, dy = p.y - m_dragStart.y;
    ZRect r = m_parentAtDragStart;
    // No smaller than the minimum: the status bar, menu and grips must stay reachable.
    MINMAXINFO limits{};
    // The system minimums are filled in first, so they still hold when the parent's handler writes
    // nothing.
    limits.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    if (m_parent->m_hwnd) SendMessageW(m_parent->m_hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    const int minWidth = std::max<int>(kMinimumParentWidth, limits.ptMinTrackSize.x);
    const int minHeight = std::max<int>(kMinimumParentHeight, limits.ptMinTrackSize.y);
    // Bounds are inclusive, hence the 1: with right at 799 and a minimum width of 200, left can be
    // at most 600. The opposite side and the top stay fixed.
    if (m_dragSide == kDragLeft) r.left = std::min(r.left + dx, r.right - minWidth + 1);
    else r.right = std::max(r.right + dx, r.left + minWidth - 1);
    r.bottom = std::max(r.bottom + dy, r.top + minHeight - 1);
    m_parent->SetBounds(true, r.left, r.top, r.right, r.bottom);
    m_cursor = m_dragSide == kDragLeft ? m_sizeCursorLeft : m_sizeCursorRight;
    SetCursor(m_cursor);
    return;
  }
  const ZRect inner = GetInnerRect();
  HCURSOR cursor = nullptr;
  if (m_gripFlags && event.x > inner.right - m_rightGripWidth) cursor = m_sizeCursorRight;
  else if (m_gripFlags && event.x < inner.left + m_leftGripWidth) cursor = m_sizeCursorLeft;
  // The shared load returns the same system cursor each time, so doing it on every move creates no
  // new handles.
  m_cursor = cursor ? cursor : SharedCursor(IDC_ARROW);
  SetCursor(m_cursor);
}

void ZStatusBar::OnMouseUp(ZMouseEvent) {
  // m_dragSide keeps its value; it is the lost capture that makes OnMouseMove stop resizing.
  if ((m_state & kStateCaptured) && GetCapture() == m_hwnd) ReleaseMouse();
}
