// Pens, brushes, paths and the line and shape calls of the flat interface.
#include <algorithm>
#include <cmath>

#include "platform/gdiplus/graphics.h"

namespace tavelo::platform::gdiplus {
namespace {

using namespace Gdiplus;

constexpr double kKappa = 0.5522847498307936;  // control distance of a quarter-ellipse bezier

// Zero passes, because Stroke turns it into a hairline; a negative, NaN or infinite width is
// refused before it can reach a pen.
bool ValidColorlessWidth(REAL w) { return std::isfinite(w) && w >= 0; }

// cairo knows three caps, so the square and round anchors share the plain cap of their shape. Any
// other value, including one outside the enum, ends the line flat at its last point.
cairo_line_cap_t CapOf(LineCap cap) {
  switch (cap) {
    case LineCapSquare:
    case LineCapSquareAnchor: return CAIRO_LINE_CAP_SQUARE;
    case LineCapRound:
    case LineCapRoundAnchor: return CAIRO_LINE_CAP_ROUND;
    default: return CAIRO_LINE_CAP_BUTT;
  }
}

// The dash pattern in pen widths.
std::vector<double> DashPattern(const PenImpl& pen) {
  // An empty list stands for a solid line, and Stroke tests for just that, so a dashed style must
  // return at least one element. The numbers alternate between drawn and skipped lengths and are
  // scaled by the caller.
  switch (pen.dash_style) {
    case DashStyleDash: return {3, 1};
    case DashStyleDot: return {1, 1};
    case DashStyleDashDot: return {3, 1, 1, 1};
    case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom: return {pen.dashes.begin(), pen.dashes.end()};
    default: return {};
  }
}

// Strokes the path `build` makes, in device space, with the GDI+ pen rules.
template <class Build>
GpStatus Stroke(GpGraphics* graphics, GpPen* pen_handle, Build&& build) {
  // The handles are checked before anything is read through them, and the busy test comes before
  // Begin, so a refused call leaves the context as it was.
  if (!graphics || !pen_handle) return InvalidParameter;
  GraphicsImpl* g = Impl(graphics);
  if (g->busy) return ObjectBusy;
  const PenImpl& pen = *static_cast<PenImpl*>(pen_handle);
  cairo_t* cr = g->Begin();
  // Without a context there is nothing to draw on, and the call still counts as a success.
  if (!cr) return Ok;
  // Drops any segments left in the context, which would otherwise be stroked together with this
  // path.
  cairo_new_path(cr);
  PathSink sink(cr, g->ToDevice());
  build(sink);
  // The sink can judge the coordinates only after build has run. The half-built path is then
  // cleared so that it cannot leak into the next drawing call.
  if (sink.Bad()) {
    cairo_new_path(cr);
    return InvalidParameter;
  }
  // The path is in device space, so the width must be in device pixels too. A pen of 2 world units
  // on a graphics with a device scale of 1.5 strokes 3 pixels wide.
  double width = pen.unit == UnitWorld ? pen.width * g->DeviceScale()
                                       : pen.width * g->UnitToPixelsX(pen.unit);
  // A pen thinner than one device pixel (width 0 included) draws a one-pixel hairline.
  if (!(width >= 1.0)) width = 1.0;
  // The negated test above has already turned a NaN into 1, so this sees a real number; an
  // infinite product is cut to a million pixels.
  width = std::min(width, 1.0e6);
  const std::vector<double> dashes = DashPattern(pen);
  // cairo has one cap setting for both ends of a line, and the pen's start cap decides it.
  cairo_line_cap_t cap = CapOf(pen.start_cap);
  // cairo puts the line cap on every dash, so for a dashed pen the dash cap takes over. A triangle
  // cap is drawn flat here.
  if (!dashes.empty()) cap = pen.dash_cap == DashCapRound ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT;
  // Aliased thin lines cover both end pixels, as GDI+ draws them; a single segment is made as
  // thick as one pixel across its major axis, so that it sets one pixel per column (or row).
  if (g->Raster() && !g->Antialiased() && width <= 1.0 && cap == CAIRO_LINE_CAP_BUTT &&
      dashes.empty()) {
    // A square cap lengthens the line by half its width at each end, which is what brings the two
    // end pixels in.
    cap = CAIRO_LINE_CAP_SQUARE;
    const double dx = std::fabs(sink.LastX() - sink.FirstX()), dy = std::fabs(sink.LastY() - sink.FirstY());
    // The width is measured across the line, so a slanted line needs less of it to be one pixel
    // thick along its minor axis. For dx 4 and dy 3 this gives 4 / 5 = 0.8, and for a diagonal
    // about 0.71; a level line keeps 1. The test on dx + dy keeps a zero-length segment from
    // dividing by zero.
    if (sink.Points() == 2 && dx + dy > 0) width = std::max(dx, dy) / std::hypot(dx, dy);
  }
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, cap);
  // The clipped miter has no case of its own and is drawn as a plain miter.
  switch (pen.join) {
    case LineJoinBevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    case LineJoinRound: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
    default: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
  }
  cairo_set_miter_limit(cr, pen.miter_limit);
  if (!dashes.empty()) {
    // Sixteen matches the longest pattern GdipSetPenDashArray accepts, and the built-in patterns
    // have at most six elements.
    double scaled[16];
    const int n = static_cast<int>(std::min<size_t>(dashes.size(), 16));
    // Uses the adjusted width, so that the dashes of a hairline are whole pixels and not zero
    // long. A 2 pixel pen with the pattern 3, 1 draws 6 pixels and skips 2.
    for (int i = 0; i < n; ++i) scaled[i] = dashes[i] * width;
    cairo_set_dash(cr, scaled, n, pen.dash_offset * width);
  }
  g->SetSource(cr, pen.color);
  g->SetAntialias(cr);
  cairo_stroke(cr);
  // Width, caps and joins are set anew by each stroke, but the dash is set only for dashed pens,
  // so it has to be cleared or the next solid line would come out dashed.
  if (!dashes.empty()) cairo_set_dash(cr, nullptr, 0, 0);
  // Miter joins may reach out to the limit; a single segment has no joins.
  const bool miter = pen.join == LineJoinMiter || pen.join == LineJoinMiterClipped;
  // A miter tip can lie up to the miter limit times half the width from its corner. Otherwise the
  // farthest point is the corner of a square cap, about 1.42 half widths away, which 1.5 covers.
  const double reach = miter && sink.Points() > 2 ? std::max<double>(pen.miter_limit, 1.5) : 1.5;
  // The path's box holds the bare points, so it is widened by the pen's reach plus one pixel. A 4
  // pixel pen needs 4 * 0.5 * 1.5 + 1 = 4 pixels, or 21 with miter joins and a limit of 10.
  g->Finish(&sink.Bounds(), width * 0.5 * reach + 1);
  return Ok;
}

// Paints the inside of the path `build` makes, in the same steps as Stroke: check, Begin, build
// through a sink, draw, Finish. Figures left open are filled as if they were closed, as cairo does
// for any fill.
template <class Build>
GpStatus Fill(GpGraphics* graphics, GpBrush* brush_handle, FillMode mode, Build&& build) {
  if (!graphics || !brush_handle) return InvalidParameter;
  GraphicsImpl* g = Impl(graphics);
  if (g->busy) return ObjectBusy;
  const BrushImpl* brush = static_cast<const BrushImpl*>(brush_handle);
  // The tag is read before the brush's colour is used. It is also tested before the mode, so
  // another kind of brush gives NotImplemented even when the mode is bad as well.
  if (brush->tag != kSolidBrushTag) return NotImplemented;
  if (mode != FillModeAlternate && mode != FillModeWinding) return InvalidParameter;
  cairo_t* cr = g->Begin();
  if (!cr) return Ok;
  PathSink sink(cr, g->ToDevice());
  build(sink);
  // As in Stroke, one bad point rejects the whole shape, and no part of it is painted.
  if (sink.Bad()) {
    cairo_new_path(cr);
    return InvalidParameter;
  }
  // The rule matters where a path overlaps itself: the middle of a five-pointed star drawn in one
  // line stays empty with the even-odd rule and is painted with the winding rule.
  cairo_set_fill_rule(cr, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  g->SetSource(cr, brush->color);
  g->SetAntialias(cr);
  // cairo_fill also consumes the path, so none of it is left in the context.
  cairo_fill(cr);
  // A fill never reaches past its path's box.
  g->Finish(&sink.Bounds(), 0);
  return Ok;
}

// Goes round the corners from (x, y) by way of (x + w, y). Close makes the fourth side, so that
// the first corner gets a join like the other three instead of two caps. A negative size mirrors
// the rectangle about its starting corner.
void AddRect(PathSink& s, double x, double y, double w, double h) {
  s.Move(x, y);
  s.Line(x + w, y);
  s.Line(x + w, y + h);
  s.Line(x, y + h);
  s.Close();
}

// Four beziers clockwise from the right-hand point, as GDI+ builds an ellipse.
template <class Out>
void EllipseBeziers(double x, double y, double w, double h, Out&& out) {
  const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
  // The control points lie this far from the ends of each quarter, along the tangent. A box of 100
  // by 50 has radii 50 and 25 and distances of about 27.6 and 13.8.
  const double kx = rx * kKappa, ky = ry * kKappa;
  out.Start(cx + rx, cy);
  out.Bezier(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  out.Bezier(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  out.Bezier(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  // Ends exactly on the starting point, so closing the figure afterwards adds no visible side.
  out.Bezier(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
}

// An elliptical arc as beziers. Angles are in degrees, clockwise on screen, and name the
// direction from the centre to the point (not the ellipse's parameter).
template <class Out>
void ArcBeziers(double x, double y, double w, double h, double start, double sweep, Out&& out) {
  const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
  // Anything beyond a full turn would only retrace the ellipse. This also makes an infinite sweep
  // finite, which ArcOk relies on when it lets one through.
  sweep = std::clamp(sweep, -360.0, 360.0);
  // Turns a direction from the centre into the parameter of the ellipse; the two differ unless the
  // radii are equal. With radii 100 and 50, 45 degrees becomes atan2(2, 1), about 63.4 degrees,
  // and the point there is (44.7, 44.7) from the centre, which does lie at 45 degrees.
  auto param = [&](double deg) {
    const double a = deg * M_PI / 180.0;
    return std::atan2(rx * std::sin(a), ry * std::cos(a));
  };
  double t0 = param(start);
  double t1;
  // A full turn ends in the direction it began, so param would give the same value for both ends
  // and the arc would shrink to nothing. The turn is therefore added to the parameter itself.
  if (std::fabs(sweep) >= 360.0) {
    t1 = t0 + (sweep > 0 ? 2 * M_PI : -2 * M_PI);
  } else {
    // atan2 answers within half a turn either way, so the end can land on the wrong side of the
    // start. On a circle, a start of 170 and a sweep of 20 give -170 degrees here, and the loop
    // below lifts it to 190.
    t1 = param(start + sweep);
    // Unwind so that the parameter moves the way the sweep does, by less than a turn.
    if (sweep > 0)
      while (t1 < t0) t1 += 2 * M_PI;
    else
      while (t1 > t0) t1 -= 2 * M_PI;
  }
  // One bezier spans at most a quarter turn, beyond which it strays visibly from the ellipse. The
  // small subtraction keeps rounding from splitting an exact quarter in two, and the minimum of
  // one covers a zero sweep. A sweep of 100 degrees on a circle makes two curves of 50.
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(t1 - t0) / (M_PI / 2) - 1e-9)));
  const double step = (t1 - t0) / n;
  // The control distance for a piece of this angle, as a fraction of the radius; for a quarter
  // turn it equals kKappa. A negative sweep makes it negative, which turns the control points
  // round to suit the other direction.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  out.Start(cx + rx * std::cos(t0), cy + ry * std::sin(t0));
  for (int i = 0; i < n; ++i) {
    // Each angle is worked out from the start and not from the previous one, so rounding errors do
    // not add up along the arc.
    const double a = t0 + i * step, b = a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    // The first control point goes forward along the tangent at a, the second back along the
    // tangent at b, so neighbouring pieces meet without a kink.
    out.Bezier(cx + rx * (ca - k * sa), cy + ry * (sa + k * ca), cx + rx * (cb + k * sb),
               cy + ry * (sb - k * cb), cx + rx * cb, cy + ry * sb);
  }
}

// Adapts the bezier producers to a PathSink (each call begins a new figure).
struct SinkOut {
  // Held by reference, so the adapter may be a temporary but must not outlive the sink.
  PathSink& s;
  void Start(double x, double y) { s.Move(x, y); }
  void Bezier(double a, double b, double c, double d, double e, double f) { s.Curve(a, b, c, d, e, f); }
};

// Adds to a path object, continuing the current figure with a line when one is open.
struct PathOut {
  PathImpl& p;
  // When set, Start begins a new figure even if one is open. Closed shapes such as rectangles need
  // this, or a line would tie them to whatever was added before.
  bool figure_of_its_own = false;
  void Start(double x, double y) {
    // The first point of an empty path has to be a start point whatever the flag says, since a
    // line needs something to begin from.
    const bool starts = figure_of_its_own || p.new_figure || p.points.empty();
    p.points.push_back(PointF{static_cast<REAL>(x), static_cast<REAL>(y)});
    // In an open figure the start point is stored as a line point, even when it repeats the last
    // one. Adding the lines (0,0)-(1,0) and (1,0)-(1,1) stores four points: one start and three
    // lines.
    p.types.push_back(starts ? kPathStart : kPathLine);
    p.new_figure = false;
  }
  void Line(double x, double y) {
    p.points.push_back(PointF{static_cast<REAL>(x), static_cast<REAL>(y)});
    p.types.push_back(kPathLine);
  }
  void Bezier(double a, double b, double c, double d, double e, double f) {
    // Both control points and the end point carry the bezier type. EmitPath reads them back in
    // threes, so they must be stored together and in this order.
    for (auto [px, py] : {std::pair{a, b}, std::pair{c, d}, std::pair{e, f}}) {
      p.points.push_back(PointF{static_cast<REAL>(px), static_cast<REAL>(py)});
      p.types.push_back(kPathBezier);
    }
  }
  void CloseFigure() {
    // The close mark is a flag on the figure's last point and leaves the point type in the low
    // bits intact. An empty path has no point to mark.
    if (!p.types.empty()) p.types.back() |= kPathClose;
    // Whatever is added next starts afresh instead of being joined to the closed figure.
    p.new_figure = true;
  }
};

// Replays a stored path into a sink, turning the type of each point back into a move, a line or a
// curve. GdipDrawPath and GdipFillPath both use it, and the path itself is not changed.
void EmitPath(PathSink& s, const PathImpl& p) {
  const size_t n = p.points.size();
  for (size_t i = 0; i < n; ++i) {
    // The low three bits hold the type; the close flag is outside them and must be masked off
    // before the comparison.
    const BYTE type = p.types[i] & 0x07;
    const PointF& pt = p.points[i];
    if (type == kPathStart) {
      s.Move(pt.X, pt.Y);
    } else if (type == kPathBezier && i + 2 < n) {
      s.Curve(pt.X, pt.Y, p.points[i + 1].X, p.points[i + 1].Y, p.points[i + 2].X,
              p.points[i + 2].Y);
      // Moves to the curve's end point, where the close flag sits. The test below reads the type
      // at this new position, so the step has to come before it.
      i += 2;
    } else {
      s.Line(pt.X, pt.Y);
    }
    if (p.types[i] & kPathClose) s.Close();
  }
}

// An arc's box must have an area and its angles must be numbers: a NaN or an infinite size would
// leave the count of its beziers undefined.
bool ArcOk(double w, double h, double start, double sweep) {
  // A comparison with NaN is false, so the first two tests refuse NaN sizes too. The sweep may be
  // infinite because ArcBeziers clamps it, but a NaN would pass through the clamp.
  return w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h) && std::isfinite(start) &&
         !std::isnan(sweep);
}

template <class P>
bool PointsOk(const P* points, INT count, INT minimum) {
  // The least count depends on the caller: 1 for a filled polygon, 2 for drawn lines, 3 for a
  // polygon in a path, 4 for beziers. As it is at least 1, a zero or negative count fails as well.
  return points && count >= minimum;
}

}  // namespace
}  // namespace tavelo::platform::gdiplus

