// The mark table: rows by colour and by number, the built-in mark list and its edge cases, line
// patterns and the mark markup.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "chart/mark_table.h"

namespace {

// Exercises the mark table, whose rows 1 to 228 tie a colour to a mark and a line pattern,
// together with the built-in mark list, the pattern lookup, the mark markup and the undo history.
// AssignFirstUnusedMark joins the first two: it takes the lowest free row and the earliest
// built-in mark that no row uses, so rows and marks can run out separately. ColourOf supplies a
// different colour for each index; the largest used, 226, gives 0xE30037, which still fits 24
// bits.
uint32_t ColourOf(int i) { return 0x010000u * static_cast<uint32_t>(i + 1) + 0x37; }

TEST(MarkTable, BuiltInListHasItsFourRunsInOrder) {
  // Both ends of the four runs are checked: 84 glyphs from 0, 8 Unicode symbols from 84, 72 plain
  // characters from 92 and 64 symbol-font characters from 164, 228 entries in all.
  EXPECT_EQ(GetBuiltInMark(0), (ZStitchMark{0x2023, kMarkFontGlyph}));
  EXPECT_EQ(GetBuiltInMark(83), (ZStitchMark{0x207B, kMarkFontGlyph}));
  EXPECT_EQ(GetBuiltInMark(84), (ZStitchMark{0x266A, kMarkFontUnicode}));
  EXPECT_EQ(GetBuiltInMark(87), (ZStitchMark{0x266E, kMarkFontUnicode}));
  EXPECT_EQ(GetBuiltInMark(88), (ZStitchMark{0x266E, kMarkFontUnicode}));
  EXPECT_EQ(GetBuiltInMark(91), (ZStitchMark{0x2606, kMarkFontUnicode}));
  EXPECT_EQ(GetBuiltInMark(92), (ZStitchMark{'a', kMarkFontPlain}));
  EXPECT_EQ(GetBuiltInMark(149), (ZStitchMark{0xA7, kMarkFontPlain}));
  EXPECT_EQ(GetBuiltInMark(163), (ZStitchMark{'9', kMarkFontPlain}));
  EXPECT_EQ(GetBuiltInMark(164), (ZStitchMark{0x61, kMarkFontSymbol}));
  EXPECT_EQ(GetBuiltInMark(227), (ZStitchMark{0xE0, kMarkFontSymbol}));
  std::set<std::pair<int, int>> distinct;
  for (int i = 0; i < kBuiltInMarkCount; ++i) {
    const ZStitchMark m = GetBuiltInMark(i);
    // The font kind is part of the key because one code in two fonts is two marks: 0x61 appears
    // both as plain 'a' and in the symbol font.
    distinct.insert({m.fontKind, m.code});
  }
  EXPECT_EQ(distinct.size(), 227u);  // 0x266E is listed twice
}

TEST(MarkTable, AssignsMarksInListOrderUpTo227Colours) {
  ZStitch_MarkTable table;
  for (int i = 0; i < 227; ++i) {
    ZStitchMark mark;
    int32_t row = 0;
    ASSERT_TRUE(table.AssignFirstUnusedMark(ColourOf(i), &mark, &row)) << i;
    EXPECT_EQ(row, i + 1);
    // The second 0x266E is never reached while the first is in use.
    const int entry = i < 88 ? i : i + 1;
    // Index 88 repeats the mark of index 87, so colour 88 is given entry 89 and the later ones
    // stay shifted by one.
    EXPECT_EQ(mark, GetBuiltInMark(entry)) << i;
  }
  // 228 rows, but only 227 distinct marks: the 228th colour gets neither.
  ZStitchMark mark;
  // The 7 shows that a failed call writes row 0, and the mark falls back to a plain space.
  int32_t row = 7;
  EXPECT_FALSE(table.AssignFirstUnusedMark(0xABCDEF, &mark, &row));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(mark, (ZStitchMark{0x20, kMarkFontPlain}));
  // The failure must not leave the row half filled: its colour is still 0 and it is still free.
  EXPECT_EQ(table.Row(228)->colour, 0u);
  EXPECT_FALSE(table.Row(228)->IsTaken());

  // The reader's row setter holds a 228th colour all the same; then no row is free at all.
  table.SetRow(228, 0xABCDEF, 'Z', kMarkFontSymbol);
  int32_t free = -1;
  EXPECT_FALSE(table.FirstFreeRow(&free));
  EXPECT_FALSE(table.AssignFirstUnusedMark(0x111111, &mark, &row));
  EXPECT_TRUE(table.FindRowOfColour(0xABCDEF, &row));
  EXPECT_EQ(row, 228);
}

TEST(MarkTable, AFreedRowTakesTheNextColourWithTheLowestFreeMark) {
  ZStitch_MarkTable table;
  ZStitchMark mark;
  int32_t row = 0;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(table.AssignFirstUnusedMark(ColourOf(i), &mark, &row));
  // ColourOf(1) and ColourOf(3) hold rows 2 and 4 with marks 1 and 3. The next two colours must
  // fill those gaps in order before a third moves on to row 6 and mark 5.
  ASSERT_TRUE(table.FreeColour(ColourOf(1)));
  ASSERT_TRUE(table.FreeColour(ColourOf(3)));
  ASSERT_TRUE(table.AssignFirstUnusedMark(0x00AA00, &mark, &row));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(mark, GetBuiltInMark(1));  // earlier than the last one assigned
  ASSERT_TRUE(table.AssignFirstUnusedMark(0x00BB00, &mark, &row));
  EXPECT_EQ(row, 4);
  EXPECT_EQ(mark, GetBuiltInMark(3));
  ASSERT_TRUE(table.AssignFirstUnusedMark(0x00CC00, &mark, &row));
  EXPECT_EQ(row, 6);
  EXPECT_EQ(mark, GetBuiltInMark(5));
}

TEST(MarkTable, RowsByColourSkipFreeMarksAndKeepLinePatterns) {
  ZStitch_MarkTable table;
  table.SetRow(3, 0x123456, 'q', kMarkFontPlain);
  table.SetLinePatternOfRow(3, 1, 3, 4);
  table.SetRow(5, 0x123456, 0, kMarkFontPlain);  // holds the colour with the empty mark
  // Rows 0 and 229 lie just outside the table, so both calls must have no effect; the search for
  // 0x999999 below confirms it.
  table.SetRow(0, 0x999999, 'x', kMarkFontPlain);
  table.SetRow(229, 0x999999, 'x', kMarkFontPlain);
  int32_t row, type, value, width;
  ASSERT_TRUE(table.FindByColour(0x123456, &row, &type, &value, &width));
  EXPECT_EQ(row, 3);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(width, 4);
  // A failed search sets its outputs to 0 and does not leave the values of the previous hit in
  // them.
  EXPECT_FALSE(table.FindByColour(0x999999, &row, &type, &value, &width));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(type, 0);

  ASSERT_TRUE(table.FreeColour(0x123456));
  // No row is found any more, although row 5 had been given the same colour with mark code 0.
  EXPECT_FALSE(table.FindRowOfColour(0x123456, &row));
  EXPECT_EQ(table.Row(3)->lineType, 1);  // the pattern stays with the row
  int32_t free = -1;
  ASSERT_TRUE(table.FirstFreeRow(&free));
  // FirstFreeRow counts from 0, unlike the row numbers used elsewhere, so 0 here means row 1.
  EXPECT_EQ(free, 0);

  table.SetRow(1, 0x0000FF, 0x2023, kMarkFontGlyph);
  EXPECT_TRUE(table.IsMarkUsed({0x2023, kMarkFontGlyph}));
  EXPECT_FALSE(table.IsMarkUsed({0x2023, kMarkFontPlain}));
  // The row keeps its place when its colour changes, so the next two calls reach row 1 through the
  // new colour and the old one is no longer found.
  ASSERT_TRUE(table.ChangeColour(0x0000FF, 0x00FF00));
  ASSERT_TRUE(table.SetMarkByColour(0x00FF00, 'k', kMarkFontPlain));
  ASSERT_TRUE(table.SetLinePatternByColour(0x00FF00, 2, 7, 0));
  EXPECT_EQ(table.Row(1)->colour, 0x00FF00u);
  EXPECT_EQ(table.Row(1)->Mark(), (ZStitchMark{'k', kMarkFontPlain}));
  EXPECT_EQ(table.Row(1)->lineValue, 7);
  EXPECT_FALSE(table.ChangeColour(0x0000FF, 1));

  table.Clear();
  EXPECT_FALSE(table.Row(1)->IsTaken());
  // Clear frees the rows but leaves their line patterns, just as freeing a single colour does.
  EXPECT_EQ(table.Row(1)->lineValue, 7);
  // There is no row 0, and asking for it gives a null pointer.
  EXPECT_EQ(table.Row(0), nullptr);
}

TEST(MarkTable, EntryMarksAndTheirTextColours) {
  ZStitch_MarkTable table;
  table.SetRow(2, 0x202020, 0x266A, kMarkFontUnicode);
  struct Case {
    int32_t row;
    COLORREF background;
    ZStitchMark mark;
    COLORREF text;
  };
  // The text colour contrasts with the background passed in: white on dark, black on light. Rows
  // outside the table give a space, while row 1, which exists but is free, gives its stored code
  // 0.
  const Case cases[] = {
      {2, 0x202020, {0x266A, kMarkFontUnicode}, 0xFFFFFF},
      {0, 0xFFFFFF, {0x20, kMarkFontPlain}, 0x000000},
      {229, 0x000000, {0x20, kMarkFontPlain}, 0xFFFFFF},
      {1, 0x00C0C0, {0, kMarkFontPlain}, 0x000000},
  };
  for (const Case& c : cases) {
    ZStitchMark mark;
    COLORREF text = 0x123;
    table.GetEntryMark(c.row, c.background, &mark, &text);
    EXPECT_EQ(mark, c.mark) << c.row;
    EXPECT_EQ(text, c.text) << c.row;
  }
}

TEST(MarkTable, LinePatterns) {
  EXPECT_EQ(FindLinePattern(1, 3, 4), 14);
  EXPECT_EQ(FindLinePattern(1, 1, 2), 13);
  EXPECT_EQ(FindLinePattern(2, 12, 0), 12);
  EXPECT_EQ(FindLinePattern(0, 0, 0), 0);
  // An unknown combination gives 0, the same answer as for no pattern at all.
  EXPECT_EQ(FindLinePattern(2, 13, 0), 0);
  int32_t t = 9, v = 9, w = 9;
  EXPECT_TRUE(GetLinePattern(14, &t, &v, &w));
  // Packs type, value and width into one number, so 134 stands for 1, 3 and 4.
  EXPECT_EQ(t * 100 + v * 10 + w, 134);
  // An index without a pattern still returns true and sets zeros, so the return value does not
  // reveal a bad index.
  EXPECT_TRUE(GetLinePattern(15, &t, &v, &w));
  EXPECT_EQ(t + v + w, 0);
  EXPECT_TRUE(GetLinePattern(-1, &t, &v, &w));
  EXPECT_EQ(t + v + w, 0);
}

// The string as its runs: commands in braces, characters as code:value.
std::string Runs(const ZStr& s) {
  std::string out;
  // Remembers the code of the previous unit, so that a brace opens on entering a run of commands
  // and closes on leaving it.
  uint8_t last = 0;
  ForEachUnit(s.Buffer(), s.Length(), [&](uint8_t code, uint32_t value, int32_t, int) {
    char buf[32];
    if (code == kCodeMarkup) {
      if (last != kCodeMarkup) out += "{";
      out += static_cast<char>(value);
    } else {
      if (last == kCodeMarkup) out += "}";
      std::snprintf(buf, sizeof buf, "%02X:%X ", code, UnpackUnit(value, code));
      out += buf;
    }
    last = code;
    return true;
  });
  // Commands at the very end have no character after them to close the brace.
  if (last == kCodeMarkup) out += "}";
  return out;
}

TEST(MarkTable, MarkupWrapsTheCharacterInCommands) {
  struct Case {
    int32_t code;
    uint8_t kind;
    const char* runs;
  };
  // Plain and symbol marks switch to font FA or FS and both return to FA afterwards. The Unicode
  // mark's commands name no font, and a glyph has a code of its own, FD, and needs no commands.
  const Case cases[] = {
      {'a', kMarkFontPlain, "20:78 {H017FA}20:61 {0H012FA}"},
      {0x61, kMarkFontSymbol, "20:78 {H017FS}62:61 {0H012FA}"},
      {0x2023, kMarkFontGlyph, "20:78 FD:2023 "},
      {0x266A, kMarkFontUnicode, "20:78 {H017}5F:266A {0H012}"},
  };
  for (const Case& c : cases) {
    // The leading x shows that the mark is appended to existing text; with the mark it makes the
    // two characters counted below.
    ZStr s("x");
    AppendMarkMarkup(s, c.code, c.kind);
    EXPECT_EQ(Runs(s), c.runs) << c.kind;
    EXPECT_EQ(s.CharCount(), 2) << c.kind;  // commands count no characters
  }
}

}  // namespace

