// How far a device point lies from a shape, and the curve evaluator.
#include <algorithm>
#include <cmath>
#include <new>

#include "canvas/shape_draw.h"
#include "canvas/shape_set.h"
#include "graphics/device_context.h"

namespace {

// Distance to the endless line through both ends, from its slope and intercept. The line from (0,
// 0) to (4, 3) has slope 0.75, so (4, 0) lies 3 / 1.25 = 2.4 away. Callers must deal with vertical
// lines first, as the slope divides by x1 - x0.
double LineDistance(const ZRealRect& s, double px, double py) {
  const double m = (s.y1 - s.y0) / (s.x1 - s.x0);
  return std::fabs(m * px - py + (s.y0 - m * s.x0)) / std::sqrt(m * m + 1);
}

// A frame's origin and opposite corner mapped with truncation and no offset.
ZShapeFrame DeviceFrameOf(const ZShapeFrame& f, double xs, double ys, double unit, int32_t ox,
                          int32_t oy) {
  ZShapeFrame d;
  d.x = TruncateToInt((unit * f.x - ox) * xs);
  d.y = TruncateToInt((unit * f.y - oy) * ys);
  // The extent is the difference of two truncated corners, so origin plus extent gives exactly the
  // truncated far corner. At scale 1, x = 0.6 and ax = 0.6 give corners 0 and 1 and extent 1,
  // where truncating the extent alone would give 0.
  d.ax = TruncateToInt((unit * (f.x + f.ax) - ox) * xs) - d.x;
  d.by = TruncateToInt((unit * (f.y + f.by) - oy) * ys) - d.y;
  return d;
}

ZRealRect Normal(const ZRealRect& r) {
  return ZRealRect{std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1),
                   std::max(r.y0, r.y1)};
}

}  // namespace

double SegmentDistance(const ZRealRect& s, int32_t px, int32_t py) {
  const ZRealRect b = Normal(s);
  // No tolerance is added round the segment's box, so a horizontal or vertical segment answers
  // either 0 or a miss.
  if (px < b.x0 || px > b.x1 || py < b.y0 || py > b.y1) return kHitMiss;
  if (s.x0 == s.x1) return std::fabs(px - s.x0);
  if (s.y0 == s.y1) return std::fabs(py - s.y0);
  return LineDistance(s, px, py);
}

// Takes the nearest of the four edge lines, treated as endless. For a box from 0 to 10 both ways,
// the point (3, 6) has gaps 3, 7, 6 and 4, so the answer is 3.
double BoxEdgeDistance(const ZRealRect& box, int32_t px, int32_t py) {
  const ZRealRect b = Normal(box);
  return std::min({std::fabs(px - b.x0), std::fabs(px - b.x1), std::fabs(py - b.y0),
                   std::fabs(py - b.y1)});
}

double EllipseDistance(const ZRealRect& box, int32_t px, int32_t py) {
  const ZRealRect b = Normal(box);
  const double a = (b.x1 - b.x0) / 2, h = (b.y1 - b.y0) / 2;
  const bool inside = px >= b.x0 && px <= b.x1 && py >= b.y0 && py <= b.y1;
  // A flat box would make the divisions below divide by zero, and outside the box the ellipse
  // formula does not apply; both cases are measured against the edges.
  if (!inside || a == 0 || h == 0) return BoxEdgeDistance(b, px, py);
  const double dx = std::fabs(px - (b.x0 + a)), dy = std::fabs(py - (b.y0 + h));
  // Approximates the distance by the smaller of the vertical and the horizontal gap to the curve.
  // With half-axes 10 and 5 and a point 6 across and 3 down from the centre, the gaps are 4 - 3 =
  // 1 and 8 - 6 = 2, giving 1. The clamp to 0 keeps rounding from producing the root of a negative
  // number.
  const double across = std::fabs(h * std::sqrt(std::max(0.0, 1 - dx * dx / (a * a))) - dy);
  const double along = std::fabs(a * std::sqrt(std::max(0.0, 1 - dy * dy / (h * h))) - dx);
  return std::min(across, along);
}

// Unlike SegmentDistance this does not miss, because the distance to the nearer end is always a
// candidate.
double ChordDistance(const ZRealRect& c, double px, double py) {
  const double e = std::min(std::hypot(px - c.x0, py - c.y0), std::hypot(px - c.x1, py - c.y1));
  if (c.x0 == c.x1) return std::min(e, std::fabs(px - c.x0));
  if (c.y0 == c.y1) return std::min(e, std::fabs(py - c.y0));
  const ZRealRect b = Normal(c);
  // LineDistance measures to an endless line, so it counts only for a point strictly inside the
  // chord's box.
  if (px > b.x0 && px < b.x1 && py > b.y0 && py < b.y1) return std::min(e, LineDistance(c, px, py));
  return e;
}

// ---- The curve evaluator -----------------------------------------------------------------------

