// The image import against ImageMagick on the same 12-megapixel photo-like JPEG (4000 x 3000,
// photo_like.h), into a 200 x 200-bead
// chart of at most 32 colours of the Delica palette:
//   ours:   the import's steps without the dialog: LoadImageFile (JPEG), Resize to one pixel a
//           bead, ReduceImportColours (median cut, distinct colours, the data pack's allowed
//           list, mapping), ScaleUpByBlocks into the 2 x 2-unit colour plane
//   theirs: convert IN -resize 200x200! -colors 32 -remap palette.png OUT.bmp, started with an
//           argument vector; palette.png holds the palette's colours
// After the benchmarks it prints the time ratio ours / theirs (goal: 1.0 or less).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/image_import.h"
#include "bench_files.h"
#include "bench_timing.h"
#include "canvas/image_files.h"
#include "canvas/image_filters.h"
#include "canvas/palette_window.h"
#include "chart/palette_pack.h"
#include "graphics/dib.h"
#include "photo_like.h"
#include "platform/testing.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000, kBeads = 200, kColours = 32, kUnits = 2;

using bench_files::Path;

struct Data {
  bench_files::ScratchDir dir{"tavelo_import_run_bench"};
  std::string jpeg = dir.File("photo.jpg"), paletteFile = dir.File("palette.png"), out = dir.File("theirs.bmp"),
              pack = photo_like::DataPackPath();
  ZPalWin palette;
  ZColTable paletteColours;
  Data() {
    tavelo::platform::testing::Reset();
    ZDIB photo;
    photo_like::MakePhotoFile(&photo, kWidth, kHeight, jpeg, kImageTypeJpeg);
    photo_like::LoadDelica(&palette, &paletteColours, paletteFile);
  }
};

Data& D() {
  static Data d;
  return d;
}

bool ImportOurs(ZDIB* plane) {
  Data& d = D();
  ZDIB source;
  int32_t status = 0;
  if (!LoadImageFile(&source, Path(d.jpeg), kImageTypeJpeg, &status)) return false;
  ZDIB work;
  if (!work.Create(24, kBeads, kBeads)) return false;
  ZImageFilter_Resize resize(nullptr);
  resize.ApplyScaled(&work, 0, 0, kBeads - 1, kBeads - 1, &source, 0, 0, source.m_width - 1, source.m_height - 1);
  source.Release();
  ZAllowedColours allowed;
  allowed.packPath = Path(d.pack);
  allowed.paletteType = kPaletteDelica;
  allowed.palette = &d.palette;
  allowed.paletteColours = &d.paletteColours;
  ZColTable table;
  if (!ReduceImportColours(&work, kColours, allowed, nullptr, nullptr, &table)) return false;
  if (!plane->Create(24, kBeads * kUnits, kBeads * kUnits)) return false;
  int32_t error = 0;
  return ScaleUpByBlocks(&error, plane, 0, 0, &work, 0, 0, kBeads - 1, kBeads - 1, kUnits, nullptr);
}

bool Convert() {
  Data& d = D();
  return photo_like::RunProgram(
      {"convert", d.jpeg, "-resize", "200x200!", "-colors", "32", "-remap", d.paletteFile, d.out});
}

void BM_ImportIntoChart(benchmark::State& state) {
  D();
  for (auto _ : state) {
    ZDIB plane;
    if (!ImportOurs(&plane)) state.SkipWithError("import failed");
  }
}

void BM_ConvertResizeRemap(benchmark::State& state) {
  D();
  for (auto _ : state)
    if (!Convert()) state.SkipWithError("convert failed");
}

BENCHMARK(BM_ImportIntoChart)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ConvertResizeRemap)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  ZDIB plane;
  const double ours = bench_timing::SecondsPer([&] { ImportOurs(&plane); }, 1);
  const double theirs = bench_timing::SecondsPer([] { Convert(); }, 1);
  std::printf("ratio import / convert: %.3f (%.0f ms / %.0f ms; goal 1.0 or less)\n", ours / theirs, ours * 1000,
              theirs * 1000);
  benchmark::Shutdown();
  return 0;
}
