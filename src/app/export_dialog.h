// Image export: the choice dialog ZDlg_Export (radio group 901: 101 the raw image at 2 x 2
// pixels a bead, 103 the raw image at one pixel a bead, 102 the chart as shown, preselected)
// and the export command that writes the chosen image through the image files' save, which
// writes beside the target and renames, so a failure leaves no partial file.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/mixed_string.h"
#include "toolkit/dialog_box.h"

class ZADIB;
class ZDBase;
class ZDIB;
class ZWin0;

enum : int { kExportGroupId = 901, kExportRaw2x2Id = 101, kExportCurrentViewId = 102, kExportRaw1x1Id = 103 };
// The choices.
enum : int32_t { kExportRaw2x2 = 1, kExportCurrentView = 2, kExportRaw1x1 = 3 };

class ZDlg_Export : public ZDialogBox {
 public:
  void GetInitialSize(int* width, int* height) override;
  // The layout text parsed, the choice 2 ("Current View" is preselected), the size fitted.
  void BuildLayout() override;
  void OnControlCommand(int id, int code) override;

  static ZStr LayoutText();

  // 0 after construction, 2 once the layout is built.
  int32_t m_choice = 0;
};

// One pixel a bead: the bead's colour where its four units carry one mark-table row, the grey
// of interface slot 70 where they do not (a split bead). Beads are read at their own units: in
// Peyote(V) a shifted column's beads lie one unit lower, in Peyote(H) a shifted row's one unit
// to the right (a column or row is shifted when its index modulo 2 differs from the parity).
// False when the image has no planes 0 and 1 or the bitmap cannot be made.
bool MakeBeadPixelImage(const ZADIB& chart, int layout, int parity, ZDIB* out);

// What the export command reads of the main window: the chart view's image and layout, the
// document path, and `renderView`, which draws the chart as shown into the bitmap and answers
// false when that cannot be made (too large for the layer).
struct ZExportSource {
  const ZADIB* image = nullptr;
  int layout = 0;
  int parity = 0;
  ZStr documentPath;
  std::function<bool(ZDIB*)> renderView;
};

// The chart view's part of the source.
ZExportSource ExportSourceOf(ZDBase* chart);

// The outcome of WriteChartExport beyond the image files' statuses.
enum : int32_t { kExportViewTooLarge = 1 };

// Writes the image of the choice to the file in the type (0: by its extension): kImageIoDone,
// a status of the write, or kExportViewTooLarge.
int32_t WriteChartExport(const ZExportSource& source, int32_t choice, const ZStr& path, int32_t type);

// The Export command: the choice, the file (the document's base name proposed), the overwrite
// question, the image written; a failed write is reported.
void RunExportCommand(ZWin0* owner, const ZExportSource& source);
