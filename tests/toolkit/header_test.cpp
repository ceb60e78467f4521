// The column header: edges and the columns they belong to, button columns that click only when
// released on them, width drags (live, never below 0, Esc back), items that drop their button,
// and columns that scroll with the rows.
#include "controls_test_util.h"
#include "toolkit/header.h"

using namespace controls_test;

namespace {

class HeaderTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 100, 100, 360, 120));
    header.SetColumnCount(3);
    header.SetItem(1, Str("Name"), 80, 1);
    header.SetItem(2, Str("Colour"), 100, 0);
    header.SetItem(3, Str("Count"), 60, 2);
    ASSERT_TRUE(header.Create(ZRect{0, 0, 299, 19}, &host, 12));
    T::RunUntilIdle();
  }
  // Where the header draws a column's left frame line.
  uint32_t Px(int x, int y = 10) { return Pixel(&header, x, y); }
  Host host;
  ZHeader header;
};

struct Hit {
  int x, column, edge, edgeX;
};

}  // namespace

TEST_F(HeaderTest, HitTestFindsColumnsAndTheirEdges) {
  const Hit table[] = {
      {0, 1, ZHeader::kEdgeLeft, 0},    {2, 1, ZHeader::kEdgeLeft, 0},   {3, 1, ZHeader::kEdgeNone, 0},
      {76, 1, ZHeader::kEdgeNone, 0},   {77, 1, ZHeader::kEdgeRight, 79}, {79, 1, ZHeader::kEdgeRight, 79},
      {80, 2, ZHeader::kEdgeLeft, 80},  {237, 3, ZHeader::kEdgeRight, 239}, {240, 0, ZHeader::kEdgeNone, 0},
  };
  for (const Hit& h : table) {
    int edge = -1, edgeX = -1;
    bool button = true;
    ZRect rect;
    EXPECT_EQ(header.HitTest(h.x, &edge, &edgeX, &button, &rect), h.column) << h.x;
    EXPECT_EQ(edge, h.edge) << h.x;
    EXPECT_EQ(edgeX, h.edgeX) << h.x;
    EXPECT_FALSE(button);
  }
  EXPECT_EQ(header.GetTotalWidth(), 240);
  // The outer edges offer no drag; the inner ones do.
  const std::pair<int, bool> drags[] = {{1, false}, {78, true}, {81, true}, {238, false}, {120, false}};
  for (const auto& [x, possible] : drags) {
    MoveTo(&header, x, 10);
    EXPECT_EQ((header.m_headerState & ZHeader::kDragPossible) != 0, possible) << x;
    EXPECT_EQ(T::CursorShape(), possible ? 32644u : kArrowShape) << x;
  }
}

TEST_F(HeaderTest, ButtonColumnClicksOnlyWhenReleasedOnIt) {
  header.SetButtonColumn(2);
  MoveTo(&header, 120, 10);
  EXPECT_EQ(T::CursorShape(), HandShape(kHandPoint));
  // Hovered, a button column takes slot 35; the others keep 30 and 31.
  EXPECT_EQ(Px(120, 3), Rgb(GetUiColor(35)));
  EXPECT_EQ(Px(40, 3), Rgb(GetUiColor(31)));
  PressAt(&header, 120, 10);
  EXPECT_EQ(Px(80, 10), Rgb(GetUiColor(61)));  // sunken
  DragTo(&header, 20, 10);
  EXPECT_EQ(Px(80, 10), Rgb(GetUiColor(64)));  // raised again off the column
  ReleaseAt(&header, 20, 10);
  EXPECT_TRUE(host.Take().empty());
  ClickAt(&header, 120, 10);
  EXPECT_EQ(host.Take(), (Notes{{12, kCodeHeaderClicked}}));
  // Setting the item again makes it a plain column.
  header.SetItem(2, Str("Colour"), 100, 0);
  header.Redraw();
  ClickAt(&header, 120, 10);
  EXPECT_TRUE(host.Take().empty());
  MoveTo(&header, 120, 10);
  EXPECT_EQ(Px(120, 3), Rgb(GetUiColor(31)));
  // Moving off the header lets it go.
  MoveTo(&header, 120, 40);
  EXPECT_NE(GetCapture(), header.m_hwnd);
}

