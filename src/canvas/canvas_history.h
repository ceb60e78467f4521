// ZVarItem_ZADIB, the canvas's image history record (type id 3): a copy of a rectangle of
// every plane, pasted back at its place (a region) or replacing the whole image, size included
// (so that crops and resizes undo), with the layer and the layout parity it was taken under.
// The canvas keeps two lists of them in step: the undo list holds each step's pixels before,
// the redo list the same rectangle after.
#pragma once

#include <cstdint>

#include "canvas/image_planes.h"
#include "toolkit/undo.h"

class ZVarItem_ZADIB : public ZVarItem {
 public:
  ZVarItem_ZADIB() = default;
  int32_t GetTypeId() const override { return kVarItemImage; }

  // A record of the source's rectangle pushed onto the list (reading outside the source gives
  // its edge pixels). False, with nothing pushed, when the copy could not be made.
  static bool Make(ZUndoHistory* list, const ZADIB& source, int x0, int y0, int x1, int y1,
                   bool region, uint8_t continued, int parity, int layer);

  ZADIB m_image{false};
  int32_t m_x0 = 0;
  int32_t m_y0 = 0;
  int32_t m_x1 = 0;
  int32_t m_y1 = 0;
  uint8_t m_region = 1;
  int32_t m_layer = 0;
  int32_t m_parity = 0;
};
