// One vector object of the line layer: a back-stitch line, a polyline or curve, a stroke
// template, a rectangle, an ellipse, a point marker or a group of other shapes. A shape is a
// plain record without virtual operations, held in place or on the heap; whoever holds it calls
// Clear before it goes (the destructor does too).
//
// Frames are axis-aligned: origin (x, y), first axis (w, 0), second axis (0, h), in shape
// units. The box runs from the origin to (x + w, y + h); a line runs from the origin to that
// corner, so the signs of w and h matter. Points are normalised to the frame: (0, 0) is the
// origin, (1, 1) the opposite corner. Members of a group use the same absolute coordinates.
#pragma once

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/geometry.h"
#include "foundation/mixed_string.h"

class ZDC;
class ZMemFile;
class ZShapeSet;
struct ZShapeView;

// Shape types.
enum : int32_t {
  kShapeEndRecord = -2,  // closes a shape stream; never stays in a set
  kShapePointMarker = -1,
  kShapeLine = 1,
  kShapeRect = 2,
  kShapeEllipse = 3,
  kShapePath = 4,
  kShapeGroup = 5,
  kShapePolyline = 6,
  kShapeCurve = 7,
};

// Style flags: outline, fill, and the geometry class (bits 16-19) the hit test measures by.
enum : uint32_t {
  kShapeOutline = 0x1,
  kShapeFill = 0x2,
  kShapeClassShift = 16,
  kShapeClassMask = 0xF0000,
};
enum : int32_t {
  kClassNone = 0,
  kClassBox = 1,
  kClassLine = 2,
  kClassEllipse = 3,
  kClassPointMarker = 4,
};

// Ownership flags: what the shape owns, and whether its points are editable.
enum : uint32_t {
  kOwnsBuffer = 0x01,
  kOwnsChildSet = 0x02,
  kOwnsPoints = 0x04,
  kOwnsSecondPoints = 0x08,
  kPointsEditable = 0x10,
  kHasFirstText = 0x20,
  kHasSecondText = 0x40,
  // The bits that stand for an owned object; the rest are kept as given.
  kOwnedObjectBits = kOwnsBuffer | kOwnsChildSet | kOwnsPoints | kOwnsSecondPoints |
                     kHasFirstText | kHasSecondText,
};

// Shade flag bit 0: never drawn shaded. Only bits 0-3 travel with the style.
enum : uint32_t { kShadeNever = 0x1, kShadeStyleBits = 0xF };

// Line styles.
enum : int32_t { kLineSolid = 0, kLineMasked = 1, kLineDecorated = 2 };

// Groups nest at most this deep in everything that walks them.
constexpr int kMaxGroupDepth = 32;

// Drawing kinds of a point: how the step from the previous point is drawn.
enum : int32_t {
  kPointMove = -1,
  kPointLine = 0,
  kPointFrameRect = 1,
  kPointFillRect = 2,
  kPointFrameEllipse = 3,
  kPointFillEllipse = 4,
};

// A point of a shape, 32 bytes as streamed.
struct ZShape_Point_Type {
  double x = 0;
  double y = 0;
  int32_t kind = kPointLine;
  int32_t reserved = 0;
  double weight = 1.0;  // kept and streamed; the curve uses 1 for every point
};
static_assert(sizeof(ZShape_Point_Type) == 32);

// The control-point form of the curve evaluator.
struct ZShape_Point_Type_0 {
  double x = 0;
  double y = 0;
  double weight = 1.0;
};

using ZShapePoints = ZLArray<ZShape_Point_Type>;

// Four doubles; converted to a ZRect by truncation toward zero.
struct ZRealRect {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;

  // Nothing for d = 0.
  void DivideBy(double d);
  double Width() const { return x1 > x0 ? x1 - x0 : x0 - x1; }
  double Height() const { return y1 > y0 ? y1 - y0 : y0 - y1; }
  // The four values truncated toward zero.
  ZRect ToRect() const;
};

struct ZShapeFrame {
  double x = 0;    // origin
  double y = 0;
  double ax = 0;   // first axis
  double ay = 0;
  double bx = 0;   // second axis
  double by = 0;

  // Origin (x0, y0), first axis (x1 - x0, 0), second axis (0, y1 - y0).
  static void FromRealRect(ZShapeFrame* frame, const ZRealRect& rect);
  static void Copy(ZShapeFrame* target, const ZShapeFrame& source) { *target = source; }
  // (x, y, x + ax, y + by): the box as its two corners, not normalised.
  ZRealRect Corners() const { return ZRealRect{x, y, x + ax, y + by}; }
};

// A coordinate truncated toward zero; beyond +-2^30 (and for NaN, 0) it is held at the edge,
// so that shapes far outside the view never wrap around into it.
int32_t TruncateToInt(double v);

// The normalised integer rectangle of two corners.
void MakeNormalRect(ZRect* out, int x0, int y0, int x1, int y1);

// Five fields that nothing here sets; copied and streamed unchanged.
struct ZShapeLink {
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
  double d = 0;
  double e = 0;
};

// Fields streamed and copied, otherwise unused.
struct ZShapeReserved {
  int16_t a = 0;
  int16_t b = 0;
  double c = 0;
  uint8_t bytes[16] = {};
  double d = 0;
  double e = 0;
  double f = 0;
};