namespace Gdiplus::DllExports {

using namespace tavelo::platform::gdiplus;

// Pens.
GpStatus WINAPI GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
  // The result is set to null before the other checks, so a caller that ignores the status is not
  // left with a stale handle.
  if (!pen) return InvalidParameter;
  *pen = nullptr;
  if (!ValidColorlessWidth(width) || unit < UnitWorld || unit > UnitMillimeter)
    return InvalidParameter;
  // The caller owns the pen until GdipDeletePen. Fields not set here keep the defaults of PenImpl.
  auto* p = new PenImpl;
  p->color = color;
  p->width = width;
  p->unit = unit;
  *pen = p;
  return Ok;
}

GpStatus WINAPI GdipDeletePen(GpPen* pen) {
  if (!pen) return InvalidParameter;
  // The handle has to be cast back to the type it was created as, so that the right destructor
  // runs and the dash list is released.
  delete static_cast<PenImpl*>(pen);
  return Ok;
}

// Returns from the calling function on a null handle and otherwise declares `pi` there. It expands
// to two statements, so it needs a line of its own and can be used once per scope.
#define PEN_OR_FAIL(p)               \
  if (!(p)) return InvalidParameter; \
  PenImpl* pi = static_cast<PenImpl*>(p)

GpStatus WINAPI GdipSetPenWidth(GpPen* pen, REAL width) {
  PEN_OR_FAIL(pen);
  if (!ValidColorlessWidth(width)) return InvalidParameter;
  pi->width = width;
  return Ok;
}
GpStatus WINAPI GdipGetPenWidth(GpPen* pen, REAL* width) {
  PEN_OR_FAIL(pen);
  if (!width) return InvalidParameter;
  *width = pi->width;
  return Ok;
}
GpStatus WINAPI GdipSetPenColor(GpPen* pen, ARGB color) {
  PEN_OR_FAIL(pen);
  pi->color = color;
  return Ok;
}
GpStatus WINAPI GdipGetPenColor(GpPen* pen, ARGB* color) {
  PEN_OR_FAIL(pen);
  if (!color) return InvalidParameter;
  *color = pi->color;
  return Ok;
}
GpStatus WINAPI GdipSetPenDashStyle(GpPen* pen, DashStyle style) {
  PEN_OR_FAIL(pen);
  if (style < DashStyleSolid || style > DashStyleCustom) return InvalidParameter;
  pi->dash_style = style;
  // A custom style with no pattern would look like a solid line to Stroke, so it starts as one pen
  // width on and one off. A pattern set earlier is kept, even across a change to another style and
  // back.
  if (style == DashStyleCustom && pi->dashes.empty()) pi->dashes = {1, 1};
  return Ok;
}
GpStatus WINAPI GdipGetPenDashStyle(GpPen* pen, DashStyle* style) {
  PEN_OR_FAIL(pen);
  if (!style) return InvalidParameter;
  *style = pi->dash_style;
  return Ok;
}
GpStatus WINAPI GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count) {
  PEN_OR_FAIL(pen);
  // Every element must be positive; the pattern is in multiples of the pen width.
  if (!dashes || count <= 0 || count > 16) return InvalidParameter;
  for (INT i = 0; i < count; ++i)
    if (!(dashes[i] > 0) || !std::isfinite(dashes[i])) return InvalidParameter;
  // The old pattern is replaced only after every element has passed, so a refused call leaves the
  // pen unchanged.
  pi->dashes.assign(dashes, dashes + count);
  // Giving a pattern also selects it; no separate call to set the style is needed.
  pi->dash_style = DashStyleCustom;
  return Ok;
}
GpStatus WINAPI GdipSetPenDashOffset(GpPen* pen, REAL offset) {
  PEN_OR_FAIL(pen);
  if (!std::isfinite(offset)) return InvalidParameter;
  // Counted in pen widths like the pattern: an offset of 2 on a 3 pixel pen shifts the dashes by 6
  // pixels. Negative values are accepted.
  pi->dash_offset = offset;
  return Ok;
}
GpStatus WINAPI GdipSetPenDashCap197819(GpPen* pen, DashCap cap) {
  PEN_OR_FAIL(pen);
  if (cap != DashCapFlat && cap != DashCapRound && cap != DashCapTriangle) return InvalidParameter;
  pi->dash_cap = cap;
  return Ok;
}
GpStatus WINAPI GdipSetPenStartCap(GpPen* pen, LineCap cap) {
  PEN_OR_FAIL(pen);
  // The value is stored without a range check; CapOf draws one it does not know as a flat end.
  pi->start_cap = cap;
  return Ok;
}
GpStatus WINAPI GdipSetPenEndCap(GpPen* pen, LineCap cap) {
  PEN_OR_FAIL(pen);
  pi->end_cap = cap;
  return Ok;
}
GpStatus WINAPI GdipSetPenLineCap197819(GpPen* pen, LineCap start, LineCap end, DashCap dash) {
  PEN_OR_FAIL(pen);
  // Checked before any of the three caps is stored, so a bad dash cap does not leave the pen half
  // changed.
  if (dash != DashCapFlat && dash != DashCapRound && dash != DashCapTriangle) return InvalidParameter;
  pi->start_cap = start;
  pi->end_cap = end;
  pi->dash_cap = dash;
  return Ok;
}
GpStatus WINAPI GdipSetPenLineJoin(GpPen* pen, LineJoin join) {
  PEN_OR_FAIL(pen);
  if (join < LineJoinMiter || join > LineJoinMiterClipped) return InvalidParameter;
  pi->join = join;
  return Ok;
}
GpStatus WINAPI GdipSetPenMiterLimit(GpPen* pen, REAL limit) {
  PEN_OR_FAIL(pen);
  if (!std::isfinite(limit)) return InvalidParameter;
  // A limit below 1 has no meaning for a miter, so 0.5 or -3 is stored as 1 and the call still
  // succeeds.
  pi->miter_limit = std::max<REAL>(limit, 1);
  return Ok;
}

