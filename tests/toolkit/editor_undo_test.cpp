// Editor undo and redo, and key macros.
#include <random>

#include "editor_fixture.h"

using namespace editor_test;

namespace {

// Runs edits through the editor's command path and compares the whole text after undo and redo
// with the text before. The helpers put every command and every typed character between its own
// BeginCommand and FinishCommand, so a test knows how many steps it has added to the history. A
// test calls Make first, then edits, then walks the history that the shared editor keeps in
// m_undo. The macro test takes the same path and changes the clipboard between recording and
// replay.
class EditorUndo : public EditorTest {
 protected:
  // One command as the key handler runs it.
  void Command(int command, bool extend = false) {
    editor.BeginCommand();
    editor.FinishCommand(editor.RunCommand(command, extend), true);
  }
  void Type(const char* utf8) {
    const ZStr s = StrFromUtf8(utf8);
    // CharAt counts from 1. The pair of calls inside the loop is what makes "abc" three undo steps
    // instead of one.
    for (int32_t i = 1; i <= s.CharCount(); ++i) {
      const ZCodedChar c = ZStr::CharAt(s, i);
      editor.BeginCommand();
      editor.FinishCommand(editor.InsertAtCaret(c.value, c.code, nullptr, true, true), true);
    }
  }
  void Paste(const std::string& text) {
    // A failed assertion leaves only this helper: the paste is skipped and the calling test goes
    // on.
    ASSERT_TRUE(CopyTextToClipboard(&host, Typed(text)));
    Command(kEditPaste);
  }
};

}  // namespace

TEST_F(EditorUndo, TypingIsOneStepPerCharacterAndAPasteIsOne) {
  Make();
  Type("abc");
  EXPECT_EQ(editor.m_undo.Count(), 3);
  Command(kEditUndo);
  EXPECT_EQ(Rows(editor), "ab");
  Command(kEditUndo);
  Command(kEditUndo);
  EXPECT_EQ(Rows(editor), "");
  EXPECT_FALSE(editor.CanUndo());
  Paste("abc");
  EXPECT_EQ(Rows(editor), "abc");
  Command(kEditUndo);
  EXPECT_EQ(Rows(editor), "");
}

TEST_F(EditorUndo, InsertedTextIsUndoneExactly) {
  // A pasted "a CR LF b" once took the character after it along.
  Make(kEditModeText, "XY");
  editor.SetCaretPos(2, 1);
  Paste("a<CRLF>b");
  EXPECT_EQ(Rows(editor), "Xa<CRLF>bY");
  Command(kEditUndo);
  EXPECT_EQ(Rows(editor), "XY");
  Command(kEditRedo);
  EXPECT_EQ(Rows(editor), "Xa<CRLF>bY");
}

TEST_F(EditorUndo, CutOfTwoRowsComesBackInOneStep) {
  Make(kEditModeText, "one<CRLF>two<LF>three");
  editor.SetCaretPos(2, 1);
  // Two extended moves go from column 2 of row 1 to column 2 of row 3, so the cut leaves "o" and
  // "hree", joined in one row.
  Command(kEditDown, true);
  Command(kEditDown, true);
  EXPECT_EQ(Selected(editor), "ne<CRLF>two<LF>t");
  Command(kEditCut);
  EXPECT_EQ(Rows(editor), "ohree");
  Command(kEditUndo);
  EXPECT_EQ(Rows(editor), "one<CRLF>two<LF>three");
  Command(kEditRedo);
  EXPECT_EQ(Rows(editor), "ohree");
}

TEST_F(EditorUndo, EnterIsUndoneAndRedoneWithoutANewIndent) {
  Make(kEditModeText, "  abcd");
  // Column 5 lies behind the two spaces and "ab", so Enter splits the word and repeats the
  // two-space indent before "cd".
  editor.SetCaretPos(5, 1);
  Command(kEditEnter);
  EXPECT_EQ(Rows(editor), "  ab<CRLF>  cd");
  Command(kEditUndo);
  EXPECT_EQ(Rows(editor), "  abcd");
  EXPECT_EQ(Caret(editor), "5,1");
  Command(kEditRedo);
  EXPECT_EQ(Rows(editor), "  ab<CRLF>  cd") << "the indent comes back once, not twice";
  // A second round shows that undo and redo leave the recorded step itself unchanged.
  Command(kEditUndo);
  Command(kEditRedo);
  EXPECT_EQ(Rows(editor), "  ab<CRLF>  cd");
}

TEST_F(EditorUndo, ADeletedTabComesBackAsATab) {
  Make(kEditModeText, "a<TAB>b");
  editor.SetCaretPos(2, 1);
  Command(kEditDelete);
  EXPECT_EQ(Rows(editor), "ab");
  Command(kEditUndo);
  EXPECT_EQ(Rows(editor), "a<TAB>b");
}

TEST_F(EditorUndo, TheLimitDropsTheOldestStepsAndANewEditDropsTheRedoTail) {
  Make();
  editor.m_redrawOn = false;  // the history is the subject here, not the painting
  // The limit is 1000 steps, so 1005 characters push out the first five. Their text stays when
  // everything else is undone, hence the five x below.
  for (int i = 0; i < 1005; ++i) Type("x");
  EXPECT_EQ(editor.m_undo.Count(), 1000);
  int undos = 0;
  while (editor.CanUndo()) {
    Command(kEditUndo);
    ++undos;
  }
  EXPECT_EQ(undos, 1000);
  EXPECT_EQ(Rows(editor), "xxxxx");
  editor.m_redrawOn = true;
  // Two redos leave two steps before the current position and 998 after it. Typing "y" there
  // discards the 998 and adds one, which gives the count of 3.
  Command(kEditRedo);
  Command(kEditRedo);
  Type("y");
  EXPECT_FALSE(editor.CanRedo());
  EXPECT_EQ(editor.m_undo.Count(), 3);
  editor.SetText(ZStr("new"), true);
  EXPECT_FALSE(editor.CanUndo()) << "SetText empties the history";
}

