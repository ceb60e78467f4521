// Chart pages printed to the test printers and read back: page images compared with references
// that were looked at, the searchable text in both languages, monochrome greys and the grid's
// place on the paper.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "canvas/line_shape.h"
#include "canvas/shape_set.h"
#include "chart/chart_units.h"
#include "chart/mark_table.h"
#include "chart_print_util.h"
#include "foundation/charset.h"

namespace {

using print_test::ChartPrintTest;
using print_test::PutBead;
using shape_test::NewLine;

constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00A000, kYellow = 0x00E0FF;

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
                        "色数: 3 色", "使用色一覧 (", "DB0723", "(37 ct)", "コメント", "1 / 2"})
    EXPECT_TRUE(HasText(one, s)) << s << "\n" << one;
  const std::string two = Text(pdf, 2);
  for (const char* s : {"ビーズ手順", "1 / 16 24 B", "6 / 11 11 3 10", "2 / 2"})
    EXPECT_TRUE(HasText(two, s)) << s << "\n" << two;
  if (const char* keep = std::getenv("TAVELO_KEEP_PRINTS")) {
    const std::string cmd = "cp '" + pdf + "' '" + std::string(keep) + "/japanese.pdf'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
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
  EXPECT_FALSE(HasText(one, "Cloth")) << "bead charts have no cloth lines";
  EXPECT_FALSE(HasText(one, "1 / 1")) << "a one-page printout has no page number";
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
  view->CurrentShapeSet()->Add(NewLine(200, 200, 3000, 2200, kStitchBackstitch, kBlue));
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

// A chart's title is shown, never obeyed: a height command inside it changes nothing, and the
// title keeps the page's own bold 14-point text.
TEST_F(ChartPages, ChartTextsAreDrawnAsTextOnly) {
  OpenPrinter("Mono");
  MakeChart(10, 10);
  ZStr title = StrFromUtf8("Big");
  ZStrView command;
  command.SetCommand("H300");
  title.AppendView(command);
  title.PutText("Text", 1);
  view->m_info.title = title;
  const std::string pdf = PrintAll("title.pdf");
  const std::string tag = WordTag(pdf, "BigText");
  ASSERT_FALSE(tag.empty());
  const double yMin = TagValue(tag, "yMin");
  const double yMax = TagValue(tag, "yMax");
  EXPECT_LT(yMax - yMin, 20.0) << tag;
}

// With EmptyCellNoGridLine a lone bead keeps a bold outline and the empty area around it has no
// grid lines.
TEST_F(ChartPages, EmptyCellsLoseTheirGridLines) {
  OpenPrinter("Mono");
  for (const bool empty : {false, true}) {
    MakeChart(10, 10);
    PutBead(*view, 5, 5, kRed, 1);
    body->m_printFlags = kPrintMesh | (empty ? kPrintEmptyCellNoGridLine : 0);
    const spool_test::Picture p = Render(PrintAll("empty.pdf"), 1, 254);
    const ZRealRect& t = body->m_settings.tileOnPaper;
    // The vertical line two beads in, half way down the first bead row.
    const int lineX = static_cast<int>(std::lround((t.x0 + 2 * 2.6) * 10));
    const int rowY = static_cast<int>((t.y0 + 1.3) * 10);
    bool line = false;
    for (int x = lineX - 2; x <= lineX + 2; ++x) line |= p.At(x, rowY) != 0xFFFFFFu;
    EXPECT_EQ(line, !empty);
    // The bead's left edge, half way down it: bold either way (a fifth-bead line without the
    // flag, the edge of a filled bead with it).
    EXPECT_EQ(p.At(static_cast<int>(std::lround((t.x0 + 5 * 2.6) * 10)), static_cast<int>((t.y0 + 5.5 * 2.6) * 10)),
              0x6E6E6Eu)
        << empty;
    print_test::ST::ClearJobs();
  }
}

// Page 1 shows the finished image, 0.8 of the grid area's smaller side wide, centred at the
// grid's top; the grid moves to page 2.
TEST_F(ChartPages, FinishedImageOnPageOne) {
  OpenPrinter("Office");
  MakeChart(10, 10);
  ZDIB finished(true);
  ASSERT_TRUE(finished.Create(24, 20, 10));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) finished.SetPixel24(x, y, x < 10 ? kRed : kBlue);
  body->m_chartValues.finishedImage = &finished;
  body->m_printFlags = kPrintMesh | kPrintFinishedImage;
  const std::string pdf = PrintAll("finished.pdf");
  ASSERT_EQ(job.pageCount, 2);
  EXPECT_EQ(body->m_firstGridPage, 2);
  // 154 mm grid width, 0.8 of it: 123.2 x 61.6 mm from x = 43.4 mm, y = 36.1 mm.
  const spool_test::Picture p = Render(pdf, 1, 100);
  const double mm = 100 / 25.4;
  EXPECT_EQ(p.At(static_cast<int>(50 * mm), static_cast<int>(60 * mm)), 0xFF0000u);
  EXPECT_EQ(p.At(static_cast<int>(160 * mm), static_cast<int>(60 * mm)), 0x0000FFu);
  EXPECT_EQ(p.At(static_cast<int>(40 * mm), static_cast<int>(60 * mm)), 0xFFFFFFu);
  EXPECT_EQ(p.At(static_cast<int>(100 * mm), static_cast<int>(100 * mm)), 0xFFFFFFu);
  const std::string images = Poppler("pdfimages", {"-list", pdf});
  EXPECT_NE(images.find("20    10"), std::string::npos) << images;  // the image at its own size
}

