// The shape record: set-up, owned data, copies, point editing, end points and resizing.
#include "canvas/shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "canvas/shape_set.h"
#include "foundation/geometry.h"

// The code sets up, copies, edits, resizes and frees shape records that hold their buffer, child
// set, point arrays and texts as raw owning pointers. Setup and CopyFrom both start with Clear,
// which frees what is held before Reset writes the defaults over the pointers, and SetType then
// creates the array or set the type needs. Points are stored as fractions of m_frame, so moving or
// scaling the frame carries them along, while EditPoint converts them to absolute places and back.
// Resizing computes m_frame from m_savedFrame, which must hold the starting frame before the first
// call. Allocations do not throw, so a failed one leaves a null pointer that later steps test.
ZRect ZRealRect::ToRect() const {
  return ZRect{TruncateToInt(x0), TruncateToInt(y0), TruncateToInt(x1),
               TruncateToInt(y1)};
}

void ZRealRect::DivideBy(double d) {
  if (d == 0) return;
  x0 /= d;
  y0 /= d;
  x1 /= d;
  y1 /= d;
}

// The extents keep their sign: corners (10, 5) and (4, 9) give ax = -6 and by = 4, so a line keeps
// its direction.
void ZShapeFrame::FromRealRect(ZShapeFrame* frame, const ZRealRect& rect) {
  *frame = ZShapeFrame{rect.x0, rect.y0, rect.x1 - rect.x0, 0, 0, rect.y1 - rect.y0};
}

int32_t TruncateToInt(double v) {
  constexpr double kLimit = 1 << 30;
  // Only NaN differs from itself. It would pass both limit tests below and reach the cast, which
  // is undefined for it.
  if (!(v == v)) return 0;
  // The limits are tested before the cast because converting a double outside the int32_t range is
  // undefined. 3e9 gives 1073741824, while -2.7 passes both tests and gives -2.
  if (v >= kLimit) return 1 << 30;
  if (v <= -kLimit) return -(1 << 30);
  return static_cast<int32_t>(v);
}

