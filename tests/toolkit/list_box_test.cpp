// The list base and the text list: keys that wrap and page, code 3 at once for keys and at the
// release for clicks, rows dragged to a new place, double clicks, the context menu's command,
// header clicks that sort, the scroll height, a long list scrolled to its end, fields drawn
// into their columns, text order, key lookups, and the line and brush pictures by pixels.
#include <algorithm>
#include <string>
#include <vector>

#include "app_descriptions.h"
#include "controls_test_util.h"
#include "toolkit/header.h"
#include "toolkit/list_box.h"
#include "toolkit/menu.h"
#include "toolkit/scroll_bar.h"
#include "toolkit_test_util.h"

using namespace controls_test;
using toolkit_test::Readable;

namespace {

constexpr int kListId = 77;

class ListTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 100, 100, 420, 320));
  }
  // A list of n rows "Row k" with the keys "key k", 300 x 200 at (10, 10).
  void Make(ZListBox& list, int n, int columns = 0) {
    ASSERT_TRUE(list.Create(ZRect{10, 10, 309, 209}, &host, kListId));
    if (columns) {
      ASSERT_TRUE(list.CreateHeader(columns));
    }
    for (int k = 1; k <= n; ++k) {
      const std::string row = "Row " + std::to_string(k), key = "key " + std::to_string(k);
      ASSERT_TRUE(list.AddTextItem(Str(row.c_str()), Str(key.c_str())));
    }
    list.UpdateLayout();
    list.Redraw();
    T::RunUntilIdle();
    host.Take();
  }
  // The inner point of a row's middle.
  static ZPoint RowPoint(ZLBClass& list, int row) {
    ZRect r;
    EXPECT_TRUE(list.RowRect(row, &r)) << row;
    return ZPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void ClickRow(ZLBClass& list, int row) {
    const ZPoint p = RowPoint(list, row);
    ClickAt(&list, p.x, p.y);
  }
  std::vector<std::string> RowTexts(ZListBox& list) {
    std::vector<std::string> out;
    for (int r = 1; r <= list.RowCount(); ++r) out.push_back(Readable(list.GetItem(r)->m_rowText));
    return out;
  }
  Host host;
};

}  // namespace

TEST_F(ListTest, KeysMoveTheCurrentRowAndReportAtOnce) {
  ZListBox list;
  Make(list, 12);
  list.Focus();
  struct Case {
    int current;  // -1: none
    UINT key;
    int expected;
  };
  const Case cases[] = {
      {12, VK_DOWN, 1},  {1, VK_UP, 12},    {5, VK_DOWN, 6},  {5, VK_UP, 4},   {-1, VK_DOWN, 12}, {-1, VK_UP, 12},
      {3, VK_PRIOR, 1},  {1, VK_PRIOR, 12}, {8, VK_PRIOR, 3}, {6, VK_PRIOR, 1}, {-1, VK_PRIOR, 1}, {3, VK_NEXT, 8},
      {10, VK_NEXT, 12}, {12, VK_NEXT, 1},  {-1, VK_NEXT, 5}, {7, VK_HOME, 1}, {7, VK_END, 12},
  };
  for (const Case& c : cases) {
    list.SetRowSelected(-1, false);
    list.m_currentRow = c.current;
    host.Take();
    Key(c.key);
    EXPECT_EQ(list.GetCurrentRow(), c.expected) << c.current << " key " << c.key;
    EXPECT_EQ(host.Take(), (Notes{{kListId, kCodeRowChosen}})) << c.current << " key " << c.key;
  }
  // Only the current row is selected.
  int selected = 0;
  for (int r = 1; r <= 12; ++r) selected += list.GetItem(r)->m_selected;
  EXPECT_EQ(selected, 1);
  // A caller's selection with notify reports at once too; without, nothing.
  list.SelectItem(4, ZLBClass::kSelectAlone, true);
  T::RunUntilIdle();
  EXPECT_EQ(host.Take(), (Notes{{kListId, kCodeRowChosen}}));
  list.SelectItem(99, ZLBClass::kSelectAlone, false);  // past the end: the last row
  T::RunUntilIdle();
  EXPECT_EQ(list.GetCurrentRow(), 12);
  EXPECT_TRUE(host.Take().empty());
}

