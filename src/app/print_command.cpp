// Preview/Print (command 109): the chart print preview opened in place of the main window with
// the chart's print settings, and the chart taking the preview's settings back when it closes.
#include "app/command_ids.h"
#include "app/main_window.h"
#include "print/chart_preview.h"
#include "toolkit/header.h"
#include "window/window_chain.h"

namespace {

// The finished image's magnification by the larger side of the chart image in units.
int32_t FinishedImageMagnification(const ZSize& size) {
  const int32_t side = size.w > size.h ? size.w : size.h;
  if (side > 200) return 4;
  if (side > 150) return 6;
  if (side > 100) return 8;
  return 10;
}

}  // namespace

bool ZMyWin::OpenPrintPreview() {
  if (m_previewForm.Window()) return false;
  // 1.
  SetWaitCursor();
  SetMenuState(1, kCmdPrint, false);
  EnableTool(kMainToolbarId, kCmdPrint, false);
  // 2.
  Recount();
  m_colourList.Sort(4, ZHeaderItem::kSortAscending, 0);
  // 3 - 4. The comment and the finished image, made once for the chart.
  if (!m_chart.m_finishedImage) {
    auto image = std::make_unique<ZDIB>(true);
    if (RenderChartImage(image.get(), FinishedImageMagnification(m_chart.GetImageSize()), true, true))
      m_chart.m_finishedImage = std::move(image);
  }
  m_printBody.m_chartView = &m_chart;
  m_printBody.m_paletteWindow = &m_palette;
  m_printBody.TakeChartValues();
  // 5 - 6. Square bead charts get the Beads Procedure in the menu's direction.
  auto* preview = new ZPreviewDEZ();
  const ZStitch_InfoFB2& settings = m_chart.m_info.fb2;
  const bool squareBeads = ((settings.chartKind >> 4) & 0xF) == 1 && settings.stitchLayout == kLayoutSquare;
  if (squareBeads) {
    m_chart.m_procedureDirection = IsMenuChecked(kCmdProcedureDirection) ? 1 : 0;
    preview->ShowBeadsTableOption();
    preview->ShowEmptyCellOption();
  }
  // 7.
  if (!m_previewForm.Create(kPreviewFormId, this, preview)) {
    SetArrowCursor();
    SetMenuState(1, kCmdPrint, true);
    EnableTool(kMainToolbarId, kCmdPrint, true);
    return false;
  }
  preview->Job().body = &m_printBody;
  preview->Job().printer = &preview->Printer();
  double mesh = settings.meshSize / 10.0;
  if (mesh < 1.0 || mesh > 10.0) mesh = 2.6;
  preview->SetMeshSize(mesh, true);
  preview->SetPaperCode(settings.paperCode);
  preview->SetSeparateTable((settings.separateTable & 1) != 0);
  preview->SetBeadsProcedure(squareBeads ? &m_chart.m_procedure : nullptr);
  preview->ClearFinishedImage();
  SetArrowCursor();
  preview->Open();
  return true;
}

void ZMyWin::OnPrintPreviewClosed() {
  auto* preview = dynamic_cast<ZPreviewDEZ*>(m_previewForm.Window());
  // 1.
  m_chart.m_finishedImage.reset();
  m_printBody.TakeChartValues();
  // 2. Not a change of the chart.
  if (preview) {
    ZStitch_InfoFB2& settings = m_chart.m_info.fb2;
    settings.meshSize = static_cast<int32_t>(preview->MeshSize() * 10);
    preview->GetPaperCode(&settings.paperCode);
    settings.separateTable = preview->m_separateTable.IsChecked() ? 1 : 0;
  }
  // 3.
  m_previewForm.Close();
  SetMenuState(1, kCmdPrint, true);
  EnableTool(kMainToolbarId, kCmdPrint, true);
}
