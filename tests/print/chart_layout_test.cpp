// The chart page printer's layout: grid area, units per page, page boundaries, where the colour
// table goes, comment and procedure pages, and the layouts that have no page.
#include <gtest/gtest.h>

#include "chart_print_util.h"

namespace {

using print_test::ChartPrintTest;
using print_test::PutBead;

class ChartLayout : public ChartPrintTest {};

TEST_F(ChartLayout, GridAreaUnitsPerPageAndBoundaries) {
  struct Case {
    int beadsW, beadsH;
    std::vector<int32_t> columns, rows;
  } cases[] = {
      {50, 50, {0, 100}, {0, 100}},
      {60, 50, {0, 118, 120}, {0, 100}},
      {59, 91, {0, 118}, {0, 182}},  // exactly one page
      {60, 92, {0, 118, 120}, {0, 182, 184}},
  };
  OpenPrinter("Mono");
  for (const Case& c : cases) {
    MakeChart(c.beadsW, c.beadsH);
    ASSERT_TRUE(Layout());
    const ZPrintDEZ_Settings& s = body->m_settings;
    EXPECT_NEAR(s.gridArea.x0, 28.0, 1e-6);
    EXPECT_NEAR(s.gridArea.x1, 182.0, 0.05);
    EXPECT_NEAR(s.gridArea.y0, 36.1, 1e-6);
    EXPECT_NEAR(s.gridArea.y1, 275.0, 0.05);
    EXPECT_EQ(body->m_columnBounds, c.columns) << c.beadsW;
    EXPECT_EQ(body->m_rowBounds, c.rows) << c.beadsH;
    EXPECT_EQ(job.pagesAcross, static_cast<int>(c.columns.size()) - 1);
    EXPECT_EQ(job.pagesDown, static_cast<int>(c.rows.size()) - 1);
    EXPECT_EQ(body->m_firstGridPage, 1);
    EXPECT_EQ(body->m_lastGridPage, job.pagesAcross * job.pagesDown);
  }
}

// Far more page columns than the old limit of 21: every tile still fits its page.
TEST_F(ChartLayout, VeryWideChartsLoseNothing) {
  OpenPrinter("Mono");
  MakeChart(1500, 10);
  ASSERT_TRUE(Layout());
  const std::vector<int32_t>& b = body->m_columnBounds;
  ASSERT_EQ(job.pagesAcross, 26);  // 3000 units at 118 a page
  for (size_t i = 1; i < b.size(); ++i) EXPECT_LE(b[i] - b[i - 1], 118) << i;
  EXPECT_EQ(b.back(), 3000);
  EXPECT_EQ(job.pageCount, 26);
}

TEST_F(ChartLayout, TablePlacementAndInformationPage) {
  OpenPrinter("Mono");
  // Small chart: the table goes below the grid of the only page.
  MakeChart(20, 20);
  AddColour(1, 0x0000FF, 'A', ' ', "Red", 10);
  ASSERT_TRUE(Layout());
  EXPECT_EQ(body->m_tablePlacement, kTableBelowGrid);
  EXPECT_EQ(body->m_informationPage, 1);
  EXPECT_EQ(job.pageCount, 1);
  // The separate-table flag: a page of its own after the last grid page.
  body->m_printFlags |= kPrintSeparateTable;
  ASSERT_TRUE(Layout());
  EXPECT_EQ(body->m_tablePlacement, kTableOwnPage);
  EXPECT_EQ(body->m_informationPage, 2);
  EXPECT_EQ(job.pageCount, 2);
  // A grid filling the page height but leaving room at the side: beside the grid.
  body->m_printFlags &= static_cast<uint16_t>(~kPrintSeparateTable);
  MakeChart(20, 91);
  AddColour(1, 0x0000FF, 'A', ' ', "Red", 10);
  ASSERT_TRUE(Layout());
  EXPECT_EQ(body->m_tablePlacement, kTableBesideGrid);
  EXPECT_EQ(body->m_informationPage, 1);
}

// A colour table too long for one page continues on further pages instead of running off the
// paper: every row has its place on some table page.
TEST_F(ChartLayout, LongColourTableContinuesOnFurtherPages) {
  OpenPrinter("Mono");
  MakeChart(59, 91);  // a full grid page
  for (int i = 0; i < 200; ++i) AddColour(1 + i % 228, 0x010101u * (i % 200), 'A', ' ', "c", 1);
  ASSERT_TRUE(Layout());
  EXPECT_EQ(body->m_tablePlacement, kTableOwnPage);
  EXPECT_GT(body->m_tablePageCount, 1);
  const ZPrintDEZ_Settings& s = body->m_settings;
  // Columns stay within the page area, rows within the grid area.
  EXPECT_LE(body->m_tableColumns * s.tableColumnWidth, s.pageArea.Width());
  EXPECT_LE(26.0 + body->m_rowsPerColumn * s.tableRowPitch, s.gridAreaHeight);
  EXPECT_LE(2.0 + body->m_tableRowsPerColumnNext * s.tableRowPitch, s.gridAreaHeight);
  EXPECT_GE(body->m_tableRowsFirstPage + (body->m_tablePageCount - 1) * body->m_tableRowsPerPage, 200);
  EXPECT_EQ(job.pageCount, 1 + body->m_tablePageCount);
}

TEST_F(ChartLayout, FinishedImageCommentAndProcedurePages) {
  OpenPrinter("Mono");
  MakeChart(20, 20);
  PutBead(*view, 0, 0, 0x0000FF, 1);
  body->m_printFlags |= kPrintFinishedImage;
  ASSERT_TRUE(Layout());
  EXPECT_EQ(body->m_firstGridPage, 1);  // no finished image: the grid starts on page 1
  ZDIB finished(true);
  ASSERT_TRUE(finished.Create(24, 10, 10));
  body->m_chartValues.finishedImage = &finished;
  ASSERT_TRUE(Layout());
  EXPECT_EQ(body->m_firstGridPage, 2);
  EXPECT_EQ(body->m_lastGridPage, 2);

  // No comment lines: no comment page. A short comment: on the information page.
  EXPECT_EQ(body->m_firstCommentPage, 0);
  body->m_chartValues.commentLines.AddCopy(ZStr("one line"));
  ASSERT_TRUE(Layout());
  EXPECT_EQ(body->m_firstCommentPage, 2);
  EXPECT_EQ(body->m_lastCommentPage, 2);
  EXPECT_EQ(body->m_printFlags & kPrintSeparateComment, 0);
  // A long one: pages of its own after the information page (59 lines a page).
  for (int i = 0; i < 99; ++i) body->m_chartValues.commentLines.AddCopy(ZStr("line"));
  ASSERT_TRUE(Layout());
  EXPECT_NE(body->m_printFlags & kPrintSeparateComment, 0);
  EXPECT_EQ(body->m_commentLinesPerPage, 59);
  EXPECT_EQ(body->m_firstCommentPage, 3);
  EXPECT_EQ(body->m_lastCommentPage, 4);

  // Procedure lines without the flag: neither pages nor a rebuilt list.
  view->m_procedure.AddCopy(ZStr("kept"));
  ASSERT_TRUE(Layout());
  EXPECT_EQ(body->m_firstProcedurePage, 0);
  ASSERT_EQ(view->m_procedure.Count(), 1);
  // With it: 20 rows of one run each, 71 lines a page: one page, no empty one after it.
  body->m_printFlags |= kPrintBeadsTable;
  ASSERT_TRUE(Layout());
  EXPECT_EQ(body->m_runsPerProcedureLine, 15);
  EXPECT_EQ(view->m_procedure.Count(), 20);
  EXPECT_EQ(body->m_procedureLinesPerPage, 71);
  EXPECT_EQ(body->m_firstProcedurePage, 5);
  EXPECT_EQ(body->m_lastProcedurePage, 5);
  EXPECT_EQ(job.pageCount, 5);
}

TEST_F(ChartLayout, NoPagesWithoutMetricsOrGridArea) {
  MakeChart(20, 20);
  // A printer that was never opened has no metrics.
  job.printer = &printer;
  EXPECT_FALSE(Layout());
  EXPECT_EQ(job.pageCount, 0);
  // Margins that leave no grid area.
  OpenPrinter("Mono", 120.0);
  EXPECT_FALSE(Layout());
  EXPECT_EQ(job.pageCount, 0);
  EXPECT_EQ(job.pagesAcross * job.pagesDown, 0);
  // Without a chart view the counts stay as they were.
  OpenPrinter("Mono");
  job.pageCount = 7;
  body->m_chartView = nullptr;
  EXPECT_TRUE(Layout());
  EXPECT_EQ(job.pageCount, 7);
}

}  // namespace
