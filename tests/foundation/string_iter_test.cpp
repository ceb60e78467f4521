/*
 * Checks the iterator that walks, cuts and edits strings holding charset escapes, and the two
 * splitters. Positions count characters from 1, negative ones count from the end, and escapes and
 * markup are not counted, while byte offsets do include them. Edits go through an iterator
 * attached with Init, and the expected hex dumps show which escapes must appear, merge or vanish.
 * Ranges refer to part of a string and become text when a string is built from them.
 */
#include <gtest/gtest.h>

#include "foundation/string_iter.h"
#include "string_test_util.h"

namespace {
// a, the Shift-JIS character 0x82A0, b.
ZStr MixedAB() {
  // Stored as 61, 1B 35 20, 82 A0, 1B 20 35, 62: ten bytes, with the characters at offsets 0, 4
  // and 9.
  ZStr s("a");
  s.AppendChar(0x82A0, '5');
  s.AppendChar('b', ' ');
  return s;
}

std::string Text(const ZStrRange& r) {
  // Building a string from the range adds the opening and closing escapes that the range itself
  // leaves out.
  ZStr s(r);
  return HexOf(s);
}
}  // namespace

TEST(ZStrIter, WalksAcrossEscapesBothWays) {
  ZStr s = MixedAB();
  ZStrIter it;
  it.Init(s);
  struct Step {
    uint32_t value;
    uint8_t code;
    int32_t index, position;
  } steps[] = {{'a', ' ', 1, 0}, {0x82A0, '5', 2, 4}, {'b', ' ', 3, 9}};
  for (const Step& st : steps) {
    ASSERT_FALSE(it.AtEnd());
    EXPECT_EQ(it.value, st.value);
    EXPECT_EQ(it.code, st.code);
    EXPECT_EQ(it.index, st.index);
    EXPECT_EQ(it.position, st.position);
    it.Next(true);
  }
  // There is an end on both sides: past the last character the index is 4 and the position is the
  // length, while before the first they are 0 and -1. AtEnd is true at both.
  EXPECT_TRUE(it.AtEnd());
  EXPECT_EQ(it.index, 4);
  EXPECT_EQ(it.position, s.Length());
  it.Seek(3);
  it.Prev(true);
  EXPECT_EQ(it.value, 0x82A0u);
  EXPECT_EQ(it.index, 2);
  EXPECT_TRUE(it.flags & kIterCrossedEscape);
  it.Prev(true);
  it.Prev(true);
  EXPECT_TRUE(it.AtEnd());
  EXPECT_EQ(it.position, -1);
  EXPECT_EQ(it.index, 0);
}

TEST(ZStrIter, SeekAndMove) {
  ZStr s = MixedAB();
  ZStrIter it;
  it.Init(s);
  EXPECT_EQ(it.Seek(-1), 3);
  EXPECT_EQ(it.value, 'b');
  EXPECT_EQ(it.Seek(-2), 2);
  EXPECT_EQ(it.Seek(0), 0);
  EXPECT_TRUE(it.AtEnd());
  EXPECT_EQ(it.position, -1);
  // The return value is 0 for a target outside the string, even where the iterator moves. Seek(4)
  // stands behind the last character with index 4, while Seek(-4) stops on the first one.
  EXPECT_EQ(it.Seek(4), 0);
  EXPECT_TRUE(it.AtEnd());
  EXPECT_EQ(it.index, 4);
  EXPECT_EQ(it.Seek(-4), 0);
  EXPECT_EQ(it.value, 'a');
  it.Seek(1);
  // Returns the steps really taken: from character 1 of 3 there are only two.
  EXPECT_EQ(it.Move(5), 2);
  EXPECT_EQ(ZStr::CharAt(s, -2).value, 0x82A0u);
  EXPECT_EQ(ZStr::CharAt(s, 9).value, 0u);
}

