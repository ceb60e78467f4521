/*
 * Splits a chart into printed pages and draws the one the job asks for. TakeChartValues fetches
 * the comment lines and finished image, LayoutPages tiles the grid, places the colour table and
 * comment and numbers the pages, and DrawPage compares the job's current page with those numbers
 * to decide what to draw. They must run in that order, because the layout counts the comment lines
 * and the drawing relies on the layout's results. Measurements pass between them in m_settings,
 * and ZPagePens keeps the pens and brushes for reuse while drawing.
 */
#include "print/chart_printer.h"

#include <algorithm>
#include <cmath>

#include "chart/stitch.h"
#include "print/page_pens.h"
#include "print/printer.h"
#include "toolkit/text_editor.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// ---- ZPagePens --------------------------------------------------------------------------------

ZPagePens::~ZPagePens() {
  // The graphics object may still point at a pen or brush deleted below, so both pointers are
  // cleared first.
  if (ZGdiplusMode* g = m_pdc ? m_pdc->m_graphics : nullptr) {
    g->m_pen = nullptr;
    g->m_brush = nullptr;
  }
  for (auto& [key, pen] : m_pens) GdipDeletePen(pen);
  for (auto& [key, brush] : m_brushes) GdipDeleteBrush(brush);
}

// One pen per exact width and colour, made on first request and owned by this object, so callers
// must not delete it. If making it fails, the slot stays null and the next request tries again.
GpPen* ZPagePens::Pen(double width, COLORREF colour) {
  auto& slot = m_pens[{width, colour}];
  if (!slot) slot = m_pdc->MakePen(width, colour);
  return slot;
}

GpSolidFill* ZPagePens::Brush(COLORREF colour) {
  auto& slot = m_brushes[colour];
  if (!slot) slot = MakeGdipSolidBrush(colour);
  return slot;
}

// Selects without taking ownership; the pen must live until another is selected or the pointer is
// cleared. Without a graphics object nothing happens.
void ZPagePens::UsePen(GpPen* pen) {
  if (m_pdc->m_graphics) m_pdc->m_graphics->m_pen = pen;
}

void ZPagePens::UseBrush(GpBrush* brush) {
  if (m_pdc->m_graphics) m_pdc->m_graphics->m_brush = brush;
}

// ---- ZPrintDEZ --------------------------------------------------------------------------------

ZPrintDEZ::ZPrintDEZ() : m_columnBounds{0, 0}, m_rowBounds{0, 0} {}

ZPrintDEZ::~ZPrintDEZ() = default;

// Clearing first keeps an earlier chart's comment or image from surviving when there is no chart
// now. The image pointer is borrowed from the chart and must be fetched again if the chart
// replaces its image.
void ZPrintDEZ::TakeChartValues() {
  m_chartValues.commentLines.Clear();
  m_chartValues.finishedImage = nullptr;
  if (!m_chartView) return;
  if (m_chartView->m_commentEditor) m_chartView->m_commentEditor->GetRowTexts(m_chartValues.commentLines);
  m_chartValues.finishedImage = m_chartView->m_finishedImage.get();
}

namespace {

// The page starts of one axis: 0, then every `perPage` units while the image goes on, then the
// image's end.
std::vector<int32_t> PageBounds(int32_t extent, int32_t perPage) {
  // An extent of 250 with 100 per page gives 0, 100, 200, 250; exactly 200 gives 0, 100, 200, with
  // no empty page at the end. There are at least two entries, even for extent 0. perPage must be
  // positive or the loop would not end.
  std::vector<int32_t> bounds{0};
  while (extent > bounds.back() + perPage) bounds.push_back(bounds.back() + perPage);
  bounds.push_back(std::max(extent, 0));
  return bounds;
}

// Units per page: truncated, made even, at least 1.
int32_t UnitsPerPage(double length, double unit) {
  // An even count keeps a page break from cutting a stitch, which is two units wide: 181 over 1.3
  // is 139 whole units, made 138.
  int32_t n = TruncateToInt(SafeRatio(length, unit));
  if (n % 2) --n;
  return std::max(n, 1);
}

// 81 lines at 40 a page need 3 pages. A divisor of 0 or less gives 0 instead of a division fault.
int32_t CeilDiv(int32_t a, int32_t b) { return b > 0 ? (a + b - 1) / b : 0; }

}  // namespace

