// Two costs of the toolkit's bars, each against a yardstick timed in the same run:
// - ZFileHistory::AddPath on a settings file of 5,000 lines (save through one settings object
//   and the menu's update) against one WriteSetting on the same file; goal: below 2.
// - a toolbar hover change (RepaintNow of 30 buttons with icons from the strips) against one
//   BitBlt SRCCOPY of the bar; goal: below 20.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_files.h"
#include "foundation/settings.h"
#include "graphics/cleanup_chain.h"
#include "graphics/memory_dc.h"
#include "graphics/palette.h"
#include "graphics/ui_colors.h"
#include "platform/gdiplus.h"
#include "platform/testing.h"
#include "toolkit/file_history.h"
#include "toolkit/icon_strip.h"
#include "toolkit/menu.h"
#include "toolkit/toolbar.h"
#include "window/resource_library.h"
#include "window/window_registry.h"

namespace {

namespace T = tavelo::platform::testing;

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// A settings folder of the run's own with a file of 5,000 lines.
struct SettingsFile {
  // As a member with its own initializer, the folder is ready before the constructor body uses its
  // path.
  bench_files::ScratchDir dir{"tavelo_bars_bench"};
  SettingsFile() {
    // Set before InitSettingsPaths runs, replacing a value already in the environment, so that the
    // settings paths can lead to the scratch folder.
    setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
    InitSettingsPaths(ZStr());
    const ZStr path(MakeSettingsPathFormatter(kSettingsFile));
    std::ofstream out(std::string(reinterpret_cast<const char*>(path.Buffer()), static_cast<size_t>(path.Length())),
                      std::ios::binary);
    // 50 sections of one heading and 99 keys make the 5,000 lines. The stream closes when the
    // constructor ends, so the file is complete before the history loads.
    for (int s = 0; s < 50; ++s) {
      out << "[Section" << s << "]\r\n";
      for (int k = 0; k < 99; ++k) out << "Key" << k << " = value of " << s << "/" << k << "\r\n";
    }
  }
};

const char kMenu[] =
    "@<`1;&File`100`2;>;@<`2;&Open`102;-`22050;$|Recently Used Files`22051;File1`22061;File2`22062;"
    "File3`22063;File4`22064;File5`22065;>;@>";

// Each pass times the add and the plain write one after the other, but hands only the add to the
// benchmark as its time. The write appears just in the counters.
void BM_AddPathAgainstWriteSetting(benchmark::State& state) {
  SettingsFile file;
  ZMenu menu;
  ZStr description;
  description.SetText(kMenu);
  menu.ParseDescription(description);
  menu.SelectMenu(1);
  ZFileHistory history;
  // The history keeps a bare pointer, so the menu is declared before it and outlives it.
  history.menu = &menu;
  history.maxCount = 5;
  history.paths.ResetCapacity(5);
  history.Load();
  const ZStr section("[Default]"), key("LastFolder");
  double addSeconds = 0, writeSeconds = 0;
  int n = 0;
  for (auto _ : state) {
    // Seven paths in turn: every add moves or pushes one.
    const ZStr path(("/home/ann/charts/chart-" + std::to_string(n++ % 7) + ".tvcht").c_str());
    const auto t0 = std::chrono::steady_clock::now();
    history.AddPath(path);
    // This one reading ends the add and starts the write, so nothing between them goes uncounted.
    const auto t1 = std::chrono::steady_clock::now();
    WriteSetting(section, key, path);
    const auto t2 = std::chrono::steady_clock::now();
    addSeconds += Seconds(t0, t1);
    writeSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  // The mean write in microseconds, or 0 when no pass ran, which avoids a division by zero.
  state.counters["write_us"] = state.iterations() ? 1e6 * writeSeconds / state.iterations() : 0;
  // The ratio of the two totals: 30 ms of adds against 20 ms of writes gives 1.5, within the goal.
  state.counters["add_to_write"] = writeSeconds > 0 ? addSeconds / writeSeconds : 0;
}
// Manual time makes the benchmark use the value from SetIterationTime; otherwise the write would
// count towards the result.
BENCHMARK(BM_AddPathAgainstWriteSetting)->UseManualTime()->Unit(benchmark::kMicrosecond);

class BenchHost : public ZWin {
 public:
  BenchHost() {
    SetKind(kKindTopLevel);
    m_flags |= kFlagOwnChildList;
    SetLayoutRect(0, 0, 999, 99);
  }
};

void BM_ToolbarHoverAgainstBlit(benchmark::State& state) {
  T::Reset();
  CreateWindowRegistry();
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  RegisterEmbeddedResources();
  ApplyUiColorScheme();
  {
    // The inner scope destroys the windows, device contexts and bitmap before the cleanup chain,
    // the registry and GDI+ are taken down below.
    BenchHost host;
    host.CreateDefault(nullptr, 0);
    // Declared before the bar, which holds a pointer to it, so the strip is destroyed after the
    // bar.
    ZIconStrip icons(2);
    icons.LoadStrip("IDB_BITMAP1", 1, 24);
    icons.LoadStrip("IDB_BITMAP2", 2, 24);
    ZToolBar bar;
    bar.m_defaultWidth = bar.m_defaultHeight = 28;
    std::string description;
    // Button 1 becomes "B1`101``2`Tip 1;". The number before the tip stays within 1 to 27: button
    // 26 gets 27, button 27 gets 1 and button 30 gets 4.
    for (int i = 1; i <= 30; ++i)
      description += "B" + std::to_string(i) + "`" + std::to_string(100 + i) + "``" + std::to_string(1 + i % 27) +
                     "`Tip " + std::to_string(i) + ";";
    ZStr text;
    text.SetText(description.c_str());
    bar.ParseDescription(text);
    bar.m_iconStrip = &icons;
    bar.Create(ZRect{0, 0, 0, 29}, &host, 191);
    host.LayoutChildren();
    // Work still pending from creation and layout is run here, so that it does not fall into the
    // first timed pass.
    T::RunUntilIdle();

    const ZRect inner = bar.GetInnerRect();
    ZClientDC target(&bar);
    ZMemDC source;
    source.CreateCompatible(&target);
    ZBitmap bitmap;
    // The right and bottom edges are the last pixels inside, so the size is one more than each.
    bitmap.CreateCompatible(&target, inner.right + 1, inner.bottom + 1);
    source.SelectObject(bitmap);
    double hoverSeconds = 0, blitSeconds = 0;
    int position = 1;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      bar.RepaintNow(position, ZToolBar::kLookHot);
      const auto t1 = std::chrono::steady_clock::now();
      source.BlitTo(&target, 0, 0, 0, 0, inner.right, inner.bottom, SRCCOPY);
      const auto t2 = std::chrono::steady_clock::now();
      // Positions count from 1: 29 leads to 30, and 30 leads back to 1.
      position = position % 30 + 1;
      hoverSeconds += Seconds(t0, t1);
      blitSeconds += Seconds(t1, t2);
      state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["blit_us"] = state.iterations() ? 1e6 * blitSeconds / state.iterations() : 0;
    state.counters["hover_to_blit"] = blitSeconds > 0 ? hoverSeconds / blitSeconds : 0;
  }
  // This runs while GDI+ is still started, since the shutdown must come after the last use of its
  // objects.
  RunCleanupChain(nullptr);
  DeleteWindowRegistry();
  Gdiplus::GdiplusShutdown(token);
}
BENCHMARK(BM_ToolbarHoverAgainstBlit)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
