// The container of the shapes of one drawing (the line layer's shapes, a group's members): list
// order is drawing order and stream order. Ids come from the set when a shape is added through
// it; shapes read or copied keep theirs. The stream and the shape file are in shape_stream.h.
#pragma once

#include <cstdint>

#include "canvas/shape.h"
#include "foundation/containers.h"

class ZMemFile;
class ZDC;
struct ZShapeView;

using ZShapeList = ZList<ZShape>;

class ZShapeSet {
 public:
  ZShapeSet() = default;
  virtual ~ZShapeSet();
  ZShapeSet(const ZShapeSet&) = delete;
  ZShapeSet& operator=(const ZShapeSet&) = delete;

  // Takes a heap shape: gives it the next id and appends it; false for none.
  bool Add(ZShape* shape);
  // Gives the caller's shape the next id and appends a copy of it; true when appended.
  static bool AddCopy(ZShape* shape, ZShapeSet* set);
  // Deletes every shape; next id 1.
  void Clear();

  void MoveBy(double dx, double dy, bool selectedOnly);
  void SaveFrames(bool selectedOnly);
  void ResizeSelected(int handle, const ZRealRect& reference, double fx, double fy,
                      const ZRealRect& drag);
  // Union of the selected shapes' normalised boxes; (0, 0, 0, 0) when none is selected.
  void GetSelectedBounds(ZRealRect* out) const;
  // The selected shapes, taken out in list order, become the members of a new group appended
  // with the frame (x0, y0)-(x1, y1). None when nothing is selected (nothing changes) or when
  // the group would nest deeper than kMaxGroupDepth.
  static ZShape* GroupSelected(double x0, double y0, double x1, double y1, ZShapeSet* set);
  // The first selected group gives its members back to the set (ids unchanged) and goes.
  void UngroupFirstSelected();

  // Stream (shape_stream.cpp): every shape (or every selected one) and the end record; the
  // bytes written. Reading appends shapes, each selected, until the end record, the end of the
  // stream or damage, and returns the bytes of the shapes appended.
  int32_t Write(ZMemFile* stream, double originX, double originY, bool selectedOnly) const;
  int32_t Read(ZMemFile* stream, double originX, double originY, int32_t version);
  // The shape file: a 12-byte header and the stream (layout in shape_stream.h).
  static int32_t SaveToFile(const ZStr& path, const ZShapeSet& set);
  static int32_t LoadFromFile(const ZStr& path, ZShapeSet* set);

  // Drawing and hit testing (shape_draw.cpp, shape_hit_test.cpp).
  void Draw(ZDC* dc, const ZShapeView& view) const;
  double HitTest(double xScale, double yScale, double unit, double zoom, int32_t x, int32_t y,
                 int32_t originX, int32_t originY) const;

  int32_t Count() const { return m_shapes.Count(); }
  ZShape* At(int32_t position) const { return m_shapes.GetAt(position); }

  ZShapeList m_shapes;
  int32_t m_nextId = 1;
};

// Unless appending, empties the target; then appends copies of the source's shapes from the
// 1-based first position on (below 1 counts as 1), ids unchanged; with deselect every shape of
// the target is deselected afterwards.
void CopyShapeList(ZShapeList* target, const ZShapeList& source, int32_t first, bool append,
                   bool deselect);
// The same for a list `depth` group levels down; nothing is copied below kMaxGroupDepth.
void CopyShapeListAtDepth(ZShapeList* target, const ZShapeList& source, int32_t first,
                          bool append, bool deselect, int depth);

// Calls visit(shape) for every shape of the list and, in groups, every member, down to
// kMaxGroupDepth levels.
template <class Visit>
void ForEachShapeDeep(const ZShapeList& list, Visit&& visit, int depth = 0) {
  if (depth > kMaxGroupDepth) return;
  for (ZListNode* n = list.first; n; n = n->next) {
    ZShape* s = static_cast<ZShape*>(n->element);
    visit(s);
    if (ZShapeSet* child = s->ChildSet()) ForEachShapeDeep(child->m_shapes, visit, depth + 1);
  }
}

// Calls visit(shape) for every shape at the top of the list.
template <class Visit>
void ForEachShape(const ZShapeList& list, Visit&& visit) {
  for (ZListNode* n = list.first; n; n = n->next) visit(static_cast<ZShape*>(n->element));
}
