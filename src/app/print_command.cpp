// The print preview of Preview/Print (109): the chart print preview opened in place of the main
// window with the chart's print settings (PrintCommand has recounted, sorted and drawn the
// finished image), and the chart taking the preview's settings back when it closes.
#include "app/command_ids.h"
#include "app/main_window.h"
#include "print/chart_preview.h"

bool ZMyWin::OpenPrintPreview() {
  if (m_previewForm.Window()) return false;
  m_printBody.m_chartView = &m_chart;
  m_printBody.m_paletteWindow = &m_palette;
  m_printBody.TakeChartValues();
  // 5 - 6. Square bead charts get the Beads Procedure options.
  auto* preview = new ZPreviewDEZ();
  const ZStitch_InfoFB2& settings = m_chart.m_info.fb2;
  const bool squareBeads = IsBeadChartKind(settings.chartKind) && settings.stitchLayout == kLayoutSquare;
  if (squareBeads) {
    preview->ShowBeadsTableOption();
    preview->ShowEmptyCellOption();
  }
  // 7. The form deletes a window it could not create.
  if (!m_previewForm.Create(kPreviewFormId, this, preview)) return false;
  preview->Job().body = &m_printBody;
  preview->Job().printer = &preview->Printer();
  preview->SetMeshSize(PreviewMeshSize(settings.meshSize), true);
  preview->SetPaperCode(settings.paperCode);
  preview->SetSeparateTable((settings.separateTable & 1) != 0);
  preview->SetBeadsProcedure(squareBeads ? &m_chart.m_procedure : nullptr);
  preview->ClearFinishedImage();
  SetArrowCursor();
  preview->Open();
  return true;
}

void ZMyWin::OnPreviewClosed() {
  auto* preview = dynamic_cast<ZPreviewDEZ*>(m_previewForm.Window());
  if (!preview) return;
  // 1 - 2.
  int32_t paperCode = 0;
  preview->GetPaperCode(&paperCode);
  StorePreviewSettings(preview->MeshSize(), paperCode, preview->m_separateTable.IsChecked());
  m_printBody.TakeChartValues();
  // 3.
  m_previewForm.Close();
}