// Brushes.
GpStatus WINAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  if (!brush) return InvalidParameter;
  // The caller owns the brush and releases it with GdipDeleteBrush.
  auto* b = new BrushImpl;
  b->color = color;
  *brush = b;
  return Ok;
}
GpStatus WINAPI GdipSetSolidFillColor(GpSolidFill* brush, ARGB color) {
  if (!brush) return InvalidParameter;
  static_cast<BrushImpl*>(brush)->color = color;
  return Ok;
}
GpStatus WINAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color) {
  if (!brush || !color) return InvalidParameter;
  *color = static_cast<BrushImpl*>(brush)->color;
  return Ok;
}
GpStatus WINAPI GdipGetBrushType(GpBrush* brush, BrushType* type) {
  if (!brush || !type) return InvalidParameter;
  *type = BrushTypeSolidColor;
  return Ok;
}
GpStatus WINAPI GdipDeleteBrush(GpBrush* brush) {
  if (!brush) return InvalidParameter;
  delete static_cast<BrushImpl*>(brush);
  return Ok;
}

// Lines.
GpStatus WINAPI GdipDrawLine(GpGraphics* g, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  // The lambda may capture by reference because Stroke runs it before returning. Two points and no
  // closing side make this the single segment that gets the special hairline width in Stroke.
  return Stroke(g, pen, [&](PathSink& s) {
    s.Move(x1, y1);
    s.Line(x2, y2);
  });
}
GpStatus WINAPI GdipDrawLineI(GpGraphics* g, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
  // A REAL holds whole numbers exactly up to 16777216; larger coordinates are rounded here.
  return GdipDrawLine(g, pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2),
                      static_cast<REAL>(y2));
}

