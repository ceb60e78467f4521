// A text list of 10,000 rows under a three-column header, 600 x 440 pixels (20 rows a page):
//   BM_KeyMoveAgainstPageRepaint  one keyboard move (two rows repainted through their back
//                                 buffer) against repainting the whole page; goal below 0.3.
//   BM_PageRepaintAgainstCells    the page repaint against DrawStyledTextInRect of the page's
//                                 cells on a memory DC, the text work the rows cannot avoid;
//                                 goal below 3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "foundation/charset.h"
#include "graphics/cleanup_chain.h"
#include "graphics/device_context.h"
#include "graphics/memory_dc.h"
#include "graphics/palette.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "graphics/ui_colors.h"
#include "platform/gdiplus.h"
#include "platform/testing.h"
#include "toolkit/header.h"
#include "toolkit/list_box.h"
#include "window/window_registry.h"

namespace {

namespace T = tavelo::platform::testing;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 10000;

class BenchHost : public ZWin {
 public:
  BenchHost() {
    SetKind(kKindTopLevel);
    m_flags |= kFlagOwnChildList;
    SetLayoutRect(0, 0, 639, 499);
  }
};

// The display, the colours and a host with the list filled and laid out.
class ListBench {
 public:
  // The order matters: the registry exists before the host and list windows are created, the
  // header before its columns, and the rows before the layout that PaintPage and the row queries
  // rely on.
  ListBench() {
    T::Reset();
    CreateWindowRegistry();
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
    ApplyUiColorScheme();
    m_host.CreateDefault(nullptr, 0);
    // The edges are inclusive: 10 to 609 and 10 to 449 make the 600 x 440 pixels.
    m_list.Create(ZRect{10, 10, 609, 449}, &m_host, 40);
    m_list.CreateHeader(3);
    m_list.SetColumn(1, 1, ZStr("Name"), 240);
    m_list.SetColumn(2, 2, ZStr("Number"), 120);
    m_list.SetColumn(1, 3, ZStr("Catalogue"), 200);
    for (int k = 1; k <= kRows; ++k) {
      // A newline separates the fields, one for each header column; row 3 is "Delica bead 3", "21"
      // and "DB-1003".
      const std::string row = "Delica bead " + std::to_string(k) + "\n" + std::to_string(k * 7) + "\nDB-" +
                              std::to_string(1000 + k);
      m_list.AddTextItem(StrFromUtf8(row.c_str()), ZStr());
    }
    m_list.UpdateLayout();
    m_list.Focus();
    // Row 5 gives the key benchmark a starting point with a neighbour on both sides, away from the
    // first row.
    m_list.SelectItem(5, ZLBClass::kSelectAlone, false);
    // Work queued by the set-up is finished here, so it does not fall into the first measured
    // iteration.
    T::RunUntilIdle();
  }
  // Undoes the set-up with GDI+ shut down last. The members are destroyed only after this body,
  // the list before its host because it is declared after it.
  ~ListBench() {
    m_list.Clear(false);
    RunCleanupChain(nullptr);
    DeleteWindowRegistry();
    Gdiplus::GdiplusShutdown(m_token);
  }
  void PaintPage(ZDC* dc) {
    const ZRect inner = m_list.GetInnerRect();
    // The inner rectangle has inclusive edges; the second one is made exclusive by adding 1 to its
    // right and bottom.
    m_list.PaintList(dc, inner, ZRect{inner.left, inner.top, inner.right + 1, inner.bottom + 1}, 0, -1);
  }

