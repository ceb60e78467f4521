/*
 * Gives the chart view its own behaviour on top of the vector layer. It gathers the view's state
 * into a ZOverlayView for the overlay drawing, and passes line and colour queries to free
 * functions together with its image and current shape set. SelectStitchType prepares the line tool
 * in two passes, plain defaults first and then the values from GetStitchTypeSetting, so that no
 * style of the previous stitch type is left over.
 */
#include "chart/stitch.h"

#include "chart/cells_and_lines.h"
#include "chart/stitch_templates.h"
#include "toolkit/color_list.h"

ZStitch::ZStitch() {
  m_scrollUnit = kBeadUnits;
  // Undo records put the cloth colour back where a bead was taken away.
  m_editFlags |= kEditRestoreEmptyCells;
}

// Members go in reverse order: the procedure, the colour table, the names, the sprite, the
// mark table with its undo stack, the information, then the line layer.
ZStitch::~ZStitch() = default;

void ZStitch::ShowMarks(bool show) {
  m_chartViewFlags &= static_cast<uint16_t>(~kStitchShowMarks);
  if (show) m_chartViewFlags |= kStitchShowMarks;
}

// The result points at this view's sprite and mark table and at its current image, so it must not
// outlive the view or be kept across a change of image.
ZOverlayView ZStitch::OverlayView() {
  const ZCanvasGeometry g = Geometry();
  ZOverlayView v;
  v.image = GetImage();
  v.zoomX = g.zoomX;
  v.zoomY = g.zoomY;
  v.cellSize = g.cellSize;
  v.layout = g.layout;
  v.parity = g.parity;
  v.cloth = BackgroundValue(0);
  v.viewFlags = m_chartViewFlags;
  v.magnification = m_magnification;
  v.sheetType = m_info.fb2.sheetType;
  v.sprites = &m_beadSprite;
  v.marks = &m_markTable;
  return v;
}

// The view description is built anew for each draw, so a changed zoom or flag takes effect at
// once; m_overlayCache is what lasts between draws.
void ZStitch::DrawOverlay(ZDC* dc, const ZRect& dest, const ZRect& source) {
  DrawChartOverlay(dc, &m_backBuffer, OverlayView(), dest, source, &m_overlayCache);
}

bool ZStitch::GetColourName(uint32_t colour, ZStr* name) const {
  name->Clear();
  if (!m_colourList) return false;
  // Rows count from 1, and a null row is skipped without ending the search.
  for (int row = 1; row <= m_colourList->RowCount(); ++row) {
    const ZLBItem_Col* item = m_colourList->GetRow(row);
    if (!item || item->m_colour != colour) continue;
    *name = item->m_secondText;
    return true;
  }
  return false;
}

void ZStitch::BuildStrokeTemplate(ZShapePoints* points, int32_t templateType, int32_t variant) {
  BuildStitchPoints(points, templateType, variant);
}

// The leading :: is needed in this group: inside the class the plain name finds the member, which
// hides the free function.
void ZStitch::SelectLinesOfColour(uint32_t colour) { ::SelectLinesOfColour(*CurrentShapeSet(), colour); }
void ZStitch::RecolourLines(uint32_t from, uint32_t to) { ::RecolourLines(*CurrentShapeSet(), from, to); }
int32_t ZStitch::CountCutLines() { return ::CountCutLines(*CurrentShapeSet()); }
int32_t ZStitch::CountLines(int32_t kind, uint32_t colour) { return ::CountLines(*CurrentShapeSet(), kind, colour); }
int ZStitch::GetColourUsage(uint32_t colour) { return ::GetColourUsage(GetImage(), *CurrentShapeSet(), colour); }

bool ZStitch::GetDataMargins(ZRect* margins) {
  return FindDataMargins(GetImage(), BackgroundValue(0), *CurrentShapeSet(), m_vectorScale * m_vectorUnit, margins);
}

void SelectStitchType(ZStitch& view, int32_t value, bool stamp) {
  view.DropToolTemplate();
  view.SetLineKind(kShapeLine);
  // The style of new lines starts plain: kind 1, solid, automatic width (the masked dashes'
  // segment length), no template.
  ZShape& working = view.m_workingShape;
  working.Clear();
  working.m_width = 0.0;
  working.m_kind = 1;
  working.m_lineStyle = kLineSolid;
  working.m_linePattern = 0;
  working.m_dashLastBit = 0;
  view.m_templateType = 0;
  view.m_templateVariant = 0;
  view.SetSnapSteps(kStitchSnapStep, -1.0);

  const ZStitchTypeSetting s = GetStitchTypeSetting(value);
  working.m_kind = s.stitchKind;
  // The default step was set above, so only the exceptions are set again: 50 for value 3 and 20
  // for the cut line.
  if (s.snapStep != kStitchSnapStep) view.SetSnapSteps(s.snapStep, -1.0);
  if (s.cutLine) {
    working.m_lineColour = kCutLineColour;
    working.m_shade |= kShadeNever;
    working.m_lineStyle = kLineMasked;
    working.m_linePattern = static_cast<int32_t>(kCutLineMask);
    working.m_dashLastBit = kCutLineLastBit;
    working.m_width = kCutLineDash;
  }
  if (s.templateType == 0) return;
  view.SetLineKind(s.lineKind);
  view.m_templateType = s.templateType;
  view.m_templateVariant = s.templateVariant;
  // Comes last, when the line kind, template type and variant are all in place.
  if (stamp) view.BuildToolTemplate();
}

void ApplyPaintUnit(ZStitch& view) {
  view.SetSnapMode(0);
  view.SetPlaneValues(2, 0, view.BackgroundValue(2));
}
