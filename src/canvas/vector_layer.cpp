// ZPBoxV: members, the coordinate conversions, tool selection, line kinds and the tool
// template, the keys, the status text, drawing the layer and the small overrides.
#include "canvas/vector_layer.h"

#include <algorithm>
#include <cmath>

#include "canvas/line_styles.h"
#include "foundation/formatter.h"
#include "foundation/point_text.h"
#include "graphics/device_context.h"
#include "window/resource_library.h"

ZPBoxV::ZPBoxV() {
  m_vectorCursors[kCursorCross] = LoadCursorW(nullptr, IDC_CROSS);
  m_vectorCursors[kCursorSizeAll] = LoadCursorW(nullptr, IDC_SIZEALL);
  m_vectorCursors[kCursorVectorLine] = LoadResourceCursor("IDC_PENCIL_V_LINE");
  m_vectorCursors[kCursorVectorFrame] = LoadResourceCursor("IDC_PENCIL_V_FRAME");
}

ZPBoxV::~ZPBoxV() {
  DeleteDrawingLine();
  m_handles.Clear();
  m_backupShapes.Clear();
  m_workingShape.Clear();
  m_selectionFrame.Clear();
  m_shapes.Clear();
  DropToolTemplate();
}

// ---- Conversions ----

double ZPBoxV::ZoomVX() {
  // Falls back to 1 for a zero or negative product, so the result can be used as a divisor.
  const double z = XScale() * m_vectorScale;
  return z > 0 ? z : 1;
}

double ZPBoxV::ZoomVY() {
  const double z = YScale() * m_vectorScale;
  return z > 0 ? z : 1;
}

// The scroll origin before vector scaling, cut to whole units: 101 at scale 2 gives 50. Both
// conversion directions use this same rounded value, so they stay in step with each other.
ZPoint ZPBoxV::GetScaledScrollOrigin() {
  const ZPoint o = GetScrollOrigin();
  const double v = m_vectorScale != 0 ? m_vectorScale : 1;
  return ZPoint{TruncateToInt(o.x / v), TruncateToInt(o.y / v)};
}

ZRealPoint ZPBoxV::ClientToShape(int px, int py) {
  const ZPoint o = GetScaledScrollOrigin();
  const double v = m_vectorScale != 0 ? m_vectorScale : 1;
  // Undoes the zoom, adds the scroll origin and only then divides by the unit. With XScale 4,
  // vector scale 2, origin 10 and unit 1, pixel 80 becomes 80 / 4 / 2 + 10 = 20.
  ZRealPoint p{px / XScale() / v + o.x, py / YScale() / v + o.y};
  if (m_vectorUnit != 0) {
    p.x /= m_vectorUnit;
    p.y /= m_vectorUnit;
  }
  return p;
}

// The reverse of ClientToShape: 20 in that example gives (20 - 10) x 4 x 2 = 80. The result is cut
// to whole pixels, so a round trip from shape coordinates can lose a fraction.
ZPoint ZPBoxV::ShapeToClient(double x, double y) {
  const ZPoint o = GetScaledScrollOrigin();
  return ZPoint{TruncateToInt((m_vectorUnit * x - o.x) * XScale() * m_vectorScale),
                TruncateToInt((m_vectorUnit * y - o.y) * YScale() * m_vectorScale)};
}

// A snapshot for converting many frames without working out the scales each time. It goes stale as
// soon as the scroll position, a scale or the unit changes.
ZPBoxV::Mapping ZPBoxV::CurrentMapping() {
  return Mapping{GetScaledScrollOrigin(), XScale() * m_vectorScale, YScale() * m_vectorScale,
                 m_vectorUnit, ZoomVX(), ZoomVY()};
}

ZRect ZPBoxV::Mapping::FrameToDevice(const ZShapeFrame& f) const {
  const double x0 = (u * f.x - origin.x) * zx, y0 = (u * f.y - origin.y) * zy;
  // The right edge comes from the first axis's x and the bottom from the second axis's y; the
  // other two components are left out, so slanted axes are not followed. A negative axis gives a
  // rectangle with its edges swapped.
  return ZRect{TruncateToInt(x0), TruncateToInt(y0), TruncateToInt(zx * u * f.ax + x0),
               TruncateToInt(zy * u * f.by + y0)};
}

