// The printer connection on test printers: enumeration, device modes, papers, metrics, the
// settings dialog, and pages whose GDI+ world units are 0.01 mm from the paper corner.
#include "print/printer.h"

#include <gtest/gtest.h>

#include "foundation/charset.h"
#include "print_test_util.h"
#include "print/print_body.h"

namespace {

namespace ST = tavelo::platform::spool::testing;
using print_test::PrintTest;

// Drives a ZPrinter and the free printer functions against test printers, reading the outcome from
// the device mode, the page metrics and the printer's own stored settings. Most tests open a
// printer by name, change paper, orientation or colour, and check that these places agree.
// Printing follows a fixed order: StartDoc, then StartPage and EndPage for each page, then EndDoc;
// Close also ends an open document. The page test follows world units through to the rendered PDF,
// and a recorded job is read only after its document has ended.
std::string Utf8(const ZStr& s) { return StrToUtf8(s); }

class PrinterTest : public PrintTest {};

TEST(PrinterLetters, Orientation) {
  // The first letter decides, in either case: L or H gives 2 (landscape), P or V gives 1
  // (portrait), and X keeps the value before. Empty text gives portrait, so "" turns 2 into 1
  // while "xyz" leaves 2.
  struct Case {
    const char* letter;
    int32_t before;
    int32_t after;
  } cases[] = {
      {"L", 1, 2}, {"l", 1, 2}, {"H", 1, 2}, {"horizontal", 1, 2}, {"P", 2, 1}, {"v", 2, 1},
      {"", 2, 1},  {"X", 2, 2}, {"x", 1, 1}, {"xyz", 2, 2},
  };
  for (const Case& c : cases) {
    int32_t orientation = c.before;
    ParseOrientationLetter(&orientation, ZStr(c.letter));
    EXPECT_EQ(orientation, c.after) << '"' << c.letter << '"';
  }
}

TEST_F(PrinterTest, DefaultNameAndEnumeration) {
  ZStr name;
  ASSERT_TRUE(GetDefaultPrinterName(name));
  EXPECT_EQ(Utf8(name), "Office");  // the text before "winspool" and the port

  // Index -1 with no entry only asks for the count.
  const int32_t count = EnumPrinterEntry(-1, nullptr, false);
  ASSERT_EQ(count, 3);  // Office, Mono and the built-in PDF printer
  std::vector<std::string> names;
  // Entries are numbered from 1, and each call returns the full count as well, whichever entry it
  // fills.
  for (int32_t i = 1; i <= count; ++i) {
    ZPrinterEntry e;
    EXPECT_EQ(EnumPrinterEntry(i, &e, false), count);
    names.push_back(Utf8(e.name));
    EXPECT_EQ(e.isDefault, names.back() == "Office" ? 1 : 0) << names.back();
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "Mono"), names.end());
  ZPrinterEntry def;
  // With the last argument true, index 0 asks for the default printer alone.
  EnumPrinterEntry(0, &def, true);
  EXPECT_EQ(Utf8(def.name), "Office");
  EXPECT_EQ(def.isDefault, 1);
  EXPECT_EQ(def.attributes, 0u);  // skipped

  // No printer of that index: the entry stays as it was.
  ZPrinterEntry untouched;
  // A value no call here would leave by chance, so that an overwritten entry shows.
  untouched.attributes = 77;
  EXPECT_EQ(EnumPrinterEntry(9, &untouched, false), count);
  EXPECT_TRUE(untouched.name.IsEmpty());
  EXPECT_EQ(untouched.attributes, 77u);
}

