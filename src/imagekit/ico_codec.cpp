// ICO, written here. Reading takes the largest image of the directory (then the deepest): a
// PNG entry through the PNG codec, a bitmap entry (1, 4, 8, 16, 24 or 32 bits, twice the height
// for the AND mask) with its colours as stored. Writing makes one image: a bitmap entry with an
// empty (opaque) mask, or a PNG entry when a side is above 256 pixels.
#include "imagekit/codec_internal.h"

namespace imagekit::detail {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads a headerless bitmap whose rows are already bottom-up and padded to 4 bytes, so rows are
// taken in stored order without flipping. The header and the sizes derived from it are checked
// before StartPixels is asked for memory.
Result DecodeBitmapEntry(DecodeJob& job, std::span<const uint8_t> e) {
  if (e.size() < 40) return Result::kBadData;
  const uint32_t headerSize = Le32(&e[0]);
  const auto width = static_cast<int32_t>(Le32(&e[4]));
  const auto doubled = static_cast<int32_t>(Le32(&e[8]));
  const int depth = Le16(&e[14]);
  const uint32_t compression = Le32(&e[16]), used = Le32(&e[32]);
  if (headerSize < 40 || headerSize > e.size() || compression != 0) return Result::kBadData;
  if (width <= 0 || doubled <= 1) return Result::kBadData;
  // The stored height counts the colour rows and the mask rows together: 64 stands for a picture
  // 32 rows high. Values of 1 or less, negative ones included, were refused above, so the result
  // is at least 1.
  const int height = doubled / 2;
  if (!SizeAllowed(width, height)) return Result::kTooLarge;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
    return Result::kBadData;
  // The number of colours the depth can index, 16 at 4 bits. It is 0 above 8 bits, so a colour
  // count there fails the next test.
  const uint64_t full = depth <= 8 ? uint64_t{1} << depth : 0;
  if (used > full) return Result::kBadData;
  // A stored count of 0 stands for a full palette.
  const uint64_t colours = depth <= 8 ? (used ? used : full) : 0;
  const uint64_t stride = (static_cast<uint64_t>(width) * static_cast<uint64_t>(depth) + 31) / 32 * 4;
  const uint64_t start = headerSize + 4 * colours;
  // Done in 64 bits so that the sum cannot wrap. It bounds the palette reads as well, since the
  // palette ends at start. The mask is not read, so its bytes need not be present.
  if (start + stride * static_cast<uint64_t>(height) > e.size()) return Result::kBadData;
  std::vector<PaletteEntry> palette;
  for (uint64_t i = 0; i < colours; ++i) {
    const uint8_t* p = &e[headerSize + 4 * i];
    palette.push_back(PaletteEntry{p[0], p[1], p[2], 0});
  }
  const int bits = depth <= 8 ? depth : 24;
  Result failure = Result::kOk;
  uint8_t* out = job.StartPixels(width, height, bits, palette, &failure);
  if (!out) return failure;
  const size_t outStride = StrideOf(bits, width);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = &e[start + stride * static_cast<uint64_t>(y)];
    uint8_t* row = out + outStride * static_cast<size_t>(y);
    // At equal depth both strides come from the same formula, so a row is copied with its padding.
    if (depth == bits) {
      std::memcpy(row, in, outStride);
      continue;
    }
    for (int x = 0; x < width; ++x) {
      uint8_t* o = row + 3 * x;
      if (depth == 16) {
        const int v = in[2 * x] | (in[2 * x + 1] << 8);
        // Repeats the top bits in the low ones so that the range is filled: 31 gives 255, 16 gives
        // 132 and 0 stays 0.
        auto five = [](int c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
        o[0] = five(v & 31);
        o[1] = five((v >> 5) & 31);
        o[2] = five((v >> 10) & 31);
      } else {
        std::memcpy(o, in + 4 * x, 3);
      }
    }
  }
  return Result::kOk;
}

}  // namespace

