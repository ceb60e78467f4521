// PCX, written here: 1 bit, 1 bit in 2 to 4 planes, 2 and 4 bits packed, 8 bits with the
// 256-colour palette at the end of the file, and 8 bits in 3 or 4 planes (the fourth, alpha,
// dropped). Written run-length coded: 1 bit in one plane, 4 bits in four planes with the
// header palette, 8 bits with the palette at the end, 24 bits in three planes.
#include "imagekit/codec_internal.h"

namespace imagekit::detail {
namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kTrailerSize = 769;  // 0x0C and 256 RGB triples

// The run-length coded bytes of the file as one stream of scanline bytes.
class RunStream {
 public:
  // The object keeps its place between calls, so a run that crosses the end of a scanline goes on
  // in the next Fill. The bytes are borrowed and must outlive it.
  explicit RunStream(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  // Fills `out`; false when the data ends first.
  bool Fill(uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (m_left == 0) {
        if (m_at >= m_bytes.size()) return false;
        const uint8_t b = m_bytes[m_at++];
        // Two set top bits mark a count in the low six bits, with the value in the next byte: C5
        // 07 stands for five bytes of 07. Other bytes stand for themselves.
        if ((b & 0xC0) == 0xC0) {
          if (m_at >= m_bytes.size()) return false;
          m_left = b & 0x3F;
          m_value = m_bytes[m_at++];
          if (m_left == 0) {
            // Cancels the loop's increment so that the same output byte is tried again. At i = 0
            // the unsigned value wraps and comes back to 0.
            --i;  // a run of nothing
            continue;
          }
        } else {
          m_left = 1;
          m_value = b;
        }
      }
      out[i] = m_value;
      --m_left;
    }
    return true;
  }

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_at = 0;
  // Copies of m_value still to be delivered; at 0 the next code is read.
  int m_left = 0;
  uint8_t m_value = 0;
};

// Codes one line for RunStream to read back. Three bytes of 07 become C3 07, and a single 05 stays
// as it is. A single C5 must become C1 C5, or it would be read as a count. Runs stop at 63, the
// most that six bits hold.
void PutRuns(std::vector<uint8_t>& out, const uint8_t* line, size_t n) {
  for (size_t i = 0; i < n;) {
    size_t run = 1;
    while (i + run < n && run < 63 && line[i + run] == line[i]) ++run;
    if (run > 1 || (line[i] & 0xC0) == 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
    out.push_back(line[i]);
    i += run;
  }
}

}  // namespace

Result DecodePcx(DecodeJob& job) {
  const std::span<const uint8_t> d = job.data;
  if (d.size() < kHeaderSize || d[0] != 0x0A || d[2] > 1) return Result::kBadData;
  const int bpp = d[3], planes = d[65];
  const int xmin = Le16(&d[4]), ymin = Le16(&d[6]), xmax = Le16(&d[8]), ymax = Le16(&d[10]);
  const size_t lineBytes = Le16(&d[66]);
  if (xmax < xmin || ymax < ymin) return Result::kBadData;
  // The corners are inclusive, so 0 to 639 is 640 pixels.
  const int width = xmax - xmin + 1, height = ymax - ymin + 1;
  if (!SizeAllowed(width, height)) return Result::kTooLarge;

  // The kit has no 2-bit images, so 2 bits packed and 2 to 4 single-bit planes are widened to 4
  // bits.
  int bits = 0;
  if (bpp == 1 && planes == 1) bits = 1;
  else if ((bpp == 1 && planes >= 2 && planes <= 4) || ((bpp == 2 || bpp == 4) && planes == 1)) bits = 4;
  else if (bpp == 8 && planes == 1) bits = 8;
  else if (bpp == 8 && (planes == 3 || planes == 4)) bits = 24;
  else return Result::kBadData;
  // A plane's line may be longer than the pixels need, but not shorter: 10 pixels at 1 bit need 2
  // bytes. The row loops below index the line on the strength of this test.
  if (lineBytes * 8 < static_cast<size_t>(width) * static_cast<size_t>(bpp)) return Result::kBadData;

  std::span<const uint8_t> body = d.subspan(kHeaderSize);
  std::vector<PaletteEntry> palette;
  const uint8_t* header = &d[16];
  if (bits == 8) {
    // The palette is found by its distance from the end of the file. The size test comes first so
    // that the index cannot wrap and the palette cannot overlap the header.
    const bool trailer = d.size() >= kHeaderSize + kTrailerSize && d[d.size() - kTrailerSize] == 0x0C;
    if (trailer) {
      // The palette is cut off so that its bytes cannot be decoded as pixels.
      body = d.subspan(kHeaderSize, d.size() - kHeaderSize - kTrailerSize);
      const uint8_t* p = &d[d.size() - kTrailerSize + 1];
      for (int i = 0; i < 256; ++i) palette.push_back(PaletteEntry{p[3 * i + 2], p[3 * i + 1], p[3 * i], 0});
    } else {
      palette = GreyPalette(8);
    }
  } else if (bits < 24) {
    for (int i = 0; i < 16; ++i)
      palette.push_back(PaletteEntry{header[3 * i + 2], header[3 * i + 1], header[3 * i], 0});
    // A 1-bit file with no colours in its header is black and white.
    if (bits == 1 && palette[0] == PaletteEntry{} && palette[1] == PaletteEntry{}) palette = GreyPalette(1);
  }
  // The planes of a row follow one another, each lineBytes long.
  const size_t scanline = lineBytes * static_cast<size_t>(planes);
  const uint64_t total = static_cast<uint64_t>(scanline) * static_cast<uint64_t>(height);
  // Two bytes make at most 63 bytes of scanline: less data cannot fill the image.
  const uint64_t available = d[2] == 1 ? body.size() / 2 * 63 + (body.size() & 1) : body.size();
  // Refuses short data before pixels are allocated. For uncoded data it also keeps the memcpy
  // below within the body; coded data can still run out, which Fill reports.
  if (available < total) return Result::kBadData;

  Result failure = Result::kOk;
  uint8_t* out = job.StartPixels(width, height, bits, palette, &failure);
  if (!out) return failure;
  const size_t stride = StrideOf(bits, width);
  std::vector<uint8_t> line(scanline);
  RunStream runs(body);
  size_t rawAt = 0;
  for (int y = 0; y < height; ++y) {
    if (d[2] == 1) {
      if (!runs.Fill(line.data(), scanline)) return Result::kBadData;
    } else {
      std::memcpy(line.data(), body.data() + rawAt, scanline);
      rawAt += scanline;
    }
    uint8_t* row = out + stride * static_cast<size_t>(height - 1 - y);
    if (bits == 1 || (bits == 8 && planes == 1)) {
      // Copies just the bytes that hold pixels, since lineBytes comes from the file and may exceed
      // the output stride.
      std::memcpy(row, line.data(), (static_cast<size_t>(width) * static_cast<size_t>(bits) + 7) / 8);
      // Clears the bits after the last pixel. At width 10, FF00 shifted right by 2 has the low
      // byte C0, which keeps the two leftmost bits.
      if (bits == 1 && width % 8) row[width / 8] &= static_cast<uint8_t>(0xFF00 >> (width % 8));
    } else if (bits == 4 && planes == 1) {
      for (int x = 0; x < width; ++x) {
        // Four 2-bit pixels share a byte, leftmost in the top bits: the shifts are 6, 4, 2 and 0.
        const int v = bpp == 4 ? IndexAt(line.data(), 4, x) : (line[static_cast<size_t>(x) / 4] >> (6 - 2 * (x & 3))) & 3;
        SetIndexAt(row, 4, x, v);
      }
    } else if (bits == 4) {
      for (int x = 0; x < width; ++x) {
        int v = 0;
        // Plane p supplies bit p of the index, so bits 1, 0, 1 from planes 0, 1 and 2 give 5.
        for (int p = 0; p < planes; ++p) v |= IndexAt(line.data() + lineBytes * static_cast<size_t>(p), 1, x) << p;
        SetIndexAt(row, 4, x, v);
      }
    } else {
      for (int x = 0; x < width; ++x) {
        // The planes are red, green and blue in that order. A fourth is part of the scanline and
        // so is read past, but not used.
        row[3 * x + 2] = line[static_cast<size_t>(x)];
        row[3 * x + 1] = line[lineBytes + static_cast<size_t>(x)];
        row[3 * x] = line[2 * lineBytes + static_cast<size_t>(x)];
      }
    }
  }
  return Result::kOk;
}

// Builds the file in memory and writes it in one call. Rows go from top to bottom, and within a
// row plane by plane, the order in which DecodePcx reads them.
Result EncodePcx(const ImageView& view, const Writer& write) {
  const int planes = view.bits == 4 ? 4 : view.bits == 24 ? 3 : 1;
  const int bpp = view.bits == 8 || view.bits == 24 ? 8 : 1;
  // Rounds a plane's line up to an even number of bytes: 17 pixels take 4 bytes at 1 bit and 18 at
  // 8 bits.
  const size_t lineBytes = (static_cast<size_t>(view.width) * static_cast<size_t>(bpp) + 15) / 16 * 2;
  const std::vector<PaletteEntry> palette = FullPalette(view);
  std::vector<uint8_t> out(kHeaderSize, 0);
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = static_cast<uint8_t>(bpp);
  // Stores the last column, not the width, as the lower corner stays 0. A side of 65535 still fits
  // in the two bytes.
  out[8] = static_cast<uint8_t>(view.width - 1);
  out[9] = static_cast<uint8_t>((view.width - 1) >> 8);
  out[10] = static_cast<uint8_t>(view.height - 1);
  out[11] = static_cast<uint8_t>((view.height - 1) >> 8);
  out[12] = out[14] = 72;
  // The header has room for 16 colours, bytes 16 to 63; a 256-colour palette goes after the
  // pixels.
  if (view.bits <= 4)
    for (size_t i = 0; i < palette.size(); ++i) {
      out[16 + 3 * i] = palette[i].red;
      out[17 + 3 * i] = palette[i].green;
      out[18 + 3 * i] = palette[i].blue;
    }
  out[65] = static_cast<uint8_t>(planes);
  out[66] = static_cast<uint8_t>(lineBytes);
  out[67] = static_cast<uint8_t>(lineBytes >> 8);
  out[68] = 1;
  const size_t stride = StrideOf(view.bits, view.width);
  std::vector<uint8_t> line(lineBytes);
  for (int y = 0; y < view.height; ++y) {
    const uint8_t* row = view.pixels + stride * static_cast<size_t>(view.height - 1 - y);
    for (int p = 0; p < planes; ++p) {
      // The line is reused for each plane, so it is cleared to keep the padding after the last
      // pixel at zero.
      std::fill(line.begin(), line.end(), 0);
      for (int x = 0; x < view.width; ++x) {
        // Plane 0 takes byte 2 of the pixel, which is red, and plane 2 takes byte 0, blue. Below 8
        // bits, plane p takes bit p of the index.
        if (view.bits == 24) line[static_cast<size_t>(x)] = row[3 * x + 2 - p];
        else if (view.bits == 8) line[static_cast<size_t>(x)] = row[x];
        else SetIndexAt(line.data(), 1, x, (IndexAt(row, view.bits, x) >> p) & 1);
      }
      // Each plane's line is coded by itself, so no run crosses into the next plane or row.
      PutRuns(out, line.data(), lineBytes);
    }
  }
  // DecodePcx looks for the marker at a fixed distance from the end, so nothing may follow the
  // palette.
  if (view.bits == 8) {
    out.push_back(0x0C);
    for (const PaletteEntry& e : palette) out.insert(out.end(), {e.red, e.green, e.blue});
  }
  return write(out.data(), out.size()) ? Result::kOk : Result::kWriteFailed;
}

}  // namespace imagekit::detail
