// The shape set's walks: adding, copying, moving, resizing, bounds, grouping.
#include "canvas/shape_set.h"

#include <algorithm>
#include <new>

ZShapeSet::~ZShapeSet() = default;

bool ZShapeSet::Add(ZShape* shape) {
  if (!shape) return false;
  // The number is used up even when the list refuses the shape. On false the shape is not deleted
  // here and stays with the caller.
  shape->m_id = m_nextId++;
  return m_shapes.Add(shape) != nullptr;
}

bool ZShapeSet::AddCopy(ZShape* shape, ZShapeSet* set) {
  if (!shape || !set) return false;
  // The source takes the new id before it is copied, so source and copy carry the same one.
  shape->m_id = set->m_nextId++;
  ZShape* copy = ZShape::NewCopy(*shape);
  if (!copy) return false;
  if (!set->m_shapes.Add(copy)) {
    delete copy;
    return false;
  }
  return true;
}

void ZShapeSet::Clear() {
  m_shapes.Clear();
  m_nextId = 1;
}

void CopyShapeListAtDepth(ZShapeList* target, const ZShapeList& source, int32_t first,
                          bool append, bool deselect, int depth) {
  // Without append the target is emptied before the source is read, so the two must be different
  // lists.
  if (!append) target->Clear();
  if (depth <= kMaxGroupDepth) {
    int32_t position = 0;
    // Positions count from 1, and anything lower means the start; 3 skips two shapes.
    const int32_t from = std::max(first, 1);
    for (ZListNode* n = source.first; n; n = n->next) {
      if (++position < from) continue;
      ZShape* copy = new (std::nothrow) ZShape();
      // A failure ends the copying but keeps the copies made so far, so a caller that needs them
      // all has to compare counts.
      if (!copy) break;
      copy->CopyFromAtDepth(*static_cast<const ZShape*>(n->element), depth);
      if (!target->Add(copy)) {
        delete copy;
        break;
      }
    }
  }
  // This covers the whole target, including shapes that were there before an append.
  if (deselect) ForEachShape(*target, [](ZShape* s) { s->m_selected = 0; });
}

void CopyShapeList(ZShapeList* target, const ZShapeList& source, int32_t first, bool append,
                   bool deselect) {
  CopyShapeListAtDepth(target, source, first, append, deselect, 0);
}

void ZShapeSet::MoveBy(double dx, double dy, bool selectedOnly) {
  ForEachShape(m_shapes, [&](ZShape* s) {
    if (selectedOnly && !s->m_selected) return;
    s->m_frame.x += dx;
    s->m_frame.y += dy;
    if (s->m_childSet) {
      // Members hold absolute frames, not offsets from the group, so they have to move with it
      // whatever their own selection says.
      ForEachShapeDeep(s->m_childSet->m_shapes, [&](ZShape* m) {
        m->m_frame.x += dx;
        m->m_frame.y += dy;
      }, 1);
    }
  });
}

void ZShapeSet::SaveFrames(bool selectedOnly) {
  ForEachShape(m_shapes, [&](ZShape* s) {
    if (!selectedOnly || s->m_selected) s->m_savedFrame = s->m_frame;
    // Members' frames are saved even when the group itself is passed over as unselected.
    if (s->m_childSet) {
      ForEachShapeDeep(s->m_childSet->m_shapes, [](ZShape* m) { m->m_savedFrame = m->m_frame; }, 1);
    }
  });
}

void ZShapeSet::ResizeSelected(int handle, const ZRealRect& reference, double fx, double fy,
                               const ZRealRect& drag) {
  ForEachShape(m_shapes, [&](ZShape* s) {
    if (s->m_selected) s->ResizeByHandle(handle, reference, drag, fx, fy);
  });
}

void ZShapeSet::GetSelectedBounds(ZRealRect* out) const {
  bool any = false;
  ZRealRect u;
  ForEachShape(m_shapes, [&](ZShape* s) {
    if (!s->m_selected) return;
    const ZRealRect c = s->m_frame.Corners();
    // Extents can be negative, so the corners are put in order before they are merged.
    const ZRealRect box{std::min(c.x0, c.x1), std::min(c.y0, c.y1), std::max(c.x0, c.x1),
                        std::max(c.y0, c.y1)};
    // The first box starts the union; starting from an empty rectangle would pull in the origin,
    // turning 5 to 12 into 0 to 12.
    if (!any) {
      u = box;
      any = true;
      return;
    }
    u.x0 = std::min(u.x0, box.x0);
    u.y0 = std::min(u.y0, box.y0);
    u.x1 = std::max(u.x1, box.x1);
    u.y1 = std::max(u.y1, box.y1);
  });
  *out = any ? u : ZRealRect{};
}

namespace {

// Group levels below a shape: 0 for a shape that is no group.
int GroupDepth(const ZShape& shape, int depth = 0) {
  // A group whose members include a group of plain shapes gives 2.
  if (!shape.m_childSet || depth > kMaxGroupDepth) return 0;
  int deepest = 0;
  ForEachShape(shape.m_childSet->m_shapes,
               [&](ZShape* m) { deepest = std::max(deepest, GroupDepth(*m, depth + 1)); });
  return deepest + 1;
}

}  // namespace

ZShape* ZShapeSet::GroupSelected(double x0, double y0, double x1, double y1, ZShapeSet* set) {
  if (!set || set->Count() == 0) return nullptr;
  int deepest = 0;
  bool anySelected = false;
  ForEachShape(set->m_shapes, [&](ZShape* s) {
    if (!s->m_selected) return;
    anySelected = true;
    deepest = std::max(deepest, GroupDepth(*s));
  });
  // The new group adds one level above the deepest selected shape. Refusing here, before anything
  // is moved, leaves the set as it was.
  if (!anySelected || deepest + 1 > kMaxGroupDepth) return nullptr;

  ZShape* group = new (std::nothrow) ZShape();
  if (!group) return nullptr;
  group->Setup(kShapeGroup, ZShapeFrame{x0, y0, x1 - x0, 0, 0, y1 - y0});
  ZShapeSet* members = group->m_childSet;
  if (!members || !set->Add(group)) {
    delete group;
    return nullptr;
  }
  for (ZListNode* n = set->m_shapes.first; n;) {
    // Fetched before the node can be unlinked from the list being walked.
    ZListNode* next = n->next;
    auto* s = static_cast<ZShape*>(n->element);
    // The new group is already in this list and must not become its own member.
    if (s != group && s->m_selected) {
      set->m_shapes.Unlink(n);
      s->m_selected = s->m_underEdit = 0;
      // Members are numbered afresh by the group's own counter.
      members->Add(s);
    }
    n = next;
  }
  return group;
}

void ZShapeSet::UngroupFirstSelected() {
  for (ZListNode* n = m_shapes.first; n; n = n->next) {
    auto* group = static_cast<ZShape*>(n->element);
    if (!group->m_selected || group->m_type != kShapeGroup) continue;
    if (ZShapeSet* members = group->m_childSet) {
      // Taking the first member each time keeps their order; they go to the end of the set with
      // their ids and absolute frames unchanged. The group has to be emptied before it is removed
      // below.
      while (ZListNode* m = members->m_shapes.first) {
        auto* s = static_cast<ZShape*>(m->element);
        members->m_shapes.Unlink(m);
        s->m_selected = s->m_underEdit = 0;
        m_shapes.Add(s);
      }
    }
    m_shapes.Remove(n, true);
    return;
  }
}
