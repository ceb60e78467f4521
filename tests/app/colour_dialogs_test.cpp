// The colour, mark and line-pattern choice dialogs on the headless display: preselection,
// picks and searches with the OK state, the status line, the mark and pattern lists, and
// reference pictures of the three dialogs.
#include "app/colour_dialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/mark_table.h"
#include "chart/palette_pack.h"
#include "dialog_test_util.h"

namespace {

using namespace dialog_test;

// A cell line of a palette text: "#index", colour, kind 0, name.
std::string Cell(int index, int r, int g, int b, const std::string& name) {
  // The last two tabs leave two empty fields after the name, so Cell(1, 255, 0, 0, "A1") gives
  // "#1", 255, 0, 0, 0 and "A1" followed by nothing.
  return "#" + std::to_string(index) + "\t" + std::to_string(r) + "\t" + std::to_string(g) + "\t" +
         std::to_string(b) + "\t0\t" + name + "\t\t\n";
}

// A palette text of columns of cells, each cell (r, g, b, name).
struct Rgb {
  int r, g, b;
  const char* name;
};
// The row count comes from the first column alone, so there must be at least one column and all
// must be equally long. The index runs on across columns: with two columns of two cells, the
// second column holds #3 and #4.
std::string PaletteText(const std::vector<std::vector<Rgb>>& columns) {
  std::string text = "@VER\t1.0\n@SIZE\t" + std::to_string(columns.size()) + "\t" +
                     std::to_string(columns.front().size()) + "\n";
  int index = 1;
  for (size_t c = 0; c < columns.size(); ++c) {
    // Written only between columns; the return adds the one that closes the last column.
    if (c) text += "@BR\n";
    text += "; " + std::to_string(c + 1) + "\n";
    for (const Rgb& cell : columns[c]) text += Cell(index++, cell.r, cell.g, cell.b, cell.name);
  }
  return text + "@BR\n";
}

class ColourDialogsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    source = std::make_unique<ZPalWin>();
    source->SetPlaneDepths(0);
    ASSERT_TRUE(source->Create(ZRect{0, 0, 199, 99}, &owner, 300));
    source->CreateGrid(1, 0, 0);
  }
  // The palette window was created on owner, so it goes before the base fixture is torn down.
  void TearDown() override {
    source.reset();
    DialogTest::TearDown();
  }
  // The source palette from a text; the dialog takes it as the main window's panel.
  void SetSource(const std::string& text) {
    // Cleared first because one test may parse several texts into the same source, as the
    // preselection cases do.
    source->m_definitionText.Clear();
    ASSERT_TRUE(source->ParseDefinition(U8(text)));
  }
  // The current colour and the preselect flag have to be set before LoadPalette, which is where a
  // first cell is chosen. EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that
  // returns a value. The pointer returned is the form's, so the form must stay in scope while it
  // is used.
  ZDlg_SelColor* MakeColourDialog(ZForm<ZDlg_SelColor>& form, uint32_t current, bool preselect = true) {
    EXPECT_TRUE(form.Create(&owner, 11));
    ZDlg_SelColor* d = form.Get();
    d->m_currentColour = current;
    d->m_preselect = preselect;
    d->LoadPalette(*source);
    T::RunUntilIdle();
    return d;
  }
  // The status line; the swatch glyph shows as "#".
  static std::string Status(ZDlg_SelColor* d) {
    std::string text = Readable(*d->m_status.GetCaption());
    const size_t at = text.find("{C00}");
    // Put in front of the first "{C00}", so "{C@FF0000}{C00} DB0723" becomes "{C@FF0000}#{C00}
    // DB0723".
    if (at != std::string::npos) text.insert(at, "#");
    return text;
  }
  using Cell = std::pair<int, int>;
  // The marked corner is in pixels; dividing by the cell size gives the column and row, both
  // counted from 0.
  static Cell Chosen(ZDlg_SelColor* d) {
    return {d->m_palette.m_corner0.x / d->m_palette.CellSize(), d->m_palette.m_corner0.y / d->m_palette.CellSize()};
  }
  // The screen point of a palette cell in view.
  static POINT CellPoint(ZPalWin& palette, int column, int row) {
    const ZPoint origin = palette.GetScreenOrigin();
    const ZPoint scroll = palette.GetScrollOrigin();
    // Cells are 60 by 15 pixels, and 30 and 7 lead to the middle of one. The scroll origin counts
    // in cells, so it is subtracted before multiplying. Unscrolled, column 1, row 1 lies 90 pixels
    // across and 22 down from the image area's corner.
    return POINT{origin.x + palette.m_insetLeft + palette.m_imageArea.left + 60 * (column - scroll.x) + 30,
                 origin.y + palette.m_insetTop + palette.m_imageArea.top + 15 * (row - scroll.y) + 7};
  }
  std::unique_ptr<ZPalWin> source;
};

