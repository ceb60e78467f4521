// TIFF through libtiff, first page only. Palette, grey and RGB images of the usual depths are
// read sample by sample so that indices and depths are kept; every other kind (YCbCr, CMYK,
// Lab, separate planes, odd depths) goes through libtiff's RGBA reader in bands of rows.
// Written LZW-compressed: palette images with their colour map, colour as 8-bit RGB.
#include <memory>

#include "imagekit/codec_internal.h"
#include "imagekit/tiff_io.h"

namespace imagekit::detail {
namespace {

// For a file being written, TIFFClose also flushes what is still pending, so the moment the handle
// is released matters in EncodeTiff.
struct CloseTiff {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, CloseTiff>;

// The first four kinds are read as raw samples by ReadSampleRows and ConvertRow; kGeneric goes to
// ReadThroughRgba.
enum class Kind { kPalette, kBilevel, kGrey, kRgb, kGeneric };

struct Layout {
  Kind kind = Kind::kGeneric;
  int width = 0, height = 0;
  // As stored in the file, so sampleBits may differ from the depth of the decoded image, and
  // samples may include extra channels such as alpha.
  int samples = 1, sampleBits = 1;
  // Grey rows are inverted value by value in ConvertRow, while bilevel images keep their bits and
  // get a swapped palette in DecodeTiff.
  bool minIsWhite = false;
};

// One row of raw samples into a row of the kit image.
void ConvertRow(const Layout& l, const uint8_t* in, uint8_t* out) {
  switch (l.kind) {
    case Kind::kPalette:
      // Two-bit indices are spread to four bits. For x = 2 the shift is 6 - 2 * 2 = 2, the third
      // pair from the left in byte 0.
      if (l.sampleBits == 2) {
        for (int x = 0; x < l.width; ++x) SetIndexAt(out, 4, x, (in[x >> 2] >> (6 - 2 * (x & 3))) & 3);
      } else {
        // The packing is the same on both sides, so the row is copied with its length rounded up
        // to bytes: five 4-bit pixels are 20 bits, hence 3 bytes.
        std::memcpy(out, in, (static_cast<size_t>(l.width) * static_cast<size_t>(l.sampleBits) + 7) / 8);
      }
      break;
    case Kind::kBilevel:
      std::memcpy(out, in, (static_cast<size_t>(l.width) + 7) / 8);
      break;
    case Kind::kGrey:
      for (int x = 0; x < l.width; ++x) {
        // Index of the pixel's first sample; any further samples, such as alpha, are stepped over.
        const size_t s = static_cast<size_t>(x) * static_cast<size_t>(l.samples);
        int v = 0;
        switch (l.sampleBits) {
          case 16: v = in[2 * s + 1]; break;  // samples are in machine order: the high byte
          case 8: v = in[s]; break;
          default: {
            // Depths below 8 are unpacked and scaled to 0..255. With 4 bits and one sample, x = 3
            // starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, and a value of 10 becomes 10 * 255 /
            // 15 = 170.
            const size_t bit = s * static_cast<size_t>(l.sampleBits);
            const int max = (1 << l.sampleBits) - 1;
            v = ((in[bit >> 3] >> (8 - l.sampleBits - (bit & 7))) & max) * 255 / max;
          }
        }
        out[x] = static_cast<uint8_t>(l.minIsWhite ? 255 - v : v);
      }
      break;
    case Kind::kRgb:
      for (int x = 0; x < l.width; ++x) {
        const size_t s = static_cast<size_t>(x) * static_cast<size_t>(l.samples);
        // Turns red-first samples into blue-first pixels: c = 0 is red and lands at offset 2.
        // Samples past the third are ignored.
        for (int c = 0; c < 3; ++c)
          out[3 * x + 2 - c] = l.sampleBits == 16 ? in[2 * (s + c) + 1] : in[s + c];
      }
      break;
    case Kind::kGeneric:
      break;
  }
}

// Picks the reading path from the tags. Whatever is not recognised keeps the initial kGeneric, so
// a new combination must be handled in ConvertRow before it is admitted here.
Layout Classify(TIFF* tif, int width, int height) {
  Layout l;
  l.width = width;
  l.height = height;
  uint16_t samples = 1, bits = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
  // Without the tag the meaning of the samples is inferred from their number.
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
    photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  l.samples = samples;
  l.sampleBits = bits;
  // With a single sample per pixel, separate planes and interleaved samples are laid out the same
  // way.
  const bool contig = planar == PLANARCONFIG_CONTIG || samples == 1;
  if (!contig || format != SAMPLEFORMAT_UINT || samples == 0) return l;
  if (photometric == PHOTOMETRIC_PALETTE && samples == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8))
    l.kind = Kind::kPalette;
  else if ((photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16)) {
    l.minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
    // One-bit pixels with extra samples are not packed one bit per pixel, so they are unpacked as
    // grey instead of being copied whole.
    l.kind = bits == 1 && samples == 1 ? Kind::kBilevel : Kind::kGrey;
  } else if (photometric == PHOTOMETRIC_RGB && samples >= 3 && (bits == 8 || bits == 16))
    l.kind = Kind::kRgb;
  return l;
}

// Reads the rows of a palette, grey or RGB image, strip by strip or tile by tile, and hands
// each one to the converter.
Result ReadSampleRows(TIFF* tif, const Layout& l, uint8_t* out, size_t stride) {
  // Bytes in one full row of raw samples, which is also the row pitch of the band that tiles are
  // gathered in.
  const tmsize_t scanline = TIFFScanlineSize(tif);
  if (scanline <= 0) return Result::kBadData;
  if (scanline > kMaxSingleAllocation) return Result::kTooLarge;
  std::vector<uint8_t> row(static_cast<size_t>(scanline));
  // Takes rows counted from the top and places them in the bottom-up image.
  auto emit = [&](int y, const uint8_t* in) { ConvertRow(l, in, out + stride * static_cast<size_t>(l.height - 1 - y)); };
  if (!TIFFIsTiled(tif)) {
    // Rows are asked for in ascending order because compressed strips decode sequentially.
    for (int y = 0; y < l.height; ++y) {
      if (TIFFReadScanline(tif, row.data(), static_cast<uint32_t>(y), 0) < 0) return Result::kBadData;
      emit(y, row.data());
    }
    return Result::kOk;
  }
  uint32_t tileWidth = 0, tileHeight = 0;
  TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
  const tmsize_t tileSize = TIFFTileSize(tif), tileRow = TIFFTileRowSize(tif);
  if (tileWidth == 0 || tileHeight == 0 || tileSize <= 0 || tileRow <= 0) return Result::kBadData;
  const uint64_t bitsPerPixel = static_cast<uint64_t>(l.samples) * static_cast<uint64_t>(l.sampleBits);
  // A tile may be much taller than the image, and only rows that exist need room in the band.
  const uint32_t bandRows = std::min<uint32_t>(tileHeight, static_cast<uint32_t>(l.height));
  // A forged tile size can ask for far more than the small image it belongs to.
  if (tileSize > kMaxSingleAllocation ||
      static_cast<uint64_t>(scanline) * bandRows > static_cast<uint64_t>(kMaxSingleAllocation))
    return Result::kTooLarge;
  std::vector<uint8_t> tile(static_cast<size_t>(tileSize));
  std::vector<uint8_t> band(static_cast<size_t>(scanline) * bandRows);
  // Gathers one line of tiles into whole rows before converting. With a height of 100 and tiles of
  // 64, the first round handles 64 rows and the second 36.
  for (uint32_t top = 0; top < static_cast<uint32_t>(l.height); top += tileHeight) {
    const uint32_t rows = std::min<uint32_t>(tileHeight, static_cast<uint32_t>(l.height) - top);
    for (uint32_t left = 0; left < static_cast<uint32_t>(l.width); left += tileWidth) {
      if (TIFFReadTile(tif, tile.data(), left, top, 0, 0) < 0) return Result::kBadData;
      // Tile widths are multiples of 16, so a tile starts on a byte of the row.
      const size_t at = static_cast<size_t>(left * bitsPerPixel / 8);
      const uint32_t columns = std::min<uint32_t>(tileWidth, static_cast<uint32_t>(l.width) - left);
      // Cuts the padding off the last tile. For 8-bit RGB, width 100 and tiles of 64, the second
      // tile starts at byte 192 and supplies 36 columns, 108 bytes, which ends exactly at the
      // 300-byte scanline.
      const size_t bytes = std::min<size_t>(static_cast<size_t>((columns * bitsPerPixel + 7) / 8), static_cast<size_t>(scanline) - at);
      for (uint32_t r = 0; r < rows; ++r)
        std::memcpy(band.data() + static_cast<size_t>(scanline) * r + at, tile.data() + static_cast<size_t>(tileRow) * r, bytes);
    }
    // Only now are the rows complete, as each tile in the line has supplied its part.
    for (uint32_t r = 0; r < rows; ++r) emit(static_cast<int>(top + r), band.data() + static_cast<size_t>(scanline) * r);
  }
  return Result::kOk;
}

// Everything else libtiff can turn into RGBA, read in bands so that no full 32-bit copy is made.
Result ReadThroughRgba(TIFF* tif, const Layout& l, uint8_t* out, size_t stride) {
  // libtiff expects room for 1024 characters here. The text is not used.
  char message[1024] = {};
  TIFFRGBAImage reader{};
  if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&reader, tif, 0, message)) return Result::kBadData;
  // Makes row 0 of the raster the top row of the band, which the flip below relies on.
  reader.req_orientation = ORIENTATION_TOPLEFT;
  constexpr uint32_t kBand = 64;
  // One band is all that is held at 32 bits: a width of 1000 needs 1000 * 64 * 4 = 256,000 bytes
  // whatever the height.
  std::vector<uint32_t> raster(static_cast<size_t>(l.width) * kBand);
  Result result = Result::kOk;
  for (uint32_t top = 0; top < static_cast<uint32_t>(l.height) && result == Result::kOk; top += kBand) {
    const uint32_t rows = std::min<uint32_t>(kBand, static_cast<uint32_t>(l.height) - top);
    reader.row_offset = static_cast<int>(top);
    reader.col_offset = 0;
    if (!TIFFRGBAImageGet(&reader, raster.data(), static_cast<uint32_t>(l.width), rows)) {
      result = Result::kBadData;
      // Leaves the loop instead of returning, so that TIFFRGBAImageEnd still frees what Begin
      // allocated.
      break;
    }
    for (uint32_t r = 0; r < rows; ++r) {
      uint8_t* row = out + stride * static_cast<size_t>(l.height - 1 - static_cast<int>(top + r));
      const uint32_t* in = raster.data() + static_cast<size_t>(l.width) * r;
      for (int x = 0; x < l.width; ++x) {
        row[3 * x] = static_cast<uint8_t>(TIFFGetB(in[x]));
        row[3 * x + 1] = static_cast<uint8_t>(TIFFGetG(in[x]));
        row[3 * x + 2] = static_cast<uint8_t>(TIFFGetR(in[x]));
      }
    }
  }
  TIFFRGBAImageEnd(&reader);
  return result;
}

}  // namespace

