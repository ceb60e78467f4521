// The image clipboard block: a copied area of the canvas with its planes, placed under the
// registered format whose name it starts with. Little-endian; n is the name's byte length:
//
//   offset  size      content
//   0       n         the format name's bytes
//   n       1         0
//   n + 1   4         the background colour (COLORREF): the transparent colour of the pixels
//   n + 5   variable  per plane present, in the order 0, 1, 2: a tag byte "D" (plane 0),
//                     "A" (plane 1) or "B" (plane 2), then the plane as a packed DIB (the
//                     40-byte BITMAPINFOHEADER, 4 bytes per palette entry, rows bottom-up
//                     padded to 4 bytes)
//
// The block is n + 8 + the packed sizes of the planes long (the 8 count the 0, the colour and
// three tag bytes); bytes not written stay 0 at the end.
//
// Any program can put data under the format, so the reader trusts nothing: every plane is read
// from the bytes that are left, and a block whose planes differ in size, do not fit the
// canvas's planes or exceed kMaxCanvasPixels is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas/image_planes.h"
#include "foundation/mixed_string.h"

// Tag bytes of the planes.
enum : uint8_t { kImageBlockTagColour = 0x44, kImageBlockTagPlane1 = 0x41, kImageBlockTagPlane2 = 0x42 };

std::vector<uint8_t> BuildImageClipboardBlock(const ZStr& formatName, uint32_t background,
                                              const ZADIB& image);

enum class ZImageBlockResult {
  kNotImageBlock,  // too short, or not starting with the name and 0 (a shape block, say)
  kRefused,        // an image block whose planes cannot be taken as they are
  kRead,
};

// Reads the planes the holder is configured with into `image` (section planes) and the
// transparent colour. Reading stops at a section of a plane the holder does not have. Anything
// but kRead leaves `image` without planes and `transparent` unchanged.
ZImageBlockResult ReadImageClipboardBlock(const uint8_t* bytes, size_t size,
                                          const ZStr& formatName, const ZImageHolder& holder,
                                          uint32_t* transparent, ZADIB* image);
