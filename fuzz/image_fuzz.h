// What the image decoder fuzz targets share: any bytes are decoded; a decoded image must have
// the geometry it claims (every pixel byte is touched) and go through the PNG encoder and back
// unchanged. Failure is fine; a crash, an overrun, a leak or an allocation beyond the size cap
// (the fuzzer's malloc limit) is a finding.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "imagekit/codec.h"

namespace image_fuzz {

inline void CheckImage(const imagekit::ImageView& view) {
  const size_t bytes = imagekit::StrideOf(view.bits, view.width) * static_cast<size_t>(view.height);
  if (!imagekit::SizeAllowed(view.width, view.height) || !view.pixels) std::abort();
  volatile uint8_t sum = 0;
  for (size_t i = 0; i < bytes; i += 4096) sum = sum + view.pixels[i];
  sum = sum + view.pixels[bytes - 1];
  std::vector<uint8_t> png;
  if (imagekit::EncodeToMemory(view, imagekit::kPng, &png) != imagekit::Result::kOk) std::abort();
  imagekit::Image back;
  if (imagekit::Decode(png, imagekit::kPng, &back) != imagekit::Result::kOk) std::abort();
  if (back.Width() != view.width || back.Height() != view.height || back.Bits() != view.bits) std::abort();
  // Whole bytes of pixels, then the pixels of a last partial byte (its spare bits are the
  // decoder's and PNG does not carry them).
  const size_t rowBits = static_cast<size_t>(view.width) * static_cast<size_t>(view.bits);
  const size_t stride = imagekit::StrideOf(view.bits, view.width);
  const auto mask = static_cast<uint8_t>(0xFF00 >> (rowBits % 8));
  for (int y = 0; y < view.height; ++y) {
    const uint8_t* a = back.Pixels() + stride * y;
    const uint8_t* b = view.pixels + stride * y;
    if (std::memcmp(a, b, rowBits / 8) != 0) std::abort();
    if (rowBits % 8 && ((a[rowBits / 8] ^ b[rowBits / 8]) & mask)) std::abort();
  }
}

inline int DecodeWithKit(int format, const uint8_t* data, size_t size) {
  imagekit::Image image;
  if (imagekit::Decode(std::span<const uint8_t>(data, size), format, &image) == imagekit::Result::kOk) {
    if (image.IsEmpty()) std::abort();
    CheckImage(image.View());
  } else if (!image.IsEmpty()) {
    std::abort();
  }
  return 0;
}

}  // namespace image_fuzz

// One target per format: the file defines its entry point with this.
#define IMAGE_KIT_FUZZ_TARGET(format) \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
    return image_fuzz::DecodeWithKit(format, data, size); \
  }
