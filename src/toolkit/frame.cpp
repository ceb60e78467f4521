/*
 * Works out how much of a scrollable window is left for content after border, margins and scroll
 * bars, and keeps the bars in step with the result. The SetExtent variants store m_contentRect
 * first and then call SetExtent, which chooses and places the bars and takes their ranges from
 * that rectangle. From then on the bars hold the scroll position: the readings multiply it by the
 * scroll unit, and keys and the wheel just move a bar. What a bar reports arrives in OnCommand,
 * which lets the deriving class move its content in OnScrolled and then repaints.
 */
#include "toolkit/frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "graphics/device_context.h"
#include "toolkit/corner_box.h"
#include "toolkit/scroll_bar.h"
#include "window/commands.h"

namespace {

// NaN, infinity, zero and negative values become 1.0, so the divisions by the scale in SetExtent
// have a usable divisor.
double SaneScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

// Anchors of the bars' layout rectangles (distances from the far edges).
constexpr int32_t kHorizontalAnchors = 0x1c;
constexpr int32_t kVerticalAnchors = 0x1a;
constexpr int32_t kCornerAnchors = 0x1e;

}  // namespace

ZFrame::ZFrame() {
  m_keyFlags &= static_cast<uint16_t>(~(kKeySettleFocus | kKeyTabNavigation));
  m_flags |= kFlagOwnChildList;
  SetBorder(6);
  m_state &= static_cast<uint16_t>(~kStateErase);
}

// The frame owns both bars and the corner box. One that was never made is still null, and deleting
// null does nothing.
ZFrame::~ZFrame() {
  delete m_horizontalBar;
  delete m_verticalBar;
  delete m_cornerBox;
}

void ZFrame::OnPreCreate() { SetKind(kKindChild); }

// The scale fields are public, so they are checked again on reading although SetExtent stores
// checked values.
double ZFrame::XScale() const { return SaneScale(m_xScale); }
double ZFrame::YScale() const { return SaneScale(m_yScale); }

// ---- Extent -----------------------------------------------------------------------------------

ZRect ZFrame::ComputeClientArea() {
  ZRect area = m_areaRect;
  // The qualified call matters: the frame's own GetClientArea returns m_clientArea, the very value
  // being computed here.
  if (area.left == 0 && area.top == 0 && area.right == 0 && area.bottom == 0) area = ZWin0::GetClientArea();
  int il = 0, it = 0, ir = 0, ib = 0;
  GetBorderInsets(m_borderKind, m_focusFrame != 0, &il, &it, &ir, &ib);
  area.left += il + m_marginLeft;
  area.top += it + m_marginTop;
  area.right -= ir + m_marginRight;
  area.bottom -= ib + m_marginBottom;
  // Only the size is kept, moved to the origin: an area from 2 to 197 is stored as 0 to 195, both
  // ends included. SetExtent therefore fetches the insets again when it places the bars.
  m_clientArea = ZRect{0, 0, area.Width() - 1, area.Height() - 1};
  return m_clientArea;
}

// Returns null when the object or its window cannot be made. The frame then runs without that bar,
// since the code that uses a bar tests for null, and the next SetExtent that needs it tries again.
ZScrollBar* ZFrame::MakeBar(int orientation, const ZRect& layout, int32_t anchors, int id) {
  auto* bar = new (std::nothrow) ZScrollBar();
  if (!bar) return nullptr;
  // Has to be cleared before Create, so that the bar's window starts hidden; SetBarRange shows it
  // once its range is set.
  bar->m_flags &= static_cast<uint16_t>(~kFlagVisibleAtCreation);
  bar->SetAnchors(anchors);
  if (!bar->Create(layout, this, id)) {
    delete bar;
    return nullptr;
  }
  bar->Setup(orientation, 0);
  bar->SetTakesFocus(false);
  return bar;
}

void ZFrame::SetBarRange(ZScrollBar* bar, bool needed, int32_t low, int32_t high, int32_t viewUnits, int32_t extent,
                         uint16_t shownFlag) {
  // Cleared before the early returns, so a missing or unneeded bar never counts as shown.
  m_frameFlags &= static_cast<uint16_t>(~shownFlag);
  if (!bar) return;
  const int32_t unit = ScrollUnit();
  // The range is set even for a bar about to be hidden, because GetScrollOrigin reads the position
  // of a hidden bar too. The upper end goes first. With a unit of 10, an upper end of 999 becomes
  // 99 and a view of 200 becomes 20.
  bar->SetRange(high / unit, low / unit, viewUnits / unit);
  if (!needed) {
    bar->Hide();
    return;
  }
  // Steps follow the content, not the view: an extent of 1000 with unit 1 gives a line step of 20
  // and a page step of 200. Below 50 units the division gives 0, and the minimum of 1 keeps the
  // bar movable.
  bar->m_lineStep = std::max(1, (extent / unit) / 50);
  bar->m_pageStep = std::max(1, (extent / unit) / 5);
  bar->Show();
  m_frameFlags |= shownFlag;
}

