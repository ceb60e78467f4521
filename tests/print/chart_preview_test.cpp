// The chart print preview: its option boxes, their keys and flag bits, the mesh size, "Real
// Size:", and a chart page in the preview at two zooms.
#include <memory>

#include "canvas/canvas_test_host.h"
#include "chart/chart_view_util.h"
#include "chart/stitch.h"
#include "preview_test_util.h"
#include "print/chart_preview.h"
#include "toolkit/color_list.h"

namespace preview_test {
namespace {

using chart_view_test::PutBead;

// Opens a chart preview over a small generated chart and checks what its controls do to the page
// printer's print flags, the stored settings, the page layout and the picture on screen. MakeChart
// builds the host window, the chart view and the page printer; OpenChartPreview then gives a new
// preview raw pointers into them, so MakeChart has to run first. The tests set a control, pass its
// notification to OnCommand by hand and read the result back from the preview, its job or
// body->m_printFlags.
class ChartPreviewTest : public PreviewTest {
 protected:
  // The window closes first because its job still points at body. Then body goes before view,
  // whose address and procedure lines it holds, and view before the host it was created in. The
  // base class closes the owner window last.
  void TearDown() override {
    m_chartForm.Close();
    T::RunUntilIdle();
    body.reset();
    view.reset();
    host.reset();
    PreviewTest::TearDown();
  }
  // A chart of w x h beads (a bead chart or a thread chart) with three colours.
  void MakeChart(int w, int h, bool bead) {
    host = std::make_unique<canvas_test::Host>(200, 200);
    ASSERT_TRUE(host->CreateWithClient(200, 200));
    view = std::make_unique<ZStitch>();
    ASSERT_TRUE(view->Create(ZRect{0, 0, 199, 199}, host.get(), 9));
    ASSERT_TRUE(view->Setup(2));
    view->SetPlaneDepths(8);
    view->m_vectorScale = 0.01;
    view->NewImage(kBeadUnits * w, kBeadUnits * h, 24);
    view->SetZoom(1.0);
    view->m_info.fb2.chartKind = bead ? 16 : 0;
    view->m_info.fb2.countH = 20.0f;  // 2 threads a stitch: 10 beads an inch
    view->m_colourList = &colourList;
    const COLORREF colours[3] = {RGB(200, 30, 40), RGB(30, 120, 200), RGB(240, 200, 40)};
    // Mark rows count from 1, so colours[0] is in row 1 with the mark 'A'; the last argument of
    // PutBead below counts the same way.
    for (int i = 0; i < 3; ++i) view->m_markTable.SetRow(i + 1, colours[i], 'A' + i, kMarkFontPlain);
    // Cells whose x + y leaves 3 when divided by 4 stay empty, so the chart has both beads and
    // gaps. Colours change every three columns and shift with each row: at x = 4, y = 1 the sum 5
    // leaves 1, so a bead is put, and (4 / 3 + 1) % 3 = 2 picks colours[2] and number 3.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((x + y) % 4 != 3) PutBead(*view, x, y, colours[(x / 3 + y) % 3], 1 + (x / 3 + y) % 3);
    body = std::make_unique<ZPrintDEZ>();
    body->m_chartView = view.get();
    body->m_procedureLines = &view->m_procedure;
  }
  // The preview as the print command opens it for the chart.
  ZPreviewDEZ* OpenChartPreview(bool bead) {
    auto* p = new ZPreviewDEZ();
    // Both calls come before Create, and a thread chart skips them; its two boxes are then
    // expected to have no window handle at all.
    if (bead) {
      p->ShowBeadsTableOption();
      p->ShowEmptyCellOption();
    }
    EXPECT_TRUE(m_chartForm.Create(11, &Owner(), p));
    // The job only borrows body, so body must outlive the window. The printer is the preview's
    // own.
    p->Job().body = body.get();
    p->Job().printer = &p->Printer();
    p->SetMeshSize(2.6, true);
    // 144 is 9 * 16 with a low nibble of 0: A4 portrait.
    p->SetPaperCode(144);
    p->SetSeparateTable(false);
    p->SetBeadsProcedure(&view->m_procedure);
    p->ClearFinishedImage();
    p->Open();
    T::RunUntilIdle();
    return p;
  }
  // No mouse is involved, so the box is flipped here before OnCommand gets the click notification.
  void Click(ZPreviewDEZ* p, ZCheckBox& box) {
    box.SetChecked(!box.IsChecked(), true);
    p->OnCommand(static_cast<uint16_t>(box.Id()), kCodeClick, nullptr);
    T::RunUntilIdle();
  }

