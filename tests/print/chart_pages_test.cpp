// Chart pages printed to the test printers and read back: page images compared with references
// that were looked at, the searchable text in both languages, monochrome greys and the grid's
// place on the paper.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "canvas/shape_set.h"
#include "chart/chart_units.h"
#include "chart/mark_table.h"
#include "chart_print_util.h"
#include "foundation/charset.h"

namespace {

using print_test::ChartPrintTest;
using print_test::PutBead;

constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00A000, kYellow = 0x00E0FF;

ZShape* Line(double x0, double y0, double x1, double y1, uint32_t colour, int32_t kind) {
  auto* s = new ZShape();
  ZShapeFrame f;
  ZShapeFrame::FromRealRect(&f, ZRealRect{x0, y0, x1, y1});
  s->Setup(kShapeLine, f);
  s->m_lineColour = colour;
  s->m_kind = kind;
  return s;
}

// Whether the page text holds the words, spaces aside (pdftotext lays them out its own way).
bool HasText(const std::string& page, const std::string& words) {
  auto squeeze = [](const std::string& t) {
    std::string out;
    for (char c : t)
      if (c != ' ' && c != '\n') out += c;
    return out;
  };
  return squeeze(page).find(squeeze(words)) != std::string::npos;
}

class ChartPages : public ChartPrintTest {
 protected:
  void TearDown() override {
    ResetUiLanguageCache();
    ChartPrintTest::TearDown();
  }
  // The square bead chart: 24 x 16 beads, three colours in bands and a heart of red, a title, an
  // author, a two-line comment; fills, marks, mesh and the Beads Procedure.
  void SquareBeadChart() {
    MakeChart(24, 16);
    AddColour(1, kRed, 0x2023, kMarkFontGlyph, "DB0723", 0);
    AddColour(2, kBlue, 'B', kMarkFontPlain, "DB0726", 0);
    AddColour(3, kYellow, 'y', kMarkFontPlain, "DB0053", 0);
    view->m_info.countUnit = 1;
    view->m_info.threadsPerStitch = 1;
    view->m_info.fb2.countH = 18.0f;
    view->m_info.fb2.countV = 12.0f;
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 24; ++c) {
        if (r < 3) PutBead(*view, c, r, kBlue, 2);
        else if (r >= 13) PutBead(*view, c, r, kYellow, 3);
        else if ((c - 12) * (c - 12) + (r - 8) * (r - 8) < 12) PutBead(*view, c, r, kRed, 1);
      }
    view->m_colourTable.GetAt(1)->count = 37;
    view->m_colourTable.GetAt(2)->count = 72;
    view->m_colourTable.GetAt(3)->count = 72;
    view->m_info.title = StrFromUtf8("Heart Band");
    view->m_info.author = StrFromUtf8("M. Weaver");
    view->m_info.created.year = 2024;
    view->m_info.updated.year = 2026;
    body->m_chartValues.commentLines.AddCopy(StrFromUtf8("Start at the top left corner."));
    body->m_chartValues.commentLines.AddCopy(StrFromUtf8("Pull the thread firmly after each row."));
    body->m_printFlags = kPrintFill | kPrintFillBack | kPrintMark | kPrintMesh | kPrintBeadsTable;
  }
  // Every page at 50 dpi against tests/fixtures/print/<name>-<page>.png.
  void ExpectPages(const std::string& pdf, const std::string& name) {
    for (int page = 1; page <= job.pageCount; ++page)
      ExpectReference(Render(pdf, page, 50), "print/" + name + "-" + std::to_string(page) + ".png");
    if (const char* keep = std::getenv("TAVELO_KEEP_PRINTS")) {
      const std::string cmd = "cp '" + pdf + "' '" + std::string(keep) + "/" + name + ".pdf'";
      EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
  }
};

TEST_F(ChartPages, SquareBeadChartWithCommentAndProcedure) {
  OpenPrinter("Office");
  SquareBeadChart();
  const std::string pdf = PrintAll("square.pdf");
  ASSERT_EQ(job.pageCount, 2);
  ExpectPages(pdf, "square");
  const std::string one = Text(pdf, 1);
  for (const char* s : {"Heart Band", "Copyright (C) 2024-2026 M. Weaver", "Count: 24w x 16h",
                        "Finished Size: 3.39 cm x 3.39 cm (W: 18.00 H: 12.00 ct./inch)",
                        "# of colors: 3 Colors", "Color Table (Delica)", "DB0723", "(37 ct)", "Comment",
                        "Start at the top left corner.", "1 / 2"})
    EXPECT_TRUE(HasText(one, s)) << s << "\n" << one;
  const std::string two = Text(pdf, 2);
  for (const char* s : {"Beads Procedure", "1 / 16 24 B", "6 / 11 11 3 10", "2 / 2"})
    EXPECT_TRUE(HasText(two, s)) << s << "\n" << two;
}

TEST_F(ChartPages, JapaneseTexts) {
  PresetUiLanguage(kUiJapanese);
  OpenPrinter("Office");
  SquareBeadChart();
  view->m_info.title.Clear();
  const std::string pdf = PrintAll("japanese.pdf");
  const std::string one = Text(pdf, 1);
  for (const char* s : {"無題", "著作権 (C) 2024-2026 M. Weaver", "ビーズ数: 横 24 個 x 縦 16 段", "仕上がりサイズ:",
                        "色数: 3 色", "使用色一覧 (", "(37 ct)", "コメント", "1 / 2"})
    EXPECT_TRUE(HasText(one, s)) << s << "\n" << one;
  EXPECT_TRUE(HasText(Text(pdf, 2), "ビーズ手順"));
}

// A peyote chart with its shifted columns half a bead lower: only beads that are there get an
// outline; an author but no title.
TEST_F(ChartPages, PeyoteChart) {
  OpenPrinter("Mono");
  MakeChart(14, 10, kLayoutPeyoteV, true, 0);
  AddColour(1, kGreen, 0x2030, kMarkFontGlyph, "DB0274", 0);
  AddColour(2, kRed, 'r', kMarkFontPlain, "DB0723", 0);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 14; ++c)
      if ((c + r) % 5 != 0) PutBead(*view, c, r, (c / 3) % 2 ? kGreen : kRed, (c / 3) % 2 ? 1 : 2);
  view->m_info.author = StrFromUtf8("A. Peyote");
  view->m_info.created.year = 2025;
  body->m_printFlags = kPrintFill | kPrintMark | kPrintMesh;
  const std::string pdf = PrintAll("peyote.pdf");
  ASSERT_EQ(job.pageCount, 1);
  ExpectPages(pdf, "peyote");
  const std::string one = Text(pdf, 1);
  for (const char* s : {"Untitled", "Copyright (C) 2025 A. Peyote", "Count: 14w x 10h", "# of colors: 2 Colors"})
    EXPECT_TRUE(HasText(one, s)) << s << "\n" << one;
}