bool ZBSpline::Setup(int32_t n) {
  // Freeing first lets one object be set up again, and leaves it empty if this call fails.
  Free();
  if (n < 2) return false;
  m_count = n;
  m_order = n < 4 ? 3 : 4;
  m_knotCount = n + m_order;
  m_knots = new (std::nothrow) double[static_cast<size_t>(m_knotCount)];
  m_basis = new (std::nothrow) double[static_cast<size_t>(m_knotCount)]();
  m_points = new (std::nothrow) ZShape_Point_Type_0[static_cast<size_t>(n)];
  if (!m_knots || !m_basis || !m_points) {
    Free();
    return false;
  }
  // k zeros, 1 .. n - k + 1, then the last value until the end: a clamped uniform vector.
  const int32_t top = n - m_order + 1;
  // Five points at order 4 give nine knots: 0 0 0 0 1 2 2 2 2. The repeated end knots pin the
  // curve to its first and last control points.
  for (int32_t i = 0; i < m_knotCount; ++i)
    m_knots[i] = i < m_order ? 0 : std::min<int32_t>(i - m_order + 1, top);
  for (int32_t i = 0; i < n; ++i) m_points[i] = ZShape_Point_Type_0{0, 0, 0};
  return true;
}

// Needs t to lie from knot span up to, but not including, knot span + 1. Three points at order 3
// have knots 0 0 0 1 1 1; t = 0.5 in span 2 gives the values 0.25, 0.5 and 0.25.
void ZBSpline::ComputeBasis(int32_t span, double t) {
  const int32_t k = m_order;
  // Clears what an earlier call left in the entries used here, including span + 1, which the
  // recurrence reads as the right neighbour and which has to be 0.
  for (int32_t j = std::max(span - k, 0); j <= std::min(span + 1, m_knotCount - 1); ++j) m_basis[j] = 0;
  m_basis[span] = 1;
  // Cox-de Boor from order 1 up; a term whose knot difference is 0 counts 0.
  for (int32_t r = 2; r <= k; ++r) {
    // Works in place and must go upwards: entry j + 1 still holds the value of the previous order
    // when entry j is computed.
    for (int32_t j = std::max(span - r + 1, 0); j <= span; ++j) {
      double value = 0;
      const double left = m_knots[j + r - 1] - m_knots[j];
      if (left != 0) value += (t - m_knots[j]) / left * m_basis[j];
      const double right = m_knots[j + r] - m_knots[j + 1];
      if (right != 0 && j + 1 < m_knotCount) value += (m_knots[j + r] - t) / right * m_basis[j + 1];
      m_basis[j] = value;
    }
  }
}

double ZBSpline::Trace(ZDC* dc, bool measure, double px, double py) {
  if (!m_points || m_count < 2) return kHitMiss;
  const double step = dc ? m_drawStep : m_measureStep;
  // Taken before the weighting below, so the closing chord ends at the real point.
  const ZShape_Point_Type_0 last = m_points[m_count - 1];
  for (int32_t i = 0; i < m_count; ++i) {
    // The stored points are overwritten, so points with weights other than 1 must be filled in
    // again before another trace.
    m_points[i].x *= m_points[i].weight;
    m_points[i].y *= m_points[i].weight;
  }
  const int32_t k = m_order;
  const double start = std::trunc(m_knots[k - 1]);
  const double end = std::trunc(m_knots[m_count]);
  double best = kHitMiss;
  bool havePrevious = false;
  double prevX = 0, prevY = 0;
  auto chord = [&](double x0, double y0, double x1, double y1) {
    const ZRealRect c{x0, y0, x1, y1};
    if (m_onChord) m_onChord(m_chordContext, c);
    if (dc) dc->DrawLine(TruncateToInt(x0), TruncateToInt(y0), TruncateToInt(x1), TruncateToInt(y1));
    if (measure) best = std::min(best, ChordDistance(c, px, py));
  };
  // t only grows, so the span moves forward and is not searched for afresh at each step.
  int32_t span = k - 1;
  // Counted steps, so that t meets the end exactly.
  for (int64_t i = 0;; ++i) {
    const double t = start + static_cast<double>(i) * step;
    // The end value belongs to no span, so sampling stops short of it and the chord after the loop
    // closes the gap. With three points t runs from 0 to 1; at step 0.05 that makes 20 samples, 19
    // chords between them and the closing one.
    if (!(t < end)) break;
    while (span < m_count - 1 && !(t < m_knots[span + 1])) ++span;
    ComputeBasis(span, t);
    double sx = 0, sy = 0, sw = 0;
    // Only the k basis values ending at the span can differ from 0, so the other points have no
    // say here.
    for (int32_t j = span - k + 1; j <= span; ++j) {
      if (j < 0) continue;
      sx += m_basis[j] * m_points[j].x;
      sy += m_basis[j] * m_points[j].y;
      sw += m_basis[j] * m_points[j].weight;
    }
    // A zero weight sum has no position to divide out; the sample is dropped and the next chord
    // starts from the last good one.
    if (sw == 0) continue;
    const double x = sx / sw, y = sy / sw;
    if (havePrevious) chord(prevX, prevY, x, y);
    prevX = x;
    prevY = y;
    havePrevious = true;
  }
  if (havePrevious) chord(prevX, prevY, last.x, last.y);
  return best;
}

