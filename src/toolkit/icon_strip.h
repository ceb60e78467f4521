// ZIconStrip, the icon cells of menus and toolbars: numbered slots (from 1) each holding a
// bitmap resource cut into a grid of cells. A cell at (row, column) keeps its image inside a
// one-pixel margin and its mask in the cell to its right; it is drawn masked (the mask with
// SRCERASE, then the image with SRCINVERT), so the image's white and the mask's white leave the
// background as it was.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/palette.h"

class ZDC;

struct ZIconCellSet {
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  ZBitmap bitmap;
  uint16_t cellOffset = 1;
};

class ZIconStrip {
 public:
  explicit ZIconStrip(int32_t slots = 0);
  ~ZIconStrip();

  // Empties the strip and makes room for `slots` slots; false when the memory runs out.
  bool SetSlotCount(int32_t slots);
  // Loads the bitmap resource into the slot with square cells of `cellSize`; a strip loaded
  // before in that slot goes. False when the slot is outside 1..slot count, the memory runs out
  // or the resource is missing (the slot then holds cells without a bitmap).
  bool LoadStrip(const char* resourceName, int32_t slot, int32_t cellSize);
  // Draws one cell at (x, y); column and row are 1-based, 0 counting as 1. Nothing for a slot
  // outside 1..slot count, an empty slot, or a cell outside the slot's bitmap.
  void DrawCell(int32_t slot, int32_t row, ZDC* dc, int32_t column, int x, int y);
  // Releases every bitmap and the slots.
  void Clear();

  int32_t SlotCount() const { return m_slotCount; }
  const ZIconCellSet* Slot(int32_t slot) const;

  ZIconStrip(const ZIconStrip&) = delete;
  ZIconStrip& operator=(const ZIconStrip&) = delete;

 private:
  int32_t m_slotCount = 0;
  std::unique_ptr<std::unique_ptr<ZIconCellSet>[]> m_slots;
};