TEST(ZStrIter, MarkupSegmentsAreSkippedAndUncounted) {
  ZStr s("a");
  ZStrView cmd;
  cmd.SetCommand("<b>");
  s.AppendView(cmd);
  s.AppendChar('c', ' ');
  EXPECT_EQ(s.CharCount(), 2);
  ZStrIter it;
  it.InitReadOnly(s);
  it.Next(true);
  EXPECT_EQ(it.value, 'c');
  EXPECT_EQ(it.index, 2);
  it.Prev(true);
  EXPECT_EQ(it.value, 'a');
  EXPECT_EQ(it.index, 1);
}

TEST(ZStrIter, InsertAndDeleteKeepEscapesRight) {
  // The new character goes in front of character number at. If a neighbouring run has the same
  // charset it joins that run without a new escape: 'x' before the pair lands ahead of 1B 35 20,
  // and 82 A2 lands ahead of the closing escape. In the last case the escape that follows must
  // also change its previous code, from 1B 35 20 to 1B 35 36.
  struct Case {
    const char* start;
    int32_t at;
    uint32_t value;
    uint8_t code;
    const char* after;
  } cases[] = {
      {"61 62", 2, 0x82A0, '5', "61 1B 35 20 82 A0 1B 20 35 62"},
      {"61 62", 1, 0x82A0, '5', "1B 35 20 82 A0 1B 20 35 61 62"},
      {"61 1B 35 20 82 A0 1B 20 35 62", 2, 'x', ' ', "61 78 1B 35 20 82 A0 1B 20 35 62"},
      {"61 1B 35 20 82 A0 1B 20 35 62", 3, 0x82A2, '5', "61 1B 35 20 82 A0 82 A2 1B 20 35 62"},
      {"61 1B 35 20 82 A0 1B 20 35 62", 3, 'x', ' ', "61 1B 35 20 82 A0 1B 20 35 78 62"},
      {"61 1B 35 20 82 A0 1B 20 35 62", 2, 0xB1, '6',
       "61 1B 36 20 B1 1B 35 36 82 A0 1B 20 35 62"},
  };
  for (const Case& c : cases) {
    ZStr s = StrFromHex(c.start);
    ZStrIter it;
    it.Init(s);
    it.Seek(c.at);
    ZCodedChar was = it.GetChar();
    EXPECT_GT(it.InsertChar(c.value, c.code), 0);
    EXPECT_EQ(HexOf(s), c.after) << c.start << " at " << c.at;
    EXPECT_EQ(it.GetChar(), was);  // still on the character it was on
    EXPECT_EQ(it.index, c.at + 1);
    ZStr recounted = StrFromHex(c.after);
    EXPECT_EQ(s.CharCount(), recounted.CharCount());
    // Deleting the character again gives back the bytes we started with.
    it.Seek(c.at);
    EXPECT_EQ(it.Delete(1), 1);
    EXPECT_EQ(HexOf(s), HexOf(StrFromHex(c.start))) << c.after;
  }
}

TEST(ZStrIter, DeleteRunsAndText) {
  ZStr s = MixedAB();
  ZStrIter it;
  it.Init(s);
  it.Seek(2);
  EXPECT_EQ(it.DeleteRest(), 2);
  // The escape that opened the deleted run goes too; nothing may dangle after 61.
  EXPECT_EQ(HexOf(s), "61");
  s = MixedAB();
  // The string has been assigned anew, so the iterator has to be attached again.
  it.Init(s);
  ZStr ins;
  ins.PutChar(0x82A2, '5', 0);
  ins.AppendChar('z', ' ');
  it.Seek(3);
  EXPECT_EQ(it.InsertText(ins), 2);
  // 82 A2 extends the open '5' run, so there is a single closing escape, placed after it and
  // before the z.
  EXPECT_EQ(HexOf(s), "61 1B 35 20 82 A0 82 A2 1B 20 35 7A 62");
  EXPECT_EQ(it.value, 'b');
  EXPECT_EQ(s.CharCount(), 5);
  it.SetEnd(1);
  // At the end the return value is 0 although five characters are added, so it does not tell how
  // much was inserted.
  EXPECT_EQ(it.InsertText(s), 0);  // its own text, appended
  EXPECT_EQ(s.CharCount(), 10);
}

