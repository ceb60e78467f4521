// The cost of filling one 12-pixel cell on a 24-bit memory DC through ZDC::FillRect on the GDI
// path (a stock colour and a colour that needs its own edge pen) and the GDI+ path, and through
// the raster primitive FillDibRect on a plane. The cell fill is the yardstick other drawing
// (mark glyphs, labels) is measured against.
#include <benchmark/benchmark.h>

#include "graphics/device_context.h"
#include "graphics/dib.h"
#include "graphics/memory_dc.h"
#include "graphics/raster.h"
#include "platform/gdiplus.h"

namespace {

constexpr int kCell = 12;
constexpr int kGrid = 100;

struct Surface24 {
  ZMemDC dc;
  ZDIB dib{true};
  Surface24() {
    dc.CreateCompatible(nullptr);
    dib.CreateOnDC(&dc, 24, kCell * kGrid, kCell * kGrid);
    dc.KeepBitmap(&dib);
  }
};

void FillGrid(ZDC& dc) {
  for (int y = 0; y < kGrid; ++y)
    for (int x = 0; x < kGrid; ++x)
      dc.FillRect(x * kCell, y * kCell, x * kCell + kCell - 1, y * kCell + kCell - 1);
}

void BM_FillRectGdiStock(benchmark::State& state) {
  Surface24 s;
  ZBrush brush(0x000000);
  for (auto _ : state) {
    s.dc.SelectObject(brush);
    FillGrid(s.dc);
  }
  state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
}
BENCHMARK(BM_FillRectGdiStock)->Unit(benchmark::kMillisecond);

void BM_FillRectGdiColour(benchmark::State& state) {
  Surface24 s;
  ZBrush brush(0x3366CC);
  for (auto _ : state) {
    s.dc.SelectObject(brush);
    FillGrid(s.dc);
  }
  state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
}
BENCHMARK(BM_FillRectGdiColour)->Unit(benchmark::kMillisecond);

void BM_FillRectGdiplus(benchmark::State& state) {
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  {
    Surface24 s;
    ZGdiplusMode g(&s.dc);
    Gdiplus::GpSolidFill* brush = nullptr;
    Gdiplus::DllExports::GdipCreateSolidFill(0xFF3366CC, &brush);
    g.m_brush = brush;
    for (auto _ : state) FillGrid(s.dc);
    g.m_brush = nullptr;
    Gdiplus::DllExports::GdipDeleteBrush(brush);
  }
  Gdiplus::GdiplusShutdown(token);
  state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
}
BENCHMARK(BM_FillRectGdiplus)->Unit(benchmark::kMillisecond);

void BM_FillDibRect(benchmark::State& state) {
  ZDIB plane;
  plane.Create(8, kCell * kGrid, kCell * kGrid);
  for (auto _ : state) {
    for (int y = 0; y < kGrid; ++y)
      for (int x = 0; x < kGrid; ++x)
        FillDibRect(&plane, 7, x * kCell, y * kCell, x * kCell + kCell - 1, y * kCell + kCell - 1);
    benchmark::DoNotOptimize(plane.m_pixels);
  }
  state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
}
BENCHMARK(BM_FillDibRect)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
