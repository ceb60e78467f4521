// Canvas input: the range-selection state machine as sequences of events against the state,
// the corners and what the notify target heard; the colour picker, the hand, the ruler marks,
// auto-scroll and the editing keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas_test_host.h"
#include "foundation/charset.h"

namespace {

using namespace canvas_test;

constexpr uint32_t kRed = 0x0000FF, kWhite = 0xFFFFFF;
constexpr int L = ZMouseEvent::kLeftButton, R = ZMouseEvent::kRightButton, M = ZMouseEvent::kMiddleButton;

class CanvasInputTest : public CanvasTest {
 protected:
  // Ruler mode 2 (the image at (24, 44)), a 40 x 30 image at zoom 4, cells of one pixel, every
  // pixel a colour of its own.
  void SetUp() override {
    CanvasTest::SetUp();
    MakeCanvas(400, 300, 2, 40, 30, 4);
    PaintPattern(7);
    canvas->SetTool(kToolRangeSelect, 0);
    Sent();
  }
  // The client point in the middle of image pixel (x, y).
  static int X(int x) { return 24 + 4 * x + 1; }
  static int Y(int y) { return 44 + 4 * y + 1; }

 public:
  struct Event {
    char kind;  // 'd' press, 'm' move, 'u' release, 'k' key (x is the key code)
    int button;
    int x, y;  // image pixels (or outside with 'o' coordinates in client pixels)
    uint16_t modifiers = 0;
    bool client = false;
  };

