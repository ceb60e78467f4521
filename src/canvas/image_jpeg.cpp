// JPEG through libjpeg, from and into memory. libjpeg reports errors by calling its error exit,
// which jumps back here: every libjpeg call happens in a guarded function whose frame holds
// nothing with a destructor; the C++ objects live in the caller's frame. Messages of the coder
// are formatted and dropped, never shown.
// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "canvas/image_file_steps.h"
#include "canvas/image_files.h"
#include "graphics/dib.h"
#include "imagekit/image.h"

namespace {

// What libjpeg may take for its own buffers (a progressive image keeps all its coefficients),
// and how many scans an image may have: a real progressive file has about ten, a hostile one
// can ask for a great many, each a pass over the whole image.
constexpr long kMaxCoderMemory = 512L << 20;
constexpr int kMaxScans = 256;

struct ErrorManager {
  jpeg_error_mgr base;
  jmp_buf jump;
};

[[noreturn]] void JumpBack(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void DropMessage(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX > 200 ? JMSG_LENGTH_MAX : 200];
  (*cinfo->err->format_message)(cinfo, text);
}

void LimitScans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->is_decompressor && d->input_scan_number > kMaxScans) JumpBack(cinfo);
}

// The source: the whole file in memory; past its end a fake end-of-image marker.
const JOCTET kFakeEnd[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
boolean FillInput(j_decompress_ptr cinfo) {
  cinfo->src->next_input_byte = kFakeEnd;
  cinfo->src->bytes_in_buffer = 2;
  return TRUE;
}
void SkipInput(j_decompress_ptr cinfo, long n) {
  if (n <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  while (static_cast<size_t>(n) > src->bytes_in_buffer) {
    n -= static_cast<long>(src->bytes_in_buffer);
    FillInput(cinfo);
  }
  src->next_input_byte += n;
  src->bytes_in_buffer -= static_cast<size_t>(n);
}
void TermSource(j_decompress_ptr) {}

struct DecodeJob {
  std::span<const uint8_t> bytes;
  ZDIB* target = nullptr;
  int32_t status = kImageIoFailed;  // what a jump means
};

void DecodeGuarded(jpeg_decompress_struct* cinfo, ErrorManager* errors, jpeg_source_mgr* source,
                   jpeg_progress_mgr* progress, DecodeJob* job) {
  if (setjmp(errors->jump)) return;  // job->status says why
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kMaxCoderMemory;
  progress->progress_monitor = LimitScans;
  cinfo->progress = progress;
  source->next_input_byte = job->bytes.data();
  source->bytes_in_buffer = job->bytes.size();
  source->init_source = InitSource;
  source->fill_input_buffer = FillInput;
  source->skip_input_data = SkipInput;
  source->resync_to_restart = jpeg_resync_to_restart;
  source->term_source = TermSource;
  cinfo->src = source;
  jpeg_read_header(cinfo, TRUE);
  jpeg_calc_output_dimensions(cinfo);
  int bits = 0;
  if (cinfo->out_color_components == 1) {
    bits = 8;
  } else if (cinfo->out_color_components == 3) {
    bits = 24;
    cinfo->out_color_space = JCS_EXT_BGR;  // rows go straight into the bitmap
  } else {
    return;  // CMYK and other kinds: failed
  }
  const int width = static_cast<int>(cinfo->output_width), height = static_cast<int>(cinfo->output_height);
  if (!imagekit::SizeAllowed(width, height)) {
    job->status = kImageIoCannotMakeBitmap;
    return;
  }
  // libjpeg takes its own buffers first (all the coefficients of a progressive image, within
  // its limit), so a file it refuses never costs the bitmap.
  jpeg_start_decompress(cinfo);
  RGBQUAD grey[256];
  for (int i = 0; i < 256; ++i)
    grey[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  if (!MakeTargetBitmap(job->target, bits, width, height, bits == 8 ? grey : nullptr, bits == 8 ? 256 : 0,
                        kImageIoCannotMakeBitmap, &job->status))
    return;
  job->status = kImageIoFailed;
  if (bits == 8) job->target->m_dibFlags |= ZDIB::kFlagMonochrome;
  JSAMPROW rows[16];
  while (cinfo->output_scanline < cinfo->output_height) {
    const int first = static_cast<int>(cinfo->output_scanline);
    const int n = std::min<int>(16, height - first);
    for (int i = 0; i < n; ++i) rows[i] = job->target->Row(first + i);
    jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(n));
  }
  jpeg_finish_decompress(cinfo);
  job->status = kImageIoDone;
}

// The destination: a block that grows as the coder fills it.
struct GrowingBlock {
  jpeg_destination_mgr base;
  uint8_t* data = nullptr;
  size_t capacity = 0;
  size_t used = 0;
};

bool Grow(GrowingBlock* block, size_t need) {
  size_t capacity = block->capacity ? block->capacity : 1;
  while (capacity < need) capacity *= 2;
  auto* data = static_cast<uint8_t*>(std::realloc(block->data, capacity));
  if (!data) return false;
  block->data = data;
  block->capacity = capacity;
  return true;
}

void InitDestination(j_compress_ptr cinfo) {
  auto* block = reinterpret_cast<GrowingBlock*>(cinfo->dest);
  block->base.next_output_byte = block->data;
  block->base.free_in_buffer = block->capacity;
}
boolean EmptyOutput(j_compress_ptr cinfo) {
  auto* block = reinterpret_cast<GrowingBlock*>(cinfo->dest);
  // The coder hands over a full block: keep it all and double the room.
  const size_t used = block->capacity;
  if (!Grow(block, 2 * used)) JumpBack(reinterpret_cast<j_common_ptr>(cinfo));
  block->base.next_output_byte = block->data + used;
  block->base.free_in_buffer = block->capacity - used;
  return TRUE;
}
void TermDestination(j_compress_ptr cinfo) {
  auto* block = reinterpret_cast<GrowingBlock*>(cinfo->dest);
  block->used = block->capacity - block->base.free_in_buffer;
}

struct EncodeJob {
  const ZDIB* source = nullptr;
  int quality = 90;
  bool done = false;
};

void EncodeGuarded(jpeg_compress_struct* cinfo, ErrorManager* errors, GrowingBlock* block, EncodeJob* job) {
  if (setjmp(errors->jump)) return;
  jpeg_create_compress(cinfo);
  block->base.init_destination = InitDestination;
  block->base.empty_output_buffer = EmptyOutput;
  block->base.term_destination = TermDestination;
  cinfo->dest = &block->base;
  const ZDIB& source = *job->source;
  cinfo->image_width = static_cast<JDIMENSION>(source.m_width);
  cinfo->image_height = static_cast<JDIMENSION>(source.m_height);
  const bool grey = source.m_bits == 8;
  cinfo->input_components = grey ? 1 : 3;
  cinfo->in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, job->quality, TRUE);  // baseline forced; never progressive
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    JSAMPROW row = source.Row(static_cast<int>(cinfo->next_scanline));
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  job->done = true;
}

}  // namespace

