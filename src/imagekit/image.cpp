/*
 * Holds a block of pixels with its size, depth and palette, and tracks whether that block must be
 * freed. Create allocates a zeroed block and owns it, while AttachPixels borrows one. Both clear
 * the old state first, as does move assignment, so an image holds at most one block, and
 * m_ownsPixels tells Clear whether to free it.
 */
#include "imagekit/image.h"

#include <cstdlib>
#include <utility>

namespace imagekit {

bool SizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         width * height <= kMaxPixels;
}

bool IsKitDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

size_t StrideOf(int bits, int width) {
  if (!IsKitDepth(bits) || width < 0) return 0;
  // Rounds the bits up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so 4 words or 16
  // bytes.
  return (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
}

Image::~Image() { Clear(); }

Image::Image(Image&& other) noexcept { *this = std::move(other); }

Image& Image::operator=(Image&& other) noexcept {
  // Without this test Clear would free the pixels about to be moved.
  if (this == &other) return *this;
  Clear();
  m_pixels = std::exchange(other.m_pixels, nullptr);
  m_ownsPixels = std::exchange(other.m_ownsPixels, false);
  m_width = std::exchange(other.m_width, 0);
  m_height = std::exchange(other.m_height, 0);
  m_bits = std::exchange(other.m_bits, 0);
  m_stride = std::exchange(other.m_stride, 0);
  m_palette = std::move(other.m_palette);
  other.m_palette.clear();
  return *this;
}

bool Image::Create(int width, int height, int bits) {
  Clear();
  if (!IsKitDepth(bits) || !SizeAllowed(width, height)) return false;
  const size_t stride = StrideOf(bits, width);
  // calloc: a large block comes as fresh zero pages, touched only where pixels are written.
  auto* pixels = static_cast<uint8_t*>(std::calloc(stride, static_cast<size_t>(height)));
  if (!pixels) return false;
  AttachPixels(width, height, bits, pixels);
  // Set after AttachPixels, which marks the block as borrowed; the other way round it would leak.
  m_ownsPixels = true;
  return true;
}

void Image::AttachPixels(int width, int height, int bits, uint8_t* pixels) {
  // Frees an owned block, so the pixels passed in must not be this image's own.
  Clear();
  m_pixels = pixels;
  m_ownsPixels = false;
  m_width = width;
  m_height = height;
  m_bits = bits;
  m_stride = StrideOf(bits, width);
  m_palette.assign(bits < 24 ? size_t{1} << bits : 0, PaletteEntry{});
}

void Image::Clear() {
  if (m_ownsPixels) std::free(m_pixels);
  m_pixels = nullptr;
  m_ownsPixels = false;
  m_width = m_height = m_bits = 0;
  m_stride = 0;
  m_palette.clear();
}

ImageView Image::View() const {
  // The view borrows the palette and pixels, so it must not be used after the image is cleared,
  // reassigned or destroyed.
  ImageView v;
  v.width = m_width;
  v.height = m_height;
  v.bits = m_bits;
  v.palette = m_palette.empty() ? nullptr : m_palette.data();
  v.paletteCount = static_cast<int>(m_palette.size());
  v.pixels = m_pixels;
  return v;
}

}  // namespace imagekit
