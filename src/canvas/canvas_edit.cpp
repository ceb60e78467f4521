// ZDBase's editing commands: filling and clearing, new images, cropping and resizing the canvas,
// the half cells an offset layout cuts at the image border, and clearing the selected area.
// Every change of pixels is recorded in the history and labelled for the application.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "canvas/canvas.h"
#include "graphics/raster.h"

namespace {

// Whether a cell offset of `v` pixels (cells two pixels a side) moves the cells by an odd number
// of cells: floor division, so that -2 (one cell added before) counts like 2.
bool OddCellOffset(int v) { return ((v >> 1) & 1) != 0; }
// A pixel offset by an odd number of pixels, negative ones included.
bool OddPixelOffset(int v) { return (v & 1) != 0; }

}  // namespace

void ZDBase::FillPlanes(uint32_t colour, uint32_t value1, uint32_t value2) {
  if (ZADIB* image = GetEditImage()) image->Fill(colour, value1, value2);
}

void ZDBase::ResetPlanes() { FillPlanes(m_values[0].secondary, 0, 0); }

bool ZDBase::ClearImage(uint32_t colour, uint32_t value1, uint32_t value2, bool redraw) {
  RecordUndoAll(true);
  FillPlanes(colour, value1, value2);
  RecordRedoAll(true);
  SaveBackup();
  ComposeLayers();
  if (redraw) Redraw();
  SetModified(true);
  return true;
}

bool ZDBase::ClearImageColour(uint32_t colour, bool redraw) {
  ClearImage(colour, 0, 0, redraw);
  SetActionLabel("Img Cleared");
  NotifyModified();
  return true;
}

void ZDBase::ClearToBackground(bool redraw) { ClearImageColour(m_values[0].secondary, redraw); }

void ZDBase::NewImage(int width, int height, int colourDepth) {
  EndTool(kToolRangeSelect);
  CreateImage(width, height, colourDepth);
  RefreshForNewImage(true);
}

void ZDBase::CropCells(int column0, int row0, int column1, int row1, bool refreshScroll,
                       bool useSelection) {
  const int s = CellSize();
  ZRect area;
  if (useSelection) {
    if (m_activeTool != kToolRangeSelect ||
        (m_selectionState != kSelectionMade && m_selectionState != kSelectionFloating))
      return;
    const ZRect span = GetSelectionSpan();
    const ZSize size = GetImageSize();
    if (span.right < 0 || span.bottom < 0 || span.left >= size.w || span.top >= size.h) return;
    area = ClipRectToImage(span, false);
    // A resting floating selection is part of what the user crops to: it is stamped first.
    if (m_viewFlags & kViewFloatingPresent) EndSelection(false);
  } else {
    area = ZRect{column0 * s, row0 * s, column1 * s + s - 1, row1 * s + s - 1};
  }
  const int saved = m_selectedTool;
  SetTool(kToolRangeSelect, 0);
  ResizeCanvas(area.left, area.top, area.right, area.bottom, -area.left, -area.top);
  RefreshAfterImageChange(refreshScroll);
  SetModified(true);
  SetActionLabel("Crop");
  NotifyModified();
  RefreshAutoScrollRect();
  SetTool(saved, 0);
}

void ZDBase::ResizeCanvas(int x0, int y0, int x1, int y1, int, int) {
  const ZSize old = GetImageSize();
  const int s = CellSize();
  const int w = std::abs(x1 - x0) + 1, h = std::abs(y1 - y0) + 1;
  RecordUndoAll(false);
  const ZRect source{std::max(x0, 0), std::max(y0, 0), std::min(x1, old.w - 1), std::min(y1, old.h - 1)};
  const int ox = x0 < 0 ? -x0 : 0, oy = y0 < 0 ? -y0 : 0;
  const bool overlap = source.right >= source.left && source.bottom >= source.top;
  m_corner0 = ZPoint{source.left, source.top};
  m_corner1 = ZPoint{source.right, source.bottom};
  if (overlap) LiftSelection(source.left, source.top, source.right, source.bottom);
  else FreeFloating();
  // Every cell column (row) stays shifted as before relative to its pixels.
  const int along = m_offsetLayout == 2 ? y0 : x0, across = m_offsetLayout == 2 ? x0 : y0;
  if (m_offsetLayout == 1 || m_offsetLayout == 2) {
    if (OddCellOffset(along)) m_layoutParity ^= 1;
    if (OddPixelOffset(across)) m_layoutParity ^= 1;
  }
  CreateImage(w, h, m_holder ? m_holder->m_colourDepth : 24);
  m_corner0 = ZPoint{ox, oy};
  m_corner1 = ZPoint{ox + source.Width() - s, oy + source.Height() - s};
  if (overlap) CommitFloating(false);
  RecordRedoAll(false);
  SaveBackup();
}