template <class P>
static GpStatus DrawLinesOf(GpGraphics* g, GpPen* pen, const P* points, INT count, bool closed) {
  // The points are checked before Stroke sees the graphics, so bad points on a busy graphics give
  // InvalidParameter and not ObjectBusy.
  if (!PointsOk(points, count, 2)) return InvalidParameter;
  return Stroke(g, pen, [&](PathSink& s) {
    s.Move(points[0].X, points[0].Y);
    for (INT i = 1; i < count; ++i) s.Line(points[i].X, points[i].Y);
    // Closing draws the last side and joins it to the first; repeating the first point would leave
    // two capped ends there.
    if (closed) s.Close();
  });
}
GpStatus WINAPI GdipDrawLines(GpGraphics* g, GpPen* pen, const GpPointF* points, INT count) {
  return DrawLinesOf(g, pen, points, count, false);
}
GpStatus WINAPI GdipDrawLinesI(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count) {
  return DrawLinesOf(g, pen, points, count, false);
}
GpStatus WINAPI GdipDrawPolygon(GpGraphics* g, GpPen* pen, const GpPointF* points, INT count) {
  return DrawLinesOf(g, pen, points, count, true);
}
GpStatus WINAPI GdipDrawPolygonI(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count) {
  return DrawLinesOf(g, pen, points, count, true);
}

