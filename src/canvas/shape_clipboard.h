// The shape clipboard block: the selected shapes of the line layer under the canvas's
// registered format (the one image blocks use too). Little-endian; n is the name's length:
//
//   offset  size  content
//   0       n     the format name's bytes
//   n       1     0
//   n + 1   1     "V" (0x56): a shape block
//   n + 2   4     L, the stream's byte length
//   n + 6   L     a shape stream: the selected shapes in set order, their frame origins
//                 minus the top-left of the selection's bounds, then the end record
//
// Any program can put data under the format: the reader takes only a stream that lies whole
// inside the block, and reads it with the stream's own checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas/shape_set.h"
#include "foundation/mixed_string.h"

constexpr uint8_t kShapeBlockTag = 0x56;

// The block of the selected shapes; empty when their stream is empty.
std::vector<uint8_t> BuildShapeClipboardBlock(const ZStr& formatName, const ZShapeSet& set);

enum class ZShapeBlockResult {
  kNotShapeBlock,  // not the name, 0 and "V": an image block, say
  kRefused,        // a "V" block whose stream does not lie inside it
  kRead,
};

// Appends the block's shapes (each selected, ids as stored) with their origins at (x, y).
ZShapeBlockResult ReadShapeClipboardBlock(const uint8_t* bytes, size_t size,
                                          const ZStr& formatName, ZShapeSet* set, double x,
                                          double y);