 protected:
  void Run(const std::vector<Event>& events) {
    uint16_t& held = m_held;
    for (const Event& e : events) {
      const int cx = e.client ? e.x : X(e.x), cy = e.client ? e.y : Y(e.y);
      const uint16_t bit = e.button == L ? ZMouseEvent::kLeft : e.button == R ? ZMouseEvent::kRight : ZMouseEvent::kMiddle;
      switch (e.kind) {
        case 'd':
          held |= bit;
          canvas->OnMouseDown(Mouse(e.button, cx, cy, held, e.modifiers));
          break;
        case 'm':
          canvas->OnMouseMove(Mouse(ZMouseEvent::kNoButton, cx, cy, held, e.modifiers));
          break;
        case 'u':
          held &= static_cast<uint16_t>(~bit);
          canvas->OnMouseUp(Mouse(e.button, cx, cy, held, e.modifiers));
          break;
        case 'k': {
          ZKeyPart key;
          key.keyCode = e.x;
          key.modifiers = e.modifiers;
          bool handled = false;
          canvas->OnKeyDown(key, &handled);
          break;
        }
      }
    }
  }
  std::string Corners() {
    return std::to_string(canvas->m_corner0.x) + "," + std::to_string(canvas->m_corner0.y) + "-" +
           std::to_string(canvas->m_corner1.x) + "," + std::to_string(canvas->m_corner1.y);
  }
  uint32_t ColourAt(int x, int y) { return canvas->GetPixelColor(x, y); }
  uint16_t m_held = 0;  // buttons held, across runs
};

struct Sequence {
  const char* what;
  std::vector<CanvasInputTest::Event> events;
  int state;
  const char* corners;
  std::vector<int> sent, posted;
};

TEST_F(CanvasInputTest, RangeSelectionStateMachine) {
  const std::vector<Sequence> table = {
      {"a click leaves nothing", {{'d', L, 5, 5}, {'u', L, 5, 5}}, 0, "0,0-0,0", {}, {}},
      {"a drag makes a selection", {{'d', L, 2, 3}, {'m', L, 4, 4}, {'m', L, 6, 5}, {'u', L, 6, 5}}, 2, "2,3-6,5", {}, {403}},
      {"dragged up and left, normalised", {{'d', L, 6, 5}, {'m', L, 4, 4}, {'u', L, 2, 3}}, 2, "2,3-6,5", {}, {403}},
      {"a press outside starts anew",
       {{'d', L, 2, 3}, {'m', L, 6, 5}, {'u', L, 6, 5}, {'d', L, 20, 20}, {'m', L, 22, 21}, {'u', L, 25, 22}},
       2, "20,20-25,22", {}, {403, 404, 403}},
      {"a press inside and a drag moves it",
       {{'d', L, 2, 3}, {'m', L, 6, 5}, {'u', L, 6, 5}, {'d', L, 3, 4}, {'m', L, 8, 6}, {'m', L, 13, 14}, {'u', L, 13, 14}},
       4, "12,13-16,15", {431}, {403}},
      {"Escape stamps the moved area",
       {{'d', L, 2, 3}, {'m', L, 6, 5}, {'u', L, 6, 5}, {'d', L, 3, 4}, {'m', L, 13, 14}, {'u', L, 13, 14}, {'k', 0, VK_ESCAPE, 0}},
       0, "0,0-0,0", {431, 431, 430}, {403, 404}},
      {"a press outside a floating selection stamps it",
       {{'d', L, 2, 3}, {'m', L, 6, 5}, {'u', L, 6, 5}, {'d', L, 3, 4}, {'m', L, 13, 14}, {'u', L, 13, 14}, {'d', L, 30, 2}, {'u', L, 30, 2}},
       0, "0,0-0,0", {431, 431, 430}, {403, 404}},
      {"Ctrl leaves the source and copies",
       {{'d', L, 2, 3}, {'m', L, 6, 5}, {'u', L, 6, 5}, {'d', L, 3, 4, ZMouseEvent::kCtrl}, {'m', L, 13, 14, ZMouseEvent::kCtrl},
        {'u', L, 13, 14}, {'k', 0, VK_RETURN, 0}},
       0, "0,0-0,0", {431, 430}, {403, 404}},
      {"a floating selection moved on", 
       {{'d', L, 2, 3}, {'m', L, 6, 5}, {'u', L, 6, 5}, {'d', L, 3, 4}, {'m', L, 13, 14}, {'u', L, 13, 14}, {'d', L, 13, 14}, {'m', L, 20, 10}, {'u', L, 20, 10}},
       4, "19,9-23,11", {431}, {403}},
      {"one pixel moved to the origin is stamped there",
       {{'d', L, 5, 5}, {'m', L, 5, 5}, {'u', L, 5, 5}, {'d', L, 5, 5}, {'m', L, 3, 3}, {'m', L, 0, 0}, {'u', L, 0, 0},
        {'k', 0, VK_ESCAPE, 0}},
       0, "0,0-0,0", {431, 431, 430}, {403, 404}},
      {"a press outside the image ends it", {{'d', L, 2, 3}, {'m', L, 6, 5}, {'u', L, 6, 5}, {'d', L, 390, 290, 0, true}}, 0, "0,0-0,0", {}, {403, 404}},
  };
  for (const Sequence& s : table) {
    SetUp();
    Run(s.events);
    EXPECT_EQ(canvas->m_selectionState, s.state) << s.what;
    EXPECT_EQ(Corners(), s.corners) << s.what;
    EXPECT_EQ(Sent(), s.sent) << s.what;
    EXPECT_EQ(Posted(), s.posted) << s.what;
    TearDown();
  }
}

TEST_F(CanvasInputTest, MovingClearsTheSourceAndStampingUndoesAsOneStep) {
  Run({{'d', L, 2, 3}, {'m', L, 6, 5}, {'u', L, 6, 5}, {'d', L, 3, 4}, {'m', L, 13, 14}, {'u', L, 13, 14}});
  // While it rests, the source is cleared and the destination still shows the image.
  EXPECT_EQ(ColourAt(2, 3), kWhite);
  EXPECT_EQ(canvas->GetPlane1Value(2, 3), 0u);
  EXPECT_EQ(ColourAt(12, 13), RGB(12, 13, 7));
  Run({{'k', 0, VK_ESCAPE, 0}});
  EXPECT_EQ(ColourAt(12, 13), RGB(2, 3, 7));
  EXPECT_EQ(ColourAt(16, 15), RGB(6, 5, 7));
  EXPECT_EQ(canvas->GetPlane1Value(12, 13), 3u);
  EXPECT_EQ(StrToUtf8(canvas->m_actionLabel), "Area Moved");
  canvas->Undo();
  EXPECT_EQ(ColourAt(2, 3), RGB(2, 3, 7));
  EXPECT_EQ(ColourAt(12, 13), RGB(12, 13, 7));
  canvas->Redo();
  EXPECT_EQ(ColourAt(2, 3), kWhite);
  EXPECT_EQ(ColourAt(12, 13), RGB(2, 3, 7));
}

TEST_F(CanvasInputTest, AOnePixelSelectionMovedToTheOriginArrives) {
  Run({{'d', L, 5, 5}, {'m', L, 5, 5}, {'u', L, 5, 5}, {'d', L, 5, 5}, {'m', L, 0, 0}, {'u', L, 0, 0}, {'k', 0, VK_ESCAPE, 0}});
  EXPECT_EQ(ColourAt(0, 0), RGB(5, 5, 7));
  EXPECT_EQ(ColourAt(5, 5), kWhite);
}

TEST_F(CanvasInputTest, ColourPicker) {
  for (int button : {L, R}) {
    SetUp();
    canvas->SetTool(kToolColourPicker, 0);
    EXPECT_EQ(Sent(), std::vector<int>{453});
    EXPECT_EQ(Posted(), std::vector<int>{404});  // the range selection ended
    Run({{'d', button, 7, 8}, {'u', button, 7, 8}});
    // The left pick goes back to the range selection, which starts without corners.
    EXPECT_EQ(Corners(), button == L ? "0,0-0,0" : "7,8-7,8");
    if (button == L) {
      // One pick, then back to the tool before.
      EXPECT_EQ(Sent(), std::vector<int>{453});
      EXPECT_EQ(canvas->m_activeTool, kToolRangeSelect);
    } else {
      EXPECT_EQ(Sent(), std::vector<int>{});
      EXPECT_EQ(canvas->m_activeTool, kToolColourPicker);
    }
    EXPECT_EQ(Posted(), std::vector<int>{402});
    uint32_t colour = 0, value = 0;
    canvas->GetValuesAtCursor(&colour, &value, nullptr);
    EXPECT_EQ(colour, RGB(7, 8, 7));
    EXPECT_EQ(value, 8u);
    TearDown();
  }
}

TEST_F(CanvasInputTest, ClickNotificationsAroundTheToolsAction) {
  // The single-cell tool moves its cell on the press: 10 comes before it acts, 11 after.
  canvas->m_displayFlags |= kDisplayClickNotify;
  canvas->SetTool(kToolSingleCell, 0);
  Posted();
  std::vector<std::string> seen;
  host->onCode = [&](int code) { seen.push_back(std::to_string(code) + "@" + Corners()); };
  Run({{'d', L, 7, 8}, {'u', L, 7, 8}});
  EXPECT_EQ(seen, (std::vector<std::string>{"10@0,0-0,0", "11@7,8-7,8", "13@7,8-7,8"}));
  host->onCode = nullptr;
  Sent();
  Run({{'d', R, 3, 3}, {'u', R, 3, 3}});
  EXPECT_EQ(Sent(), (std::vector<int>{20, 21, 23}));
  canvas->OnMouseDoubleClick(Mouse(L, X(3), Y(3)));
  canvas->OnMouseDoubleClick(Mouse(R, X(3), Y(3)));
  canvas->OnMouseWheel(Mouse(ZMouseEvent::kNoButton, X(3), Y(3)));
  EXPECT_EQ(Sent(), (std::vector<int>{12, 22}));
  EXPECT_EQ(Posted(), std::vector<int>{474});
  // Without click notifications none of them.
  canvas->m_displayFlags &= static_cast<uint16_t>(~kDisplayClickNotify);
  Run({{'d', L, 7, 8}, {'u', L, 7, 8}});
  canvas->OnMouseWheel(Mouse(ZMouseEvent::kNoButton, X(3), Y(3)));
  EXPECT_EQ(Sent(), std::vector<int>{});
  EXPECT_EQ(Posted(), std::vector<int>{});
}

TEST_F(CanvasInputTest, TheContextMenuOfTheRangeSelection) {
  canvas->SetContextMenu(ZStr("@<`1;Paste`205;Cut`203;>;@>"), 1, 1);
  T::WhenIdle([] {
    T::TypeKey(VK_DOWN);
    T::TypeKey(VK_DOWN);
    T::TypeKey(VK_RETURN);
  });
  Run({{'d', R, 10, 12}});
  EXPECT_FALSE(T::Stalled());
  EXPECT_EQ(Sent(), (std::vector<int>{411, 410}));
  EXPECT_EQ(canvas->m_chosenCommand, 203);
  EXPECT_EQ(canvas->m_contextMenuPoint.x, X(10));
  Run({{'u', R, 10, 12}});
  // Cancelled: 411 only, no command.
  T::WhenIdle([] { T::TypeKey(VK_ESCAPE); });
  Run({{'d', R, 10, 12}, {'u', R, 10, 12}});
  EXPECT_EQ(Sent(), std::vector<int>{411});
  EXPECT_EQ(canvas->m_chosenCommand, 0);
}

TEST_F(CanvasInputTest, CtrlShiftCDoesNothing) {
  Run({{'d', L, 2, 3}, {'m', L, 6, 5}, {'u', L, 6, 5}});
  canvas->m_displayFlags |= kDisplayEditingKeys;
  Posted();
  T::SetForeignClipboard(CF_UNICODETEXT, "", {'x', 0, 0, 0});
  Run({{'k', 0, 'C', 0, ZKeyPart::kCtrl | ZKeyPart::kShift}, {'k', 0, 'C', 0, ZKeyPart::kCtrl | ZKeyPart::kAlt}});
  EXPECT_EQ(Sent(), std::vector<int>{});
  EXPECT_FALSE(IsClipboardFormatAvailable(canvas->m_clipboardFormat));
  // Ctrl+C alone copies.
  Run({{'k', 0, 'C', 0, ZKeyPart::kCtrl}});
  EXPECT_EQ(Sent(), std::vector<int>{407});
  EXPECT_TRUE(IsClipboardFormatAvailable(canvas->m_clipboardFormat));
}

TEST_F(CanvasInputTest, RulerMarksToggle) {
  // The column ruler lies between the strip (y 0..19) and the image (y 44); the row ruler
  // left of x = 24.
  Run({{'d', L, X(7), 30, 0, true}, {'u', L, X(7), 30, 0, true}});
  EXPECT_EQ(canvas->m_columnMarks[7], 1);
  Run({{'d', L, 10, Y(4), 0, true}, {'u', L, 10, Y(4), 0, true}});
  EXPECT_EQ(canvas->m_rowMarks[4], 1);
  Run({{'d', L, X(7), 30, 0, true}, {'u', L, X(7), 30, 0, true}});
  EXPECT_EQ(canvas->m_columnMarks[7], 0);
  // Below the image (it ends at y 164) nothing toggles.
  Run({{'d', L, X(7), 200, 0, true}, {'u', L, X(7), 200, 0, true}});
  EXPECT_EQ(canvas->m_columnMarks[7], 0);
  for (int i = 0; i < canvas->m_columnMarkCount; ++i) EXPECT_EQ(canvas->m_columnMarks[i], 0) << i;
}

class CanvasScrollTest : public CanvasInputTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    MakeCanvas(400, 300, 2, 200, 150, 4);
    canvas->SetTool(kToolRangeSelect, 0);
    Sent();
  }
};

