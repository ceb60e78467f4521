// libtiff over memory: a handle of client procedures that reads from a span (mapped, so strips
// are read in place) or writes into a growing buffer, and open options whose error and warning
// handlers record nothing and print nothing.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <span>
#include <vector>

namespace imagekit::detail {

// The most libtiff may take in one allocation of its own (a strip or tile buffer), and the most
// the decoder takes for one strip, tile or band: generous for real files, far below what a
// forged tag would ask for.
inline constexpr tmsize_t kMaxSingleAllocation = tmsize_t{256} << 20;

struct TiffMemory {
  std::span<const uint8_t> input;
  std::vector<uint8_t>* output = nullptr;
  uint64_t position = 0;
};

// Opens the memory for reading ("r") or writing ("w"); null when libtiff refuses.
TIFF* OpenTiffMemory(TiffMemory* memory, const char* mode);

}  // namespace imagekit::detail
