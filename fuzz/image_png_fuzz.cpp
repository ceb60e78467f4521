// libFuzzer target: any bytes as a PNG file, through the image kit's decoder.
#include "image_fuzz.h"

IMAGE_KIT_FUZZ_TARGET(imagekit::kPng)
