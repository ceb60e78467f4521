// ZSTR_TEXT files through the editor: save, load, round trips and failures.
#include <fstream>
#include <iterator>

#include "editor_fixture.h"

using namespace editor_test;

namespace {

// Binary mode keeps CR LF as two bytes on every platform, which the byte comparisons depend on. A
// file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Fixture(const char* name) { return std::string(TAVELO_FIXTURES) + "/zstr_text/" + name; }

class EditorFile : public EditorTest {
 protected:
  std::string Temp(const char* name) { return ui_test::SettingsFolder() + "/" + name; }
  bool Save(const std::string& path) { return editor.SaveTextFile(ZStr(path.c_str())); }
  // The count is handed over even when the load fails, and is 0 unless the editor wrote another
  // value. Callers that do not need it leave the pointer null.
  bool Load(const std::string& path, int32_t* count = nullptr, int language = kLangAnsi) {
    int32_t lines = 0;
    const bool ok = editor.LoadTextFile(ZStr(path.c_str()), &lines, language, false);
    if (count) *count = lines;
    return ok;
  }
};

}  // namespace

TEST_F(EditorFile, RowsAreWrittenWithTheirOwnLineEnds) {
  Make(kEditModeText, "a<CRLF>b<LF>");
  ASSERT_EQ(Rows(editor), "a<CRLF>b<LF>");
  ASSERT_TRUE(Save(Temp("two.zstr")));
  // The two header lines end in CR LF whatever the rows use. The editor holds a third, empty row
  // after the LF, and it adds no bytes.
  EXPECT_EQ(ReadBytes(Temp("two.zstr")), "$ZORVA/ZSTR_TEXT /002\r\n$BODY(ZSTR_TEXT)\r\na\r\nb\n");
  EXPECT_EQ(ReadBytes(Temp("two.zstr")), ReadBytes(Fixture("rows_crlf_lf.zstr")));
}

TEST_F(EditorFile, FilesLoadAndSaveBackByteForByte) {
  Make();
  const struct {
    const char* file;
    const char* rows;
    int lines;
  } cases[] = {
      {"rows_crlf_lf.zstr", "a<CRLF>b<LF>", 2},
      {"last_line_no_end.zstr", "x<CRLF>y", 2},
      {"japanese.zstr", "a日本b<CRLF>한글<CRLF>", 2},
      {"cr_in_row.zstr", "a<CR>b<LF>", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Set beforehand so that the check after the load proves the load itself cleared the mark.
    editor.m_modified = true;
    int32_t lines = -1;
    ASSERT_TRUE(Load(Fixture(c.file), &lines));
    // A last line without an end still counts, so "x<CRLF>y" is 2. A lone CR does not start a new
    // line in the count, so "a<CR>b<LF>" is 1, though the CR is kept in the text.
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(Rows(editor), c.rows);
    EXPECT_FALSE(editor.m_modified) << "a loaded text is unmodified";
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_EQ(Caret(editor), "1,1");
    ASSERT_TRUE(Save(Temp("again.zstr")));
    EXPECT_EQ(ReadBytes(Temp("again.zstr")), ReadBytes(Fixture(c.file)));
  }
  // A row without line end never sits in the middle: text typed after the last row of
  // last_line_no_end stays a line of its own at the next save.
  ASSERT_TRUE(Load(Fixture("last_line_no_end.zstr")));
  // Behind the "y", the row that has no line end. Enter gives it a CR LF, and the new last row
  // with "z" is the one written without an end.
  editor.SetCaretPos(2, 2);
  Keys("Enter type:z");
  ASSERT_TRUE(Save(Temp("typed.zstr")));
  EXPECT_EQ(ReadBytes(Temp("typed.zstr")), "$ZORVA/ZSTR_TEXT /002\r\n$BODY(ZSTR_TEXT)\r\nx\r\ny\r\nz");
}

TEST_F(EditorFile, PlainTextAndOtherVersionsLoadAsLines) {
  Make();
  int32_t lines = -1;
  ASSERT_TRUE(Load(Fixture("plain_crlf.txt"), &lines));
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(Rows(editor), "x<CRLF>y");
  ASSERT_TRUE(Load(Fixture("plain_no_end.txt"), &lines));
  // The reported count is not the number of rows: it is 0 here although a row "hello" was loaded
  // and shows a CR LF.
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(Rows(editor), "hello<CRLF>");
  ASSERT_TRUE(Load(Fixture("version_003.txt"), &lines));
  // With version 003 the header is not taken as one, and its two lines become ordinary rows above
  // the "a".
  EXPECT_EQ(Rows(editor), "$ZORVA/ZSTR_TEXT /003<CRLF>$BODY(ZSTR_TEXT)<CRLF>a<CRLF>");
  ASSERT_TRUE(Load(Fixture("no_body.zstr"), &lines));
  // The load succeeds with an empty text, which also replaces the rows of the file loaded before
  // it.
  EXPECT_EQ(Rows(editor), "");
  EXPECT_TRUE(editor.IsEmpty());
}

TEST_F(EditorFile, FailuresAreReportedAndLeaveTheTextAlone) {
  Make(kEditModeText, "keep me");
  EXPECT_FALSE(Load(Temp("missing.zstr")));
  EXPECT_EQ(Rows(editor), "keep me");
  // A disk that takes nothing: the save fails, so the caller keeps its modified mark.
  EXPECT_FALSE(Save("/dev/full"));
  EXPECT_FALSE(Save(Temp("no/such/folder/x.zstr")));
}
