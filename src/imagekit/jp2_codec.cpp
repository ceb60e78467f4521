// JPEG-2000 through OpenJPEG: .jp2 files and raw codestreams are read; images are written as
// lossless .jp2 (reversible 5/3 wavelet, one layer), so round trips are exact. Palette images
// are written by colour: grey when every colour is grey, RGB otherwise.
//
// OpenJPEG holds every sample as 32 bits, so the decoder's working memory is held to the size
// of the largest bitmap the cap admits (2^28 pixels of 3 bytes): components times pixels times
// 4 bytes must not exceed it.
#include <openjpeg.h>

#include <algorithm>
#include <memory>

#include "imagekit/codec_internal.h"

namespace imagekit::detail {
namespace {

constexpr uint64_t kMaxSampleBytes = static_cast<uint64_t>(kMaxPixels) * 3;
constexpr uint8_t kJp2Signature[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
constexpr uint8_t kCodestreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};

// The state behind the stream callbacks, which share one position. A null output means reading
// from input; otherwise bytes go to the output vector. The stream keeps a plain pointer to it, so
// it must outlive the stream.
struct Memory {
  std::span<const uint8_t> input;
  std::vector<uint8_t>* output = nullptr;
  uint64_t position = 0;
  uint64_t Size() const { return output ? output->size() : input.size(); }
};

OPJ_SIZE_T ReadProc(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* m = static_cast<Memory*>(user);
  // OpenJPEG takes -1 as the end of the data; a count of 0 would not tell it that.
  if (m->output || m->position >= m->input.size()) return static_cast<OPJ_SIZE_T>(-1);
  // Near the end fewer bytes than asked are delivered: with 10 left, a request for 64 returns 10.
  const OPJ_SIZE_T k = std::min<uint64_t>(n, m->input.size() - m->position);
  std::memcpy(buffer, m->input.data() + m->position, k);
  m->position += k;
  return k;
}

OPJ_SIZE_T WriteProc(void* buffer, OPJ_SIZE_T n, void* user) {
  auto* m = static_cast<Memory*>(user);
  if (!m->output) return static_cast<OPJ_SIZE_T>(-1);
  // Grows the vector just as far as the write reaches, because the position may lie before the end
  // after a seek back. At position 100 in 110 bytes, writing 20 replaces the last 10 and extends
  // the size to 120.
  if (m->position + n > m->output->size()) m->output->resize(m->position + n);
  std::memcpy(m->output->data() + m->position, buffer, n);
  m->position += n;
  return n;
}

OPJ_OFF_T SkipProc(OPJ_OFF_T n, void* user) {
  auto* m = static_cast<Memory*>(user);
  const int64_t target = static_cast<int64_t>(m->position) + n;
  // Reading may move up to the end of the input but not past it. Writing may move beyond the end,
  // and WriteProc then fills the gap with zeros when it resizes.
  if (target < 0 || (!m->output && static_cast<uint64_t>(target) > m->Size())) return -1;
  m->position = static_cast<uint64_t>(target);
  return n;
}

OPJ_BOOL SeekProc(OPJ_OFF_T to, void* user) {
  auto* m = static_cast<Memory*>(user);
  // Takes an absolute position under the same bounds as SkipProc, but reports success as a flag
  // instead of the distance moved.
  if (to < 0 || (!m->output && static_cast<uint64_t>(to) > m->Size())) return OPJ_FALSE;
  m->position = static_cast<uint64_t>(to);
  return OPJ_TRUE;
}

void Quiet(const char*, void*) {}

struct FreeCodec {
  void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct FreeStream {
  void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct FreeImage {
  void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

// Builds a stream over memory for one direction. The caller must check for null, which is returned
// when the stream cannot be created.
std::unique_ptr<opj_stream_t, FreeStream> MakeStream(Memory* memory, bool input) {
  std::unique_ptr<opj_stream_t, FreeStream> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input ? OPJ_TRUE : OPJ_FALSE));
  if (!stream) return stream;
  // The null last argument means that OpenJPEG does not free the user data, which stays with the
  // caller.
  opj_stream_set_user_data(stream.get(), memory, nullptr);
  if (input) {
    // OpenJPEG works out from this length how many bytes are left to read.
    opj_stream_set_user_data_length(stream.get(), memory->input.size());
    opj_stream_set_read_function(stream.get(), ReadProc);
  } else {
    opj_stream_set_write_function(stream.get(), WriteProc);
  }
  opj_stream_set_skip_function(stream.get(), SkipProc);
  opj_stream_set_seek_function(stream.get(), SeekProc);
  return stream;
}

// Replaces the three message handlers with one that drops the text; failures still reach the codec
// through return values.
void Silence(opj_codec_t* codec) {
  opj_set_info_handler(codec, Quiet, nullptr);
  opj_set_warning_handler(codec, Quiet, nullptr);
  opj_set_error_handler(codec, Quiet, nullptr);
}

// A sample of any precision and sign as 8 bits.
uint8_t ToByte(int32_t v, const opj_image_comp_t& c) {
  // Widened to 64 bits so that adding the offset to a sample of high precision cannot overflow.
  int64_t s = v;
  // Shifts a signed range to start at 0: at 8 bits, -128 becomes 0 and 127 becomes 255.
  if (c.sgnd) s += int64_t{1} << (c.prec - 1);
  // Higher precision drops its low bits, so 4095 at 12 bits becomes 255. Lower precision is scaled
  // to the full range, so 7 at 4 bits becomes 7 * 255 / 15 = 119.
  if (c.prec > 8) s >>= (c.prec - 8);
  else if (c.prec < 8) s = s * 255 / ((int64_t{1} << c.prec) - 1);
  return static_cast<uint8_t>(std::clamp<int64_t>(s, 0, 255));
}

}  // namespace

// Picks the format from the leading bytes, checks the header, lets OpenJPEG decode into its own
// samples, and converts those to rows. StartPixels is called after the decode has succeeded, so a
// broken codestream fails before output pixels are requested.
Result DecodeJpeg2000(DecodeJob& job) {
  const std::span<const uint8_t> d = job.data;
  OPJ_CODEC_FORMAT format;
  if (d.size() >= 12 && std::memcmp(d.data(), kJp2Signature, 12) == 0) format = OPJ_CODEC_JP2;
  else if (d.size() >= 4 && std::memcmp(d.data(), kCodestreamStart, 4) == 0) format = OPJ_CODEC_J2K;
  else return Result::kBadData;

  // Declared before the stream so that it is destroyed after it.
  Memory memory{d, nullptr, 0};
  auto stream = MakeStream(&memory, true);
  std::unique_ptr<opj_codec_t, FreeCodec> codec(opj_create_decompress(format));
  if (!stream || !codec) return Result::kNoMemory;
  Silence(codec.get());
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) return Result::kBadData;
  opj_image_t* header = nullptr;
  if (!opj_read_header(stream.get(), codec.get(), &header)) {
    // A failed read may leave the pointer null, which opj_image_destroy accepts.
    opj_image_destroy(header);
    return Result::kBadData;
  }
  std::unique_ptr<opj_image_t, FreeImage> image(header);
  // The corners are unsigned, so their order is checked before they are subtracted.
  if (image->numcomps == 0 || image->x1 <= image->x0 || image->y1 <= image->y0) return Result::kBadData;
  const int64_t width = static_cast<int64_t>(image->x1) - image->x0, height = static_cast<int64_t>(image->y1) - image->y0;
  if (!SizeAllowed(width, height)) return Result::kTooLarge;
  // Tested before opj_decode allocates the samples. Three components may have up to 2^26 pixels, a
  // single one three times as many.
  if (static_cast<uint64_t>(image->numcomps) * static_cast<uint64_t>(width * height) * 4 > kMaxSampleBytes)
    return Result::kTooLarge;
  // ToByte relies on this range: a precision of 0 would give it a negative shift or a division by
  // zero.
  for (OPJ_UINT32 c = 0; c < image->numcomps; ++c)
    if (image->comps[c].prec < 1 || image->comps[c].prec > 31) return Result::kBadData;
  if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
    return Result::kBadData;

