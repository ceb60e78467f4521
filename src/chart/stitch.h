// ZStitch, the chart editor's drawing view and the chart in memory. It derives from the vector
// line layer, so it has the canvas's image planes, zoom, scrolling, grid, pixel tools, the line
// layer with its shapes and both histories.
//
// A bead is 2 x 2 image units (cell size 2). Planes: 0 the bead colour (the cloth colour where
// no bead is), 1 the bead colour's mark-table row (1..228, 0 none), 2 split units (1..4, 0
// normal). Layout 1 Peyote(V) stores every shifted bead column one unit lower (its beads on unit
// rows 2k+1 and 2k+2, its first and last unit rows empty), layout 2 Peyote(H) every shifted row
// one unit to the right; a column (row) is shifted when its index modulo 2 differs from the
// canvas's layout parity.
#pragma once

#include <cstdint>
#include <memory>

#include "canvas/vector_layer.h"
#include "chart/chart_info.h"
#include "chart/chart_overlay.h"
#include "chart/mark_table.h"
#include "foundation/containers.h"
#include "foundation/mixed_string.h"
#include "graphics/dib.h"

class ZListBox_Col;
class ZSEdit;

// One row of the chart's colour table, by stitch kind.
struct ZStitch_ColTable_Item {
  int32_t stitchKind = 0;
  uint32_t colour = 0xFFFFFF;  // 0 on a group-header row
  uint32_t markTextColour = 0;
  int32_t count = 0;           // -1 on a group-header row
  int32_t markCode = 0;
  uint8_t markFontKind = ' ';
  ZStr name;
  int32_t lineType = 0;
  int32_t lineValue = 0;
  int32_t lineWidth = 0;
};

inline constexpr int kBeadUnits = 2;

class ZStitch;

// The main window's stitch-type selector on the chart view's line tool: the line kind, the
// template, the stitch kind and style of new lines and the snap steps of a stitch type (chart/
// stitch_templates.h); the template shape is rebuilt at once when `stamp` (the back-stitch tool
// bar's Stamp switch) is on. The main window refreshes the current drawing colour afterwards.
void SelectStitchType(ZStitch& view, int32_t value, bool stamp);
// The pixel tools paint whole beads: snap to cells, plane-2 value 0.
void ApplyPaintUnit(ZStitch& view);

class ZStitch : public ZPBoxV {
 public:
  ZStitch();
  ~ZStitch() override;

  // ---- Overrides ----
  void DrawOverlay(ZDC* dc, const ZRect& dest, const ZRect& source) override;
  // The special stitches (BuildStitchPoints).
  void BuildStrokeTemplate(ZShapePoints* points, int32_t templateType, int32_t variant) override;

  // ---- Operations ----
  // Command "Mark": view flag 2 on or off.
  void ShowMarks(bool show);
  // What the overlay reads of the view now.
  ZOverlayView OverlayView();
  // Rebuilds the Beads Procedure list (chart/beads_procedure.cpp): for every bead row, in the
  // procedure direction, the runs of equal mark-table rows, at most `runsPerEntry` runs an entry.
  void BuildBeadsProcedure(int32_t runsPerEntry);

  // The name of the first row of the referenced colour list with the colour; false (the text
  // emptied) without a list, without rows or without a match.
  bool GetColourName(uint32_t colour, ZStr* name) const;

  // ---- Cells and lines (chart/cells_and_lines.h, on this view's image and lines) ----
  void SelectLinesOfColour(uint32_t colour);
  void RecolourLines(uint32_t from, uint32_t to);
  int32_t CountCutLines();
  int32_t CountLines(int32_t kind, uint32_t colour);
  // 1 in the colour plane, else 2 on a line, else 0.
  int GetColourUsage(uint32_t colour);
  // The empty margins around the data in image pixels, for "Fit to data size".
  bool GetDataMargins(ZRect* margins);

  // ---- Members, in order ----
  ZStitch_Info m_info;
  uint16_t m_chartViewFlags = kStitchShowMarks;
  int32_t m_magnification = 0;
  int32_t m_commentLineCount = 0;
  ZStitch_MarkTable m_markTable;
  ZListBox_Col* m_colourList = nullptr;  // the main window's used-colour list
  ZSEdit* m_commentEditor = nullptr;     // the main window's comment editor
  ZDIB m_beadSprite;
  ZStr m_clothColourName;
  int32_t m_usedColours = 0;
  int32_t m_totalStitches = 0;
  ZArray<ZStitch_ColTable_Item> m_colourTable;
  std::unique_ptr<ZDIB> m_finishedImage;
  ZList<ZStr> m_procedure;
  int32_t m_procedureDirection = 0;

 private:
  ZOverlayCache m_overlayCache;
};
