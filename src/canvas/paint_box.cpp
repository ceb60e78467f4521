// ZPBox: construction, what the owner sets, tool selection and dispatch, the hover footprint
// and the preview drawn through the floating image.
#include "canvas/paint_box.h"

#include <algorithm>

#include "graphics/raster.h"
#include "window/resource_library.h"

// Only the first character counts. Empty text, a character that is not ANSI and any unlisted
// letter all give the rectangle.
int32_t FootprintShapeFromText(const ZStr& text) {
  if (text.IsEmpty()) return kFootprintRect;
  const ZCodedChar c = ZStr::CharAt(text, 1);
  if (c.code != kCodeAnsi) return kFootprintRect;
  switch (c.value) {
    case 'E': return kFootprintEllipse;
    case '/': return kFootprintSlash;
    case '\\': return kFootprintBackslash;
    case '-': return kFootprintHorizontal;
    case '|': return kFootprintVertical;
    default: return kFootprintRect;
  }
}

void StampFootprint(ZDIB* plane, uint32_t value, int32_t shape, int dotSize, int x0, int y0,
                    int x1, int y1) {
  if (!plane) return;
  const uint32_t solid = 0xFFFFFFFFu;
  switch (shape) {
    case kFootprintEllipse: DrawDibEllipse(plane, value, dotSize, 1, 1, 1, x0, y0, x1, y1); break;
    case kFootprintSlash: DrawDibPatternLine(plane, value, dotSize, solid, solid, x1, y0, x0, y1); break;
    case kFootprintBackslash: DrawDibPatternLine(plane, value, dotSize, solid, solid, x0, y0, x1, y1); break;
    case kFootprintHorizontal: {
      // The middle row, the upper of the two when the height is even: rows 0 to 9 give 0 + 5 - 1 =
      // 4. The vertical case does the same for columns.
      const int y = y0 + (y1 - y0 + 1) / 2 - 1;
      DrawDibPatternLine(plane, value, dotSize, solid, solid, x0, y, x1, y);
      break;
    }
    case kFootprintVertical: {
      const int x = x0 + (x1 - x0 + 1) / 2 - 1;
      DrawDibPatternLine(plane, value, dotSize, solid, solid, x, y0, x, y1);
      break;
    }
    default: FillDibRect(plane, value, x0, y0, x1, y1); break;
  }
}

ZPBox::ZPBox() { ParseLinePattern("1111", &m_linePattern, &m_patternLength); }

ZPBox::~ZPBox() = default;

void ZPBox::SetLinePattern(const ZStr& text) { ParseLinePattern(&text, &m_linePattern, &m_patternLength); }

void ZPBox::SetBrushSize(int size, int32_t shape) {
  const int s = std::clamp(size, 1, 4);
  // The size is split around the cell under the pointer, so that near + 1 + far = s. An even size
  // puts the extra cell on the far side: size 4 gives 1 and 2, size 2 gives 0 and 1.
  const int near = (s - 1) / 2, far = s - 1 - near;
  for (int32_t* e : {m_brushExtents, m_eraserExtents}) {
    e[0] = e[1] = near;
    e[2] = e[3] = far;
  }
  // A single cell is forced to a rectangle. In a box one pixel high, StampFootprint's middle row
  // would be y0 + 0 - 1, just outside the box.
  m_brushShape = m_eraserShape = s == 1 ? kFootprintRect : shape;
}

bool ZPBox::IsFigureTool(int tool) const {
  return tool == kToolLine || tool == kToolBoxFill || tool == kToolFrame || tool == kToolEllipseFill ||
         tool == kToolEllipse;
}

// ---- Canvas operations without layers ----

void ZPBox::SelectLayer(int, int) {}
int ZPBox::GetCurrentLayer() { return 0; }
void ZPBox::ComposeLayers() {}
void ZPBox::ComposeLayersRect(int, int, int, int) {}
ZADIB* ZPBox::GetEditImage() { return m_holder ? &m_holder->m_image : nullptr; }

void ZPBox::InitTools() {
  // The pencil cursor stands for the whole set: once it is loaded, later calls return at once. The
  // names below must keep the order of the cursor indices.
  if (m_toolCursors[kCursorPencil]) return;
  static const char* const kNames[kToolCursorCount] = {
      "IDC_PENCIL",        "IDC_BRUSH",          "IDC_ERASER",
      "IDC_FILL",          "IDC_PENCIL_LINE",    "IDC_PENCIL_FRAME",
      "IDC_PENCIL_BOXFILL", "IDC_PENCIL_ELLIPSE", "IDC_PENCIL_ELLIPSEFILL"};
  for (int i = 0; i < kToolCursorCount; ++i) m_toolCursors[i] = LoadResourceCursor(kNames[i]);
}

// ---- Helpers ----