// Can be called again at any time: bars made earlier are kept, and moved, shown or hidden as
// needed. The content rectangle is not a parameter, so a direct call, such as the one in OnSize,
// uses the one stored last for the ranges.
void ZFrame::SetExtent(int32_t width, int32_t height, double xScale, double yScale, int barFlags, int areaLeft,
                       int areaTop, int areaRight, int areaBottom) {
  // 1. What is asked.
  m_extentWidth = width;
  m_extentHeight = height;
  m_xScale = SaneScale(xScale);
  m_yScale = SaneScale(yScale);
  m_areaRect = ZRect{areaLeft, areaTop, areaRight, areaBottom};
  // 2. The area inside border insets and margins.
  const ZRect client = ComputeClientArea();
  const int32_t w = client.Width();
  const int32_t h = client.Height();
  // 3. A bar that is added narrows the other axis, which can call for the second bar.
  bool needH = false, needV = false;
  int32_t viewW = w, viewH = h;
  // With a client area of 200 x 100 and content of 190 x 120 at scale 1, the first pass adds the
  // vertical bar, which leaves a width of 185; the second pass then finds 185 < 190 and adds the
  // horizontal one. The view only shrinks, so a bar once called for stays, and nothing changes
  // after the second pass.
  for (int pass = 0; pass < 4; ++pass) {
    needH = viewW < width * m_xScale || (barFlags & kForceHorizontal);
    needV = viewH < height * m_yScale || (barFlags & kForceVertical);
    viewW = needV ? w - kBarThickness : w;
    viewH = needH ? h - kBarThickness : h;
  }
  // 4. The view.
  m_viewWidth = viewW;
  m_viewHeight = viewH;
  // Rounded down, so a unit that is only partly visible does not count: 185 pixels at scale 2 are
  // 92 units.
  m_viewUnitsWidth = static_cast<int32_t>(viewW / m_xScale);
  m_viewUnitsHeight = static_cast<int32_t>(viewH / m_yScale);
  // 5. The bars' places, in distances from the edges: L, T, R, B inset plus margin.
  int il = 0, it = 0, ir = 0, ib = 0;
  GetBorderInsets(m_borderKind, m_focusFrame != 0, &il, &it, &ir, &ib);
  const int L = il + m_marginLeft, T = it + m_marginTop, R = ir + m_marginRight, B = ib + m_marginBottom;
  const int v = needV ? kBarThickness : 0;
  const int hb = needH ? kBarThickness : 0;
  // Both ends count, so B + 14 to B is a strip of 15 pixels. With both bars present, v and hb
  // shorten each bar by that much to leave the corner free.
  const ZRect horizontalLayout{L, B + 14, R + v, B};
  const ZRect verticalLayout{R + 14, T, R, B + hb};
  const ZRect cornerLayout{R + 14, B + 14, R, B};
  if (needH) {
    if (!m_horizontalBar) m_horizontalBar = MakeBar(ZScrollBar::kHorizontal, horizontalLayout, kHorizontalAnchors,
                                                    kHorizontalBarId);
    else m_horizontalBar->SetLayoutRect(horizontalLayout.left, horizontalLayout.top, horizontalLayout.right,
                                        horizontalLayout.bottom);
  }
  if (needV) {
    if (!m_verticalBar) m_verticalBar = MakeBar(ZScrollBar::kVertical, verticalLayout, kVerticalAnchors,
                                                kVerticalBarId);
    else m_verticalBar->SetLayoutRect(verticalLayout.left, verticalLayout.top, verticalLayout.right,
                                      verticalLayout.bottom);
  }
  // This tests which bars exist, not which are needed now, so the box can be made while one bar is
  // hidden. Step 7 decides whether it shows.
  if (m_horizontalBar && m_verticalBar && !m_cornerBox) {
    if (auto* box = new (std::nothrow) ZResizeBox()) {
      box->m_mode = ZResizeBox::kModeCorner;
      box->SetAnchors(kCornerAnchors);
      box->m_flags &= static_cast<uint16_t>(~kFlagVisibleAtCreation);
      if (box->Create(cornerLayout, this, 0)) m_cornerBox = box;
      else delete box;
    }
  } else if (m_cornerBox && needH && needV) {
    m_cornerBox->SetLayoutRect(cornerLayout.left, cornerLayout.top, cornerLayout.right, cornerLayout.bottom);
  }
  // 6. Children in place.
  LayoutChildren();
  // 7. The corner box shows only with both bars.
  m_frameFlags &= static_cast<uint16_t>(~kCornerShown);
  if (m_cornerBox) {
    if (needH && needV) {
      if (m_cornerBox->m_hwnd) ShowWindow(m_cornerBox->m_hwnd, SW_SHOWNORMAL);
      m_frameFlags |= kCornerShown;
    } else {
      m_cornerBox->Dismiss(0);
    }
  }
  // 8. Ranges in scroll units.
  SetBarRange(m_horizontalBar, needH, m_contentRect.left, m_contentRect.right, m_viewUnitsWidth, m_extentWidth,
              kHorizontalShown);
  SetBarRange(m_verticalBar, needV, m_contentRect.top, m_contentRect.bottom, m_viewUnitsHeight, m_extentHeight,
              kVerticalShown);
  // 9.
  OnScrollChanged();
}

