// libFuzzer target: any bytes as a JPEG-2000 (.jp2 files and raw codestreams) file, through the image kit's decoder.
#include "image_fuzz.h"

IMAGE_KIT_FUZZ_TARGET(imagekit::kJpeg2000)
