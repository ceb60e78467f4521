// ZPrintDEZ, the page printer of a chart: its settings, the print flag word, the page layout
// (grid tiles, information page with the colour table, comment pages, Beads Procedure pages)
// and the drawing of one page. The grid pages are drawn in chart_grid_pages.cpp, the header,
// information block, colour table, comment, procedure table and page number in
// chart_text_pages.cpp. Lengths are millimetres on the paper from its top-left corner.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas/shape.h"
#include "foundation/containers.h"
#include "foundation/mixed_string.h"
#include "print/print_body.h"

class ZDIB;
class ZPalWin;
class ZStitch;

// The print flag word.
enum : uint16_t {
  kPrintSeparateTable = 0x1,
  kPrintInch = 0x2,
  kPrintFill = 0x10,
  kPrintFillBack = 0x20,
  kPrintSeparateComment = 0x40,
  kPrintBeadsTable = 0x80,
  kPrintFinishedImage = 0x100,
  kPrintMark = 0x200,
  kPrintMesh = 0x400,
  kPrintEmptyCellNoGridLine = 0x800,
};

// Where the colour table goes.
enum : int32_t { kTableBelowGrid = 0, kTableBesideGrid = 1, kTableOwnPage = 2 };

struct ZPrintDEZ_Settings {
  ZPrintDEZ_Settings() = default;

  // Page values (DrawPage).
  int32_t chartKind = 0;  // 1 bead chart, 0 thread chart
  uint8_t colorPrinter = 0;
  int32_t imageWidth = 0, imageHeight = 0;
  // Layout and fixed values.
  double tableBesideWidth = 0;
  double tableColumnWidth = 43.5;
  double tableRowPitch = 5.0;
  int32_t tableColumnCount = 1;
  double tableGap = 20.0;
  double tableHeadingHeight = 15.0;
  double titleOffset = 6.0;
  double subtitleOffset = 6.0;
  double headerGap = 6.1;
  double informationLines = 5.0;
  double informationLinePitch = 4.0;
  double commentLinePitch = 4.0;
  double footerHeight = 4.0;
  double pageNumberOffset = 0.5;
  double procedureLineHeight = 2.5;
  double procedureLineGap = 0.8;
  double sideSpace = 13.0;
  double titleFont = 14.0;
  double textFont = 9.0;
  double tableFont = 9.0;
  double commentFont = 7.0;
  double procedureFont = 7.0;
  double procedureMarkSize = 1.5;
  uint32_t gridLineColour = 0x828282;
  uint32_t gridBoldLineColour = 0x6E6E6E;
  ZRealRect pageArea;
  double gridAreaWidth = 0, gridAreaHeight = 0;
  ZRealRect gridArea;
  // Cell metrics of the page.
  double cellWidth = 0;
  double beadWidth = 0;
  double splitInset = 0;
  double markInset = 0;
  double cellHeight = 0;
  double beadHeight = 0;
  int32_t currentPage = 0, pageCount = 0;
  // The grid page's tile.
  int32_t tileRow = 0, tileColumn = 0;
  ZRect tile;
  ZRealRect tileOnPaper;
};

// What the page printer reads of the chart beside the chart view, filled by the print command
// (ZPrintDEZ::TakeChartValues takes them from the chart view and its comment editor).
struct ZPrintDEZ_ChartValues {
  ZList<ZStr> commentLines;
  ZDIB* finishedImage = nullptr;
};

class ZPrintDEZ : public ZPrintBody {
 public:
  ZPrintDEZ();
  ~ZPrintDEZ() override;

  // False (no pages) for a printer without metrics, a paper of size 0 or margins that leave
  // no grid area; true and the counts unchanged without a chart view.
  bool LayoutPages(ZGdiplusMode* graphics, ZPrinter* printer, ZPrintJob* job) override;
  bool BeginPage(ZGdiplusMode* graphics, ZDC* dc, ZPrinter* printer, ZPrintJob* job) override;
  bool DrawPage(ZGdiplusMode* graphics, ZDC* dc, ZPrinter* printer, ZPrintJob* job) override;

  // The comment editor's rows and the finished image of the chart view.
  void TakeChartValues();

