// The colour list: sorts by hue (greys first), by count, by numeric and plain text; its undo
// stack of whole-list snapshots; deleting with and without a current row; rows stored only
// inside the store; and the swatches by pixels, with and without a header.
#include <set>
#include <string>
#include <vector>

#include "controls_test_util.h"
#include "toolkit/color_list.h"
#include "toolkit/header.h"
#include "toolkit_test_util.h"

using namespace controls_test;
using toolkit_test::Readable;

namespace {

ZLBItem_Col Row(const char* text, COLORREF colour, int count = 0) {
  ZLBItem_Col row;
  row.m_rowText = Str(text);
  row.m_colour = colour;
  row.m_count = count;
  return row;
}

bool Add(ZListBox_Col& list, const ZLBItem_Col& row, bool relayout = false) {
  return list.AppendItem(&row, relayout, 0);
}

class ColorListTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_TRUE(MakeHost(host, 100, 100, 420, 320));
    ASSERT_TRUE(list.Create(ZRect{10, 10, 309, 209}, &host, 50));
  }
  void WithColumns() {
    ASSERT_TRUE(list.CreateHeader(3));
    list.SetColumn(0, 1, Str("Color"), 60);
    list.SetColumn(1, 2, Str("Name"), 120);
    list.SetColumn(2, 3, Str("Count"), 60);
    list.SetColumnKind(1, ZLBClass::kColumnColour);
    list.SetColumnKind(3, ZLBClass::kColumnCount);
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (int r = 1; r <= list.RowCount(); ++r) out.push_back(Readable(list.GetRow(r)->m_rowText));
    return out;
  }
  Host host;
  ZListBox_Col list;
};

}  // namespace

TEST_F(ColorListTest, HueSortPutsGreysFirstThenRisingHue) {
  WithColumns();
  const std::pair<const char*, COLORREF> colours[] = {
      {"blue", RGB(0, 0, 255)},   {"white", RGB(255, 255, 255)}, {"red", RGB(255, 0, 0)},
      {"black", RGB(0, 0, 0)},    {"green", RGB(0, 160, 0)},     {"grey", RGB(128, 128, 128)},
      {"yellow", RGB(255, 255, 0)},
  };
  for (const auto& [name, colour] : colours) Add(list, Row((std::string("\n") + name).c_str(), colour));
  list.Sort(1, ZLBClass::kSortAscending, 0);
  const std::vector<std::string> got = Texts();
  EXPECT_EQ(std::set<std::string>(got.begin(), got.begin() + 3), (std::set<std::string>{"\nwhite", "\nblack", "\ngrey"}));
  EXPECT_EQ(std::vector<std::string>(got.begin() + 3, got.end()),
            (std::vector<std::string>{"\nred", "\nyellow", "\ngreen", "\nblue"}));
  double r, g, b;
  ColorToUnitRgb(&r, &g, &b, RGB(255, 51, 0));
  EXPECT_DOUBLE_EQ(r, 1.0);
  EXPECT_DOUBLE_EQ(g, 0.2);
  EXPECT_DOUBLE_EQ(b, 0.0);
}

TEST_F(ColorListTest, CountNumericAndTextSorts) {
  WithColumns();
  list.SetColumnKind(2, ZLBClass::kColumnNumeric);
  Add(list, Row("\n10\n", 0, 5));
  Add(list, Row("\n9\n", 0, 50));
  Add(list, Row("\n 100\n", 0, 1));
  list.Sort(3, ZLBClass::kSortDescending, 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"\n9\n", "\n10\n", "\n 100\n"}));
  // As numbers nine comes before ten; as text ten before nine.
  list.Sort(2, ZLBClass::kSortAscending, 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"\n9\n", "\n10\n", "\n 100\n"}));
  list.SetColumnKind(2, ZLBClass::kColumnText);
  list.Sort(2, ZLBClass::kSortAscending, 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"\n 100\n", "\n10\n", "\n9\n"}));
  // The rows' own order compares the whole texts.
  EXPECT_LT(Row("a\nz", 0).Compare(Row("b\na", 0), 2, false), 0);
}