ZRect ZPBoxV::FrameToDevice(const ZShapeFrame& f) { return CurrentMapping().FrameToDevice(f); }

// Canvas coordinates are shape coordinates times m_vectorUnit, so the unit plays no part here. The
// quotient is truncated before the origin is added, so negative device positions round towards the
// origin.
ZRect ZPBoxV::DeviceRectToCanvas(int x0, int y0, int x1, int y1) {
  const ZPoint o = GetScaledScrollOrigin();
  const double zx = XScale() * m_vectorScale, zy = YScale() * m_vectorScale;
  return ZRect{TruncateToInt(x0 / zx) + o.x, TruncateToInt(y0 / zy) + o.y,
               TruncateToInt(x1 / zx) + o.x, TruncateToInt(y1 / zy) + o.y};
}

ZRect ZPBoxV::CanvasRectToDevice(int x0, int y0, int x1, int y1) {
  const ZPoint o = GetScaledScrollOrigin();
  const double zx = XScale() * m_vectorScale, zy = YScale() * m_vectorScale;
  return ZRect{TruncateToInt((x0 - o.x) * zx), TruncateToInt((y0 - o.y) * zy),
               TruncateToInt((x1 - o.x) * zx), TruncateToInt((y1 - o.y) * zy)};
}

ZRect ZPBoxV::FrameToCanvasRect(double x, double y, double w, double h) {
  const double u = m_vectorUnit;
  // The far edges are truncated as whole sums. With unit 1, x 0.6 and width 0.6 the right edge is
  // 1; truncating the two parts separately would give 0.
  return ZRect{TruncateToInt(u * x), TruncateToInt(u * y), TruncateToInt(u * x + u * w),
               TruncateToInt(u * y + u * h)};
}

ZShapeFrame ZPBoxV::CanvasRectToFrame(int x0, int y0, int x1, int y1) {
  const double u = m_vectorUnit != 0 ? m_vectorUnit : 1;
  // With unit 2, (10, 20)-(30, 60) becomes origin (5, 10), first axis (10, 0) and second axis (0,
  // 20). Reversed corners give negative axes.
  return ZShapeFrame{x0 / u, y0 / u, (x1 - x0) / u, 0, 0, (y1 - y0) / u};
}

ZPoint ZPBoxV::DevicePoint(const ZMouseEvent& e) const {
  return ZPoint{e.x - m_imageArea.left, e.y - m_imageArea.top};
}

// ---- Tool selection, line kinds, the template ----

LRESULT ZPBoxV::SetTool(int tool, int alternative) {
  // Everything the previous tool left behind goes first: template, unfinished line, snap mode,
  // flags and selection. The branches below then set only what the new tool needs.
  DropToolTemplate();
  DeleteDrawingLine();
  if (m_shapes.Count() > 0) m_editFlags |= kEditRecomposeAll;
  else m_editFlags &= static_cast<uint16_t>(~kEditRecomposeAll);
  SetSnapMode(0);
  m_toolFlags &= static_cast<uint16_t>(~kToolLineConstraint);
  m_editFlags &= static_cast<uint16_t>(~(kEditNeverStamp | kEditMarqueeWhileForming));
  m_vectorFlags &= static_cast<uint16_t>(~(kVectorSelectMode | kVectorHandleArmed | kVectorRubberBand));
  ClearShapeSelection();
  // Snap mode 2 is also what makes FormatStatus show fractional shape coordinates, so both vector
  // tools get it.
  if (tool == kToolVectorSelect || tool == kToolVectorSnap) {
    m_editFlags |= kEditNeverStamp;
    SetSnapMode(2);
  }
  LRESULT result = 0;
  if (tool == kToolVectorSelect) {
    m_vectorFlags |= kVectorSelectMode;
    m_editFlags |= kEditMarqueeWhileForming;
    // Shape selection runs as the base class's range selection, with the vector tool as its
    // alternative. That is why the key handler tests for kToolRangeSelect together with
    // InVectorSelection().
    result = ZPBox::SetTool(kToolRangeSelect, kToolVectorSelect);
    m_viewFlags |= kViewGreenMarquee;
  } else {
    result = ZPBox::SetTool(tool, alternative);
  }
  // The snap tool starts out drawing constrained lines. A caller wanting another kind has to call
  // SetLineKind after SetTool, or it is overwritten here.
  if (tool == kToolVectorSnap) {
    m_lineKind = kShapeLine;
    m_toolFlags |= kToolLineConstraint;
  }
  return result;
}