// The cells are tried down a column before the next column begins. With red current, the first
// case passes A1 and takes A2, {0, 1}; the second passes white A1 and red A2 and takes B1, {1, 0};
// the third has nothing left to take.
TEST_F(ColourDialogsTest, PreselectionSkipsTheCurrentColourAndWhite) {
  const uint32_t red = RGB(255, 0, 0);
  struct Case {
    const char* what;
    std::vector<std::vector<Rgb>> columns;
    bool chosen;
    Cell cell;
  } cases[] = {
      {"current first, another below", {{{255, 0, 0, "A1"}, {0, 0, 255, "A2"}}, {{0, 255, 0, "B1"}, {9, 9, 9, "B2"}}},
       true, {0, 1}},
      {"white and current, then the next column", {{{255, 255, 255, "A1"}, {255, 0, 0, "A2"}}, {{0, 255, 0, "B1"}, {9, 9, 9, "B2"}}},
       true, {1, 0}},
      {"only white and current", {{{255, 255, 255, "A1"}, {255, 0, 0, "A2"}}, {{255, 0, 0, "B1"}, {255, 255, 255, "B2"}}},
       false, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetSource(PaletteText(c.columns));
    // A new form for each case, so no choice is carried over from the one before.
    ZForm<ZDlg_SelColor> form;
    ZDlg_SelColor* d = MakeColourDialog(form, red);
    EXPECT_EQ(d->HasChoice(), c.chosen);
    // The cell is compared only when there is a choice; {0, 0} in the last case is just a filler.
    if (c.chosen) {
      EXPECT_EQ(Chosen(d), c.cell);
    }
    EXPECT_EQ(d->m_palette.MarqueeState() != 0, c.chosen) << "only a chosen cell is marked";
    EXPECT_FALSE(IsOkEnabled(d)) << "OK waits for a pick or a search";
  }
}

TEST_F(ColourDialogsTest, StatusLineOfARedCell) {
  SetSource(PaletteText({{{255, 0, 0, "DB0723"}, {0, 0, 255, "DB0726"}}}));
  ZForm<ZDlg_SelColor> form;
  ZDlg_SelColor* d = MakeColourDialog(form, 0);
  // A COLORREF keeps red in its lowest byte, so RGB(255, 0, 0) is 0x0000FF, while the status
  // markup below writes red first, as FF0000. The current colour 0 is not in this palette, so the
  // first cell is taken.
  ASSERT_EQ(d->m_palette.GetSelectedColor(), 0x0000FFu);
  EXPECT_EQ(Status(d), "Color Selected: {C@FF0000}#{C00} DB0723");
  EXPECT_EQ(Readable(*d->m_prompt.GetCaption()), "Please select new color.");

  // The language is switched before the second dialog is created, which then takes its texts in
  // Japanese.
  UseLanguage(kUiJapanese);
  ZForm<ZDlg_SelColor> japanese;
  ZDlg_SelColor* j = MakeColourDialog(japanese, 0);
  EXPECT_EQ(Status(j), "選択した色: {C@FF0000}#{C00} DB0723");
  EXPECT_EQ(Readable(*j->m_prompt.GetCaption()), "新しい色を選んでください。");
}

TEST_F(ColourDialogsTest, TheSearchSelectsByNameAndOkNeedsAChoice) {
  SetSource(PaletteText({{{10, 10, 10, "DB0001"}, {20, 20, 20, "DB0002"}}, {{30, 30, 30, "DB0010"}, {40, 40, 40, "DB0011"}}}));
  // Lines' "Change Color": nothing preselected.
  ZForm<ZDlg_SelColor> form;
  ZDlg_SelColor* d = MakeColourDialog(form, 0, false);
  EXPECT_FALSE(d->HasChoice());
  const int32_t result = RunModal(form, [&] {
    EXPECT_FALSE(IsOkEnabled(d));
    d->m_search.Focus();
    T::RunUntilIdle();
    // All four names begin with DB00, so an empty result here shows that a name has to match in
    // full.
    T::TypeText(u"DB00");
    T::RunUntilIdle();
    EXPECT_FALSE(d->HasChoice()) << "no cell is named DB00";
    EXPECT_FALSE(IsOkEnabled(d)) << "a search that found nothing confirms no cell";
    // Typed on after the first text, so the field now holds DB0010, the first cell of the second
    // column.
    T::TypeText(u"10");
    T::RunUntilIdle();
    EXPECT_TRUE(d->HasChoice());
    EXPECT_EQ(Chosen(d), (Cell{1, 0}));
    EXPECT_TRUE(IsOkEnabled(d));
    // 30 is 1E in hexadecimal, once for each of the three parts.
    EXPECT_EQ(Status(d), "Color Selected: {C@1E1E1E}#{C00} DB0010");
    // A text that matches nothing later keeps the cell found, and OK.
    T::TypeText(u"9");
    T::RunUntilIdle();
    EXPECT_EQ(Chosen(d), (Cell{1, 0}));
    EXPECT_TRUE(IsOkEnabled(d));
  }, kIdOk);
  EXPECT_EQ(result, kIdOk);
  // The dialog is still read after the modal run has ended, which works because form is in scope.
  EXPECT_EQ(d->m_palette.GetSelectedColor(), RGB(30, 30, 30));
}

TEST_F(ColourDialogsTest, NothingPreselectedWaitsForAPick) {
  SetSource(PaletteText({{{10, 10, 10, "DB0001"}, {20, 20, 20, "DB0002"}}, {{30, 30, 30, "DB0010"}, {40, 40, 40, "DB0011"}}}));
  ZForm<ZDlg_SelColor> form;
  ZDlg_SelColor* d = MakeColourDialog(form, 0, false);
  // The current colour's cell as the colour flags mark it: it cannot be picked.
  d->m_palette.SetPlane1Value(1, 0, 1);
  const int32_t result = RunModal(form, [&] {
    EXPECT_FALSE(IsOkEnabled(d));
    // This is the cell whose plane 1 value was set to 1 above; the cell clicked next, at column 1,
    // row 1, has no such mark.
    ClickScreen(CellPoint(d->m_palette, 0, 1));
    EXPECT_FALSE(d->HasChoice()) << "a flagged cell is no choice";
    EXPECT_FALSE(IsOkEnabled(d));
    ClickScreen(CellPoint(d->m_palette, 1, 1));
    EXPECT_TRUE(d->HasChoice());
    EXPECT_TRUE(IsOkEnabled(d));
    // 40 is 28 in hexadecimal.
    EXPECT_EQ(Status(d), "Color Selected: {C@282828}#{C00} DB0011");
  }, kIdOk);
  EXPECT_EQ(result, kIdOk);
  EXPECT_EQ(d->m_palette.GetSelectedColor(), RGB(40, 40, 40));
}

TEST_F(ColourDialogsTest, ThePictureWithTheShippedPalette) {
  ASSERT_TRUE(source->LoadFromDataPack(&owner, U8(ShippedPack()), kPaletteDelica, nullptr));
  // The second cell of the first column is made the current colour, so the preselection can take
  // the cell above it, {0, 0}.
  const uint32_t current = source->GetPixelColor(0, 1);
  ZForm<ZDlg_SelColor> form;
  ZDlg_SelColor* d = MakeColourDialog(form, current);
  // The marks the colour flags give: the current colour and one used colour.
  d->m_palette.SetPlane1Value(1, 0, 1);
  d->m_palette.SetPlane1Value(2, 1, 0);
  EXPECT_EQ(Chosen(d), (Cell{0, 0}));
  RunModal(form, [&] {
    // The marks were written straight into plane 1, so the palette is drawn again and left to
    // settle before the picture is compared.
    d->m_palette.Redraw();
    T::RunUntilIdle();
    ExpectPicture(d, "colour_dialog.png");
  }, kIdCancel);
}

// ---- Marks ----

class MarkDialogTest : public DialogTest {
 protected:
  // The table has to be set before FillMarks, which leaves out the marks it finds there. The
  // dialog gets only the address; the table stays the fixture's.
  ZDlg_SelMark* Make(ZForm<ZDlg_SelMark>& form) {
    EXPECT_TRUE(form.Create(&owner, 11));
    form.Get()->m_markTable = &table;
    form.Get()->FillMarks();
    return form.Get();
  }
  std::string RowText(ZDlg_SelMark* d, int row) { return Readable(d->m_list.GetItem(row)->m_rowText); }
  ZStitch_MarkTable table;
};

TEST_F(MarkDialogTest, MarksInUseAreLeftOut) {
  for (int i = 0; i < 3; ++i) {
    // Built-in marks are counted from 0, table rows and the numbers shown in the list from 1:
    // index 0 is mark 1.
    const ZStitchMark m = GetBuiltInMark(i);
    table.SetRow(i + 1, RGB(i, 0, 0), m.code, m.fontKind);
  }
  // A mark used further down the list is left out too.
  const ZStitchMark tenth = GetBuiltInMark(9);
  table.SetRow(4, RGB(9, 0, 0), tenth.code, tenth.fontKind);
  ZForm<ZDlg_SelMark> form;
  ZDlg_SelMark* d = Make(form);
  EXPECT_EQ(d->m_list.RowCount(), kBuiltInMarkCount - 4);
  EXPECT_EQ(RowTextField(d->m_list.GetItem(1)->m_rowText, 1).ToInt(10), 4);
  // A row's text is the mark's number, a line break and the markup that draws the mark.
  ZStr expected("4\n");
  const ZStitchMark fourth = GetBuiltInMark(3);
  AppendMarkMarkup(expected, fourth.code, fourth.fontKind);
  EXPECT_EQ(RowText(d, 1), Readable(expected));
  EXPECT_EQ(RowTextField(d->m_list.GetItem(6)->m_rowText, 1).ToInt(10), 9);
  // Rows 1 to 6 hold marks 4 to 9. Mark 10 is in use, so row 7 goes on with 11.
  EXPECT_EQ(RowTextField(d->m_list.GetItem(7)->m_rowText, 1).ToInt(10), 11);

  const int32_t result = RunModal(form, [&] {
    ExpectPicture(d, "mark_dialog.png");
    d->m_list.SelectItem(2, ZLBClass::kSelectAlone, true);
  }, kIdOk);
  EXPECT_EQ(result, kIdOk);
  // The mark's own number and not its row: with marks 1 to 3 left out, row 2 is mark 5.
  EXPECT_EQ(d->ChosenMarkNumber(), 5);
}

TEST_F(MarkDialogTest, EveryMarkUsedGivesAnEmptyList) {
  // The table has as many rows as there are built-in marks.
  for (int i = 0; i < kBuiltInMarkCount; ++i) {
    const ZStitchMark m = GetBuiltInMark(i);
    table.SetRow(i + 1, RGB(i, 1, 1), m.code, m.fontKind);
  }
  ZForm<ZDlg_SelMark> form;
  ZDlg_SelMark* d = Make(form);
  EXPECT_EQ(d->m_list.RowCount(), 0);
  EXPECT_EQ(RunModal(form, nullptr, kIdOk), kIdOk);
  // The dialog still ends with kIdOk, so a caller has to look for 0 as well as at the result.
  EXPECT_EQ(d->ChosenMarkNumber(), 0) << "OK without a row chooses nothing";
}

TEST_F(MarkDialogTest, WithoutATableEveryMarkIsOffered) {
  ZForm<ZDlg_SelMark> form;
  ASSERT_TRUE(form.Create(&owner, 11));
  // m_markTable is not set here, so there is nothing to leave out.
  form.Get()->FillMarks();
  EXPECT_EQ(form.Get()->m_list.RowCount(), kBuiltInMarkCount);
}

// ---- Line patterns ----

TEST_F(DialogTest, LinePatternListHasFifteenRows) {
  ZForm<ZDlg_SelLinePat> form;
  ASSERT_TRUE(form.Create(&owner, 11));
  ZDlg_SelLinePat* d = form.Get();
  // The pattern is counted from 0 and the rows from 1, so 13 makes row 14 current.
  d->FillPatterns(13);
  ASSERT_EQ(d->m_list.RowCount(), 15);
  std::vector<std::string> expected = {"1\nBS:0"};
  // Rows 2 to 13: the row number is one more than the value, so i = 3 gives "4" and "BS:3".
  for (int i = 1; i <= 12; ++i) expected.push_back(std::to_string(i + 1) + "\nBS:" + std::to_string(i));
  expected.push_back("14\nPT:00000001:02");
  expected.push_back("15\nPT:00000003:04");
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(Readable(d->m_list.GetItem(row)->m_rowText), expected[row - 1]);
  EXPECT_EQ(d->m_list.GetCurrentRow(), 14);
  EXPECT_EQ(ZDlg_SelLinePat::PatternText(3, 1, 1).CharCount(), 0) << "an unknown type has no text";

  const int32_t result = RunModal(form, [&] { ExpectPicture(d, "line_pattern_dialog.png"); }, kIdOk);
  EXPECT_EQ(result, kIdOk);
  int row = 0;
  ASSERT_TRUE(d->m_list.GetSelection(&row));
  // The dialog was confirmed without a pick, so the row set by FillPatterns is still the selected
  // one.
  EXPECT_EQ(row, 14);
}

TEST_F(DialogTest, ChoiceDialogTextsInJapanese) {
  // Set before either form is created; the prompts are checked without filling the lists.
  UseLanguage(kUiJapanese);
  ZForm<ZDlg_SelLinePat> pattern;
  ASSERT_TRUE(pattern.Create(&owner, 11));
  EXPECT_EQ(Readable(*pattern.Get()->m_prompt.GetCaption()), "新しい線のパターンを選んでください。");
  ZForm<ZDlg_SelMark> mark;
  ASSERT_TRUE(mark.Create(&owner, 11));
  EXPECT_EQ(Readable(*mark.Get()->m_prompt.GetCaption()), "新しい記号を選んでください。");
}

}  // namespace
