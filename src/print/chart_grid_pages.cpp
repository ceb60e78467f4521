// The grid pages of the chart page printer: the tile of the page, cell fills, marks, grid lines,
// row and column numbers with the centre arrows, and the chart's lines.
#include <algorithm>
#include <cmath>

#include "canvas/shape_draw.h"
#include "canvas/shape_set.h"
#include "chart/chart_info.h"
#include "chart/mark_table.h"
#include "chart/stitch.h"
#include "foundation/color_math.h"
#include "graphics/dib.h"
#include "print/chart_printer.h"
#include "print/page_pens.h"
#include "print/printer.h"

using Gdiplus::GpPen;

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;

// Alignment flags of the number boxes.
constexpr int kAlignCentre = 0x00, kAlignLeft = 0x01, kAlignRight = 0x02;

// A bead of the tile: its rectangle on paper and the unit its values are read from.
struct TileBead {
  double x = 0, y = 0;
  int32_t u = 0, v = 0;
};

// Calls visit(bead) for every bead of the tile, the shifted beads of the peyote layouts half a
// bead lower (layout 1) or further right (layout 2) and read one unit further along.
template <class Visit>
void ForEachBead(const ZStitch& view, const ZPrintDEZ_Settings& s, Visit&& visit) {
  // The tile's bounds are inclusive and count units, two to a bead each way. u and v step through
  // units while j and k count beads from the tile's corner, so the tile has to start on a bead's
  // first unit.
  const ZRect& t = s.tile;
  int j = 0;
  for (int32_t v = t.top; v <= t.bottom; v += 2, ++j) {
    int k = 0;
    for (int32_t u = t.left; u <= t.right; u += 2, ++k) {
      TileBead b{s.tileOnPaper.x0 + k * s.beadWidth, s.tileOnPaper.y0 + j * s.beadHeight, u, v};
      // The shift follows the bead's column in the whole chart, not k, so the pattern carries on
      // unbroken from page to page. With parity 0, u = 6 is column 3, which is odd: the bead moves
      // down by one cell and reads v + 1.
      if (view.m_offsetLayout == kLayoutPeyoteV && (u / 2) % 2 != view.m_layoutParity) {
        b.y += s.cellHeight;
        ++b.v;
      } else if (view.m_offsetLayout == kLayoutPeyoteH && (v / 2) % 2 != view.m_layoutParity) {
        b.x += s.cellWidth;
        ++b.u;
      }
      visit(b);
    }
  }
}

// The colour a cell prints in: its grey on a monochrome printer, white there for an empty cell.
COLORREF PrintedColour(const ZPrintDEZ_Settings& s, COLORREF colour, uint32_t index) {
  // Index 0 means an empty cell. It matters only in monochrome; a colour printer gets the colour
  // as given.
  if (s.colorPrinter) return colour;
  return index ? ColorToGray(colour) : kWhite;
}

ZStr NumberText(int32_t n) {
  // The longest 32-bit number, -2147483648, takes 11 characters and the terminator, so 16 are
  // enough.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", n);
  return ZStr(buffer);
}

}  // namespace

// Works out tile, tileOnPaper, tileRow and tileColumn from the current page. The methods below
// that draw fills, grid, marks, numbers and shapes read these, so this has to run first for each
// page.
void ZPrintDEZ::SelectTile(ZPrintDC* pdc, ZPrintDEZ_Settings* s) {
  const int32_t columns = std::max(PageColumns(), 1);
  // A page before the first grid page counts as grid page 0, and the minimum of 1 above keeps the
  // division from failing when there are no columns.
  const int32_t i = std::max(s->currentPage - m_firstGridPage, 0);
  // Pages run left to right, then down: with 3 columns, grid page 4 is row 1, column 1. Pages past
  // the end stay in the last row.
  s->tileRow = std::min(i / columns, PageRows() - 1);
  s->tileColumn = i % columns;
  ZRect& t = s->tile;
  t.left = m_columnBounds[s->tileColumn];
  t.top = m_rowBounds[s->tileRow];
  // The next page's first unit less one gives an inclusive edge, cut to the image. Bounds of 0 and
  // 100 on an image 80 units wide give 79, not 99. Widths computed from the tile therefore add 1.
  t.right = std::min(m_columnBounds[s->tileColumn + 1] - 1, s->imageWidth - 1);
  t.bottom = std::min(m_rowBounds[s->tileRow + 1] - 1, s->imageHeight - 1);
  const double w = (t.right - t.left + 1) * s->cellWidth;
  double x0 = pdc->CenterX(w);
  if (m_tablePlacement == kTableBesideGrid && s->currentPage == m_informationPage) {
    ZRealRect margins;
    pdc->GetMarginRect(&margins);
    // Grid and table are centred as one block. With an area of 180, a gap of 5, a table of 45 and
    // a grid of 100, 30 is left over, so the grid starts 15 into the area, after the margin and
    // the side space for the numbers.
    x0 = (s->gridAreaWidth - (s->tableGap + s->tableBesideWidth) - w) * 0.5 + margins.x0 + s->sideSpace;
  }
  s->tileOnPaper = ZRealRect{x0, s->gridArea.y0, x0 + w, s->gridArea.y0 + (t.bottom - t.top + 1) * s->cellHeight};
}

