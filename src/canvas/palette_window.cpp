// ZPalWin: the grid, the text layers, cell look-ups, the overlay of frames, swatches and names,
// the status text, which cells can be selected, and cropping with the texts.
#include "canvas/palette_window.h"

#include <memory>

#include "canvas/canvas_grid.h"
#include "foundation/point_text.h"
#include "graphics/device_context.h"
#include "graphics/gdi_objects.h"

// Each palette cell is one cell of the canvas image, with its colour in plane 0, its kind in plane
// 1 and its number in plane 2. Its texts lie in separate layers, indexed by the number from
// CellNumber, which counts from 1 down each column; 0 means no cell. Because that number depends
// on the row count, a change of grid size must renumber the texts, as CropCells does.
// ParseDefinition calls CreateGrid before CreateTextLayers and then fills both. The overlay,
// status text and selection test read the planes and texts back, and HidesName gives overlay and
// selection the same idea of an unnamed cell.
ZPalWin::ZPalWin() = default;

ZPalWin::~ZPalWin() { FreeTextLayers(); }

ZDIB* ZPalWin::PlaneOf(int plane) {
  ZADIB* image = GetImage();
  return image ? image->PixelPlane(plane) : nullptr;
}

int ZPalWin::Columns() { return GetImageSize().w; }
int ZPalWin::Rows() { return GetImageSize().h; }

int ZPalWin::CellNumber(int column, int row) {
  const ZSize size = GetImageSize();
  if (column < 0 || row < 0 || column >= size.w || row >= size.h) return 0;
  // With 10 rows, column 2 and row 3 give 2 * 10 + 3 + 1 = 24.
  return column * size.h + row + 1;
}

bool ZPalWin::CreateGrid(int paletteKind, int columns, int rows) {
  m_paletteKind = static_cast<int16_t>(paletteKind);
  // One zero replaces both sizes. ParseDefinition relies on this when it rejects a size and passes
  // 0 by 0.
  if (columns == 0 || rows == 0) {
    columns = kDefaultColumns;
    rows = kDefaultRows;
  }
  Setup(2);
  m_displayFlags |= kDisplayEditingKeys;
  CreateImage(columns, rows, 24);
  SetRulerMode(2);
  m_rulerLabelStep = 1;
  // The planes can be filled only once CreateImage has made them. Cells start white and without a
  // kind, and WriteDefinition writes a running number where plane 2 holds 0.
  FillPlanes(0xFFFFFF, 0, 0);
  m_displayFlags |= kDisplayClickNotify | kDisplayGrid;
  m_frameFlags |= kLiveDrag;
  m_rulerOptions &= static_cast<uint16_t>(~(kRulerEmphasiseTenth | kRulerShowMarks));
  SetTool(kToolSingleCell, 0);
  return false;
}

void ZPalWin::CreateTextLayers(int cellCount) {
  FreeTextLayers();
  // The count is set after the old layers are freed, because FreeTextLayers loops by the earlier
  // count. A layer that cannot be allocated stays null, and its readers test for that.
  m_layerCount = 3;
  for (int i = 0; i < m_layerCount; ++i) {
    m_textLayers[i] = new (std::nothrow) ZArray<ZStr>();
    if (m_textLayers[i]) m_textLayers[i]->ResetCapacity(cellCount);
  }
}

void ZPalWin::FreeTextLayers() {
  for (int i = 0; i < m_layerCount && i < kMaxLayers; ++i) {
    delete m_textLayers[i];
    // The count is left as it is, so the null pointer keeps a second call from deleting the layer
    // twice.
    m_textLayers[i] = nullptr;
  }
}

int ZPalWin::ApplyCellSize() {
  SetZoomXY(m_cellWidth, m_cellHeight);
  return 1;
}

COLORREF ZPalWin::GetSelectedColor() {
  if (!PlaneOf(0)) return 0;
  return GetPixelColor(m_corner0.x, m_corner0.y);
}

bool ZPalWin::GetSelectedCellText(ZStr& out) {
  const int s = CellSize();
  // The corner is in image pixels: (20, 9) with cells of 8 is column 2, row 1.
  const int n = CellNumber(m_corner0.x / s, m_corner0.y / s);
  if (n == 0) {
    out.Clear();
    return false;
  }
  return GetLayerText(n, kLayerName, out);
}

