// Timing helpers of the benchmarks that report ratios: the best time of a few rounds, and the
// time of copying a block of bytes, the yardstick of many ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bench_timing {

// Seconds per call of `f`, the best of three rounds of `reps` calls.
template <typename F>
double SecondsPer(F f, int reps) {
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) f();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count() / reps);
  }
  return best;
}

// Seconds of one call of `f`, the best of three.
template <typename F>
double Best(F f) {
  return SecondsPer(f, 1);
}

// Seconds of one memcpy of `bytes`.
inline double MemcpySeconds(size_t bytes) {
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  return SecondsPer([&] {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
  }, 20);
}

}  // namespace bench_timing
