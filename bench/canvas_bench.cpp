// The canvas on the headless display: a full repaint of a 1920 x 1080 view at six zooms (as a
// ratio to copying the 1920 x 1080 x 4-byte frame with memcpy in the same run; goal within
// 3 x), one pointer move over a 4000-pixel-wide image, and the memory and time of the image
// history on a 1000 x 1000 image of three planes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_timing.h"
#include "canvas/canvas.h"
#include "graphics/ui_colors.h"
#include "platform/testing.h"
#include "window/window_registry.h"

namespace {

namespace T = tavelo::platform::testing;
using bench_timing::MemcpySeconds;
using bench_timing::SecondsPer;

class Host : public ZWin {
 public:
  Host(int w, int h) {
    SetKind(kKindTopLevel);
    SetLayoutRect(0, 0, w - 1, h - 1);
  }
};

// A display, a host window and a canvas filling it, with an image of w x h pixels.
struct Stage {
  std::unique_ptr<Host> host;
  std::unique_ptr<ZDBase> canvas;
  Stage(int viewW, int viewH, int imageW, int imageH, int rulerMode, int cellSize = 1) {
    T::Reset();
    CreateWindowRegistry();
    CreateTraceLog();
    ApplyUiColorScheme();
    host = std::make_unique<Host>(viewW, viewH);
    host->CreateDefault(nullptr, 0);
    canvas = std::make_unique<ZDBase>();
    canvas->m_scrollUnit = static_cast<int16_t>(cellSize);
    canvas->Create(ZRect{0, 0, viewW - 1, viewH - 1}, host.get(), 7);
    canvas->Setup(rulerMode);
    canvas->SetPlaneDepths(8);
    canvas->NewImage(imageW, imageH, 24);
    ZADIB* image = canvas->GetImage();
    for (int y = 0; y < imageH; ++y)
      for (int x = 0; x < imageW; ++x) image->PixelPlane(0)->SetPixel(y, RGB(x * 7, y * 3, x ^ y), x);
    T::RunUntilIdle();
  }
  ~Stage() {
    canvas.reset();
    host.reset();
    DeleteWindowRegistry();
    FreeTraceLog();
  }
};

void RunRepaint(benchmark::State& state, double zoomX, double zoomY) {
  Stage stage(1920, 1080, 3000, 2000, 2);
  stage.canvas->ShowGrid(true);
  stage.canvas->SetZoomXY(zoomX, zoomY);
  ZClientDC dc(stage.canvas.get());
  for (auto _ : state) stage.canvas->DrawView(&dc);
  const double frame = MemcpySeconds(size_t{1920} * 1080 * 4);
  const double view = SecondsPer([&] { stage.canvas->DrawView(&dc); }, 5);
  state.counters["ratio_to_memcpy"] = view / frame;
  state.counters["ms_per_repaint"] = view * 1e3;
  const ZRect r = stage.canvas->GetVisibleImageRect();
  const double image = SecondsPer([&] { stage.canvas->RenderView(&dc, r.left, r.top, r.right, r.bottom, false); }, 5);
  const double rulers = SecondsPer([&] { stage.canvas->RedrawStatusStrip(&dc); }, 5);
  state.counters["image_ms"] = image * 1e3;
  state.counters["strip_and_rulers_ms"] = rulers * 1e3;
  state.counters["frame_memcpy_ms"] = frame * 1e3;
}

void BM_CanvasRepaintZoom1(benchmark::State& s) { RunRepaint(s, 1, 1); }
void BM_CanvasRepaintZoom2(benchmark::State& s) { RunRepaint(s, 2, 2); }
void BM_CanvasRepaintZoom4(benchmark::State& s) { RunRepaint(s, 4, 4); }
void BM_CanvasRepaintZoom8(benchmark::State& s) { RunRepaint(s, 8, 8); }
void BM_CanvasRepaintZoom14(benchmark::State& s) { RunRepaint(s, 14, 14); }
void BM_CanvasRepaintZoom1_5x1(benchmark::State& s) { RunRepaint(s, 1.5, 1); }
BENCHMARK(BM_CanvasRepaintZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaintZoom2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaintZoom4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaintZoom8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaintZoom14)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRepaintZoom1_5x1)->Unit(benchmark::kMillisecond);