Result DecodeIco(DecodeJob& job) {
  const std::span<const uint8_t> d = job.data;
  if (d.size() < 6 || Le16(&d[0]) != 0 || (Le16(&d[2]) != 1 && Le16(&d[2]) != 2)) return Result::kBadData;
  const size_t count = Le16(&d[4]);
  if (count == 0 || 6 + 16 * count > d.size()) return Result::kBadData;
  size_t best = 0;
  int64_t bestArea = -1;
  int bestDepth = -1;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = &d[6 + 16 * i];
    const int w = entry[0] ? entry[0] : 256, h = entry[1] ? entry[1] : 256;
    const int depth = Le16(entry + 6);
    const int64_t area = int64_t{w} * h;
    // Sizes are compared as the directory states them, with a 0 byte read as 256. On a full tie
    // the earlier entry stays.
    if (area > bestArea || (area == bestArea && depth > bestDepth)) {
      best = i;
      bestArea = area;
      bestDepth = depth;
    }
  }
  const uint8_t* entry = &d[6 + 16 * best];
  const uint64_t size = Le32(entry + 8), offset = Le32(entry + 12);
  // The offset is tested first so that the subtraction cannot wrap below zero.
  if (offset > d.size() || size > d.size() - offset) return Result::kBadData;
  const std::span<const uint8_t> data = d.subspan(static_cast<size_t>(offset), static_cast<size_t>(size));
  if (data.size() >= 8 && std::memcmp(data.data(), kPngSignature, 8) == 0) {
    // The nested job sees just the bytes of this entry but keeps the caller's image and store, so
    // the PNG codec delivers straight to them.
    DecodeJob png{data, job.image, job.store};
    return DecodePng(png);
  }
  return DecodeBitmapEntry(job, data);
}

// The body is built first because the directory entry written ahead of it holds its size.
Result EncodeIco(const ImageView& view, const Writer& write) {
  std::vector<uint8_t> body;
  const std::vector<PaletteEntry> palette = FullPalette(view);
  if (view.width > 256 || view.height > 256) {
    const Result r = EncodeToMemory(view, kPng, &body);
    if (r != Result::kOk) return r;
  } else {
    const size_t stride = StrideOf(view.bits, view.width);
    const size_t maskStride = StrideOf(1, view.width);
    PutLe32(body, 40);
    PutLe32(body, static_cast<uint32_t>(view.width));
    PutLe32(body, static_cast<uint32_t>(2 * view.height));
    PutLe16(body, 1);
    PutLe16(body, static_cast<uint32_t>(view.bits));
    PutLe32(body, 0);
    PutLe32(body, static_cast<uint32_t>((stride + maskStride) * static_cast<size_t>(view.height)));
    // The third of these zeros is the colour count, which DecodeBitmapEntry reads as a full
    // palette.
    for (int i = 0; i < 4; ++i) PutLe32(body, 0);
    for (const PaletteEntry& e : palette) body.insert(body.end(), {e.blue, e.green, e.red, 0});
    body.insert(body.end(), view.pixels, view.pixels + stride * static_cast<size_t>(view.height));
    body.resize(body.size() + maskStride * static_cast<size_t>(view.height), 0);
  }
  std::vector<uint8_t> head;
  PutLe16(head, 0);
  PutLe16(head, 1);
  PutLe16(head, 1);
  // A byte cannot hold 256, so 0 stands for it. Larger sides also get 0, and their true size is in
  // the PNG data.
  head.push_back(static_cast<uint8_t>(view.width >= 256 ? 0 : view.width));
  head.push_back(static_cast<uint8_t>(view.height >= 256 ? 0 : view.height));
  head.push_back(static_cast<uint8_t>(view.bits < 8 ? 1 << view.bits : 0));
  head.push_back(0);
  PutLe16(head, 1);
  PutLe16(head, static_cast<uint32_t>(view.bits));
  PutLe32(head, static_cast<uint32_t>(body.size()));
  // The body follows the 6-byte header and one 16-byte entry.
  PutLe32(head, 22);
  if (!write(head.data(), head.size()) || !write(body.data(), body.size())) return Result::kWriteFailed;
  return Result::kOk;
}

}  // namespace imagekit::detail
