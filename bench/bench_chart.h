// The charts of the chart view and printing benchmarks: a chart view of beads x beads on a
// hidden host window, and for printing one with random runs of 20 colours with marks, as charts
// have; the test printer the printing benchmarks print on, and one grid page of the whole chart.
#pragma once

#include <memory>
#include <random>

#include "chart/stitch.h"
#include "graphics/ui_colors.h"
#include "platform/spool/testing.h"
#include "platform/testing.h"
#include "print/chart_printer.h"
#include "print/printer.h"
#include "window/window_registry.h"

namespace bench_chart {

class Host : public ZWin {
 public:
  Host(int w, int h) {
    SetKind(kKindTopLevel);
    SetLayoutRect(0, 0, w - 1, h - 1);
  }
};

// An empty chart view of beads x beads filling a host window of w x h, on a fresh headless
// display with the window registry, the trace log and the colour scheme.
struct ChartView {
  std::unique_ptr<Host> host;
  std::unique_ptr<ZStitch> view;
  ChartView(int beads, int w, int h) {
    tavelo::platform::testing::Reset();
    CreateWindowRegistry();
    CreateTraceLog();
    ApplyUiColorScheme();
    host = std::make_unique<Host>(w, h);
    host->CreateDefault(nullptr, 0);
    view = std::make_unique<ZStitch>();
    view->Create(ZRect{0, 0, w - 1, h - 1}, host.get(), 7);
    view->Setup(2);
    view->SetPlaneDepths(8);
    view->NewImage(kBeadUnits * beads, kBeadUnits * beads, 24);
  }
  ~ChartView() {
    view.reset();
    host.reset();
    DeleteWindowRegistry();
    FreeTraceLog();
  }
  ChartView(const ChartView&) = delete;
  ChartView& operator=(const ChartView&) = delete;
};

// `count` random colours into `colours`, each given the first unused mark of the view's mark
// table.
inline void AddMarkedColours(ZStitch* view, std::mt19937& random, COLORREF* colours, int count) {
  for (int i = 0; i < count; ++i) {
    colours[i] = random() & 0xFFFFFF;
    ZStitchMark mark;
    int32_t row = 0;
    view->m_markTable.AssignFirstUnusedMark(colours[i], &mark, &row);
  }
}

// A chart view of beads x beads with random beads of 20 colours with marks.
struct Chart : ChartView {
  explicit Chart(int beads) : ChartView(beads, 200, 200) {
    view->m_info.fb2.chartKind = 16;
    std::mt19937 random(7316);
    constexpr int kColours = 20;
    COLORREF colours[kColours];
    AddMarkedColours(view.get(), random, colours, kColours);
    ZADIB* image = view->GetImage();
    for (int r = 0; r < beads; ++r)
      for (int c = 0; c < beads; ++c) {
        // Runs of a few beads, as charts have.
        const int i = static_cast<int>((c / (1 + random() % 6) + r) % (kColours + 1));
        for (int j = 0; j < 2; ++j)
          for (int k = 0; k < 2; ++k) {
            image->Plane(0)->SetPixel(2 * r + j, i ? colours[i - 1] : 0xFFFFFF, 2 * c + k);
            image->Plane(1)->SetPixel(2 * r + j, static_cast<uint32_t>(i), 2 * c + k);
          }
      }
  }
};

// The spooler's test printer "Bench" with A4 paper, opened into `printer` on A4 portrait.
inline void OpenBenchPrinter(ZPrinter* printer) {
  namespace ST = tavelo::platform::spool::testing;
  ST::TestPrinter bench;
  bench.name = "Bench";
  bench.media = {ST::TestMedia{"iso_a4_210x297mm", 21000, 29700, 0, 0, 0, 0, u""}};
  ST::SetTestPrinters({bench});
  printer->Open(nullptr, ZStr("Bench"));
  printer->SetPaper(DMPAPER_A4, DMORIENT_PORTRAIT, 0, 0);
}

// The whole chart on one grid page with the contents `flags`, printed by a job on `printer`
// with margins of 10 mm.
inline void SetUpGridPage(const Chart& chart, uint16_t flags, ZPrinter* printer, ZPrintDEZ* body, ZPrintJob* job) {
  body->m_chartView = chart.view.get();
  body->m_halfMeshSize = 0.35;
  body->m_printFlags = flags;
  job->printer = printer;
  job->marginLeft = job->marginTop = job->marginRight = job->marginBottom = 10;
}

}  // namespace bench_chart
