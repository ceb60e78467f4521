// ZDlg_NewImage, the one dialog for a chart's size and basic information, built from a layout
// text in three modes: New Chart (0), Import (1) and Chart Information/Setting (2). The caller
// sets the mode, the base size and the maxima before the window is made (the text is built
// then), fills the controls, calls KeepImageAspect (import) and UpdateSizes once with the
// leading field, shows it and reads the controls back after OK. While the user types, the size
// in counts and in centimetres are kept in step, and in import mode the image's aspect ratio.
//
// Controls (modes): 150 title, 151 author (all); 121/126 width/height in counts and 120/125 in
// centimetres (0, 1); 122/127 the image's size in dots (1); 110 size text, 140 colour count
// text, 130 palette name, 162/163 created/modified, 152 password (2); 140 colour count spin
// edit and 171 "To matte color" (1); group 903 palette 130/131 and group 911 layout 210-212
// (0, 1); 104 horizontal count, group 902 unit 105/106, 108 vertical count, 107 "Rect" (all).
#pragma once

#include <cstdint>

#include "foundation/mixed_string.h"
#include "toolkit/dialog_box.h"

enum : int {
  kNewChartModeNew = 0,
  kNewChartModeImport = 1,
  kNewChartModeInformation = 2,
};

enum : int {
  kNewChartDialogWidth = 550,
  kNewChartDialogHeight = 450,
  kNewChartTitleId = 150,
  kNewChartAuthorId = 151,
  kNewChartWidthCountId = 121,
  kNewChartWidthCmId = 120,
  kNewChartImageWidthId = 122,
  kNewChartHeightCountId = 126,
  kNewChartHeightCmId = 125,
  kNewChartImageHeightId = 127,
  kNewChartSizeTextId = 110,
  kNewChartColoursId = 140,       // the spin edit in import mode, a text in information mode
  kNewChartPaletteGroupId = 903,
  kNewChartDelicaId = 130,        // also the palette name text in information mode
  kNewChartTohoBestId = 131,
  kNewChartMatteId = 171,
  kNewChartLayoutGroupId = 911,
  kNewChartSquareId = 210,
  kNewChartPeyoteVId = 211,
  kNewChartPeyoteHId = 212,
  kNewChartCountHId = 104,
  kNewChartUnitGroupId = 902,
  kNewChartPerCmId = 105,
  kNewChartPerInchId = 106,
  kNewChartCountVId = 108,
  kNewChartRectId = 107,
  kNewChartCreatedId = 162,
  kNewChartModifiedId = 163,
  kNewChartPasswordId = 152,
};

class ZDlg_NewImage : public ZDialogBox {
 public:
  ZDlg_NewImage() = default;
  ~ZDlg_NewImage() override = default;

  // 550 x 450.
  void GetInitialSize(int* width, int* height) override;
  // The layout text of the mode, parsed, and the window fitted to it.
  void BuildLayout() override;
  // Clicks and changes keep the sizes in step; the palette buttons enable "To matte color".
  void OnControlCommand(int id, int code) override;

  // After the control changed: counts from centimetres (or the other way after a count was
  // typed), the OK button re-evaluated; in information mode the size text.
  void UpdateSizes(int id);
  // Import mode: the other width or height field follows the image's aspect ratio.
  void KeepImageAspect(int id);

  // The layout text of the fields as they stand, in the interface language.
  ZStr LayoutText() const;

  // ---- Fields, in order ----
  int32_t m_mode = kNewChartModeNew;
  int32_t m_baseWidth = 0;   // import: the image's pixels; information: the chart's beads
  int32_t m_baseHeight = 0;
  int32_t m_maxWidth = 0;    // every caller sets 2000
  int32_t m_maxHeight = 0;
  int32_t m_totalCount = 0;  // information mode: the chart's bead count

 private:
  struct Counts {
    bool perInch;
    double h;
    double v;
  };
  // The unit and the two thread counts as the fields hold them; without "Rect" the vertical
  // count is the horizontal one and field 108 shows it.
  Counts ReadCounts(int id);
  double FieldValue(int id) const;
  void SetFieldText(int id, const ZFormatter& formatter);
};
