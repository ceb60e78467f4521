// The whole chart drawn into an image as the chart view shows it, for the thumbnail, the
// export of the current view and the print preview's finished picture. The view's settings
// change only for the drawing; the window looks as before.
#include <algorithm>
#include <cstdint>

#include "app/command_ids.h"
#include "app/main_window.h"
#include "canvas/image_filters.h"
#include "chart/chart_file.h"
#include "graphics/dib.h"

namespace {

// The layer makes no DIB section beyond this.
constexpr int64_t kMaxRenderPixels = int64_t{1} << 28;

}  // namespace

bool ZMyWin::RenderChartImage(ZDIB* target, int32_t magnification, bool realView, bool keepDecorations) {
  if (magnification <= 0)
    return RenderChartZoomed(target, m_chart.XScale(), m_chart.YScale(), m_chart.m_magnification, realView,
                             keepDecorations);
  double x = 0, y = 0;
  MagnificationZoom(m_chart.m_info.fb2, magnification, &x, &y);
  return RenderChartZoomed(target, x, y, magnification, realView, keepDecorations);
}

bool ZMyWin::RenderChartZoomed(ZDIB* target, double zoomX, double zoomY, int32_t magnification, bool realView,
                               bool keepDecorations) {
  // 1. What the drawing changes.
  const ZSize size = m_chart.GetImageSize();
  const double savedX = m_chart.XScale(), savedY = m_chart.YScale();
  const int32_t savedMagnification = m_chart.m_magnification;
  const bool mesh = IsMenuChecked(kCmdMesh);
  const uint16_t centreMark = m_chart.m_editFlags & kEditCentreMark;
  const uint16_t beadImage = m_chart.m_chartViewFlags & kStitchBeadImage;
  ZPoint scroll;
  m_chart.GetScrollPositions(&scroll);
  // 2 - 4.
  const bool rezoom = zoomX != savedX || zoomY != savedY || magnification != savedMagnification;
  if (rezoom) {
    m_chart.m_magnification = magnification;
    m_chart.SetZoomXY(zoomX, zoomY);
  }
  if (realView) {
    m_chart.m_chartViewFlags |= kStitchBeadImage;
    keepDecorations = false;
  }
  if (!keepDecorations) {
    m_chart.m_editFlags &= static_cast<uint16_t>(~kEditCentreMark);
    m_chart.ShowGrid(false);
  }
  // 5. The target at the zoomed size, in the cloth colour; never beyond what the layer makes.
  const int64_t w = static_cast<int64_t>(size.w * zoomX);
  const int64_t h = static_cast<int64_t>(size.h * zoomY);
  target->Release();
  target->m_dibFlags |= ZDIB::kFlagSection;
  bool ok = w > 0 && h > 0 && w * h <= kMaxRenderPixels && target->Create(24, static_cast<int>(w), static_cast<int>(h));
  // 6.
  if (ok) {
    target->Fill(m_chart.BackgroundValue(0));
    ok = m_chart.RenderImageInto(target);
  }
  if (!ok) target->Release();
  // 7. The view as it was.
  if (rezoom) {
    m_chart.m_magnification = savedMagnification;
    m_chart.SetZoomXY(savedX, savedY);
  }
  if (realView && !beadImage) m_chart.m_chartViewFlags &= static_cast<uint16_t>(~kStitchBeadImage);
  m_chart.m_editFlags = static_cast<uint16_t>((m_chart.m_editFlags & ~kEditCentreMark) | centreMark);
  m_chart.ShowGrid(mesh);
  m_chart.SetScrollPositions(scroll.x, scroll.y);
  m_chart.ResizeBackBuffer();
  return ok;
}

bool ZMyWin::MakeThumbnail(ZDIB* thumbnail) {
  // The size the chart has at magnification 2, brought down to 320; drawn near that size (the
  // largest chart would be 8000 pixels a side at magnification 2), then scaled to it exactly.
  const ZSize units = m_chart.GetImageSize();
  double x = 0, y = 0;
  MagnificationZoom(m_chart.m_info.fb2, 2, &x, &y);
  const double renderW = units.w * x, renderH = units.h * y;
  const ZSize size = ChartThumbnailSize(static_cast<int32_t>(renderW), static_cast<int32_t>(renderH));
  const double f = std::min(1.0, std::max(size.w / std::max(renderW, 1.0), size.h / std::max(renderH, 1.0)));
  ZDIB rendered(true);
  if (!RenderChartZoomed(&rendered, x * f, y * f, 2, false, false)) return false;
  thumbnail->Release();
  if (!thumbnail->Create(24, size.w, size.h)) return false;
  ZImageFilter_Resize resize(nullptr);
  resize.m_beginEnd = 0;
  resize.m_percentages = 0;
  return resize.ApplyScaled(thumbnail, 0, 0, size.w - 1, size.h - 1, &rendered, 0, 0, rendered.m_width - 1,
                            rendered.m_height - 1) != 0;
}