TEST_F(PrinterTest, OpenAppliesStoredSettingsAndFailsOnUnknownName) {
  ZPrinter p;
  EXPECT_FALSE(p.Open(nullptr, ZStr("No such printer")));
  EXPECT_EQ(p.m_handle, nullptr);
  // Settings made while closed are kept and go into the next printer's device mode.
  EXPECT_FALSE(p.SetPaper(DMPAPER_LETTER, DMORIENT_LANDSCAPE, 0, 0));
  // Both setters return false because no device mode is there to change, yet the values are
  // stored.
  EXPECT_FALSE(p.SetColor(DMCOLOR_MONOCHROME));
  ASSERT_TRUE(p.Open(nullptr, ZStr("Office")));
  ASSERT_TRUE(p.HasDevMode());
  EXPECT_EQ(p.m_devMode->dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(p.m_devMode->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(Utf8(p.GetColorLetter()), "M");
  double w = 0, h = 0;
  p.GetPaperSize(&w, &h);
  EXPECT_NEAR(w, 279.4, 0.1);  // Letter on its side
  EXPECT_NEAR(h, 215.9, 0.1);
  EXPECT_TRUE(p.SetColorByLetter(ZStr("C")));
  EXPECT_EQ(Utf8(p.GetColorLetter()), "C");
  p.Close();
  EXPECT_EQ(p.m_handle, nullptr);
  EXPECT_FALSE(p.HasDevMode());
  EXPECT_EQ(Utf8(p.GetColorLetter()), "C");  // the stored mode
}

TEST_F(PrinterTest, UserPaperWritesItsSizeOtherPapersKeepTheDriversSize) {
  ZPrinter p;
  ASSERT_TRUE(p.Open(nullptr, ZStr("Office")));
  // The width and length given with a named paper stay out of the device mode.
  EXPECT_TRUE(p.SetPaper(DMPAPER_A4, DMORIENT_PORTRAIT, 1234, 2345));
  // Device mode sizes are in tenths of a millimetre: 2100 by 2970 is A4, not the 1234 by 2345
  // passed in.
  EXPECT_EQ(p.m_devMode->dmPaperWidth, 2100);
  EXPECT_EQ(p.m_devMode->dmPaperLength, 2970);
  EXPECT_TRUE(p.SetPaper(DMPAPER_USER, DMORIENT_PORTRAIT, 1500, 2000));
  // A device mode field counts only if its bit is set in dmFields, so a user size needs both bits.
  EXPECT_EQ(p.m_devMode->dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), DM_PAPERWIDTH | DM_PAPERLENGTH);
  EXPECT_EQ(p.m_paperWidth, 1500);
  EXPECT_EQ(p.m_paperLength, 2000);
}

TEST_F(PrinterTest, PaperLetterX) {
  ZPrinter p;
  ASSERT_TRUE(p.Open(nullptr, ZStr("Office")));
  p.SetPaperWithLetter(ZStr("L"), DMPAPER_A4);
  EXPECT_EQ(p.m_orientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(Utf8(p.m_orientationLetter), "L");
  p.SetPaperWithLetter(ZStr("X"), DMPAPER_A4);  // "Printer Setting": neither changes
  EXPECT_EQ(p.m_orientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(Utf8(p.m_orientationLetter), "L");
  // Only the bare X leaves the stored letter alone. "x2" keeps the orientation by the first-letter
  // rule, but its text replaces "L".
  p.SetPaperWithLetter(ZStr("x2"), DMPAPER_A4);  // keeps the orientation, stores the letter
  EXPECT_EQ(p.m_orientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(Utf8(p.m_orientationLetter), "x2");
}

TEST_F(PrinterTest, MetricsOfA4PortraitAndLandscapeWithMargins) {
  ZPrinter p;
  ASSERT_TRUE(p.Open(nullptr, ZStr("Office")));
  ASSERT_TRUE(p.SetPaper(DMPAPER_A4, DMORIENT_PORTRAIT, 0, 0));
  EXPECT_EQ(p.m_dpiX, 600);
  // A reference, so the landscape checks below read the metrics as SetPaper renewed them.
  const ZPageMetrics& m = p.m_metrics;
  EXPECT_NEAR(m.paper.x1, 210.0, 0.05);
  EXPECT_NEAR(m.paper.y1, 297.0, 0.05);
  // At 600 dpi a 100 pixel border is 100 / 600 * 25.4 = 4.23 mm; the tolerance of 0.05 mm is just
  // over one pixel.
  EXPECT_NEAR(m.printable.x0, 4.23, 0.05);
  EXPECT_NEAR(m.printable.y0, 5.0, 0.05);
  // The far sides of the unprintable rectangle hold border widths, not positions: 6 mm at the
  // right and 8 mm at the bottom.
  EXPECT_NEAR(m.unprintable.x1, 6.0, 0.05);
  EXPECT_NEAR(m.unprintable.y1, 8.0, 0.05);
  ASSERT_TRUE(p.SetPaper(DMPAPER_A4, DMORIENT_LANDSCAPE, 0, 0));
  EXPECT_NEAR(m.paper.x1, 297.0, 0.05);
  EXPECT_NEAR(m.paper.y1, 210.0, 0.05);
  EXPECT_GT(m.physicalWidth, m.physicalHeight);
  ZRealRect printable;
  p.GetPrintableRect(&printable);
  // The printable width and the borders on both sides must add up to the full paper width.
  EXPECT_NEAR(printable.Width() + m.unprintable.x0 + m.unprintable.x1, 297.0, 0.05);
}

TEST_F(PrinterTest, PaperListWithAWholeSixtyFourCharacterName) {
  ST::TestPrinter t;
  t.name = "Long";
  // Paper names come in fields of 64 characters, and a name that fills its field has no
  // terminating zero; reading on to a zero would run into whatever follows.
  const std::u16string name64(64, u'N');
  // Test media are given in hundredths of a millimetre, so 35560 becomes a paper height of 3556
  // tenths.
  t.media = {spool_test::A4(), ST::TestMedia{"na_legal_8.5x14in", 21590, 35560, 0, 0, 0, 0, name64}};
  // The printer list has to be replaced before Open looks the name up.
  ST::SetTestPrinters({t});
  ZPrinter p;
  ASSERT_TRUE(p.Open(nullptr, ZStr("Long")));
  ZList<ZPrinterPaperInfo> papers;
  ASSERT_EQ(p.EnumPapers(papers), 2);
  EXPECT_EQ(papers.GetAt(1)->paper, DMPAPER_A4);
  EXPECT_EQ(papers.GetAt(1)->width, 2100);
  EXPECT_EQ(papers.GetAt(2)->paper, DMPAPER_LEGAL);
  EXPECT_EQ(papers.GetAt(2)->height, 3556);
  EXPECT_EQ(Utf8(papers.GetAt(2)->name), std::string(64, 'N'));
}

TEST_F(PrinterTest, SettingsDialogConfirmedAndCancelled) {
  ZPrinter p;
  ASSERT_TRUE(p.Open(nullptr, ZStr("Office")));
  ASSERT_TRUE(p.SetPaper(DMPAPER_A4, DMORIENT_PORTRAIT, 0, 0));
  // The cancelled answer carries the same changes as the confirmed one below, so the unchanged
  // settings prove that cancelling drops them.
  ST::QueueSettingsAnswer(ST::SettingsAnswer{false, DMPAPER_LETTER, DMORIENT_LANDSCAPE, DMCOLOR_MONOCHROME});
  EXPECT_FALSE(p.ShowProperties());
  EXPECT_EQ(p.m_paper, DMPAPER_A4);
  EXPECT_EQ(p.m_orientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(p.m_colorMode, DMCOLOR_COLOR);
  ST::QueueSettingsAnswer(ST::SettingsAnswer{true, DMPAPER_LETTER, DMORIENT_LANDSCAPE, DMCOLOR_MONOCHROME});
  EXPECT_TRUE(p.ShowProperties());
  EXPECT_EQ(p.m_paper, DMPAPER_LETTER);
  EXPECT_EQ(p.m_orientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(Utf8(p.m_orientationLetter), "L");
  EXPECT_EQ(p.m_colorMode, DMCOLOR_MONOCHROME);
  // The confirmed paper must reach the metrics too: Letter on its side is 279.4 mm wide.
  EXPECT_NEAR(p.m_metrics.paper.x1, 279.4, 0.1);
  ASSERT_EQ(ST::SettingsDialogs().size(), 2u);
}

// A page of the "Office" A4 (4.23 mm left and 5 mm top border): a GDI+ square at world
// (2000, 3000) lands 20 mm and 30 mm from the paper's edges, and text placed through
// MmToDevice lands where the millimetres say.
TEST_F(PrinterTest, PageWorldUnitsAreHundredthsOfAMillimetreFromThePaperCorner) {
  ZPrinter p;
  ASSERT_TRUE(p.Open(nullptr, ZStr("Office")));
  ASSERT_TRUE(p.SetPaper(DMPAPER_A4, DMORIENT_PORTRAIT, 0, 0));
  EXPECT_FALSE(p.StartPage());  // no document yet
  ASSERT_TRUE(p.StartDoc(ZStr("Two pages")));
  EXPECT_GT(p.m_jobId, 0);
  // Two pages, because the world units must hold on a later page as well as on the first.
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(p.StartPage());
    ZPrintJob job;
    job.phase = kPrintPhasePrinter;
    job.printer = &p;
    job.dc = &p.m_dc;
    // The graphics belong to the started page, so they are fetched anew after each StartPage.
    job.graphics = p.PageGraphics();
    ZPrintDC pdc(&job);
    // A scale of 100 turns millimetres into world units: 20.0 mm becomes 2000.
    EXPECT_EQ(pdc.m_scale, 100);
    Gdiplus::GpSolidFill* black = MakeGdipSolidBrush(0);
    job.graphics->m_brush = black;
    pdc.FillRect(20.0, 30.0, 21.0, 31.0);
    // The brush is taken out before it is deleted, so the graphics never hold a dead pointer.
    job.graphics->m_brush = nullptr;
    Gdiplus::DllExports::GdipDeleteBrush(black);
    pdc.SetFontPoints(12);
    pdc.DrawText(ZStr("Mark"), 50.0, 60.0);
    EXPECT_TRUE(p.EndPage());
  }
  EXPECT_TRUE(p.EndDoc());
  EXPECT_EQ(p.m_jobId, 0);
  EXPECT_EQ(p.m_state & kPrinterDocument, 0);
  ASSERT_EQ(ST::Jobs().size(), 1u);
  const ST::RecordedJob& job = ST::Jobs()[0];
  EXPECT_EQ(job.title, u"Two pages");
  EXPECT_EQ(job.pages, 2);
  const std::string pdf = SavePdf(job.pdf, "page.pdf");
  // 254 dpi: 10 pixels a millimetre.
  const spool_test::Picture pic = Render(pdf, 2, 254);
  // The square covers pixels 200 to 210 across and 300 to 310 down. The dark points lie just
  // inside and the white ones 3 pixels outside, so forgetting the 4.23 mm border, a shift of about
  // 42 pixels, would fail.
  EXPECT_EQ(pic.At(202, 302), 0x000000u);
  EXPECT_EQ(pic.At(209, 309), 0x000000u);
  EXPECT_EQ(pic.At(197, 305), 0xFFFFFFu);
  EXPECT_EQ(pic.At(205, 297), 0xFFFFFFu);
  EXPECT_EQ(pic.At(213, 305), 0xFFFFFFu);
  // The word's box starts at 50 mm (141.7 pt) and its baseline is at 60 mm (170.1 pt).
  const std::string tag = WordTag(pdf, "Mark");
  // WordTag looks at page 1 while the pixels came from page 2, so both pages are checked.
  ASSERT_FALSE(tag.empty());
  const double xMin = TagValue(tag, "xMin");
  const double yMax = TagValue(tag, "yMax");
  // The tolerance of 0.6 points is about 0.2 mm.
  EXPECT_NEAR(xMin, 50.0 / 25.4 * 72, 0.6);
  EXPECT_GT(yMax, 60.0 / 25.4 * 72);  // the box reaches a little below the baseline
  EXPECT_LT(yMax, 61.5 / 25.4 * 72);
}

TEST_F(PrinterTest, FailingPrinterReportsTheStepThatFailed) {
  ZPrinter p;
  ASSERT_TRUE(p.Open(nullptr, ZStr("Office")));
  ST::FailOn(ST::FailPoint::kStartDoc);
  EXPECT_FALSE(p.StartDoc(ZStr("refused")));
  // A refused document must leave no document state behind, as the same printer starts another one
  // below.
  EXPECT_EQ(p.m_state & kPrinterDocument, 0);
  // The second page start is the one refused, so the first page shows that the document itself
  // works.
  ST::FailOn(ST::FailPoint::kStartPage, 2);
  ASSERT_TRUE(p.StartDoc(ZStr("second page refused")));
  EXPECT_TRUE(p.StartPage());
  EXPECT_TRUE(p.EndPage());
  EXPECT_FALSE(p.StartPage());
  // Without a started page there is nothing to draw on, so callers must expect null here.
  EXPECT_EQ(p.PageGraphics(), nullptr);
  p.Close();  // ends the document
  // No EndDoc was called, so Close alone has to clear every state bit.
  EXPECT_EQ(p.m_state, 0);
}

}  // namespace