int32_t DecodeJpegBytes(std::span<const uint8_t> bytes, ZDIB* target) {
  target->Release();
  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpBack;
  errors.base.output_message = DropMessage;
  jpeg_source_mgr source{};
  jpeg_progress_mgr progress{};
  DecodeJob job{bytes, target, kImageIoFailed};
  DecodeGuarded(&cinfo, &errors, &source, &progress, &job);
  jpeg_destroy_decompress(&cinfo);
  if (job.status != kImageIoDone) target->Release();
  return job.status;
}

int32_t EncodeJpegBytes(const ZDIB& source, int quality, std::vector<uint8_t>* out) {
  out->clear();
  const bool grey = source.m_bits == 8 && (source.m_dibFlags & ZDIB::kFlagMonochrome);
  if (!source.m_pixels || (source.m_bits != 24 && !grey)) return kImageIoFailed;
  GrowingBlock block{};
  // A first guess at the size; the block grows when the coder needs more.
  const size_t guess = static_cast<size_t>(source.m_stride) * static_cast<size_t>(source.m_height) / 4 + 4096;
  if (!Grow(&block, guess)) return kImageIoCannotMakeBitmap;
  jpeg_compress_struct cinfo{};
  ErrorManager errors{};
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpBack;
  errors.base.output_message = DropMessage;
  EncodeJob job{&source, std::clamp(quality, 0, 100), false};
  EncodeGuarded(&cinfo, &errors, &block, &job);
  jpeg_destroy_compress(&cinfo);
  if (job.done) out->assign(block.data, block.data + block.used);
  std::free(block.data);
  return job.done ? kImageIoDone : kImageIoFailed;
}
