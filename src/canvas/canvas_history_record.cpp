/*
 * Builds the history record outside the list: the pixels are copied first, so a failed copy frees
 * the record with the list untouched, and a filled record is released to Push.
 */
#include "canvas/canvas_history.h"

#include <memory>

bool ZVarItem_ZADIB::Make(ZUndoHistory* list, const ZADIB& source, int x0, int y0, int x1,
                          int y1, bool region, uint8_t continued, int parity, int layer) {
  if (!list) return false;
  auto record = std::make_unique<ZVarItem_ZADIB>();
  if (!record->m_image.ExtractRect(source, ZRect{x0, y0, x1, y1})) return false;
  record->m_continued = continued;
  record->m_x0 = x0;
  record->m_y0 = y0;
  record->m_x1 = x1;
  record->m_y1 = y1;
  record->m_region = region ? 1 : 0;
  record->m_parity = parity;
  record->m_layer = layer;
  return list->Push(record.release());
}
