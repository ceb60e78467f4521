// ZShape::Draw: one shape through the view record, on the DC's GDI+ attachment, with the line
// styles of line_styles.h; and the outline helpers that give lines, frames and ellipses the
// shaded look.
#include "canvas/shape_draw.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "canvas/line_styles.h"
#include "canvas/shape_set.h"
#include "graphics/device_context.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

void ZShapeView::Set(int32_t cl, int32_t ct, int32_t cr, int32_t cb, int32_t ox, int32_t oy,
                     int32_t dx, int32_t dy, double xs, double ys, double u, double z, double ps) {
  clipLeft = cl;
  clipTop = ct;
  clipRight = cr;
  clipBottom = cb;
  originX = ox;
  originY = oy;
  offsetX = dx;
  offsetY = dy;
  xScale = xs;
  yScale = ys;
  unit = u;
  zoom = z;
  penScale = ps;
  // A caller that wants focus boxes has to set those bits after this call; the shaded bit may be
  // set before it.
  flags = static_cast<uint16_t>(flags & ~kViewFocusBoxes);
}

int32_t ZShapeView::MapX(double x) const {
  // Adding 0.5 before truncation rounds positive results to the nearest pixel: 20.6 becomes 21.1,
  // then 21. Below zero, truncation goes towards zero, so -3.2 becomes -2.7, then -2.
  return TruncateToInt(xScale * (unit * x - originX) + offsetX + 0.5);
}

int32_t ZShapeView::MapY(double y) const {
  return TruncateToInt(yScale * (unit * y - originY) + offsetY + 0.5);
}

void DrawShapeLine(ZDC* dc, COLORREF colour, bool shaded, int x0, int y0, int x1, int y1) {
  if (shaded)
    DrawShadedLine(dc, colour, x0, y0, x1, y1);
  else
    dc->DrawLine(x0, y0, x1, y1);
}

void DrawShapeFrameRect(ZDC* dc, COLORREF colour, bool shaded, int left, int top, int right,
                        int bottom) {
  if (!shaded) {
    dc->FrameRect(left, top, right, bottom);
    return;
  }
  // The sides run round the box, each starting at the corner where the one before ended.
  DrawShadedLine(dc, colour, left, top, right, top);
  DrawShadedLine(dc, colour, right, top, right, bottom);
  DrawShadedLine(dc, colour, right, bottom, left, bottom);
  DrawShadedLine(dc, colour, left, bottom, left, top);
}

