// Colour tables: distinct colours of an image, nearest colours, mapping an image or a table to a
// table, duplicates, and the allowed colours of a palette.
#include <algorithm>
#include <memory>
#include <vector>

#include "canvas/image_filters.h"
#include "canvas/pixel_rows.h"
#include "graphics/dib.h"

namespace {

// Results of FindNearestColor per distinct colour. The search is deterministic, so a remembered
// answer is the answer; a slot holds the last colour that hashed to it.
class NearestCache {
 public:
  // Only the pointer is kept, so the table must outlive the cache and stay unchanged while it is
  // used; remembered answers are never refreshed.
  explicit NearestCache(const ZColTable* table) : m_table(table) {}
  COLORREF Nearest(COLORREF colour) {
    const uint32_t key = colour & 0xFFFFFF;
    // The 32-bit product wraps and its top 14 bits pick the slot, so the result is always within 0
    // to 16383. Key 1, for example, lands in slot 10125.
    const size_t slot = (key * 2654435761u) >> (32 - kBits);
    // Keys are stored plus one because 0 means an empty slot. Without that, black (key 0) would
    // match an unused slot and skip the search.
    if (m_keys[slot] != key + 1) {
      COLORREF found = 0;
      FindNearestColor(key, &found, m_table);
      m_keys[slot] = key + 1;
      m_values[slot] = found;
    }
    return m_values[slot];
  }

 private:
  static constexpr int kBits = 14;
  const ZColTable* m_table;
  std::unique_ptr<uint32_t[]> m_keys{new uint32_t[size_t{1} << kBits]()};
  std::unique_ptr<COLORREF[]> m_values{new COLORREF[size_t{1} << kBits]()};
};

}  // namespace

// Returns a position counted from 1, leaving 0 to mean that there is no table or it is empty; the
// colour is then 0 as well.
int FindNearestColor(COLORREF colour, COLORREF* out, const ZColTable* table) {
  if (!table || table->count <= 0) {
    if (out) *out = 0;
    return 0;
  }
  const ZColTableItem* items = static_cast<const ZColTableItem*>(table->items);
  int32_t best = 999999;
  int index = 0;
  for (int32_t i = 0; i < table->count; ++i) {
    const int32_t d = ColourDistance2(colour, items[i].colour);
    // The strict comparison lets the earliest entry win a tie, so the order of the table affects
    // the result.
    if (d < best) {
      best = d;
      index = i + 1;
    }
  }
  if (out) *out = items[index - 1].colour;
  return index;
}

// Greedy: each pixel is compared with the colours accepted so far, including those already in the
// table on entry, so the result depends on the scan order.
bool ZImageFilter_PickCol::PickColors(ZColTable* table, ZImageFilter* filter, const ZDIB* image) {
  if (!image || !image->HasPixels()) {
    if (filter) filter->m_error = 1;
    return false;
  }
  if (!table) return false;
  if (filter) filter->SendBegin();
  const int w = image->m_width, h = image->m_height;
  std::vector<COLORREF> line(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    ReadRowColours(*image, y, 0, w, line.data());
    for (COLORREF c : line) {
      // Farther than 80 from every colour: the squared distance above 80 squared.
      bool add = table->count == 0;
      if (!add) {
        const ZColTableItem* items = static_cast<const ZColTableItem*>(table->items);
        int32_t nearest = 0x7FFFFFFF;
        // The search stops at the first entry within reach, as one is enough to reject the pixel.
        // A squared distance of exactly 6400 counts as near, so that colour is not added.
        for (int32_t i = 0; i < table->count && nearest > 6400; ++i)
          nearest = std::min(nearest, ColourDistance2(c, items[i].colour));
        add = nearest > 6400;
      }
      if (add) table->AddColour(c);
    }
    if (filter && y % 20 == 0) filter->SendProgress(100 * y / h);
  }
  if (filter) filter->SendEnd();
  return true;
}

// A null or empty table is not an error here: FindNearestColor then yields 0, and every pixel is
// written as black.
bool ZImageFilter_ReplaceC::MapToTable(ZImageFilter* filter, ZDIB* target, const ZDIB* source,
                                       const ZColTable* table) {
  if (!target || !source || !target->HasPixels() || !source->HasPixels()) {
    if (filter) filter->m_error = 1;
    return false;
  }
  if (filter) filter->SendBegin();
  NearestCache cache(table);
  const int w = source->m_width, h = source->m_height;
  std::vector<COLORREF> line(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    ReadRowColours(*source, y, 0, w, line.data());
    for (int x = 0; x < w; ++x) target->SetPixel24(x, y, cache.Nearest(line[static_cast<size_t>(x)]));
    if (filter && y % 20 == 0) filter->SendProgress(100 * y / h);
  }
  if (filter) filter->SendEnd();
  return true;
}

// Rewrites the entries in place and keeps their number, so different colours may end up equal;
// RemoveDuplicates can merge them afterwards.
bool ZImageFilter_ReplaceC::MapTable(ZColTable* table, const ZColTable* allowed) {
  if (!table) return true;
  ZColTableItem* items = static_cast<ZColTableItem*>(table->items);
  for (int32_t i = 0; i < table->count; ++i) {
    COLORREF nearest = 0;
    FindNearestColor(items[i].colour, &nearest, allowed);
    items[i].colour = nearest;
  }
  return true;
}

bool ZColTable::RemoveDuplicates() {
  // A plain RGB colour has a zero high byte, so this mark cannot be confused with white, 0xFFFFFF.
  constexpr COLORREF kMarked = 0xFFFFFFFF;
  ZColTableItem* list = static_cast<ZColTableItem*>(items);
  for (int32_t i = 0; i < count; ++i) {
    if (list[i].colour == kMarked) continue;
    for (int32_t j = i + 1; j < count; ++j)
      if (ColourDistance2(list[i].colour, list[j].colour) < 1) list[j].colour = kMarked;
  }
  // Closes the gaps in order: A, B, A, C becomes A, B, C with a count of 3. Since kept never
  // passes i, no entry is overwritten before it is read.
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i)
    if (list[i].colour != kMarked) list[kept++] = list[i];
  count = kept;
  return true;
}

bool CollectPaletteColors(ZColTable* table, const ZDIB* colours, const ZDIB* kinds) {
  if (!table) return true;
  table->Clear();
  table->AddColour(0xFFFFFF);
  if (!colours) return true;
  const bool haveKinds = kinds && kinds->HasPixels();
  for (int x = 0; x < colours->m_width; ++x)
    for (int y = 0; y < colours->m_height; ++y) {
      const COLORREF c = colours->GetColor(x, y);
      // Without a usable kinds image every pixel counts as kind 0, so none is excluded.
      const uint32_t kind = haveKinds ? kinds->GetPixel(x, y) : 0;
      // White is left out here because it was already put in at the start, whether or not the
      // image contains it.
      if (kind != 3 && c != 0xFFFFFF) table->AddColour(c);
    }
  return true;
}
