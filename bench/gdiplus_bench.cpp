// The GDI+ layer against plain cairo doing the same work on the same full-HD pixels: 10,000
// anti-aliased 1-pixel lines, 10,000 filled 12-pixel ellipses, and a 200 x 200 grid of cells.
// Prints the layer's time over cairo's for each.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/gdiplus.h"
#include "platform/win32.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Each workload is a pair of benchmarks whose names differ only in the prefix Layer or Cairo, and
// main relies on that to match their times. A Layer function draws through GDI+ calls on a memory
// DC, a Cairo function straight into an image surface; lines and ellipses on both sides take their
// coordinates from the one list that Shapes builds. RatioReporter collects the best time under
// each function's name, and main divides the pairs once the runs are over. A new workload needs
// both functions, both registrations and its name in main's list.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A memory DC on a 32-bit DIB section, the way the program draws off screen.
struct Target {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  HGDIOBJ old = nullptr;
  uint8_t* bits = nullptr;
  Target() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    // A negative height makes the DIB top-down: row 0 comes first in memory, as in the cairo
    // surface.
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    bm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint8_t*>(p);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bm);
  }
  ~Target() {
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
};

struct Segment {
  int x1, y1, x2, y2;
};

// The same pseudo-random shapes for both sides.
std::vector<Segment> Segments(int n) {
  std::vector<Segment> out;
  uint32_t s = 12345;
  auto next = [&s](int range) {
    // The product wraps modulo 2^32. The low bits of such a generator repeat after short periods,
    // so 8 are dropped: the first step gives s = 3554416254, s >> 8 = 13884438, and modulo 1800
    // the first x is 1038.
    s = s * 1103515245u + 12345u;
    return static_cast<int>((s >> 8) % static_cast<uint32_t>(range));
  };
  for (int i = 0; i < n; ++i) {
    // The margin of 120 keeps every shape on the surface: x is at most 1799 and x2 at most 1899 of
    // 1920, y2 at most 1059 of 1080.
    const int x = next(kWidth - 120), y = next(kHeight - 120);
    out.push_back({x, y, x + next(100) + 1, y + next(100) + 1});
  }
  return out;
}

const std::vector<Segment>& Shapes() {
  static const std::vector<Segment> shapes = Segments(10000);
  return shapes;
}

struct Layer {
  ULONG_PTR token = 0;
  Target target;
  GpGraphics* g = nullptr;
  GpPen* pen = nullptr;
  GpSolidFill* brush = nullptr;
  Layer() {
    GdiplusStartupInput input;
    GdiplusStartup(&token, &input, nullptr);
    GdipCreateFromHDC(target.dc, &g);
    GdipSetSmoothingMode(g, SmoothingModeHighQuality);
    GdipCreatePen1(0xFF204080, 1, UnitWorld, &pen);
    GdipCreateSolidFill(0xFF802040, &brush);
  }
  // The body runs before the member target is destroyed, so the graphics object goes while its DC
  // still exists. GDI+ shuts down last, after all objects made with it.
  ~Layer() {
    GdipDeleteBrush(brush);
    GdipDeletePen(pen);
    GdipDeleteGraphics(g);
    GdiplusShutdown(token);
  }
};