void DrawShapeFrameEllipse(ZDC* dc, COLORREF colour, bool shaded, int x0, int y0, int x1, int y1) {
  if (!shaded) {
    dc->FrameEllipse(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    return;
  }
  // The shaded ellipse is a polygon, since only straight lines can be shaded. Corners may come in
  // either order: 20 and 10 give half-width (10 + 1) / 2 = 5 and centre 10 + 5 = 15.
  const int a = (std::abs(x1 - x0) + 1) / 2;
  const int b = (std::abs(y1 - y0) + 1) / 2;
  const int cx = std::min(x0, x1) + a;
  const int cy = std::min(y0, y1) + b;
  auto at = [&](int degrees, int* x, int* y) {
    const double theta = degrees * std::numbers::pi / 180.0;
    *x = TruncateToInt(std::cos(theta) * a + cx);
    *y = TruncateToInt(std::sin(theta) * b + cy);
  };
  int px = 0, py = 0;
  at(0, &px, &py);
  // The point at 0 degrees is already in px, py, so the loop starts at 5; running through 360
  // closes the outline with the last of 72 chords.
  for (int d = 5; d <= 360; d += 5) {
    int x = 0, y = 0;
    at(d, &x, &y);
    DrawShadedLine(dc, colour, px, py, x, y);
    px = x;
    py = y;
  }
}

namespace {

// The line of a type-1 shape and of a polygon step of kind 0.
void DrawRuledLine(ZDC* dc, const ZShape& s, bool shaded, double penWidth, int x0, int y0, int x1,
                   int y1) {
  // Shading is decided before the line style, so a shaded line shows neither its mask nor its
  // decoration.
  if (shaded) {
    DrawShapeLine(dc, s.m_lineColour, true, x0, y0, x1, y1);
    return;
  }
  switch (s.m_lineStyle) {
    case kLineMasked:
      DrawMaskedLine(dc, static_cast<uint32_t>(s.m_linePattern), s.m_dashLastBit, x0, y0, x1, y1,
                     penWidth);
      break;
    case kLineDecorated:
      DrawDecoratedLine(dc, s.m_lineColour, s.m_linePattern, s.m_width, x0, y0, x1, y1,
                        2 * penWidth);
      break;
    default: dc->DrawLine(x0, y0, x1, y1); break;
  }
}

void DrawFocusBox(ZDC* dc, int left, int top, int right, int bottom) {
  HDC hdc = dc->Hdc();
  if (!hdc) return;
  ::SetTextColor(hdc, 0);
  const RECT r{left, top, right, bottom};
  ::DrawFocusRect(hdc, &r);
}

// The pens and brush of one shape, made current on the attachment for the call.
class ShapePens {
 public:
  // Remembers the attachment's current pen and brush, then installs this shape's. The brush stays
  // for the object's whole life, while UseMain and UseThin switch between the two pens.
  ShapePens(ZGdiplusMode* g, COLORREF line, COLORREF fill, double width)
      : m_g(g), m_savedPen(g->m_pen), m_savedBrush(g->m_brush) {
    GdipCreatePen1(ArgbFromColorref(line), static_cast<REAL>(width), UnitWorld, &m_main);
    GdipCreatePen1(ArgbFromColorref(line), 0.1f, UnitWorld, &m_thin);
    GdipCreateSolidFill(ArgbFromColorref(fill), &m_brush);
    g->m_brush = m_brush;
    UseMain();
  }
  ~ShapePens() {
    // The saved pen and brush go back before the deletes, so the attachment is not left pointing
    // at a deleted object.
    m_g->m_pen = m_savedPen;
    m_g->m_brush = m_savedBrush;
    if (m_main) GdipDeletePen(m_main);
    if (m_thin) GdipDeletePen(m_thin);
    if (m_brush) GdipDeleteBrush(m_brush);
  }
  void UseMain() { m_g->m_pen = m_main; }
  void UseThin() { m_g->m_pen = m_thin; }

 private:
  ZGdiplusMode* m_g;
  GpPen* m_savedPen;
  GpBrush* m_savedBrush;
  GpPen* m_main = nullptr;
  GpPen* m_thin = nullptr;
  GpSolidFill* m_brush = nullptr;
};

}  // namespace

void ZShape::Draw(ZDC* dc, const ZShapeView& view) const { DrawAtDepth(dc, view, 0); }

// Draws from the bottom up: group members, the focus box, the figure made of points, then the
// figure of the type itself. The depth limit ends the recursion for groups nested too deeply.
void ZShape::DrawAtDepth(ZDC* dc, const ZShapeView& view, int depth) const {
  ZGdiplusMode* g = dc ? dc->Gdiplus() : nullptr;
  if (!g || depth > kMaxGroupDepth) return;
  const int X0 = view.MapX(m_frame.x), Y0 = view.MapY(m_frame.y);
  const int X1 = view.MapX(m_frame.x + m_frame.ax), Y1 = view.MapY(m_frame.y + m_frame.by);
  ZRect box;
  MakeNormalRect(&box, X0, Y0, X1, Y1);
  // The comparisons are strict, so a box that just touches the clip is still drawn. A group whose
  // box lies outside is skipped with all its members. A clip of four zeros means no clipping.
  if (view.HasClip() && (box.right < view.clipLeft || view.clipRight < box.left ||
                         box.bottom < view.clipTop || view.clipBottom < box.top))
    return;

  double penWidth = m_width;
  // A shape without a width of its own gets 1, or 2 once both axes are magnified at least twice
  // relative to the zoom: scales of 3 at zoom 1.5 give 2. penScale then applies to either kind of
  // width.
  if (!(penWidth > 0))
    penWidth = (view.xScale / view.zoom >= 2 && view.yScale / view.zoom >= 2) ? 2 : 1;
  penWidth *= view.penScale;
  ShapePens pens(g, m_lineColour, m_fillColour, penWidth);
  const bool shaded = (view.flags & kViewShaded) && !(m_shade & kShadeNever);

  if (m_childSet) {
    // Members keep frames in the same shape units as the group, so the view passes down unchanged.
    // Each member installs its own pens and puts this shape's back when it returns.
    ForEachShape(m_childSet->m_shapes, [&](ZShape* s) { s->DrawAtDepth(dc, view, depth + 1); });
    pens.UseMain();
  }
  if ((view.flags & kViewFocusBoxes) || m_type == kShapePointMarker)
    DrawFocusBox(dc, box.left, box.top, box.right, box.bottom);

  const int32_t n = PointCount();
  if (n >= 1) {
    const int w = X1 - X0, h = Y1 - Y0;
    bool polygon = m_type == kShapePolyline || m_type == kShapePath;
    // A curve's control polygon is a thin aid, shown while the curve is selected. With fewer than
    // 3 points no spline is traced, so the polygon is then all there is to see.
    if (m_type == kShapeCurve) {
      pens.UseThin();
      polygon = n < 3 || m_selected;
    }
    if (polygon) {
      int px = 0, py = 0;
      for (int32_t i = 1; i <= n; ++i) {
        const ZShape_Point_Type* p = Point(i);
        // Points are fractions of the frame: 0.5 in a frame 100 pixels wide starting at 20 gives
        // 70. The width and height keep their sign, so a flipped frame mirrors its points.
        const int x = TruncateToInt(p->x * w + X0), y = TruncateToInt(p->y * h + Y0);
        // A point's kind describes the step that ends at it, so the first point draws nothing. A
        // move draws nothing either, but still becomes the start of the next step.
        if (i > 1 && p->kind != kPointMove) {
          ZRect r;
          MakeNormalRect(&r, px, py, x, y);
          switch (p->kind) {
            case kPointLine: DrawRuledLine(dc, *this, shaded, penWidth, px, py, x, y); break;
            case kPointFrameRect:
              DrawShapeFrameRect(dc, m_lineColour, shaded, r.left, r.top, r.right, r.bottom);
              break;
            case kPointFillRect:
              // The fill comes first so that the outline stays visible on top of it.
              dc->FillRect(r);
              DrawShapeFrameRect(dc, m_lineColour, shaded, r.left, r.top, r.right, r.bottom);
              break;
            case kPointFrameEllipse:
              DrawShapeFrameEllipse(dc, m_lineColour, shaded, r.left, r.top, r.right, r.bottom);
              break;
            case kPointFillEllipse: dc->FillEllipse(r); break;
            default: break;
          }
        }
        px = x;
        py = y;
      }
    }
    if (m_type == kShapeCurve && n >= 3) {
      // The thin pen was chosen for the control polygon; the curve itself needs the full width.
      pens.UseMain();
      ZBSpline spline;
      if (spline.Setup(n)) {
        for (int32_t i = 1; i <= n; ++i) {
          const ZShape_Point_Type* p = Point(i);
          // Control points are cut to whole pixels like the polygon's corners, so the two agree.
          // Equal weights of 1 make the curve an ordinary B-spline.
          spline.Points()[i - 1] = ZShape_Point_Type_0{double(TruncateToInt(p->x * w + X0)),
                                                       double(TruncateToInt(p->y * h + Y0)), 1.0};
        }
        spline.Trace(dc, false, 0, 0);
      }
    }
  }

  switch (m_type) {
    case kShapePointMarker: {
      // Centres a 9-pixel square on the box: left 100 and width 20 give 100 + 10 - 5 = 105, so the
      // square runs from 105 to 114.
      const int left = box.left + (std::abs(X1 - X0) + 1) / 2 - 5;
      const int top = box.top + (std::abs(Y1 - Y0) + 1) / 2 - 5;
      DrawFocusBox(dc, left, top, left + 9, top + 9);
      break;
    }
    case kShapeLine: DrawRuledLine(dc, *this, shaded, penWidth, X0, Y0, X1, Y1); break;
    case kShapeEllipse:
      if (m_style & kShapeFill) dc->FillEllipse(box);
      if (m_style & kShapeOutline) DrawShapeFrameEllipse(dc, m_lineColour, shaded, X0, Y0, X1, Y1);
      break;
    // These types were drawn above from their points or members; without their own cases they
    // would fall into the default and gain a rectangle.
    case kShapePath:
    case kShapeGroup:
    case kShapePolyline:
    case kShapeCurve: break;
    default:
      if (m_style & kShapeFill) dc->FillRect(box);
      if (m_style & kShapeOutline)
        DrawShapeFrameRect(dc, m_lineColour, (view.flags & kViewShaded) != 0, box.left, box.top,
                           box.right, box.bottom);
      break;
  }
}

void ZShapeSet::Draw(ZDC* dc, const ZShapeView& view) const {
  ForEachShape(m_shapes, [&](ZShape* s) { s->Draw(dc, view); });
}
