// The print preview: one grid page of a 200 x 200-bead chart (fills, marks, mesh) rendered into
// the preview's page at 100 % and at 400 %, as ratios to printing the same page into a PDF
// through a test printer (goals: within 2 x at 100 %, within 8 x at 400 %) and to one memcpy of
// the page bitmap, in the same run; with the peak memory of the process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench_chart.h"
#include "bench_timing.h"
#include "platform/gdiplus.h"
#include "platform/spool/testing.h"
#include "print/chart_printer.h"
#include "print/preview_rules.h"
#include "print/print_preview.h"
#include "print/printer.h"

namespace {

namespace ST = tavelo::platform::spool::testing;
using bench_chart::Chart;
using bench_timing::MemcpySeconds;
using bench_timing::SecondsPer;

// The process's peak resident memory in MB (VmHWM).
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

void PreviewPage(benchmark::State& state, int zoom, double goal) {
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  {
    Chart chart(200);
    ZPrinter connection;
    bench_chart::OpenBenchPrinter(&connection);
    ZPrintDEZ body;
    ZPrintJob job;
    bench_chart::SetUpGridPage(chart, kPrintFill | kPrintMark | kPrintMesh, &connection, &body, &job);
    job.body = &body;
    job.zoom = zoom;
    job.phase = kPrintPhaseLayout;
    body.PrintPage(&job);
    // The preview's canvas on a window of its own.
    ZPreview_Image canvas;
    canvas.m_job = &job;
    canvas.Setup(0);
    canvas.Create(ZRect{0, 0, 799, 599}, chart.host.get(), kPreviewCanvasId);
    const auto preview = [&] {
      job.currentPage = 1;
      canvas.RenderPage();
    };
    const auto paper = [&] {
      connection.StartDoc(ZStr("bench"));
      job.currentPage = 1;
      job.PrintPage(1);
      connection.EndDoc();
      ST::ClearJobs();
    };
    for (auto _ : state) preview();
    const double ours = SecondsPer(preview, 1);
    const double pdf = SecondsPer(paper, 1);
    const ZSize size = canvas.GetImageSize();
    const double copy = MemcpySeconds(static_cast<size_t>(size.w) * size.h * 4);
    state.counters["ratio_to_pdf_page"] = ours / pdf;
    state.counters["goal_ratio"] = goal;
    state.counters["ratio_to_memcpy"] = ours / copy;
    state.counters["ms_per_page"] = ours * 1e3;
    state.counters["bitmap_mb"] = size.w * static_cast<double>(size.h) * 4 / (1024.0 * 1024.0);
    state.counters["peak_mb"] = PeakMegabytes();
    canvas.m_job = nullptr;
    connection.Close();
    ST::Reset();
  }
  Gdiplus::GdiplusShutdown(token);
}

void BM_PreviewPage200At100(benchmark::State& state) { PreviewPage(state, 100, 2.0); }
void BM_PreviewPage200At400(benchmark::State& state) { PreviewPage(state, 400, 8.0); }

}  // namespace

BENCHMARK(BM_PreviewPage200At100)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PreviewPage200At400)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
