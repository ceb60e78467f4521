/*
 * Packs the selected shapes into one byte block and appends the shapes of such a block to a set.
 * The writer passes the selection's top-left to the set's Write, and the reader passes its own (x,
 * y) to Read, so a copied selection keeps its layout wherever it lands. Both directions go through
 * a memory stream, and the reader opens one only after the header and length have passed their
 * checks.
 */
#include "canvas/shape_clipboard.h"

#include <cstring>

#include "canvas/shape_stream.h"

std::vector<uint8_t> BuildShapeClipboardBlock(const ZStr& formatName, const ZShapeSet& set) {
  ZRealRect bounds;
  set.GetSelectedBounds(&bounds);
  ZMemFile stream;
  stream.Open("cm");
  set.Write(&stream, bounds.x0, bounds.y0, true);
  const int32_t length = stream.m_memory.Length();
  if (length <= 0) return {};
  const size_t n = static_cast<size_t>(formatName.Length());
  // The zero fill supplies the byte at n, which no later line writes. A 2-byte name and a 10-byte
  // stream give 2 + 6 + 10 = 18 bytes.
  std::vector<uint8_t> block(n + 6 + static_cast<size_t>(length), 0);
  if (n) std::memcpy(block.data(), formatName.Buffer(), n);
  block[n + 1] = kShapeBlockTag;
  for (int k = 0; k < 4; ++k) block[n + 2 + k] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * k));
  std::memcpy(block.data() + n + 6, stream.m_memory.Buffer(), static_cast<size_t>(length));
  return block;
}

ZShapeBlockResult ReadShapeClipboardBlock(const uint8_t* bytes, size_t size,
                                          const ZStr& formatName, ZShapeSet* set, double x,
                                          double y) {
  const size_t n = static_cast<size_t>(formatName.Length());
  if (!bytes || size < n + 2 || (n && std::memcmp(bytes, formatName.Buffer(), n) != 0) ||
      bytes[n] != 0 || bytes[n + 1] != kShapeBlockTag)
    return ZShapeBlockResult::kNotShapeBlock;
  if (size < n + 6) return ZShapeBlockResult::kRefused;
  uint32_t length = 0;
  for (int k = 0; k < 4; ++k) length |= static_cast<uint32_t>(bytes[n + 2 + k]) << (8 * k);
  // The size check above keeps size - (n + 6) from wrapping below zero.
  if (length == 0 || length > size - (n + 6) || length > 0x7FFFFFFFu) return ZShapeBlockResult::kRefused;
  ZMemFile stream;
  stream.Open("cm");
  if (stream.Write(bytes + n + 6, static_cast<int32_t>(length)) != static_cast<int32_t>(length))
    return ZShapeBlockResult::kRefused;
  stream.Close();
  stream.Open("rm");
  set->Read(&stream, x, y, kShapeStreamVersion);
  return ZShapeBlockResult::kRead;
}
