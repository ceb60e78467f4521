// The geometry half of ZWin0: moving and sizing in inclusive rectangles, converting points,
// keeping a window on the work area, and laying out children by anchors and docking.
#include "window/layout.h"

#include <algorithm>
#include <cstdlib>

#include "window/window_chain.h"

namespace {

// Windows puts right and bottom one past the last pixel, while ZRect names the last pixel itself:
// 0 to 100 becomes 0 to 99.
ZRect Inclusive(const RECT& r) { return ZRect{r.left, r.top, r.right - 1, r.bottom - 1}; }

}  // namespace

void GetScreenAndWorkArea(ZScreenAndWorkArea* out) {
  out->screen = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &out->workArea, 0)) out->workArea = out->screen;
}

// Before the window exists, the rectangle is only stored as its layout. Afterwards the window
// moves and m_layout stays untouched, which ApplyAnchors relies on.
void ZWin0::SetBounds(bool redraw, int left, int top, int right, int bottom) {
  if (!m_hwnd) {
    m_layout = ZRect{left, top, right, bottom};
    return;
  }
  // The + 1 counts the inclusive last pixel: 10 to 109 is 100 wide. The absolute value keeps the
  // size positive when the edges come swapped.
  const int width = std::abs(right - left) + 1;
  const int height = std::abs(bottom - top) + 1;
  int x = left, y = top;
  if (WindowKind() == kKindPopup && !(m_flags & kFlagPopupScreenCoords) && m_parent && m_parent->m_hwnd) {
    RECT pr{0, 0, 0, 0};
    GetWindowRect(m_parent->m_hwnd, &pr);
    x += pr.left;
    y += pr.top;
  }
  SetWindowPos(m_hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (redraw ? 0 : SWP_NOREDRAW));
}