TEST_F(CanvasScrollTest, HandDragsWithTheRightAndTheMiddleButton) {
  canvas->SetHandDrag(true, true);
  for (int button : {R, M}) {
    canvas->SetScrollPositions(20, 20);
    Run({{'d', button, 30, 30}, {'m', button, 25, 27}});
    EXPECT_EQ(canvas->m_activeTool, kToolHand);
    // 20 screen pixels at zoom 4 are 5 image pixels.
    EXPECT_EQ(canvas->GetScrollOrigin().x, 25);
    EXPECT_EQ(canvas->GetScrollOrigin().y, 23);
    Run({{'u', button, 25, 27}});
    EXPECT_EQ(canvas->m_activeTool, kToolRangeSelect);
  }
  // Without the right-button drag the right button does not scroll; the middle one does.
  canvas->SetHandDrag(true, false);
  canvas->SetScrollPositions(20, 20);
  Run({{'d', R, 30, 30}, {'m', R, 25, 27}, {'u', R, 25, 27}});
  EXPECT_EQ(canvas->GetScrollOrigin().x, 20);
}

TEST_F(CanvasScrollTest, TheHandFollowsThePointerWithCellsOfTwoPixels) {
  MakeCanvas(400, 300, 2, 200, 150, 4, 2);
  canvas->SetTool(kToolHand, 0);
  canvas->SetScrollPositions(20, 20);
  // 16 screen pixels at zoom 4 are 4 image pixels: two cells.
  Run({{'d', L, 60, 80, 0, true}, {'m', L, 44, 64, 0, true}, {'u', L, 44, 64, 0, true}});
  EXPECT_EQ(canvas->GetScrollOrigin().x, 44);
  EXPECT_EQ(canvas->GetScrollOrigin().y, 44);
}

TEST_F(CanvasScrollTest, AutoScrollWhileARectangleIsDragged) {
  Run({{'d', L, 10, 10}, {'m', L, 20, 20}});
  // The pointer 10 pixels right of the view's image area: the slow rate.
  const int right = canvas->m_autoScroller.tracked.right;
  Run({{'m', L, right + 10, 100, 0, true}});
  ASSERT_TRUE(canvas->m_autoScroller.Running());
  EXPECT_EQ(canvas->m_autoScroller.directions, ZAutoScroller::kRight);
  const int before = canvas->GetScrollOrigin().x;
  T::AdvanceClock(399);
  T::RunUntilIdle();
  EXPECT_EQ(canvas->m_autoScroller.directions, ZAutoScroller::kRight);
  EXPECT_EQ(canvas->GetScrollOrigin().x, before);
  T::AdvanceClock(1);
  T::RunUntilIdle();
  EXPECT_GT(canvas->GetScrollOrigin().x, before);
  Run({{'u', L, right + 10, 100, 0, true}});
  EXPECT_FALSE(canvas->m_autoScroller.Running());
}

}  // namespace
