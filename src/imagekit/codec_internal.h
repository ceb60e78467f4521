// What the format codecs share: the decode job with its one way to get pixels (size cap, store
// or own block), a bounds-checked reader over the input, little- and big-endian helpers, and
// the per-format entry points that codec.cpp dispatches to.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "imagekit/codec.h"

namespace imagekit::detail {

struct DecodeJob {
  std::span<const uint8_t> data;
  Image* image = nullptr;
  PixelStore* store = nullptr;

  // Checks the size against the cap, then gets zeroed pixels (from the store when there is
  // one) and gives the image its geometry and palette (padded with black, or cut, to 1 << bits
  // entries). Null with `*failure` set when the size is refused or memory is short.
  uint8_t* StartPixels(int width, int height, int bits, std::span<const PaletteEntry> palette,
                       Result* failure);
};

// A grey ramp (i, i, i) of 1 << bits entries scaled to 0..255.
std::vector<PaletteEntry> GreyPalette(int bits);

// The view's palette as 1 << bits entries: missing ones black, a missing palette grey.
std::vector<PaletteEntry> FullPalette(const ImageView& view);

// Fits a view the encoders accept: a kit depth, a size within the cap, pixels present.
bool ViewIsValid(const ImageView& view);

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

// The pixel value at x of a row of 1, 4 or 8 bits.
inline int IndexAt(const uint8_t* row, int bits, int x) {
  switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default: return row[x];
  }
}
inline void SetIndexAt(uint8_t* row, int bits, int x, int value) {
  switch (bits) {
    case 1: {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      row[x >> 3] = static_cast<uint8_t>(value & 1 ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      break;
    }
    case 4:
      row[x >> 1] = static_cast<uint8_t>((x & 1) ? (row[x >> 1] & 0xF0) | (value & 0x0F)
                                                 : (row[x >> 1] & 0x0F) | (value << 4));
      break;
    default: row[x] = static_cast<uint8_t>(value);
  }
}

// The format codecs.
Result DecodePng(DecodeJob& job);
Result EncodePng(const ImageView& view, const Writer& write);
Result DecodeGif(DecodeJob& job);
Result EncodeGif(const ImageView& view, const Writer& write);
Result DecodeTiff(DecodeJob& job);
Result EncodeTiff(const ImageView& view, const Writer& write);
Result DecodeIco(DecodeJob& job);
Result EncodeIco(const ImageView& view, const Writer& write);
Result DecodeTga(DecodeJob& job);
Result EncodeTga(const ImageView& view, const Writer& write);
Result DecodePcx(DecodeJob& job);
Result EncodePcx(const ImageView& view, const Writer& write);
Result DecodeJpeg2000(DecodeJob& job);
Result EncodeJpeg2000(const ImageView& view, const Writer& write);
Result EncodeBmp(const ImageView& view, const Writer& write);

}  // namespace imagekit::detail
