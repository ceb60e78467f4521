// One wheel step on a 600 x 600 frame that shows a 2,000 x 44,000 extent (the bar moves, lays out
// its parts and repaints, the frame's empty OnScrolled and its redraw), against one BitBlt
// SRCCOPY of the frame's client area timed in the same run. The goal is a ratio below 1: a step
// costs less than copying the view once.
#include <benchmark/benchmark.h>

#include <chrono>

#include "graphics/cleanup_chain.h"
#include "graphics/device_context.h"
#include "graphics/memory_dc.h"
#include "graphics/palette.h"
#include "graphics/ui_colors.h"
#include "platform/gdiplus.h"
#include "platform/testing.h"
#include "toolkit/frame.h"
#include "toolkit/scroll_bar.h"
#include "window/window_registry.h"

namespace {

namespace T = tavelo::platform::testing;

class BenchHost : public ZWin {
 public:
  BenchHost() {
    SetKind(kKindTopLevel);
    m_flags |= kFlagOwnChildList;
    SetLayoutRect(0, 0, 619, 619);
  }
};

void BM_WheelStepAgainstBlit(benchmark::State& state) {
  T::Reset();
  CreateWindowRegistry();
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  ApplyUiColorScheme();
  {
    BenchHost host;
    host.CreateDefault(nullptr, 0);
    ZFrame frame;
    frame.Create(ZRect{10, 10, 609, 609}, &host, 30);
    frame.SetExtentSize(2000, 44000, 1.0, 1.0);
    T::RunUntilIdle();

    // The copy of the frame's client area from a memory bitmap of its size.
    ZClientDC target(&frame);
    ZMemDC source;
    source.CreateCompatible(&target);
    ZBitmap bitmap;
    bitmap.CreateCompatible(&target, 600, 600);
    source.SelectObject(bitmap);

    ZMouseEvent forward;
    forward.wheel = -120;
    ZMouseEvent back;
    back.wheel = 120;
    double stepSeconds = 0;
    double blitSeconds = 0;
    bool down = true;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      frame.OnMouseWheel(down ? forward : back);
      const auto t1 = std::chrono::steady_clock::now();
      source.BlitTo(&target, 0, 0, 0, 0, 599, 599, SRCCOPY);
      const auto t2 = std::chrono::steady_clock::now();
      down = !down;
      const double step = std::chrono::duration<double>(t1 - t0).count();
      stepSeconds += step;
      blitSeconds += std::chrono::duration<double>(t2 - t1).count();
      state.SetIterationTime(step);
    }
    state.counters["blit_us"] = state.iterations() ? 1e6 * blitSeconds / state.iterations() : 0;
    state.counters["step_to_blit"] = blitSeconds > 0 ? stepSeconds / blitSeconds : 0;
  }
  RunCleanupChain(nullptr);
  DeleteWindowRegistry();
  Gdiplus::GdiplusShutdown(token);
}
BENCHMARK(BM_WheelStepAgainstBlit)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
