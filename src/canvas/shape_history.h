// ZVarItem_ZShapeSet, the line layer's history record (type id 4): deselected copies of shapes
// with the mode the layer applies them in (0 the whole set as it was, 1 shapes that were
// appended) and the layer they belong to. The canvas keeps them in its undo and redo lists
// beside the image records.
#pragma once

#include <cstdint>

#include "canvas/shape_set.h"
#include "toolkit/undo.h"

class ZVarItem_ZShapeSet : public ZVarItem {
 public:
  ZVarItem_ZShapeSet() = default;
  int32_t GetTypeId() const override { return kVarItemShapes; }

  ZShapeSet m_shapes;
  int32_t m_mode = 0;
  int32_t m_layer = 0;
};

// A record holding deselected copies of all the set's shapes, pushed onto the list; the push's
// result (false, nothing pushed, when the record cannot be made).
bool PushShapeSetUndo(ZUndoHistory* list, const ZShapeSet& set, int32_t mode, bool continued,
                      int32_t layer);
