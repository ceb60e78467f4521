// The chart of the printing benchmarks: a chart view of beads x beads on a hidden host window,
// random runs of 20 colours with marks, as charts have.
#pragma once

#include <memory>
#include <random>

#include "chart/stitch.h"
#include "graphics/ui_colors.h"
#include "platform/testing.h"
#include "window/window_registry.h"

namespace bench_chart {

class Host : public ZWin {
 public:
  Host() {
    SetKind(kKindTopLevel);
    SetLayoutRect(0, 0, 199, 199);
  }
};

// A chart view of beads x beads with random beads of 20 colours with marks.
struct Chart {
  std::unique_ptr<Host> host;
  std::unique_ptr<ZStitch> view;
  explicit Chart(int beads) {
    tavelo::platform::testing::Reset();
    CreateWindowRegistry();
    CreateTraceLog();
    ApplyUiColorScheme();
    host = std::make_unique<Host>();
    host->CreateDefault(nullptr, 0);
    view = std::make_unique<ZStitch>();
    view->Create(ZRect{0, 0, 199, 199}, host.get(), 7);
    view->Setup(2);
    view->SetPlaneDepths(8);
    view->NewImage(kBeadUnits * beads, kBeadUnits * beads, 24);
    view->m_info.fb2.chartKind = 16;
    std::mt19937 random(7316);
    constexpr int kColours = 20;
    COLORREF colours[kColours];
    for (int i = 0; i < kColours; ++i) {
      colours[i] = random() & 0xFFFFFF;
      ZStitchMark mark;
      int32_t row = 0;
      view->m_markTable.AssignFirstUnusedMark(colours[i], &mark, &row);
    }
    ZADIB* image = view->GetImage();
    for (int r = 0; r < beads; ++r)
      for (int c = 0; c < beads; ++c) {
        // Runs of a few beads, as charts have.
        const int i = static_cast<int>((c / (1 + random() % 6) + r) % (kColours + 1));
        for (int j = 0; j < 2; ++j)
          for (int k = 0; k < 2; ++k) {
            image->Plane(0)->SetPixel(2 * r + j, i ? colours[i - 1] : 0xFFFFFF, 2 * c + k);
            image->Plane(1)->SetPixel(2 * r + j, static_cast<uint32_t>(i), 2 * c + k);
          }
      }
  }
  ~Chart() {
    view.reset();
    host.reset();
    DeleteWindowRegistry();
    FreeTraceLog();
  }
};

}  // namespace bench_chart
