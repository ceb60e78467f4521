// The paint tools and the line layer: a flood fill of a 4000 x 4000 three-plane image (as a
// ratio to filling the same planes with a plain loop; goal within 3 x), one pencil dot's
// repaint with 0 and 2,000 lines on the layer (as a ratio to the canvas's full repaint of the
// same view), hover hit testing over 10,000 shapes per pointer move (as a ratio to a plain loop
// over their frames), and writing and reading a stream of 10,000 shapes (as a ratio to memcpy
// of its bytes).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_timing.h"
#include "canvas/flood_fill.h"
#include "canvas/shape_stream.h"
#include "canvas/vector_layer.h"
#include "graphics/raster.h"
#include "graphics/ui_colors.h"
#include "platform/gdiplus.h"
#include "platform/testing.h"
#include "window/window_registry.h"

namespace {

namespace T = tavelo::platform::testing;
using bench_timing::SecondsPer;

// ---- Flood fill ----

void BM_FloodFillThreePlanes(benchmark::State& state) {
  ZADIB image(false);
  image.Create(24, 8, 8, 4000, 4000);
  const uint32_t a[kPlaneCount] = {0x112233, 5, 9}, b[kPlaneCount] = {0xFFFFFF, 0, 0};
  bool flip = false;
  for (auto _ : state) {
    ZRect changed;
    FloodFillDib(&image, 0, 0, flip ? b : a, &changed);
    flip = !flip;
  }
  const double fill = SecondsPer([&] {
    ZRect changed;
    FloodFillDib(&image, 0, 0, flip ? b : a, &changed);
    flip = !flip;
  }, 2);
  const double loop = SecondsPer([&] {
    for (int i = 0; i < kPlaneCount; ++i) FillDibRect(image.PixelPlane(i), (flip ? b : a)[i], 0, 0, 3999, 3999);
    flip = !flip;
  }, 2);
  state.counters["ratio_to_plain_fill"] = fill / loop;
  state.counters["fill_ms"] = fill * 1e3;
}
BENCHMARK(BM_FloodFillThreePlanes)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- The layer on the headless display ----

class Host : public ZWin {
 public:
  Host(int w, int h) {
    SetKind(kKindTopLevel);
    SetLayoutRect(0, 0, w - 1, h - 1);
  }
};

template <class Canvas>
struct Stage {
  ULONG_PTR token = 0;
  std::unique_ptr<Host> host;
  std::unique_ptr<Canvas> canvas;
  Stage(int viewW, int viewH, int imageW, int imageH) {
    T::Reset();
    CreateWindowRegistry();
    CreateTraceLog();
    ApplyUiColorScheme();
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    host = std::make_unique<Host>(viewW, viewH);
    host->CreateDefault(nullptr, 0);
    canvas = std::make_unique<Canvas>();
    canvas->m_scrollUnit = 2;
    canvas->Create(ZRect{0, 0, viewW - 1, viewH - 1}, host.get(), 7);
    canvas->Setup(2);
    canvas->SetPlaneDepths(8);
    canvas->SetZoom(2);
    canvas->NewImage(imageW, imageH, 24);
    T::RunUntilIdle();
  }
  ~Stage() {
    canvas.reset();
    host.reset();
    Gdiplus::GdiplusShutdown(token);
    DeleteWindowRegistry();
    FreeTraceLog();
  }
};

void AddLines(ZPBoxV* layer, int n, int w, int h) {
  for (int i = 0; i < n; ++i) {
    auto* s = new ZShape();
    const double x = (i * 37) % w, y = (i * 53) % h;
    s->Setup(kShapeLine, ZShapeFrame{x, y, 2.0 + i % 9, 0, 0, 2.0 + i % 7});
    s->m_lineStyle = i % 3 == 0 ? kLineDecorated : kLineSolid;
    s->m_linePattern = 1 + i % 12;
    layer->CurrentShapeSet()->Add(s);
  }
}

void RunDotRepaint(benchmark::State& state, int lines) {
  Stage<ZPBoxV> stage(1920, 1080, 1000, 600);
  ZPBoxV* layer = stage.canvas.get();
  AddLines(layer, lines, 1000, 600);
  layer->SetTool(kToolPencil, 0);  // shapes present: every paint recomposes the whole view
  ZClientDC dc(layer);
  auto dot = [&] { layer->RedrawImageRect(300, 200, 301, 201); };
  for (auto _ : state) dot();
  const double repaint = SecondsPer(dot, 5);
  Stage<ZDBase> plain(1920, 1080, 1000, 600);
  ZClientDC plainDc(plain.canvas.get());
  const double full = SecondsPer([&] { plain.canvas->DrawView(&plainDc); }, 5);
  state.counters["ratio_to_full_repaint"] = repaint / full;
  state.counters["dot_ms"] = repaint * 1e3;
}

void BM_PencilDotRepaintNoLines(benchmark::State& s) { RunDotRepaint(s, 0); }
void BM_PencilDotRepaint2000Lines(benchmark::State& s) { RunDotRepaint(s, 2000); }
BENCHMARK(BM_PencilDotRepaintNoLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PencilDotRepaint2000Lines)->Unit(benchmark::kMillisecond);

void BM_HoverHitTest10000Shapes(benchmark::State& state) {
  Stage<ZPBoxV> stage(1920, 1080, 1000, 600);
  ZPBoxV* layer = stage.canvas.get();
  // The lines in the left half; the pointer moves over the right half, where nothing is picked,
  // so every shape is measured and nothing is redrawn.
  AddLines(layer, 10000, 500, 600);
  layer->SetTool(kToolVectorSelect, 0);
  int x = 1100;
  auto hover = [&] {
    benchmark::DoNotOptimize(layer->SelectAtPoint(false, false, x, 500));
    x = x >= 1900 ? 1100 : x + 11;
  };
  for (auto _ : state) hover();
  const double picked = SecondsPer(hover, 50);
  const double loop = SecondsPer([&] {
    double sum = 0;
    ForEachShape(layer->CurrentShapeSet()->m_shapes, [&](ZShape* s) { sum += s->m_frame.x + s->m_frame.ax; });
    benchmark::DoNotOptimize(sum);
  }, 50);
  state.counters["ratio_to_frame_loop"] = picked / loop;
  state.counters["us_per_move"] = picked * 1e6;
}
BENCHMARK(BM_HoverHitTest10000Shapes)->Unit(benchmark::kMicrosecond);

// ---- The stream ----

void BM_ShapeStream10000(benchmark::State& state) {
  ZShapeSet set;
  for (int i = 0; i < 10000; ++i) {
    auto* s = new ZShape();
    s->Setup(i % 5 == 0 ? kShapePolyline : kShapeLine, ZShapeFrame{double(i), 1, 5, 0, 0, 3});
    if (s->m_points) {
      s->m_points->Add(ZShape_Point_Type{0, 0, kPointLine, 0, 1});
      s->m_points->Add(ZShape_Point_Type{1, 1, kPointLine, 0, 1});
    }
    set.Add(s);
  }
  ZMemFile stream;
  auto write = [&] {
    stream.Open("cm");
    set.Write(&stream, 0, 0, false);
  };
  auto read = [&] {
    stream.Open("rm");
    ZShapeSet back;
    back.Read(&stream, 0, 0, kShapeStreamVersion);
    benchmark::DoNotOptimize(back.Count());
  };
  for (auto _ : state) {
    write();
    read();
  }
  write();
  const size_t bytes = static_cast<size_t>(stream.m_memory.Length());
  const double copy = bench_timing::MemcpySeconds(bytes);
  state.counters["write_to_memcpy"] = SecondsPer(write, 3) / copy;
  state.counters["read_to_memcpy"] = SecondsPer(read, 3) / copy;
  state.counters["stream_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ShapeStream10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