void ZPrintDEZ::DrawFinishedImage(ZPrintDC* pdc, ZPrintDEZ_Settings* s) {
  ZDIB* image = m_chartValues.finishedImage;
  if (!image || image->m_width <= 0 || image->m_height <= 0) return;
  const double a = image->m_width, b = image->m_height;
  // The longer side of the image becomes 0.8 of the area's shorter side, so the picture fits
  // whichever way it lies. An image of 400 by 200 in an area of 180 by 250 prints 144 by 72.
  const double m = std::min(s->gridAreaWidth, s->gridAreaHeight);
  const double w = b < a ? 0.8 * m : 0.8 * m * a / b;
  const double h = b < a ? 0.8 * m * b / a : 0.8 * m;
  const double x = pdc->CenterX(w);
  pdc->DrawBitmap(image, x, s->gridArea.y0, x + w, s->gridArea.y0 + h);
}

void ZPrintDEZ::DrawFills(ZPrintDC* pdc, ZPrintDEZ_Settings* s) {
  ZStitch& view = *m_chartView;
  ZPagePens pens(pdc);
  pens.UsePen(0.1, kBlack);
  pens.UseBrush(kBlack);
  const ZRect& t = s->tile;
  const double cw = s->cellWidth, ch = s->cellHeight;
  // Goes by single units, not beads: each cell is filled from its own value, whatever the layout.
  for (int32_t v = t.top; v <= t.bottom; ++v) {
    const double y = s->tileOnPaper.y0 + (v - t.top) * ch;
    for (int32_t u = t.left; u <= t.right; ++u) {
      const uint32_t index = view.GetPlane1Value(u, v);
      // Empty cells are painted only when the background is to be printed too; otherwise the paper
      // shows through.
      if (!index && !(m_printFlags & kPrintFillBack)) continue;
      const double x = s->tileOnPaper.x0 + (u - t.left) * cw;
      pens.UseBrush(PrintedColour(*s, view.GetPixelColor(u, v), index));
      pdc->FillRect(x, y, x + cw, y + ch);
    }
  }
  // Split units of thread charts: half stitches and quarter stitches over their cells.
  ZADIB* image = view.GetImage();
  ZDIB* split = image ? image->Plane(2) : nullptr;
  // The split pass comes after the fills because it paints over them. It applies to chart kind 0
  // alone and needs a second plane with pixels.
  if (s->chartKind != 0 || !split || !split->HasPixels()) return;
  // In monochrome the cloth keeps its grey here, unlike the white PrintedColour gives an empty
  // cell.
  const COLORREF cloth = s->colorPrinter ? view.BackgroundValue(0) : ColorToGray(view.BackgroundValue(0));
  for (int32_t v = t.top; v <= t.bottom; ++v) {
    for (int32_t u = t.left; u <= t.right; ++u) {
      const uint32_t kind = split->GetPixel(u, v);
      if (kind == 0) continue;
      // c and r tell which quarter of the stitch the unit is. For u = 7, v = 4 they are 1 and 0,
      // the upper right one, so the stitch's corner lies one cell to the left.
      const int c = u % 2, r = v % 2;
      const double x = s->tileOnPaper.x0 + (u - t.left) * cw, y = s->tileOnPaper.y0 + (v - t.top) * ch;
      const double sx = x - c * cw, sy = y - r * ch;  // the stitch's corner (its even unit)
      const COLORREF colour = PrintedColour(*s, view.GetPixelColor(u, v), view.GetPlane1Value(u, v));
      if (kind == 2 || kind == 4) {
        // The first pass filled this cell with the thread's colour, so cloth has to cover it
        // before the line is drawn. When marks are printed the cell stays plain cloth.
        pens.UseBrush(cloth);
        pdc->FillRect(x, y, x + cw, y + ch);
        if (!(m_printFlags & kPrintMark)) {
          // A line across the cell toward the stitch's centre.
          pens.UsePen(0.2, colour);
          // The start is the cell's outer corner and the end the corner it shares with the other
          // three. For the upper right cell that runs from its upper right to its lower left.
          const double x0 = c == 0 ? x : x + cw, y0 = r == 0 ? y : y + ch;
          const double x1 = c == 0 ? x + cw : x, y1 = r == 0 ? y + ch : y;
          pdc->DrawLine(x0, y0, x1, y1);
        }
      } else if (kind == 3) {
        pens.UseBrush(colour);
        // Corners are numbered 1 to 4 from upper left to lower right, row by row: c = 1, r = 1
        // gives 4. The rectangle passed is the whole stitch, not the single cell.
        pdc->FillCornerTriangle(1 + c + 2 * r, sx, sy, sx + s->beadWidth, sy + s->beadHeight);
      }
    }
  }
}

