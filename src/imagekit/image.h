// The image kit's own image: width, height, 1, 4, 8 or 24 bits per pixel, a palette of 4-byte
// entries (blue, green, red, 0) below 24 bits, and bottom-up pixel rows padded to 4 bytes. This
// is the layout of a device-independent bitmap, so a caller copies palette and pixels as bytes,
// or lets a decoder write straight into its own pixel store (PixelStore).
//
// The kit stands alone: it includes nothing of the rest of the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace imagekit {

struct PaletteEntry {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t reserved = 0;
  bool operator==(const PaletteEntry&) const = default;
};
static_assert(sizeof(PaletteEntry) == 4);

// The one size cap of every decoder, checked on the header before any pixel is allocated:
// at most 65535 pixels a side and 2^28 pixels in all (the bitmap layer's own limit).
inline constexpr int kMaxSide = 65535;
inline constexpr int64_t kMaxPixels = int64_t{1} << 28;
bool SizeAllowed(int64_t width, int64_t height);

// Bytes of one row padded to 4 bytes; 0 for a depth the kit does not hold.
size_t StrideOf(int bits, int width);
bool IsKitDepth(int bits);  // 1, 4, 8 or 24

// A borrowed image for the encoders: nothing is copied.
struct ImageView {
  int width = 0;
  int height = 0;
  int bits = 0;                            // 1, 4, 8 or 24
  const PaletteEntry* palette = nullptr;   // below 24 bits; missing entries are black
  int paletteCount = 0;
  const uint8_t* pixels = nullptr;         // bottom-up rows of StrideOf(bits, width) bytes
};

// What a decoder knows once the header is read and checked.
struct ImageHeader {
  int width = 0;
  int height = 0;
  int bits = 0;
  std::span<const PaletteEntry> palette;  // 1 << bits entries below 24 bits, none at 24
  size_t stride = 0;
  size_t bytes = 0;                       // stride * height
};

// Where a decoder puts the pixels when the caller has a store of its own (a bitmap's pixel
// block): asked once, after the size check, for `header.bytes` zeroed bytes that stay valid
// after the decode. Null means out of memory.
class PixelStore {
 public:
  virtual ~PixelStore() = default;
  virtual uint8_t* Allocate(const ImageHeader& header) = 0;
};

class Image {
 public:
  Image() = default;
  ~Image();
  Image(Image&& other) noexcept;
  Image& operator=(Image&& other) noexcept;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Zeroed pixels of its own and a palette of 1 << bits black entries below 24 bits. False
  // (the image left empty) for a depth outside 1, 4, 8, 24, a size beyond the cap or no memory.
  bool Create(int width, int height, int bits);
  // Takes pixels that belong to someone else (a PixelStore's block); the image never frees them.
  void AttachPixels(int width, int height, int bits, uint8_t* pixels);
  void Clear();

  bool IsEmpty() const { return m_pixels == nullptr; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Bits() const { return m_bits; }
  size_t Stride() const { return m_stride; }
  uint8_t* Pixels() { return m_pixels; }
  const uint8_t* Pixels() const { return m_pixels; }
  // Row y counted from the top of the picture (stored bottom-up).
  uint8_t* Row(int y) { return m_pixels + static_cast<size_t>(m_height - 1 - y) * m_stride; }
  const uint8_t* Row(int y) const { return m_pixels + static_cast<size_t>(m_height - 1 - y) * m_stride; }
  std::vector<PaletteEntry>& Palette() { return m_palette; }
  const std::vector<PaletteEntry>& Palette() const { return m_palette; }
  ImageView View() const;

 private:
  uint8_t* m_pixels = nullptr;
  bool m_ownsPixels = false;
  int m_width = 0;
  int m_height = 0;
  int m_bits = 0;
  size_t m_stride = 0;
  std::vector<PaletteEntry> m_palette;
};

}  // namespace imagekit