// Rectangles and ellipses.
GpStatus WINAPI GdipDrawRectangle(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL w, REAL h) {
  return Stroke(g, pen, [&](PathSink& s) { AddRect(s, x, y, w, h); });
}
GpStatus WINAPI GdipDrawRectangleI(GpGraphics* g, GpPen* pen, INT x, INT y, INT w, INT h) {
  return GdipDrawRectangle(g, pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                           static_cast<REAL>(h));
}
GpStatus WINAPI GdipFillRectangle(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL w, REAL h) {
  // These tests only decide whether the short way may be tried. When one fails, control goes on to
  // Fill, which makes the same checks and returns the proper status.
  if (g && brush && !Impl(g)->busy) {
    const BrushImpl* b = static_cast<const BrushImpl*>(brush);
    // FillRectDirect may decline, and then the rectangle is filled as an ordinary path with the
    // same colour.
    if (b->tag == kSolidBrushTag && Impl(g)->FillRectDirect(x, y, w, h, b->color)) return Ok;
  }
  return Fill(g, brush, FillModeAlternate, [&](PathSink& s) { AddRect(s, x, y, w, h); });
}
GpStatus WINAPI GdipFillRectangleI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT w, INT h) {
  return GdipFillRectangle(g, brush, static_cast<REAL>(x), static_cast<REAL>(y),
                           static_cast<REAL>(w), static_cast<REAL>(h));
}
GpStatus WINAPI GdipDrawEllipse(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL w, REAL h) {
  return Stroke(g, pen, [&](PathSink& s) {
    EllipseBeziers(x, y, w, h, SinkOut{s});
    // Without this the outline would have two line ends at its right-hand point instead of a join.
    s.Close();
  });
}
GpStatus WINAPI GdipDrawEllipseI(GpGraphics* g, GpPen* pen, INT x, INT y, INT w, INT h) {
  return GdipDrawEllipse(g, pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                         static_cast<REAL>(h));
}
GpStatus WINAPI GdipFillEllipse(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL w, REAL h) {
  return Fill(g, brush, FillModeAlternate, [&](PathSink& s) {
    EllipseBeziers(x, y, w, h, SinkOut{s});
    s.Close();
  });
}
GpStatus WINAPI GdipFillEllipseI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT w, INT h) {
  return GdipFillEllipse(g, brush, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                         static_cast<REAL>(h));
}

