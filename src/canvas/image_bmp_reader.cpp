// The own BMP reader, over the file's bytes. Every field of the headers is checked before it
// is used: the sizes against the cap and the bytes present (in 64 bits), the depth and the
// colour count against what a bitmap can hold, the pixel offset against the file. Run-length
// (RLE8, RLE4) and bit-field files are decoded; top-down files are turned the right way up.
#include <algorithm>
#include <cstring>

#include "canvas/image_file_steps.h"
#include "canvas/image_files.h"
#include "graphics/dib.h"
#include "imagekit/image.h"

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

struct BmpLayout {
  int64_t width = 0, height = 0;  // height > 0; the file's sign is in topDown
  bool topDown = false;
  int bits = 0;
  uint32_t compression = kRgb;
  uint32_t masks[3] = {0, 0, 0};
  uint64_t paletteAt = 0, paletteCount = 0, entrySize = 4;
  uint64_t pixelsAt = 0;
};

// One channel of a bit-field pixel, scaled to 8 bits.
uint8_t Channel(uint32_t value, uint32_t mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  int width = 0;
  while (shift + width < 32 && ((mask >> (shift + width)) & 1)) ++width;
  const uint32_t v = (value & mask) >> shift;
  if (width >= 8) return static_cast<uint8_t>(v >> (width - 8));
  return static_cast<uint8_t>(v * 255 / ((1u << width) - 1));
}

int32_t ReadLayout(std::span<const uint8_t> d, BmpLayout* l) {
  if (d.size() < 14 + 4) return kImageIoShortFile;
  if (d[0] != 'B' || d[1] != 'M') return kImageIoCannotDecode;
  l->pixelsAt = Le32(&d[10]);
  const uint64_t headerSize = Le32(&d[14]);
  if (headerSize != 12 && headerSize < 40) return kImageIoCannotDecode;
  if (14 + headerSize > d.size()) return kImageIoShortFile;
  const uint8_t* h = &d[14];
  uint32_t used = 0;
  if (headerSize == 12) {
    l->width = Le16(h + 4);
    l->height = Le16(h + 6);
    l->bits = Le16(h + 10);
    l->entrySize = 3;
  } else {
    l->width = static_cast<int32_t>(Le32(h + 4));
    l->height = static_cast<int32_t>(Le32(h + 8));
    l->bits = Le16(h + 14);
    l->compression = Le32(h + 16);
    used = Le32(h + 32);
  }
  if (l->height < 0) {
    l->topDown = true;
    l->height = -l->height;
  }
  if (l->width <= 0 || l->height == 0) return kImageIoCannotDecode;
  const int b = l->bits;
  if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return kImageIoCannotDecode;
  const uint32_t c = l->compression;
  const bool fields = c == kBitFields || c == kAlphaBitFields;
  if (!(c == kRgb || (c == kRle8 && b == 8) || (c == kRle4 && b == 4) || (fields && (b == 16 || b == 32))))
    return kImageIoCannotDecode;
  if (l->topDown && (c == kRle8 || c == kRle4)) return kImageIoCannotDecode;
  uint64_t tableAt = 14 + headerSize;
  if (fields) {
    // The masks are inside a header of 52 bytes or more, else right after it.
    const uint64_t masksAt = headerSize >= 52 ? 14 + 40 : tableAt;
    if (masksAt + 12 > d.size()) return kImageIoShortFile;
    for (int i = 0; i < 3; ++i) l->masks[i] = Le32(&d[masksAt + 4 * static_cast<uint64_t>(i)]);
    if (headerSize < 52) tableAt += c == kAlphaBitFields ? 16 : 12;
  }
  if (b <= 8) {
    const uint64_t full = uint64_t{1} << b;
    if (used > full) return kImageIoCannotDecode;
    l->paletteCount = headerSize >= 36 && used ? used : full;
    l->paletteAt = tableAt;
    // A colour table cut short by the pixels (or the end of the file) gives what is there.
    const uint64_t end = std::min<uint64_t>(d.size(), std::max(l->pixelsAt, tableAt));
    l->paletteCount = std::min(l->paletteCount, end > tableAt ? (end - tableAt) / l->entrySize : 0);
  }
  if (!imagekit::SizeAllowed(l->width, l->height)) return kImageIoCannotMakeBitmap;
  if (l->pixelsAt < 14 + headerSize) return kImageIoCannotDecode;
  if (l->pixelsAt >= d.size()) return kImageIoShortFile;
  return kImageIoDone;
}