struct Plain {
  // Members are initialised in this order: the surface draws into the vector's memory and the
  // context into the surface. The vector must not be resized while they live.
  std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
  cairo_t* cr = cairo_create(surface);
  ~Plain() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

void LayerLines(benchmark::State& state) {
  Layer l;
  for (auto _ : state) {
    for (const Segment& s : Shapes()) GdipDrawLineI(l.g, l.pen, s.x1, s.y1, s.x2, s.y2);
    GdipFlush(l.g, FlushIntentionFlush);  // the finishing a paint's end would do
  }
}

void CairoLines(benchmark::State& state) {
  Plain p;
  cairo_set_line_width(p.cr, 1);
  for (auto _ : state)
    for (const Segment& s : Shapes()) {
      cairo_set_source_rgb(p.cr, 0x20 / 255.0, 0x40 / 255.0, 0x80 / 255.0);
      // Cairo's whole numbers lie on pixel edges, while GDI+ by default puts them at pixel
      // centres. The half pixel makes both draw the same line.
      cairo_move_to(p.cr, s.x1 + 0.5, s.y1 + 0.5);
      cairo_line_to(p.cr, s.x2 + 0.5, s.y2 + 0.5);
      cairo_stroke(p.cr);
    }
}

void LayerEllipses(benchmark::State& state) {
  Layer l;
  for (auto _ : state) {
    for (const Segment& s : Shapes()) GdipFillEllipseI(l.g, l.brush, s.x1, s.y1, 12, 12);
    GdipFlush(l.g, FlushIntentionFlush);
  }
}

void CairoEllipses(benchmark::State& state) {
  Plain p;
  for (auto _ : state)
    for (const Segment& s : Shapes()) {
      cairo_set_source_rgb(p.cr, 0x80 / 255.0, 0x20 / 255.0, 0x40 / 255.0);
      cairo_new_path(p.cr);
      // The 12-pixel box at x1 has its centre at x1 + 6, plus the same half pixel as for the
      // lines.
      cairo_arc(p.cr, s.x1 + 6.5, s.y1 + 6.5, 6, 0, 2 * M_PI);
      cairo_fill(p.cr);
    }
}

constexpr int kCells = 200;
constexpr int kCell = 5;

void LayerGrid(benchmark::State& state) {
  Layer l;
  GdipSetSmoothingMode(l.g, SmoothingModeNone);
  // With the half offset whole numbers lie on pixel edges, so the cell at 0 covers pixels 0 to 4,
  // as in CairoGrid.
  GdipSetPixelOffsetMode(l.g, PixelOffsetModeHalf);
  for (auto _ : state) {
    for (int y = 0; y < kCells; ++y)
      for (int x = 0; x < kCells; ++x) {
        // The OR sets full alpha. Cell (1, 1) gives 1237 + 7919 = 9156 = 0x0023C4, so red 0, green
        // 0x23, blue 0xC4.
        GdipSetSolidFillColor(l.brush, 0xFF000000u | static_cast<ARGB>((x * 1237 + y * 7919) & 0xFFFFFF));
        GdipFillRectangleI(l.g, l.brush, x * kCell, y * kCell, kCell, kCell);
      }
    GdipFlush(l.g, FlushIntentionFlush);
  }
}

void CairoGrid(benchmark::State& state) {
  Plain p;
  cairo_set_antialias(p.cr, CAIRO_ANTIALIAS_NONE);
  for (auto _ : state)
    for (int y = 0; y < kCells; ++y)
      for (int x = 0; x < kCells; ++x) {
        const uint32_t c = (x * 1237 + y * 7919) & 0xFFFFFF;
        cairo_set_source_rgb(p.cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                             (c & 0xFF) / 255.0);
        cairo_rectangle(p.cr, x * kCell, y * kCell, kCell, kCell);
        cairo_fill(p.cr);
      }
}

BENCHMARK(LayerLines)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(CairoLines)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(LayerEllipses)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(CairoEllipses)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(LayerGrid)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(CairoGrid)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps each benchmark's best time over its repetitions (the least disturbed by other work on
// the machine) so that main can print the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) {
        // The bare function name, without the suffix that the repetitions add, is what main looks
        // up.
        const std::string name = r.run_name.function_name;
        const double t = r.GetAdjustedRealTime();
        auto it = times.find(name);
        if (it == times.end() || t < it->second) times[name] = t;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  // Repetitions of the layer and of cairo are interleaved so that both see the same machine.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  bool asked = false;
  for (int i = 1; i < argc; ++i) asked |= std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
  // args holds a pointer into interleave, which must stay alive and unchanged while the arguments
  // are read.
  if (!asked) args.push_back(interleave.data());
  // Taken before the closing null is added, so that count and array have the form of argc and
  // argv.
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nlayer time / plain cairo time, best of 5 (the layer must stay below 1.25):\n");
  for (const char* work : {"Lines", "Ellipses", "Grid"}) {
    const auto layer = reporter.times.find(std::string("Layer") + work);
    const auto cairo = reporter.times.find(std::string("Cairo") + work);
    // A filter on the command line can leave a pair without times; its row is then left out.
    if (layer == reporter.times.end() || cairo == reporter.times.end() || cairo->second <= 0) continue;
    std::printf("  %-9s %.3f\n", work, layer->second / cairo->second);
  }
  benchmark::Shutdown();
  return 0;
}