// Polygons.
template <class P>
static GpStatus FillPolygonOf(GpGraphics* g, GpBrush* brush, const P* points, INT count,
                              FillMode mode) {
  // One point is enough here, unlike for a drawn polygon. One or two points enclose no area, so
  // the call succeeds with nothing to paint. The mode is checked later, in Fill.
  if (!PointsOk(points, count, 1)) return InvalidParameter;
  return Fill(g, brush, mode, [&](PathSink& s) {
    s.Move(points[0].X, points[0].Y);
    for (INT i = 1; i < count; ++i) s.Line(points[i].X, points[i].Y);
    s.Close();
  });
}
GpStatus WINAPI GdipFillPolygon(GpGraphics* g, GpBrush* brush, const GpPointF* points, INT count,
                                FillMode mode) {
  return FillPolygonOf(g, brush, points, count, mode);
}
GpStatus WINAPI GdipFillPolygonI(GpGraphics* g, GpBrush* brush, const GpPoint* points, INT count,
                                 FillMode mode) {
  return FillPolygonOf(g, brush, points, count, mode);
}
GpStatus WINAPI GdipFillPolygon2(GpGraphics* g, GpBrush* brush, const GpPointF* points, INT count) {
  return FillPolygonOf(g, brush, points, count, FillModeAlternate);
}
GpStatus WINAPI GdipFillPolygon2I(GpGraphics* g, GpBrush* brush, const GpPoint* points, INT count) {
  return FillPolygonOf(g, brush, points, count, FillModeAlternate);
}