Result DecodeTiff(DecodeJob& job) {
  // Declared before the handle and so destroyed after it, because libtiff keeps a pointer to this
  // object until it is closed.
  TiffMemory memory{job.data, nullptr, 0};
  TiffHandle tif(OpenTiffMemory(&memory, "r"));
  if (!tif) return Result::kBadData;
  uint32_t width = 0, height = 0;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height) ||
      width == 0 || height == 0)
    return Result::kBadData;
  // Comes before the casts to int and before any memory is sized from these values.
  if (!SizeAllowed(width, height)) return Result::kTooLarge;
  const Layout layout = Classify(tif.get(), static_cast<int>(width), static_cast<int>(height));

  int bits = 24;
  std::vector<PaletteEntry> palette;
  if (layout.kind == Kind::kPalette) {
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    // The three arrays belong to libtiff and stay valid only while the handle is open, so the
    // entries are copied out.
    if (!TIFFGetField(tif.get(), TIFFTAG_COLORMAP, &red, &green, &blue)) return Result::kBadData;
    // Map entries have 16 bits and the high byte is kept. The map holds one entry per possible
    // index, such as 4 for 2-bit samples.
    for (int i = 0; i < (1 << layout.sampleBits); ++i)
      palette.push_back(PaletteEntry{static_cast<uint8_t>(blue[i] >> 8), static_cast<uint8_t>(green[i] >> 8),
                                     static_cast<uint8_t>(red[i] >> 8), 0});
    bits = layout.sampleBits == 2 ? 4 : layout.sampleBits;
  } else if (layout.kind == Kind::kBilevel) {
    bits = 1;
    palette = GreyPalette(1);
    // Exchanging the two colours spares inverting every row.
    if (layout.minIsWhite) std::swap(palette[0], palette[1]);
  } else if (layout.kind == Kind::kGrey) {
    bits = 8;
    palette = GreyPalette(8);
  }
  Result failure = Result::kOk;
  uint8_t* out = job.StartPixels(static_cast<int>(width), static_cast<int>(height), bits, palette, &failure);
  if (!out) return failure;
  const size_t stride = StrideOf(bits, static_cast<int>(width));
  return layout.kind == Kind::kGeneric ? ReadThroughRgba(tif.get(), layout, out, stride)
                                       : ReadSampleRows(tif.get(), layout, out, stride);
}

