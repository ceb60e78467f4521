/*
 * Snapshots a whole shape set into one undo record; copying stops silently at a shape that fails,
 * so the counts are compared before the record goes to the list.
 */
#include "canvas/shape_history.h"

#include <memory>
#include <new>

bool PushShapeSetUndo(ZUndoHistory* list, const ZShapeSet& set, int32_t mode, bool continued,
                      int32_t layer) {
  if (!list) return false;
  std::unique_ptr<ZVarItem_ZShapeSet> record(new (std::nothrow) ZVarItem_ZShapeSet());
  if (!record) return false;
  CopyShapeList(&record->m_shapes.m_shapes, set.m_shapes, 1, false, true);
  if (record->m_shapes.Count() != set.Count()) return false;  // a copy could not be made
  record->m_mode = mode;
  record->m_layer = layer;
  record->m_continued = continued ? 1 : 0;
  return list->Push(record.release());
}