TEST(ZStrIter, SpansAreRangesWithoutTheClosingEscape) {
  ZStr s = MixedAB();
  ZStrIter it;
  it.InitReadOnly(s);
  it.Seek(2);
  ZStrRange one = it.Span(1);
  EXPECT_EQ(one.offset, 4);
  EXPECT_EQ(one.byteCount, 2);
  // The range starts behind its escape, so it has to carry the charset codes in force at both of
  // its ends.
  EXPECT_EQ(one.beginCode, '5');
  EXPECT_EQ(one.endCode, '5');
  EXPECT_EQ(Text(one), "1B 35 20 82 A0 1B 20 35");
  // Counts beyond the string are clipped. A negative count runs backwards and still includes the
  // current character.
  EXPECT_EQ(Text(it.Span(5)), "1B 35 20 82 A0 1B 20 35 62");
  EXPECT_EQ(Text(it.Span(-5)), "61 1B 35 20 82 A0 1B 20 35");
  EXPECT_EQ(Text(it.SpanRest(1)), "1B 35 20 82 A0 1B 20 35 62");
  EXPECT_EQ(Text(it.SpanRest(0)), "61 1B 35 20 82 A0 1B 20 35");
  ZStrIter other = it;
  other.Seek(1);
  // The other iterator stands before this one; the range still runs forwards and includes both
  // characters.
  EXPECT_EQ(Text(it.SpanTo(other)), "61 1B 35 20 82 A0 1B 20 35");
  EXPECT_EQ(it.Span(0).string, nullptr);
  EXPECT_EQ(Text(s.Mid(-2, 2)), "1B 35 20 82 A0 1B 20 35 62");
}

TEST(ZStrSplitter, FieldsAndCounts) {
  ZStr s("a,b,,c");
  ZStrSplitter sp;
  sp.Init(s, ',', ' ');
  // Two separators in a row enclose an empty field, which counts. Fields are numbered from 1, and
  // numbers outside the range give a range with a null string.
  EXPECT_EQ(sp.Count(), 4);
  const char* fields[] = {"61", "62", "", "63"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(sp.GetField(i + 1)), fields[i]) << i + 1;
  EXPECT_EQ(sp.GetField(5).string, nullptr);
  EXPECT_EQ(sp.GetField(0).string, nullptr);
  sp.First();
  int n = 1;
  while (sp.Next()) ++n;
  EXPECT_EQ(n, 4);
  EXPECT_TRUE(sp.flags & kIterNoField);
  ZStr tail("x,");
  // A separator at the very end opens one more, empty field, and an empty string counts as one
  // field.
  sp.Init(tail, ',', ' ');
  EXPECT_EQ(sp.Count(), 2);
  EXPECT_EQ(Text(sp.GetField(2)), "");
  ZStr empty;
  sp.Init(empty, ',', ' ');
  EXPECT_EQ(sp.Count(), 1);
  ZStr tabs("k\tv");
  sp.Init(tabs, '\t', ' ');
  EXPECT_EQ(sp.Count(), 2);
  EXPECT_EQ(Text(sp.GetField(2)), "76");
}

TEST(SplitQuoted, QuotesSpacesAndSeparators) {
  // Parts come out separated by line feeds. A quote opens a quoted part only at the start of a
  // part, so the one in a"b stays as text. Runs of spaces make no empty parts, and with a comma as
  // separator the spaces around a part are dropped.
  struct Case {
    const char* in;
    const char* separators;
    const char* out;
  } cases[] = {
      {"prog  \"my chart.tvcht\" -x", " ", "prog\nmy chart.tvcht\n-x"},
      {"'a b' c", " ", "a b\nc"},
      {"a\"b c", " ", "a\"b\nc"},
      {"one, two ,three", ",", "one\ntwo\nthree"},
      {"   ", " ", ""},
  };
  for (const Case& c : cases) {
    ZStr out;
    SplitQuoted(ZStr(c.in), out, ZStr(c.separators));
    EXPECT_STREQ(out.CStr(), c.out) << c.in;
  }
}
