// The editor's model: columns and pixels, the viewport, the selection and the row list.
#include "graphics/memory_dc.h"
#include "graphics/styled_text.h"
#include "graphics/text_context.h"
#include "editor_fixture.h"

using namespace editor_test;

namespace {

class EditorModel : public EditorTest {};

}  // namespace

TEST_F(EditorModel, ColumnsAndPixelsAgreeWithTheRenderer) {
  Make(kEditModeText, "Wide 日本語 <TAB>and ¼ marks");
  // The reference points into the row list, so the text must not be changed while it is in use.
  const ZStr& row = editor.m_rows.RowAt(1)->text;
  ZMemDC dc;
  ASSERT_TRUE(dc.ConstructCompatible(nullptr));
  ZTextContext context(&dc);
  // The context needs the editor's face set and pixel height; with others the measured widths
  // would differ from ColumnToX for reasons that have nothing to do with columns.
  context.m_faceSetNumber = editor.m_faceSet;
  context.SetPixelHeight(editor.m_fontHeight);
  // Runs one past the character count, since the boundary behind the last character is a column
  // too. The x of a column is the width of the characters before it, so column 3 is compared with
  // the first two measured.
  for (int32_t column = 1; column <= row.CharCount() + 1; ++column) {
    MeasureStyledText(&dc, row.Left(column - 1), &context);
    // Column 1 has nothing before it, so 0 is expected there without using the measured advance.
    EXPECT_EQ(editor.ColumnToX(row, column), column < 2 ? 0 : context.m_metrics.advance) << column;
  }
  // A point right of the text, on the right half of a character, on its left half.
  const int32_t w = editor.ColumnToX(row, 3) - editor.ColumnToX(row, 2);
  EXPECT_EQ(editor.XToColumn(row, 10000), row.CharCount() + 1);
  // Both points lie on the second character, whose width is w: one pixel short of its right edge
  // rounds up to column 3, one pixel past its left edge stays at column 2.
  EXPECT_EQ(editor.XToColumn(row, editor.ColumnToX(row, 2) + w - 1), 3);
  EXPECT_EQ(editor.XToColumn(row, editor.ColumnToX(row, 2) + 1), 2);
  EXPECT_EQ(editor.XToColumn(row, 0), 1);
}

TEST_F(EditorModel, AClickOnTheRightHalfOfACharacterGoesAfterIt) {
  Make(kEditModeText, "Wmx<CRLF>second");
  const ZStr& row = editor.m_rows.RowAt(1)->text;
  // The two edges of the "m". A click just inside the left one puts the caret before it at column
  // 2, just inside the right one behind it at column 3; x 300 is past the text and gives column 4.
  const int32_t left = editor.ColumnToX(row, 2), right = editor.ColumnToX(row, 3);
  const int y = editor.m_topMargin + 5;
  struct Click {
    int32_t x;
    const char* caret;
  } clicks[] = {{left + 1, "2,1"}, {right - 1, "3,1"}, {300, "4,1"}};
  for (const Click& c : clicks) {
    const POINT p = At(editor.m_leftMargin + c.x, y);
    T::Click(p.x, p.y);
    T::RunUntilIdle();
    EXPECT_EQ(Caret(editor), c.caret) << c.x;
  }
}

TEST_F(EditorModel, TheRowTextsComeInOrder) {
  Make(kEditModeText, "one<CRLF>two<LF>");
  ZList<ZStr> texts;
  editor.GetRowTexts(texts);
  // Two line ends make three rows, the last one empty. The texts come without their line ends, and
  // the list counts from 1.
  ASSERT_EQ(texts.Count(), 3);
  EXPECT_EQ(Utf8(*texts.GetAt(1)), "one");
  EXPECT_EQ(Utf8(*texts.GetAt(2)), "two");
  EXPECT_EQ(Utf8(*texts.GetAt(3)), "");
}

TEST_F(EditorModel, AnEmptyEditorHasOneLastRow) {
  Make();
  EXPECT_EQ(editor.GetRowCount(), 1);
  EXPECT_EQ(editor.m_rows.RowAt(1)->RowKind(), ZSEditLineData::kRowLast);
  EXPECT_TRUE(editor.IsEmpty());
  // There is no character at the caret in an empty text, so the editor answers with a control code
  // that marks the end.
  const ZCodedChar c = editor.GetCharAtCaret();
  EXPECT_EQ(c.code, kCodeControl);
  EXPECT_EQ(c.value, kEditEndOfText);
}