// Can be called repeatedly; until the next Setup, Trace answers kHitMiss.
void ZBSpline::Free() {
  delete[] m_knots;
  delete[] m_basis;
  delete[] m_points;
  m_knots = m_basis = nullptr;
  m_points = nullptr;
  m_order = m_knotCount = m_count = 0;
}

// ---- Shapes --------------------------------------------------------------------------------

double ZShape::HitTest(double xScale, double yScale, double unit, double zoom,
                       const ZShapeFrame& deviceFrame, int32_t x, int32_t y, int32_t originX,
                       int32_t originY) const {
  return HitTestAtDepth(xScale, yScale, unit, zoom, deviceFrame, x, y, originX, originY, 0);
}

// The frame passed in is already in device pixels. Members are measured by their own frames,
// mapped here with the same scale and origin, and the nearest one counts.
double ZShape::HitTestAtDepth(double xScale, double yScale, double unit, double zoom,
                              const ZShapeFrame& f, int32_t x, int32_t y, int32_t originX,
                              int32_t originY, int depth) const {
  if (depth > kMaxGroupDepth) return kHitMiss;
  const double x0 = f.x, x1 = f.x + f.ax, y0 = f.y, y1 = f.y + f.by;
  double group = kHitMiss;
  if (m_childSet) {
    ForEachShape(m_childSet->m_shapes, [&](ZShape* s) {
      const ZShapeFrame d = DeviceFrameOf(s->m_frame, xScale, yScale, unit, originX, originY);
      group = std::min(group, s->HitTestAtDepth(xScale, yScale, unit, zoom, d, x, y, originX,
                                                originY, depth + 1));
    });
  }
  const int32_t n = PointCount();
  if (n >= 1) {
    double points = kHitMiss;
    if (m_type == kShapeCurve && n >= 3) {
      ZBSpline spline;
      if (spline.Setup(n)) {
        for (int32_t i = 1; i <= n; ++i) {
          const ZShape_Point_Type* p = Point(i);
          spline.Points()[i - 1] = ZShape_Point_Type_0{x0 + p->x * (x1 - x0), y0 + p->y * (y1 - y0), 1.0};
        }
        points = spline.Trace(nullptr, true, x, y);
      }
    } else {
      double px = 0, py = 0;
      for (int32_t i = 1; i <= n; ++i) {
        const ZShape_Point_Type* p = Point(i);
        const double qx = TruncateToInt(x0 + (x1 - x0) * p->x);
        const double qy = TruncateToInt(y0 + (y1 - y0) * p->y);
        if (i > 1) points = std::min(points, SegmentDistance(ZRealRect{px, py, qx, qy}, x, y));
        px = qx;
        py = qy;
      }
    }
    // A shape with points is measured by them and its members alone; its box plays no part.
    return std::min(group, points);
  }
  // A group without points is reached only through its members, not through its own frame.
  if (m_childSet) return group;
  const ZRealRect box{x0, y0, x1, y1};
  switch (GeometryClass()) {
    case kClassNone: return kHitMiss;
    case kClassLine: return SegmentDistance(box, x, y);
    case kClassEllipse: return EllipseDistance(box, x, y);
    case kClassPointMarker: {
      const int32_t cx = TruncateToInt(x0 + std::fabs(x1 - x0) * 0.5 - 5);
      const int32_t cy = TruncateToInt(y0 + std::fabs(y1 - y0) * 0.5 - 5);
      // Anywhere on the marker's square counts as a direct hit. Elsewhere the edge distance is
      // halved, which makes a marker easier to catch: 8 pixels off counts as 4.
      if (x >= cx && x <= cx + 9 && y >= cy && y <= cy + 9) return 0;
      return BoxEdgeDistance(box, x, y) / 2;
    }
    default: return BoxEdgeDistance(box, x, y);
  }
}

double ZShape::HitTestMember(double xScale, double yScale, double unit, double zoom, int32_t x,
                             int32_t y, int32_t originX, int32_t originY) const {
  return HitTest(xScale, yScale, unit, zoom,
                 DeviceFrameOf(m_frame, xScale, yScale, unit, originX, originY), x, y, originX,
                 originY);
}

double ZShapeSet::HitTest(double xScale, double yScale, double unit, double zoom, int32_t x,
                          int32_t y, int32_t originX, int32_t originY) const {
  // An empty set, or one where every shape misses, answers kHitMiss.
  double best = kHitMiss;
  ForEachShape(m_shapes, [&](ZShape* s) {
    best = std::min(best, s->HitTestMember(xScale, yScale, unit, zoom, x, y, originX, originY));
  });
  return best;
}
