// The Beads Procedure: entries per row in both directions, runs split by the mark-table row only,
// entries of N runs sharing their header, rows without beads.
#include <string>
#include <vector>

#include "chart_view_util.h"

namespace {

using chart_view_test::ChartViewTest;
using chart_view_test::PutBead;

// An entry as readable text: plain bytes as they are, a glyph mark as {G..}, a symbol-font mark
// as {S..}, a Unicode mark as {U....}.
std::string Readable(const ZStr& s) {
  std::string out;
  ForEachUnit(s.Buffer(), s.Length(), [&](uint8_t code, uint32_t value, int32_t, int) {
    char buffer[16];
    if (code == kCodeAnsi) out += static_cast<char>(value);
    else if (code == kCodeMark) std::snprintf(buffer, sizeof buffer, "{G%04X}", value), out += buffer;
    else if (code == kCodeSymbolWin) std::snprintf(buffer, sizeof buffer, "{S%02X}", value), out += buffer;
    else std::snprintf(buffer, sizeof buffer, "{%02X:%X}", code, value), out += buffer;
    return true;
  });
  return out;
}

class BeadsProcedure : public ChartViewTest {
 protected:
  std::vector<std::string> Build(int runs) {
    view->BuildBeadsProcedure(runs);
    std::vector<std::string> entries;
    for (int i = 1; i <= view->m_procedure.Count(); ++i) entries.push_back(Readable(*view->m_procedure.GetAt(i)));
    return entries;
  }
  // Rows 1 and 2 of the mark table: a glyph and a plain letter.
  void Marks() {
    view->m_markTable.SetRow(1, 0x0000FF, 0x2023, kMarkFontGlyph);
    view->m_markTable.SetRow(2, 0x00FF00, 'a', kMarkFontPlain);
    view->m_markTable.SetRow(3, 0xFF0000, 0x61, kMarkFontSymbol);
  }
};

TEST_F(BeadsProcedure, ListsRunsTopDownAndBottomUp) {
  MakeView(5, 3, 0, 0, 1, 1.0, kStitchShowMarks);
  Marks();
  // Row 1: two glyph beads, an empty cell, two letter beads. Row 2 empty. Row 3: five symbols.
  PutBead(*view, 0, 0, 0x0000FF, 1);
  PutBead(*view, 1, 0, 0x0000FF, 1);
  PutBead(*view, 3, 0, 0x00FF00, 2);
  PutBead(*view, 4, 0, 0x00FF00, 2);
  for (int c = 0; c < 5; ++c) PutBead(*view, c, 2, 0xFF0000, 3);

  const std::vector<std::string> down = Build(8);
  EXPECT_EQ(down, (std::vector<std::string>{
                      "   1 /    3\n{G2023}  2\n   1\na  2\n",
                      "   2 /    2\n   5\n",
                      "   3 /    1\n{S61}  5\n",
                  }));
  view->m_procedureDirection = 1;
  const std::vector<std::string> up = Build(8);
  EXPECT_EQ(up, (std::vector<std::string>{
                    "   3 /    1\n{S61}  5\n",
                    "   2 /    2\n   5\n",
                    "   1 /    3\n{G2023}  2\n   1\na  2\n",
                }));
}

TEST_F(BeadsProcedure, SplitsARowIntoEntriesOfNRunsWithOneHeader) {
  MakeView(5, 1, 0, 0, 1, 1.0, kStitchShowMarks);
  Marks();
  // Five runs of one bead: glyph, letter, glyph, letter, empty.
  PutBead(*view, 0, 0, 0x0000FF, 1);
  PutBead(*view, 1, 0, 0x00FF00, 2);
  PutBead(*view, 2, 0, 0x0000FF, 1);
  PutBead(*view, 3, 0, 0x00FF00, 2);
  EXPECT_EQ(Build(2), (std::vector<std::string>{
                          "   1 /    1\n{G2023}  1\na  1\n",
                          "   1 /    1\n{G2023}  1\na  1\n",
                          "   1 /    1\n   1\n",
                      }));
  // Exactly N runs make one entry and no empty second one.
  EXPECT_EQ(Build(5).size(), 1u);
  // N below 1 is taken as 1.
  EXPECT_EQ(Build(0).size(), 5u);
}

TEST_F(BeadsProcedure, OnlyAChangeOfMarkRowEndsARun) {
  MakeView(4, 1, 0, 0, 1, 1.0, kStitchShowMarks);
  Marks();
  // Four beads of row 1 in two different plane-0 colours.
  PutBead(*view, 0, 0, 0x0000FF, 1);
  PutBead(*view, 1, 0, 0x123456, 1);
  PutBead(*view, 2, 0, 0x0000FF, 1);
  PutBead(*view, 3, 0, 0x654321, 1);
  EXPECT_EQ(Build(8), (std::vector<std::string>{"   1 /    1\n{G2023}  4\n"}));
}

TEST_F(BeadsProcedure, ReadsEachRowAtItsFirstUnitRowDownAndItsLastUp) {
  MakeView(1, 2, 0, 0, 1, 1.0, kStitchShowMarks);
  Marks();
  // Unit row 0 of bead row 1 holds row 1, unit row 1 row 2; unit row 2 row 2, unit row 3 row 1.
  ZDIB* values = view->GetImage()->Plane(1);
  for (int x = 0; x < 2; ++x) {
    values->SetPixel(0, 1, x);
    values->SetPixel(1, 2, x);
    values->SetPixel(2, 2, x);
    values->SetPixel(3, 1, x);
  }
  EXPECT_EQ(Build(8), (std::vector<std::string>{"   1 /    2\n{G2023}  1\n", "   2 /    1\na  1\n"}));
  view->m_procedureDirection = 1;
  EXPECT_EQ(Build(8), (std::vector<std::string>{"   2 /    1\n{G2023}  1\n", "   1 /    2\na  1\n"}));
}

}  // namespace
