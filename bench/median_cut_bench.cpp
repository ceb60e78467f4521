// Median cut alone: ReduceColors at 7 levels (128 colours) on a 2000 x 2000 photo-like 24-bit
// image, against one plain pass over the same pixels (every channel byte summed). Prints the
// ratio (the goal: 30 or less).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "canvas/image_filters.h"
#include "graphics/dib.h"

namespace {

// Each level can double the number of boxes, so 7 levels give at most 2^7 = 128 colours.
constexpr int kSide = 2000, kLevels = 7;

// The image is made on the first call and kept for the whole run, so every measurement reads the
// same pixels.
const ZDIB& Image() {
  static ZDIB* image = [] {
    auto* dib = new ZDIB();
    dib->AllocStorage(24, kSide, kSide);
    // The fixed seed gives the same noise on every run, which keeps results comparable.
    std::mt19937 rng(5);
    for (int y = 0; y < kSide; ++y) {
      uint8_t* row = dib->Row(y);
      for (int x = 0; x < kSide; ++x) {
        // A value from -4 to 4, added alike to all three channels, so the noise changes brightness
        // and hardly the hue.
        const int n = static_cast<int>(rng() % 9) - 4;
        const double s = 0.5 + 0.5 * std::sin(x * 0.004) * std::cos(y * 0.003);
        row[3 * x + 2] = static_cast<uint8_t>(std::clamp(static_cast<int>(40 + 200 * s) + n, 0, 255));
        // Pixels are stored blue, green, red. Green needs the clamp: at y = 0 with n = -4 the sum
        // is -4, which would wrap to 252 as a byte.
        row[3 * x + 1] = static_cast<uint8_t>(std::clamp(y * 230 / kSide + n, 0, 255));
        row[3 * x] = static_cast<uint8_t>(std::clamp(x * 180 / kSide + 30 + n, 0, 255));
      }
    }
    return dib;
  }();
  return *image;
}

uint64_t PlainPass() {
  const ZDIB& image = Image();
  uint64_t sum = 0;
  for (int y = 0; y < kSide; ++y) {
    const uint8_t* row = image.Row(y);
    for (int i = 0; i < 3 * kSide; ++i) sum += row[i];
  }
  return sum;
}

// Filter and table are new on each call, so no run profits from an earlier one.
int MedianCut() {
  ZImageFilter_DivC cut(nullptr);
  ZColTable table;
  cut.ReduceColors(&Image(), nullptr, kLevels, &table);
  return table.Count();
}

void BM_MedianCut(benchmark::State& state) {
  // Makes the image before the loop; otherwise the first iteration would pay for it.
  Image();
  for (auto _ : state) benchmark::DoNotOptimize(MedianCut());
}

void BM_PlainPass(benchmark::State& state) {
  Image();
  for (auto _ : state) benchmark::DoNotOptimize(PlainPass());
}

BENCHMARK(BM_MedianCut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);

// Returns the shortest of five runs in seconds, since disturbances only add time.
template <typename Work>
double Best(Work work) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(work());
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    best = std::min(best, d.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Measured apart from the registered benchmarks, so the ratio is printed even when a filter
  // leaves them out.
  const double cut = Best(MedianCut), plain = Best(PlainPass);
  std::printf("ratio median cut (7 levels) / one plain pass: %.1f (%.1f ms / %.2f ms; goal 30 or less)\n", cut / plain,
              cut * 1000, plain * 1000);
  benchmark::Shutdown();
  return 0;
}