// A thread chart with split units (half and quarter stitches), a back-stitch line, a group
// header and line kinds in the colour table, and the cloth lines.
TEST_F(ChartPages, ThreadChartWithSplitUnitsAndLines) {
  OpenPrinter("Office");
  MakeChart(16, 12, kLayoutSquare, false);
  view->m_info.title = StrFromUtf8("Sampler");
  view->m_info.countUnit = 1;
  view->m_info.fb2.countH = 14.0f;
  view->m_info.fb2.countV = 0.0f;
  view->m_info.fb2.sheetType = kSheetAida;
  view->m_clothColourName = StrFromUtf8("White");
  AddColour(1, kRed, 'X', kMarkFontPlain, "310", 0);
  AddColour(2, kBlue, 0x2025, kMarkFontGlyph, "797", 0);
  ZStitch_ColTable_Item header;
  header.stitchKind = kStitchBackstitch;
  header.count = -1;
  header.colour = 0;
  view->m_colourTable.Add(header);
  ZStitch_ColTable_Item back;
  back.stitchKind = kStitchBackstitch;
  back.colour = kBlue;
  back.count = 1;
  back.name = StrFromUtf8("797");
  view->m_colourTable.Add(back);
  ZStitch_ColTable_Item cut = back;
  cut.stitchKind = kStitchCutLine;
  cut.colour = kGreen;
  cut.lineType = 1;
  cut.lineValue = 0x5;
  cut.lineWidth = 3;
  cut.name = StrFromUtf8("cut");
  view->m_colourTable.Add(cut);
  ZStitch_ColTable_Item knot = back;
  knot.stitchKind = kStitchFrenchKnot;
  knot.colour = kRed;
  knot.name = StrFromUtf8("310");
  view->m_colourTable.Add(knot);
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 16; ++c)
      if (r >= 2 && r < 10 && c >= 2 && c < 14) PutBead(*view, c, r, (c + r) % 2 ? kRed : kBlue, (c + r) % 2 ? 1 : 2);
  // Split units: a half stitch (kind 2) and a quarter stitch (kind 3) in each corner of a row.
  ZDIB* split = view->GetImage()->Plane(2);
  for (int c = 2; c < 14; c += 3) {
    split->SetPixel(4, 2, 2 * c);
    split->SetPixel(4, 3, 2 * c + 1);
    split->SetPixel(12, 3, 2 * c);
    split->SetPixel(13, 4, 2 * c + 1);
  }
  view->CurrentShapeSet()->Add(Line(200, 200, 3000, 2200, kBlue, kStitchBackstitch));
  body->m_printFlags = kPrintFill | kPrintFillBack | kPrintMark | kPrintMesh;
  const std::string pdf = PrintAll("thread.pdf");
  ASSERT_EQ(job.pageCount, 1);
  ExpectPages(pdf, "thread");
  const std::string one = Text(pdf, 1);
  for (const char* s : {"Sampler", "Stitch Count: 16w x 12h", "(14.00 ct./inch)", "Cloth: Aida",
                        "Cloth's Color: White", "Backstitch", "(1 ct)"})
    EXPECT_TRUE(HasText(one, s)) << s << "\n" << one;
}