// The constraint flag is what separates a plain line from a polyline or curve, as all three end up
// with m_lineKind set to kShapeLine.
void ZPBoxV::SetLineKind(int32_t kind) {
  m_toolFlags &= static_cast<uint16_t>(~kToolLineConstraint);
  m_lineKind = kind;
  if (kind == kShapeLine) m_toolFlags |= kToolLineConstraint;
  // Polylines and curves draw as lines whose Shift makes diagonals too.
  if (kind == kShapePolyline || kind == kShapeCurve) m_lineKind = kShapeLine;
}

// Replaces any earlier template. The pointer and kVectorTemplateMode are set together at the end,
// so when memory runs out both stay cleared.
void ZPBoxV::BuildToolTemplate() {
  DropToolTemplate();
  auto* shape = new (std::nothrow) ZShape();
  if (!shape) return;
  shape->SetType(m_lineKind);
  ZShape::CopyStyle(m_workingShape, shape);
  // Only a path is made of points; they must exist before the stroke is built into them.
  if (m_lineKind == kShapePath) {
    shape->EnsurePoints();
    BuildStrokeTemplate(shape->m_points, m_templateType, m_templateVariant);
  }
  m_toolTemplate = shape;
  m_vectorFlags |= kVectorTemplateMode;
}

// May be called with no template, since deleting null does nothing; the mode flag is cleared
// either way.
void ZPBoxV::DropToolTemplate() {
  delete m_toolTemplate;
  m_toolTemplate = nullptr;
  m_vectorFlags &= static_cast<uint16_t>(~kVectorTemplateMode);
}

void ZPBoxV::BuildStrokeTemplate(ZShapePoints* points, int32_t templateType, int32_t variant) {
  BuildDefaultStrokeTemplate(points, templateType, variant);
}

void ZPBoxV::DeleteDrawingLine() {
  if (!m_drawingLine) return;
  // The current shape can be the very line being drawn; it is let go first so that it doesn't
  // point to deleted memory.
  if (m_currentShape == m_drawingLine) m_currentShape = nullptr;
  delete m_drawingLine;
  m_drawingLine = nullptr;
}

// For shape selection only the pending move is disarmed and the selection stays. For the snap tool
// the unfinished line is deleted, except in template mode.
void ZPBoxV::ResetToolState(int tool) {
  if (tool == kToolRangeSelect && InVectorSelection()) {
    m_vectorFlags &= static_cast<uint16_t>(~(kVectorMoveArmed | kVectorMoved));
  } else if (tool == kToolVectorSnap && !(m_vectorFlags & kVectorTemplateMode)) {
    DeleteDrawingLine();
  }
}

void ZPBoxV::SetMoveKind(int kind) {
  // The kind shares m_vectorFlags with other bits; masking the shifted value keeps a kind that is
  // too large from changing its neighbours.
  m_vectorFlags = static_cast<uint16_t>((m_vectorFlags & ~kVectorMoveKindMask) |
                                        ((kind << kVectorMoveKindShift) & kVectorMoveKindMask));
}

// ---- Keys ----

void ZPBoxV::OnKeyDown(const ZKeyPart& key, bool* handled) {
  if (InputBlocked()) return;
  if (!InVectorSelection() || m_activeTool != kToolRangeSelect) {
    // Escape also ends what the line tool was drawing.
    if (key.keyCode == VK_ESCAPE) ResetToolState(m_activeTool);
    ZPBox::OnKeyDown(key, handled);
    return;
  }
  // Shift or Alt held as well makes this false. So AltGr, which Windows reports as Ctrl+Alt, does
  // not trigger copy, cut or paste.
  const bool ctrlOnly =
      (key.modifiers & (ZKeyPart::kCtrl | ZKeyPart::kShift | ZKeyPart::kAlt)) == ZKeyPart::kCtrl;
  switch (key.keyCode) {
    case VK_ESCAPE:
      ClearShapeSelection();
      ResetToolState(m_activeTool);
      m_vectorFlags &= static_cast<uint16_t>(~(kVectorMoved | kVectorCopyPending | kVectorRubberBand));
      break;
    case VK_DELETE: DeleteSelection(); break;
    case 'C':
      if (ctrlOnly) CopySelection(true);
      break;
    case 'X':
      if (ctrlOnly) CutSelection(true);
      break;
    case 'V':
      if (ctrlOnly) Paste();
      break;
    case 'Z':
      if (ctrlOnly) Undo();
      break;
    case 'Y':
      if (ctrlOnly) Redo();
      break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: NudgeSelection(key.keyCode); break;
    default: break;
  }
  // Reached by every key in shape selection, even one without an action here, so none of them goes
  // on to the base class.
  if (handled) *handled = true;
}