TEST_F(EditorModel, UpwardAndDownwardSelectionsAreOneRange) {
  Make(kEditModeText, "abc<CRLF>def<CRLF>ghi<CRLF>jkl");
  editor.SetCaretPos(2, 1);
  Keys("S+Down S+Down");
  const std::string down = Selected(editor);
  int32_t a[4];
  // The first range runs from 2,1 down to 2,3, the second is made from 2,3 up to 2,1. All four
  // numbers must match, so the range may not depend on the end at which the caret stands.
  ASSERT_TRUE(editor.GetSelectionRange(&a[0], &a[1], &a[2], &a[3]));
  editor.ClearSelection();
  editor.SetCaretPos(2, 3);
  Keys("S+Up S+Up");
  int32_t b[4];
  ASSERT_TRUE(editor.GetSelectionRange(&b[0], &b[1], &b[2], &b[3]));
  EXPECT_EQ(std::vector<int32_t>(a, a + 4), std::vector<int32_t>(b, b + 4));
  EXPECT_EQ(Selected(editor), down);
  EXPECT_EQ(down, "bc<CRLF>def<CRLF>g");
  // Three whole rows that end in CR LF: a marker between them, none after the last.
  editor.SetCaretPos(1, 1);
  editor.ClearSelection();
  Keys("S+Down S+Down S+End");
  EXPECT_EQ(Selected(editor), "abc<CRLF>def<CRLF>ghi");
}

TEST_F(EditorModel, SetCaretPosCentresARowOutOfView) {
  std::string text;
  // Adds 999 ended rows; the "row" appended in the call to Make is number 1000.
  for (int i = 1; i < 1000; ++i) text += "row<CRLF>";
  // 20 rows of 19 pixels between the status line and the bottom margin, and no partial row.
  const int height = 21 + 20 * 19 + 2 + 4 + 15;
  Make(kEditModeText, text + "row", 400, height);
  ASSERT_EQ(editor.GetRowCount(), 1000);
  // The numbers below hold only for a view of exactly 20 rows, so the test stops here if the
  // layout differs.
  ASSERT_EQ(editor.m_visibleRows, 20);
  editor.SetCaretPos(1, 500);
  // Row 500 goes to the tenth of the 20 screen rows: 500 - 491 + 1 = 10. The view then covers rows
  // 491 to 510, which is why the move to 505 leaves it alone.
  EXPECT_EQ(editor.m_topRow, 491);
  EXPECT_EQ(editor.m_screenRow, 10);
  EXPECT_EQ(Caret(editor), "1,500");
  editor.SetCaretPos(1, 505);
  EXPECT_EQ(editor.m_topRow, 491) << "a row in view does not move the view";
}

TEST_F(EditorModel, ALastRowCutOffShowsWhenMoreThanAThirdOfItIsThere) {
  // Rows are 19 pixels: a remainder of 6 is not more than 19 / 3, a remainder of 7 is.
  for (const int rest : {6, 7}) {
    SCOPED_TRACE(rest);
    // A new editor for each height, because the size is given at creation. The fixture's own
    // editor is not created in this test.
    ZSEdit e;
    e.SetEditMode(kEditModeText);
    const int height = 21 + 10 * 19 + rest + 2 + 4 + 15;
    ASSERT_TRUE(e.Create(ZRect{420, 10, 629, 10 + height - 1}, &host, 6));
    EXPECT_EQ(e.m_fullRows, 10);
    EXPECT_EQ(e.m_partialRow, rest == 7);
    // The cut-off row counts as visible when it is shown, so a remainder of 7 gives 11 rows while
    // the full rows stay at 10.
    EXPECT_EQ(e.m_visibleRows, rest == 7 ? 11 : 10);
  }
}

TEST_F(EditorModel, RowListNumbersItsRowsFromTheChangedRowOn) {
  ZSEditRows rows;
  ZListIter it;
  // Leaves a single row, so the four appended ones make the five that Renumber returns.
  rows.ResetToOneRow(&it);
  for (int i = 0; i < 4; ++i) rows.AppendRow();
  EXPECT_EQ(rows.Renumber(), 5);
  rows.InsertRowAt(2);  // a new row 3
  ZListNode* fifth = rows.GetNode(5);
  // The insertion moved the old row 4 to place 5. Its number must already be right when asked for,
  // with no call to Renumber in between, and the line count must include the new row.
  EXPECT_EQ(rows.LineNumberOf(fifth, 5), 5);
  EXPECT_EQ(rows.m_lineCount, 6);
  rows.RemoveRowAt(1);
  // Removing the first row shifts all the others, so the numbers have to be corrected from the
  // very front. Five rows remain, and the fifth is now the last.
  EXPECT_EQ(rows.LineNumberOf(rows.GetNode(5), 5), 5);
  // Rows count from 1; a position before the first or behind the last gives null, so callers can
  // test for it.
  EXPECT_EQ(rows.RowAt(0), nullptr);
  EXPECT_EQ(rows.RowAt(6), nullptr);
  EXPECT_EQ(rows.Renumber(), 5);
}
