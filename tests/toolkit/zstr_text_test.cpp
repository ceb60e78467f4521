// The ZSTR_TEXT codec on byte fixtures: what each file reads as, and the bytes the rows write.
#include "toolkit/zstr_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/charset.h"
#include "foundation/string_test_util.h"

namespace {

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(TAVELO_FIXTURES) + "/zstr_text/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Hex(const ZStr& s) { return HexOf(s); }
std::string Hex(const std::string& s) { return HexOf(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size())); }

// Collects the rows as the editor's loader does.
class RowCollector : public ZTextRowSink {
 public:
  void AddRow(ZStr& text, int endKind) override {
    ZSEditLineData* row = rows.AppendRow();
    row->text = text;
    row->SetLineEnd(endKind);
  }
  std::vector<std::pair<std::string, int>> Got() const {
    std::vector<std::pair<std::string, int>> got;
    for (int i = 1; i <= rows.Count(); ++i) got.push_back({Hex(rows.RowAt(i)->text), rows.RowAt(i)->EndKind()});
    return got;
  }
  ZSEditRows rows;
};

ZTextFileInfo Decode(const std::string& bytes, RowCollector& sink, int language = kLangAnsi, bool convert = false) {
  return DecodeTextFile(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()), language,
                        convert, sink);
}

std::string Encode(const ZSEditRows& rows) {
  ZMem out;
  EncodeZStrText(rows, out);
  return std::string(reinterpret_cast<const char*>(out.Buffer()), static_cast<size_t>(out.Length()));
}

using Rows = std::vector<std::pair<std::string, int>>;

struct FixtureCase {
  const char* file;
  bool zstrText;
  int lines;
  Rows rows;
  // The bytes the rows write again: the file itself, or another file's name, or none.
  const char* writes;
};

}  // namespace

TEST(ZStrText, FixturesReadAsTheirRowsAndWriteBack) {
  const std::string head = "$ZORVA/ZSTR_TEXT /002\r\n$BODY(ZSTR_TEXT)\r\n";
  const FixtureCase cases[] = {
      {"rows_crlf_lf.zstr", true, 2, {{"61", 3}, {"62", 2}, {"", 0}}, ""},
      // The last line without line end is the last row; nothing is added after it.
      {"last_line_no_end.zstr", true, 2, {{"78", 3}, {"79", 0}}, ""},
      {"japanese.zstr", true, 2,
       {{"61 1B 35 20 93 FA 96 7B 1B 20 35 62", 3}, {"1B 39 20 C7 D1 B1 DB 1B 20 39", 3}, {"", 0}}, ""},
      // An LF byte inside a two-byte unit ends no line (three rows if it did); such a unit is
      // no text, so the row keeps nothing of it.
      {"two_byte_unit_lf.zstr", true, 2, {{"", 2}, {"7A", 0}}, nullptr},
      {"version_001.zstr", true, 2, {{"61", 3}, {"62", 0}}, nullptr},
      // Another version is plain text, header lines included.
      {"version_003.txt", false, 3,
       {{Hex(std::string("$ZORVA/ZSTR_TEXT /003")), 3}, {Hex(std::string("$BODY(ZSTR_TEXT)")), 3}, {"61", 3}, {"", 0}},
       nullptr},
      {"cr_in_row.zstr", true, 1, {{"61 1B FC 20 2D 1B 20 FC 62 1B FC 20 2A 1B 20 FC", 0}}, ""},
      {"no_body.zstr", true, 0, {{"", 0}}, nullptr},
      {"plain_crlf.txt", false, 2, {{"78", 3}, {"79", 0}}, nullptr},
      {"plain_no_end.txt", false, 0, {{Hex(std::string("hello")), 3}, {"", 0}}, nullptr},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = ReadFixture(c.file);
    ASSERT_FALSE(bytes.empty());
    RowCollector sink;
    const ZTextFileInfo info = Decode(bytes, sink);
    EXPECT_EQ(info.zstrText, c.zstrText);
    EXPECT_EQ(info.lineCount, c.lines);
    EXPECT_EQ(sink.Got(), c.rows);
    if (c.writes) {
      EXPECT_EQ(Hex(Encode(sink.rows)), Hex(bytes));
    }
  }
  RowCollector old;
  Decode(ReadFixture("version_001.zstr"), old);
  EXPECT_EQ(Encode(old.rows), head + "a\r\nb") << "the writer always writes /002";
}