int32_t DecodeRunLength(std::span<const uint8_t> data, const BmpLayout& l, ZDIB* target) {
  const bool four = l.compression == kRle4;
  int64_t x = 0, y = 0;  // y counts stored rows from the bottom
  size_t at = 0;
  auto put = [&](int value) {
    if (x < l.width && y < l.height) {
      uint8_t* row = target->m_pixels + static_cast<size_t>(y) * static_cast<size_t>(target->m_stride);
      if (four) {
        uint8_t& byte = row[x >> 1];
        byte = static_cast<uint8_t>((x & 1) ? (byte & 0xF0) | (value & 0x0F) : (byte & 0x0F) | (value << 4));
      } else {
        row[x] = static_cast<uint8_t>(value);
      }
    }
    ++x;
  };
  while (y < l.height) {
    if (at + 2 > data.size()) return kImageIoShortFile;
    const int count = data[at], code = data[at + 1];
    at += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(four ? (i & 1 ? code & 0x0F : code >> 4) : code);
      continue;
    }
    if (code == 0) {  // end of line
      x = 0;
      ++y;
    } else if (code == 1) {  // end of bitmap
      break;
    } else if (code == 2) {  // move
      if (at + 2 > data.size()) return kImageIoShortFile;
      x += data[at];
      y += data[at + 1];
      at += 2;
    } else {  // a literal run, padded to a 16-bit boundary
      const size_t bytes = four ? (static_cast<size_t>(code) + 1) / 2 : static_cast<size_t>(code);
      const size_t padded = (bytes + 1) & ~size_t{1};
      if (at + bytes > data.size()) return kImageIoShortFile;
      for (int i = 0; i < code; ++i) {
        const uint8_t b = data[at + (four ? static_cast<size_t>(i) / 2 : static_cast<size_t>(i))];
        put(four ? (i & 1 ? b & 0x0F : b >> 4) : b);
      }
      at += std::min(padded, data.size() - at);
    }
  }
  return kImageIoDone;
}

}  // namespace

int32_t DecodeBmpBytes(std::span<const uint8_t> d, ZDIB* target) {
  BmpLayout l;
  const int32_t layout = ReadLayout(d, &l);
  if (layout != kImageIoDone) return layout;
  const bool runs = l.compression == kRle8 || l.compression == kRle4;
  const bool fields = l.compression == kBitFields || l.compression == kAlphaBitFields;
  const uint64_t fileStride = (static_cast<uint64_t>(l.width) * static_cast<uint64_t>(l.bits) + 31) / 32 * 4;
  // Raw rows are all there before anything is made.
  if (!runs && fileStride * static_cast<uint64_t>(l.height) > d.size() - l.pixelsAt) return kImageIoShortFile;

  std::vector<RGBQUAD> palette;
  for (uint64_t i = 0; i < l.paletteCount; ++i) {
    const uint8_t* p = &d[l.paletteAt + i * l.entrySize];
    palette.push_back(RGBQUAD{p[0], p[1], p[2], 0});
  }
  const int bits = fields ? 24 : l.bits;
  const int width = static_cast<int>(l.width), height = static_cast<int>(l.height);
  int32_t status = kImageIoDone;
  uint8_t* pixels = MakeTargetBitmap(target, bits, width, height, palette.data(), static_cast<int>(palette.size()),
                                     kImageIoCannotMakePixels, &status);
  if (!pixels) return status;
  const std::span<const uint8_t> data = d.subspan(static_cast<size_t>(l.pixelsAt));
  if (runs) return DecodeRunLength(data, l, target);
  const size_t stride = static_cast<size_t>(target->m_stride);
  for (int i = 0; i < height; ++i) {
    const uint8_t* in = data.data() + fileStride * static_cast<uint64_t>(i);
    uint8_t* row = pixels + stride * static_cast<size_t>(l.topDown ? height - 1 - i : i);
    if (!fields) {
      std::memcpy(row, in, stride);
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const uint32_t v = l.bits == 16 ? Le16(in + 2 * x) : Le32(in + 4 * x);
      row[3 * x] = Channel(v, l.masks[2]);
      row[3 * x + 1] = Channel(v, l.masks[1]);
      row[3 * x + 2] = Channel(v, l.masks[0]);
    }
  }
  return kImageIoDone;
}
