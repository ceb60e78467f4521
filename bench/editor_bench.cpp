// The text editor against its own yardsticks, each pair timed in the same run (the counter
// "ratio" is the editor's time over the yardstick's):
//   typing 1,000 characters at row 50,000 of 100,000 lines / at row 50 of 100 lines   (< 1.5)
//   100 Enters likewise                                                                 (< 2)
//   a click at column 1,990 of a 2,000-character row / one MeasureStyledText of the row (< 4)
//   a full repaint of an 800 x 600 mode-10 editor / DrawStyledText of its visible rows
//     on a memory DC                                                                    (< 3)
//   loading a 100,000-line ZSTR_TEXT file / ZFile::ReadLineEx of its lines              (< 3)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/file.h"
#include "graphics/cleanup_chain.h"
#include "graphics/memory_dc.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "platform/testing.h"
#include "toolkit/offscreen.h"
#include "toolkit/text_editor.h"
#include "window/window_registry.h"

namespace {

namespace T = tavelo::platform::testing;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

class BenchHost : public ZWin {
 public:
  BenchHost() {
    SetKind(kKindTopLevel);
    m_flags |= kFlagOwnChildList;
    SetLayoutRect(0, 0, 1699, 699);
  }
};

// A headless display with a host window, made fresh for each benchmark.
class Desk {
 public:
  Desk() {
    T::Reset();
    CreateWindowRegistry();
    CreateTraceLog();
    ApplyUiColorScheme();
    host.CreateDefault(nullptr, 0);
  }
  ~Desk() {
    RunCleanupChain(nullptr);
    DeleteWindowRegistry();
    FreeTraceLog();
  }
  BenchHost host;
};

// A mode-10 editor at x of the host holding `lines` rows "line n of the text".
void MakeEditor(ZSEdit& e, BenchHost& host, int x, int lines, int width = 800, int height = 600) {
  e.SetEditMode(kEditModeText);
  e.Create(ZRect{x, 0, x + width - 1, height - 1}, &host, x + 1);
  std::string text;
  text.reserve(static_cast<size_t>(lines) * 24);
  for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + " of the text\r\n";
  e.InsertText(ZStr(text.c_str()));
  e.m_undo.Clear();
  e.Focus();
}

void Type(ZSEdit& e, uint32_t c) {
  e.BeginCommand();
  e.FinishCommand(e.InsertAtCaret(c, kCodeAnsi, nullptr, true, true), true);
}

void Command(ZSEdit& e, int command) {
  e.BeginCommand();
  e.FinishCommand(e.RunCommand(command, false), true);
}

void Report(benchmark::State& state, double mine, double yardstick) {
  state.counters["ratio"] = yardstick > 0 ? mine / yardstick : 0;
  state.counters["yardstick_ms"] = state.iterations() ? 1e3 * yardstick / state.iterations() : 0;
}

// The same work at row 50,000 of 100,000 lines and at row 50 of 100 lines; `undo` puts the
// editor back outside the timing.
template <class Work, class Undo>
void FarAgainstNear(benchmark::State& state, Work work, Undo undo) {
  Desk desk;
  ZSEdit big, small;
  MakeEditor(big, desk.host, 0, 100000);
  MakeEditor(small, desk.host, 850, 100);
  double far = 0, near = 0;
  for (auto _ : state) {
    double iteration = 0;
    for (ZSEdit* e : {&big, &small}) {
      const int32_t row = e == &big ? 50000 : 50;
      const auto t0 = Clock::now();
      work(*e, row);
      const double t = Seconds(t0, Clock::now());
      (e == &big ? far : near) += t;
      if (e == &big) iteration = t;
      undo(*e, row);
    }
    state.SetIterationTime(iteration);
  }
  Report(state, far, near);
}

void BM_TypingFarDownALongText(benchmark::State& state) {
  ZStr before;
  FarAgainstNear(
      state,
      [&before](ZSEdit& e, int32_t row) {
        e.SetCaretPos(1, row);
        before = e.GetCurrentText();
        for (int i = 0; i < 1000; ++i) Type(e, 'a' + i % 26);
      },
      [&before](ZSEdit& e, int32_t row) {
        e.m_rows.RowAt(row)->text = before;
        e.m_undo.Clear();
        e.SetCaretPos(1, row);
      });
}
BENCHMARK(BM_TypingFarDownALongText)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EntersFarDownALongText(benchmark::State& state) {
  FarAgainstNear(
      state,
      [](ZSEdit& e, int32_t row) {
        e.SetCaretPos(5, row);
        for (int i = 0; i < 100; ++i) Command(e, kEditEnter);
      },
      [](ZSEdit& e, int32_t) {
        e.m_redrawOn = false;
        while (e.CanUndo()) Command(e, kEditUndo);
        e.m_redrawOn = true;
      });
}
BENCHMARK(BM_EntersFarDownALongText)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClickFarIntoALongRow(benchmark::State& state) {
  Desk desk;
  ZSEdit e;
  MakeEditor(e, desk.host, 0, 0);
  std::string row;
  for (int i = 0; i < 2000; ++i) row += static_cast<char>('a' + i % 26);
  e.SetText(ZStr(row.c_str()), true);
  const ZStr& text = e.m_rows.RowAt(1)->text;
  const int32_t x = e.m_leftMargin + e.m_hOffset + e.ColumnToX(text, 1990) + 1;
  const int32_t y = e.m_topMargin + 5;
  ZMemDC dc;
  dc.ConstructCompatible(nullptr);
  ZTextContext context(&dc);
  context.m_faceSetNumber = e.m_faceSet;
  context.SetPixelHeight(e.m_fontHeight);
  double click = 0, measure = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    e.MoveCaretToPoint(x, y);
    const auto t1 = Clock::now();
    MeasureStyledText(&dc, text, &context);
    const auto t2 = Clock::now();
    click += Seconds(t0, t1);
    measure += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  if (e.m_column != 1990) state.SkipWithError("the click missed its column");
  Report(state, click, measure);
}
BENCHMARK(BM_ClickFarIntoALongRow)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FullRepaint(benchmark::State& state) {
  Desk desk;
  ZSEdit e;
  MakeEditor(e, desk.host, 0, 200);
  e.HideCaret();
  // A 32-bit image of the editor's size, as the windows of the display have.
  ZClientDC client(&desk.host);
  ZOffscreen image;
  image.Begin(&client, 800, 600);
  ZDC& dc = *image.Dc();
  ZTextContext context(&dc);
  context.m_faceSetNumber = e.m_faceSet;
  context.SetPixelHeight(e.m_fontHeight);
  double paint = 0, draw = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    e.Redraw();
    const auto t1 = Clock::now();
    for (int s = 1; s <= e.m_visibleRows; ++s) {
      const ZSEditLineData* row = e.m_rows.RowAt(e.m_topRow + s - 1);
      if (row) DrawStyledText(&dc, e.m_leftMargin, e.m_topMargin + s * e.m_rowHeight - 6, row->text, &context, true);
    }
    const auto t2 = Clock::now();
    paint += Seconds(t0, t1);
    draw += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  Report(state, paint, draw);
}
BENCHMARK(BM_FullRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoadALongFile(benchmark::State& state) {
  Desk desk;
  const std::string path = (std::filesystem::temp_directory_path() / "tavelo_editor_bench.zstr").string();
  {
    std::string file = "$ZORVA/ZSTR_TEXT /002\r\n$BODY(ZSTR_TEXT)\r\n";
    for (int i = 1; i <= 100000; ++i) file += "line " + std::to_string(i) + " of the text\r\n";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  ZSEdit e;
  MakeEditor(e, desk.host, 0, 0);
  const ZStr name(path.c_str());
  double load = 0, read = 0;
  for (auto _ : state) {
    // Into an empty editor: giving back the rows of the last run is not part of the loading.
    e.SetText(ZStr(), true);
    const auto t0 = Clock::now();
    int32_t lines = 0;
    e.LoadTextFile(name, &lines, kLangAnsi, false);
    const auto t1 = Clock::now();
    ZFile file(kFileBufferedText);
    file.SetBufferSize(1000000);
    file.Open(name, "r", "r");
    ZStr line;
    int end = 0;
    int32_t n = 0;
    while (file.ReadLineEx(line, &end, true) >= 0) ++n;
    file.Close();
    const auto t2 = Clock::now();
    load += Seconds(t0, t1);
    read += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
    if (lines != 100000 || n != 100002) state.SkipWithError("the lines did not all come");
  }
  Report(state, load, read);
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadALongFile)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