void ZPrintDEZ::DrawGrid(ZPrintDC* pdc, ZPrintDEZ_Settings* s) {
  ZStitch& view = *m_chartView;
  ZPagePens pens(pdc);
  const ZRect& t = s->tile;
  const ZRealRect& p = s->tileOnPaper;
  if (s->chartKind == 1 && view.m_offsetLayout != kLayoutSquare) {
    // Peyote: only the beads that are there get an outline.
    GpPen* thin = pens.Pen(0.1, s->gridLineColour);
    pens.UsePen(thin);
    ForEachBead(view, *s, [&](const TileBead& b) {
      if (view.GetPlane1Value(b.u, b.v) != 0) pdc->FrameRect(b.x, b.y, b.x + s->beadWidth, b.y + s->beadHeight);
    });
    // Drawn last, so that the tile's frame lies over the thin bead outlines. The return then
    // leaves out the bands and the straight lines, which would cut through shifted beads.
    pens.UsePen(0.2, s->gridBoldLineColour);
    pdc->FrameRect(p.x0, p.y0, p.x1, p.y1);
    return;
  }
  if (s->chartKind != 0 && s->chartKind != 1) return;

  // Grey bands where the chart goes on on another page.
  constexpr double kBand = 3.0;
  // The bands touch the tile's edges, so they go down before the lines and the frame, which then
  // stay on top.
  pens.UseBrush(0xDCDCDC);
  if (s->tileColumn > 0) pdc->FillRect(p.x0 - kBand, p.y0, p.x0, p.y1);
  if (s->tileColumn < PageColumns() - 1) pdc->FillRect(p.x1, p.y0, p.x1 + kBand, p.y1);
  if (s->tileRow > 0) pdc->FillRect(p.x0, p.y0 - kBand, p.x1, p.y0);
  if (s->tileRow < PageRows() - 1) pdc->FillRect(p.x0, p.y1, p.x1, p.y1 + kBand);

  GpPen* thin = pens.Pen(0.1, s->gridLineColour);
  GpPen* bold = pens.Pen(0.25, s->gridBoldLineColour);
  GpPen* frame = pens.Pen(0.45, s->gridBoldLineColour);
  // Every fifth bead line of the whole chart is bold, wherever the tile starts.
  int k = 0;
  for (int32_t u = t.top; u <= t.bottom; u += 2, ++k) {
    // u counts rows in this loop. Ten units are five beads, and the test uses the chart's own
    // unit: a tile starting at 24 gets its first bold line at 30, three beads down.
    pens.UsePen(u % 10 == 0 ? bold : thin);
    const double y = p.y0 + k * s->beadHeight;
    pdc->DrawLine(p.x0, y, p.x1, y);
  }
  k = 0;
  for (int32_t u = t.left; u <= t.right; u += 2, ++k) {
    pens.UsePen(u % 10 == 0 ? bold : thin);
    const double x = p.x0 + k * s->beadWidth;
    pdc->DrawLine(x, p.y0, x, p.y1);
  }
  // The loops draw the upper and left edge of each bead; the frame closes the far sides and covers
  // the line ends.
  pens.UsePen(frame);
  pdc->FrameRect(p.x0, p.y0, p.x1, p.y1);

  if (s->chartKind != 1 || !(m_printFlags & kPrintEmptyCellNoGridLine)) return;
  // Empty beads lose their lines; the edges between empty and filled beads stay bold.
  pens.UseBrush(kWhite);
  ForEachBead(view, *s, [&](const TileBead& b) {
    const bool filled = view.GetPlane1Value(b.u, b.v) != 0;
    const bool above = view.GetPlane1Value(b.u, b.v - 1) != 0;
    const bool below = view.GetPlane1Value(b.u, b.v + 1) != 0;
    const bool left = view.GetPlane1Value(b.u - 1, b.v) != 0;
    const bool right = view.GetPlane1Value(b.u + 1, b.v) != 0;
    const double x1 = b.x + s->beadWidth, y1 = b.y + s->beadHeight;
    // The white fill reaches the bead's edges and wipes the lines there, so it has to come before
    // the bold edges below.
    if (!filled) {
      pens.UsePen(0.1, kWhite);
      pdc->FillRect(b.x, b.y, x1, y1);
    }
    pens.UsePen(bold);
    if (above != filled) pdc->DrawLine(b.x, b.y, x1, b.y);
    if (below != filled) pdc->DrawLine(b.x, y1, x1, y1);
    if (left != filled) pdc->DrawLine(b.x, b.y, b.x, y1);
    if (right != filled) pdc->DrawLine(x1, b.y, x1, y1);
  });
}


