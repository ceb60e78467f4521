// Drawing speed of styled labels: 1,000 labels of 20 characters through DrawStyledText on a
// 24-bit memory DC, plain and with a colour and bold command in front.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "foundation/mixed_string.h"
#include "graphics/device_context.h"
#include "graphics/dib.h"
#include "graphics/memory_dc.h"
#include "graphics/styled_text.h"

namespace {

constexpr int kLabels = 1000;

// Labels, bitmap and text context are made before the timed loop, so the passes measure drawing
// alone.
void RunLabels(benchmark::State& state, bool markup) {
  ZMemDC dc;
  dc.CreateCompatible(nullptr);
  ZDIB dib(true);
  dib.CreateOnDC(&dc, 24, 400, 400);
  dc.KeepBitmap(&dib);
  std::vector<ZStr> labels(kLabels);
  for (int i = 0; i < kLabels; ++i) {
    char text[32];
    // Padding to seven digits keeps the labels equally long from 0 to 999, and the text with its
    // terminator fits the 32 bytes.
    std::snprintf(text, sizeof text, "Label number %07d", i);  // 20 characters
    if (markup) {
      // The label is still empty here, so the command comes before the text put in below.
      ZStrView command;
      command.SetCommand("C09b+");
      labels[i].AppendView(command);
    }
    labels[i].PutText(text, 1);
  }
  ZTextContext context(&dc);
  for (auto _ : state) {
    // Positions repeat after 20 labels: y runs from 20 to 20 + 19 * 18 = 362, within the 400-pixel
    // bitmap, and label 20 draws over label 0.
    for (int i = 0; i < kLabels; ++i)
      DrawStyledText(&dc, 4, 20 + (i % 20) * 18, labels[i], &context, true);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kLabels);
  // Seconds per label.
  state.counters["per_label"] = benchmark::Counter(
      kLabels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StyledLabels(benchmark::State& state) { RunLabels(state, false); }
BENCHMARK(BM_StyledLabels)->Unit(benchmark::kMillisecond);

void BM_StyledLabelsWithMarkup(benchmark::State& state) { RunLabels(state, true); }
BENCHMARK(BM_StyledLabelsWithMarkup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
