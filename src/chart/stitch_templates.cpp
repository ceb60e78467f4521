/*
 * Draws the special stitches as points in the unit square and maps a stitch-type value to line
 * tool settings. GetStitchTypeSetting yields a template type and variant, and BuildStitchPoints
 * turns such a pair into points, writing through a PointList into the caller's array. Neither
 * function keeps state between calls.
 */
#include "chart/stitch_templates.h"

#include <cmath>
#include <numbers>

namespace {

// A sixteenth of a full turn in radians: 16 steps close the eyelet's circle, and 4 steps span the
// right angle of a buttonhole fan.
constexpr double kStep = 22.5 * std::numbers::pi / 180.0;

// Appends to an array it does not own, so the array must outlive it.
class PointList {
 public:
  explicit PointList(ZShapePoints* points) : m_points(points) {}
  void Add(double x, double y, int32_t kind) {
    ZShape_Point_Type p;
    p.x = x;
    p.y = y;
    p.kind = kind;
    p.weight = 1.0;
    m_points->Add(p);
  }
  void Move(double x, double y) { Add(x, y, kPointMove); }
  void Line(double x, double y) { Add(x, y, kPointLine); }

 private:
  ZShapePoints* m_points;
};

// Both ends of the side are included, so five strokes leave four gaps of 0.25.
constexpr double kFive[] = {0, 0.25, 0.5, 0.75, 1};
constexpr double kSix[] = {0, 0.2, 0.4, 0.6, 0.8, 1};

void Hatching(PointList& p, bool horizontal) {
  for (double t : kFive) {
    if (horizontal) {
      p.Move(0, t);
      p.Line(1, t);
    } else {
      p.Move(t, 0);
      p.Line(t, 1);
    }
  }
}

void Eyelet(PointList& p) {
  static constexpr double kBorder[16][2] = {
      {1, 0.5}, {1, 0.75}, {1, 1}, {0.75, 1}, {0.5, 1}, {0.25, 1}, {0, 1}, {0, 0.75},
      {0, 0.5}, {0, 0.25}, {0, 0}, {0.25, 0}, {0.5, 0}, {0.75, 0}, {1, 0}, {1, 0.25},
  };
  // Border entry and angle advance together, so the table order matters. Entry 0 at (1, 0.5) is
  // joined to (0.7, 0.5), and entry 4 at (0.5, 1) to (0.5, 0.7).
  for (int i = 0; i < 16; ++i) {
    const double a = kStep * i;
    p.Move(kBorder[i][0], kBorder[i][1]);
    p.Line(0.5 + 0.2 * std::cos(a), 0.5 + 0.2 * std::sin(a));
  }
}

void DovesEye(PointList& p) {
  p.Move(0.5, 0);
  p.Line(0.5, 0.3);
  p.Move(0, 0.5);
  p.Line(0.3, 0.5);
  p.Move(0.5, 1);
  p.Line(0.5, 0.7);
  p.Move(1, 0.5);
  p.Line(0.7, 0.5);
  // The diamond through the inner ends of the four bars is one continuous stroke that returns to
  // its start at (0.5, 0.3).
  p.Move(0.5, 0.3);
  p.Line(0.3, 0.5);
  p.Line(0.5, 0.7);
  p.Line(0.7, 0.5);
  p.Line(0.5, 0.3);
}

void WovenBar(PointList& p, bool vertical) {
  for (int band = 0; band < 2; ++band) {
    // The two bands leave a gap from 0.45 to 0.55 across the middle; each holds six parallel
    // strokes.
    const double from = band == 0 ? 0 : 0.55;
    const double to = band == 0 ? 0.45 : 1;
    for (double t : kSix) {
      if (vertical) {
        p.Move(t, from);
        p.Line(t, to);
      } else {
        p.Move(from, t);
        p.Line(to, t);
      }
    }
  }
}

// Buttonhole edging: five parallel strokes with a closing edge (even variants), or a fan of
// five rays around a corner with the chords between their ends (odd variants).
void Buttonhole(PointList& p, int32_t variant) {
  switch (variant) {
    case 10:
    case 14:
      Hatching(p, true);
      // Variant 10 closes the right side at x = 1, variant 14 the left side at x = 0.
      p.Move(variant == 10 ? 1 : 0, 0);
      p.Line(variant == 10 ? 1 : 0, 1);
      return;
    case 12:
    case 16:
      Hatching(p, false);
      // Variant 12 closes the top at y = 0, variant 16 the bottom at y = 1.
      p.Move(0, variant == 12 ? 0 : 1);
      p.Line(1, variant == 12 ? 0 : 1);
      return;
    default: break;
  }
  double cx = 0, cy = 0;
  // Ray end i lies on a quarter circle of radius 1 around the corner chosen below, so the two
  // switches must agree for each variant. Variant 11 with i = 2 ends at about (0.71, 0.29), seen
  // from the corner (0, 1).
  const auto end = [variant](int i, double* x, double* y) {
    const double c = std::cos(kStep * i), s = std::sin(kStep * i);
    switch (variant) {
      case 11: *x = c, *y = 1 - s; break;
      case 13: *x = 1 - c, *y = 1 - s; break;
      case 15: *x = 1 - c, *y = s; break;
      default: *x = c, *y = s; break;
    }
  };
  switch (variant) {
    case 11: cx = 0, cy = 1; break;
    case 13: cx = 1, cy = 1; break;
    case 15: cx = 1, cy = 0; break;
    default: cx = 0, cy = 0; break;
  }
  for (int i = 0; i <= 4; ++i) {
    double x, y;
    end(i, &x, &y);
    p.Move(cx, cy);
    p.Line(x, y);
    // The first ray has no predecessor, so five rays get four chords.
    if (i >= 1) {
      double px, py;
      end(i - 1, &px, &py);
      p.Move(px, py);
      p.Line(x, y);
    }
  }
}

}  // namespace