TEST_F(EditorUndo, TheLogRecordsNothing) {
  Make(kEditModeLog);
  editor.InsertText(ZStr("line one\r\n"));
  editor.SetCaretPos(1, 1);
  editor.InsertText(ZStr("line two"));
  EXPECT_EQ(Rows(editor), "line one<CRLF>line two") << "appended at the end wherever the caret was";
  // Typed keys, editing commands and paste are all refused in this mode, although InsertText above
  // still adds text.
  Keys("type:abc");
  Command(kEditEnter);
  Command(kEditDelete);
  Command(kEditBackspace);
  Command(kEditTab);
  Paste("zz");
  EXPECT_EQ(Rows(editor), "line one<CRLF>line two");
  EXPECT_FALSE(editor.CanUndo());
}

TEST_F(EditorUndo, PasteOfNothingAndCutOfNothingChangeNothing) {
  Make(kEditModeText, "abc");
  OpenClipboard(host.m_hwnd);
  EmptyClipboard();
  CloseClipboard();
  Command(kEditPaste);
  Command(kEditCut);
  EXPECT_FALSE(editor.m_modified);
  EXPECT_FALSE(editor.m_changed);
  EXPECT_FALSE(editor.CanUndo());
}

TEST_F(EditorUndo, RandomEditsUndoToTheFirstTextAndRedoToTheLast) {
  Make(kEditModeText, "", 400, 300);
  const char* const pieces[] = {"a", "b", " ", "日本", "<CRLF>", "<CR>", "<LF>", "xy<CR><LF>z", "  ", "語<LF>"};
  for (unsigned seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The generator's sequence is fixed by the C++ standard and pick takes a plain remainder, so a
    // seed named in a failure gives the same random numbers again.
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Fill("start<CRLF>  two<LF>three");
    // Case 5 below toggles this flag, so the previous seed may have ended in overwrite mode.
    editor.m_insertMode = true;
    // texts[i] is the text after i recorded steps, with the starting text at 0. The walk back and
    // forth below depends on this numbering.
    std::vector<std::string> texts{Rows(editor)};
    for (int op = 0; op < 50; ++op) {
      const int32_t before = editor.m_undo.m_position;
      switch (pick(12)) {
        case 0: Type(pick(2) ? "q" : "語"); break;
        case 1: Command(kEditEnter); break;
        case 2: Command(kEditDelete); break;
        case 3: Command(kEditBackspace); break;
        case 4: {
          std::string text;
          // One to four pieces are joined, so a "<CR>" can meet a following "<LF>" within one
          // paste.
          for (int i = 0, n = 1 + pick(4); i < n; ++i) text += pieces[pick(10)];
          Paste(text);
          break;
        }
        case 5: Command(kEditInsertMode); break;
        // Adding a random offset relies on four consecutive command values from kEditLeft on;
        // cases 7 and 10 need two in the same way.
        case 6: Command(kEditLeft + pick(4), pick(2) == 0); break;
        case 7: Command(kEditHome + pick(2), true); break;
        case 8: Command(kEditTab); break;
        case 9: Command(kEditCut); break;
        case 10: Command(kEditWordLeft + pick(2), pick(2) == 0); break;
        default: Type("k"); break;
      }
      // The history position tells an edit from a mere caret move. Only one text is stored per
      // operation, so an operation that recorded two steps would break the comparison on the way
      // back.
      if (editor.m_undo.m_position != before) texts.push_back(Rows(editor));
      else ASSERT_EQ(Rows(editor), texts.back()) << "no step, no change (op " << op << ")";
    }
    const std::string last = texts.back();
    // Step by step back through every text, then forward again.
    for (size_t i = texts.size() - 1; i > 0; --i) {
      ASSERT_TRUE(editor.CanUndo());
      Command(kEditUndo);
      ASSERT_EQ(Rows(editor), texts[i - 1]) << "undo " << texts.size() - i;
    }
    EXPECT_FALSE(editor.CanUndo());
    for (size_t i = 1; i < texts.size(); ++i) {
      Command(kEditRedo);
      ASSERT_EQ(Rows(editor), texts[i]) << "redo " << i;
    }
    EXPECT_EQ(Rows(editor), last);
  }
}

TEST_F(EditorUndo, AMacroReplaysTypingShiftCommandsAndPaste) {
  Make(kEditModeText, "abc<CRLF>def");
  ASSERT_TRUE(CopyTextToClipboard(&host, ZStr("P")));
  Command(kEditToggleMacro);
  EXPECT_EQ(host.CountOf(461), 1);
  EXPECT_TRUE(editor.IsRecordingMacro());
  Type("x");
  Command(kEditRight, true);  // selects "a"
  Command(kEditPaste);        // replaces it
  Command(kEditToggleMacro);
  EXPECT_EQ(host.CountOf(462), 1);
  EXPECT_EQ(Rows(editor), "xPbc<CRLF>def");
  EXPECT_EQ(editor.m_macro.Count(), 3) << "the character, the Shift move, the paste command";
  // At the start of "def" the replay types "x", selects "d" and pastes over it, which gives
  // "xQef".
  editor.SetCaretPos(1, 2);
  ASSERT_TRUE(CopyTextToClipboard(&host, ZStr("Q")));
  Command(kEditPlayMacro);
  EXPECT_EQ(Rows(editor), "xPbc<CRLF>xQef") << "the paste takes the clipboard of the replay";
}
