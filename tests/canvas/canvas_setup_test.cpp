// Canvas set-up: ruler modes and margins, plane depths, snap modes and steps, offset layouts,
// and the scroll-bar commands the canvas keeps to itself.
#include <gtest/gtest.h>

#include <vector>

#include "canvas_test_host.h"

namespace {

using namespace canvas_test;

class CanvasSetupTest : public CanvasTest {};

TEST_F(CanvasSetupTest, RulerModesSetTheMargins) {
  MakeCanvas(200, 150, 0, 10, 10, 1);
  struct Case {
    int mode, left, top;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 24}, Case{2, 24, 44}}) {
    canvas->SetRulerMode(c.mode);
    EXPECT_EQ(canvas->RulerMode(), c.mode);
    EXPECT_EQ(canvas->m_marginLeft, c.left) << c.mode;
    EXPECT_EQ(canvas->m_marginTop, c.top) << c.mode;
  }
}

TEST_F(CanvasSetupTest, PlaneDepthsAndSnapSettings) {
  MakeCanvas(200, 150, 0, 10, 10, 1, 1, false);
  EXPECT_EQ(canvas->Holder()->m_mask, 1);
  canvas->SetPlaneDepths(0);
  EXPECT_EQ(canvas->Holder()->m_mask, 3);
  canvas->SetPlaneDepths(8);
  EXPECT_EQ(canvas->Holder()->m_mask, 7);
  EXPECT_EQ(canvas->Holder()->m_plane1Depth, 8);
  canvas->NewImage(4, 4, 24);
  EXPECT_NE(canvas->GetImage()->PixelPlane(2), nullptr);

  struct Steps {
    double x, y, expectX, expectY;
  };
  const Steps steps[] = {{0.5, 0, 0.5, 0.5}, {0, 2, 0.5, 0.5}, {2, 3, 2, 3}, {-1, 5, 2, 3}, {4, -1, 4, 4}};
  for (const Steps& s : steps) {
    canvas->SetSnapSteps(s.x, s.y);
    EXPECT_EQ(canvas->m_snapSteps[0], s.expectX) << s.x << "," << s.y;
    EXPECT_EQ(canvas->m_snapSteps[1], s.expectY) << s.x << "," << s.y;
  }
  canvas->SetSnapMode(2);
  EXPECT_EQ(canvas->SnapMode(), 2);
  canvas->SetSnapMode(3);
  EXPECT_EQ(canvas->SnapMode(), 2);
  // Layouts: any positive value turns the offset on and keeps the parity; 0 resets both.
  canvas->SetLayoutParity(1);
  canvas->SetOffsetLayout(2);
  EXPECT_TRUE(canvas->m_viewFlags & kViewOffsetLayout);
  EXPECT_EQ(canvas->m_layoutParity, 1);
  canvas->SetOffsetLayout(-1);
  EXPECT_EQ(canvas->m_offsetLayout, 2);
  canvas->SetOffsetLayout(0);
  EXPECT_FALSE(canvas->m_viewFlags & kViewOffsetLayout);
  EXPECT_EQ(canvas->m_layoutParity, 0);
}

TEST_F(CanvasSetupTest, TheCanvasKeepsItsOwnScrollBarCommands) {
  MakeCanvas(200, 150, 0, 100, 100, 4);
  // A bar already at its end: the frame would pass it on as 401 to 404, which the notify
  // target reads as the canvas's own picks and selections.
  for (uint16_t bar : {21011, 21012})
    for (uint16_t code : {410, 411}) SendMessageA(canvas->Handle(), WM_COMMAND, MAKEWPARAM(bar, code), 0);
  EXPECT_EQ(Sent(), std::vector<int>{});
  EXPECT_EQ(Posted(), std::vector<int>{});
}

}  // namespace