  std::unique_ptr<canvas_test::Host> host;
  std::unique_ptr<ZStitch> view;
  std::unique_ptr<ZPrintDEZ> body;
  ZListBox_Col colourList;
  ZFormClass m_chartForm;
};

TEST_F(ChartPreviewTest, OptionKeysAndFlagsWhenTheWindowIsShown) {
  struct Case {
    bool bead;
    const char* emptyCellStored;  // "EmptyCellNoGridLine" before the window opens
    bool emptyCellShown, emptyCellChecked;
  } cases[] = {{true, nullptr, true, false}, {true, "1", true, true}, {false, "1", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bead);
    // Each case starts without a settings file, or the values written by the case before would be
    // read as stored choices.
    DeleteFilePath(ZStr(MakeSettingsPathFormatter(kSettingsFile)));
    if (c.emptyCellStored) Store("EmptyCellNoGridLine", c.emptyCellStored);
    Store("BeadsTable", "1");
    MakeChart(12, 10, c.bead);
    // With every bit set beforehand, a flag found clear later was really cleared by opening the
    // window, not just never set.
    body->m_printFlags = 0xFFFF;
    ZPreviewDEZ* p = OpenChartPreview(c.bead);
    EXPECT_TRUE(p->m_mesh.IsChecked());
    EXPECT_TRUE(p->m_mark.IsChecked());
    EXPECT_FALSE(p->m_fill.IsChecked());
    EXPECT_FALSE(p->m_fillBack.IsChecked());
    EXPECT_EQ(p->m_emptyCell.Handle() != nullptr, c.emptyCellShown);
    EXPECT_EQ(p->m_beadsTable.Handle() != nullptr, c.bead);
    EXPECT_EQ(Setting("Fill"), "0");
    EXPECT_EQ(Setting("FillBack"), "0");
    EXPECT_EQ(Setting("Mesh"), "1");
    EXPECT_EQ(Setting("Mark"), "1");
    // "1" was stored for both kinds of chart; without the box, the thread chart writes "0" over
    // it. The empty-cell key behaves the same way in the third case.
    EXPECT_EQ(Setting("BeadsTable"), c.bead ? "1" : "0");
    EXPECT_EQ(Setting("EmptyCellNoGridLine"), c.emptyCellChecked ? "1" : "0");
    const uint16_t flags = body->m_printFlags;
    EXPECT_EQ(flags & (kPrintMark | kPrintMesh), kPrintMark | kPrintMesh);
    EXPECT_EQ(flags & (kPrintFill | kPrintFillBack | kPrintSeparateTable | kPrintFinishedImage), 0);
    EXPECT_EQ((flags & kPrintBeadsTable) != 0, c.bead);
    EXPECT_EQ((flags & kPrintEmptyCellNoGridLine) != 0, c.emptyCellChecked);
    EXPECT_EQ(p->Job().documentName, ZStr("Tavelo"));
    // The window has to be gone before the next round, where MakeChart replaces the body and view
    // it points to.
    m_chartForm.Close();
    T::RunUntilIdle();
  }
}

TEST_F(ChartPreviewTest, MeshSizeRealSizeAndUnit) {
  MakeChart(40, 10, true);
  ZPreviewDEZ* p = OpenChartPreview(true);
  // The bar counts tenths of a millimetre: the 2.6 set by OpenChartPreview is position 26.
  EXPECT_EQ(p->m_meshBar.Position(), 26);
  // The bar at 37.
  p->m_meshBar.SetPosition(37, true);
  T::RunUntilIdle();
  EXPECT_DOUBLE_EQ(p->MeshSize(), 3.7);
  EXPECT_EQ(StrToUtf8(*p->m_meshValue.GetCaption()), "3.70");
  EXPECT_DOUBLE_EQ(body->m_halfMeshSize, 1.85);
  // A size between two bar positions is kept: 2.65 leaves the bar at 26 while the caption shows
  // both decimals.
  p->SetMeshSize(2.65, true);
  EXPECT_EQ(p->m_meshBar.Position(), 26);
  EXPECT_EQ(StrToUtf8(*p->m_meshValue.GetCaption()), "2.65");
  // 40 beads at 10 an inch: 10.16 cm, so 2.54 mm a bead, whatever page was drawn last.
  body->m_finishedWidth = 99;
  // Stale page figures: 99 over 3 cells is 33, so a size worked out from these two fields would
  // miss the 2.54 expected below.
  body->m_widthInCells = 3;
  p->OnCommand(kChartOptionRealSizeId, kCodeClick, nullptr);
  T::RunUntilIdle();
  EXPECT_NEAR(p->MeshSize(), 2.54, 1e-9);
  // 2.54 is 25.4 tenths, and the bar takes the whole part.
  EXPECT_EQ(p->m_meshBar.Position(), 25);
  EXPECT_EQ(p->Job().currentPage, 1);
  // "inch" then "cm": bits 0x2 to 0x8 clear again.
  p->m_inch.SetChecked(true, false);
  p->OnCommand(kChartOptionInchId, kCodeClick, nullptr);
  // Comparing the whole mask, not just the inch bit, also proves that the other two bits of 0xE
  // are clear.
  EXPECT_EQ(body->m_printFlags & 0xE, kPrintInch);
  p->OnCommand(kChartOptionCmId, kCodeClick, nullptr);
  EXPECT_EQ(body->m_printFlags & 0xE, 0);
}

TEST_F(ChartPreviewTest, OptionsRedrawAndSeparateTableLaysOutAgain) {
  MakeChart(12, 10, true);
  ZPreviewDEZ* p = OpenChartPreview(true);
  p->m_zoomList.SelectRow(8, true);  // 100%
  T::RunUntilIdle();
  const int pages = p->Job().pageCount;
  // Fill on: the flag, the setting and another picture.
  const uint32_t before = T::PixelAt(p->Canvas().Handle(), 200, 200);
  ExpectMatchesReference(*p, "chart_preview_100");
  Click(p, p->m_fill);
  EXPECT_EQ(body->m_printFlags & kPrintFill, kPrintFill);
  EXPECT_EQ(Setting("Fill"), "1");
  ExpectMatchesReference(*p, "chart_preview_100_fill");
  (void)before;
  // Separate Table: a page more.
  p->GoToPage(2);
  // Clicked from page 2, so that page 1 afterwards shows the layout started over.
  Click(p, p->m_separateTable);
  EXPECT_EQ(body->m_printFlags & kPrintSeparateTable, kPrintSeparateTable);
  EXPECT_EQ(p->Job().pageCount, pages + 1);
  EXPECT_EQ(p->Job().currentPage, 1);
  // The page at 400 %.
  p->m_zoomList.SelectRow(13, true);
  T::RunUntilIdle();
  EXPECT_EQ(p->Job().zoom, 400);
  // Scrolled to the grid's top-left corner.
  p->Canvas().SetScrollPositions(1250, 550);
  p->Canvas().InvalidateAndUpdate();
  T::RunUntilIdle();
  // Fill and Separate Table are still on from the clicks above, so this picture includes both.
  ExpectMatchesReference(*p, "chart_preview_400");
}

TEST_F(ChartPreviewTest, MarginKeystrokesKeepTheProcedureLines) {
  Store("BeadsTable", "1");
  MakeChart(12, 10, true);
  ZPreviewDEZ* p = OpenChartPreview(true);
  // The counts below prove nothing on an empty list, so the test stops here if opening the preview
  // built no lines.
  ASSERT_GT(view->m_procedure.Count(), 0);
  const int32_t lines = view->m_procedure.Count();
  const int pages = p->Job().pageCount;
  // A line only a rebuild would drop.
  view->m_procedure.AddCopy(ZStr("marker"));
  p->m_marginTopField.SetCaption(ZStr("16"));
  p->OnCommand(kPreviewMarginTopId, kCodeChanged, nullptr);
  // A rebuild would empty the list and give `lines` again; the extra one shows that the marker
  // survived the new margin.
  EXPECT_EQ(view->m_procedure.Count(), lines + 1);
  // The other direction builds them again.
  view->m_procedureDirection = 1;
  // The margin text is still "16", so only the changed direction can cause this rebuild, which
  // drops the marker.
  p->OnCommand(kPreviewMarginTopId, kCodeChanged, nullptr);
  EXPECT_EQ(view->m_procedure.Count(), lines);
  EXPECT_EQ(p->Job().pageCount, pages);
}

TEST_F(ChartPreviewTest, JapaneseWindow) {
  // The language is set before the window is created, with the cached one dropped first;
  // PreviewTest::TearDown resets it for later tests.
  ResetUiLanguageCache();
  PresetUiLanguage(kUiJapanese);
  MakeChart(12, 10, true);
  ZPreviewDEZ* p = OpenChartPreview(true);
  ExpectMatchesReference(*p, "chart_preview_ja");
}

}  // namespace
}  // namespace preview_test
