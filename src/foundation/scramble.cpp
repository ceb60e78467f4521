/*
 * XORs the bytes of one string into another with a repeating 33-byte table, so the same Transform
 * both scrambles and restores.
 */
#include "foundation/scramble.h"

#include <cstring>

namespace {

// Fixed for good: stored files can only be restored with the table that scrambled them.
constexpr uint8_t kTable[33] = {
    0x5A, 0xC3, 0x17, 0x8E, 0x29, 0xF4, 0x6B, 0xB1, 0x03, 0x9D, 0x4E,
    0xE2, 0x75, 0x38, 0xAF, 0x11, 0xD6, 0x62, 0x8B, 0x2C, 0xF9, 0x47,
    0xBE, 0x0D, 0x93, 0x5F, 0xC8, 0x21, 0x7A, 0xE5, 0x36, 0x9C, 0x44,
};

bool Transform(ZStr& destination, const ZStr& source) {
  // Cleared before any check, so a failure leaves the destination empty; it must not be the source
  // itself.
  destination.Clear();
  int32_t n = source.Length();
  if (n <= 0 || &destination == &source) return false;
  if (destination.IsOwned() && destination.Capacity() < n) destination.Reserve(n, false);
  if (destination.IsReadOnly() || destination.Capacity() < n) return false;
  const uint8_t* in = source.Buffer();
  uint8_t* out = destination.Buffer();
  // The table starts over after 33 bytes and with each call, so a text must be restored whole, not
  // in pieces.
  for (int32_t i = 0; i < n; ++i) out[i] = in[i] ^ kTable[i % 33];
  destination.SetLength(n);
  destination.SetCharCount(n);
  return true;
}

}  // namespace

bool ScrambleFrom(ZStr& destination, const ZStr& source) { return Transform(destination, source); }

bool UnscrambleFrom(ZStr& destination, const ZStr& source) {
  if (!Transform(destination, source)) return false;
  destination.Recount();
  return true;
}
