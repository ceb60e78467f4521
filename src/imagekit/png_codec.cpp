// PNG through libpng. libpng reports errors by a long jump, so every call into it happens in a
// "guarded" function whose frame holds nothing with a destructor; the C++ objects the job needs
// live in the caller's frame and are released there, jump or not.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "imagekit/codec_internal.h"

namespace imagekit::detail {
namespace {

// Ancillary chunks are dropped unread: nothing of them is used, and nothing is kept in memory.
// (Colour management chunks are among them: colours are taken as stored.)
constexpr png_byte kSkippedChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
    "sTER\0tEXt\0tIME\0tRNS\0zTXt";
// Every name takes five bytes, four letters and a NUL, with the literal's own terminator serving
// the last one: 19 names give 95 bytes, and 95 / 5 is 19. A new name must keep that spacing.
constexpr int kSkippedChunkCount = sizeof kSkippedChunks / 5;

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void QuietWarning(png_structp, png_const_charp) {}
// libpng does not allow an error handler to return. The jump lands at the setjmp of whichever
// guarded function is running.
[[noreturn]] void JumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

struct ReadState {
  const uint8_t* data = nullptr;
  size_t size = 0;
  // Stays at or below size, so the subtraction in ReadFromMemory cannot wrap around.
  size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t n) {
  auto* r = static_cast<ReadState*>(png_get_io_ptr(png));
  if (n > r->size - r->at) png_error(png, "truncated");
  std::memcpy(out, r->data + r->at, n);
  r->at += n;
}

// Owns the read structures, in the frame outside the jump.
struct ReadHandles {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Also runs on the early returns of DecodePng, where info or even png may still be null.
  ~ReadHandles() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct ReadJob {
  DecodeJob* decode = nullptr;
  ReadState input;
  // Kept here and not in a local of ReadGuarded, because a local changed after setjmp has no
  // defined value once the jump comes back.
  Result failure = Result::kBadData;  // what a jump means
  std::vector<uint8_t> twoBitRows;    // 2-bit palette images are widened to 4 bits from here
  std::vector<png_bytep> rows;
  std::vector<PaletteEntry> palette;
};

// 2-bit pixels of a row into 4-bit ones.
void WidenTwoBitRow(const uint8_t* in, uint8_t* out, int width) {
  for (int x = 0; x < width; ++x) {
    // The leftmost pixel is in the top bits. For x = 5 this takes byte 1 and shifts by 6 - 2 * 1 =
    // 4, which leaves bits 5 and 4.
    const int v = (in[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    SetIndexAt(out, 4, x, v);
  }
}

// Sets up the transformations, asks the decode job for the pixel memory and lets libpng write
// straight into it, bottom row first. Only 2-bit palette images take a detour through twoBitRows.
Result ReadGuarded(png_structp png, png_infop info, ReadJob* job) {
  if (setjmp(png_jmpbuf(png))) return job->failure;
  png_set_read_fn(png, &job->input, ReadFromMemory);
  png_set_benign_errors(png, 1);  // an index beyond the palette is kept as it is
  // With a count of 0 this sets the default for chunks libpng does not know. The next call adds
  // the listed chunks, which it would otherwise parse and store.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  int bits = 24;
  bool twoBit = false;
  job->palette.clear();
  if (colour == PNG_COLOR_TYPE_PALETTE) {
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) == 0) count = 0;
    for (int i = 0; i < count; ++i)
      job->palette.push_back(PaletteEntry{entries[i].blue, entries[i].green, entries[i].red, 0});
    // Palette depths 1, 4 and 8 pass through unchanged and libpng's packed rows serve as they are;
    // depth 2 becomes 4.
    bits = depth == 2 ? 4 : depth;
    twoBit = depth == 2;
  } else if ((colour & PNG_COLOR_MASK_COLOR) == 0) {
    // One-bit grey stays one bit with a two-entry palette. Other grey images become 8-bit indices,
    // with low depths scaled to the full range: a 2-bit sample of 1 turns into 85, and 3 into 255.
    if (depth == 1 && colour == PNG_COLOR_TYPE_GRAY) {
      bits = 1;
      job->palette = GreyPalette(1);
    } else {
      bits = 8;
      job->palette = GreyPalette(8);
      if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    }
    if (colour & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
  } else {
    // Colour pixels are stored blue first, while PNG has red first.
    png_set_bgr(png);
    if (colour & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
  }
  // Keeps the high byte of each sample, so 0xABCD becomes 0xAB.
  if (depth == 16) png_set_strip_16(png);
  // Has to precede png_read_update_info. An interlaced image is then put together over several
  // passes inside png_read_image.
  png_set_interlace_handling(png);
  // From here on png_get_rowbytes reports the size of a row after the transformations, so each of
  // them must be requested above.
  png_read_update_info(png, info);

  uint8_t* pixels = job->decode->StartPixels(static_cast<int>(width), static_cast<int>(height),
                                             bits, job->palette, &job->failure);
  if (!pixels) return job->failure;
  // StartPixels was given this field to report through, so it is set again before libpng can jump
  // during the pixel data.
  job->failure = Result::kBadData;
  const size_t stride = StrideOf(bits, static_cast<int>(width));
  const size_t rowBytes = png_get_rowbytes(png, info);
  job->rows.resize(height);
  if (twoBit) job->twoBitRows.resize(rowBytes * height);
  // PNG rows run from the top and the image is stored from the bottom: with a height of 3, row 0
  // goes to stored row 2.
  for (png_uint_32 y = 0; y < height; ++y)
    job->rows[y] = twoBit ? job->twoBitRows.data() + rowBytes * y
                          : pixels + stride * (height - 1 - y);
  png_read_image(png, job->rows.data());
  // Widening waits until the whole image is read, since later passes of an interlaced image still
  // add pixels to the packed rows.
  if (twoBit) {
    for (png_uint_32 y = 0; y < height; ++y)
      WidenTwoBitRow(job->rows[y], pixels + stride * (height - 1 - y), static_cast<int>(width));
  }
  return Result::kOk;
}

struct WriteJob {
  const Writer* write = nullptr;
  // Tells a jump caused by the caller's writer from one raised by libpng itself.
  bool writerFailed = false;
  std::vector<png_color> palette;
};

void WriteToCallback(png_structp png, png_bytep bytes, size_t n) {
  auto* job = static_cast<WriteJob*>(png_get_io_ptr(png));
  if (!(*job->write)(bytes, n)) {
    // Must be set before png_error, which does not come back.
    job->writerFailed = true;
    png_error(png, "write");
  }
}
// With a null flush function libpng would fall back on its stdio one and take the job pointer for
// a FILE.
void FlushNothing(png_structp) {}

struct WriteHandles {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~WriteHandles() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// Writes the header, the palette if there is one, and then the rows from the top down. Images
// below 24 bits keep their depth as palette PNGs; the others become 8-bit RGB.
Result WriteGuarded(png_structp png, png_infop info, const ImageView* view, WriteJob* job) {
  if (setjmp(png_jmpbuf(png))) return job->writerFailed ? Result::kWriteFailed : Result::kBadData;
  png_set_write_fn(png, job, WriteToCallback, FlushNothing);
  const bool indexed = view->bits < 24;
  png_set_IHDR(png, info, static_cast<png_uint_32>(view->width),
               static_cast<png_uint_32>(view->height), indexed ? view->bits : 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed)
    png_set_PLTE(png, info, job->palette.data(), static_cast<int>(job->palette.size()));
  // The palette must be set by now, because this call writes the chunks that come before the pixel
  // data.
  png_write_info(png, info);
  if (!indexed) png_set_bgr(png);
  const size_t stride = StrideOf(view->bits, view->width);
  for (int y = 0; y < view->height; ++y)
    png_write_row(png, view->pixels + stride * static_cast<size_t>(view->height - 1 - y));
  png_write_end(png, nullptr);
  return Result::kOk;
}

}  // namespace

Result DecodePng(DecodeJob& job) {
  const std::span<const uint8_t> d = job.data;
  // The header is checked here, before libpng allocates anything for the image.
  if (d.size() < 33 || std::memcmp(d.data(), kSignature, 8) != 0 ||
      std::memcmp(d.data() + 12, "IHDR", 4) != 0)
    return Result::kBadData;
  // The 33 bytes checked above are the signature (8) and a whole IHDR chunk (4 length, 4 type, 13
  // data, 4 checksum). Width therefore starts at 8 + 4 + 4 = 16.
  const uint32_t width = Be32(d.data() + 16), height = Be32(d.data() + 20);
  if (width == 0 || height == 0) return Result::kBadData;
  if (!SizeAllowed(width, height)) return Result::kTooLarge;

  ReadHandles handles;
  handles.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, QuietWarning);
  if (!handles.png) return Result::kNoMemory;
  handles.info = png_create_info_struct(handles.png);
  if (!handles.info) return Result::kNoMemory;
  ReadJob read;
  read.decode = &job;
  read.input = ReadState{d.data(), d.size(), 0};
  return ReadGuarded(handles.png, handles.info, &read);
}

Result EncodePng(const ImageView& view, const Writer& write) {
  WriteJob job;
  job.write = &write;
  // Filled here and not in WriteGuarded, so that the vector is released even when libpng jumps.
  for (const PaletteEntry& e : FullPalette(view)) job.palette.push_back(png_color{e.red, e.green, e.blue});
  WriteHandles handles;
  handles.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, QuietWarning);
  if (!handles.png) return Result::kNoMemory;
  handles.info = png_create_info_struct(handles.png);
  if (!handles.info) return Result::kNoMemory;
  return WriteGuarded(handles.png, handles.info, &view, &job);
}

}  // namespace imagekit::detail