TEST_F(ColorListTest, UndoRestoresTheListAsItWasAtTheReset) {
  Add(list, Row("first", RGB(1, 2, 3)));
  list.SelectItem(1, ZLBClass::kSelectAlone, false);
  list.m_undo.Reset();
  EXPECT_EQ(list.m_undo.m_history.Count(), 1);
  ASSERT_TRUE(list.AddRowRecorded(Row("second", RGB(4, 5, 6)), true));
  ASSERT_TRUE(list.AddRowRecorded(Row("third", RGB(7, 8, 9)), true));
  list.SelectItem(3, ZLBClass::kSelectAlone, false);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(list.StepHistory(false));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(list.StepHistory(false));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"first"}));
  EXPECT_FALSE(list.StepHistory(false));
  // No row is chosen or highlighted after the restore.
  int row = -1;
  EXPECT_FALSE(list.GetSelection(&row));
  EXPECT_EQ(list.GetRow(1)->m_selected, 0);
  EXPECT_EQ(list.GetRow(1)->m_colour, RGB(1, 2, 3));
  EXPECT_TRUE(list.StepHistory(true));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(list.GetRow(2)->m_colour, RGB(4, 5, 6));
  EXPECT_EQ(list.m_extentHeight, 22 * 3 + 2);
}

TEST_F(ColorListTest, DeletingAndClearingRecordTheirSteps) {
  for (const char* t : {"a", "b", "c"}) Add(list, Row(t, 0));
  list.m_undo.Reset();
  // No current row: nothing goes, a snapshot of the same rows is pushed all the same.
  EXPECT_FALSE(list.DeleteCurrent());
  EXPECT_EQ(list.m_undo.m_history.Count(), 2);
  list.SelectItem(2, ZLBClass::kSelectAlone, false);
  EXPECT_TRUE(list.DeleteCurrent());
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(list.m_undo.m_history.Count(), 3);
  list.ClearAll();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(list.m_undo.m_history.Count(), 4);
  EXPECT_TRUE(list.StepHistory(false));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "c"}));
  // Plain list operations record nothing.
  Add(list, Row("d", 0));
  EXPECT_EQ(list.m_undo.m_history.Count(), 4);
  // A row outside the store is refused, and so is no row at all.
  const ZLBItem_Col far = Row("far", 0);
  EXPECT_FALSE(list.StoreItem(list.GetCapacity() + 1, &far, 0));
  EXPECT_FALSE(list.StoreItem(0, &far, 0));
  EXPECT_FALSE(list.StoreItem(1, nullptr, 0));
  EXPECT_EQ(list.RowCount(), 3);
}

TEST_F(ColorListTest, SwatchesWithAndWithoutAHeader) {
  Add(list, Row("Plain row", RGB(200, 30, 40)), true);
  T::RunUntilIdle();
  // Without a header: the swatch from (3, 2) to (31, 19), framed in black.
  EXPECT_EQ(Pixel(&list, 10, 10), Rgb(RGB(200, 30, 40)));
  EXPECT_EQ(Pixel(&list, 3, 10), 0u);
  EXPECT_EQ(Pixel(&list, 31, 10), 0u);
  EXPECT_EQ(Pixel(&list, 10, 2), 0u);
  EXPECT_EQ(Pixel(&list, 10, 19), 0u);
  EXPECT_EQ(Pixel(&list, 32, 10), Rgb(GetUiColor(41)));

  ZListBox_Col columns;
  ASSERT_TRUE(columns.Create(ZRect{10, 10, 309, 209}, &host, 51));
  ASSERT_TRUE(columns.CreateHeader(2));
  columns.SetColumn(1, 1, Str("Name"), 100);
  columns.SetColumn(0, 2, Str("Color"), 50);
  columns.SetColumnKind(2, ZLBClass::kColumnColour);
  Add(columns, Row("Delica 001\n", RGB(10, 120, 230)), true);
  T::RunUntilIdle();
  // Column 2 starts one pixel after column 1's end (3 + 100): its swatch from 104 + 5 to
  // 154 - 5, rows 3 to 18 below the header.
  ZRect first;
  ASSERT_TRUE(columns.RowRect(1, &first));
  const int top = first.top;
  EXPECT_EQ(top, 20);
  EXPECT_EQ(Pixel(&columns, 109, top + 3), 0u);
  EXPECT_EQ(Pixel(&columns, 120, top + 10), Rgb(RGB(10, 120, 230)));
  EXPECT_EQ(Pixel(&columns, 149, top + 10), 0u);
  EXPECT_EQ(Pixel(&columns, 150, top + 10), Rgb(GetUiColor(41)));
  EXPECT_EQ(Pixel(&columns, 120, top + 18), 0u);
}