namespace {

// One mark of a mark-table row in a rectangle: a vector glyph filling it, or the mark's
// character as text as high as the rectangle.
void DrawCellMark(ZPrintDC* pdc, const ZStitch& view, uint32_t index, COLORREF background, bool contrast,
                  double l, double t, double r, double b) {
  ZStitchMark mark;
  COLORREF textColour = kBlack;
  view.m_markTable.GetEntryMark(static_cast<int32_t>(index), background, &mark, &textColour);
  // Without a fill behind it the mark stands on paper, so the colour chosen against the background
  // is dropped for black.
  if (!contrast) textColour = kBlack;
  SetTextColor(pdc->m_dc->Hdc(), textColour);
  if (mark.fontKind == kMarkFontGlyph) {
    // The cell size has to be set before the glyph is drawn, as DrawMark receives only a position.
    pdc->SetMarkCell(r - l, b - t);
    pdc->DrawMark(mark.code | 0x2000, l, t);
    return;
  }
  const ZCodedChar c = MarkCharacter(mark.code, mark.fontKind);
  ZStr text;
  text.AppendChar(c.value, c.code);
  // The text is slightly lower than the rectangle and placed from its lower left corner, so it
  // keeps off the edges.
  pdc->SetFontHeight(b - t - 0.1);
  pdc->DrawText(text, l + 0.02, b - 0.02);
}

// The image and both planes are checked here once; the mark methods return when this fails, and
// DrawThreadMarks relies on it when it uses plane 2 unchecked.
bool HasIndexAndSplitPlanes(ZStitch& view) {
  ZADIB* image = view.GetImage();
  return image && image->Plane(1) && image->Plane(1)->HasPixels() && image->Plane(2) &&
         image->Plane(2)->HasPixels();
}

}  // namespace

void ZPrintDEZ::DrawBeadMarks(ZPrintDC* pdc, ZPrintDEZ_Settings* s) {
  ZStitch& view = *m_chartView;
  if (!HasIndexAndSplitPlanes(view) || !pdc->m_dc) return;
  ZPagePens pens(pdc);
  pens.UsePen(0.1, kBlack);
  pens.UseBrush(kBlack);
  pdc->m_text.m_faceSetNumber = 0;  // the colour table's set, so that grid and table marks match
  const bool contrast = (m_printFlags & kPrintFill) != 0;
  const double mi = s->markInset;
  // Going through ForEachBead puts the marks of shifted beads where DrawGrid outlines them.
  ForEachBead(view, *s, [&](const TileBead& b) {
    const uint32_t index = view.GetPlane1Value(b.u, b.v);
    if (!index) return;
    DrawCellMark(pdc, view, index, view.GetPixelColor(b.u, b.v), contrast, b.x + mi, b.y + mi,
                 b.x + s->beadWidth - mi, b.y + s->beadHeight - mi);
  });
}