ZPoint ZPBox::DrawPointOf(const ZMouseEvent& e) {
  // The position is stored first because GetCursorDrawPoint takes no argument; the event's point
  // therefore stays in m_pointer after the call.
  m_pointer = ZPoint{e.x, e.y};
  return GetCursorDrawPoint();
}

// The eraser paints with the secondary values whatever button is used; other tools do so only
// while kViewRightStarted is set.
bool ZPBox::UsesSecondary(int tool) const {
  return tool == kToolEraser || (m_viewFlags & kViewRightStarted) != 0;
}

void ZPBox::PlaneValuesFor(bool secondary, uint32_t values[kPlaneCount]) const {
  for (int i = 0; i < kPlaneCount; ++i) values[i] = secondary ? m_values[i].secondary : m_values[i].primary;
}

void ZPBox::SetPreview(bool on) {
  if (on) m_toolFlags |= kToolPreview;
  else m_toolFlags &= static_cast<uint16_t>(~kToolPreview);
}

void ZPBox::RedrawFootprint(bool preview, int marquee) {
  SetPreview(preview);
  SetMarqueeState(marquee);
  RedrawCorners();
}

// ---- Tool selection ----

LRESULT ZPBox::SetTool(int tool, int alternative) {
  // The old tool's footprint is hidden before the base class switches tools and before the flag
  // that records it is cleared below.
  if (m_toolFlags & kToolFootprintPreview) RedrawFootprint(false, 0);
  const LRESULT result = ZDBase::SetTool(tool, alternative);
  m_toolFlags &= static_cast<uint16_t>(~(kToolFootprintPreview | kToolLineConstraint));
  // Until a footprint has been placed for the new tool, DrawToolPreview draws none, so the old
  // position cannot show up.
  m_footprintPlaced = false;
  m_lastPoint = ZPoint{-1, -1};
  if (tool == kToolBrush || tool == kToolEraser) {
    AllocFloating(90, 90);
    m_selectionState = kSelectionForming;
    SetMarqueeState(2);
    m_toolFlags |= kToolPreview | kToolFootprintPreview;
  }
  if (tool == kToolLine) m_toolFlags |= kToolLineConstraint;
  return result;
}

void ZPBox::EndTool(int tool) {
  if (IsFigureTool(tool)) {
    // Preview and selection state are switched off before the redraw, so that DrawLayers leaves
    // the figure out; the floating image is released only after that.
    SetPreview(false);
    m_selectionState = kSelectionNone;
    Redraw();
    FreeFloating();
    return;
  }
  if (tool == kToolRangeSelect) ZDBase::EndTool(tool);
}

// ---- Dispatch ----

void ZPBox::ToolMouseDown(int tool, const ZMouseEvent& e) {
  if (IsStrokeTool(tool) || IsFigureTool(tool) || tool == kToolFloodFill) {
    // A press outside the visible image starts nothing. For a figure tool this leaves the
    // selection state as it was, and ToolMouseMove ignores moves while it is kSelectionNone.
    if (!m_visibleImageRect.Contains(e.x, e.y)) return;
    m_strokePainted = false;
  }
  switch (tool) {
    case kToolPencil: PencilDown(e); break;
    case kToolBrush:
    case kToolEraser: BrushDown(tool, e); break;
    case kToolFloodFill: FloodFillAt(e); break;
    default:
      if (IsFigureTool(tool)) {
        SetPreview(true);
        BeginFigure(tool, e);
        break;
      }
      ZDBase::ToolMouseDown(tool, e);
      break;
  }
}

void ZPBox::ToolMouseMove(int tool, const ZMouseEvent& e) {
  switch (tool) {
    case kToolPencil: PencilMove(e); break;
    case kToolBrush:
    case kToolEraser: BrushMove(tool, e); break;
    case kToolFloodFill: break;
    default:
      if (IsFigureTool(tool)) {
        if (m_selectionState == kSelectionNone) break;
        // The figure is updated for this event first; only then does the auto-scroller get the
        // pointer position.
        TrackFigure(tool, e, 0, true);
        m_autoScroller.Update(e.x, e.y);
        break;
      }
      ZDBase::ToolMouseMove(tool, e);
      break;
  }
}

void ZPBox::ToolMouseUp(int tool, const ZMouseEvent& e) {
  if (IsStrokeTool(tool)) {
    CommitStroke(tool, e);
    return;
  }
  if (IsFigureTool(tool)) {
    // Scrolling stops before the figure is finished, so the view is no longer being moved by it
    // when FigureUp runs.
    m_autoScroller.Stop();
    FigureUp(tool, e);
    return;
  }
  if (tool == kToolFloodFill) {
    m_autoScroller.Stop();
    return;
  }
  ZDBase::ToolMouseUp(tool, e);
}

// ---- Hover ----