  // ---- Grid pages ----
  void SelectTile(ZPrintDC* pdc, ZPrintDEZ_Settings* s);
  void DrawFinishedImage(ZPrintDC* pdc, ZPrintDEZ_Settings* s);
  void DrawFills(ZPrintDC* pdc, ZPrintDEZ_Settings* s);
  void DrawGrid(ZPrintDC* pdc, ZPrintDEZ_Settings* s);
  void DrawBeadMarks(ZPrintDC* pdc, ZPrintDEZ_Settings* s);
  void DrawThreadMarks(ZPrintDC* pdc, ZPrintDEZ_Settings* s);
  void DrawNumbers(ZPrintDC* pdc, ZPrintDEZ_Settings* s);
  void DrawShapes(ZPrintDC* pdc, ZPrintDEZ_Settings* s);
  // ---- Text pages ----
  void DrawHeader(ZPrintDC* pdc, ZPrintDEZ_Settings* s, double* y);
  void DrawInfo(ZPrintDC* pdc, ZPrintDEZ_Settings* s, double* x, double* y);
  // The rows of the current page's share of the table.
  void DrawColourTable(ZPrintDC* pdc, ZPrintDEZ_Settings* s, double* y, double x);
  void DrawComment(ZPrintDC* pdc, ZPrintDEZ_Settings* s, double y);
  void DrawProcedure(ZPrintDC* pdc, ZPrintDEZ_Settings* s);
  void DrawPageNumber(ZPrintDC* pdc, ZPrintDEZ_Settings* s, double y);

  // Page kinds of the plan.
  bool IsGridPage(int32_t page) const { return page >= m_firstGridPage && page <= m_lastGridPage; }
  bool IsTablePage(int32_t page) const {
    return page >= m_informationPage && page < m_informationPage + m_tablePageCount;
  }
  bool IsCommentPage(int32_t page) const {
    return m_firstCommentPage > 0 && page >= m_firstCommentPage && page <= m_lastCommentPage;
  }
  bool IsProcedurePage(int32_t page) const {
    return m_firstProcedurePage > 0 && page >= m_firstProcedurePage && page <= m_lastProcedurePage;
  }

  // ---- Fields, in order ----
  ZStitch* m_chartView = nullptr;
  ZPalWin* m_paletteWindow = nullptr;
  double m_cellWidth = 0, m_cellHeightBase = 0;
  // Image-unit starts of the page columns and rows; the entry after the last is the image
  // size. As many as the chart needs, so that every tile fits its page.
  std::vector<int32_t> m_columnBounds;
  std::vector<int32_t> m_rowBounds;
  uint16_t m_printFlags = kPrintMark | kPrintMesh | kPrintFillBack;
  double m_halfMeshSize = 0;
  double m_cellAspect = 1.0;
  int32_t m_informationPage = 0;
  int32_t m_firstCommentPage = 0, m_lastCommentPage = 0;
  int32_t m_firstGridPage = 0, m_lastGridPage = 0;
  int32_t m_commentLinesPerPage = 0;
  int32_t m_procedureLinesPerPage = 0;
  int32_t m_commentPageCount = 0;
  double m_finishedWidth = 0, m_finishedHeight = 0;
  int32_t m_widthInCells = 0, m_heightInCells = 0;
  int32_t m_tableRows = 0;
  double m_tableColumns = 0;
  double m_rowsPerColumn = 0;
  int32_t m_tablePlacement = kTableBelowGrid;
  int32_t m_usedColours = 0;
  int32_t m_firstProcedurePage = 0, m_lastProcedurePage = 0;
  int32_t m_runsPerProcedureLine = 0;
  ZList<ZStr>* m_procedureLines = nullptr;
  ZPrintDEZ_Settings m_settings;
  // A colour table longer than its page continues on pages of its own: the pages it takes
  // (1 normally), the rows on the information page and on each further page.
  int32_t m_tablePageCount = 1;
  int32_t m_tableRowsFirstPage = 0;
  int32_t m_tableRowsPerPage = 0;
  double m_tableRowsPerColumnNext = 0;
  ZPrintDEZ_ChartValues m_chartValues;

  int32_t PageColumns() const { return static_cast<int32_t>(m_columnBounds.size()) - 1; }
  int32_t PageRows() const { return static_cast<int32_t>(m_rowBounds.size()) - 1; }

 private:
  // The first and one-past-last colour-table row of a table page.
  void TableRowsOfPage(int32_t page, int32_t* first, int32_t* last) const;
  void FillPageSettings(ZPrintDC* pdc, ZPrinter* printer, ZPrintJob* job);
};