  ULONG_PTR m_token = 0;
  BenchHost m_host;
  ZListBox m_list;
};

// Each iteration times one key move and one full page paint back to back, so both sums come from
// the same conditions. The library's own time covers the two together; only the counters separate
// them.
void BM_KeyMoveAgainstPageRepaint(benchmark::State& state) {
  ListBench bench;
  ZKeyPart down, up;
  down.keyCode = VK_DOWN;
  up.keyCode = VK_UP;
  double moveSeconds = 0, pageSeconds = 0;
  // Down and up alternate, so the selection swings between rows 5 and 6 and does not walk off the
  // page, where a move would also have to scroll.
  bool forward = true;
  for (auto _ : state) {
    bool handled = false;
    const auto t0 = Clock::now();
    bench.m_list.OnKeyDown(forward ? down : up, &handled);
    const auto t1 = Clock::now();
    {
      // The DC lives in its own block, so both getting and releasing it count towards the page
      // time.
      ZClientDC dc(&bench.m_list);
      bench.PaintPage(&dc);
    }
    const auto t2 = Clock::now();
    forward = !forward;
    // The reports of the moves are not part of what is measured.
    state.PauseTiming();
    // Queued work is emptied after every move, so it cannot pile up and slow a later one.
    T::RunUntilIdle();
    state.ResumeTiming();
    moveSeconds += std::chrono::duration<double>(t1 - t0).count();
    pageSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["page_us"] = state.iterations() ? 1e6 * pageSeconds / state.iterations() : 0;
  // A ratio of sums, not a mean of ratios: 0.02 s of moves against 0.1 s of pages gives 0.2.
  // Without any page time it reports 0 instead of dividing by zero.
  state.counters["move_to_page"] = pageSeconds > 0 ? moveSeconds / pageSeconds : 0;
}

void BM_PageRepaintAgainstCells(benchmark::State& state) {
  ListBench bench;
  ZListBox& list = bench.m_list;
  // The page's cells as the rows lay them out: the fields and their rectangles.
  struct Cell {
    ZStr text;
    RECT rect;
    int alignment;
  };
  // The cells are collected before the loop, so splitting the row texts and working out rectangles
  // stay outside the cell time.
  std::vector<Cell> cells;
  const int first = list.FirstVisibleRow();
  // Rows count from 1, so the last one equals RowCount; the second test stops a page that is
  // longer than the list.
  for (int row = first; row < first + list.m_rowsPerPage && row <= list.RowCount(); ++row) {
    int x = 3;
    for (int column = 1; column <= 3; ++column) {
      const ZHeaderItem* h = list.Header()->Item(column);
      const int top = (row - first) * list.RowHeight();
      // Each field is inset by 2 on both sides, and columns are one pixel apart. Widths 240, 120
      // and 200 start at x 3, 244 and 365, so the texts span 5 to 241, 246 to 362 and 367 to 563.
      cells.push_back(Cell{RowTextField(list.GetItem(row)->m_rowText, column),
                           RECT{x + 2, top, x + h->width - 2, top + list.RowHeight() - 1}, h->alignment});
      x += h->width + 1;
    }
  }
  ZClientDC window(&list);
  ZMemDC memory;
  memory.CreateCompatible(&window);
  ZBitmap bitmap;
  // Made compatible with the window and not with the memory DC, which starts out with a monochrome
  // bitmap and would pass that format on.
  bitmap.CreateCompatible(&window, 600, 440);
  memory.SelectObject(bitmap);
  double pageSeconds = 0, cellSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bench.PaintPage(&window);
    const auto t1 = Clock::now();
    {
      // One text context serves all cells of a page; making and ending it is part of the cell
      // time.
      ZTextContext context(&memory);
      for (const Cell& c : cells) DrawStyledTextInRect(&memory, &context, c.alignment, c.rect, c.text);
    }
    const auto t2 = Clock::now();
    pageSeconds += std::chrono::duration<double>(t1 - t0).count();
    cellSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["cells_us"] = state.iterations() ? 1e6 * cellSeconds / state.iterations() : 0;
  state.counters["page_to_cells"] = cellSeconds > 0 ? pageSeconds / cellSeconds : 0;
}

BENCHMARK(BM_KeyMoveAgainstPageRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageRepaintAgainstCells)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