bool ZPalWin::GetLayerText(int cell, int layer, ZStr& out) {
  // Clearing first means a failed look-up never leaves an earlier text in `out`. A valid cell
  // without a stored text answers true with an empty one.
  out.Clear();
  if (layer < 0 || layer >= m_layerCount || layer >= kMaxLayers || !m_textLayers[layer]) return false;
  const ZSize size = GetImageSize();
  if (cell < 1 || cell > size.w * size.h) return false;
  if (const ZStr* text = m_textLayers[layer]->GetAt(cell)) out = *text;
  return true;
}

bool ZPalWin::GetCellText(ZStr& out, int layer, int column, int row) {
  const int n = CellNumber(column, row);
  if (n == 0) {
    out.Clear();
    return false;
  }
  return GetLayerText(n, layer, out);
}

bool ZPalWin::FindCellByText(const ZStr& text, int* column, int* row) {
  const ZSize size = GetImageSize();
  ZStr name;
  // The search goes down each column in turn, so the first match in cell number order wins.
  for (int c = 0; c < size.w; ++c)
    for (int r = 0; r < size.h; ++r)
      if (GetCellText(name, kLayerName, c, r) && name.Compare(text, 0) == 0) {
        if (column) *column = c;
        if (row) *row = r;
        return true;
      }
  // Cell 0, 0 is also a possible match, so only the result tells a caller that nothing was found.
  if (column) *column = 0;
  if (row) *row = 0;
  return false;
}

bool ZPalWin::HidesName(const ZStr& name) const {
  // A lone "-" counts as no name, just like an empty text, but only while kHideUnnamed is set.
  return (m_palFlags & kHideUnnamed) && (name.IsEmpty() || ZStr::CompareText("-", name) == 0);
}

void ZPalWin::DrawOverlay(ZDC* dc, const ZRect&, const ZRect& source) {
  ZDIB* colours = PlaneOf(0);
  if (!dc || !colours) return;
  const int s = CellSize();
  const int cw = static_cast<int>(s * XScale()), ch = static_cast<int>(s * YScale());
  // Colours hold red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
  ZPen white(1, 0xFFFFFF), red(1, 0x0000FF), blue(1, 0xFF0000), grey(1, 0xC0C0C0);
  ZBrush whiteBrush(0xFFFFFF);
  const bool named = (m_palFlags & kDefinitionLoaded) != 0;
  ZFont font(ZStr("Arial"), m_textHeight);
  if (named) dc->SelectObject(&font);
  ::SetTextColor(dc->Hdc(), IsEnabled() && !InputBlocked() ? 0x000000 : 0xC0C0C0);
  const ZDIB* kinds = PlaneOf(1);
  const int S = m_swatchWidth;
  ZStr name, swatch;
  // c and r are grid positions, while i and j count from the first visible cell and place it on
  // screen. A source starting at 24 with cells of 8 begins at column 3, drawn at x = 0.
  for (int c = source.left / s, i = 0; c <= source.right / s; ++c, ++i) {
    for (int r = source.top / s, j = 0; r <= source.bottom / s; ++r, ++j) {
      const int x = i * cw, y = 1 + j * ch;
      dc->SelectObject(&white);
      dc->FrameCoords(x + 1, y, x + cw - 1, y + ch - 2);
      dc->FrameCoords(x + 2, y + 1, x + cw - 2, y + ch - 3);
      if ((m_palFlags & kHasSwatches) && GetCellText(swatch, kLayerSwatch, c, r) && !swatch.IsEmpty())
        DrawColorBands(dc, swatch, x + 3, y + 2, x + S + 1, y + ch - 4);
      dc->SelectObject(&whiteBrush);
      // White covers everything right of the swatch strip, so the name, drawn next, has a plain
      // background.
      dc->FillRect(x + S + 2, y + 1, x + cw - 2, y + ch - 3);
      if (named) {
        GetCellText(name, kLayerName, c, r);
        if (!HidesName(name)) dc->TextOutNarrow(x + S + 5, y + ch - 4, name.WholeRange());
      }
      const uint32_t kind = kinds ? kinds->GetPixel(c, r) : 0;
      // Other kinds, 4 among them, get no coloured frame. The frame lies exactly over the outer
      // white one, so it has to be drawn later.
      ZPen* frame = kind == 1 ? &red : kind == 2 ? &blue : kind == 3 ? &grey : nullptr;
      if (!frame) continue;
      const int x0 = x + 1, y0 = y, x1 = x + cw - 1, y1 = y + ch - 2;
      dc->SelectObject(frame);
      dc->FrameCoords(x0, y0, x1, y1);
      // Kinds 1 and 3 are also crossed out; kind 2 has only its frame.
      if (kind != 2) {
        dc->DrawLine(x0, y0, x1, y1);
        dc->DrawLine(x0, y1, x1, y0);
      }
    }
  }
}

