/*
 * Presents a TiffMemory to libtiff as if it were a file. OpenTiffMemory registers the procedures
 * below, and libtiff then passes the TiffMemory back to them as its handle. Whether output is set
 * decides the direction: without it the input span can be read or mapped, with it bytes go into
 * the vector. Reading, writing and seeking share the one position, and the caller must keep the
 * TiffMemory alive until the TIFF is closed.
 */
#include "imagekit/tiff_io.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace imagekit::detail {
namespace {

TiffMemory* MemoryOf(thandle_t handle) { return static_cast<TiffMemory*>(handle); }

uint64_t SizeOf(const TiffMemory* m) { return m->output ? m->output->size() : m->input.size(); }

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t n) {
  TiffMemory* m = MemoryOf(handle);
  if (m->output || n < 0) return 0;
  const uint64_t size = m->input.size();
  // A read across the end is cut short, and one at the end returns 0.
  const uint64_t k = m->position >= size ? 0 : std::min<uint64_t>(static_cast<uint64_t>(n), size - m->position);
  if (k) std::memcpy(buffer, m->input.data() + m->position, static_cast<size_t>(k));
  m->position += k;
  return static_cast<tmsize_t>(k);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t n) {
  TiffMemory* m = MemoryOf(handle);
  if (!m->output || n < 0) return 0;
  const uint64_t end = m->position + static_cast<uint64_t>(n);
  // Grows only when writing past the end; going back to patch earlier bytes overwrites them in
  // place. Any gap left by a seek is filled with zeros.
  if (end > m->output->size()) m->output->resize(static_cast<size_t>(end));
  std::memcpy(m->output->data() + m->position, buffer, static_cast<size_t>(n));
  m->position = end;
  return n;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  TiffMemory* m = MemoryOf(handle);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = m->position;
  else if (whence == SEEK_END) base = SizeOf(m);
  // The offset is unsigned, so a sum that wraps around comes out below base and is refused.
  const uint64_t target = base + offset;
  // Reading never moves past the end; writing may (the gap is filled when written).
  if (target < base || (!m->output && target > SizeOf(m))) return static_cast<toff_t>(-1);
  m->position = target;
  return target;
}

// The memory belongs to the caller, so there is nothing to release.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return SizeOf(MemoryOf(handle)); }

int MapProc(thandle_t handle, void** base, toff_t* size) {
  TiffMemory* m = MemoryOf(handle);
  // Returning 0 says that mapping is not available, and libtiff uses the read and seek procedures.
  if (m->output) return 0;
  *base = const_cast<uint8_t*>(m->input.data());
  *size = m->input.size();
  return 1;
}
void UnmapProc(thandle_t, void*, toff_t) {}

// A nonzero result marks the message as handled, which keeps libtiff from passing it on to the
// global handlers.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct FreeOptions {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

}  // namespace

TIFF* OpenTiffMemory(TiffMemory* memory, const char* mode) {
  // The few messages libtiff gives before a handle exists go to the process-wide handlers.
  static const bool silenced = [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return true;
  }();
  (void)silenced;
  // Needed only during the open call, since libtiff takes over the settings; they are freed on
  // return.
  std::unique_ptr<TIFFOpenOptions, FreeOptions> options(TIFFOpenOptionsAlloc());
  if (!options) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxSingleAllocation);
  return TIFFClientOpenExt("image", mode, memory, ReadProc, WriteProc, SeekProc, CloseProc,
                           SizeProc, MapProc, UnmapProc, options.get());
}

}  // namespace imagekit::detail
