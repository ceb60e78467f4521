// What ZDBase reads and moves of its scrollable frame: the zoom pair (the frame's scales), the
// scroll unit (the cell size), the scroll origin and visible rectangle, the extent and the bars.
#include "canvas/canvas.h"
#include "toolkit/scroll_bar.h"

double ZDBase::FrameZoomX() { return XScale(); }
double ZDBase::FrameZoomY() { return YScale(); }
ZPoint ZDBase::FrameScrollOrigin() { return GetScrollOrigin(); }
ZSize ZDBase::FrameViewSize() { return GetViewSize(); }
ZRect ZDBase::FrameVisibleRect() { return GetVisibleRect(); }

void ZDBase::SetFrameExtent(int width, int height, double zoomX, double zoomY) {
  SetExtentSize(width, height, zoomX, zoomY);
}

void ZDBase::SetMargins(int left, int top) {
  m_marginLeft = left;
  m_marginTop = top;
}

bool ZDBase::ScrollFrameBar(bool vertical, int delta) {
  ZScrollBar* bar = vertical ? m_verticalBar : m_horizontalBar;
  return bar && delta && bar->SetPosition(bar->Position() + delta, false);
}

bool ZDBase::StepFrameBar(bool vertical, bool forward) {
  ZScrollBar* bar = vertical ? m_verticalBar : m_horizontalBar;
  if (!bar) return false;
  return bar->SetPosition(bar->Position() + (forward ? bar->m_lineStep : -bar->m_lineStep), false);
}

void ZDBase::SetFrameBarPosition(bool vertical, int position) {
  if (ZScrollBar* bar = vertical ? m_verticalBar : m_horizontalBar) bar->SetPosition(position, false);
}

bool ZDBase::IsFrameBar(uint16_t id) const { return id == kHorizontalBarId || id == kVerticalBarId; }