TEST(ZStrText, ACrOrLfCharacterOfARowIsWrittenInItsControlForm) {
  ZSEditRows rows;
  rows.AppendRow()->text = ZStr("a\rb\n");  // CR and LF as plain characters of one row
  const std::string file = Encode(rows);
  EXPECT_EQ(Hex(file), Hex(ReadFixture("cr_in_row.zstr")));
  RowCollector back;
  Decode(file, back);
  ASSERT_EQ(back.rows.Count(), 1) << "the row does not split";
}

TEST(ZStrText, AnEmptyLfRowAfterACrRowStaysARowOfItsOwn) {
  ZSEditRows rows;
  const struct {
    const char* text;
    int end;
  } made[] = {{"a", kEndCr}, {"", kEndLf}, {"b", kEndNone}};
  for (const auto& m : made) {
    ZSEditLineData* row = rows.AppendRow();
    row->text = ZStr(m.text);
    row->SetLineEnd(m.end);
  }
  RowCollector back;
  Decode(Encode(rows), back);
  EXPECT_EQ(back.Got(), (Rows{{"61", kEndCr}, {"", kEndLf}, {"62", kEndNone}})) << "CR LF would have been one line end";
}

TEST(ZStrText, ACutEscapeAtTheEndIsNoText) {
  RowCollector sink;
  Decode("$ZORVA/ZSTR_TEXT /002\r\n$BODY(ZSTR_TEXT)\r\nab\r\n\x1bz", sink);
  EXPECT_EQ(sink.Got(), (Rows{{"61 62", kEndCrLf}, {"", kEndNone}}));
  EXPECT_EQ(sink.rows.RowAt(2)->text.CharCount(), 0);
}

TEST(ZStrText, OutsideTextLosesMarkupFormulasAndMarks) {
  std::string file = "$ZORVA/ZSTR_TEXT /001\r\n$BODY(ZSTR_TEXT)\r\n";
  file += "a\x1b\xff zC01\x1b \xff";  // a markup command (a colour)
  file += "b\x1b\xfd \x21\x25\x1b \xfd";  // a mark glyph
  file += "c\x1b\xfe \x0f" "1\x0e\x1b \xfe" "d";  // a formula
  file += "\x1b\x1b 5J\x1b \x1b";                // a code below the space names no charset
  RowCollector sink;
  Decode(file, sink);
  ASSERT_EQ(sink.rows.Count(), 1);
  EXPECT_EQ(StrToUtf8(sink.rows.RowAt(1)->text), "abcd");
  EXPECT_EQ(sink.rows.RowAt(1)->text.CharCount(), 4);
}

TEST(ZStrText, PlainTextIsConvertedInBothBranchesAndLineEndsAreFoundAnywhere) {
  // The first line end lies far beyond the first few thousand bytes.
  std::string sjis;
  for (int i = 0; i < 2500; ++i) sjis += "\x93\xfa";  // Shift-JIS for one kanji, repeated
  RowCollector lines;
  const ZTextFileInfo info = Decode(sjis + "\r\nx", lines, kLangJapanese);
  EXPECT_EQ(info.lineCount, 2);
  ASSERT_EQ(lines.rows.Count(), 2);
  EXPECT_EQ(lines.rows.RowAt(1)->text.CharCount(), 2500);
  EXPECT_EQ(ZStr::CharAt(lines.rows.RowAt(1)->text, 1).code, kCodeShiftJis);

  RowCollector one;
  EXPECT_EQ(Decode("\x93\xfa\x93\xfa", one, kLangJapanese).lineCount, 0);
  ASSERT_EQ(one.rows.Count(), 2);
  EXPECT_EQ(ZStr::CharAt(one.rows.RowAt(1)->text, 1).code, kCodeShiftJis) << "converted without a line end too";
  EXPECT_EQ(one.rows.RowAt(1)->EndKind(), kEndCrLf);

  RowCollector empty;
  Decode("", empty);
  EXPECT_EQ(empty.Got(), (Rows{{"", 0}})) << "an empty file is one empty last row";
}