void ZFrame::SetExtentRect(int32_t left, int32_t top, int32_t right, int32_t bottom, double xScale, double yScale,
                           int barFlags, int areaLeft, int areaTop, int areaRight, int areaBottom) {
  // Must be stored before SetExtent, which takes the bar ranges from it. The edges may come in
  // either order for the size, and both count: 10 to 109 is 100 units.
  m_contentRect = ZRect{left, top, right, bottom};
  SetExtent(std::abs(right - left) + 1, std::abs(bottom - top) + 1, xScale, yScale, barFlags, areaLeft, areaTop,
            areaRight, areaBottom);
}

void ZFrame::SetExtentSize(int32_t width, int32_t height, double xScale, double yScale, int barFlags, int areaLeft,
                           int areaTop, int areaRight, int areaBottom) {
  m_contentRect = ZRect{0, 0, width - 1, height - 1};
  SetExtent(width, height, xScale, yScale, barFlags, areaLeft, areaTop, areaRight, areaBottom);
}

void ZFrame::SetExtentUniform(int32_t width, int32_t height, double scale, int barFlags, int areaLeft, int areaTop,
                              int areaRight, int areaBottom) {
  m_contentRect = ZRect{0, 0, width - 1, height - 1};
  SetExtent(width, height, scale, scale, barFlags, areaLeft, areaTop, areaRight, areaBottom);
}

// ---- Readings ---------------------------------------------------------------------------------

ZPoint ZFrame::GetScrollOrigin() {
  // Undoes the division made in SetBarRange: position 3 with a unit of 16 is an origin of 48.
  const int32_t unit = ScrollUnit();
  return ZPoint{m_horizontalBar ? m_horizontalBar->Position() * unit : 0,
                m_verticalBar ? m_verticalBar->Position() * unit : 0};
}

ZSize ZFrame::GetViewSize() { return ZSize{m_viewUnitsWidth, m_viewUnitsHeight}; }
ZSize ZFrame::GetContentSize() { return ZSize{m_viewWidth, m_viewHeight}; }

// The right and bottom edges are the last units inside the view: an origin of 48 and a view of 92
// units give 48 to 139.
ZRect ZFrame::GetVisibleRect() {
  const ZPoint o = GetScrollOrigin();
  return ZRect{o.x, o.y, o.x + m_viewUnitsWidth - 1, o.y + m_viewUnitsHeight - 1};
}

ZRect ZFrame::GetContentRect() { return ZRect{0, 0, m_viewWidth - 1, m_viewHeight - 1}; }
ZRect ZFrame::GetClientArea() { return m_clientArea; }

// Takes off both bar strips whether or not the bars are shown, so the result does not depend on
// the extent. GetContentRect gives the view with the bars actually in use.
ZRect ZFrame::GetClientAreaWithoutBars() {
  ZRect r = m_clientArea;
  r.right -= kBarThickness;
  r.bottom -= kBarThickness;
  return r;
}

void ZFrame::OnScrollChanged() {}
void ZFrame::OnScrolled() {}

void ZFrame::GetScrollPositions(ZPoint* out) {
  if (!out) return;
  out->x = m_horizontalBar ? m_horizontalBar->Position() : 0;
  out->y = m_verticalBar ? m_verticalBar->Position() : 0;
}

void ZFrame::SetVScrollPos(int32_t position) {
  if (!m_verticalBar) return;
  // With a range maximum of 99, -1 gives 99 and -10 gives 90. The sum is made in 64 bits because
  // the maximum plus 1 might not fit in 32.
  if (position < 0) position = static_cast<int32_t>(static_cast<int64_t>(m_verticalBar->m_rangeMax) + 1 + position);
  m_verticalBar->SetPosition(position, true);
}

void ZFrame::SetHScrollPos(int32_t position) {
  if (!m_horizontalBar) return;
  if (position < 0)
    position = static_cast<int32_t>(static_cast<int64_t>(m_horizontalBar->m_rangeMax) + 1 + position);
  m_horizontalBar->SetPosition(position, true);
}

