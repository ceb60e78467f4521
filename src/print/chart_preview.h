// ZPreviewDEZ, the print preview of a chart: the preview window with the chart options in the
// lower right-hand panel (fills, background fill, grid, marks, unit, finished image, separate
// colour table, Beads Procedure table, empty cells without grid lines, mesh size). Each option
// box is kept under "[Print]" and mirrored into the print flag word of the chart page printer
// attached to the job; without that page printer the options do nothing.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/mixed_string.h"
#include "print/chart_printer.h"
#include "print/print_preview.h"
#include "toolkit/group_frame.h"

// Control ids of the chart options.
enum : int {
  kChartOptionFillId = 301,
  kChartOptionCmId = 302,
  kChartOptionInchId = 303,
  kChartOptionSeparateTableId = 304,
  kChartOptionMeshBarId = 305,
  kChartOptionBeadsTableId = 306,
  kChartOptionFinishedImageId = 307,
  kChartOptionEmptyCellId = 308,
  kChartOptionUnitId = 309,
  kChartOptionFillBackId = 310,
  kChartOptionRealSizeId = 315,
  kChartOptionMeshId = 401,
  kChartOptionMarkId = 402,
};

class ZPreviewDEZ : public ZPreview {
 public:
  ZPreviewDEZ();
  ~ZPreviewDEZ() override;

  void OnCreate(bool* cancel) override;
  void OnShow() override;
  void OnCommand(uint16_t id, uint16_t code, HWND sender) override;
  void OnPreviewSettingsChanged() override;

  // Millimetres; `move` puts the mesh bar at floor(size x 10) without notification.
  void SetMeshSize(double size, bool move);
  void ApplyMeshFromScrollBar();
  void SetSeparateTable(bool on);
  void ClearFinishedImage();
  // Hands the lines to the page printer (none: no lines), then applies "Beads Table".
  void SetBeadsProcedure(ZList<ZStr>* lines);
  // Before the window is created: the boxes of bead charts.
  void ShowBeadsTableOption() { m_showBeadsTable = 1; }
  void ShowEmptyCellOption() { m_showEmptyCell = 1; }

  // The seven appliers: the box's key under "[Print]" and its flag bit.
  void ApplyFill();
  void ApplyFillBack();
  void ApplyMesh();
  void ApplyMark();
  void ApplyBeadsTable();
  void ApplyEmptyCell();
  void ApplyFinishedImage();

  double MeshSize() const { return m_meshSize; }
  // The chart page printer attached to the job, null when there is none.
  ZPrintDEZ* PagePrinter() const;

  // ---- Fields, in order ----
  ZCheckBox m_fill;
  ZCheckBox m_mesh;
  ZCheckBox m_mark;
  ZStaticFrame m_unit;
  ZRadioButton m_cm;
  ZRadioButton m_inch;
  ZGroup m_unitGroup;
  ZCheckBox m_separateTable;
  ZCheckBox m_beadsTable;
  ZCheckBox m_emptyCell;
  ZStatic m_meshLabel;
  ZStatic m_meshValue;
  ZScrollBar m_meshBar;
  ZCheckBox m_finishedImage;
  ZButton m_realSize;
  ZCheckBox m_fillBack;
  double m_meshSize = 2.6;
  uint8_t m_showBeadsTable = 0;
  uint8_t m_showEmptyCell = 0;

 private:
  // One applier: a box that is not shown counts as unchecked.
  void ApplyOption(ZCheckBox& box, const char* key, uint16_t flag);
  void CreateOptions();
  // "Real Size:": the mesh size from the chart's finished width.
  void ApplyRealSize();
};