// The steps build on each other: grid area, tiles, table placement, the comment in the space the
// table leaves, and last the page numbers. False means that paper, margins or mesh allow no page;
// without a chart, printer or job it returns true and changes nothing.
bool ZPrintDEZ::LayoutPages(ZGdiplusMode*, ZPrinter* printer, ZPrintJob* job) {
  if (!m_chartView || !printer || !job) return true;
  ZPrintDEZ_Settings& s = m_settings;
  const ZCanvasGeometry geometry = m_chartView->Geometry();
  // Height of a unit relative to its width, from the chart's zoom: 10 across and 12 down give 1.2.
  // Zooms that are not positive count as square.
  m_cellAspect = geometry.zoomX > 0 && geometry.zoomY > 0 ? geometry.zoomY / geometry.zoomX : 1.0;
  m_cellWidth = m_cellHeightBase = m_halfMeshSize;

  ZRealRect paper;
  printer->GetPaperRect(&paper);
  job->GetMarginRect(&s.pageArea);
  // Measured from the paper and not from pageArea, so the job's margins are included here along
  // with the room for header and footer.
  s.gridArea.x0 = paper.x0 + s.sideSpace + job->marginLeft;
  s.gridArea.x1 = paper.x1 - (s.sideSpace + job->marginRight);
  s.gridArea.y0 = paper.y0 + (s.titleOffset + job->marginTop + s.subtitleOffset + s.headerGap + 3.0);
  s.gridArea.y1 = paper.y1 - (s.footerHeight + job->marginBottom + 3.0);
  s.gridAreaWidth = s.gridArea.x1 - s.gridArea.x0;
  s.gridAreaHeight = s.gridArea.y1 - s.gridArea.y0;
  s.tableBesideWidth = 2.0 * s.tableColumnWidth;

  const double c = m_halfMeshSize;
  const double h = c * m_cellAspect;
  // No metrics, a paper of size 0, margins that leave no grid, or no mesh: no page to lay out.
  if (!(paper.Width() > 0) || !(paper.Height() > 0) || !(s.gridAreaWidth > 0) || !(s.gridAreaHeight > 0) ||
      !(c > 0) || !(h > 0) || !std::isfinite(h)) {
    // The tests above are written as !(x > 0) so that a NaN fails them too. Bounds and page
    // numbers are reset so that none from an earlier layout remains.
    m_columnBounds = {0, 0};
    m_rowBounds = {0, 0};
    m_firstGridPage = m_lastGridPage = m_informationPage = 0;
    m_firstCommentPage = m_lastCommentPage = m_firstProcedurePage = m_lastProcedurePage = 0;
    m_commentPageCount = 0;
    m_tablePageCount = 0;
    job->pagesAcross = job->pagesDown = 0;
    job->pageCount = 0;
    return false;
  }
  const double gridW = s.gridAreaWidth, gridH = s.gridAreaHeight;

  const ZSize image = m_chartView->GetImageSize();
  // With a grid 180 wide and units of 1.3, 138 units fit, so an image of 200 units gets the bounds
  // 0, 138, 200 and two pages across.
  m_columnBounds = PageBounds(image.w, UnitsPerPage(gridW, c));
  m_rowBounds = PageBounds(image.h, UnitsPerPage(gridH, h));

  m_usedColours = m_chartView->m_usedColours;
  const int32_t colourRows = m_chartView->m_colourTable.Count();
  m_tableRows = colourRows + 1;
  const int32_t columnCount = std::max(s.tableColumnCount, 1);
  // Whole division plus one, so both 30 and 31 rows in 2 columns give 16 per column. With fewer
  // rows than columns the result is 0.
  const int32_t k = m_tableRows / columnCount;
  m_rowsPerColumn = k ? k + 1 : 0;
  m_tableColumns = columnCount;

  m_commentLinesPerPage = TruncateToInt(gridH / s.commentLinePitch);
  m_procedureLinesPerPage =
      std::max(1, TruncateToInt((gridH - 4.0) / (s.procedureLineGap + s.procedureLineHeight)));

  // Where the colour table goes, and the space S it leaves for the comment.
  const double tableHeight = s.tableRowPitch * m_rowsPerColumn + s.tableHeadingHeight +
                             s.informationLinePitch * s.informationLines;
  // The last tile is often partly empty, and its size decides whether the table can share its
  // page.
  const int32_t lastRowUnits = m_rowBounds.back() - m_rowBounds[m_rowBounds.size() - 2];
  const int32_t lastColumnUnits = m_columnBounds.back() - m_columnBounds[m_columnBounds.size() - 2];
  double space = gridH - tableHeight;
  // With a grid height of 250, units of 1.3 and 101 units in the last row, the grid takes 130 and
  // leaves 120. A table 90 high then goes below it and leaves 30 for the comment.
  if (tableHeight < gridH - (lastRowUnits - 1) * h) {
    m_tablePlacement = kTableBelowGrid;
    space = gridH - (lastRowUnits - 1) * h - tableHeight;
  } else if (gridW - (lastColumnUnits - 1) * c > s.tableBesideWidth) {
    m_tablePlacement = kTableBesideGrid;
  } else {
    m_tablePlacement = kTableOwnPage;
  }
  // The option overrides the placement found above, and the space becomes that of a page without
  // grid.
  if (m_printFlags & kPrintSeparateTable) {
    m_tablePlacement = kTableOwnPage;
    space = gridH - tableHeight;
  }
  m_tablePageCount = 1;
  m_tableRowsFirstPage = m_tableRowsPerPage = colourRows;
  m_tableRowsPerColumnNext = 0;
  if (m_tablePlacement != kTableBelowGrid) {
    // Away from the grid's lower edge the table starts as a single column. The ratio m is the
    // share of the grid height that column needs; from 1 upwards it is also the number of columns.
    // 92 rows of pitch 5 on 250 give (92 + 8) * 5 / 250 = 2, so 2 columns of 46 rows.
    m_tableColumns = 1;
    m_rowsPerColumn = m_tableRows;
    const double m = (m_tableRows + 8) * s.tableRowPitch / gridH;
    if (m >= 1) {
      m_tablePlacement = kTableOwnPage;
      m_tableColumns = m;
      m_rowsPerColumn = m_tableRows / m;
    }
  }
  if (m_tablePlacement == kTableOwnPage) {
    // A table whose columns would run off the paper continues on pages of its own: as many
    // columns as the page area holds, as many rows as fit below the information block (on
    // further pages, below the heading).
    const double rowsTop = s.informationLinePitch * (s.informationLines + 1) + 2.0;
    const int32_t fitFirst = std::max(1, TruncateToInt((gridH - rowsTop) / s.tableRowPitch));
    const int32_t fitNext = std::max(1, TruncateToInt((gridH - 2.0) / s.tableRowPitch));
    const int32_t columnsMax = std::max(1, TruncateToInt(s.pageArea.Width() / s.tableColumnWidth));
    const int32_t perColumn = std::max(1, static_cast<int32_t>(std::ceil(m_rowsPerColumn)));
    // The rows in a column must fit the height, and both the columns the colours need and the
    // columns planned must fit the width.
    const bool fits = perColumn <= fitFirst && CeilDiv(colourRows, perColumn) <= columnsMax &&
                      m_tableColumns <= columnsMax;
    if (!fits) {
      m_tableColumns = columnsMax;
      m_rowsPerColumn = fitFirst;
      m_tableRowsPerColumnNext = fitNext;
      // With 40 rows on the first page, 48 on later ones, 2 columns and 200 colours, the first
      // page takes 80 and the others up to 96, making 1 + 2 = 3 pages.
      m_tableRowsFirstPage = std::min(colourRows, fitFirst * columnsMax);
      m_tableRowsPerPage = fitNext * columnsMax;
      m_tablePageCount = 1 + CeilDiv(colourRows - m_tableRowsFirstPage, m_tableRowsPerPage);
    }
  }

  // The comment: on the information page when it fits there, else on pages of its own.
  const int32_t commentLines = m_chartValues.commentLines.Count();
  // This flag is a result of the layout, not a choice of the user, so it is worked out afresh each
  // time.
  m_printFlags &= static_cast<uint16_t>(~kPrintSeparateComment);
  m_commentPageCount = 0;
  if (commentLines > 0) {
    // The comment needs two line pitches and 2 units beyond its own lines: 10 lines of pitch 5
    // need 62. Beside the grid, or with a table of several pages, it moves to its own pages
    // regardless of space.
    if (m_tablePlacement == kTableBesideGrid || m_tablePageCount > 1 ||
        commentLines * s.commentLinePitch + 2 * s.commentLinePitch + 2 > space)
      m_printFlags |= kPrintSeparateComment;
    // Without this a pitch larger than the page would give 0 lines per page, and CeilDiv would
    // then report no comment pages.
    if (m_commentLinesPerPage < 1) m_commentLinesPerPage = 40;
    m_commentPageCount = CeilDiv(commentLines, m_commentLinesPerPage);
  }

  // Page numbers.
  const int32_t gridPages = PageColumns() * PageRows();
  const bool finished = (m_printFlags & kPrintFinishedImage) && m_chartValues.finishedImage;
  // The image takes page 1 and shifts the rest. With 4 grid pages these become 2 to 5; a separate
  // table of 3 pages follows on 6 to 8 and a separate comment of 2 on 9 and 10.
  m_firstGridPage = finished ? 2 : 1;
  m_lastGridPage = gridPages + (finished ? 1 : 0);
  const bool extraPage = m_tablePlacement == kTableOwnPage || (m_printFlags & kPrintSeparateTable);
  m_informationPage = extraPage ? m_lastGridPage + 1 : m_lastGridPage;
  const int32_t lastTablePage = m_informationPage + m_tablePageCount - 1;
  int32_t lastPage = lastTablePage;
  if (m_commentPageCount > 0) {
    // A comment that fits shares the information page and adds none.
    m_lastCommentPage = (m_printFlags & kPrintSeparateComment) ? lastTablePage + m_commentPageCount : m_informationPage;
    m_firstCommentPage = m_lastCommentPage - m_commentPageCount + 1;
    lastPage = std::max(lastPage, m_lastCommentPage);
  } else {
    m_firstCommentPage = m_lastCommentPage = 0;
  }

  // Beads Procedure pages: as many as its lines need, none empty.
  m_firstProcedurePage = m_lastProcedurePage = 0;
  if ((m_printFlags & kPrintBeadsTable) && m_procedureLines) {
    // The runs per line depend on the grid width, 18 for a width of 180, so the lines are counted
    // after the build.
    m_runsPerProcedureLine = std::max(1, TruncateToInt((gridW - 20 - 6) / 8.5));
    m_chartView->BuildBeadsProcedure(m_runsPerProcedureLine);
    const int32_t lines = m_procedureLines->Count();
    if (lines > 0) {
      m_firstProcedurePage = lastPage + 1;
      m_lastProcedurePage = lastPage + CeilDiv(lines, m_procedureLinesPerPage);
      lastPage = m_lastProcedurePage;
    }
  }

  job->pagesAcross = PageColumns();
  job->pagesDown = PageRows();
  job->pageCount = lastPage;
  return true;
}