void ZWin0::MoveTo(int x, int y) {
  if (!m_hwnd) return;
  if (WindowKind() == kKindPopup && !(m_flags & kFlagPopupScreenCoords) && m_parent && m_parent->m_hwnd) {
    // The offset is the parent's client origin here, whereas SetBounds adds its outer window
    // corner.
    POINT origin{0, 0};
    ClientToScreen(m_parent->m_hwnd, &origin);
    x += origin.x;
    y += origin.y;
  }
  SetWindowPos(m_hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ZWin0::Resize(int width, int height) {
  if (m_hwnd) SetWindowPos(m_hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ZWin0::BringToTop() {
  if (m_hwnd) SetWindowPos(m_hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

ZRect ZWin0::GetScreenRect() {
  RECT r{0, 0, 0, 0};
  if (!m_hwnd || !GetWindowRect(m_hwnd, &r)) return ZRect{};
  return Inclusive(r);
}

ZRect ZWin0::GetRectInParent() {
  RECT r{0, 0, 0, 0};
  if (!m_hwnd || !GetWindowRect(m_hwnd, &r)) return ZRect{};
  // GetParent can answer the owner of a popup, so only a WS_CHILD window is mapped; others keep
  // screen coordinates.
  HWND parent = (GetWindowLongW(m_hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(m_hwnd) : nullptr;
  if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return Inclusive(r);
}

ZRect ZWin0::GetClientArea() {
  RECT r{0, 0, 0, 0};
  if (!m_hwnd || !GetClientRect(m_hwnd, &r)) return ZRect{};
  return ZRect{0, 0, r.right - r.left - 1, r.bottom - r.top - 1};
}

ZPoint ZWin0::GetScreenOrigin() {
  RECT r{0, 0, 0, 0};
  if (!m_hwnd || !GetWindowRect(m_hwnd, &r)) return ZPoint{};
  return ZPoint{r.left, r.top};
}

ZSize ZWin0::GetWindowSize() {
  RECT r{0, 0, 0, 0};
  if (!m_hwnd || !GetWindowRect(m_hwnd, &r)) return ZSize{1, 1};
  return ZSize{r.right - r.left, r.bottom - r.top};
}

ZPoint ZWin0::PointFromScreen(ZPoint p) {
  POINT q{p.x, p.y};
  if (m_hwnd) ScreenToClient(m_hwnd, &q);
  return ZPoint{q.x, q.y};
}

ZPoint ZWin0::PointToScreen(ZPoint p) {
  POINT q{p.x, p.y};
  if (m_hwnd) ClientToScreen(m_hwnd, &q);
  return ZPoint{q.x, q.y};
}

bool ZWin0::IsVisible() { return m_hwnd && IsWindowVisible(m_hwnd); }
bool ZWin0::IsEnabled() { return m_hwnd && IsWindowEnabled(m_hwnd); }
bool ZWin0::IsMaximized() { return m_hwnd && IsZoomed(m_hwnd); }

void ZWin0::CaptureMouse() {
  if (!m_hwnd) return;
  SetCapture(m_hwnd);
  m_state |= kStateCaptured;
}

void ZWin0::ReleaseMouse() {
  // ReleaseCapture sends WM_CAPTURECHANGED before it returns, so a handler of that message still
  // sees kStateCaptured set.
  ReleaseCapture();
  m_state &= ~kStateCaptured;
}

void ZWin0::Focus() {
  if (m_hwnd) SetFocus(m_hwnd);
}

void ZWin0::InvalidateAndUpdate() {
  if (!m_hwnd) return;
  InvalidateRect(m_hwnd, nullptr, TRUE);
  UpdateWindow(m_hwnd);
}

void ZWin0::KeepInWorkArea() {
  if (!m_hwnd) return;
  const ZSize size = GetWindowSize();
  const ZPoint origin = GetScreenOrigin();
  ZScreenAndWorkArea area;
  GetScreenAndWorkArea(&area);
  const RECT& work = area.workArea;
  // An origin off the left or top edge comes back one pixel inside it.
  int x = origin.x < work.left ? work.left + 1 : origin.x;
  int y = origin.y < work.top ? work.top + 1 : origin.y;
  // With a work area of 0 to 1920, a window 300 wide at 1800 moves to 1620. One 2000 wide gets -80
  // here, which the later max raises to 0.
  x = std::min<int>(work.right - size.w, x);
  y = std::min<int>(work.bottom - size.h, y);
  // A window larger than the work area keeps its top-left corner inside it (its caption and
  // system menu stay reachable).
  x = std::max<int>(x, work.left);
  y = std::max<int>(y, work.top);
  if (x == origin.x && y == origin.y) return;
  MoveTo(x, y);
}

// Anchored edges in m_layout are distances from the container's right or bottom: with
// containerRight 399, a stored right of 9 gives 390. The result is computed afresh from m_layout
// on each call, so repeated resizing does not accumulate errors. Without anchors the layout is
// returned and nothing moves.
ZRect ZWin0::ApplyAnchors(int containerRight, int containerBottom) {
  ZRect r = m_layout;
  if (!m_anchors) return r;
  const ZRect& layout = m_layout;
  if (m_anchors & kAnchorLeftFromRight) r.left = containerRight - layout.left;
  if (m_anchors & kAnchorRightFromRight) r.right = containerRight - layout.right;
  if (m_anchors & kAnchorTopFromBottom) r.top = containerBottom - layout.top;
  if (m_anchors & kAnchorBottomFromBottom) r.bottom = containerBottom - layout.bottom;
  // Here layout.right is an extent, not an edge: 79 keeps the window 80 pixels wide. This must
  // follow the edge anchors, because it builds on the final left and overrides a right edge set
  // above.
  if (m_anchors & kAnchorKeepWidth) r.right = r.left + layout.right;
  if (m_anchors & kAnchorKeepHeight) r.bottom = r.top + layout.bottom;
  SetBounds(true, r.left, r.top, r.right, r.bottom);
  // Without a handle SetBounds stored the result as the layout: keep the anchored distances.
  if (!m_hwnd) m_layout = layout;
  LayoutChildren();
  return r;
}

void ZWin0::ReanchorChildren() {
  if (!m_children) return;
  const ZRect c = GetClientArea();
  for (ZListNode* n = m_children->children.first; n; n = n->next) {
    auto* child = static_cast<ZWin0*>(n->element);
    if (child->m_anchors >= kAnchorOnMove) child->ApplyAnchors(c.right, c.bottom);
  }
}

// Works in two passes, because the fill area is known only after the docked children have been
// seen. The first pass applies anchors and shrinks f around docked children; the second gives what
// remains to the fill children, wherever they stand in the list.
void ZWin0::LayoutChildren() {
  if (!m_children) return;
  const ZRect c = GetClientArea();
  ZRect f = c;
  for (ZListNode* n = m_children->children.first; n; n = n->next) {
    auto* child = static_cast<ZWin0*>(n->element);
    const ZRect r = child->m_anchors ? child->ApplyAnchors(c.right, c.bottom) : child->m_layout;
    switch (child->Dock()) {
      case kDockTop:
        // A bar ending at row 29 makes the free area start at 30. The test keeps the deepest bar's
        // edge, so a shorter one later in the list cannot give space back.
        if (f.top < r.bottom) f.top = r.bottom + 1;
        break;
      case kDockBottom:
        if (r.top < f.bottom) f.bottom = r.top - 1;
        break;
      case kDockLeft:
        if (f.left < r.right) f.left = r.right + 1;
        break;
      case kDockRight:
        if (r.left < f.right) f.right = r.left - 1;
        break;
      default:
        break;
    }
  }
  for (ZListNode* n = m_children->children.first; n; n = n->next) {
    auto* child = static_cast<ZWin0*>(n->element);
    if (child->Dock() != kDockFill) continue;
    // The first pass anchored this child to the whole client area; this call replaces that with
    // the remaining area.
    if (child->m_anchors) child->ApplyAnchors(f.right, f.bottom);
    else child->SetBounds(true, f.left, f.top, f.right, f.bottom);
    if (child->m_children) child->LayoutChildren();
  }
}