// A pointer move redraws the status strip and the rulers.
void BM_CanvasPointerMove(benchmark::State& state) {
  Stage stage(1920, 1080, 4000, 1000, 2);
  stage.canvas->SetZoom(4);
  stage.canvas->Redraw();
  int x = 100;
  for (auto _ : state) {
    ZMouseEvent e;
    e.x = x;
    e.y = 500;
    stage.canvas->OnMouseMove(e);
    x = x >= 1800 ? 100 : x + 7;
  }
}
BENCHMARK(BM_CanvasPointerMove)->Unit(benchmark::kMicrosecond);

// Bytes the history lists hold in their records' planes.
size_t HistoryBytes(ZDBase& canvas) {
  size_t bytes = 0;
  for (ZUndoHistory* list : {&canvas.m_undoList, &canvas.m_redoList})
    for (int n = 1; n <= list->Count(); ++n) {
      const ZVarItem* item = list->GetAt(n);
      if (!item || item->GetTypeId() != kVarItemImage) continue;
      const auto* record = static_cast<const ZVarItem_ZADIB*>(item);
      bytes += sizeof(ZVarItem_ZADIB);
      for (int i = 0; i < kPlaneCount; ++i)
        if (const ZDIB* p = record->m_image.Plane(i)) bytes += static_cast<size_t>(p->m_blockSize);
    }
  return bytes;
}

size_t ImageBytes(const ZADIB& image) {
  size_t bytes = 0;
  for (int i = 0; i < kPlaneCount; ++i)
    if (const ZDIB* p = image.PixelPlane(i)) bytes += static_cast<size_t>(p->m_stride) * p->m_height;
  return bytes;
}

void BM_CanvasHistoryMemory(benchmark::State& state) {
  Stage stage(800, 600, 1000, 1000, 0);
  ZDBase& canvas = *stage.canvas;
  const double imageBytes = static_cast<double>(ImageBytes(*canvas.GetImage()));
  const double copy = MemcpySeconds(static_cast<size_t>(imageBytes));
  for (auto _ : state) {
    canvas.ResetHistory();
    canvas.ClearRect(10, 10, 13, 13);
  }
  // One small edit: a 4 x 4 clear, its undo and redo records.
  canvas.ResetHistory();
  canvas.ClearRect(10, 10, 13, 13);
  const double region = 4 * 4 * (3 + 1 + 1);
  const double small = static_cast<double>(HistoryBytes(canvas));
  state.counters["small_edit_to_region"] = small / region;
  state.counters["small_edit_to_image"] = small / imageBytes;
  // The same for a 100 x 100 clear, where the fixed part of a record no longer counts.
  canvas.ResetHistory();
  canvas.ClearRect(10, 10, 109, 109);
  state.counters["edit_100_to_region"] = static_cast<double>(HistoryBytes(canvas)) / (100 * 100 * 5);
  // The backup: one full copy.
  state.counters["backup_to_image"] = static_cast<double>(ImageBytes(canvas.m_undoBackup)) / imageBytes;
  state.counters["save_backup_to_memcpy"] = SecondsPer([&] { canvas.SaveBackup(); }, 3) / copy;
  // A clear of the whole image and a crop keep whole-image snapshots.
  canvas.ResetHistory();
  canvas.ClearImage(0xFFFFFF, 0, 0, false);
  state.counters["clear_step_to_image"] = static_cast<double>(HistoryBytes(canvas)) / imageBytes;
  state.counters["save_backup_after_clear_to_memcpy"] = SecondsPer([&] { canvas.SaveBackup(); }, 3) / copy;
  canvas.ResetHistory();
  canvas.CropCells(0, 0, 899, 899, true, false);
  state.counters["crop_step_to_image"] = static_cast<double>(HistoryBytes(canvas)) / imageBytes;
  state.counters["save_backup_after_crop_to_memcpy"] = SecondsPer([&] { canvas.SaveBackup(); }, 3) / copy;
}
BENCHMARK(BM_CanvasHistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
