// ZDBase painting: every repaint composes the widened update rectangle of the image in the back
// buffer (background, layers, overlay, floating selection, grid, centre mark, vectors, marquee)
// and copies it to the window in one blit; only the area outside the image is drawn directly.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/canvas_grid.h"
#include "graphics/raster.h"
#include "graphics/ui_colors.h"

namespace {

// Colours of the marquee and the centre mark.
constexpr uint32_t kMarqueeLight = 0xFFFFFF, kMarqueeDark = 0x000000, kMarqueeGreen = 0x008000;
constexpr uint32_t kMarqueeDisabled = 0xC0C0C0, kCentreMark = 0x808080;

void FillWithSlot(ZDC* dc, int slot, int left, int top, int right, int bottom) {
  if (right < left || bottom < top) return;
  dc->SelectObject(GetUiBrush(slot));
  dc->FillRect(left, top, right, bottom);
}

int Trunc(double v) { return static_cast<int>(v); }

// A 32-bit pixel as the bitmap stores it (0x00RRGGBB) from a COLORREF.
uint32_t Stored32(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// The inclusive rectangle of a 32-bit buffer in one colour, a row at a time.
void FillBuffer32(ZDIB* buffer, const ZRect& r, COLORREF colour) {
  const int x0 = std::max(r.left, 0), x1 = std::min(r.right, buffer->m_width - 1);
  const int y0 = std::max(r.top, 0), y1 = std::min(r.bottom, buffer->m_height - 1);
  if (x1 < x0 || y1 < y0) return;
  const uint32_t v = Stored32(colour);
  auto* first = reinterpret_cast<uint32_t*>(buffer->Row(y0)) + x0;
  std::fill(first, first + (x1 - x0 + 1), v);
  for (int y = y0 + 1; y <= y1; ++y)
    std::memcpy(reinterpret_cast<uint32_t*>(buffer->Row(y)) + x0, first, static_cast<size_t>(x1 - x0 + 1) * 4);
}

// The source rectangle of a plane enlarged (or copied) into the destination rectangle of a
// 32-bit buffer, each destination pixel taking the source pixel a GDI stretch picks: the same
// pixels as ZDIB::StretchDraw without a round trip through the device context for every pixel.
// False (nothing drawn) when it does not apply: a shrinking copy, or a rectangle that leaves
// either bitmap.
bool EnlargeInto32(ZDIB* target, const ZRect& d, const ZDIB* plane, const ZRect& s) {
  const int dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();
  if (target->m_bits != 32 || !plane->HasPixels() || sw <= 0 || sh <= 0 || sw > dw || sh > dh) return false;
  if (d.left < 0 || d.top < 0 || d.right >= target->m_width || d.bottom >= target->m_height) return false;
  if (s.left < 0 || s.top < 0 || s.right >= plane->m_width || s.bottom >= plane->m_height) return false;
  auto pick = [](int i, int src, int dst) { return static_cast<int>((2LL * i + 1) * src / (2LL * dst)); };
  std::vector<int> columns(static_cast<size_t>(dw));
  for (int i = 0; i < dw; ++i) columns[i] = pick(i, sw, dw);
  std::vector<uint32_t> source(static_cast<size_t>(sw));
  int lastRow = -1;
  uint32_t* previous = nullptr;
  for (int j = 0; j < dh; ++j) {
    const int row = pick(j, sh, dh);
    auto* out = reinterpret_cast<uint32_t*>(target->Row(d.top + j)) + d.left;
    if (row == lastRow) {
      std::memcpy(out, previous, static_cast<size_t>(dw) * 4);
      continue;
    }
    const int y = s.top + row;
    // One to one, the source row is converted straight into the buffer.
    uint32_t* converted = sw == dw ? out : source.data();
    if (plane->m_bits == 24) {
      // Blue, green, red in memory read as one little-endian word are the 32-bit form; the
      // last pixel is read bytewise, as its word would reach past the row.
      const uint8_t* p = plane->Row(y) + 3 * s.left;
      for (int i = 0; i + 1 < sw; ++i, p += 3) {
        uint32_t word;
        std::memcpy(&word, p, 4);
        converted[i] = word & 0xFFFFFF;
      }
      converted[sw - 1] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    } else {
      for (int i = 0; i < sw; ++i) converted[i] = Stored32(plane->GetColor(s.left + i, y));
    }
    if (sw != dw)
      for (int i = 0; i < dw; ++i) out[i] = source[columns[i]];
    lastRow = row;
    previous = out;
  }
  return true;
}

}  // namespace

void ZDBase::OnPaint(ZDC* dc, int, int, int, int, int, int, int, int) { DrawView(dc); }

void ZDBase::Redraw() {
  if (!m_hwnd) return;
  ZClientDC dc(this);
  DrawView(&dc);
}

void ZDBase::RedrawImageRect(int x0, int y0, int x1, int y1) {
  if (!m_hwnd) return;
  ZClientDC dc(this);
  RenderView(&dc, x0, y0, x1, y1, false);
}

void ZDBase::RedrawCorners() { RedrawImageRect(m_corner0.x, m_corner0.y, m_corner1.x, m_corner1.y); }

void ZDBase::ResizeBackBuffer() {
  const ZRect inner = GetInnerRect();
  // The grid and marquee write colours into the buffer's pixels, so it is true colour even under
  // a palette image; 32 bits, the display's own form, so that the copy to the window is a copy
  // of rows.
  const int bits = 32;
  m_backDC.KeepBitmap(nullptr);
  m_backBuffer.Release();
  if (inner.Width() <= 0 || inner.Height() <= 0) return;
  if (!m_backDC.CreateCompatible(nullptr)) return;
  if (m_backBuffer.CreateOnDC(&m_backDC, bits, inner.Width(), inner.Height())) m_backDC.KeepBitmap(&m_backBuffer);
}

bool ZDBase::RenderImageInto(ZDIB* target) {
  const ZSize size = GetImageSize();
  if (!target || !target->HasPixels() || size.w <= 0 || size.h <= 0) return false;
  ZMemDC dc;
  if (!dc.CreateCompatible(nullptr)) return false;
  dc.KeepBitmap(target);
  m_backDC.KeepBitmap(nullptr);
  m_backBuffer.Release();
  bool ok = m_backDC.CreateCompatible(nullptr) &&
            m_backBuffer.CreateOnDC(&m_backDC, 32, target->m_width, target->m_height);
  if (ok) {
    m_backDC.KeepBitmap(&m_backBuffer);
    ComposeLayers();
    ok = RenderView(&dc, 0, 0, size.w - 1, size.h - 1, true);
  }
  dc.KeepBitmap(nullptr);
  ResizeBackBuffer();
  return ok;
}

void ZDBase::DrawView(ZDC* dc) {
  if (!dc || !dc->m_hdc) return;
  ::SetICMMode(dc->m_hdc, ICM_OFF);
  const ZRect r = GetVisibleImageRect();
  const ZSize size = GetImageSize();
  if (size.w > 0 && size.h > 0) {
    LayoutImageArea();
    const ZRect inner = GetInnerRect();
    const ZRect extent = GetVisibleImageExtent();
    const int right = m_marginLeft + extent.right, below = m_marginTop + extent.bottom;
    if (right < inner.right) FillWithSlot(dc, kSlotOutside, right, m_marginTop, inner.right, inner.bottom);
    if (below < inner.bottom) FillWithSlot(dc, kSlotOutside, m_marginLeft, below, inner.right, inner.bottom);
    // With the strip alone, the band between it and the image belongs to the surround.
    if (RulerMode() == 1) FillWithSlot(dc, kSlotOutside, 0, kStatusStripHeight, inner.right, m_marginTop - 1);
    RenderView(dc, r.left, r.top, r.right, r.bottom, false);
    RedrawStatusStrip(dc);
  } else {
    RenderView(dc, r.left, r.top, r.right, r.bottom, false);
  }
}

bool ZDBase::RenderView(ZDC* dc, int x0, int y0, int x1, int y1, bool offScreen) {
  if (!dc) return false;
  const int s = CellSize();
  const double zx = FrameZoomX(), zy = FrameZoomY();
  if (!offScreen && (zx != zy || (m_editFlags & kEditRecomposeAll))) {
    const ZRect all = GetVisibleImageRect();
    x0 = all.left, y0 = all.top, x1 = all.right, y1 = all.bottom;
  }
  const ZADIB* image = GetImage();
  const ZSize size = GetImageSize();
  if (!image || size.w <= 0 || size.h <= 0 || !m_backBuffer.HasPixels()) {
    const ZRect inner = GetInnerRect();
    FillWithSlot(dc, kSlotOutside, inner.left, inner.top, inner.right, inner.bottom);
    return false;
  }
  // The update rectangle: cell-aligned, widened by a cell, within the image.
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  x0 = s * (x0 / s), y0 = s * (y0 / s), x1 = s * (x1 / s), y1 = s * (y1 / s);
  const ZPoint origin = offScreen ? ZPoint{} : FrameScrollOrigin();
  x0 = std::max(x0 - s, origin.x);
  y0 = std::max(y0 - s, origin.y);
  x1 += 2 * s - 1;
  y1 += 2 * s - 1;
  ZRect src = ::ClipRectToImage(ZRect{x0, y0, x1, y1}, false, size, s);
  x0 = src.left, y0 = src.top, x1 = src.right, y1 = src.bottom;
  const int wb = Trunc((x1 - x0 + 1) * zx), hb = Trunc((y1 - y0 + 1) * zy);
  const int atX = offScreen ? 0 : m_imageArea.left + Trunc((x0 - origin.x) * zx);
  const int atY = offScreen ? 0 : m_imageArea.top + Trunc((y0 - origin.y) * zy);

  const ZRect dest{0, 0, wb - 1, hb - 1};
  // Only the composed rectangle is copied out, and a colour plane's background covers all of
  // it: the fill matters only without one.
  if (!image->HasColourPixels()) FillBuffer32(&m_backBuffer, dest, m_values[0].secondary);
  // The selection box Q and, one cell further with exclusive edges, the floating box F.
  const ZRect span = GetSelectionSpan();
  const int sx0 = span.left, sy0 = span.top, sx1 = span.right - (s - 1), sy1 = span.bottom - (s - 1);
  const ZRect q{Trunc((sx0 - x0) * zx), Trunc((sy0 - y0) * zy), Trunc((sx1 + s - 1 - x0) * zx),
                Trunc((sy1 + s - 1 - y0) * zy)};
  const ZRect f{q.left, q.top, Trunc((sx1 + s - x0) * zx), Trunc((sy1 + s - y0) * zy)};

  DrawBackground(&m_backDC, dest, src);
  DrawLayers(&m_backDC, dest, src, q, f);
  DrawOverlay(&m_backDC, dest, src);
  if (m_activeTool == kToolRangeSelect && m_selectionState > kSelectionForming &&
      (m_displayFlags & kDisplayFloatingDrawn))
    DrawFloatingSelection(&m_backDC, f, ZRect{0, 0, span.Width() - 1, span.Height() - 1});
  ::GdiFlush();
  if ((m_displayFlags & kDisplayGrid) && (zx > 1 || zy > 1)) DrawGrid(&m_backBuffer, wb - 1, hb - 1, x0, y0);
  if (m_editFlags & kEditCentreMark) {
    double hx = s * zx * 0.5 + 2, hy = s * zy * 0.5 + 2;
    if (hx < 8) hx = 4;
    if (hy < 8) hy = 4;
    const double cx = Trunc((size.w / 2 - x0) * zx), cy = Trunc((size.h / 2 - y0) * zy);
    ZPen pen(1, kCentreMark);
    m_backDC.SelectObject(&pen);
    m_backDC.FrameRect(Trunc(cx - hx), Trunc(cy - hy), Trunc(cx + hx), Trunc(cy + hy));
    m_backDC.DeselectSlot(pen.Slot());
    ::GdiFlush();
  }
  DrawVectors(&m_backDC, dest, src, q, f);
  const int marquee = MarqueeState();
  if (marquee == 2 || (marquee == 1 && (m_editFlags & kEditMarqueeWhileForming))) {
    uint32_t dark = (m_viewFlags & kViewGreenMarquee) ? kMarqueeGreen : kMarqueeDark;
    if (InputBlocked()) dark = kMarqueeDisabled;
    ::GdiFlush();
    // Argument order of the core: the second value, the box, then the first value.
    DrawDibDashedFrame(&m_backBuffer, kMarqueeLight, f.left, f.top, f.right, f.bottom, dark);
  }
  DrawPostHook(dest, src);
  ::GdiFlush();
  m_backBuffer.StretchDraw(dc, ZRect{atX, atY, atX + wb - 1, atY + hb - 1}, dest);
  return true;
}

void ZDBase::DrawPostHook(const ZRect&, const ZRect&) {}
void ZDBase::DrawLayers(ZDC*, const ZRect&, const ZRect&, const ZRect&, const ZRect&) {}
void ZDBase::DrawOverlay(ZDC*, const ZRect&, const ZRect&) {}
void ZDBase::DrawVectors(ZDC*, const ZRect&, const ZRect&, const ZRect&, const ZRect&) {}

void ZDBase::DrawBackground(ZDC* dc, const ZRect& dest, const ZRect& source) {
  const ZADIB* image = GetImage();
  if (ZDIB* colours = image ? image->PixelPlane(0) : nullptr) {
    if (dc != &m_backDC || !EnlargeInto32(&m_backBuffer, dest, colours, source))
      colours->StretchDraw(dc, dest, source);
    return;
  }
  ZBrush brush(m_values[0].secondary);
  dc->SelectObject(&brush);
  dc->FillRect(dest);
  dc->DeselectSlot(brush.Slot());
}

void ZDBase::DrawFloatingSelection(ZDC* dc, const ZRect& dest, const ZRect& source) {
  if (!m_holder) return;
  ZDIB* colours = m_holder->m_floating.PixelPlane(0);
  if (!colours) return;
  // F has exclusive far edges; the floating cells fill it exactly.
  const ZRect into{dest.left, dest.top, dest.right - 1, dest.bottom - 1};
  if (m_holder->m_floatingMask && m_holder->m_floatingMask->HasPixels())
    StretchDrawMasked(dc, into, m_holder->m_floatingMask.get(), colours, source);
  else
    colours->StretchDraw(dc, into, source);
}

void ZDBase::DrawGrid(ZDIB* buffer, int width, int height, int x0, int y0) {
  ZGridView v;
  v.zoomX = FrameZoomX();
  v.zoomY = FrameZoomY();
  v.cellSize = CellSize();
  v.layout = m_offsetLayout;
  v.parity = m_layoutParity;
  v.image = GetImageSize();
  v.rulerOptions = m_rulerOptions;
  v.rowMarks = m_rowMarks.get();
  v.columnMarks = m_columnMarks.get();
  DrawCanvasGrid(buffer, width, height, x0, y0, v);
}
