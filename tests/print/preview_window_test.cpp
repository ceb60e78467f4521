// The print preview window: placement over its owner, settings and margins, papers and the paper
// code, the printer detail, zoom and pages, and the state without a printer.
#include "preview_test_util.h"

namespace preview_test {
namespace {

TEST_F(PreviewTest, OpensOverItsOwnerAndGivesItsPlaceBack) {
  ZPreview* p = OpenPreview();
  const ZRect r = p->GetScreenRect();
  const ZRect owner = Owner().GetScreenRect();
  EXPECT_EQ(r.left, owner.left);
  EXPECT_EQ(r.top, owner.top);
  EXPECT_EQ(r.right - r.left + 1, 781);  // a 640-pixel owner
  EXPECT_FALSE(Owner().IsVisible());
  EXPECT_TRUE(p->IsVisible());
  EXPECT_EQ(StrToUtf8([&] { ZStr t; p->GetText(t); return t; }()), "Rose: Print Preview");
  EXPECT_EQ(p->WindowKind(), ZWin0::kKindDialog);

  // "Back" hides the preview, the owner gets the preview's rectangle and the notification.
  p->OnCommand(kPreviewBackId, kCodeClick, nullptr);
  T::RunUntilIdle();
  EXPECT_TRUE(Owner().IsVisible());
  EXPECT_EQ(Owner().previewClosed, 1);
  EXPECT_EQ(Owner().GetScreenRect().right, r.right);
  EXPECT_FALSE(p->HasPrinter());
  EXPECT_EQ(Setting("ViewMode"), "1");
  EXPECT_EQ(Setting("Color"), "1");
}

TEST_F(PreviewTest, MarginDefaultsByLanguageAndTheStoredUnit) {
  struct Case {
    int language;
    const char* field;
    double left, bottom;
    bool mm;
  } cases[] = {{kUiJapanese, "15", 15, 20, true}, {kUiEnglish, "1", 25, 25, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    DeleteFilePath(ZStr(MakeSettingsPathFormatter(kSettingsFile)));
    ResetUiLanguageCache();
    PresetUiLanguage(c.language);
    ZPreview* p = OpenPreview();
    EXPECT_EQ(FieldText(p->m_marginLeftField), c.field);
    EXPECT_EQ(p->m_unitMm.IsChecked(), c.mm);
    EXPECT_EQ(p->MarginLeft(), c.left);
    EXPECT_EQ(p->MarginBottom(), c.bottom);
    EXPECT_EQ(Setting("PrintMarginUnit"), c.mm ? "mm" : "inch");
    ClosePreview();
  }
}

TEST_F(PreviewTest, MarginsFollowEveryKeystrokeAndAreKeptOnThePaper) {
  Store("PrintMarginUnit", "inch");
  Store("PrintMarginX1", "0.5");
  Store("PrintMarginY1", "0.5");
  Store("PrintMarginX2", "0.5");
  Store("PrintMarginY2", "abc");
  ZPreview* p = OpenPreview();
  EXPECT_EQ(p->MarginLeft(), 12);  // 12.7 truncated
  EXPECT_EQ(p->MarginBottom(), 0);  // not a number
  const int layouts = m_pages.layouts;
  // A typed margin lays the pages out again at once and goes back to page 1.
  p->GoToPage(3);
  p->m_unitMm.SetChecked(true, false);
  p->m_unitGroup.SelectById(kPreviewUnitMmId);
  p->m_marginTopField.SetCaption(ZStr("30"));
  p->OnCommand(kPreviewMarginTopId, kCodeChanged, nullptr);
  EXPECT_GT(m_pages.layouts, layouts);
  EXPECT_EQ(p->Job().currentPage, 1);
  EXPECT_EQ(p->Job().marginTop, 30);
  EXPECT_EQ(Setting("PrintMarginY1"), "30");
  EXPECT_EQ(Setting("PrintMarginUnit"), "mm");
  // A margin of a whole paper is kept below half of it (A4: 210 x 297 mm).
  p->m_marginLeftField.SetCaption(ZStr("5000"));
  p->OnCommand(kPreviewMarginLeftId, 451, nullptr);
  EXPECT_EQ(p->MarginLeft(), 5000);
  EXPECT_EQ(p->Job().marginLeft, 104);
  EXPECT_EQ(m_pages.lastMargins[0], 104);
  EXPECT_EQ(Setting("PrintMarginX1"), "5000");
}

TEST_F(PreviewTest, PaperCodeChoosesPaperAndOrientation) {
  ZPreview* p = OpenPreview();
  struct Case {
    int32_t code;
    int32_t paper;
    int32_t orientationRow;
    int32_t back;
  } cases[] = {
      {145, 9, 2, 145},   // A4 landscape
      {18, 1, 3, 18},     // Letter with the printer's orientation
      {144, 9, 1, 144},
      {16 * 9 + 5, 9, 1, 144},  // a low nibble of 5 is portrait
      {16 * 8, 9, 1, 144},      // A3 is not offered: the first paper
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    p->SetPaperCode(c.code);
    T::RunUntilIdle();
    int row = 0;
    ASSERT_TRUE(p->m_orientationList.GetSelection(&row));
    EXPECT_EQ(row, c.orientationRow);
    EXPECT_EQ(p->Printer().CurrentPaper(), c.paper);
    int32_t code = 0;
    p->GetPaperCode(&code);
    EXPECT_EQ(code, c.back);
  }
  p->SetPaperCode(145);
  T::RunUntilIdle();
  double w = 0, h = 0;
  p->Printer().GetPaperSize(&w, &h);
  EXPECT_NEAR(w, 297, 0.1);
  EXPECT_NEAR(h, 210, 0.1);
  // A stored paper row outside the list selects the first row; so does a forged orientation.
  ClosePreview();
  Store("PaperSize", "999");
  Store("PaperDir", "-4");
  p = OpenPreview();
  int row = 0;
  ASSERT_TRUE(p->m_paperList.GetSelection(&row));
  EXPECT_EQ(row, 1);
  ASSERT_TRUE(p->m_orientationList.GetSelection(&row));
  EXPECT_EQ(row, 1);
}

TEST_F(PreviewTest, SetupTakesThePrintersChoiceAndLaysOutAgain) {
  ZPreview* p = OpenPreview();
  p->SetPaperCode(144);
  T::RunUntilIdle();
  p->GoToPage(2);
  const int layouts = m_pages.layouts;
  // Letter, landscape, monochrome in the printer's dialog.
  ST::QueueSettingsAnswer({true, DMPAPER_LETTER, DMORIENT_LANDSCAPE, DMCOLOR_MONOCHROME});
  p->OnCommand(kPreviewSetupId, kCodeClick, nullptr);
  T::RunUntilIdle();
  ASSERT_EQ(ST::SettingsDialogs().size(), 1u);
  int row = 0;
  ASSERT_TRUE(p->m_paperList.GetSelection(&row));
  EXPECT_EQ(StrToUtf8(p->m_paperList.List().GetItem(row)->m_keyText), "1");
  ASSERT_TRUE(p->m_orientationList.GetSelection(&row));
  EXPECT_EQ(row, 2);
  EXPECT_FALSE(p->m_color.IsChecked());
  EXPECT_EQ(Setting("Color"), "0");
  EXPECT_GT(m_pages.layouts, layouts);
  EXPECT_EQ(p->Job().currentPage, 1);
  double w = 0, h = 0;
  p->Printer().GetPaperSize(&w, &h);
  EXPECT_NEAR(w, 279.4, 0.1);
  // Cancelled: nothing changes.
  ST::QueueSettingsAnswer({false, DMPAPER_A4, DMORIENT_PORTRAIT, DMCOLOR_COLOR});
  p->OnCommand(kPreviewSetupId, kCodeClick, nullptr);
  T::RunUntilIdle();
  p->Printer().GetPaperSize(&w, &h);
  EXPECT_NEAR(w, 279.4, 0.1);
}

TEST_F(PreviewTest, PrinterDetailOfATestPrinter) {
  ZPreview* p = OpenPreview();
  p->SetPaperCode(144);
  T::RunUntilIdle();
  EXPECT_EQ(DetailText(p),
            "Paper Type = 9\n"
            "Paper Orientation = P (P:Portrait L:Landscape)\n"
            "Paper Size (W x H) = 209.97 mm x 296.97 mm\n"
            "DrawableRect:\n"
            " (4.23, 5.00)-(203.96, 288.97) mm\n"
            "Unprintable Margins:\n"
            " Left: 4.23 mm\n"
            " Top: 5.00 mm\n"
            " Right: 6.01 mm\n"
            " Bottom: 8.00 mm\n"
            "DPI(X,Y) = (600,600) dpi\n"
            "Color = C (M:mono C:Color)\n"
            "\n");
  p->m_tabs.SelectPage(2);
  T::RunUntilIdle();
  ExpectMatchesReference(*p, "preview_detail");
}

TEST_F(PreviewTest, ZoomRowsPagesAndTheRenderedPage) {
  ZPreview* p = OpenPreview();
  p->SetPaperCode(144);
  p->m_zoomList.SelectRow(8, true);  // 100%
  T::RunUntilIdle();
  EXPECT_EQ(p->Job().zoom, 100);
  EXPECT_EQ(p->Canvas().GetImageSize().w, 811);
  EXPECT_EQ(p->Canvas().GetImageSize().h, 1139);
  EXPECT_EQ(p->Job().previewPageWidth, 791);
  EXPECT_EQ(StrToUtf8(*p->m_zoomValue.GetCaption()), "100%");
  EXPECT_EQ(p->Job().pageCount, 3);
  EXPECT_EQ(StrToUtf8(*p->m_pageValue.GetCaption()), "1/3");

  // Past the bottom of a page: the next page; past the last one: nothing.
  for (int expected : {2, 3, 3}) {
    p->OnCommand(kPreviewCanvasId, kCodePageForward, nullptr);
    T::RunUntilIdle();
    EXPECT_EQ(p->Job().currentPage, expected);
  }
  // The zoom keeps the page; dragging the bar switches to "Specified".
  p->m_zoomBar.SetPosition(50, true);
  T::RunUntilIdle();
  int row = 0;
  ASSERT_TRUE(p->m_zoomList.GetSelection(&row));
  EXPECT_EQ(row, kZoomRowSpecified);
  EXPECT_EQ(p->Job().zoom, 50);
  EXPECT_EQ(p->Job().currentPage, 3);
  EXPECT_EQ(m_pages.previewed.back(), 3);
  p->OnCommand(kPreviewCanvasId, kCodePageBack, nullptr);
  T::RunUntilIdle();
  EXPECT_EQ(p->Job().currentPage, 2);
  // "Whole" fits the larger side; "Width" the width; both disable the bar.
  p->m_zoomList.SelectRow(kZoomRowWhole, true);
  T::RunUntilIdle();
  EXPECT_FALSE(p->m_zoomBar.IsEnabled());
  EXPECT_LT(p->Job().zoom, 100);
  ExpectMatchesReference(*p, "preview_whole");
  // A new layout (another paper) goes back to page 1.
  p->SetPaperCode(145);
  T::RunUntilIdle();
  EXPECT_EQ(p->Job().currentPage, 1);
}

TEST_F(PreviewTest, APageTooLargeForMemoryShowsTheSurroundAndWhy) {
  ZPreview* p = OpenPreview();
  ASSERT_TRUE(p->OpenPrinter(ZStr("Print to PDF")));
  p->SetPaperCode(DMPAPER_A2 * 16);  // 420 x 594 mm
  p->m_zoomList.SelectRow(kZoomRowCount, true);  // 600 %
  T::RunUntilIdle();
  EXPECT_EQ(p->Job().zoom, 600);
  EXPECT_EQ(p->Canvas().GetImageSize().w, 0);
  EXPECT_EQ(StrToUtf8(p->Canvas().m_message),
            "There is not enough memory to show the page at this zoom.\nChoose a smaller zoom.");
  p->m_zoomList.SelectRow(8, true);  // 100 %
  T::RunUntilIdle();
  EXPECT_EQ(p->Canvas().GetImageSize().w, PreviewPixels(420, 100) + 20);
  EXPECT_TRUE(p->Canvas().m_message.IsEmpty());
}

TEST_F(PreviewTest, ViewModeOutsideOneToSevenIsSpecified) {
  Store("ViewMode", "10");
  ZPreview* p = OpenPreview();
  int row = 0;
  ASSERT_TRUE(p->m_zoomList.GetSelection(&row));
  EXPECT_EQ(row, kZoomRowSpecified);
  p->m_zoomList.SelectRow(10, true);  // 150%
  ClosePreview();
  EXPECT_EQ(Setting("ViewMode"), "10");
  p = OpenPreview();
  ASSERT_TRUE(p->m_zoomList.GetSelection(&row));
  EXPECT_EQ(row, kZoomRowSpecified);
}

TEST_F(PreviewTest, APrinterThatDoesNotOpenAndThenOneThatDoes) {
  // The reason follows the printer lookup: printers there, none there, no print service.
  struct Case {
    int language;
    int printers;  // 2 the test printers, 0 a server without queues, -1 no server
    const char* reason;
  } cases[] = {
      {kUiEnglish, 2, "Choose another printer."},
      {kUiJapanese, 2, "ほかのプリンターを選んでください。"},
      {kUiEnglish, 0, "No printer is installed."},
      {kUiEnglish, -1, "No print service answers: printing on paper needs a running CUPS server."},
      {kUiJapanese, -1, "印刷サービスが応答しません。用紙への印刷には CUPS サーバーが動いている必要があります。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    ResetUiLanguageCache();
    PresetUiLanguage(c.language);
    if (c.printers == 2) ST::SetTestPrinters(spool_test::StandardPrinters());
    else if (c.printers == 0) ST::SetTestPrinters({});
    else ST::UseCupsPrinters();
    ZPreview* p = OpenPreview();
    EXPECT_FALSE(p->OpenPrinter(ZStr("Gone")));
    T::RunUntilIdle();
    EXPECT_FALSE(p->HasPrinter());
    EXPECT_FALSE(p->m_printButton.IsEnabled());
    EXPECT_EQ(p->Job().pageCount, 0);
    EXPECT_EQ(p->Canvas().GetImageSize().w, 0);
    EXPECT_EQ(p->m_paperList.List().RowCount(), 0);
    const std::string expected = std::string(c.language == kUiEnglish ? "The printer could not be opened.\n"
                                                                       : "プリンターを開けませんでした。\n") +
                                 c.reason;
    EXPECT_EQ(StrToUtf8(p->Canvas().m_message), expected);
    EXPECT_EQ(DetailText(p).rfind(expected, 0), 0u) << DetailText(p);
    if (c.language == kUiJapanese && c.printers == -1) ExpectMatchesReference(*p, "preview_no_printer_ja");
    // Printing does nothing.
    p->Print();
    EXPECT_TRUE(ST::Jobs().empty());
    // A printer that opens brings the page back ("Print to PDF" is always there).
    EXPECT_TRUE(p->OpenPrinter(ZStr("Print to PDF")));
    T::RunUntilIdle();
    EXPECT_TRUE(p->m_printButton.IsEnabled());
    EXPECT_EQ(p->Job().pageCount, 3);
    EXPECT_GT(p->Canvas().GetImageSize().w, 0);
    EXPECT_TRUE(p->Canvas().m_message.IsEmpty());
    ClosePreview();
  }
}

}  // namespace
}  // namespace preview_test