void ZDBase::ClearOffsetEdgePixels(int plane, uint32_t value, int x0, int y0, int x1, int y1) {
  ZADIB* image = GetEditImage();
  ZDIB* p = image ? image->PixelPlane(plane) : nullptr;
  if (!p) return;
  const int s = CellSize();
  if (m_offsetLayout == 1) {
    for (int x = x0; x <= x1; ++x)
      if ((x / s) % 2 != m_layoutParity) {
        p->SetPixel(0, value, x);
        p->SetPixel(p->m_height - 1, value, x);
      }
  } else if (m_offsetLayout == 2) {
    for (int y = y0; y <= y1; ++y)
      if ((y / s) % 2 != m_layoutParity) {
        p->SetPixel(y, value, 0);
        p->SetPixel(y, value, p->m_width - 1);
      }
  }
}

void ZDBase::ClearOffsetEdges() {
  const ZSize size = GetImageSize();
  for (int i = 0; i < kPlaneCount; ++i)
    ClearOffsetEdgePixels(i, m_values[i].secondary, 0, 0, size.w - 1, size.h - 1);
}

void ZDBase::ClearRect(int x0, int y0, int x1, int y1) {
  ZADIB* image = GetEditImage();
  if (!image || !image->HasColourPixels()) return;
  RecordUndoRect(x0, y0, x1, y1, true);
  const uint32_t values[kPlaneCount] = {m_values[0].secondary, 0, 0};
  if (m_offsetLayout != 1 && m_offsetLayout != 2) {
    for (int i = 0; i < kPlaneCount; ++i)
      FillDibRect(image->PixelPlane(i), values[i], x0, y0, x1, y1);
  } else {
    // The half cells the rectangle cuts keep their pixels: a mask of this rectangle's own edges.
    ZDIB edges(false);
    if (edges.Create(1, x1 - x0 + 1, y1 - y0 + 1)) {
      edges.Fill(0);
      MarkCutCellEdges(&edges, ZRect{x0, y0, x1, y1}, Cells());
      for (int i = 0; i < kPlaneCount; ++i)
        StampDibMask(image->PixelPlane(i), x0, y0, x1, y1, values[i], &edges);
    }
  }
  RecordRedoRect(x0, y0, x1, y1, true);
  SetModified(true);
}

void ZDBase::ClearSelection() {
  const ZRect r = GetSelectionRect();
  ClearRect(r.left, r.top, r.right, r.bottom);
}

void ZDBase::ClearSelectedArea(bool label) {
  if (m_activeTool != kToolRangeSelect || MarqueeState() == 0) return;
  ClearSelection();
  const ZRect r = GetSelectionRect();
  ComposeLayersRect(r.left, r.top, r.right, r.bottom);
  if (label) {
    SetActionLabel("Selected Area Cleared");
    NotifyModified();
  }
  DropSelection();
  ComposeLayers();
}

void ZDBase::DropSelection() {
  FreeFloating();
  m_selectionState = kSelectionNone;
  SetMarqueeState(0);
  m_displayFlags &= static_cast<uint16_t>(~kDisplayFloatingDrawn);
  m_viewFlags &= static_cast<uint16_t>(~kViewFloatingPresent);
  Redraw();
}