// Curves.
template <class P>
static GpStatus DrawBeziersOf(GpGraphics* g, GpPen* pen, const P* points, INT count) {
  // One start point and three points per curve.
  if (!PointsOk(points, count, 4) || (count - 1) % 3 != 0) return InvalidParameter;
  return Stroke(g, pen, [&](PathSink& s) {
    s.Move(points[0].X, points[0].Y);
    // Each curve starts where the last one ended. With 7 points the loop runs for i = 1 and i = 4,
    // and point 3 is both the end of the first curve and the start of the second.
    for (INT i = 1; i + 2 < count; i += 3)
      s.Curve(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X,
              points[i + 2].Y);
  });
}
GpStatus WINAPI GdipDrawBeziers(GpGraphics* g, GpPen* pen, const GpPointF* points, INT count) {
  return DrawBeziersOf(g, pen, points, count);
}
GpStatus WINAPI GdipDrawBeziersI(GpGraphics* g, GpPen* pen, const GpPoint* points, INT count) {
  return DrawBeziersOf(g, pen, points, count);
}
GpStatus WINAPI GdipDrawBezier(GpGraphics* g, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2,
                               REAL x3, REAL y3, REAL x4, REAL y4) {
  // Four points are just one curve in the list form, so the shared code does the rest.
  const PointF p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  return DrawBeziersOf(g, pen, p, 4);
}
GpStatus WINAPI GdipDrawBezierI(GpGraphics* g, GpPen* pen, INT x1, INT y1, INT x2, INT y2, INT x3,
                                INT y3, INT x4, INT y4) {
  const Point p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  return DrawBeziersOf(g, pen, p, 4);
}
GpStatus WINAPI GdipDrawArc(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL w, REAL h,
                            REAL start_angle, REAL sweep_angle) {
  if (!ArcOk(w, h, start_angle, sweep_angle)) return InvalidParameter;
  return Stroke(g, pen, [&](PathSink& s) {
    // The figure is not closed, so the arc gets caps at its ends, even when the sweep is a full
    // turn.
    ArcBeziers(x, y, w, h, start_angle, sweep_angle, SinkOut{s});
  });
}
GpStatus WINAPI GdipDrawArcI(GpGraphics* g, GpPen* pen, INT x, INT y, INT w, INT h,
                             REAL start_angle, REAL sweep_angle) {
  return GdipDrawArc(g, pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w),
                     static_cast<REAL>(h), start_angle, sweep_angle);
}

// Paths.
GpStatus WINAPI GdipCreatePath(FillMode mode, GpPath** path) {
  if (!path) return InvalidParameter;
  *path = nullptr;
  if (mode != FillModeAlternate && mode != FillModeWinding) return InvalidParameter;
  // The caller owns the path until GdipDeletePath.
  auto* p = new PathImpl;
  p->fill_mode = mode;
  *path = p;
  return Ok;
}
GpStatus WINAPI GdipDeletePath(GpPath* path) {
  if (!path) return InvalidParameter;
  delete static_cast<PathImpl*>(path);
  return Ok;
}

// The counterpart of PEN_OR_FAIL for paths: it returns from the calling function on null and
// otherwise declares the reference `pa` there.
#define PATH_OR_FAIL(p)              \
  if (!(p)) return InvalidParameter; \
  PathImpl& pa = *static_cast<PathImpl*>(p)