void ZPrintDEZ::DrawThreadMarks(ZPrintDC* pdc, ZPrintDEZ_Settings* s) {
  ZStitch& view = *m_chartView;
  if (!HasIndexAndSplitPlanes(view) || !pdc->m_dc) return;
  ZDIB* split = view.GetImage()->Plane(2);
  ZPagePens pens(pdc);
  pens.UsePen(0.1, kBlack);
  pens.UseBrush(kBlack);
  pdc->m_text.m_faceSetNumber = 0;  // the colour table's set, so that grid and table marks match
  const bool contrast = (m_printFlags & kPrintFill) != 0;
  const ZRect& t = s->tile;
  const double cw = s->cellWidth, ch = s->cellHeight;
  for (int32_t v = t.top; v <= t.bottom; v += 2) {
    for (int32_t u = t.left; u <= t.right; u += 2) {
      const double x = s->tileOnPaper.x0 + (u - t.left) * cw, y = s->tileOnPaper.y0 + (v - t.top) * ch;
      uint32_t index[4], kind[4];
      COLORREF colour[4];
      for (int i = 0; i < 4; ++i) {
        // i runs over the stitch's units row by row: 0 is upper left, 1 upper right, 2 lower left,
        // 3 lower right.
        const int32_t uu = u + i % 2, vv = v + i / 2;
        index[i] = view.GetPlane1Value(uu, vv);
        kind[i] = split->GetPixel(uu, vv);
        colour[i] = view.GetPixelColor(uu, vv);
      }
      // One large mark needs four unsplit units of the same index. Four equal units with any split
      // kind among them get small marks instead. A fully empty stitch also counts as whole and
      // draws nothing.
      const bool whole = kind[0] == 0 && kind[1] == 0 && kind[2] == 0 && kind[3] == 0 &&
                         index[0] == index[1] && index[0] == index[2] && index[0] == index[3];
      if (whole) {
        const double mi = s->markInset;
        if (index[0]) DrawCellMark(pdc, view, index[0], colour[0], contrast, x + mi, y + mi, x + s->beadWidth - mi, y + s->beadHeight - mi);
        continue;
      }
      const double si = s->splitInset;
      for (int i = 0; i < 4; ++i) {
        if (!index[i] || kind[i] >= 5) continue;
        const double cx = x + (i % 2) * cw, cy = y + (i / 2) * ch;
        // DrawFills lays cloth under kinds 2 and 4, so a mark chosen to contrast with the thread's
        // colour would be wrong there; it prints black.
        DrawCellMark(pdc, view, index[i], colour[i], contrast && kind[i] != 2 && kind[i] != 4, cx + si, cy + si,
                     cx + cw - si, cy + ch - si);
      }
    }
  }
}