struct ZShape {
  ZShape();
  ~ZShape() { Clear(); }
  ZShape(const ZShape&) = delete;
  ZShape& operator=(const ZShape&) = delete;

  // Clears and frees a heap shape (none: nothing).
  static void Delete(ZShape* shape);
  // A heap copy (none when it cannot be made).
  static ZShape* NewCopy(const ZShape& source);
  static void CopyStyle(const ZShape& source, ZShape* target);
  // One stream record each (shape_stream.cpp): the bytes written, or read (0 when the record
  // was refused; the target is then reset).
  static int32_t Write(double originX, double originY, const ZShape& shape, ZMemFile* stream);
  static int32_t Read(ZShape* shape, ZMemFile* stream, int32_t version, double originX,
                      double originY);

  // Reset defaults: a type-1 line with outline on, black line, white fill, empty frame. Frees
  // nothing.
  void Reset();
  // Frees everything owned (child sets at any depth, without recursion), then Reset.
  void Clear();
  // Clear, SetType, the frame; returns 1.
  int Setup(int32_t type, const ZShapeFrame& frame);
  // Stores the type and adds its geometry class; point shapes get their array, groups their set.
  void SetType(int32_t type);
  void SetBuffer(int32_t n);
  void MakeGroup();
  void EnsurePoints();
  void EnsureSecondPoints();
  void SetText(const ZStr& text);
  // Fills a freshly reset shape with a deep copy (group members deselected, at most
  // kMaxGroupDepth levels).
  void CopyFrom(const ZShape& source);

  // A line becomes a polyline or curve with the same two ends.
  void ConvertToPointShape(int32_t type);
  // Mode 1 inserts before the first point, 2 moves point `index`, others append; (x, y)
  // absolute. The frame becomes the bounding box of the points.
  void EditPoint(int mode, int32_t index, double x, double y);
  // Absolute positions of the first and last point (frame corners without points).
  void GetFirstPoint(double* x, double* y) const;
  void GetLastPoint(double* x, double* y) const;

  // Resize by handle 1..8 from the saved frame, about the anchor the handle fixes.
  void ResizeFrame(int handle, const ZRealRect& reference, const ZRealRect& drag, double fx,
                   double fy);
  // ResizeFrame on the shape and on every member of its group.
  void ResizeByHandle(int handle, const ZRealRect& reference, const ZRealRect& drag, double fx,
                      double fy);

  // Drawing (shape_draw.cpp): needs a DC with GDI+ attached.
  void Draw(ZDC* dc, const ZShapeView& view) const;
  // Distance in device pixels from the point to the shape (kHitMiss for a miss); the device
  // frame is the caller's mapping of the frame (shape_hit_test.cpp).
  double HitTest(double xScale, double yScale, double unit, double zoom,
                 const ZShapeFrame& deviceFrame, int32_t x, int32_t y, int32_t originX,
                 int32_t originY) const;
  // HitTest with the shape's own frame mapped: trunc((unit x v - origin) x scale).
  double HitTestMember(double xScale, double yScale, double unit, double zoom, int32_t x,
                       int32_t y, int32_t originX, int32_t originY) const;
  void DrawAtDepth(ZDC* dc, const ZShapeView& view, int depth) const;
  double HitTestAtDepth(double xScale, double yScale, double unit, double zoom,
                        const ZShapeFrame& deviceFrame, int32_t x, int32_t y, int32_t originX,
                        int32_t originY, int depth) const;

  int32_t GeometryClass() const { return static_cast<int32_t>((m_style & kShapeClassMask) >> kShapeClassShift); }
  ZShapeSet* ChildSet() const { return m_childSet; }
  int32_t PointCount() const { return m_points ? m_points->Count() : 0; }
  ZShape_Point_Type* Point(int32_t i) const { return m_points ? m_points->At(i) : nullptr; }
  bool IsSelected() const { return m_selected != 0; }

  uint8_t m_selected = 0;
  uint8_t m_underEdit = 0;
  ZShapeFrame m_savedFrame;
  uint8_t m_linkHighlight = 0;
  int32_t m_type = kShapeLine;
  int32_t m_id = 0;
  int32_t m_kind = 0;
  ZStr* m_secondText = nullptr;
  ZStr* m_firstText = nullptr;
  ZShapeFrame m_frame;
  uint32_t m_style = kShapeOutline;
  uint32_t m_ownership = 0;
  uint32_t m_shade = 0;
  uint32_t m_lineColour = 0;
  int32_t m_lineStyle = kLineSolid;
  int32_t m_linePattern = 0;
  int16_t m_dashLastBit = 0;
  double m_width = 0;
  uint32_t m_fillColour = 0xFFFFFF;
  uint32_t m_reserved = 0;
  // The owned byte buffer or the owned child set: never both (SetBuffer and MakeGroup free the
  // other), each typed so that no set is ever freed as bytes.
  uint8_t* m_buffer = nullptr;
  ZShapeSet* m_childSet = nullptr;
  int32_t m_bufferLength = 0;
  ZShapePoints* m_points = nullptr;
  ZShapePoints* m_secondPoints = nullptr;
  ZShapeLink m_startLink;
  ZShapeLink m_endLink;
  ZShapeReserved m_reservedTail;

  // The ownership flags with the object bits set from what the shape really holds.
  uint32_t EffectiveOwnership() const;
  void CopyFromAtDepth(const ZShape& source, int depth);

 private:
  void FreeData();
};
