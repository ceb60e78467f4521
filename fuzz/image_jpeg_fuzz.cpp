// libFuzzer target: any bytes as a JPEG file, through libjpeg with the program's source,
// error manager, memory limit and scan limit, into a bitmap.
#include "canvas/image_file_steps.h"
#include "canvas/image_files.h"
#include "graphics/dib.h"
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZDIB target(true);
  const int32_t status = DecodeJpegBytes(std::span<const uint8_t>(data, size), &target);
  if (status == kImageIoDone ? !target.HasPixels() : target.HasPixels()) std::abort();
  return 0;
}
