// TGA, written here: colour-mapped, true-colour and grey images, raw or run-length coded
// (types 1, 2, 3, 9, 10, 11), either origin and either direction. Written uncompressed with
// the bottom-left origin: palette images as type 1 with 8-bit indices, colour as type 2.
#include "imagekit/codec_internal.h"

namespace imagekit::detail {
namespace {

// A colour of 15, 16, 24 or 32 bits as stored (blue first), alpha dropped.
PaletteEntry ColourOf(const uint8_t* p, int bytes) {
  if (bytes == 2) {
    const int v = p[0] | (p[1] << 8);
    auto five = [](int c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
    return PaletteEntry{five(v & 31), five((v >> 5) & 31), five((v >> 10) & 31), 0};
  }
  return PaletteEntry{p[0], p[1], p[2], 0};
}

// The pixel stream of the file, raw or in packets, one pixel of `size` bytes at a time.
class PixelStream {
 public:
  PixelStream(std::span<const uint8_t> bytes, int size, bool packed)
      : m_bytes(bytes), m_size(static_cast<size_t>(size)), m_packed(packed) {}
  // The next pixel's bytes; null when the data ends first.
  const uint8_t* Next() {
    if (!m_packed) return Take();
    if (m_left == 0) {
      if (m_at >= m_bytes.size()) return nullptr;
      const uint8_t header = m_bytes[m_at++];
      m_left = (header & 0x7F) + 1;
      m_run = (header & 0x80) != 0;
      if (m_run && !(m_repeat = Take())) return nullptr;
    }
    --m_left;
    return m_run ? m_repeat : Take();
  }

 private:
  const uint8_t* Take() {
    if (m_size > m_bytes.size() - m_at) return nullptr;
    const uint8_t* p = m_bytes.data() + m_at;
    m_at += m_size;
    return p;
  }
  std::span<const uint8_t> m_bytes;
  size_t m_size;
  bool m_packed;
  size_t m_at = 0;
  int m_left = 0;
  bool m_run = false;
  const uint8_t* m_repeat = nullptr;
};

}  // namespace

Result DecodeTga(DecodeJob& job) {
  const std::span<const uint8_t> d = job.data;
  if (d.size() < 18) return Result::kBadData;
  const int idLength = d[0], mapType = d[1], type = d[2];
  const int mapFirst = Le16(&d[3]), mapLength = Le16(&d[5]), mapBits = d[7];
  const int width = Le16(&d[12]), height = Le16(&d[14]), depth = d[16], descriptor = d[17];
  const int kind = type & 7;  // 1 mapped, 2 colour, 3 grey; 8 marks run-length coding
  if ((type != kind && type != kind + 8) || kind < 1 || kind > 3 || mapType > 1)
    return Result::kBadData;
  if (width == 0 || height == 0) return Result::kBadData;
  if (!SizeAllowed(width, height)) return Result::kTooLarge;

  size_t at = 18 + static_cast<size_t>(idLength);
  std::vector<PaletteEntry> palette;
  if (mapType == 1) {
    if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) return Result::kBadData;
    const size_t entry = static_cast<size_t>((mapBits + 7) / 8);
    if (at > d.size() || entry * static_cast<size_t>(mapLength) > d.size() - at) return Result::kBadData;
    if (kind == 1) {
      palette.resize(256);
      for (int i = 0; i < mapLength && mapFirst + i < 256; ++i)
        palette[static_cast<size_t>(mapFirst + i)] = ColourOf(&d[at + entry * static_cast<size_t>(i)], static_cast<int>(entry));
    }
    at += entry * static_cast<size_t>(mapLength);
  } else if (kind == 1) {
    return Result::kBadData;
  }
  int bits = 24;
  if (kind == 1) {
    if (depth != 8) return Result::kBadData;
    bits = 8;
  } else if (kind == 3) {
    if (depth != 8 && depth != 16) return Result::kBadData;  // 16: grey and alpha
    bits = 8;
    palette = GreyPalette(8);
  } else if (depth != 15 && depth != 16 && depth != 24 && depth != 32) {
    return Result::kBadData;
  }
  if (at > d.size()) return Result::kBadData;
  const size_t pixelBytes = static_cast<size_t>((depth + 7) / 8);
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  const std::span<const uint8_t> body = d.subspan(at);
  // The fewest bytes the pixels can take: raw, or one packet of 128 pixels per header byte
  // and one pixel value.
  const uint64_t least = type > 8 ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
  if (body.size() < least) return Result::kBadData;

  Result failure = Result::kOk;
  uint8_t* out = job.StartPixels(width, height, bits, palette, &failure);
  if (!out) return failure;
  const size_t stride = StrideOf(bits, width);
  const bool topOrigin = (descriptor & 0x20) != 0, rightToLeft = (descriptor & 0x10) != 0;
  PixelStream stream(body, static_cast<int>(pixelBytes), type > 8);
  for (int r = 0; r < height; ++r) {
    uint8_t* row = out + stride * static_cast<size_t>(topOrigin ? height - 1 - r : r);
    for (int i = 0; i < width; ++i) {
      const uint8_t* p = stream.Next();
      if (!p) return Result::kBadData;
      const int x = rightToLeft ? width - 1 - i : i;
      if (bits == 8) {
        row[x] = p[0];
      } else {
        const PaletteEntry c = ColourOf(p, static_cast<int>(pixelBytes));
        row[3 * x] = c.blue;
        row[3 * x + 1] = c.green;
        row[3 * x + 2] = c.red;
      }
    }
  }
  return Result::kOk;
}

Result EncodeTga(const ImageView& view, const Writer& write) {
  const bool mapped = view.bits < 24;
  const std::vector<PaletteEntry> palette = FullPalette(view);
  std::vector<uint8_t> out;
  out.insert(out.end(), {0, static_cast<uint8_t>(mapped ? 1 : 0), static_cast<uint8_t>(mapped ? 1 : 2)});
  PutLe16(out, 0);
  PutLe16(out, static_cast<uint32_t>(palette.size()));
  out.push_back(mapped ? 24 : 0);
  PutLe32(out, 0);  // origin
  PutLe16(out, static_cast<uint32_t>(view.width));
  PutLe16(out, static_cast<uint32_t>(view.height));
  out.push_back(mapped ? 8 : 24);
  out.push_back(0);  // bottom-left origin: the rows go out in the kit's order
  for (const PaletteEntry& e : palette) out.insert(out.end(), {e.blue, e.green, e.red});
  if (!write(out.data(), out.size())) return Result::kWriteFailed;
  const size_t stride = StrideOf(view.bits, view.width);
  std::vector<uint8_t> row(static_cast<size_t>(view.width) * (mapped ? 1 : 3));
  for (int r = 0; r < view.height; ++r) {
    const uint8_t* in = view.pixels + stride * static_cast<size_t>(r);
    if (mapped)
      for (int x = 0; x < view.width; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>(IndexAt(in, view.bits, x));
    else
      std::memcpy(row.data(), in, row.size());
    if (!write(row.data(), row.size())) return Result::kWriteFailed;
  }
  return Result::kOk;
}

}  // namespace imagekit::detail