void ZPalWin::FormatStatus(ZStr& out) { out = m_statusText; }

void ZPalWin::ToolSetCursor(int tool, const ZMouseEvent& e) {
  ZImgView::ToolSetCursor(tool, e);
  SetCursorShape(nullptr);
  if (!(m_palFlags & kDefinitionLoaded)) return;
  const ZPoint p = MapToImage(false, false, false, e.x, e.y);
  const int s = CellSize();
  const int column = p.x / s, row = p.y / s;
  // The sign is tested on the pixel, because division rounds toward zero: -3 / 8 is 0 and would
  // pass for the first column.
  const int n = (p.x < 0 || p.y < 0) ? 0 : CellNumber(column, row);
  // The text is rebuilt only when the pointer reaches another cell. Everything outside the grid
  // counts as the same cell 0.
  if (n == m_describedCell) return;
  ZFormatter point;
  // Positions are shown counting from 1.
  MakePointFormatter(nullptr, &point, ZPoint{column + 1, row + 1});
  m_statusText.SetFormatted(point);
  ZStr text;
  if (GetLayerText(n, kLayerName, text) && !text.IsEmpty()) {
    m_statusText.AppendChar(' ', kCodeAnsi);
    text.AppendTo(m_statusText);
  }
  if (GetLayerText(n, kLayerSecond, text) && !text.IsEmpty()) {
    m_statusText.PutText(" (", 1);
    text.AppendTo(m_statusText);
    m_statusText.PutText(")", 1);
  }
  m_describedCell = n;
}

bool ZPalWin::IsCellSelectable(int x, int y) {
  const int s = CellSize();
  const ZDIB* kinds = PlaneOf(1);
  const int column = x / s, row = y / s;
  // Kind 1 is refused whatever its name or the flags say.
  if (kinds && kinds->GetPixel(column, row) == 1) return false;
  // A position outside the grid has no name to test, so this rule does not refuse it.
  if ((m_palFlags & kHideUnnamed) && CellNumber(column, row) != 0) {
    ZStr name;
    GetCellText(name, kLayerName, column, row);
    if (HidesName(name)) return false;
  }
  return true;
}

void ZPalWin::CropCells(int column0, int row0, int column1, int row1, bool refreshScroll,
                        bool useSelection) {
  // Size and origin must be read before the base class crops, since the old cell numbers depend on
  // the old row count.
  const ZSize before = GetImageSize();
  // Where the new grid starts in the old one, as the canvas moves the pixels.
  const int s = CellSize();
  ZPoint origin{column0, row0};
  if (useSelection) {
    const ZRect area = ClipRectToImage(GetSelectionSpan(), false);
    origin = ZPoint{area.left / s, area.top / s};
  }
  ZImgView::CropCells(column0, row0, column1, row1, refreshScroll, useSelection);
  const ZSize after = GetImageSize();
  // A selection crop that kept the size kept the whole image (or found nothing to crop).
  if (useSelection && after.w == before.w && after.h == before.h) return;
  // Each text follows its cell's colour; texts of cells cropped away are dropped.
  for (int layer = 0; layer < m_layerCount && layer < kMaxLayers; ++layer) {
    ZArray<ZStr>* old = m_textLayers[layer];
    if (!old) continue;
    auto rebuilt = std::unique_ptr<ZArray<ZStr>>(new (std::nothrow) ZArray<ZStr>());
    if (!rebuilt) continue;
    rebuilt->ResetCapacity(after.w * after.h);
    for (int c = 0; c < before.w; ++c)
      for (int r = 0; r < before.h; ++r) {
        // In a 4 by 5 grid cropped to 3 by 3 from column 1, row 2, the cell at column 2, row 3
        // moves to 1, 1. Its text goes from number 14 to 5.
        const int nc = c - origin.x, nr = r - origin.y;
        if (nc < 0 || nr < 0 || nc >= after.w || nr >= after.h) continue;
        if (const ZStr* text = old->GetAt(c * before.h + r + 1)) rebuilt->SetAt(nc * after.h + nr + 1, text);
      }
    delete old;
    m_textLayers[layer] = rebuilt.release();
  }
}
