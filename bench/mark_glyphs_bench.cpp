// Drawing speed of the mark glyphs: a 100 x 100 grid of 12-pixel glyphs on a 24-bit memory DC,
// on the GDI and the GDI+ path, against FillRect of the same cells on the same path in the same
// run (the GDI path must stay under 8 x).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "graphics/device_context.h"
#include "graphics/dib.h"
#include "graphics/mark_glyphs.h"
#include "graphics/memory_dc.h"
#include "platform/gdiplus.h"

namespace {

constexpr int kCells = 100;
constexpr int kCell = 12;

struct Grid {
  ZMemDC dc;
  ZDIB dib{true};
  Grid() {
    dc.CreateCompatible(nullptr);
    dib.CreateOnDC(&dc, 24, kCells * kCell, kCells * kCell);
    dc.KeepBitmap(&dib);
  }
};

struct GdiplusRun {
  ULONG_PTR token = 0;
  GdiplusRun() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
  }
  ~GdiplusRun() { Gdiplus::GdiplusShutdown(token); }
};

void DrawGlyphs(ZVMarkPainter& painter) {
  int code = kMarkGlyphFirst;
  for (int row = 0; row < kCells; ++row)
    for (int col = 0; col < kCells; ++col) {
      painter.DrawGlyph(code, col * kCell, row * kCell);
      if (++code > kMarkGlyphLast) code = kMarkGlyphFirst;
    }
}

void FillCells(ZDC& dc) {
  for (int row = 0; row < kCells; ++row)
    for (int col = 0; col < kCells; ++col)
      dc.FillRect(col * kCell, row * kCell, col * kCell + kCell - 1, row * kCell + kCell - 1);
}

void RunGrid(benchmark::State& state, bool gdiplus) {
  GdiplusRun run;
  Grid grid;
  std::unique_ptr<ZGdiplusMode> mode;
  if (gdiplus) mode = std::make_unique<ZGdiplusMode>(&grid.dc);
  ZVMarkPainter painter(&grid.dc);
  painter.SetCellSize(kCell, kCell);
  for (auto _ : state) {
    DrawGlyphs(painter);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCells * kCells);

  // The ratio to FillRect of the same cells with a solid brush on the same path.
  ZBrush brush(0x000000);
  Gdiplus::GpSolidFill* fill = nullptr;
  Gdiplus::DllExports::GdipCreateSolidFill(0xFF000000, &fill);
  const int reps = 5;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) DrawGlyphs(painter);
  auto t1 = std::chrono::steady_clock::now();
  if (mode) mode->m_brush = fill;
  else grid.dc.SelectObject(brush);
  for (int i = 0; i < reps; ++i) FillCells(grid.dc);
  auto t2 = std::chrono::steady_clock::now();
  if (mode) mode->m_brush = nullptr;
  Gdiplus::DllExports::GdipDeleteBrush(fill);
  const double glyphs = std::chrono::duration<double>(t1 - t0).count();
  const double fills = std::chrono::duration<double>(t2 - t1).count();
  state.counters["ratio_to_fillrect"] = glyphs / fills;
  state.counters["ns_per_glyph"] = glyphs * 1e9 / (reps * kCells * kCells);
}

void BM_MarkGlyphGridGdi(benchmark::State& state) { RunGrid(state, false); }
BENCHMARK(BM_MarkGlyphGridGdi)->Unit(benchmark::kMillisecond);

void BM_MarkGlyphGridGdiplus(benchmark::State& state) { RunGrid(state, true); }
BENCHMARK(BM_MarkGlyphGridGdiplus)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
