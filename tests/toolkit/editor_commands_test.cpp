// The editing commands and the key map, as a table of key scripts on a mode-10 editor.
#include "editor_fixture.h"

using namespace editor_test;

namespace {

// Columns and rows count from 1, and a column is the gap before that character: in "abcdef" column
// 4 lies between c and d, and column 7 is behind the last letter.
struct KeyCase {
  const char* name;
  // Fill passes this through Typed, so "<CRLF>" becomes a real line end and "<TAB>" the editor's
  // tab mark. The expected rows and selection use the same names because ShowText writes them
  // back.
  const char* text;  // the rows before, line ends named
  int column, row;   // the caret before
  const char* keys;
  const char* rows;      // the rows after
  const char* caret;     // "column,line" after
  const char* selected;  // the selected text after
};

class EditorCommands : public EditorTest {};

}  // namespace

TEST_F(EditorCommands, KeyScripts) {
  // One editor serves the whole table; Fill replaces its text before each script.
  Make();
  const KeyCase cases[] = {
      {"shift right three times, then right", "abcdef", 2, 1, "S+Right S+Right S+Right", "abcdef", "5,1", "bcd"},
      {"a plain right drops the selection", "abcdef", 2, 1, "S+Right S+Right S+Right Right", "abcdef", "6,1", ""},
      {"backspace at a row start joins it to the row above", "1<CRLF>2<CRLF>3<CRLF>row4<CRLF>row5", 1, 5, "Back",
       "1<CRLF>2<CRLF>3<CRLF>row4row5", "5,4", ""},
      {"enter in the middle", "abcdef", 4, 1, "Enter", "abc<CRLF>def", "1,2", ""},
      {"enter keeps the indent", "   x", 5, 1, "Enter type:y", "   x<CRLF>   y", "5,2", ""},
      {"a typed tab is no indent", "<TAB>x", 3, 1, "Enter", "<TAB>x<CRLF>", "1,2", ""},
      {"enter on a row ending in LF hands the LF on", "ab<LF>c", 2, 1, "Enter", "a<CRLF>b<LF>c", "1,2", ""},
      {"ctrl shift end selects to the end", "ab<CRLF>cd<CRLF>ef", 2, 2, "C+S+End", "ab<CRLF>cd<CRLF>ef", "3,3",
       "d<CRLF>ef"},
      {"ctrl shift home selects to the start", "ab<CRLF>cd<CRLF>ef", 2, 2, "C+S+Home", "ab<CRLF>cd<CRLF>ef", "1,1",
       "ab<CRLF>c"},
      {"overwrite replaces the character under the caret", "abc", 2, 1, "Ins type:x", "axc", "3,1", ""},
      {"overwrite appends at the row end", "abc", 4, 1, "Ins type:xy", "abcxy", "6,1", ""},
      {"alt backspace undoes", "abc", 4, 1, "type:d A+Back", "abc", "4,1", ""},
      {"ctrl z undoes each keystroke", "", 1, 1, "type:a type:b type:c C+Z C+Z", "a", "2,1", ""},
      {"ctrl y redoes", "", 1, 1, "type:a type:b C+Z C+Y", "ab", "3,1", ""},
      {"alt with another key is no command", "abc", 2, 1, "A+Right A+Del", "abc", "2,1", ""},
      {"right crosses into the next row", "ab<CRLF>cd", 3, 1, "Right", "ab<CRLF>cd", "1,2", ""},
      {"left crosses into the row above", "ab<CRLF>cd", 1, 2, "Left", "ab<CRLF>cd", "3,1", ""},
      {"shift down selects a row", "abc<CRLF>def<CRLF>ghi", 2, 1, "S+Down", "abc<CRLF>def<CRLF>ghi", "2,2",
       "bc<CRLF>d"},
      {"up and down aim at the remembered x", "abcdef<CRLF>x<CRLF>abcdef", 5, 1, "Down Down", "abcdef<CRLF>x<CRLF>abcdef",
       "5,3", ""},
      {"delete at a row end joins the next row", "ab<CR>cd", 3, 1, "Del", "abcd", "3,1", ""},
      {"delete of a selection", "abc<CRLF>def", 2, 1, "S+Down Del", "aef", "2,1", ""},
      {"typing replaces the selection", "abcdef", 2, 1, "S+Right S+Right type:X", "aXdef", "3,1", ""},
      {"ctrl right over latin words", "one two, three", 1, 1, "C+Right C+Right", "one two, three", "10,1", ""},
      {"ctrl left over latin words", "one two, three", 15, 1, "C+Left C+Left", "one two, three", "5,1", ""},
      {"ctrl right over Japanese", "日本語 テスト abc", 1, 1, "C+Right", "日本語 テスト abc", "5,1", ""},
      {"ctrl right twice over Japanese", "日本語 テスト abc", 1, 1, "C+Right C+Right", "日本語 テスト abc", "9,1", ""},
      {"ctrl left over Japanese", "日本語 テスト abc", 12, 1, "C+Left C+Left", "日本語 テスト abc", "5,1", ""},
      {"ctrl left stops at a line end", "ab<CRLF>cd", 1, 2, "C+Left", "ab<CRLF>cd", "3,1", ""},
      {"ctrl a selects everything", "ab<CRLF>cd", 2, 2, "C+A", "ab<CRLF>cd", "3,2", "ab<CRLF>cd"},
      {"tab inserts the control tab", "ab", 2, 1, "Tab", "a<TAB>b", "3,1", ""},
      {"backspace at the very start does nothing", "ab", 1, 1, "Back", "ab", "1,1", ""},
  };
  for (const KeyCase& c : cases) {
    // Puts the case's name into any failure below, as the checks themselves do not say which
    // script ran.
    SCOPED_TRACE(c.name);
    // Fill must come before SetCaretPos because it moves the caret to 1,1. It also empties the
    // history, so an undo in a script can only reach that script's own keys: a, b, c typed and two
    // undos leave "a".
    Fill(c.text);
    editor.SetCaretPos(c.column, c.row);
    Keys(c.keys);
    // These checks do not stop the loop, so one failing script does not hide the results of those
    // after it.
    EXPECT_EQ(Rows(editor), c.rows);
    EXPECT_EQ(Caret(editor), c.caret);
    EXPECT_EQ(Selected(editor), c.selected);
  }
}