// ---- Small overrides ----

ZSize ZPBoxV::GetImageSize() {
  const ZADIB* image = GetImage();
  const ZDIB* plane = image ? image->PixelPlane(0) : nullptr;
  return plane ? ZSize{plane->m_width, plane->m_height} : ZSize{};
}

bool ZPBoxV::CreateImage(int width, int height, int colourDepth) {
  // A new image starts without shapes, but a resize that recreates the image keeps them.
  if (!m_resizing) m_shapes.Clear();
  return ZPBox::CreateImage(width, height, colourDepth);
}

void ZPBoxV::OnScrollChanged() {
  ZPBox::OnScrollChanged();
  // Handle rectangles are device pixels counted from the scroll origin, so scrolling puts them out
  // of date while a selection is shown.
  if ((m_toolFlags & kToolPreview) && m_currentShape) UpdateShapeSelection();
}

void ZPBoxV::OnScrolled() {
  ZPBox::OnScrolled();
  if ((m_toolFlags & kToolPreview) && m_currentShape) UpdateShapeSelection();
}

void ZPBoxV::NotifySelection(bool made) {
  if (!InVectorSelection()) {
    ZPBox::NotifySelection(made);
    return;
  }
  PostNotify(made ? kCanvasShapesSelected : kCanvasShapesSelectionEnded);
}

void ZPBoxV::RedrawSelection() {
  if (!InVectorSelection()) return;
  // The shape selection is dropped, not just repainted; callers can't count on it afterwards.
  ClearShapeSelection();
  Redraw();
}

// ---- Status text ----

void ZPBoxV::FormatStatus(ZStr& out) {
  if (SnapMode() != 2) {
    ZPBox::FormatStatus(out);
    return;
  }
  const int s = CellSize();
  const double v = m_vectorScale;
  out.Clear();
  out.SetText(IsModified() ? "* " : "  ");
  if (m_selectionState != kSelectionNone && m_currentShape) {
    const ZShapeFrame& f = m_currentShape->m_frame;
    // Coordinates are shown in cells times the vector scale: 40 with cells of 16 and scale 2 gives
    // 5. These are positions on a continuous scale, so no 1 is added as for cell numbers.
    auto scaled = [&](double c) { return (s != 0 ? c / s : c) * v; };
    const ZRealPoint p0{scaled(f.x), scaled(f.y)};
    const ZRealPoint p1{scaled(f.x + f.ax), scaled(f.y + f.by)};
    ZFormatter fmt;
    MakeRealPointFormatter(nullptr, &fmt, p0);
    out.AppendFormatted(fmt);
    out.PutText("-", 1);
    MakeRealPointFormatter(nullptr, &fmt, p1);
    out.AppendFormatted(fmt);
    out.PutText(" ", 1);
    const ZStr sizeFormat("[%w,%h]");
    // A frame with a negative axis has its second corner left of or above the first, hence the
    // absolute values.
    MakeRealSizeFormatter(&sizeFormat, &fmt, ZRealSize{std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)});
    out.AppendFormatted(fmt);
  } else {
    double x = m_lastShapePoint.x * v, y = m_lastShapePoint.y * v;
    if (s != 0) {
      x /= s;
      y /= s;
    }
    out.AppendFormatted(MakePrintfRealFormatter("(%.2f", x));
    out.AppendFormatted(MakePrintfRealFormatter(",%.2f)", y));
  }
  out.PutText("    : ", 1);
  const ZSize size = GetImageSize();
  out.AppendFormatted(MakePrintfIntFormatter("%d x ", s != 0 ? size.w / s : size.w));
  out.AppendFormatted(MakePrintfIntFormatter("%d ", s != 0 ? size.h / s : size.h));
}