TEST_F(ListTest, AClickChoosesOnThePressAndReportsAtTheRelease) {
  ZListBox list;
  Make(list, 5);
  const ZPoint p = RowPoint(list, 3);
  PressAt(&list, p.x, p.y);
  EXPECT_EQ(list.GetCurrentRow(), 3);
  EXPECT_TRUE(host.Take().empty());
  ReleaseAt(&list, p.x, p.y);
  EXPECT_EQ(host.Take(), (Notes{{kListId, kCodeRowChosen}}));
  int row = 0;
  EXPECT_TRUE(list.GetSelection(&row));
  EXPECT_EQ(row, 3);
  EXPECT_EQ(Readable(list.GetCurrentItem()->m_rowText), "Row 3");
  // A second click at once is a double click: code 5 at its release.
  ClickRow(list, 3);
  EXPECT_EQ(host.Take(), (Notes{{kListId, kCodeListDoubleClick}}));
  // A press below the rows chooses nothing.
  T::AdvanceClock(1000);
  ClickAt(&list, 50, 190);
  EXPECT_TRUE(host.Take().empty());
  EXPECT_EQ(list.GetCurrentRow(), 3);
}

TEST_F(ListTest, HoverChoosesAndTheReleaseReports) {
  ZListBox list;
  list.m_modeBits |= ZLBClass::kHoverSelect;
  Make(list, 5);
  const ZPoint p = RowPoint(list, 2);
  MoveTo(&list, p.x, p.y);
  EXPECT_EQ(list.GetCurrentRow(), 2);
  EXPECT_TRUE(host.Take().empty());
  ClickRow(list, 4);
  EXPECT_EQ(list.GetCurrentRow(), 4);
  EXPECT_EQ(host.Take(), (Notes{{kListId, kCodeRowChosen}}));
}

TEST_F(ListTest, RowsDraggedToANewPlace) {
  struct Case {
    int from, to;  // to 0: below the last row
    bool reported;
  };
  const Case cases[] = {{2, 2, false}, {2, 3, false}, {2, 5, true}, {4, 1, true}, {3, 0, true}, {6, 0, false}};
  for (const Case& c : cases) {
    ZListBox list;
    list.m_modeBits |= ZLBClass::kDragReorder;
    Make(list, 6);
    T::AdvanceClock(1000);
    const ZPoint from = RowPoint(list, c.from);
    PressAt(&list, from.x, from.y);
    const ZPoint to = c.to ? RowPoint(list, c.to) : ZPoint{from.x, 6 * 22 + 10};
    DragTo(&list, to.x, (from.y + to.y) / 2);
    DragTo(&list, to.x, to.y);
    EXPECT_EQ(list.m_dropRow, c.to);
    ReleaseAt(&list, to.x, to.y);
    const Notes notes = host.Take();
    if (c.reported) {
      EXPECT_EQ(notes, (Notes{{kListId, kCodeRowDropped}})) << c.from << " to " << c.to;
      EXPECT_EQ(list.DropResult(), c.to);
    } else {
      // The press's choice is all that is told.
      EXPECT_EQ(notes, (Notes{{kListId, kCodeRowChosen}})) << c.from << " to " << c.to;
    }
    EXPECT_EQ(list.m_dropRow, -1);
    EXPECT_NE(GetCapture(), list.m_hwnd);
  }
}

