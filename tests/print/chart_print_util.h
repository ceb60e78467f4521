// A chart view on the headless display, set up as the main window sets it up, beside the
// spooler's test printers; a chart page printer attached to it, and the pages it prints.
#pragma once

#include <memory>
#include <string>

#include "canvas/canvas_test_host.h"
#include "chart/chart_view_util.h"
#include "chart/stitch.h"
#include "graphics/ui_colors.h"
#include "print/chart_printer.h"
#include "print/printer.h"
#include "print_test_util.h"
#include "toolkit/color_list.h"
#include "window/resource_library.h"
#include "window/window_registry.h"

namespace print_test {

using chart_view_test::PutBead;

class ChartPrintTest : public PrintWindowTest {
 protected:
  void TearDown() override {
    body.reset();
    view.reset();
    host.reset();
    printer.Close();
    PrintWindowTest::TearDown();
  }
  // A chart of beadsW x beadsH beads, as the main window makes one: planes 1 and 2, cell size 2,
  // the layout and parity, bead chart or thread chart, zoom 1.
  void MakeChart(int beadsW, int beadsH, int layout = 0, bool bead = true, int parity = 0) {
    host = std::make_unique<canvas_test::Host>(200, 200);
    ASSERT_TRUE(host->CreateWithClient(200, 200));
    view = std::make_unique<ZStitch>();
    ASSERT_TRUE(view->Create(ZRect{0, 0, 199, 199}, host.get(), 9));
    ASSERT_TRUE(view->Setup(2));
    view->SetPlaneDepths(8);
    view->SetOffsetLayout(layout);
    view->SetLayoutParity(parity);
    view->m_vectorScale = 0.01;
    view->NewImage(kBeadUnits * beadsW, kBeadUnits * beadsH, 24);
    view->SetZoom(1.0);
    view->m_info.fb2.chartKind = bead ? 16 : 0;
    view->m_info.fb2.stitchLayout = static_cast<uint8_t>(layout);
    view->m_colourList = &colourList;
    body = std::make_unique<ZPrintDEZ>();
    body->m_chartView = view.get();
    body->m_halfMeshSize = 1.3;
    body->m_procedureLines = &view->m_procedure;
  }
  // A colour-table row of stitch kind 0 with its mark-table row.
  void AddColour(int row, COLORREF colour, int32_t code, uint8_t fontKind, const char* name, int count) {
    view->m_markTable.SetRow(row, colour, code, fontKind);
    ZStitch_ColTable_Item item;
    item.colour = colour;
    item.count = count;
    item.markCode = code;
    item.markFontKind = fontKind;
    item.name = StrFromUtf8(name);
    view->m_colourTable.Add(item);
    ++view->m_usedColours;
  }
  // Opens a test printer on A4 portrait and gives the job its margins.
  void OpenPrinter(const char* name, double margin = 15.0) {
    ASSERT_TRUE(printer.Open(nullptr, ZStr(name)));
    ASSERT_TRUE(printer.SetPaper(DMPAPER_A4, DMORIENT_PORTRAIT, 0, 0));
    job.printer = &printer;
    job.marginLeft = job.marginTop = job.marginRight = job.marginBottom = margin;
  }
  bool Layout() {
    job.phase = kPrintPhaseLayout;
    job.body = body.get();
    return body->PrintPage(&job);
  }
  // Lays out and prints every page as the print run does; the job's PDF.
  std::string PrintAll(const std::string& file) {
    EXPECT_TRUE(Layout());
    EXPECT_TRUE(printer.StartDoc(ZStr("Tavelo")));
    for (int page = 1; page <= job.pageCount; ++page) {
      EXPECT_TRUE(printer.StartPage());
      job.currentPage = page;
      job.phase = kPrintPhasePrinter;
      job.dc = &printer.m_dc;
      job.graphics = printer.PageGraphics();
      EXPECT_TRUE(body->PrintPage(&job));
      EXPECT_TRUE(printer.EndPage());
    }
    EXPECT_TRUE(printer.EndDoc());
    return LastJobPdf(file);
  }
  std::string Text(const std::string& pdf, int page) {
    const std::string n = std::to_string(page);
    return Poppler("pdftotext", {"-f", n, "-l", n, "-layout", pdf, "-"});
  }

  std::unique_ptr<canvas_test::Host> host;
  std::unique_ptr<ZStitch> view;
  std::unique_ptr<ZPrintDEZ> body;
  ZListBox_Col colourList;
  ZPrinter printer;
  ZPrintJob job;
};

}  // namespace print_test