TEST_F(HeaderTest, DraggingAnEdgeWidensLiveAndEscapePutsItBack) {
  PressAt(&header, 79, 10);
  DragTo(&header, 95, 10);  // arms
  EXPECT_TRUE(host.Take().empty());
  DragTo(&header, 109, 10);
  EXPECT_EQ(header.Item(1)->width, 110);
  EXPECT_EQ(host.Take(), (Notes{{12, kCodeHeaderWidth}}));
  EXPECT_EQ(header.m_drag.overlay, nullptr);  // columns set: live
  Key(VK_ESCAPE);
  EXPECT_EQ(header.Item(1)->width, 80);
  // The list laid its rows out by the dragged width: it hears of the way back too.
  EXPECT_EQ(host.Take(), (Notes{{12, kCodeHeaderWidth}}));
  ReleaseAt(&header, 109, 10);
  EXPECT_TRUE(host.Take().empty());
  // A drag from the left edge of column 2 resizes column 1.
  PressAt(&header, 81, 10);
  DragTo(&header, 85, 10);
  DragTo(&header, 110, 10);
  ReleaseAt(&header, 110, 10);
  EXPECT_EQ(header.Item(1)->width, 110);
  EXPECT_EQ(header.Item(2)->width, 100);
}

TEST_F(HeaderTest, AColumnIsNeverNarrowerThanNothing) {
  PressAt(&header, 79, 10);
  DragTo(&header, 70, 10);
  DragTo(&header, -30, 10);
  ReleaseAt(&header, -30, 10);
  EXPECT_EQ(header.Item(1)->width, 0);
  int edge = 0, edgeX = 0;
  bool button = false;
  ZRect rect;
  EXPECT_EQ(header.HitTest(0, &edge, &edgeX, &button, &rect), 2);
  EXPECT_EQ(rect.left, 0);
}

TEST_F(HeaderTest, ColumnsScrollWithTheRows) {
  header.SetHorizontalOffset(-50);
  header.Redraw();
  int edge = 0, edgeX = 0;
  bool button = false;
  ZRect rect;
  EXPECT_EQ(header.HitTest(0, &edge, &edgeX, &button, &rect), 1);
  EXPECT_EQ(rect.left, -50);
  EXPECT_EQ(rect.right, 29);
  EXPECT_EQ(header.HitTest(30, &edge, &edgeX, &button, &rect), 2);
  EXPECT_EQ(edge, ZHeader::kEdgeLeft);
  // Column 1's right frame line at 29, column 2's left at 30, column 3 from 130.
  EXPECT_EQ(Px(29), Rgb(GetUiColor(62)));
  EXPECT_EQ(Px(30), Rgb(GetUiColor(64)));
  EXPECT_EQ(Px(130), Rgb(GetUiColor(64)));
  EXPECT_EQ(Px(189), Rgb(GetUiColor(62)));
  // Past the last column: the strip's own fill, closed by a line at the bottom.
  EXPECT_EQ(Px(250), Rgb(GetUiColor(31)));
  EXPECT_EQ(Px(250, 19), Rgb(GetUiColor(62)));
}

TEST_F(HeaderTest, SortArrowPointsTheSortedWay) {
  header.SetButtonColumn(1);
  header.SetSortedColumn(1);
  header.Item(1)->SetSortState(ZHeaderItem::kSortAscending);
  header.Redraw();
  // The 7 x 7 arrow box ends 4 pixels inside the right edge (79 - 4 = 75), rows 6 to 12.
  auto ink = [&](int y) {
    int n = 0;
    for (int x = 69; x <= 75; ++x) n += Px(x, y) == Rgb(GetUiColor(60));
    return n;
  };
  EXPECT_LT(ink(7), ink(11));  // up: narrow at the top
  header.Item(1)->SetSortState(ZHeaderItem::kSortDescending);
  header.Redraw();
  EXPECT_GT(ink(7), ink(11));
  EXPECT_EQ(Px(68, 3), Rgb(GetUiColor(30)));
}
