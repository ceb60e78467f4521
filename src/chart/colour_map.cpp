// Colour maps of the data pack and their exact and nearest look-ups.
#include "chart/colour_map.h"

#include <cmath>

#include "canvas/image_files.h"
#include "foundation/doc_pack.h"
#include "foundation/paths.h"

namespace {

constexpr int32_t kPngType = kImageTypePng;

bool ExtractImage(const ZStr& packPath, const char* entry, const ZStr& tempPath, ZDIB* image) {
  uint16_t userValue = 0;
  int32_t code = 0;
  // Both images of a map pass through the same temporary path, so each must be loaded before the
  // next entry is extracted.
  if (!ExtractDocPackEntry(tempPath, &userValue, packPath, ZStr(entry), &code)) return false;
  int32_t status = 0;
  return LoadImageFile(image, tempPath, kPngType, &status);
}

}  // namespace

ZColourMap::ZColourMap() = default;

bool ZColourMap::LoadForPalette(const ZStr& packPath, int paletteType) {
  // Unloading first means that a failure further down leaves the map unloaded, even if one image
  // was already replaced. The cached answers belong to the old images and must go with them.
  m_loaded = 0;
  m_exact.clear();
  m_nearest.clear();
  const char* from = "C11";
  const char* to = "C11B";
  if (paletteType == 2) {
    from = "C21";
    to = "C21B";
  } else if (paletteType == 20) {
    // One entry serves as both images, so an exact match returns the colour itself.
    from = to = "C31";
  } else if (paletteType == 21) {
    from = to = "C41";
  }
  ZTempFile temp;
  if (!temp.Create()) return false;
  if (!ExtractImage(packPath, from, temp.path, &m_from)) return false;
  if (!ExtractImage(packPath, to, temp.path, &m_to)) return false;
  m_columns = m_from.m_width;
  m_rows = m_from.m_height;
  m_loaded = 1;
  return true;
}

bool ZColourMap::MapExact(COLORREF colour, COLORREF* out) {
  if (!m_loaded) {
    if (out) *out = colour;
    return false;
  }
  auto known = m_exact.find(colour);
  if (known == m_exact.end()) {
    // A miss is cached as well, with found false, so an unmapped colour costs one full scan only.
    Found f{false, 0, {}};
    // The break below leaves just the inner loop; testing f.found here stops the rows too and
    // keeps the first match.
    for (int y = 0; y < m_rows && !f.found; ++y)
      for (int x = 0; x < m_columns; ++x)
        if (m_from.GetColor(x, y) == colour) {
          f = Found{true, m_to.GetColor(x, y), ZPoint{x, y}};
          break;
        }
    known = m_exact.emplace(colour, f).first;
  }
  if (known->second.found && out) *out = known->second.colour;
  return known->second.found;
}

bool ZColourMap::MapNearest(COLORREF colour, COLORREF* out, ZPoint* position) {
  if (!m_loaded || m_rows <= 0) {
    if (out) *out = colour;
    return false;
  }
  auto known = m_nearest.find(colour);
  if (known == m_nearest.end()) {
    Found f{true, 0, {}};
    // Above any possible distance, which is at most about 441.7 (255 times the root of 3), so the
    // first pixel examined is always taken.
    double best = 1e10;
    for (int y = 0; y < m_rows; ++y)
      for (int x = 0; x < m_columns; ++x) {
        const COLORREF c = m_to.GetColor(x, y);
        // The byte channels are subtracted as int, so negative differences survive until they are
        // squared.
        const double dr = GetRValue(c) - GetRValue(colour), dg = GetGValue(c) - GetGValue(colour),
                     db = GetBValue(c) - GetBValue(colour);
        const double d = std::sqrt(dr * dr + dg * dg + db * db);
        // Strictly less, so among equally near pixels the earliest in row order stays.
        if (d < best) {
          best = d;
          f.colour = c;
          f.position = ZPoint{x, y};
        }
      }
    known = m_nearest.emplace(colour, f).first;
  }
  if (out) *out = known->second.colour;
  if (position) *position = known->second.position;
  return true;
}