// Builds the complete file in memory and hands it to the writer in a single call. TIFF output goes
// back to fill in offsets, which a writer that only takes bytes in sequence could not follow.
Result EncodeTiff(const ImageView& view, const Writer& write) {
  std::vector<uint8_t> buffer;
  TiffMemory memory{{}, &buffer, 0};
  TiffHandle tif(OpenTiffMemory(&memory, "w"));
  if (!tif) return Result::kNoMemory;
  const bool indexed = view.bits < 24;
  TIFF* t = tif.get();
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(view.width));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(view.height));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(indexed ? view.bits : 8));
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(indexed ? 1 : 3));
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, indexed ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  // The default strip size is worked out from the width and sample layout, so those tags must be
  // set first.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
  std::vector<uint16_t> red, green, blue;
  if (indexed) {
    for (const PaletteEntry& e : FullPalette(view)) {
      // Spreads 0..255 over the full 16 bits: 255 * 257 = 65535, and 0x12 becomes 0x1212.
      // DecodeTiff's shift by 8 gives the same byte back.
      red.push_back(static_cast<uint16_t>(e.red * 257));
      green.push_back(static_cast<uint16_t>(e.green * 257));
      blue.push_back(static_cast<uint16_t>(e.blue * 257));
    }
    // libtiff reads two to the power of BitsPerSample entries from each array, so that tag must
    // already be set and the palette must be full length.
    TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  const size_t stride = StrideOf(view.bits, view.width);
  // libtiff takes a writable row and may alter it, so the caller's pixels are passed as a copy.
  std::vector<uint8_t> row(stride);
  for (int y = 0; y < view.height; ++y) {
    const uint8_t* in = view.pixels + stride * static_cast<size_t>(view.height - 1 - y);
    if (indexed) {
      std::memcpy(row.data(), in, stride);
    } else {
      for (int x = 0; x < view.width; ++x) {
        row[3 * x] = in[3 * x + 2];
        row[3 * x + 1] = in[3 * x + 1];
        row[3 * x + 2] = in[3 * x];
      }
    }
    if (TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) < 0) return Result::kBadData;
  }
  if (!TIFFWriteDirectory(t)) return Result::kBadData;
  // Closing comes before the buffer is used, so that nothing libtiff still holds back is missing
  // from it.
  tif.reset();
  return write(buffer.data(), buffer.size()) ? Result::kOk : Result::kWriteFailed;
}

}  // namespace imagekit::detail
