// Drawing shapes onto a device context through a view record, measuring how far a device point
// lies from a shape, and the curve evaluator (a clamped uniform B-spline) both use for curves.
#pragma once

#include <cstdint>

#include "canvas/shape.h"
#include "platform/win32.h"

class ZDC;

// View flags.
enum : uint16_t {
  kViewFocusBoxes = 0x7,  // draw each shape's box as a focus rectangle
  kViewShaded = 0x8,      // shaded lines: the thread look of the chart's real view
};

// A miss of the hit test.
constexpr double kHitMiss = 1e10;

// How shapes in shape units reach the device: device x = trunc(xScale x (unit x x - originX)
// + offsetX + 0.5), y likewise.
struct ZShapeView {
  ZShapeView() = default;
  // Clears flag bits 0-2, keeps bit 3.
  void Set(int32_t clipLeft, int32_t clipTop, int32_t clipRight, int32_t clipBottom,
           int32_t originX, int32_t originY, int32_t offsetX, int32_t offsetY, double xScale,
           double yScale, double unit, double zoom, double penScale);
  int32_t MapX(double x) const;
  int32_t MapY(double y) const;
  bool HasClip() const { return clipLeft || clipTop || clipRight || clipBottom; }

  int32_t originX = 0, originY = 0;
  int32_t offsetX = 0, offsetY = 0;
  double xScale = 1.0, yScale = 1.0;
  double unit = 1.0;
  double penScale = 1.0;
  uint16_t flags = 0;
  double zoom = 1.0;
  int32_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
};

// Outline helpers: the shaded look or the attachment's current pen.
void DrawShapeLine(ZDC* dc, COLORREF colour, bool shaded, int x0, int y0, int x1, int y1);
void DrawShapeFrameRect(ZDC* dc, COLORREF colour, bool shaded, int left, int top, int right,
                        int bottom);
void DrawShapeFrameEllipse(ZDC* dc, COLORREF colour, bool shaded, int x0, int y0, int x1, int y1);

// Distances in device pixels from an integer point; kHitMiss where the Part's rule misses.
double SegmentDistance(const ZRealRect& segment, int32_t px, int32_t py);
double BoxEdgeDistance(const ZRealRect& box, int32_t px, int32_t py);
double EllipseDistance(const ZRealRect& box, int32_t px, int32_t py);
double ChordDistance(const ZRealRect& chord, double px, double py);

// The curve evaluator for one trace.
class ZBSpline {
 public:
  ZBSpline() = default;
  ~ZBSpline() { Free(); }
  ZBSpline(const ZBSpline&) = delete;
  ZBSpline& operator=(const ZBSpline&) = delete;

  // Order 3 below 4 points, else 4; the clamped uniform knots; control points zeroed. False
  // when the buffers cannot be made.
  bool Setup(int32_t n);
  // The basis values of the order at t in the span.
  void ComputeBasis(int32_t span, double t);
  // Draws the curve with the DC's current pen (step 0.05), or without a DC measures the
  // smallest chord distance to the point (step 0.1; kHitMiss when no chord was measured).
  double Trace(ZDC* dc, bool measure, double px, double py);
  void Free();

  ZShape_Point_Type_0* Points() { return m_points; }
  const double* Knots() const { return m_knots; }
  int32_t Order() const { return m_order; }
  int32_t KnotCount() const { return m_knotCount; }

  // Called for every chord traced (tests and the hit test read them).
  void (*m_onChord)(void* context, const ZRealRect& chord) = nullptr;
  void* m_chordContext = nullptr;

 private:
  int32_t m_order = 0;
  int32_t m_knotCount = 0;
  int32_t m_count = 0;
  double* m_knots = nullptr;
  double* m_basis = nullptr;
  ZShape_Point_Type_0* m_points = nullptr;
  double m_drawStep = 0.05;
  double m_measureStep = 0.1;
};