TEST_F(ChartPages, AuthorLine) {
  struct Case {
    int16_t created, updated;
    const char* author;
    const char* line;  // empty: none
  } cases[] = {
      {2024, 2024, "Ann", "Copyright (C) 2024 Ann"},
      {2024, 0, "Ann", "Copyright (C) 2024 Ann"},
      {2020, 2023, "Ann", "Copyright (C) 2020-2023 Ann"},
      {2024, 2025, "", ""},
  };
  OpenPrinter("Mono");
  for (const Case& c : cases) {
    MakeChart(10, 10);
    view->m_info.created.year = c.created;
    view->m_info.updated.year = c.updated;
    view->m_info.author = StrFromUtf8(c.author);
    const std::string text = Text(PrintAll("author.pdf"), 1);
    if (*c.line) EXPECT_TRUE(HasText(text, c.line)) << c.line << "\n" << text;
    else EXPECT_FALSE(HasText(text, "Copyright")) << text;
    // The header takes 12 mm with or without the author line: the grid starts below it.
    EXPECT_NEAR(body->m_settings.tileOnPaper.y0, 36.1, 1e-6);
    print_test::ST::ClearJobs();
  }
}

// A row of more runs than a procedure line holds is split into entries that share one header.
TEST_F(ChartPages, ProcedureEntriesShareTheirRowHeader) {
  OpenPrinter("Mono", 55.0);  // a narrow grid area: 5 runs a line
  MakeChart(30, 3);
  AddColour(1, kRed, 'a', kMarkFontPlain, "A", 45);
  AddColour(2, kBlue, 'b', kMarkFontPlain, "B", 45);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 30; ++c) PutBead(*view, c, r, c % 2 ? kBlue : kRed, c % 2 ? 2 : 1);
  body->m_printFlags = kPrintMesh | kPrintBeadsTable;
  const std::string pdf = PrintAll("procedure.pdf");
  EXPECT_EQ(body->m_runsPerProcedureLine, 5);
  ASSERT_EQ(view->m_procedure.Count(), 18);  // 6 entries a row
  ASSERT_GT(body->m_firstProcedurePage, 0);
  ASSERT_EQ(body->m_lastProcedurePage, body->m_firstProcedurePage);
  const int page = body->m_firstProcedurePage;
  std::string text = Text(pdf, page);
  std::string squeezed;
  for (char ch : text)
    if (ch != ' ' && ch != '\n') squeezed += ch;
  for (const char* header : {"1/3", "2/2", "3/1"}) {
    size_t n = 0;
    for (size_t at = squeezed.find(header); at != std::string::npos; at = squeezed.find(header, at + 1)) ++n;
    EXPECT_EQ(n, 1u) << header << "\n" << text;
  }
  EXPECT_TRUE(HasText(text, std::to_string(page) + " / " + std::to_string(page)));
}

// The second page of two page columns has its grey band on the left only, and its column labels
// start at its own first bead column.
TEST_F(ChartPages, ContinuationBandsAndLabels) {
  OpenPrinter("Mono");
  MakeChart(70, 10);  // 140 units: 118 on page 1, 22 on page 2
  body->m_printFlags = kPrintMesh;
  const std::string pdf = PrintAll("bands.pdf");
  ASSERT_EQ(job.pagesAcross, 2);
  const double mid = body->m_settings.tileOnPaper.y0 + 6.5;
  struct Case {
    int page;
    bool left, right;
  } cases[] = {{1, false, true}, {2, true, false}};
  for (const Case& c : cases) {
    const spool_test::Picture p = Render(pdf, c.page, 254);
    // The tile of the page again, as SelectTile placed it.
    const double w = (c.page == 1 ? 118 : 22) * 1.3;
    const double x0 = 15.0 + (180.0 - w) / 2, x1 = x0 + w;
    EXPECT_EQ(p.At(static_cast<int>((x0 - 1.5) * 10), static_cast<int>(mid * 10)), c.left ? 0xDCDCDCu : 0xFFFFFFu) << c.page;
    EXPECT_EQ(p.At(static_cast<int>((x1 + 1.5) * 10), static_cast<int>(mid * 10)), c.right ? 0xDCDCDCu : 0xFFFFFFu) << c.page;
  }
  const std::string two = Text(pdf, 2);
  EXPECT_TRUE(HasText(two, "60")) << two;
  EXPECT_TRUE(HasText(two, "70")) << two;
}

// Without Fill the swatches stay empty inside their frames; with it they take the colour.
TEST_F(ChartPages, ColourTableSwatchFill) {
  OpenPrinter("Office");
  for (const bool fill : {false, true}) {
    MakeChart(10, 10);
    AddColour(1, kRed, 'r', kMarkFontPlain, "DB0723", 1);
    PutBead(*view, 0, 0, kRed, 1);
    body->m_printFlags = kPrintMark | (fill ? kPrintFill : 0);
    const std::string pdf = PrintAll("swatch.pdf");
    // Below the grid: three information lines from 15 mm under it, then the heading and rule.
    const double top = body->m_settings.tileOnPaper.y1 + 15.0 + 3 * 4.0 + 4.0 + 2.0;
    const double x = 105.0 - 43.5 + 1.2;
    const spool_test::Picture p = Render(pdf, 1, 254);
    EXPECT_EQ(p.At(static_cast<int>((x + 0.4) * 10), static_cast<int>((top + 0.9) * 10)), fill ? 0xFF0000u : 0xFFFFFFu)
        << fill;
    EXPECT_EQ(p.At(static_cast<int>((x - 0.4) * 10), static_cast<int>((top + 0.9) * 10)), 0xFFFFFFu) << fill;
    print_test::ST::ClearJobs();
  }
}

}  // namespace
