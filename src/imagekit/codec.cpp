/*
 * Routes decoding and encoding to the codec of a format id and supplies the steps the codecs
 * share. Decode empties the image and hands the decoder a job, through which StartPixels checks
 * the geometry and obtains the pixel block. Encode validates the view before an encoder sees it,
 * and EncodeToMemory is Encode with a callback that appends to a vector.
 */
#include "imagekit/codec.h"

#include <algorithm>

#include "imagekit/codec_internal.h"

namespace imagekit {
namespace detail {

// Size and depth are checked before anything is allocated, so a header with huge dimensions costs
// no memory.
uint8_t* DecodeJob::StartPixels(int width, int height, int bits,
                                std::span<const PaletteEntry> palette, Result* failure) {
  if (!SizeAllowed(width, height)) {
    *failure = Result::kTooLarge;
    return nullptr;
  }
  if (!IsKitDepth(bits)) {
    *failure = Result::kBadData;
    return nullptr;
  }
  std::vector<PaletteEntry> full;
  // At 4 bits, a palette of 20 entries is cut to 16 and one of 5 gains 11 black ones, so any index
  // the depth can hold has an entry. At 24 bits the palette stays empty.
  if (bits < 24) {
    full.assign(palette.begin(), palette.begin() + std::min(palette.size(), size_t{1} << bits));
    full.resize(size_t{1} << bits);
  }
  uint8_t* pixels = nullptr;
  // The store learns the full geometry and palette before it supplies the block; the image is
  // attached only if a block came back.
  if (store) {
    ImageHeader header;
    header.width = width;
    header.height = height;
    header.bits = bits;
    header.palette = full;
    header.stride = StrideOf(bits, width);
    header.bytes = header.stride * static_cast<size_t>(height);
    pixels = store->Allocate(header);
    if (pixels) image->AttachPixels(width, height, bits, pixels);
  } else if (image->Create(width, height, bits)) {
    pixels = image->Pixels();
  }
  if (!pixels) {
    *failure = Result::kNoMemory;
    return nullptr;
  }
  image->Palette() = std::move(full);
  return pixels;
}

std::vector<PaletteEntry> GreyPalette(int bits) {
  const int n = 1 << bits;
  std::vector<PaletteEntry> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // At 4 bits the step is 255 / 15 = 17, so index 5 becomes 85. The n == 1 case avoids dividing
    // by zero when bits is 0.
    const auto v = static_cast<uint8_t>(n == 1 ? 0 : i * 255 / (n - 1));
    out[static_cast<size_t>(i)] = PaletteEntry{v, v, v, 0};
  }
  return out;
}

std::vector<PaletteEntry> FullPalette(const ImageView& view) {
  if (view.bits >= 24) return {};
  if (!view.palette || view.paletteCount <= 0) return GreyPalette(view.bits);
  const size_t n = size_t{1} << view.bits;
  // The smaller count keeps the copy within both the view's palette and the depth's range.
  std::vector<PaletteEntry> out(view.palette,
                                view.palette + std::min(n, static_cast<size_t>(view.paletteCount)));
  out.resize(n);
  return out;
}

bool ViewIsValid(const ImageView& view) {
  return IsKitDepth(view.bits) && SizeAllowed(view.width, view.height) && view.pixels != nullptr;
}

}  // namespace detail

Result Decode(std::span<const uint8_t> data, int format, Image* image, PixelStore* store) {
  if (!image) return Result::kUnknownFormat;
  image->Clear();
  detail::DecodeJob job{data, image, store};
  Result result = Result::kUnknownFormat;
  // BMP has no case here, so reading it ends as kUnknownFormat.
  switch (format) {
    case kGif: result = detail::DecodeGif(job); break;
    case kPng: result = detail::DecodePng(job); break;
    case kIco: result = detail::DecodeIco(job); break;
    case kTiff: result = detail::DecodeTiff(job); break;
    case kTga: result = detail::DecodeTga(job); break;
    case kPcx: result = detail::DecodePcx(job); break;
    case kJpeg2000: result = detail::DecodeJpeg2000(job); break;
    default: break;
  }
  // A decoder may fail after StartPixels succeeded, so a partly filled image is dropped here.
  if (result != Result::kOk) image->Clear();
  return result;
}

Result Encode(const ImageView& image, int format, const Writer& write) {
  // A 32-bit view is reported as unsupported; a bad size, null pixels or a depth such as 2 counts
  // as bad data.
  if (!detail::ViewIsValid(image)) return image.bits > 24 ? Result::kUnsupportedImage : Result::kBadData;
  switch (format) {
    case kBmp: return detail::EncodeBmp(image, write);
    case kGif: return detail::EncodeGif(image, write);
    case kPng: return detail::EncodePng(image, write);
    case kIco: return detail::EncodeIco(image, write);
    case kTiff: return detail::EncodeTiff(image, write);
    case kTga: return detail::EncodeTga(image, write);
    case kPcx: return detail::EncodePcx(image, write);
    case kJpeg2000: return detail::EncodeJpeg2000(image, write);
    default: return Result::kUnknownFormat;
  }
}

Result EncodeToMemory(const ImageView& image, int format, std::vector<uint8_t>* out) {
  out->clear();
  const Result r = Encode(image, format, [out](const uint8_t* bytes, size_t count) {
    out->insert(out->end(), bytes, bytes + count);
    return true;
  });
  // The encoder may have delivered some bytes before failing, so they are discarded.
  if (r != Result::kOk) out->clear();
  return r;
}

}  // namespace imagekit