// ---- Window operations ------------------------------------------------------------------------

void ZFrame::Redraw() {
  if (!m_hwnd) return;
  // The base version is called because this needs the real window area; m_clientArea has lost its
  // insets and its offset.
  const ZRect c = ZWin0::GetClientArea();
  // A Windows RECT leaves out its right and bottom edges, hence the + 1.
  const RECT inner{m_insetLeft, m_insetTop, c.right + 1 - m_insetRight, c.bottom + 1 - m_insetBottom};
  InvalidateRect(m_hwnd, &inner, TRUE);
  // Paints at once instead of waiting for the message queue to run empty, so the content keeps up
  // with the bar.
  UpdateWindow(m_hwnd);
}

void ZFrame::DrawFrame(ZDC* dc, int left, int top, int right, int bottom) {
  RECT clip{0, 0, 0, 0};
  // The clip box is the area this paint can touch. After Redraw it lies inside the insets, so the
  // border is skipped; without a device context, or when the query fails, the border is drawn.
  if (dc && dc->Hdc() && GetClipBox(dc->Hdc(), &clip) != ERROR && clip.left >= left + m_insetLeft &&
      clip.top >= top + m_insetTop && clip.right <= right + 1 - m_insetRight &&
      clip.bottom <= bottom + 1 - m_insetBottom)
    return;
  ZWidget::DrawFrame(dc, left, top, right, bottom);
}

void ZFrame::OnSize(int) {
  // The refit passes no bar flags and an all-zero area, which means the whole client area. A class
  // that relies on forced bars or a partial area has to call SetExtent itself after a resize.
  if (m_frameFlags & kRefitOnResize) SetExtent(m_extentWidth, m_extentHeight, m_xScale, m_yScale, 0, 0, 0, 0, 0);
}

void ZFrame::OnCommand(uint16_t id, uint16_t code, HWND) {
  // Commands from other children go on under the child's own id, while what the bars cause further
  // down is sent under the frame's m_id.
  if (id != kHorizontalBarId && id != kVerticalBarId) {
    SendCommandMessage(GetNotifyTarget(), code, this, id);
    return;
  }
  const bool horizontal = id == kHorizontalBarId;
  switch (code) {
    case kCodeBarPressed:
      if (ZWin0* parent = GetParentWindow(); parent && parent->m_hwnd) SetActiveWindow(parent->m_hwnd);
      break;
    case kCodeAtStart:
      SendCommandMessage(GetNotifyTarget(), horizontal ? kCodeLineBack : kCodePageBack, this, m_id);
      break;
    case kCodeAtEnd:
      SendCommandMessage(GetNotifyTarget(), horizontal ? kCodeLineForward : kCodePageForward, this, m_id);
      break;
    case kCodeDraggedBack:
    case kCodeDraggedForward:
      // Without kLiveDrag the content stays where it is during a thumb drag and waits for one of
      // the codes below.
      if (!(m_frameFlags & kLiveDrag)) break;
      [[fallthrough]];
    case kCodeLineBack:
    case kCodeLineForward:
    case kCodePageBack:
    case kCodePageForward:
    case kCodeMoved:
      // OnScrolled must come first, because Redraw paints immediately and would otherwise show the
      // content at its old place.
      OnScrolled();
      Redraw();
      break;
    default: break;
  }
}

void ZFrame::OnKeyDown(const ZKeyPart& key, bool*) {
  // Scrolls without marking the key handled.
  switch (key.keyCode) {
    case VK_PRIOR: if (m_verticalBar) m_verticalBar->PageBack(); break;
    case VK_NEXT: if (m_verticalBar) m_verticalBar->PageForward(); break;
    case VK_LEFT: if (m_horizontalBar) m_horizontalBar->LineBack(); break;
    case VK_RIGHT: if (m_horizontalBar) m_horizontalBar->LineForward(); break;
    case VK_UP: if (m_verticalBar) m_verticalBar->LineBack(); break;
    case VK_DOWN: if (m_verticalBar) m_verticalBar->LineForward(); break;
    default: break;
  }
}

void ZFrame::OnMouseWheel(ZMouseEvent e) {
  // The vertical bar is preferred while it can scroll; otherwise the wheel moves the view
  // sideways.
  ZScrollBar* bar = (m_verticalBar && m_verticalBar->CanScroll()) ? m_verticalBar : m_horizontalBar;
  if (!bar) return;
  // Only the sign of the wheel value counts, so a message moves one line step however large its
  // value is.
  if (e.wheel > 0) bar->LineBack();
  else if (e.wheel < 0) bar->LineForward();
}