TEST_F(EditorCommands, PastedLineEndsMakeRowsOfTheirKinds) {
  Make();
  Fill("X<LF>Y");
  // Between the X and its LF, so the paste has to split a row that already has a line end of its
  // own.
  editor.SetCaretPos(2, 1);
  ASSERT_TRUE(CopyTextToClipboard(&host, Typed("a<CRLF>b<CR>c<LF>d")));
  Keys("C+V");
  // The fourth row keeps the LF of the row the caret was on.
  EXPECT_EQ(Rows(editor), "Xa<CRLF>b<CR>c<LF>d<LF>Y");
  // The last pasted piece "d" is row 4, and the caret stands behind its single letter, at column
  // 2.
  EXPECT_EQ(Caret(editor), "2,4");
  EXPECT_TRUE(editor.m_modified);
  Keys("C+Z");
  // The three line ends and four letters of the paste are undone together; a step per row would
  // leave part of it behind.
  EXPECT_EQ(Rows(editor), "X<LF>Y") << "one step";
  Keys("C+Y");
  EXPECT_EQ(Rows(editor), "Xa<CRLF>b<CR>c<LF>d<LF>Y");
}

TEST_F(EditorCommands, AOneLineFieldDropsPastedLineEnds) {
  // The mode is set before creation, and CreateField takes the place of Make, which builds the
  // multi-line kind. Rows then reads the field's caption instead of the row list.
  editor.SetEditMode(kEditModeField);
  ASSERT_TRUE(editor.CreateField(&host, 5, 10, 30, 200));
  editor.Focus();
  T::RunUntilIdle();
  ASSERT_TRUE(CopyTextToClipboard(&host, Typed("a<CRLF>b")));
  Keys("C+V");
  // Four characters are on the clipboard, but CR and LF are dropped and two go in. The undo step
  // has to cover those two, not the four, for the field to end up empty.
  EXPECT_EQ(Rows(editor), "ab");
  Keys("C+Z");
  EXPECT_EQ(Rows(editor), "") << "the step removes exactly what went in";
}

TEST_F(EditorCommands, AClickLeavesAnEmptySelectionThatTheFirstDeleteOnlyDrops) {
  Make(kEditModeText, "abc");
  // AtColumn gives a point one pixel right of the boundary before "b". That is the left half of
  // the letter, so the caret goes before it, to column 2.
  T::Click(AtColumn(2, 1).x, AtColumn(2, 1).y);
  T::RunUntilIdle();
  EXPECT_EQ(Caret(editor), "2,1");
  // The click starts a selection of no characters, and it counts as active. The first Del is spent
  // on ending it; the second finds no selection and removes the "b" at the caret.
  EXPECT_TRUE(editor.m_selActive);
  Keys("Del");
  EXPECT_EQ(Rows(editor), "abc");
  EXPECT_FALSE(editor.m_modified) << "nothing was deleted";
  Keys("Del");
  EXPECT_EQ(Rows(editor), "ac");
}