// On a monochrome printer a red cell prints its grey, 77 x 255 / 256 = 76 in each channel.
TEST_F(ChartPages, MonochromePrinterPrintsGreys) {
  OpenPrinter("Mono");
  MakeChart(10, 10);
  AddColour(1, kRed, 'r', kMarkFontPlain, "DB0723", 1);
  PutBead(*view, 0, 0, kRed, 1);
  body->m_printFlags = kPrintFill;
  const std::string pdf = PrintAll("mono.pdf");
  const ZRealRect& tile = body->m_settings.tileOnPaper;
  const spool_test::Picture p = Render(pdf, 1, 254);
  EXPECT_EQ(p.At(static_cast<int>((tile.x0 + 1.3) * 10), static_cast<int>((tile.y0 + 1.3) * 10)), 0x4C4C4Cu);
}

// The grid frame lies where the millimetres say, with and without an unprintable border.
TEST_F(ChartPages, GridFrameAtItsMillimetrePlace) {
  for (const char* name : {"Mono", "Office"}) {
    OpenPrinter(name);
    MakeChart(10, 10);
    body->m_printFlags = kPrintMesh;
    const std::string pdf = PrintAll(std::string(name) + ".pdf");
    const ZRealRect& tile = body->m_settings.tileOnPaper;
    EXPECT_NEAR(tile.x0, 105.0 - 13.0, 0.05) << name;  // 26 mm centred between the margins
    EXPECT_NEAR(tile.y0, 36.1, 1e-6) << name;
    const spool_test::Picture p = Render(pdf, 1, 254);
    const int x = static_cast<int>(std::lround(tile.x0 * 10)), y = static_cast<int>(std::lround(tile.y0 * 10));
    const int mid = static_cast<int>((tile.y0 + tile.y1) * 5);
    EXPECT_EQ(p.At(x, mid), 0x6E6E6Eu) << name;
    EXPECT_EQ(p.At(x - 5, mid), 0xFFFFFFu) << name;
    EXPECT_EQ(p.At((x + static_cast<int>(tile.x1 * 10)) / 2, y), 0x6E6E6Eu) << name;
    EXPECT_EQ(p.At((x + static_cast<int>(tile.x1 * 10)) / 2, y - 5), 0xFFFFFFu) << name;
    printer.Close();
    print_test::ST::ClearJobs();
  }
}

}  // namespace
