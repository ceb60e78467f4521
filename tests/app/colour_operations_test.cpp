// The used-colour list and the colour operations with the chart model: rows and their texts, a
// colour change undone and redone as one step across the image, the lines, the list and the
// mark table, combining, deleting, the Redo limit, the rebuild from the image with standard and
// custom cloth colours, and the recount.
#include <gtest/gtest.h>

#include "colour_test_util.h"
#include "toolkit/menu.h"

namespace {

using namespace colour_test;

class ColourOperationsTest : public ColourTest {
 protected:
  void SetUp() override {
    ColourTest::SetUp();
    LoadDelica();
    a = Cell(0, 3);
    b = Cell(2, 5);
    nameA = CellName(0, 3);
    nameB = CellName(2, 5);
  }
  // Colours A and B in the list (A current), beads of both, a line of A; every history reset.
  void TwoColours() {
    w->AddColour(b, U8(nameB), true, false, &rowB);
    w->AddColour(a, U8(nameA), true, false, &rowA);
    PutBead(1, 1, a, rowA);
    PutBead(2, 1, a, rowA);
    PutBead(3, 3, b, rowB);
    AddLine(a, kStitchBackstitch, 0, 0, 500, 500);
    ResetHistories();
  }
  COLORREF a = 0, b = 0;
  std::string nameA, nameB;
  int32_t rowA = 0, rowB = 0;
};

TEST_F(ColourOperationsTest, AddingColoursGivesRowsWithIdsMarksAndNames) {
  int32_t row = -1;
  w->AddColour(a, U8(nameA), true, false, &row);
  EXPECT_EQ(row, 1);
  w->AddColour(b, U8(nameB), true, true, &row);
  EXPECT_EQ(row, 2);
  ASSERT_EQ(w->m_colourList.RowCount(), 2);
  EXPECT_EQ(w->m_colourList.GetCurrentRow(), 2);
  EXPECT_EQ(w->m_nextColourItemId, 3);
  // Id, an empty colour line, the mark, the name.
  ZStr mark;
  AppendMarkMarkup(mark, w->m_colourList.GetRow(1)->m_ownerValue, w->m_colourList.GetRow(1)->m_ownerCode);
  EXPECT_EQ(RowText(1), "1||" + Text(mark) + "|" + nameA);
  EXPECT_EQ(Steps(), "MKT:SetClor+ CLT:SetClor MKT:SetClor+ CLT:SetClor+^");
  // Colours outside the palette stay out; a listed colour is not added twice.
  w->AddColourFromPalette(RGB(1, 2, 3), true, false);
  w->AddColourFromPalette(a, true, false);
  EXPECT_EQ(w->m_colourList.RowCount(), 2);
  w->AddColourFromPalette(Cell(5, 5), true, false);
  EXPECT_EQ(w->m_colourList.RowCount(), 3);
  EXPECT_EQ(Text(w->m_colourList.GetRow(3)->m_secondText), CellName(5, 5));
}

TEST_F(ColourOperationsTest, AnUnnamedPaletteCellIsNoColourOfTheList) {
  ASSERT_TRUE(w->m_palette.ParseDefinition(
      U8("@VER\t1.0\n@SIZE\t1\t2\n#1\t10\t20\t30\t0\t\n#2\t40\t50\t60\t0\tN2\n@BR\n")));
  w->AddColourFromPalette(RGB(10, 20, 30), true, false);
  EXPECT_EQ(w->m_colourList.RowCount(), 0);
  w->AddColourFromPalette(RGB(40, 50, 60), true, false);
  EXPECT_EQ(w->m_colourList.RowCount(), 1);
}

TEST_F(ColourOperationsTest, ReplaceTextLine) {
  struct Case {
    const char* text;
    int line;
    const char* expected;
  };
  const Case cases[] = {
      {"1\n\nM\nname", 4, "1\n\nM\nNEW\n"},
      {"1\n\nM\nname\n", 5, "1\n\nM\nname\nNEW\n"},
      {"1\n\nM\nname\n7", 5, "1\n\nM\nname\nNEW\n"},
      {"1\n\nM\nname\n7", 1, "NEW\n\nM\nname\n7"},
      {"a\nb\nc", 2, "a\nNEW\nc"},
  };
  for (const Case& c : cases) {
    ZStr text(c.text);
    EXPECT_TRUE(ReplaceTextLine(text, c.line, ZStr("NEW"), '\n', kCodeAnsi));
    EXPECT_EQ(Text(text), c.expected) << c.text << " " << c.line;
  }
}

TEST_F(ColourOperationsTest, AColourChangeUndoesAndRedoesAsOneStep) {
  TwoColours();
  const COLORREF c = Cell(7, 7);
  const std::string nameC = CellName(7, 7);
  w->ChangeCurrentColour(c, U8(nameC));
  EXPECT_EQ(Steps(), "MKT:SetClor+ CLT:SetClor+ IMG:ColReplace^");
  EXPECT_EQ(Text(w->m_stepNames.m_currentName), "IMG:ColReplace");  // the Undo label's step
  auto changed = [&] {
    EXPECT_EQ(BeadColour(1, 1), c);
    EXPECT_EQ(BeadColour(2, 1), c);
    EXPECT_EQ(BeadRow(1, 1), static_cast<uint32_t>(rowA));
    EXPECT_EQ(BeadColour(3, 3), b);
    EXPECT_EQ(w->m_chart.CurrentShapeSet()->At(1)->m_lineColour, c);
    EXPECT_EQ(w->m_colourList.GetRow(2)->m_colour, c);
    EXPECT_EQ(RowLine(2, 4), nameC);
    EXPECT_EQ(MarkRow(c), rowA);
    EXPECT_EQ(MarkRow(a), 0);
  };
  changed();
  w->Undo();
  EXPECT_EQ(Steps(), "MKT:SetClor+ CLT:SetClor+ IMG:ColReplace");  // position 0
  EXPECT_EQ(BeadColour(1, 1), a);
  EXPECT_EQ(BeadColour(2, 1), a);
  EXPECT_EQ(w->m_chart.CurrentShapeSet()->At(1)->m_lineColour, a);
  EXPECT_EQ(w->m_colourList.GetRow(2)->m_colour, a);
  EXPECT_EQ(Text(w->m_colourList.GetRow(2)->m_secondText), nameA);
  EXPECT_EQ(MarkRow(a), rowA);
  EXPECT_EQ(MarkRow(c), 0);
  w->Redo();
  EXPECT_EQ(Steps(), "MKT:SetClor+ CLT:SetClor+ IMG:ColReplace^");
  changed();
}

TEST_F(ColourOperationsTest, TheUndoLabelNamesTheStep) {
  ZMenu& menu = *w->MenuBar();
  TwoColours();
  w->UpdateUndoUi();
  ZStr label;
  menu.QueryItem(1, 10, 201, &label);
  EXPECT_EQ(Text(label), "Undo");
  EXPECT_EQ(menu.QueryItem(1, 1, 201, nullptr), 1);  // disabled: nothing to undo
  w->ChangeCurrentColour(Cell(7, 7), U8(CellName(7, 7)));
  menu.QueryItem(1, 10, 201, &label);
  EXPECT_EQ(Text(label), "Undo - IMG:ColReplace");
  EXPECT_EQ(menu.QueryItem(1, 1, 201, nullptr), 0);
  EXPECT_EQ(menu.QueryItem(1, 1, 202, nullptr), 1);
  w->Undo();
  EXPECT_EQ(menu.QueryItem(1, 1, 202, nullptr), 0);  // Redo now possible
  // Paste wants an open, editable chart and the chart's block on the clipboard.
  w->m_noChart = 1;
  w->UpdatePasteState();
  EXPECT_EQ(menu.QueryItem(1, 1, 205, nullptr), 1);
}

TEST_F(ColourOperationsTest, CombiningMovesBeadsLinesAndRows) {
  TwoColours();
  w->CombineCurrentColour(b);
  EXPECT_EQ(Steps(), "MKT:Combined+ CLT:Combined+ IMG:Col Combined^");
  EXPECT_EQ(BeadColour(1, 1), b);
  EXPECT_EQ(BeadRow(1, 1), static_cast<uint32_t>(rowB));
  EXPECT_EQ(BeadRow(2, 1), static_cast<uint32_t>(rowB));
  EXPECT_EQ(BeadRow(0, 0), 0u);  // empty cells stay empty
  EXPECT_EQ(w->m_chart.CurrentShapeSet()->At(1)->m_lineColour, b);
  ASSERT_EQ(w->m_colourList.RowCount(), 1);
  EXPECT_EQ(w->m_colourList.GetRow(1)->m_colour, b);
  EXPECT_EQ(MarkRow(a), 0);
  w->Undo();
  EXPECT_EQ(w->m_colourList.RowCount(), 2);
  EXPECT_EQ(BeadRow(1, 1), static_cast<uint32_t>(rowA));
  EXPECT_EQ(MarkRow(a), rowA);
}

TEST_F(ColourOperationsTest, CombiningAColourWithoutARowLeavesEmptyCells) {
  // B has a row; the table is then full, so A comes without one (row 0, as empty cells).
  w->AddColour(b, U8(nameB), true, false, &rowB);
  for (int32_t r = 1; r <= kMarkTableRows; ++r)
    if (r != rowB) w->m_chart.m_markTable.SetRow(r, RGB(0, 0, r), 0x21 + r % 80, ' ');
  w->AddColour(a, U8(nameA), true, false, &rowA);
  ASSERT_EQ(rowA, 0);
  PutBead(3, 3, b, rowB);
  PutBead(1, 1, a, 0);
  ResetHistories();
  w->CombineCurrentColour(b);
  // Without a row A's cells are no beads (plane 1 holds 0 there): they keep their colour, and
  // not every 0 of the image became B's row.
  EXPECT_EQ(BeadColour(1, 1), a);
  EXPECT_EQ(BeadRow(0, 0), 0u);
  EXPECT_EQ(BeadRow(9, 7), 0u);
  EXPECT_EQ(BeadRow(3, 3), static_cast<uint32_t>(rowB));
}

TEST_F(ColourOperationsTest, DeletingAColourWithoutBeads) {
  w->AddColour(a, U8(nameA), true, false, &rowA);
  AddLine(a, kStitchBackstitch, 0, 0, 300, 0);
  AddLine(b, kStitchBackstitch, 0, 0, 0, 300);
  PutBead(4, 4, RGB(1, 1, 1), 0);  // no bead of A anywhere
  ResetHistories();
  w->DeleteCurrentColour();
  EXPECT_EQ(Steps(), "MKT:DelColor+ CLT:DelColor+ IMG:DelColor^");
  EXPECT_EQ(w->m_colourList.RowCount(), 0);
  ASSERT_EQ(w->m_chart.CurrentShapeSet()->Count(), 1);
  EXPECT_EQ(w->m_chart.CurrentShapeSet()->At(1)->m_lineColour, b);
  EXPECT_EQ(BeadColour(4, 4), RGB(1, 1, 1));
  w->Undo();
  EXPECT_EQ(w->m_chart.CurrentShapeSet()->Count(), 2);
  EXPECT_EQ(w->m_colourList.RowCount(), 1);

  // With beads: they become empty cells of the cloth colour.
  w->Redo();
  w->AddColour(b, U8(nameB), true, false, &rowB);
  PutBead(2, 2, b, rowB);
  w->DeleteCurrentColour();
  EXPECT_EQ(BeadColour(2, 2), w->m_chart.BackgroundValue(0));
  EXPECT_EQ(BeadRow(2, 2), 0u);
}

TEST_F(ColourOperationsTest, MarksAndLinePatterns) {
  TwoColours();
  w->ChangeCurrentMark(0x41, ' ');
  EXPECT_EQ(Steps(), "MKT:ChgMark+ CLT:ChgMark^");
  EXPECT_EQ(w->m_chart.m_markTable.Row(rowA)->code, 0x41);
  ZStr mark;
  AppendMarkMarkup(mark, 0x41, ' ');
  EXPECT_NE(RowText(2).find(Text(mark)), std::string::npos);
  w->Undo();
  EXPECT_NE(w->m_chart.m_markTable.Row(rowA)->code, 0x41);

  // A pattern for the drawing colour (A, from its row) and its lines.
  w->m_colourList.SelectItem(2, ZLBClass::kSelectAlone, false);
  w->RefreshCurrentColour(false);
  ASSERT_EQ(w->m_chart.m_values[0].primary, a);
  w->ChangeCurrentLinePattern(2);
  int32_t type = 0, value = 0, width = 0;
  GetLinePattern(1, &type, &value, &width);
  EXPECT_EQ(w->m_chart.m_markTable.Row(rowA)->lineType, type);
  EXPECT_EQ(w->m_chart.CurrentShapeSet()->At(1)->m_linePattern, value);
  EXPECT_EQ(Steps(), "IMG:VChgLinePat+ MKT:ChgLinePat^");  // the undone mark change went
}

TEST_F(ColourOperationsTest, RedoRunsAtMost51Steps) {
  w->m_stepNames.m_limit = 100;
  for (int i = 1; i <= 60; ++i) w->m_stepNames.PushText(ZStr("XYZ:step"), i < 60 ? 1 : 0);
  while (w->m_stepNames.MoveBack()) {
  }
  ASSERT_EQ(w->m_stepNames.m_position, 0);
  w->Redo();
  EXPECT_EQ(w->m_stepNames.m_position, 51);
  w->Redo();
  EXPECT_EQ(w->m_stepNames.m_position, 60);
  w->Undo();  // the whole chain back
  EXPECT_EQ(w->m_stepNames.m_position, 0);
}

TEST_F(ColourOperationsTest, RebuildingFromTheImage) {
  struct Case {
    const char* name;
    int16_t clothIndex;
    COLORREF cloth;
    bool keepsIndex;
  };
  // The cloth colour is a colour of the palette: cells of exactly that colour with an index
  // are beads. Standard cloth colours make them empty.
  const Case cases[] = {
      {"standard cloth", 0, RGB(255, 255, 255), false},
      {"palette colour as cloth", 255, 0, true},
      {"any index past the standard ones", 8, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w->m_colourList.ClearAll();
    w->m_chart.m_markTable.Clear();
    const COLORREF cloth = c.cloth ? c.cloth : b;
    w->m_chart.m_info.fb2.clothIndex = c.clothIndex;
    w->m_chart.m_info.fb2.clothColour = cloth;
    w->m_chart.GetImage()->Fill(cloth, 0, 0);
    PutBead(1, 1, cloth, 7);  // a bead of the cloth's colour
    PutBead(2, 2, a, 0);      // a palette colour, no row yet
    PutBead(3, 3, RGB(3, 3, 3), 5);  // not in the palette, no map
    w->RebuildColourList(nullptr);
    EXPECT_EQ(BeadRow(0, 0), 0u);
    EXPECT_EQ(BeadRow(2, 2), static_cast<uint32_t>(MarkRow(a)));
    EXPECT_NE(MarkRow(a), 0);
    EXPECT_EQ(BeadRow(3, 3), 5u);
    // A bead of the cloth's colour stays a bead (with the row its colour now has).
    EXPECT_EQ(BeadRow(1, 1), c.keepsIndex ? static_cast<uint32_t>(MarkRow(cloth)) : 0u);
    if (c.keepsIndex) {
      EXPECT_NE(MarkRow(cloth), 0);
    }
    EXPECT_EQ(w->m_stepNames.Count(), 0);  // nothing recorded
  }
}

TEST_F(ColourOperationsTest, RecountAndTotals) {
  TwoColours();
  AddLine(b, kStitchBackstitch, 0, 0, 100, 100);
  AddLine(b, kStitchFrenchKnot, 0, 0, 100, 100);
  AddLine(a, kStitchCutLine, 0, 0, 100, 100);
  const COLORREF c = Cell(9, 9);
  w->AddColour(c, U8(CellName(9, 9)), true, false, nullptr);  // no beads, no lines
  AddLine(Cell(9, 1), kStitchBackstitch, 0, 0, 10, 10);  // a colour not in the list
  w->Recount();
  auto count = [&](int row) { return RowLine(row, 5); };
  EXPECT_EQ(count(1), "1+2");  // B: one bead, a back stitch and a French knot
  EXPECT_EQ(count(2), "2+1");  // A: two beads, its back stitch (cut lines are no stitches)
  EXPECT_EQ(count(3), "0");
  EXPECT_EQ(w->m_chart.m_usedColours, 2);
  EXPECT_EQ(w->m_chart.m_totalStitches, 6);
  EXPECT_EQ(Text(*w->m_totals.GetCaption()), " Total 2 Color / 6 Count");
  // The table: beads of B and A, then the back stitches, the French knot, the cut line.
  const ZArray<ZStitch_ColTable_Item>& table = w->m_chart.m_colourTable;
  std::string kinds;
  for (int i = 1; i <= table.Count(); ++i) {
    const ZStitch_ColTable_Item* item = table.GetAt(i);
    kinds += std::to_string(item->stitchKind) + (item->count < 0 ? "h " : ":" + std::to_string(item->count) + " ");
  }
  EXPECT_EQ(kinds, "0h 0:1 0:2 1h 1:1 1:1 " + std::to_string(kStitchFrenchKnot) + "h " +
                       std::to_string(kStitchFrenchKnot) + ":1 9h 9:1 ");
  EXPECT_EQ(table.GetAt(table.Count())->colour, 0xFFu);
  ResetUiLanguageCache();
  PresetUiLanguage(kUiJapanese);
  w->UpdateColourStatus();
  EXPECT_EQ(Text(*w->m_totals.GetCaption()), " 合計 2 色 / 6 個");
}

}  // namespace