TEST_F(ListTest, ContextCommandThroughTheMenu) {
  ZListBox list;
  Make(list, 4);
  list.SetContextMenu(Str(app_descriptions::kColourListContextMenu));
  T::WhenIdle([] {
    ASSERT_NE(ZMenu::TrackingMenu(), nullptr);
    T::TypeKey(VK_DOWN);
    T::TypeKey(VK_DOWN);
    T::TypeKey(VK_RETURN);
  });
  const ZPoint p = RowPoint(list, 2);
  const POINT s = At(&list, p.x, p.y);
  T::PressButton(VK_RBUTTON, s.x, s.y);
  T::RunUntilIdle();
  T::ReleaseButton(VK_RBUTTON, s.x, s.y);
  T::RunUntilIdle();
  EXPECT_EQ(list.GetCurrentRow(), 2);
  EXPECT_EQ(list.ChosenCommand(), 702);
  // The menu tells its owner's frame of its own tracking too; the list told the command.
  auto fromList = [&] {
    Notes out;
    for (const auto& n : host.Take())
      if (n.first == kListId) out.push_back(n);
    return out;
  };
  EXPECT_EQ(fromList(), (Notes{{kListId, kCodeListCommand}}));
  // An empty description takes the menu away.
  list.SetContextMenu(ZStr());
  EXPECT_EQ(list.m_menuNumber, 0);
  T::PressButton(VK_RBUTTON, s.x, s.y);
  T::ReleaseButton(VK_RBUTTON, s.x, s.y);
  T::RunUntilIdle();
  EXPECT_EQ(ZMenu::OpenLevelCount(), 0);
  EXPECT_TRUE(fromList().empty());
}

TEST_F(ListTest, HeaderClicksSortUpThenDownAndTheCurrentRowFollowsItsItem) {
  ZListBox list;
  ASSERT_TRUE(list.Create(ZRect{10, 10, 309, 209}, &host, kListId));
  ASSERT_TRUE(list.CreateHeader(2));
  list.SetColumn(1, 1, Str("Name"), 120);
  list.SetColumn(2, 2, Str("Value"), 80);
  list.SetColumnClickable(2);
  for (const char* row : {"b\n9", "a\n10", "c\n2"}) list.AddTextItem(Str(row), ZStr());
  list.UpdateLayout();
  T::RunUntilIdle();
  list.SelectItem(1, ZLBClass::kSelectAlone, false);  // "b"
  ZHeader* header = list.Header();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Id(), kListHeaderId);
  EXPECT_EQ(header->GetRectInParent().bottom - header->GetRectInParent().top + 1, 20);
  ClickAt(header, 150, 10);
  // As text "10" comes before "2" and "9".
  EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"a\n10", "c\n2", "b\n9"}));
  EXPECT_EQ(header->Item(2)->SortState(), ZHeaderItem::kSortAscending);
  EXPECT_EQ(header->SortedColumn(), 2);
  // The current row still names "b", highlighted where it went.
  EXPECT_EQ(list.GetCurrentRow(), 3);
  EXPECT_EQ(Readable(list.GetCurrentItem()->m_rowText), "b\n9");
  EXPECT_EQ(list.GetItem(3)->m_selected, 1);
  T::AdvanceClock(1000);
  ClickAt(header, 150, 10);
  EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"b\n9", "c\n2", "a\n10"}));
  EXPECT_EQ(header->Item(2)->SortState(), ZHeaderItem::kSortDescending);
  EXPECT_EQ(list.GetCurrentRow(), 1);
  // A plain column does not sort.
  T::AdvanceClock(1000);
  ClickAt(header, 30, 10);
  EXPECT_EQ(RowTexts(list), (std::vector<std::string>{"b\n9", "c\n2", "a\n10"}));
  // Nothing of the header's own reaches the list's owner.
  EXPECT_TRUE(host.Take().empty());
  // Rows compare field against field: "ten" sorts before "nine" as text, after it as number.
  ZListBoxItem ten(Str("x\n10"), ZStr()), nine(Str("x\n9"), ZStr());
  EXPECT_LT(ten.Compare(nine, 2, false), 0);
  EXPECT_EQ(ten.Compare(nine, 1, false), 0);
  EXPECT_EQ(ten.Compare(nine, 3, false), 0);  // both fields missing
}