void ZPBox::ToolSetCursor(int tool, const ZMouseEvent& e) {
  const bool paintTool = IsStrokeTool(tool) || IsFigureTool(tool) || tool == kToolFloodFill;
  if (!paintTool) {
    ZDBase::ToolSetCursor(tool, e);
    return;
  }
  const bool inside = m_visibleImageRect.Contains(e.x, e.y) && GetInnerRect().Contains(e.x, e.y);
  if (!inside) {
    SetCursorShape(nullptr);
    // The marquee state is part of the test so that the footprint is hidden once, on leaving the
    // image, and further moves outside cause no redraw.
    if ((tool == kToolBrush || tool == kToolEraser) && (m_toolFlags & kToolPreview) && MarqueeState() != 0) {
      SetPreview(false);
      SetMarqueeState(0);
      Redraw();
    }
    return;
  }
  static constexpr struct {
    int tool;
    int cursor;
  } kCursorOf[] = {{kToolPencil, kCursorPencil},       {kToolBrush, kCursorBrush},
                   {kToolEraser, kCursorEraser},       {kToolFloodFill, kCursorFill},
                   {kToolLine, kCursorLine},           {kToolFrame, kCursorFrame},
                   {kToolBoxFill, kCursorBoxFill},     {kToolEllipse, kCursorEllipse},
                   {kToolEllipseFill, kCursorEllipseFill}};
  for (const auto& c : kCursorOf)
    if (c.tool == tool) SetCursorShape(m_toolCursors[c.cursor]);
  if (tool == kToolBrush || tool == kToolEraser) HoverFootprint(tool, e);
}

void ZPBox::HoverFootprint(int tool, const ZMouseEvent& e) {
  // Read before anything changes. A footprint already on show needs only its corners redrawn when
  // it moves; one that was hidden has to be switched on again and gets a full redraw.
  const bool showing = (m_toolFlags & kToolPreview) && MarqueeState() != 0;
  if (MoveFootprint(tool, e, nullptr)) RedrawCorners();
  if (!showing) {
    SetPreview(true);
    SetMarqueeState(2);
    Redraw();
  }
}

// ---- Preview ----

void ZPBox::DrawLayers(ZDC* dc, const ZRect&, const ZRect&, const ZRect&, const ZRect& floating) {
  // Both conditions are needed: EndTool and SetPreview(false) rely on this test to make the
  // preview vanish at the next redraw.
  if (m_selectionState != kSelectionForming || !(m_toolFlags & kToolPreview)) return;
  DrawToolPreview(dc, floating);
}

void ZPBox::DrawToolPreview(ZDC* dc, const ZRect& floating) {
  const int tool = m_activeTool;
  const bool footprint = tool == kToolBrush || tool == kToolEraser;
  if (!footprint && !IsFigureTool(tool)) return;
  if (footprint && !m_footprintPlaced) return;
  const uint32_t value = UsesSecondary(tool) ? m_values[0].secondary : m_values[0].primary;
  // The floating box has exclusive far edges.
  const ZRect into{floating.left, floating.top, floating.right - 1, floating.bottom - 1};
  // An empty floating box ends here: left = right = 10 becomes 10 to 9.
  if (into.right < into.left || into.bottom < into.top) return;
  // A filled box needs no pixels from the image, so it is painted straight onto the DC. The value
  // is looked up in the palette of plane 0, or used as the colour itself when there is no image.
  if (tool == kToolBoxFill) {
    ZDIB* colours = GetImage() ? GetImage()->PixelPlane(0) : nullptr;
    ZBrush brush(colours ? colours->PaletteColor(value) : value);
    dc->SelectObject(&brush);
    dc->FillRect(into);
    // The brush is local and must leave the DC before it is destroyed.
    dc->DeselectSlot(brush.Slot());
    return;
  }
  ZADIB* image = GetImage();
  ZADIB* preview = GetFloatingImage();
  ZDIB* source = image ? image->PixelPlane(0) : nullptr;
  ZDIB* target = preview ? preview->PixelPlane(0) : nullptr;
  if (!source || !target) return;
  const ZRect area = footprint ? GetSelectionSpan() : GetSelectionRect();
  const int w = area.Width(), h = area.Height();
  // An area larger than the floating plane is not previewed at all rather than cut off.
  if (w > target->m_width || h > target->m_height) return;
  // Each preview starts from a fresh copy of the image under it. The figure is drawn on that copy,
  // so the image itself stays unchanged and nothing remains of the previous position.
  source->CopyRegionTo(target, 0, 0, area);
  if (footprint) {
    StampFootprint(target, value, ShapeOf(tool), CellSize(), 0, 0, w - 1, h - 1);
  } else {
    // FigureRect is in image coordinates while the copy starts at 0, hence the shift: with
    // area.left = 40, column 45 lands in column 5.
    DrawFigure(tool, target, value, FigureRect(), -area.left, -area.top);
  }
  // Drawing happens at image scale and is enlarged only here, so the preview shows the same pixel
  // steps as the zoomed image.
  target->StretchDraw(dc, into, ZRect{0, 0, w - 1, h - 1});
}
