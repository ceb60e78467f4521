// Image export of a 2000 x 2000-bead chart as PNG: the raw image at 2 x 2 pixels a bead (plane 0,
// 4000 x 4000) and at one pixel a bead (2000 x 2000, made from planes 0 and 1, split beads grey),
// through WriteChartExport, against libpng writing the same pixels into a buffer that is then
// written and flushed to the disk, as the image files' save does before the file takes its
// name. After the benchmarks the ratios are printed (ours / libpng: 1.2 the goal).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/export_dialog.h"
#include "bench_files.h"
#include "bench_timing.h"
#include "canvas/image_files.h"
#include "canvas/image_planes.h"
#include "graphics/dib.h"

namespace {

constexpr int kBeads = 2000;

using bench_files::Path;

struct Data {
  bench_files::ScratchDir dir{"tavelo_export_bench"};
  std::string out = dir.File("out");
  ZADIB chart;
  ZDIB beadImage;
  ZExportSource source;
  Data() {
    // A chart of 40 bead colours in runs along the rows, a few empty beads, 1 in 50 split.
    chart.Create(24, 8, 8, 2 * kBeads, 2 * kBeads);
    ZDIB* colours = chart.Plane(0);
    ZDIB* rows = chart.Plane(1);
    std::mt19937 rng(7);
    COLORREF palette[41] = {RGB(255, 255, 255)};
    for (int i = 1; i <= 40; ++i) palette[i] = RGB(rng() % 256, rng() % 256, rng() % 256);
    for (int by = 0; by < kBeads; ++by) {
      int row = 0, run = 0;
      for (int bx = 0; bx < kBeads; ++bx) {
        if (run-- <= 0) {
          row = (rng() % 12 == 0) ? 0 : static_cast<int>(rng() % 40) + 1;
          run = static_cast<int>(rng() % 30);
        }
        const bool split = row && rng() % 50 == 0;
        for (int j = 0; j < 2; ++j)
          for (int i = 0; i < 2; ++i) {
            const int unitRow = split && i == 1 && j == 1 ? row % 40 + 1 : row;
            colours->SetPixel24(2 * bx + i, 2 * by + j, palette[unitRow]);
            rows->SetPixel(2 * by + j, static_cast<uint32_t>(unitRow), 2 * bx + i);
          }
      }
    }
    source.image = &chart;
    MakeBeadPixelImage(chart, 0, 0, &beadImage);
  }
};

Data& D() {
  static Data data;
  return data;
}

bool Ours(int32_t choice) {
  return WriteChartExport(D().source, choice, Path(D().out + ".png"), kImageTypePng) == kImageIoDone;
}

// libpng with its defaults: the same rows, into memory, then written and flushed.
bool Libpng(const ZDIB& dib) { return bench_files::WritePngFlushed(dib, D().out + ".direct.png"); }

template <typename Work>
void Run(benchmark::State& state, Work work) {
  D();
  for (auto _ : state)
    if (!work()) state.SkipWithError("failed");
}

void BM_ExportRaw2x2(benchmark::State& s) { Run(s, [] { return Ours(kExportRaw2x2); }); }
void BM_ExportRaw2x2Libpng(benchmark::State& s) { Run(s, [] { return Libpng(*D().chart.PixelPlane(0)); }); }
void BM_ExportRaw1x1(benchmark::State& s) { Run(s, [] { return Ours(kExportRaw1x1); }); }
void BM_ExportRaw1x1Libpng(benchmark::State& s) { Run(s, [] { return Libpng(D().beadImage); }); }

#define EXPORT_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()
EXPORT_BENCH(BM_ExportRaw2x2);
EXPORT_BENCH(BM_ExportRaw2x2Libpng);
EXPORT_BENCH(BM_ExportRaw1x1);
EXPORT_BENCH(BM_ExportRaw1x1Libpng);

using bench_timing::Best;

void Ratio(const char* what, double ours, double theirs) {
  std::printf("ratio %s: %.3f (%.0f ms / %.0f ms; goal at most 1.2)\n", what, ours / theirs, ours * 1000,
              theirs * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Ratio("export raw 2 x 2 (4000 x 4000) PNG / libpng", Best([] { return Ours(kExportRaw2x2); }),
        Best([] { return Libpng(*D().chart.PixelPlane(0)); }));
  Ratio("export raw 1 x 1 (2000 x 2000) PNG / libpng", Best([] { return Ours(kExportRaw1x1); }),
        Best([] { return Libpng(D().beadImage); }));
  benchmark::Shutdown();
  return 0;
}
