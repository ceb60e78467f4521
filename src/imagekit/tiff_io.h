// libtiff over memory: a handle of client procedures that reads from a span (mapped, so strips
// are read in place) or writes into a growing buffer, and open options whose error and warning
// handlers record nothing and print nothing.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <span>
#include <vector>

namespace imagekit::detail {

struct TiffMemory {
  std::span<const uint8_t> input;
  std::vector<uint8_t>* output = nullptr;
  uint64_t position = 0;
};

// Opens the memory for reading ("r") or writing ("w"); null when libtiff refuses.
TIFF* OpenTiffMemory(TiffMemory* memory, const char* mode);

}  // namespace imagekit::detail
