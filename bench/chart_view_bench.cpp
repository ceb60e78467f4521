// The chart view on the headless display: a full redraw of a 500 x 500-bead chart (random
// colours, every one marked) in a 1920 x 1080 view through the canvas's paint into its back
// buffer, in the bead view at magnifications 2, 6, 10 and 14 and in marks mode at zoom 10. Each
// is printed as a ratio to copying the 1920 x 1080 x 4-byte frame with memcpy in the same run
// (goal within 4 x), with the overlay's share of the redraw.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_chart.h"
#include "bench_timing.h"
#include "canvas/image_files.h"
#include "chart/stitch.h"
#include "foundation/charset.h"
#include "foundation/doc_pack.h"
#include "foundation/paths.h"
#include "graphics/ui_colors.h"
#include "platform/testing.h"
#include "window/window_registry.h"

namespace {

namespace T = tavelo::platform::testing;

constexpr int kViewW = 1920;
constexpr int kViewH = 1080;
constexpr int kBeads = 500;
constexpr int kColours = 200;

// The shipped sheet from the pack beside the benchmark; a plain synthetic one without it.
void LoadSprites(ZDIB* sheet) {
  WCHAR module[1024] = {};
  ::GetModuleFileNameW(nullptr, module, 1024);
  ZStr exe;
  WideToStr(exe, module);
  std::string folder = StrToUtf8(exe);
  folder = folder.substr(0, folder.find_last_of('/') + 1);
  const std::string pack = folder + "ZRV7316.DAT";
  const std::string target =
      (std::filesystem::temp_directory_path() / ("tavelo-bench-rimg-" + std::to_string(::getpid()) + ".png")).string();
  uint16_t user = 0;
  int32_t code = 0, status = 0;
  if (ExtractDocPackEntry(ZStr(target.c_str()), &user, ZStr(pack.c_str()), ZStr("RIMG"), &code) &&
      LoadImageFile(sheet, ZStr(target.c_str()), kImageTypePng, &status) && sheet->m_bits == 8) {
    std::filesystem::remove(target);
    return;
  }
  sheet->AllocStorage(8, 164, 112);
  for (int y = 0; y < 112; ++y)
    for (int x = 0; x < 164; ++x) sheet->SetPixel(y, static_cast<uint32_t>(40 + (x * 7 + y * 3) % 200), x);
}

struct Stage : bench_chart::ChartView {
  Stage() : ChartView(kBeads, kViewW, kViewH) {
    LoadSprites(&view->m_beadSprite);
    std::mt19937 random(7316);
    COLORREF colours[kColours];
    bench_chart::AddMarkedColours(view.get(), random, colours, kColours);
    ZADIB* image = view->GetImage();
    for (int r = 0; r < kBeads; ++r)
      for (int c = 0; c < kBeads; ++c) {
        const int i = static_cast<int>(random() % kColours);
        for (int j = 0; j < 2; ++j)
          for (int k = 0; k < 2; ++k) {
            image->Plane(0)->SetPixel(2 * r + j, colours[i], 2 * c + k);
            image->Plane(1)->SetPixel(2 * r + j, static_cast<uint32_t>(i + 1), 2 * c + k);
          }
      }
    T::RunUntilIdle();
  }
};

using bench_timing::MemcpySeconds;
using bench_timing::SecondsPer;

void RunRedraw(benchmark::State& state, int magnification, double zoom, uint16_t flags) {
  static Stage* stage = new Stage();  // one chart for every run
  ZStitch& view = *stage->view;
  view.m_chartViewFlags = flags;
  view.m_magnification = magnification;
  view.SetZoom(zoom);
  view.SetScrollPositions(kBeads / 3, kBeads / 3);
  ZClientDC dc(&view);
  const ZRect r = view.GetVisibleImageRect();
  const auto redraw = [&] { view.RenderView(&dc, r.left, r.top, r.right, r.bottom, false); };
  for (auto _ : state) redraw();
  const double frame = MemcpySeconds(size_t{kViewW} * kViewH * 4);
  const double full = SecondsPer(redraw, 5);
  view.m_chartViewFlags = 0;
  const double plain = SecondsPer(redraw, 5);
  view.m_chartViewFlags = flags;
  state.counters["ratio_to_memcpy"] = full / frame;
  state.counters["ms_per_redraw"] = full * 1e3;
  state.counters["overlay_share"] = full > 0 ? std::max(0.0, (full - plain) / full) : 0;
  state.counters["frame_memcpy_ms"] = frame * 1e3;
}

constexpr uint16_t kBeadView = kStitchShowMarks | kStitchBeadImage | kStitchBeadLook;

void BM_ChartBeadViewMag2(benchmark::State& s) { RunRedraw(s, 2, 2, kBeadView); }
void BM_ChartBeadViewMag6(benchmark::State& s) { RunRedraw(s, 6, 6, kBeadView); }
void BM_ChartBeadViewMag10(benchmark::State& s) { RunRedraw(s, 10, 10, kBeadView); }
void BM_ChartBeadViewMag14(benchmark::State& s) { RunRedraw(s, 14, 14, kBeadView); }
void BM_ChartMarksZoom10(benchmark::State& s) { RunRedraw(s, 10, 10, kStitchShowMarks); }
BENCHMARK(BM_ChartBeadViewMag2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartBeadViewMag6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartBeadViewMag10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartBeadViewMag14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartMarksZoom10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