TEST_F(ListTest, ColumnsUnderThePointerFollowTheHeaderWhenScrolled) {
  ZListBox list;
  ASSERT_TRUE(list.Create(ZRect{10, 10, 309, 209}, &host, kListId));
  ASSERT_TRUE(list.CreateHeader(3));
  for (int k = 1; k <= 3; ++k) list.SetColumn(1, k, Str("C"), 200);
  list.AddTextItem(Str("a\nb\nc"), ZStr());
  list.UpdateLayout();
  ASSERT_NE(list.m_horizontalBar, nullptr);
  EXPECT_EQ(list.ColumnAt(199), 1);
  EXPECT_EQ(list.ColumnAt(200), 2);
  list.m_horizontalBar->SetPosition(50, true);
  T::RunUntilIdle();
  EXPECT_EQ(list.Header()->HorizontalOffset(), -50);
  // Where the header draws column 2 (from 150), the list finds it too.
  EXPECT_EQ(list.ColumnAt(149), 1);
  EXPECT_EQ(list.ColumnAt(150), 2);
  EXPECT_EQ(list.ColumnAt(549), 3);
  EXPECT_EQ(list.ColumnAt(550), 0);
}

TEST_F(ListTest, ScrollHeightAndALongListScrolledToItsEnd) {
  for (int n : {0, 1, 7}) {
    ZListBox list;
    Make(list, n);
    EXPECT_EQ(list.m_extentHeight, 22 * (n + 1) + 2) << n;
  }
  ZListBox list;
  Make(list, 5000);
  list.Focus();
  Key(VK_END);
  EXPECT_EQ(list.GetCurrentRow(), 5000);
  ZRect last;
  ASSERT_TRUE(list.RowRect(5000, &last));
  // The last row is the last full row of the page.
  EXPECT_LE(last.bottom, list.m_viewHeight - 1);
  EXPECT_GT(last.bottom + 22, list.m_viewHeight - 1);
  EXPECT_EQ(Pixel(&list, 250, last.top + 5), Rgb(GetUiColor(43)));
  // The empty line below it shows the background of the area past the rows.
  Key(VK_HOME);
  EXPECT_EQ(list.FirstVisibleRow(), 1);
  EXPECT_EQ(list.m_verticalBar->Position(), 0);
}

TEST_F(ListTest, FieldsFillTheirColumns) {
  // Ink (dark text pixels) per header column of the first row.
  auto inkIn = [&](ZListBox& list, int left, int right) {
    ZRect r;
    EXPECT_TRUE(list.RowRect(1, &r));
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = left; x <= right; ++x) n += Pixel(&list, x, y) < 0x606060;
    return n;
  };
  struct Case {
    int columns;
    std::vector<bool> inked;
  };
  const Case cases[] = {{3, {true, true, true}}, {2, {true, true, false}}, {4, {true, true, true, false}}};
  for (const Case& c : cases) {
    ZListBox list;
    ASSERT_TRUE(list.Create(ZRect{10, 10, 409, 209}, &host, kListId));
    ASSERT_TRUE(list.CreateHeader(c.columns));
    for (int k = 1; k <= c.columns; ++k) list.SetColumn(1, k, Str("C"), 90);
    list.AddTextItem(Str("One\nTwo\nThree"), ZStr());
    list.UpdateLayout();
    list.Redraw();
    T::RunUntilIdle();
    for (int k = 0; k < c.columns; ++k)
      EXPECT_EQ(inkIn(list, 90 * k + 6, 90 * k + 86) > 0, c.inked[static_cast<size_t>(k)]) << c.columns << " " << k;
    // Nothing is drawn past the columns.
    EXPECT_EQ(inkIn(list, 90 * c.columns + 4, 380), 0);
  }
}

TEST_F(ListTest, KeyTextLookups) {
  ZListBox list;
  Make(list, 6);
  EXPECT_EQ(list.SelectByKeyText(Str("key 6")), 6);
  EXPECT_EQ(list.GetCurrentRow(), 6);
  EXPECT_EQ(list.SelectByKeyText(Str("key 2")), 2);
  EXPECT_EQ(list.SelectByKeyText(Str("KEY 3")), 0);  // exact
  EXPECT_EQ(list.GetCurrentRow(), 2);
  T::RunUntilIdle();
  EXPECT_TRUE(host.Take().empty());
  // Without a header and with a display separator only the part before it shows.
  list.SetDisplaySeparator('|', kCodeAnsi);
  list.Clear(true);
  list.AddTextItem(Str("Shown|hidden part that would reach the right edge of the list"), ZStr());
  list.UpdateLayout();
  list.Redraw();
  T::RunUntilIdle();
  int ink = 0;
  for (int y = 2; y < 20; ++y)
    for (int x = 100; x < 280; ++x) ink += Pixel(&list, x, y) < 0x606060;
  EXPECT_EQ(ink, 0);
}

