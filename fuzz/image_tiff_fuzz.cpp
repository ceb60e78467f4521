// libFuzzer target: any bytes as a TIFF file, through the image kit's decoder.
#include "image_fuzz.h"

IMAGE_KIT_FUZZ_TARGET(imagekit::kTiff)
