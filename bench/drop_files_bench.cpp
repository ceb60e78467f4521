// A drop of 300,000 files (a uri-list of about 4 MB) read the way a drop target reads it: the
// count, then every name, its length first.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace {

HDROP MakeDrop(int count) {
  std::vector<uint8_t> b(sizeof(DROPFILES));
  DROPFILES d{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
  std::memcpy(b.data(), &d, sizeof d);
  for (int i = 0; i < count; ++i) {
    for (char c : "/home/weaver/beads/" + std::to_string(i) + ".png") b.insert(b.end(), {static_cast<uint8_t>(c), 0});
    b.insert(b.end(), {0, 0});
  }
  b.insert(b.end(), {0, 0});
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, b.size());
  std::memcpy(GlobalLock(h), b.data(), b.size());
  GlobalUnlock(h);
  return reinterpret_cast<HDROP>(h);
}

void BM_DragQueryEveryFile(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    HDROP drop = MakeDrop(count);
    UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    WCHAR name[MAX_PATH];
    for (UINT i = 0; i < n; ++i) {
      UINT len = DragQueryFileW(drop, i, nullptr, 0);
      benchmark::DoNotOptimize(DragQueryFileW(drop, i, name, len + 1));
    }
    DragFinish(drop);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DragQueryEveryFile)->Arg(1000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
