// Decoding and encoding by format id. Decoders read from memory; encoders write to a callback
// or into memory. Every decoder treats its input as hostile: sizes are checked against the cap
// before any pixel allocation, lengths and offsets against the bytes present, and nothing is
// ever printed.
//
// What a decoded image holds, in every format:
// - palette images keep their raw indices and their palette as stored (1 and 4 bits stay,
//   2 bits become 4);
// - grey becomes 8 bits with the palette (i, i, i), index = grey level (a 1-bit grey image
//   stays 1 bit with black and white);
// - colour becomes 24 bits, 16-bit channels cut to 8, alpha dropped (colours as stored);
// - no colour management: gamma, chromaticity and profiles are ignored.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "imagekit/image.h"

namespace imagekit {

// Format ids.
enum Format : int {
  kBmp = 1,  // written only
  kGif = 2,
  kPng = 4,
  kIco = 5,
  kTiff = 6,
  kTga = 7,
  kPcx = 8,
  kJpeg2000 = 10,  // .jp2 files and raw codestreams are read; written as lossless .jp2
};

enum class Result {
  kOk,
  kUnknownFormat,     // no such format id, or the format cannot be done that way (BMP read)
  kBadData,           // the bytes are not a readable image of the format
  kTooLarge,          // the header asks for more than the size cap
  kNoMemory,          // the pixels (or the store) could not be had
  kUnsupportedImage,  // a valid image the format cannot hold (GIF above 8 bits, say)
  kWriteFailed,       // the write callback refused the bytes
};

// Returns true to take the bytes, false to stop the encoder.
using Writer = std::function<bool(const uint8_t* bytes, size_t count)>;

// Decodes the first image of the data into `image`. With a store, the pixels go straight into
// the store's block and the image only points at them. On failure the image is empty (what the
// store handed out stays the caller's to release).
Result Decode(std::span<const uint8_t> data, int format, Image* image, PixelStore* store = nullptr);

// Encodes one image. The view's depth must be 1, 4, 8 or 24.
Result Encode(const ImageView& image, int format, const Writer& write);
Result EncodeToMemory(const ImageView& image, int format, std::vector<uint8_t>* out);

}  // namespace imagekit
