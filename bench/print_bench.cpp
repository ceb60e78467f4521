// Printing: the Beads Procedure of a 2000 x 2000-bead chart against a plain loop that reads the
// same cells and writes the same text with snprintf (goal within 3 x), and one grid page of a
// 200 x 200-bead chart (fills, marks, mesh) printed to a PDF against plain cairo drawing as
// many rectangles, polygons and lines into a PDF (goal within 3 x), with the bytes of the page.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "bench_chart.h"
#include "bench_timing.h"
#include "chart/stitch.h"
#include "graphics/ui_colors.h"
#include "platform/gdiplus.h"
#include "platform/spool/testing.h"
#include "platform/testing.h"
#include "print/chart_printer.h"
#include "print/printer.h"
#include "window/window_registry.h"

namespace {

namespace T = tavelo::platform::testing;
namespace ST = tavelo::platform::spool::testing;
using bench_timing::SecondsPer;
using bench_chart::Chart;

void BM_BeadsProcedure2000(benchmark::State& state) {
  static Chart* chart = new Chart(2000);
  ZStitch& view = *chart->view;
  const auto build = [&] { view.BuildBeadsProcedure(15); };
  // The same reading and writing without the chart's types: cells of plane 1 at every second
  // unit, "%4d / %4d" headers and "%c%3d" runs, 15 runs an entry.
  const ZDIB* values = view.GetImage()->Plane(1);
  const auto plain = [&] {
    std::vector<std::string> entries;
    char buffer[32];
    const int w = values->m_width, h = values->m_height, rows = h / 2;
    for (int i = 0; i < rows; ++i) {
      std::snprintf(buffer, sizeof buffer, "%4d / %4d\n", i + 1, rows - i);
      const std::string header = buffer;
      std::string entry = header;
      const uint8_t* row = values->Row(i * 2);
      int runs = 0, length = 0;
      uint8_t previous = 0;
      for (int x = 0; x <= w; x += 2) {
        const uint8_t v = x >= w ? 0 : row[x];
        if (x == w || (length > 0 && v != previous)) {
          std::snprintf(buffer, sizeof buffer, "%c%3d\n", previous ? 'A' + previous : ' ', length);
          entry += buffer;
          if (++runs == 15) {
            entries.push_back(entry);
            entry = header;
            runs = 0;
          }
          length = 0;
        }
        if (x < w) {
          ++length;
          previous = v;
        }
      }
      if (runs > 0) entries.push_back(entry);
    }
    benchmark::DoNotOptimize(entries.data());
  };
  for (auto _ : state) build();
  const double ours = SecondsPer(build, 2);
  const double base = SecondsPer(plain, 2);
  state.counters["ratio_to_plain"] = ours / base;
  state.counters["ms_per_build"] = ours * 1e3;
  state.counters["entries"] = view.m_procedure.Count();
}

cairo_status_t Discard(void* closure, const unsigned char*, unsigned int length) {
  *static_cast<size_t*>(closure) += length;
  return CAIRO_STATUS_SUCCESS;
}

void BM_GridPage200(benchmark::State& state) {
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  {
    Chart chart(200);
    ZPrinter printer;
    bench_chart::OpenBenchPrinter(&printer);
    ZPrintDEZ body;
    ZPrintJob job;
    bench_chart::SetUpGridPage(chart, kPrintFill | kPrintFillBack | kPrintMark | kPrintMesh, &printer, &body, &job);
    body.PrintPage(&job);
    size_t bytes = 0;
    const auto page = [&] {
      printer.StartDoc(ZStr("bench"));
      printer.StartPage();
      job.phase = kPrintPhasePrinter;
      job.currentPage = 1;
      job.dc = &printer.m_dc;
      job.graphics = printer.PageGraphics();
      body.PrintPage(&job);
      printer.EndDoc();
      bytes = ST::Jobs().back().pdf.size();
      ST::ClearJobs();
    };
    // Plain cairo: one rectangle a unit, one four-point polygon a bead, one line a bead row and
    // column, into a PDF of the same paper.
    const auto plain = [&] {
      size_t written = 0;
      cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(&Discard, &written, 595.0, 842.0);
      cairo_t* cr = cairo_create(surface);
      const double u = 0.35 * 72 / 25.4;
      for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
          cairo_set_source_rgb(cr, (x % 7) / 7.0, (y % 5) / 5.0, 0.5);
          cairo_rectangle(cr, 40 + x * u, 80 + y * u, u, u);
          cairo_fill(cr);
        }
      cairo_set_source_rgb(cr, 0, 0, 0);
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
          const double cx = 40 + (2 * x + 1) * u, cy = 80 + (2 * y + 1) * u;
          cairo_move_to(cr, cx - u / 2, cy);
          cairo_line_to(cr, cx, cy - u / 2);
          cairo_line_to(cr, cx + u / 2, cy);
          cairo_line_to(cr, cx, cy + u / 2);
          cairo_close_path(cr);
          cairo_fill(cr);
        }
      cairo_set_line_width(cr, 0.3);
      for (int i = 0; i <= 200; ++i) {
        cairo_move_to(cr, 40, 80 + 2 * i * u);
        cairo_line_to(cr, 40 + 400 * u, 80 + 2 * i * u);
        cairo_move_to(cr, 40 + 2 * i * u, 80);
        cairo_line_to(cr, 40 + 2 * i * u, 80 + 400 * u);
      }
      cairo_stroke(cr);
      cairo_show_page(cr);
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
      benchmark::DoNotOptimize(written);
    };
    for (auto _ : state) page();
    const double ours = SecondsPer(page, 1);
    const double base = SecondsPer(plain, 1);
    state.counters["ratio_to_cairo"] = ours / base;
    state.counters["ms_per_page"] = ours * 1e3;
    state.counters["bytes_per_page"] = static_cast<double>(bytes);
    printer.Close();
    ST::Reset();
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace

BENCHMARK(BM_BeadsProcedure2000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_GridPage200)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