// ---- Drawing the layer ----

void ZPBoxV::DrawVectors(ZDC* dc, const ZRect& dest, const ZRect& source, const ZRect&,
                         const ZRect&) {
  if (!dc) return;
  const double v = m_vectorScale != 0 ? m_vectorScale : 1;
  // The source corner is divided by the vector scale and truncated just as GetScaledScrollOrigin
  // does with the scroll position, which keeps shapes lined up with the handles.
  m_view.Set(dest.left, dest.top, dest.right, dest.bottom, TruncateToInt(source.left / v),
             TruncateToInt(source.top / v), 0, 0, ZoomVX(), ZoomVY(), m_vectorUnit, v, 1.0);
  {
    // Lives only for this block, so the focus rectangle and handles below are drawn after the GDI+
    // mode has ended.
    ZGdiplusMode g(dc);
    m_shapes.Draw(dc, m_view);
    // Drawn after the list, so the shape being worked on lies over the layer's shapes.
    if ((m_toolFlags & kToolPreview) && m_currentShape) {
      m_view.flags |= 0x1;
      m_currentShape->Draw(dc, m_view);
      m_view.flags = static_cast<uint16_t>(m_view.flags & ~kViewFocusBoxes);
    }
    if ((m_vectorFlags & kVectorTemplateMode) && m_toolTemplate) m_toolTemplate->Draw(dc, m_view);
  }
  // Device pixels count from the scroll origin, the back buffer from the source's corner.
  const ZPoint scroll = GetScrollOrigin();
  // With the source at 30, the scroll origin at 10 and XScale 2, dx is 40, so a handle at device x
  // 100 is drawn at 60 in the back buffer.
  const int dx = TruncateToInt((source.left - scroll.x) * XScale());
  const int dy = TruncateToInt((source.top - scroll.y) * YScale());
  if ((m_vectorFlags & kVectorRubberBand) && dc->Hdc()) {
    const ZRect d = CanvasRectToDevice(m_figureAnchor.x, m_figureAnchor.y, m_figureEnd.x, m_figureEnd.y);
    ::SetTextColor(dc->Hdc(), 0);
    // A drag up or to the left leaves the end before the anchor; the corners are sorted because a
    // focus rectangle needs left below right and top below bottom.
    const RECT r{std::min(d.left, d.right) - dx, std::min(d.top, d.bottom) - dy,
                 std::max(d.left, d.right) - dx, std::max(d.top, d.bottom) - dy};
    ::DrawFocusRect(dc->Hdc(), &r);
  }
  if (m_handles.Count() > 0) DrawHandles(dc, dx, dy);
}

void ZPBoxV::DrawHandles(ZDC* dc, int dx, int dy) {
  ZBrush hollow;
  ZBrush black(0x000000);
  ZPen white(1, 0xFFFFFF);
  ZPen dark(1, 0x000000);
  dc->SelectObject(&hollow);
  for (ZListNode* n = m_handles.first; n; n = n->next) {
    const auto* h = static_cast<const ZShape_Sels*>(n->element);
    const int l = h->left - dx, t = h->top - dy, r = h->right - dx, b = h->bottom - dy;
    dc->SelectObject(&white);
    dc->FrameCoords(l, t, r, b);
    // Bounds handles are solid black inside a white frame; the others get a dark ring between two
    // white ones, which shows on light and dark images alike.
    if (h->style == kHandleBounds) {
      dc->SelectObject(&black);
      dc->FillRect(l + 1, t + 1, r - 1, b - 1);
      continue;
    }
    dc->SelectObject(&dark);
    dc->FrameCoords(l + 1, t + 1, r - 1, b - 1);
    dc->SelectObject(&white);
    dc->FrameCoords(l + 2, t + 2, r - 2, b - 2);
  }
  // The pens and brushes are locals about to be destroyed, and GDI objects must not be deleted
  // while still selected into a device context.
  dc->DeselectSlot(kSlotPen);
  dc->DeselectSlot(kSlotBrush);
}