void MakeNormalRect(ZRect* out, int x0, int y0, int x1, int y1) {
  *out = ZRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

namespace {

// Frees a tree of child sets without recursion: the members' own sets are taken out and freed
// in turn, so no depth of nesting can exhaust the stack.
void FreeShapeTree(ZShapeSet* root) {
  std::vector<ZShapeSet*> pending{root};
  while (!pending.empty()) {
    ZShapeSet* set = pending.back();
    pending.pop_back();
    ForEachShape(set->m_shapes, [&](ZShape* s) {
      if (s->m_childSet) {
        pending.push_back(s->m_childSet);
        // The member lets go of its set here, because its destructor runs Clear and would
        // otherwise free the same set a second time.
        s->m_childSet = nullptr;
        s->m_ownership &= ~kOwnsChildSet;
      }
    });
    delete set;
  }
}

ZShapePoints* NewPointArray() {
  ZShapePoints* points = new (std::nothrow) ZShapePoints();
  if (points) points->growthStep = 10;
  return points;
}

// Same capacity, same points, same count.
ZShapePoints* CopyPointArray(const ZShapePoints& source) {
  ZShapePoints* copy = NewPointArray();
  if (!copy) return nullptr;
  copy->growthStep = source.growthStep;
  if (source.capacity > 0) {
    if (!copy->Reset(source.capacity)) {
      delete copy;
      return nullptr;
    }
    std::memcpy(copy->items, source.items, sizeof(ZShape_Point_Type) * static_cast<size_t>(source.count));
    // The raw copy goes round the array's own Add, so the count has to be set by hand.
    copy->count = source.count;
  }
  return copy;
}

double AxisLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

}  // namespace

ZShape::ZShape() { Reset(); }

void ZShape::Delete(ZShape* shape) { delete shape; }

ZShape* ZShape::NewCopy(const ZShape& source) {
  ZShape* copy = new (std::nothrow) ZShape();
  if (copy) copy->CopyFrom(source);
  return copy;
}

void ZShape::Reset() {
  m_selected = m_underEdit = 0;
  m_savedFrame = ZShapeFrame{};
  m_linkHighlight = 0;
  m_type = kShapeLine;
  m_id = m_kind = 0;
  // The pointers are overwritten, not freed, so calling this on a shape that still owns data would
  // leak it; Clear frees first.
  m_secondText = m_firstText = nullptr;
  m_frame = ZShapeFrame{};
  m_style = kShapeOutline;
  m_ownership = m_shade = 0;
  m_lineColour = 0;
  m_lineStyle = kLineSolid;
  m_linePattern = 0;
  m_dashLastBit = 0;
  m_width = 0;
  m_fillColour = 0xFFFFFF;
  m_reserved = 0;
  m_buffer = nullptr;
  m_childSet = nullptr;
  m_bufferLength = 0;
  m_points = m_secondPoints = nullptr;
  m_startLink = m_endLink = ZShapeLink{};
  m_reservedTail = ZShapeReserved{};
}

// Frees only the buffer and the child set, the two that exclude each other; points and texts stay.
void ZShape::FreeData() {
  delete[] m_buffer;
  m_buffer = nullptr;
  m_bufferLength = 0;
  if (m_childSet) FreeShapeTree(m_childSet);
  m_childSet = nullptr;
  m_ownership &= ~(kOwnsBuffer | kOwnsChildSet);
}

void ZShape::Clear() {
  FreeData();
  delete m_points;
  delete m_secondPoints;
  delete m_firstText;
  delete m_secondText;
  // Reset comes last because it nulls the pointers just deleted, which makes a second Clear, such
  // as the destructor's, harmless.
  Reset();
}

int ZShape::Setup(int32_t type, const ZShapeFrame& frame) {
  Clear();
  SetType(type);
  // Stored after Clear, which zeroes m_frame; the argument must therefore not refer to this
  // shape's own m_frame.
  m_frame = frame;
  return 1;
}

void ZShape::SetType(int32_t type) {
  m_type = type;
  // The class is ORed into the style, so bits of an earlier type would mix in: box (1) over line
  // (2) would read as 3, the ellipse. Setup therefore clears the style first.
  auto addClass = [&](int32_t c) { m_style |= static_cast<uint32_t>(c) << kShapeClassShift; };
  switch (type) {
    case kShapePointMarker: addClass(kClassPointMarker); break;
    case kShapeLine: addClass(kClassLine); break;
    case kShapeEllipse: addClass(kClassEllipse); break;
    case kShapePath:
      addClass(kClassBox);
      EnsurePoints();
      break;
    case kShapeGroup:
      addClass(kClassBox);
      // This replaces any set already held, so setting the group type again on a group discards
      // its members.
      MakeGroup();
      break;
    case kShapePolyline:
    case kShapeCurve:
      // These types have class 0, which ORing cannot produce, so the old class bits are masked
      // off.
      m_style &= ~kShapeClassMask;
      m_ownership |= kPointsEditable;
      EnsurePoints();
      break;
    default: addClass(kClassBox); break;  // 2 and the box-like 0, 8, 9
  }
}

// The old buffer or child set goes even when n is 0 or negative. The new bytes start at zero, and
// a failed allocation leaves the length at 0.
void ZShape::SetBuffer(int32_t n) {
  FreeData();
  if (n <= 0) return;
  m_buffer = new (std::nothrow) uint8_t[static_cast<size_t>(n)]();
  if (!m_buffer) return;
  m_ownership |= kOwnsBuffer;
  m_bufferLength = n;
}

void ZShape::MakeGroup() {
  FreeData();
  m_childSet = new (std::nothrow) ZShapeSet();
  if (m_childSet) m_ownership |= kOwnsChildSet;
}

void ZShape::EnsurePoints() {
  if (!m_points) m_points = NewPointArray();
  if (m_points) m_ownership |= kOwnsPoints;
}

void ZShape::EnsureSecondPoints() {
  if (!m_secondPoints) m_secondPoints = NewPointArray();
  if (m_secondPoints) m_ownership |= kOwnsSecondPoints;
}

void ZShape::SetText(const ZStr& text) {
  if (!m_firstText) m_firstText = new (std::nothrow) ZStr();
  if (!m_firstText) return;
  m_ownership |= kHasFirstText;
  text.CopyTo(*m_firstText);
}

// With m_ownership 0x15 (buffer, points, editable) but only points held, the result is 0x14: the
// editable bit is kept and the buffer bit drops out.
uint32_t ZShape::EffectiveOwnership() const {
  uint32_t bits = m_ownership & ~kOwnedObjectBits;
  if (m_buffer) bits |= kOwnsBuffer;
  if (m_childSet) bits |= kOwnsChildSet;
  if (m_points) bits |= kOwnsPoints;
  if (m_secondPoints) bits |= kOwnsSecondPoints;
  if (m_firstText) bits |= kHasFirstText;
  if (m_secondText) bits |= kHasSecondText;
  return bits;
}

// The outline, fill and class flags in m_style are not part of what is copied, nor are type, frame
// and points.
void ZShape::CopyStyle(const ZShape& source, ZShape* target) {
  target->m_kind = source.m_kind;
  // The target keeps its upper bits: 0x35 with a source of 0x1A becomes 0x3A.
  target->m_shade = (target->m_shade & ~kShadeStyleBits) | (source.m_shade & kShadeStyleBits);
  target->m_lineColour = source.m_lineColour;
  target->m_lineStyle = source.m_lineStyle;
  target->m_linePattern = source.m_linePattern;
  target->m_width = source.m_width;
  target->m_fillColour = source.m_fillColour;
  target->m_reserved = source.m_reserved;
  target->m_startLink = source.m_startLink;
  target->m_endLink = source.m_endLink;
  target->m_reservedTail = source.m_reservedTail;
  target->m_dashLastBit = source.m_dashLastBit;
}

void ZShape::CopyFrom(const ZShape& source) { CopyFromAtDepth(source, 0); }

void ZShape::CopyFromAtDepth(const ZShape& source, int depth) {
  // Copying onto itself must stop here, since Clear would destroy the source.
  if (&source == this) return;
  // m_savedFrame is not copied and stays zero, so the copy needs its own saved frame before it is
  // resized.
  Clear();
  m_selected = source.m_selected;
  m_underEdit = source.m_underEdit;
  m_id = source.m_id;
  m_frame = source.m_frame;
  m_ownership = source.m_ownership & ~kOwnedObjectBits;
  CopyStyle(source, this);
  m_shade = source.m_shade;
  SetType(source.m_type);
  // SetType adds a class; a copy keeps the source's flags exactly.
  m_style = source.m_style;

  if (source.m_points) {
    // SetType may already have made an empty array for this type; it is freed before the pointer
    // is replaced.
    delete m_points;
    m_points = CopyPointArray(*source.m_points);
  }
  if (source.m_secondPoints) {
    delete m_secondPoints;
    m_secondPoints = CopyPointArray(*source.m_secondPoints);
  }
  if (source.m_childSet) {
    // A group already got its set from SetType; only another type holding a set needs one made
    // here.
    if (!m_childSet) MakeGroup();
    if (m_childSet) {
      m_childSet->m_nextId = source.m_childSet->m_nextId;
      CopyShapeListAtDepth(&m_childSet->m_shapes, source.m_childSet->m_shapes, 1, false, true,
                           depth + 1);
    }
  } else if (source.m_buffer && source.m_bufferLength > 0) {
    SetBuffer(source.m_bufferLength);
    if (m_buffer) std::memcpy(m_buffer, source.m_buffer, static_cast<size_t>(m_bufferLength));
  }
  if (source.m_firstText) {
    m_firstText = new (std::nothrow) ZStr();
    if (m_firstText) source.m_firstText->CopyTo(*m_firstText);
  }
  if (source.m_secondText) {
    m_secondText = new (std::nothrow) ZStr();
    if (m_secondText) source.m_secondText->CopyTo(*m_secondText);
  }
  // Recomputed at the end because the pointers were assigned directly and any of the allocations
  // may have failed.
  m_ownership = EffectiveOwnership();
}

void ZShape::ConvertToPointShape(int32_t type) {
  if (type == m_type) return;
  SetType(type);
  EnsurePoints();
  if (!m_points) return;
  // The frame is left alone, so the fractions (0, 0) and (1, 1) fall on the line's ends: origin
  // (10, 20) with ax = 30 and by = -5 gives (10, 20) and (40, 15).
  m_points->Add(ZShape_Point_Type{0, 0, kPointLine, 0, 1.0});
  m_points->Add(ZShape_Point_Type{1, 1, kPointLine, 0, 1.0});
}

// An edit can change the bounding box that all stored fractions refer to, so the points go
// absolute, are edited, and are normalised to the new box. Appending (20, 5) to points (0, 0) and
// (1, 1) in a 10 x 10 frame at the origin gives a 20 x 10 frame and points (0, 0), (0.5, 1), (1,
// 0.5).
void ZShape::EditPoint(int mode, int32_t index, double x, double y) {
  if (!m_points) return;
  ZShapePoints& points = *m_points;
  auto* p = static_cast<ZShape_Point_Type*>(points.items);
  for (int32_t i = 0; i < points.count; ++i) {
    p[i].x = m_frame.x + m_frame.ax * p[i].x;
    p[i].y = m_frame.y + m_frame.by * p[i].y;
  }
  if (mode == 1) {
    points.InsertFirst(ZShape_Point_Type{x, y, kPointLine, 0, 1.0});
  } else if (mode == 2) {
    // The index is 1-based. One beyond the count moves nothing, but the frame is still rebuilt.
    if (ZShape_Point_Type* target = points.At(index); target && index <= points.count) {
      target->x = x;
      target->y = y;
    }
  } else {
    points.Add(ZShape_Point_Type{x, y, kPointLine, 0, 1.0});
  }
  // Inserting or appending can move the storage, so the earlier pointer must not be used again.
  p = static_cast<ZShape_Point_Type*>(points.items);
  if (points.count == 0) return;
  double minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (int32_t i = 1; i < points.count; ++i) {
    minX = std::min(minX, p[i].x);
    maxX = std::max(maxX, p[i].x);
    minY = std::min(minY, p[i].y);
    maxY = std::max(maxY, p[i].y);
  }
  // The new extents are never negative; a line that ran leftwards now keeps its direction in the
  // order of its points.
  m_frame = ZShapeFrame{minX, minY, maxX - minX, 0, 0, maxY - minY};
  const double w = AxisLength(m_frame.ax, m_frame.ay);
  const double h = AxisLength(m_frame.bx, m_frame.by);
  // A zero extent keeps the points on the origin's line: 0 on that axis.
  for (int32_t i = 0; i < points.count; ++i) {
    p[i].x = w != 0 ? (p[i].x - m_frame.x) / w : 0;
    p[i].y = h != 0 ? (p[i].y - m_frame.y) / h : 0;
  }
}

namespace {

// A point of the array at its absolute place: origin + (dx x, dy y); (0, 0) without one.
void AbsolutePoint(const ZShapeFrame& f, const ZShape_Point_Type* p, double* x, double* y) {
  *x = p ? f.x + f.ax * p->x : 0;
  *y = p ? f.y + f.by * p->y : 0;
}

}  // namespace

void ZShape::GetFirstPoint(double* x, double* y) const {
  if (m_points) {
    // An array that exists but is empty gives (0, 0), not the frame's origin.
    AbsolutePoint(m_frame, m_points->count > 0 ? m_points->At(1) : nullptr, x, y);
    return;
  }
  *x = m_frame.x;
  *y = m_frame.y;
}

void ZShape::GetLastPoint(double* x, double* y) const {
  if (m_points) {
    AbsolutePoint(m_frame, m_points->count > 0 ? m_points->At(m_points->count) : nullptr, x, y);
    return;
  }
  *x = m_frame.x + m_frame.ax + m_frame.bx;
  *y = m_frame.y + m_frame.ay + m_frame.by;
}

void ZShape::ResizeFrame(int handle, const ZRealRect& reference, const ZRealRect& drag, double fx,
                         double fy) {
  // Per handle: the anchor of each axis (0 none, 1 reference's near edge, 2 its far edge) and
  // when the drag has crossed it.
  struct Rule {
    int anchorX, anchorY;
  };
  // Indexed by handle, with row 0 a filler. Handle 1 fixes both far edges; handle 5 scales only
  // the y axis, about its far edge.
  static constexpr Rule kRules[9] = {{0, 0}, {2, 2}, {1, 1}, {1, 2}, {2, 1},
                                     {0, 2}, {0, 1}, {2, 0}, {1, 0}};
  if (handle < 1 || handle > 8) return;
  const Rule rule = kRules[handle];
  // Starting from the saved frame keeps repeated calls during one drag from multiplying their
  // factors.
  const ZRealRect saved = m_savedFrame.Corners();
  double nx0 = saved.x0, nx1 = saved.x1, ny0 = saved.y0, ny1 = saved.y1;
  // An anchor on the far edge mirrors when the drag runs forward past it, on the near edge
  // when it runs backward.
  auto scaleAxis = [](int anchor, double nearRef, double farRef, double drag0, double drag1,
                      double factor, double* v0, double* v1) {
    if (anchor == 0) return;
    const double a = anchor == 1 ? nearRef : farRef;
    // The factor comes in without the mirroring, which is added here as a sign. With the near edge
    // at 0 and factor 1.5, an extent 20 to 40 becomes 30 to 60, or -30 to -60 once crossed.
    const bool crossed = anchor == 1 ? drag0 > drag1 : drag0 < drag1;
    const double f = crossed ? -factor : factor;
    *v0 = a + f * (*v0 - a);
    *v1 = a + f * (*v1 - a);
  };
  scaleAxis(rule.anchorX, reference.x0, reference.x1, drag.x0, drag.x1, fx, &nx0, &nx1);
  scaleAxis(rule.anchorY, reference.y0, reference.y1, drag.y0, drag.y1, fy, &ny0, &ny1);
  m_frame = ZShapeFrame{nx0, ny0, nx1 - nx0, 0, 0, ny1 - ny0};
}

void ZShape::ResizeByHandle(int handle, const ZRealRect& reference, const ZRealRect& drag,
                            double fx, double fy) {
  ResizeFrame(handle, reference, drag, fx, fy);
  if (m_childSet) {
    // Members use the same absolute coordinates as the group, so the same reference and factors
    // apply to them directly. Each scales from its own m_savedFrame, which must be set beforehand
    // too.
    ForEachShapeDeep(m_childSet->m_shapes,
                     [&](ZShape* s) { s->ResizeFrame(handle, reference, drag, fx, fy); });
  }
}