bool ZPrintDEZ::BeginPage(ZGdiplusMode*, ZDC*, ZPrinter*, ZPrintJob*) { return true; }

// Uses m_chartView without a test; DrawPage has checked it before calling.
void ZPrintDEZ::FillPageSettings(ZPrintDC* pdc, ZPrinter*, ZPrintJob* job) {
  ZPrintDEZ_Settings& s = m_settings;
  s.colorPrinter = pdc->IsColor() ? 1 : 0;
  const ZSize image = m_chartView->GetImageSize();
  s.imageWidth = image.w;
  s.imageHeight = image.h;
  s.currentPage = job->currentPage;
  s.pageCount = job->pageCount;
  // The kind is the upper half of the byte: 0x10 gives 1, which DrawPage draws with bead marks.
  s.chartKind = (m_chartView->m_info.fb2.chartKind >> 4) & 0xF;
  s.cellWidth = m_cellWidth;
  s.beadWidth = 2.0 * s.cellWidth;
  // The insets shrink with the cell but not below 0.1. A cell of 1.3 gives 0.1625 here.
  s.splitInset = std::max(s.cellWidth * 0.125, 0.1);
  s.markInset = std::max(s.beadWidth * 0.125 * 2, 0.1);
  s.cellHeight = m_cellAspect * m_cellHeightBase;
  s.beadHeight = 2.0 * s.cellHeight;
}