  // With one or two components the first is taken as grey; with three or more the first three are
  // taken as red, green and blue.
  const int colours = image->numcomps >= 3 ? 3 : 1;
  for (int c = 0; c < colours; ++c) {
    const opj_image_comp_t& comp = image->comps[c];
    // The loop below uses one index for the components it reads, so each of them must have a
    // sample for every pixel.
    if (!comp.data || comp.w != static_cast<OPJ_UINT32>(width) || comp.h != static_cast<OPJ_UINT32>(height))
      return Result::kBadData;  // subsampled components are not taken
  }
  const int bits = colours == 3 ? 24 : 8;
  Result failure = Result::kOk;
  uint8_t* out = job.StartPixels(static_cast<int>(width), static_cast<int>(height), bits,
                                 bits == 8 ? GreyPalette(8) : std::vector<PaletteEntry>{}, &failure);
  if (!out) return failure;
  const size_t stride = StrideOf(bits, static_cast<int>(width));
  for (int64_t y = 0; y < height; ++y) {
    // OpenJPEG's samples run from the top row down, so the first one goes to the last stored row.
    uint8_t* row = out + stride * static_cast<size_t>(height - 1 - y);
    const size_t at = static_cast<size_t>(y * width);
    for (int64_t x = 0; x < width; ++x) {
      if (bits == 8) {
        row[x] = ToByte(image->comps[0].data[at + x], image->comps[0]);
      } else {
        // Component 0 is red and goes to byte 2 of the pixel, component 2 is blue and goes to byte
        // 0.
        for (int c = 0; c < 3; ++c) row[3 * x + 2 - c] = ToByte(image->comps[c].data[at + x], image->comps[c]);
      }
    }
  }
  return Result::kOk;
}

// Expands the pixels to one sample per component, encodes into a memory buffer and passes the
// finished file to the writer in one call. The buffer is needed because the encoder may seek back,
// which a Writer does not offer.
Result EncodeJpeg2000(const ImageView& view, const Writer& write) {
  const std::vector<PaletteEntry> palette = FullPalette(view);
  // The depth is tested first because all_of is true for an empty palette, which would make a
  // 24-bit image grey.
  const bool grey = view.bits < 24 && std::all_of(palette.begin(), palette.end(), [](const PaletteEntry& e) {
    return e.red == e.green && e.green == e.blue;
  });
  const int comps = grey ? 1 : 3;
  opj_image_cmptparm_t parameters[3] = {};
  for (int c = 0; c < comps; ++c) {
    // Steps of 1 give every component the full size, as DecodeJpeg2000 demands.
    parameters[c].dx = parameters[c].dy = 1;
    parameters[c].w = static_cast<OPJ_UINT32>(view.width);
    parameters[c].h = static_cast<OPJ_UINT32>(view.height);
    parameters[c].prec = 8;
    parameters[c].sgnd = 0;
  }
  std::unique_ptr<opj_image_t, FreeImage> image(
      opj_image_create(static_cast<OPJ_UINT32>(comps), parameters, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
  if (!image) return Result::kNoMemory;
  image->x0 = image->y0 = 0;
  // The decoder takes the size of the picture from these corners, so they must match the component
  // sizes.
  image->x1 = static_cast<OPJ_UINT32>(view.width);
  image->y1 = static_cast<OPJ_UINT32>(view.height);
  const size_t stride = StrideOf(view.bits, view.width);
  for (int y = 0; y < view.height; ++y) {
    const uint8_t* row = view.pixels + stride * static_cast<size_t>(view.height - 1 - y);
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(view.width);
    for (int x = 0; x < view.width; ++x) {
      PaletteEntry e;
      if (view.bits == 24) e = PaletteEntry{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
      else e = palette[static_cast<size_t>(IndexAt(row, view.bits, x))];
      if (grey) {
        image->comps[0].data[at + x] = e.red;
      } else {
        image->comps[0].data[at + x] = e.red;
        image->comps[1].data[at + x] = e.green;
        image->comps[2].data[at + x] = e.blue;
      }
    }
  }
  opj_cparameters_t options;
  opj_set_default_encoder_parameters(&options);
  options.tcp_numlayers = 1;
  options.tcp_rates[0] = 0;  // lossless
  options.cp_disto_alloc = 1;
  options.irreversible = 0;
  // The colour transform mixes three components, so it must be off for grey.
  options.tcp_mct = comps == 3 ? 1 : 0;
  // Each resolution level halves the image: a small one gets fewer.
  int levels = 1;
  while (levels < 6 && (std::min(view.width, view.height) >> levels) > 0) ++levels;
  // The count includes the full size. A shorter side of 16 gives 5, for 16, 8, 4, 2 and 1; a side
  // of 1 gives 1, and from 32 on it stays at 6.
  options.numresolution = levels;
  std::unique_ptr<opj_codec_t, FreeCodec> codec(opj_create_compress(OPJ_CODEC_JP2));
  if (!codec) return Result::kNoMemory;
  Silence(codec.get());
  std::vector<uint8_t> buffer;
  Memory memory{{}, &buffer, 0};
  auto stream = MakeStream(&memory, false);
  if (!stream) return Result::kNoMemory;
  // OpenJPEG needs these calls in this order, and the || stops at the first that fails.
  if (!opj_setup_encoder(codec.get(), &options, image.get()) ||
      !opj_start_compress(codec.get(), image.get(), stream.get()) || !opj_encode(codec.get(), stream.get()) ||
      !opj_end_compress(codec.get(), stream.get()))
    return Result::kBadData;
  stream.reset();
  return write(buffer.data(), buffer.size()) ? Result::kOk : Result::kWriteFailed;
}

}  // namespace imagekit::detail
