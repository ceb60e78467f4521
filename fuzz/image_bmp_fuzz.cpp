// libFuzzer target: any bytes as a BMP file, through the program's own BMP reader into a
// bitmap (a DIB section of the headless display).
#include "canvas/image_file_steps.h"
#include "canvas/image_files.h"
#include "graphics/dib.h"
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZDIB target(true);
  const int32_t status = DecodeBmpBytes(std::span<const uint8_t>(data, size), &target);
  if (status == kImageIoDone && !target.HasPixels()) std::abort();
  return 0;
}
