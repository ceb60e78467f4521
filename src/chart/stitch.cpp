#include "chart/stitch.h"

ZStitch::ZStitch() {
  m_scrollUnit = kBeadUnits;
  // Undo records put the cloth colour back where a bead was taken away.
  m_editFlags |= kEditRestoreEmptyCells;
}

// Members go in reverse order: the procedure, the colour table, the names, the sprite, the
// mark table with its undo stack, the information, then the line layer.
ZStitch::~ZStitch() = default;

void ZStitch::ShowMarks(bool show) {
  m_chartViewFlags &= static_cast<uint16_t>(~kStitchShowMarks);
  if (show) m_chartViewFlags |= kStitchShowMarks;
}

ZOverlayView ZStitch::OverlayView() {
  const ZCanvasGeometry g = Geometry();
  ZOverlayView v;
  v.image = GetImage();
  v.zoomX = g.zoomX;
  v.zoomY = g.zoomY;
  v.cellSize = g.cellSize;
  v.layout = g.layout;
  v.parity = g.parity;
  v.cloth = BackgroundValue(0);
  v.viewFlags = m_chartViewFlags;
  v.magnification = m_magnification;
  v.sheetType = m_info.fb2.sheetType;
  v.sprites = &m_beadSprite;
  v.marks = &m_markTable;
  return v;
}

void ZStitch::DrawOverlay(ZDC* dc, const ZRect& dest, const ZRect& source) {
  DrawChartOverlay(dc, &m_backBuffer, OverlayView(), dest, source, &m_overlayCache);
}
