// Preview/Print through the editor: the preview over the main window, the chart's page in it,
// printing to a test printer, and the chart taking the preview's settings back.
#include <cstdlib>

#include "main_window_util.h"
#include "platform/spool/testing.h"
#include "print/chart_preview.h"
#include "print/preview_rules.h"

namespace main_window_test {
namespace {

namespace ST = tavelo::platform::spool::testing;

class PrintCommand : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Spool files in this test's folder; no CUPS server; one test printer with A4 and Letter.
    setenv("TMPDIR", m_dir.c_str(), 1);
    setenv("CUPS_SERVER", (m_dir / "no-cupsd.sock").c_str(), 1);
    ST::Reset();
    ST::TestPrinter office;
    office.name = "Office";
    office.is_default = true;
    office.media = {ST::TestMedia{"iso_a4_210x297mm", 21000, 29700, 423, 500, 600, 800, u""},
                    ST::TestMedia{"na_letter_8.5x11in", 21590, 27940, 635, 635, 635, 635, u""}};
    ST::SetTestPrinters({office});
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    ST::Reset();
    unsetenv("TMPDIR");
  }
  ZPreviewDEZ* Preview() { return dynamic_cast<ZPreviewDEZ*>(w->m_previewForm.Window()); }
  ZPreviewDEZ* Print() {
    w->ExecuteCommand(kCmdPrint);
    T::RunUntilIdle();
    return Preview();
  }
};

TEST_F(PrintCommand, PreviewOverTheMainWindowPrintsAndGivesTheSettingsBack) {
  Open();
  ASSERT_TRUE(w->ReadChartFile(ZStr(WriteChart("rose.tvcht", 24, 20, 0, 0).c_str())));
  w->m_chart.m_info.fb2.meshSize = 150;  // out of range: 2.6 mm
  w->m_chart.m_info.fb2.paperCode = 145;
  w->m_chart.m_info.fb2.separateTable = 1;
  const ZRect main = w->GetScreenRect();
  ZPreviewDEZ* p = Print();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(w->IsVisible());
  EXPECT_FALSE(w->IsMenuEnabled(kCmdPrint));
  const ZRect r = p->GetScreenRect();
  EXPECT_EQ(r.left, main.left);
  EXPECT_EQ(r.right - r.left + 1, 781);  // a 600-pixel main window
  EXPECT_DOUBLE_EQ(p->MeshSize(), 2.6);
  EXPECT_TRUE(p->m_separateTable.IsChecked());
  EXPECT_NE(p->m_beadsTable.Handle(), nullptr);  // a square bead chart
  int32_t code = 0;
  p->GetPaperCode(&code);
  EXPECT_EQ(code, 145);
  ASSERT_GT(p->Job().pageCount, 1);
  p->m_zoomList.SelectRow(kZoomRowWhole, true);
  T::RunUntilIdle();
  ExpectMatchesReference(*p, "print_preview_rose");

  // Every page to the test printer, one job named "Tavelo".
  p->Print();
  T::RunUntilIdle();
  ASSERT_EQ(ST::Jobs().size(), 1u);
  EXPECT_EQ(ST::Jobs()[0].pages, p->Job().pageCount);
  EXPECT_EQ(ST::Jobs()[0].title, u"Tavelo");
  EXPECT_TRUE(A::Boxes().empty());
  // A page the printer refuses is named.
  ST::FailOn(ST::FailPoint::kStartPage, 2);
  A::Queue(1);
  p->Print();
  T::RunUntilIdle();
  ASSERT_EQ(A::Boxes().size(), 1u);
  EXPECT_EQ(A::Boxes()[0].text.rfind("The print service refused to start page 2.", 0), 0u) << A::Boxes()[0].text;

  // Back: the main window again, with the preview's mesh, paper and table choice.
  p->SetMeshSize(3.45, true);
  p->SetSeparateTable(false);
  p->SetPaperCode(16);
  T::RunUntilIdle();
  w->m_chart.SetModified(false);
  p->OnCommand(kPreviewBackId, kCodeClick, nullptr);
  T::RunUntilIdle();
  EXPECT_EQ(Preview(), nullptr);
  EXPECT_TRUE(w->IsVisible());
  EXPECT_TRUE(w->IsMenuEnabled(kCmdPrint));
  EXPECT_EQ(w->m_chart.m_info.fb2.meshSize, 34);
  EXPECT_EQ(w->m_chart.m_info.fb2.paperCode, 16);
  EXPECT_EQ(w->m_chart.m_info.fb2.separateTable, 0);
  EXPECT_EQ(w->m_chart.m_finishedImage, nullptr);
  EXPECT_FALSE(w->m_chart.IsModified());
}

TEST_F(PrintCommand, ANewChartPreviewsOnA4OrLetter) {
  for (int language : {kUiJapanese, kUiEnglish}) {
    SCOPED_TRACE(language);
    app_test::UiLanguage ui(language);
    Open();
    // As New makes it.
    w->ResetChartInfo(w->m_chart.CellSize(), 20, 20);
    w->MakeBlankChart(40, 40);
    w->RefreshAfterLoad(false, true, false);
    ZPreviewDEZ* p = Print();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Printer().CurrentPaper(), language == kUiJapanese ? DMPAPER_A4 : DMPAPER_LETTER);
    p->OnCommand(kPreviewBackId, kCodeClick, nullptr);
    T::RunUntilIdle();
    EXPECT_EQ(w->m_chart.m_info.fb2.paperCode, language == kUiJapanese ? 144 : 16);
    CloseWindow();
  }
}

TEST_F(PrintCommand, PeyoteAndThreadChartsHaveNoBeadsTable) {
  Open();
  ASSERT_TRUE(w->ReadChartFile(ZStr(WriteChart("peyote.tvcht", 10, 10, 1, 0).c_str())));
  ZPreviewDEZ* p = Print();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_beadsTable.Handle(), nullptr);
  EXPECT_EQ(p->m_emptyCell.Handle(), nullptr);
  EXPECT_EQ(w->m_printBody.m_printFlags & (kPrintBeadsTable | kPrintEmptyCellNoGridLine), 0);
}

}  // namespace
}  // namespace main_window_test
