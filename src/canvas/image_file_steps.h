// The steps the image readers and writers of image_files share: the target bitmap made as a DIB
// section with its palette, whole files read into memory and written beside their name first,
// and the own BMP reader and the JPEG coder over memory.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "foundation/file.h"
#include "foundation/mixed_string.h"
#include "platform/win32.h"

class ZDIB;

// Makes the target a DIB section of the depth and size, with `count` palette entries (the rest
// black) set before the section is made, and returns its zeroed pixels. Null with `*status`:
// 305 for a size beyond the cap or no memory, `sectionFailure` when the section cannot be made.
uint8_t* MakeTargetBitmap(ZDIB* target, int bits, int width, int height, const RGBQUAD* palette,
                          int count, int32_t sectionFailure, int32_t* status);

// The whole file: 300, 302 when it cannot be opened, 301 when it cannot be read.
int32_t ReadImageBytes(const ZStr& path, std::vector<uint8_t>* out);
// Lets `fill` write the file's bytes into a new file beside `path`, which then takes its name:
// 300, 302 when nothing can be created there, 301 when writing failed (nothing is left behind).
int32_t WriteImageFile(const ZStr& path, const std::function<bool(ZFile& file)>& fill);

// The own BMP reader and the JPEG coder; each returns the status.
int32_t DecodeBmpBytes(std::span<const uint8_t> bytes, ZDIB* target);
int32_t DecodeJpegBytes(std::span<const uint8_t> bytes, ZDIB* target);
int32_t EncodeJpegBytes(const ZDIB& source, int quality, std::vector<uint8_t>* out);
