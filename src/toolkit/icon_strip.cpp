/*
 * Draws single icons out of bitmaps cut into square cells. SetSlotCount must make room before
 * LoadStrip can fill a slot, and it empties the strip first, so changing the count drops the
 * bitmaps loaded so far. DrawCell turns a row and column into pixel rectangles for the image and
 * its mask and passes both to the slot's bitmap.
 */
#include "toolkit/icon_strip.h"

#include <new>

#include "graphics/device_context.h"

ZIconStrip::ZIconStrip(int32_t slots) { SetSlotCount(slots); }

ZIconStrip::~ZIconStrip() { Clear(); }

void ZIconStrip::Clear() {
  // Each cell set's bitmap leaves any DC that still holds it as it goes.
  m_slots.reset();
  m_slotCount = 0;
}

bool ZIconStrip::SetSlotCount(int32_t slots) {
  Clear();
  if (slots <= 0) return true;
  m_slots.reset(new (std::nothrow) std::unique_ptr<ZIconCellSet>[static_cast<size_t>(slots)]);
  if (!m_slots) return false;
  m_slotCount = slots;
  return true;
}

const ZIconCellSet* ZIconStrip::Slot(int32_t slot) const {
  if (slot < 1 || slot > m_slotCount) return nullptr;
  return m_slots[slot - 1].get();
}

bool ZIconStrip::LoadStrip(const char* resourceName, int32_t slot, int32_t cellSize) {
  if (slot < 1 || slot > m_slotCount) return false;
  std::unique_ptr<ZIconCellSet> cells(new (std::nothrow) ZIconCellSet());
  if (!cells) return false;
  cells->cellWidth = cellSize;
  cells->cellHeight = cellSize;
  const bool loaded = cells->bitmap.LoadResource(resourceName);
  // The strip loaded before in this slot is released here.
  m_slots[slot - 1] = std::move(cells);
  return loaded;
}

void ZIconStrip::DrawCell(int32_t slot, int32_t row, ZDC* dc, int32_t column, int x, int y) {
  ZIconCellSet* cells = slot >= 1 && slot <= m_slotCount ? m_slots[slot - 1].get() : nullptr;
  if (!cells || !cells->bitmap.Handle() || !dc) return;
  if (column == 0) column = 1;
  if (row == 0) row = 1;
  if (column < 1 || row < 1) return;
  const int64_t w = cells->cellWidth;
  const int64_t h = cells->cellHeight;
  if (w < 3 || h < 3) return;
  // With cells of 16 and the offset 1, column 2 of row 1 gives left 17, right 30, top 1 and bottom
  // 14, a 14 by 14 image; its mask runs from 33 to 46. The 64-bit sums cannot overflow before the
  // bounds check below.
  const int64_t left = cells->cellOffset + (column - 1) * w;
  const int64_t top = cells->cellOffset + (row - 1) * h;
  const int64_t right = left + w - 3;
  const int64_t bottom = top + h - 3;
  // The mask lies one cell to the right: both must be inside the bitmap.
  if (right + w >= cells->bitmap.m_width || bottom >= cells->bitmap.m_height) return;
  const int l = static_cast<int>(left), t = static_cast<int>(top);
  const int r = static_cast<int>(right), b = static_cast<int>(bottom), mw = static_cast<int>(w);
  cells->bitmap.DrawMasked(dc, x, y, l, t, r, b, l + mw, t, r + mw, b);
}
