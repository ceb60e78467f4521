#include "canvas/image_clipboard.h"

#include <cstring>

namespace {

constexpr uint8_t kTags[kPlaneCount] = {kImageBlockTagColour, kImageBlockTagPlane1, kImageBlockTagPlane2};

uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int32_t ReadLe32Signed(const uint8_t* p) { return static_cast<int32_t>(ReadLe32(p)); }

// The size a packed DIB at `at` claims, read before anything is allocated for it. False when
// its header is cut short or its size is not positive or exceeds the canvas's limit.
bool ClaimedSizeAcceptable(const uint8_t* at, const uint8_t* end) {
  if (end - at < 40) return false;
  const int64_t w = ReadLe32Signed(at + 4), h = ReadLe32Signed(at + 8);
  return w > 0 && h > 0 && w * h <= kMaxCanvasPixels;
}

// A plane of this depth holds the block's values without changing them: plane 0 by colour (any
// palette depth or true colour into true colour), planes 1 and 2 only at their own depth.
bool DepthFits(int plane, int bits, const ZImageHolder& holder) {
  if (plane == 0) {
    if (bits == holder.m_colourDepth) return true;
    return holder.m_colourDepth >= 24 && bits != 16;
  }
  return bits == (plane == 1 ? holder.m_plane1Depth : holder.m_plane2Depth);
}

}  // namespace

std::vector<uint8_t> BuildImageClipboardBlock(const ZStr& formatName, uint32_t background,
                                              const ZADIB& image) {
  const size_t n = static_cast<size_t>(formatName.Length());
  size_t size = n + 8;
  for (int i = 0; i < kPlaneCount; ++i)
    if (const ZDIB* p = image.PixelPlane(i)) size += static_cast<size_t>(p->PackedSize());
  std::vector<uint8_t> block(size, 0);
  if (n) std::memcpy(block.data(), formatName.Buffer(), n);
  uint8_t* at = block.data() + n + 1;
  for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(background >> (8 * k));
  ZByteCursor cursor{at + 4, block.data() + block.size()};
  for (int i = 0; i < kPlaneCount; ++i) {
    const ZDIB* p = image.PixelPlane(i);
    if (!p) continue;
    *cursor.at++ = kTags[i];
    p->WritePacked(&cursor);
  }
  return block;
}

ZImageBlockResult ReadImageClipboardBlock(const uint8_t* bytes, size_t size,
                                          const ZStr& formatName, const ZImageHolder& holder,
                                          uint32_t* transparent, ZADIB* image) {
  image->FreePlanes();
  const size_t n = static_cast<size_t>(formatName.Length());
  if (!bytes || size < n + 5 || (n && std::memcmp(bytes, formatName.Buffer(), n) != 0) || bytes[n] != 0)
    return ZImageBlockResult::kNotImageBlock;
  const uint32_t colour = ReadLe32(bytes + n + 1);
  image->AllocPlanes(holder.m_mask);
  const uint8_t* at = bytes + n + 5;
  const uint8_t* end = bytes + size;
  ZSize size0;
  auto refuse = [&] {
    image->FreePlanes();
    return ZImageBlockResult::kRefused;
  };
  for (int i = 0; i < kPlaneCount; ++i) {
    if (at >= end || *at != kTags[i]) continue;
    ZDIB* plane = image->Plane(i);
    if (!plane) break;  // a section the holder has no plane for ends the block
    ++at;
    if (!ClaimedSizeAcceptable(at, end)) return refuse();
    ZByteCursor cursor{const_cast<uint8_t*>(at), end};
    if (!plane->ReadPacked(&cursor)) return refuse();
    at = cursor.at;
    if (!DepthFits(i, plane->m_bits, holder)) return refuse();
    const ZSize s{plane->m_width, plane->m_height};
    if (i == 0) size0 = s;
    else if (s.w != size0.w || s.h != size0.h) return refuse();
  }
  if (!image->HasColourPixels()) return refuse();
  *transparent = colour;
  return ZImageBlockResult::kRead;
}