void BuildStitchPoints(ZShapePoints* points, int32_t type, int32_t variant) {
  if (!points || type < 1 || type > 8) return;
  points->Reset(0);
  PointList p(points);
  const bool knownQuarter = variant >= 0 && variant <= 3;
  // Types 1, 6 and 7 use only the parity, so variants 0 and 2 draw the same, as do 1 and 3.
  const bool even = variant % 2 == 0;
  switch (type) {
    case 1:
      if (knownQuarter) Hatching(p, even);
      break;
    case 2:
      p.Line(1.0 / 3, 1.0 / 3);
      p.Add(2.0 / 3, 2.0 / 3, kPointFillEllipse);
      break;
    case 3:
      p.Line(0, 0);
      p.Add(1, 1, kPointFrameRect);
      break;
    case 4: Eyelet(p); break;
    case 5: DovesEye(p); break;
    case 6:
      if (knownQuarter) WovenBar(p, even);
      break;
    case 7:
      if (!knownQuarter) break;
      // Even variants give an oval 0.6 wide and 0.4 high, odd ones the same oval with x and y
      // exchanged.
      if (even) {
        p.Line(0.2, 0.3);
        p.Add(0.8, 0.7, kPointFrameEllipse);
      } else {
        p.Line(0.3, 0.2);
        p.Add(0.7, 0.8, kPointFrameEllipse);
      }
      break;
    case 8:
      if (variant >= 10 && variant <= 17) Buttonhole(p, variant);
      break;
    default: break;
  }
}

ZStitchTypeSetting GetStitchTypeSetting(int32_t value) {
  struct Row {
    int32_t value, type, variant, kind;
    double angle;
  };
  // Values 2 and 13 have no row because they use no template and are answered before the search.
  // For type 8 the angle is 45 times (variant - 10): value 14 has variant 13 and angle 135.
  static constexpr Row kTemplates[] = {
      {3, 2, 0, 2, 0},    {4, 1, 1, 3, 90},   {5, 1, 0, 3, 0},    {6, 3, 0, 4, 0},
      {7, 4, 0, 5, 0},    {8, 5, 0, 6, 0},    {9, 6, 1, 7, 90},   {10, 6, 0, 7, 0},
      {11, 7, 1, 8, 90},  {12, 7, 0, 8, 0},   {14, 8, 13, 10, 135}, {15, 8, 12, 10, 90},
      {16, 8, 11, 10, 45}, {17, 8, 14, 10, 180}, {18, 8, 10, 10, 0}, {19, 8, 15, 10, 225},
      {20, 8, 16, 10, 270}, {21, 8, 17, 10, 315},
  };
  ZStitchTypeSetting s;
  if (value == 2) {
    s.stitchKind = 11;
    return s;
  }
  if (value == 13) {
    s.stitchKind = 9;
    s.snapStep = 20.0;
    s.cutLine = true;
    return s;
  }
  for (const Row& r : kTemplates) {
    if (r.value != value) continue;
    s.lineKind = kShapePath;
    s.templateType = r.type;
    s.templateVariant = r.variant;
    s.stitchKind = r.kind;
    s.angle = r.angle;
    if (value == 3) s.snapStep = 50.0;
  }
  return s;
}