GpStatus WINAPI GdipResetPath(GpPath* path) {
  PATH_OR_FAIL(path);
  pa.points.clear();
  pa.types.clear();
  pa.new_figure = true;
  // The fill mode goes back to alternate too, even for a path created with the winding mode, so a
  // caller who needs winding has to set it again.
  pa.fill_mode = FillModeAlternate;
  return Ok;
}
GpStatus WINAPI GdipGetPointCount(GpPath* path, INT* count) {
  PATH_OR_FAIL(path);
  // Control points are counted as well: an ellipse adds 13 points, one start and three for each of
  // its four curves.
  if (!count) return InvalidParameter;
  *count = static_cast<INT>(pa.points.size());
  return Ok;
}
GpStatus WINAPI GdipSetPathFillMode(GpPath* path, FillMode mode) {
  PATH_OR_FAIL(path);
  if (mode != FillModeAlternate && mode != FillModeWinding) return InvalidParameter;
  pa.fill_mode = mode;
  return Ok;
}
GpStatus WINAPI GdipStartPathFigure(GpPath* path) {
  PATH_OR_FAIL(path);
  // Only the flag changes. The figure before it stays open, because no close mark is put on its
  // last point.
  pa.new_figure = true;
  return Ok;
}
GpStatus WINAPI GdipClosePathFigure(GpPath* path) {
  PATH_OR_FAIL(path);
  PathOut{pa}.CloseFigure();
  return Ok;
}
GpStatus WINAPI GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
  PATH_OR_FAIL(path);
  PathOut out{pa};
  // Joins the line to the end of an open figure, so successive calls build one connected outline.
  out.Start(x1, y1);
  out.Line(x2, y2);
  return Ok;
}
GpStatus WINAPI GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2) {
  return GdipAddPathLine(path, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2),
                         static_cast<REAL>(y2));
}
template <class P>
static GpStatus AddLinesOf(GpPath* path, const P* points, INT count) {
  PATH_OR_FAIL(path);
  // A single point is allowed and extends an open figure by one line.
  if (!PointsOk(points, count, 1)) return InvalidParameter;
  PathOut out{pa};
  out.Start(points[0].X, points[0].Y);
  for (INT i = 1; i < count; ++i) out.Line(points[i].X, points[i].Y);
  return Ok;
}
GpStatus WINAPI GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count) {
  return AddLinesOf(path, points, count);
}
GpStatus WINAPI GdipAddPathLine2I(GpPath* path, const GpPoint* points, INT count) {
  return AddLinesOf(path, points, count);
}
GpStatus WINAPI GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL w, REAL h, REAL start_angle,
                               REAL sweep_angle) {
  PATH_OR_FAIL(path);
  if (!ArcOk(w, h, start_angle, sweep_angle)) return InvalidParameter;
  // The arc's start is tied to an open figure by a line, so four quarter arcs added in turn and
  // then closed make a rounded rectangle without its sides being added.
  ArcBeziers(x, y, w, h, start_angle, sweep_angle, PathOut{pa});
  return Ok;
}
GpStatus WINAPI GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3,
                                  REAL y3, REAL x4, REAL y4) {
  PATH_OR_FAIL(path);
  PathOut out{pa};
  out.Start(x1, y1);
  out.Bezier(x2, y2, x3, y3, x4, y4);
  return Ok;
}
GpStatus WINAPI GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count) {
  PATH_OR_FAIL(path);
  // The whole list is checked before the first point is stored, so a bad count leaves the path
  // untouched.
  if (!PointsOk(points, count, 4) || (count - 1) % 3 != 0) return InvalidParameter;
  PathOut out{pa};
  out.Start(points[0].X, points[0].Y);
  for (INT i = 1; i + 2 < count; i += 3)
    out.Bezier(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X,
               points[i + 2].Y);
  return Ok;
}
GpStatus WINAPI GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL w, REAL h) {
  PATH_OR_FAIL(path);
  // The flag keeps the rectangle apart from an open figure before it, and CloseFigure keeps it
  // apart from what follows.
  PathOut out{pa, true};
  out.Start(x, y);
  out.Line(x + w, y);
  out.Line(x + w, y + h);
  out.Line(x, y + h);
  out.CloseFigure();
  return Ok;
}
GpStatus WINAPI GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL w, REAL h) {
  PATH_OR_FAIL(path);
  PathOut out{pa, true};
  EllipseBeziers(x, y, w, h, out);
  out.CloseFigure();
  return Ok;
}
GpStatus WINAPI GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count) {
  PATH_OR_FAIL(path);
  // Needs three points, while the fill call for polygons accepts one.
  if (!PointsOk(points, count, 3)) return InvalidParameter;
  PathOut out{pa, true};
  out.Start(points[0].X, points[0].Y);
  for (INT i = 1; i < count; ++i) out.Line(points[i].X, points[i].Y);
  out.CloseFigure();
  return Ok;
}
GpStatus WINAPI GdipDrawPath(GpGraphics* g, GpPen* pen, GpPath* path) {
  if (!path) return InvalidParameter;
  const PathImpl& p = *static_cast<PathImpl*>(path);
  return Stroke(g, pen, [&](PathSink& s) { EmitPath(s, p); });
}
GpStatus WINAPI GdipFillPath(GpGraphics* g, GpBrush* brush, GpPath* path) {
  if (!path) return InvalidParameter;
  const PathImpl& p = *static_cast<PathImpl*>(path);
  // The fill mode comes from the path and not from the call, so a change with GdipSetPathFillMode
  // shows at the next fill.
  return Fill(g, brush, p.fill_mode, [&](PathSink& s) { EmitPath(s, p); });
}

}  // namespace Gdiplus::DllExports