bool ZPrintDEZ::DrawPage(ZGdiplusMode* graphics, ZDC*, ZPrinter* printer, ZPrintJob* job) {
  if (!m_chartView || !job) return true;
  ZPrintDC pdc(job);
  if (graphics && graphics->Graphics()) {
    // No antialiasing, so the edges of neighbouring cells stay sharp.
    graphics->Check(GdipSetSmoothingMode(graphics->Graphics(), SmoothingModeNone));
    graphics->Check(GdipSetPixelOffsetMode(graphics->Graphics(), PixelOffsetModeHalf));
  }
  pdc.m_text.EnsureControlPens();
  pdc.m_text.EnsureMarkPainter();
  FillPageSettings(&pdc, printer, job);
  ZPrintDEZ_Settings& s = m_settings;
  const int32_t page = s.currentPage;

  // A running position: the header, the information block and the table receive its address, and
  // the comment starts 4 below where they leave it.
  double y = s.pageArea.y0;
  DrawHeader(&pdc, &s, &y);
  if (page == 1 && (m_printFlags & kPrintFinishedImage)) DrawFinishedImage(&pdc, &s);
  if (IsGridPage(page)) {
    SelectTile(&pdc, &s);
    // Drawn from back to front: the fills come first so that they do not cover marks, grid lines,
    // numbers and shapes.
    if (m_printFlags & kPrintFill) DrawFills(&pdc, &s);
    if (m_printFlags & kPrintMark) {
      if (s.chartKind == 0) DrawThreadMarks(&pdc, &s);
      else if (s.chartKind == 1) DrawBeadMarks(&pdc, &s);
    }
    if (m_printFlags & kPrintMesh) DrawGrid(&pdc, &s);
    DrawNumbers(&pdc, &s);
    DrawShapes(&pdc, &s);
  }
  // Not an else branch of the grid test, since the last grid page is also the information page
  // when the table has no page of its own.
  if (page == m_informationPage) {
    double x = 0;
    DrawInfo(&pdc, &s, &x, &y);
    DrawColourTable(&pdc, &s, &y, x);
  } else if (IsTablePage(page)) {
    // Continuation pages have no information block, so the table starts at the top of the grid
    // area, centred by its full width.
    y = s.gridArea.y0;
    DrawColourTable(&pdc, &s, &y, pdc.CenterX(m_tableColumns * s.tableColumnWidth));
  }
  if (IsCommentPage(page) && m_chartValues.commentLines.Count() > 0) DrawComment(&pdc, &s, y + 4.0);
  if (IsProcedurePage(page) && (m_printFlags & kPrintBeadsTable) && m_procedureLines) DrawProcedure(&pdc, &s);
  if (s.pageCount > 1) DrawPageNumber(&pdc, &s, s.pageArea.y1 - s.pageNumberOffset);
  return true;
}

// Gives a half-open range, first included and last not. With 80 rows on the information page, 96
// on later ones and 200 colours, the pages get 0 to 80, 80 to 176 and 176 to 200; a page beyond
// gets an empty range, as does a missing chart.
void ZPrintDEZ::TableRowsOfPage(int32_t page, int32_t* first, int32_t* last) const {
  const int32_t rows = m_chartView ? m_chartView->m_colourTable.Count() : 0;
  if (page <= m_informationPage) {
    *first = 0;
    *last = std::min(rows, m_tableRowsFirstPage);
    return;
  }
  *first = std::min(rows, m_tableRowsFirstPage + (page - m_informationPage - 1) * m_tableRowsPerPage);
  *last = std::min(rows, *first + m_tableRowsPerPage);
}
