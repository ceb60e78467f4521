// PNG images of the build tools: 8-bit grey or 8-bit RGB, written without gamma, colour
// profile or time chunks so that the same pixels always give the same file, and read back as
// stored (no gamma or colour conversion). The image kit reads them and writes the RGB ones, as
// the program does; grey images are written through libpng, since the kit writes an 8-bit
// image as a palette image and the sprite sheet is a grey one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct PngImage {
  int width = 0;
  int height = 0;
  int channels = 0;  // 1 grey, 3 RGB
  std::vector<uint8_t> pixels;  // rows top-down, channels interleaved, no padding

  uint8_t Grey(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// What a file says it is, for a clear refusal of the wrong kind.
struct PngHeader {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = -1;  // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
};

bool EncodePng(const PngImage& image, std::vector<uint8_t>* out, std::string* error);
bool WritePngFile(const std::string& path, const PngImage& image, std::string* error);

// Reads 8-bit grey and 8-bit RGB images; any other kind is refused with its header filled in.
bool DecodePng(const std::vector<uint8_t>& bytes, PngImage* image, PngHeader* header, std::string* error);
bool ReadPngFile(const std::string& path, PngImage* image, PngHeader* header, std::string* error);

// A whole file; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace tools