void ZPrintDEZ::DrawNumbers(ZPrintDC* pdc, ZPrintDEZ_Settings* s) {
  if (!pdc->m_dc) return;
  ZPagePens pens(pdc);
  const ZRect& t = s->tile;
  const ZRealRect& p = s->tileOnPaper;
  SetTextColor(pdc->m_dc->Hdc(), kBlack);
  pdc->m_text.m_faceSetNumber = 0;
  pdc->SetFontHeight(2.0);
  // The number boxes reach from 0.5 to this distance off the tile, which keeps them 1 short of the
  // full side space.
  const double side = s->sideSpace - 1.0;
  for (int32_t u = t.top; u <= t.bottom; u += 2) {
    const int32_t n = u / 2 + 1;
    // Numbers count beads from 1 over the whole chart. Printed are 1, every tenth, and the tile's
    // first and last bead: rows of units 24 to 63 show 13, 20, 30 and 32. The last bead starts at
    // t.bottom - 1, since the bound is its second unit.
    if (n != 1 && n % 10 != 0 && u != t.top && u != t.bottom - 1) continue;
    const double y = p.y0 + (u - t.top) * s->cellHeight;
    const ZStr text = NumberText(n);
    pdc->DrawTextInRect(text, kAlignRight, p.x0 - side, y, p.x0 - 0.5, y + s->beadHeight);
    pdc->DrawTextInRect(text, kAlignLeft, p.x1 + 0.5, y, p.x1 + side, y + s->beadHeight);
  }
  for (int32_t u = t.left; u <= t.right; u += 2) {
    const int32_t n = u / 2 + 1;
    if (n != 1 && n % 10 != 0 && u != t.left && u != t.right - 1) continue;
    const double cx = p.x0 + (u - t.left) * s->cellWidth;
    // The box reaches equally far past both sides of the bead, so a number wider than the bead
    // still stands centred over it.
    const double x0 = cx - s->cellWidth - 3.0, x1 = cx + s->cellWidth + s->beadWidth + 3.0;
    const ZStr text = NumberText(n);
    pdc->DrawTextInRect(text, kAlignCentre, x0, p.y0 - 3.0, x1, p.y0 - 0.5);
    pdc->DrawTextInRect(text, kAlignCentre, x0, p.y1 + 0.5, x1, p.y1 + 3.0);
  }
  // The centre of the chart, strictly inside the tile.
  pens.UseBrush(s->gridLineColour);
  pens.UsePen(0.1, s->gridLineColour);
  // The centre is in units. If 200 units are cut at 100, the centre falls on the page boundary and
  // neither page gets that arrow.
  const int32_t cx = s->imageWidth / 2, cy = s->imageHeight / 2;
  constexpr double kArrow = 2.6;
  if (t.left < cx && cx < t.right) pdc->FillArrowHead(3, p.x0 + (cx - t.left) * s->cellWidth, p.y0 - 1.0, kArrow);
  if (t.top < cy && cy < t.bottom) pdc->FillArrowHead(1, p.x0 - 1.0, p.y0 + (cy - t.top) * s->cellHeight, kArrow);
}

void ZPrintDEZ::DrawShapes(ZPrintDC* pdc, ZPrintDEZ_Settings* s) {
  ZShapeSet* set = m_chartView->CurrentShapeSet();
  if (!set || set->Count() == 0 || !pdc->m_dc) return;
  const double scale = pdc->m_scale;
  const ZRect& t = s->tile;
  const ZRealRect& p = s->tileOnPaper;
  const int32_t left = TruncateToInt(scale * p.x0), top = TruncateToInt(scale * p.y0);
  const int32_t width = TruncateToInt((t.right - t.left + 1) * scale * s->cellWidth);
  const int32_t height = TruncateToInt((t.bottom - t.top + 1) * scale * s->cellHeight);
  ZPrintClip clip(pdc->m_dc);
  // Shapes may run beyond this page's part of the chart; the clip keeps them inside the tile. Its
  // right and bottom are inclusive: left 100 and width 400 end at 499.
  clip.Set(ZRect{left, top, left + width - 1, top + height - 1});
  ZShapeView view;
  // The view gets the tile's corners in device units, the chart unit at its upper left and the
  // device size of one unit: a scale of 10 and a cell of 1.5 give 15.
  view.Set(TruncateToInt(p.x0 * scale), TruncateToInt(p.y0 * scale), TruncateToInt(p.x1 * scale),
           TruncateToInt(p.y1 * scale), t.left, t.top, left, top, scale * s->cellWidth, scale * s->cellHeight, 0.01,
           1.0, 0.15 * scale);
  // Shapes are numbered from 1 up to and including Count().
  for (int32_t i = 1; i <= set->Count(); ++i) {
    ZShape* shape = set->At(i);
    if (!shape) continue;
    if (s->colorPrinter) {
      shape->Draw(pdc->m_dc, view);
      continue;
    }
    // A monochrome printer prints every line black.
    const uint32_t line = shape->m_lineColour, fill = shape->m_fillColour;
    shape->m_lineColour = 0;
    shape->m_fillColour = 0;
    shape->Draw(pdc->m_dc, view);
    shape->m_lineColour = line;
    shape->m_fillColour = fill;
  }
  clip.Reset();
}
