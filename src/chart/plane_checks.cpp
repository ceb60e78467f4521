// Size checks of the image planes a chart file brings.
#include <cstring>

#include "chart/chart_file_format.h"
#include "graphics/dib.h"

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The casts to uint32_t come before the shifts because a byte of 0x80 or more shifted by 24 would
// not fit a signed int.
uint32_t LoadBE32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

}  // namespace

// Both sides must be even because a bead covers 2 x 2 units; a width of 201 would cut the last
// bead column in half.
bool IsChartPlaneSize(int32_t width, int32_t height) {
  return width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0 && width <= kMaxChartUnits &&
         height <= kMaxChartUnits;
}

bool ReadPngSize(std::span<const uint8_t> bytes, int32_t* width, int32_t* height) {
  // Signature, then the IHDR chunk: length 13, "IHDR", width and height big-endian.
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kPngSignature, 8) != 0 ||
      LoadBE32(bytes.data() + 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
    return false;
  const uint32_t w = LoadBE32(bytes.data() + 16);
  const uint32_t h = LoadBE32(bytes.data() + 20);
  // A larger value would turn negative in the casts below. Zero still passes here, and
  // IsChartPlaneSize is the check that refuses it.
  if (w > INT32_MAX || h > INT32_MAX) return false;
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
  return true;
}

bool PlaneFitsImage(const ZDIB& plane, const ZDIB& image) {
  return plane.HasPixels() && image.HasPixels() && plane.m_width == image.m_width &&
         plane.m_height == image.m_height;
}