TEST_F(ListTest, LineStyleSquaresAndBrushShapesByPixels) {
  ZListBox_LineStyle lines;
  ASSERT_TRUE(lines.Create(ZRect{10, 10, 209, 109}, &host, 1));
  lines.AddTextItem(Str("1100"), ZStr());
  lines.UpdateLayout();
  lines.Redraw();
  T::RunUntilIdle();
  // One row of 22: the cell is 22 high, its squares 8 wide from x = 3 + 3, centred: y 7 to 14.
  const int y = 10;
  std::vector<uint32_t> along;
  for (int k = 0; k < 4; ++k) along.push_back(Pixel(&lines, 6 + 8 * k + 4, y));
  EXPECT_EQ(along, (std::vector<uint32_t>{Rgb(GetUiColor(60)), Rgb(GetUiColor(60)), Rgb(GetUiColor(64)),
                                          Rgb(GetUiColor(64))}));
  EXPECT_EQ(Pixel(&lines, 6 + 16, 7), Rgb(GetUiColor(60)));  // a square's frame
  EXPECT_EQ(Pixel(&lines, 5, 10), Rgb(GetUiColor(64)));      // the pattern's frame

  ZListBox_BrushStyle brushes;
  ASSERT_TRUE(brushes.Create(ZRect{10, 120, 209, 219}, &host, 2));
  brushes.SetRowHeight(25);
  brushes.AddTextItem(Str("E010"), ZStr());
  brushes.AddTextItem(Str("R5"), ZStr());
  brushes.AddTextItem(Str("R003"), ZStr());
  brushes.UpdateLayout();
  brushes.Redraw();
  T::RunUntilIdle();
  // The cell of row 1 runs from x 3 to the row's right edge and y 0 to 24: the 10 x 10 ellipse
  // sits in its middle.
  ZRect r;
  ASSERT_TRUE(brushes.RowRect(1, &r));
  const int cellLeft = 3, cellRight = r.right, cellTop = 0, cellBottom = 24;
  const int x0 = cellLeft + 4 + (cellRight - cellLeft + 1 - 8 - 10) / 2;
  const int y0 = cellTop + 4 + (cellBottom - cellTop + 1 - 8 - 10) / 2;
  int inked = 0, minX = 9999, maxX = -1, minY = 9999, maxY = -1;
  for (int yy = 0; yy < 24; ++yy)
    for (int xx = 0; xx < r.right; ++xx)
      if (Pixel(&brushes, xx, yy) == Rgb(GetUiColor(60))) {
        ++inked;
        minX = std::min(minX, xx), maxX = std::max(maxX, xx), minY = std::min(minY, yy), maxY = std::max(maxY, yy);
      }
  EXPECT_EQ(minX, x0);
  EXPECT_EQ(maxX, x0 + 9);
  EXPECT_EQ(minY, y0);
  EXPECT_EQ(maxY, y0 + 9);
  EXPECT_GT(inked, 60);
  EXPECT_LT(inked, 100);
  // "R5" is too short to draw; "R003" fills exactly 3 x 3.
  int second = 0, third = 0;
  for (int yy = 25; yy < 50; ++yy)
    for (int xx = 0; xx < r.right; ++xx) second += Pixel(&brushes, xx, yy) == Rgb(GetUiColor(60));
  for (int yy = 50; yy < 74; ++yy)
    for (int xx = 0; xx < r.right; ++xx) third += Pixel(&brushes, xx, yy) == Rgb(GetUiColor(60));
  EXPECT_EQ(second, 0);
  EXPECT_EQ(third, 9);
}
