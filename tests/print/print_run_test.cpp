// The print run from the preview: all pages, the current page or a range, in the range's order,
// what a refusing printer stops, and what the user is told.
#include <fstream>
#include <iterator>

#include "preview_test_util.h"

namespace preview_test {
namespace {

using Pages = std::vector<int>;

// Runs whole print jobs from a ZPreview and compares three records of each run: the pages the page
// printer drew, the jobs the test printers received and the message boxes the user saw. PrintRange
// is the usual path: it chooses the pages in the preview's controls, calls Print, lets pending
// work finish and returns the drawn pages. These records build up from run to run, so a test with
// several cases clears what it counts. Where a run is expected to show a box, its answer is queued
// first.
class PrintRunTest : public PreviewTest {
 protected:
  // Prints the range ("" all pages) of a six-page job; the pages the page printer drew.
  Pages PrintRange(ZPreview* p, const char* range) {
    m_pages.printed.clear();
    if (*range) {
      p->m_pageRange.SetCaption(ZStr(range));
      // The option is chosen explicitly, so the run does not depend on whether setting the caption
      // also chooses it.
      p->m_pagesGroup.SelectById(kPreviewPageRangeChoiceId);
    } else {
      // The same preview serves several cases, so a range option chosen earlier has to be undone
      // here.
      p->m_pagesGroup.SelectById(kPreviewAllPagesId);
    }
    p->Print();
    T::RunUntilIdle();
    return m_pages.printed;
  }
};

TEST_F(PrintRunTest, RangesPrintTheirPagesInOrder) {
  m_pages.pages = 6;
  ZPreview* p = OpenPreview();
  // Parts print in the order written (2-4,1 gives 2, 3, 4, 1), a reversed range runs upwards (5-2
  // gives 2 to 5), and limits outside the job are cut to it (0-99 gives 1 to 6).
  struct Case {
    const char* range;
    Pages pages;
  } cases[] = {
      {"2-4,1", {2, 3, 4, 1}}, {"-2", {1, 2}}, {"3-", {3, 4, 5, 6}}, {"5-2", {2, 3, 4, 5}},
      {"0-99", {1, 2, 3, 4, 5, 6}}, {"", {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    ST::ClearJobs();
    EXPECT_EQ(PrintRange(p, c.range), c.pages);
    ASSERT_EQ(ST::Jobs().size(), 1u);
    // The whole range goes into one document: 2-4,1 is one job of four pages, not one job for each
    // part.
    EXPECT_EQ(ST::Jobs()[0].pages, static_cast<int>(c.pages.size()));
    EXPECT_EQ(ST::Jobs()[0].title, u"ZORVA_APP");
    EXPECT_EQ(p->Job().status, kPrintStatusOk);
    EXPECT_TRUE(A::Boxes().empty());
    // The job stays readable through the preview after the run, so it must not keep pointing at
    // the printer's drawing targets.
    EXPECT_EQ(p->Job().dc, nullptr);
    EXPECT_EQ(p->Job().graphics, nullptr);
  }
  // The status bar is free again and the preview shows its page.
  EXPECT_EQ(p->Canvas().GetImageSize().w > 0, true);
}

TEST_F(PrintRunTest, ARangeWithoutPagesStartsNoDocumentAndSaysSo) {
  m_pages.pages = 6;
  ZPreview* p = OpenPreview();
  // 0 and 99 lie outside pages 1 to 6 and x holds no number; unlike 0-99, none of them overlaps
  // the job.
  for (const char* range : {"0", "99", "x"}) {
    SCOPED_TRACE(range);
    A::Clear();
    A::Queue(1);
    EXPECT_EQ(PrintRange(p, range), Pages{});
    // Jobs are not cleared between these cases, so a document started by an earlier one would show
    // here too.
    EXPECT_TRUE(ST::Jobs().empty());
    EXPECT_EQ(p->Job().status, kPrintStatusNoPages);
    ASSERT_EQ(A::Boxes().size(), 1u);
    EXPECT_EQ(A::Boxes()[0].text, "The page range selects no page: nothing was printed.");
  }
}

TEST_F(PrintRunTest, TheCurrentPage) {
  m_pages.pages = 6;
  ZPreview* p = OpenPreview();
  // The preview must have settled on page 4 before Print takes the current page.
  p->m_pageBar.SetPosition(4, true);
  T::RunUntilIdle();
  p->m_pagesGroup.SelectById(kPreviewCurrentPageId);
  m_pages.printed.clear();
  p->Print();
  T::RunUntilIdle();
  EXPECT_EQ(m_pages.printed, Pages{4});
  EXPECT_EQ(StrToUtf8(p->Job().pageRange), "4");
  // Typing a range chooses "Page:".
  p->OnCommand(kPreviewPageRangeId, kCodeChanged, nullptr);
  // The current page was the choice until this command, so the check proves that the command
  // switched it.
  EXPECT_TRUE(p->m_rangePages.IsChecked());
}

TEST_F(PrintRunTest, FailingPagesAreReportedByTheirNumbers) {
  m_pages.pages = 6;
  ZPreview* p = OpenPreview();
  // The count picks the call that fails: in 2-4,6 the second page start is page 3. The drawn pages
  // can include unprinted ones: a page refused at its end, or a document refused when sent, was
  // already drawn.
  struct Case {
    const char* range;
    ST::FailPoint point;
    int nth;
    Pages drawn;
    const char* text;
    int32_t status;
  } cases[] = {
      // Page 3 of 2-4,6 does not start: 4 is skipped, 6 still printed.
      {"2-4,6", ST::FailPoint::kStartPage, 2, {2, 6},
       "The print service refused to start page 3. (error 31)\nPages not printed: 3-4", kPrintStatusNoPage},
      // The single page 1 of 1,3 fails: the run ends.
      {"1,3", ST::FailPoint::kStartPage, 1, {},
       "The print service refused to start page 1. (error 31)\nPages not printed: 1, 3", kPrintStatusNoPage},
      {"1-2", ST::FailPoint::kEndPage, 1, {1},
       "The print service refused page 1. (error 31)\nPages not printed: 1-2", kPrintStatusPageNotEnded},
      {"1-2", ST::FailPoint::kStartDoc, 1, {},
       "The print service refused to start the printout. (error 31)\nPages not printed: 1-2",
       kPrintStatusNoDocument},
      {"1-2", ST::FailPoint::kEndDoc, 1, {1, 2},
       "The print service refused the printout when it was sent. (error 31)\nPages not printed: 1-2",
       kPrintStatusNotSent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    A::Clear();
    ST::ClearJobs();
    ST::FailOn(c.point, c.nth);
    A::Queue(1);
    EXPECT_EQ(PrintRange(p, c.range), c.drawn);
    EXPECT_EQ(p->Job().status, c.status);
    ASSERT_EQ(A::Boxes().size(), 1u);
    EXPECT_EQ(A::Boxes()[0].text, c.text);
    // The type may carry other bits, so only the error bits are compared.
    EXPECT_EQ(A::Boxes()[0].type & kMsgBoxError, kMsgBoxError);
  }
  // A page the page printer cannot draw.
  A::Clear();
  m_pages.failingPage = 5;
  A::Queue(1);
  // The failing page counts as drawn because the page printer was asked for it; page 6 is never
  // asked for.
  EXPECT_EQ(PrintRange(p, "4-6"), (Pages{4, 5}));
  EXPECT_EQ(p->Job().status, kPrintStatusPageNotDrawn);
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].text, "Page 5 could not be drawn.\nPages not printed: 5-6");
}

TEST_F(PrintRunTest, AllPagesToAPdfAndTheReportInJapanese) {
  ResetUiLanguageCache();
  PresetUiLanguage(kUiJapanese);
  m_pages.pages = 2;
  ZPreview* p = OpenPreview();
  EXPECT_EQ(PrintRange(p, ""), (Pages{1, 2}));
  // This reads the last job recorded, so it has to come before the next print.
  const std::string pdf = LastJobPdf("all.pdf");
  const std::string info = Poppler("pdfinfo", {pdf});
  // The line break after the 2 keeps a count such as 20 from matching.
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  const std::string text = Poppler("pdftotext", {pdf, "-"});
  EXPECT_NE(text.find("Page 1"), std::string::npos);
  EXPECT_NE(text.find("Page 2"), std::string::npos);

  A::Clear();
  ST::FailOn(ST::FailPoint::kStartPage, 2);
  A::Queue(1);
  PrintRange(p, "");
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].text, "印刷サービスがページ 2 を始められませんでした。 (エラー 31)\n印刷されなかったページ: 2");
  EXPECT_EQ(A::Boxes()[0].heading, "印刷");
}

TEST_F(PrintRunTest, ASecondPreviewStartsFromWhatTheFirstWrote) {
  ZPreview* p = OpenPreview();
  p->SetPaperCode(145);
  p->m_zoomList.SelectRow(5, true);  // 25%
  // The box is set and its click sent by hand, since the preview reacts to the command.
  p->m_color.SetChecked(false, false);
  p->OnCommand(kPreviewColorId, kCodeClick, nullptr);
  p->m_marginRightField.SetCaption(ZStr("2.5"));
  p->OnCommand(kPreviewMarginRightId, kCodeChanged, nullptr);
  T::RunUntilIdle();
  ClosePreview();
  EXPECT_EQ(Setting("PaperDir"), "2");
  EXPECT_EQ(Setting("Color"), "0");
  EXPECT_EQ(Setting("ViewMode"), "5");
  // The old pointer belongs to the closed preview and must be replaced before any further use.
  p = OpenPreview();
  int row = 0;
  ASSERT_TRUE(p->m_orientationList.GetSelection(&row));
  EXPECT_EQ(row, 2);
  ASSERT_TRUE(p->m_zoomList.GetSelection(&row));
  EXPECT_EQ(row, 5);
  EXPECT_EQ(p->Job().zoom, 25);
  EXPECT_FALSE(p->m_color.IsChecked());
  EXPECT_EQ(StrToUtf8(p->Printer().GetColorLetter()), "M");
  EXPECT_EQ(FieldText(p->m_marginRightField), "2.5");
}

}  // namespace
}  // namespace preview_test