namespace {

TEST(MarkTableUndo, StepsRestoreAll228RowsWithTheirPatterns) {
  ZStitch_MarkTable table;
  ZStitchMark mark;
  int32_t row = 0;
  table.Undo().Reset();  // the empty table is the first entry
  for (int i = 0; i < 227; ++i) ASSERT_TRUE(table.AssignFirstUnusedMark(ColourOf(i), &mark, &row));
  table.SetRow(228, 0xFEDCBA, 'Q', kMarkFontPlain);
  table.SetLinePatternOfRow(228, 1, 3, 4);
  // Record stores the state after the changes, so the history now holds the empty table and the
  // full one, and the edits below become a third entry.
  table.Undo().Record();
  // The three edits touch different parts of a row, namely whether it is taken, its pattern and
  // its colour, and one step back must restore them together.
  table.FreeColour(ColourOf(0));
  table.SetLinePatternOfRow(228, 0, 0, 0);
  table.ChangeColour(ColourOf(100), 0x0000AA);
  table.Undo().Record();

  ASSERT_TRUE(table.Undo().Step(false));
  for (int i = 0; i < 227; ++i) {
    EXPECT_EQ(table.Row(i + 1)->colour, ColourOf(i)) << i;
    EXPECT_TRUE(table.Row(i + 1)->IsTaken()) << i;
  }
  EXPECT_EQ(table.Row(228)->colour, 0xFEDCBAu);
  EXPECT_EQ(table.Row(228)->lineWidth, 4);

  ASSERT_TRUE(table.Undo().Step(false));
  for (int i = 1; i <= 228; ++i) EXPECT_FALSE(table.Row(i)->IsTaken()) << i;
  EXPECT_EQ(table.Row(228)->lineType, 0);
  // The empty table is the first entry, so there is nothing further back and the step fails.
  EXPECT_FALSE(table.Undo().Step(false));

  ASSERT_TRUE(table.Undo().Step(true));
  ASSERT_TRUE(table.Undo().Step(true));
  EXPECT_FALSE(table.Row(1)->IsTaken());
  // ColourOf(100) was assigned to row 101, so two steps forward must bring back its changed colour
  // there.
  EXPECT_EQ(table.Row(101)->colour, 0x0000AAu);
  EXPECT_EQ(table.Row(228)->lineType, 0);

  // A disabled stack records nothing.
  ZStitch_MarkTable other;
  // Reset has not been called on this table's history, unlike the one above, so Record must leave
  // the count at 0.
  other.Undo().Record();
  EXPECT_EQ(other.Undo().m_history.Count(), 0);
}

}  // namespace
