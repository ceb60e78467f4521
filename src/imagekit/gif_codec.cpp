// GIF through giflib: the first image only (extensions before it are skipped, frames after it
// never read), interlace undone, the transparent index ignored. The depth follows the colour
// map (1, 4 or 8 bits) and grows when an index goes beyond it, so every raw index is kept.
// Written as one image of 1, 4 or 8 bits with its palette as the global colour map.
#include <gif_lib.h>

#include <algorithm>
#include <memory>

#include "imagekit/codec_internal.h"

namespace imagekit::detail {
namespace {

// The read position never passes data.size(), which keeps the subtraction in ReadInput from
// wrapping.
struct Input {
  std::span<const uint8_t> data;
  size_t at = 0;
};

// At the end of the data this returns fewer bytes than asked, which giflib takes as a read error.
// A negative count reads nothing.
int ReadInput(GifFileType* gif, GifByteType* out, int n) {
  auto* in = static_cast<Input*>(gif->UserData);
  const size_t k = std::min(static_cast<size_t>(n < 0 ? 0 : n), in->data.size() - in->at);
  if (k) std::memcpy(out, in->data.data() + in->at, k);
  in->at += k;
  return static_cast<int>(k);
}

// Closes the reader on every return path of DecodeGif; the close error is ignored because the
// result is already decided.
struct CloseReader {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// The larger of the highest index used and the map's last index decides. A 2-bit map needs 3 and
// gives 4 bits; a 4-bit map with index 20 in use gives 8.
int DepthFor(int maxIndex, int mapBits) {
  const int need = std::max(maxIndex, (1 << mapBits) - 1);
  return need < 2 ? 1 : need < 16 ? 4 : 8;
}

}  // namespace

Result DecodeGif(DecodeJob& job) {
  // Declared before the reader so that it outlives it: giflib keeps the pointer as UserData.
  Input input{job.data, 0};
  int error = 0;
  std::unique_ptr<GifFileType, CloseReader> gif(DGifOpen(&input, ReadInput, &error));
  if (!gif) return Result::kBadData;
  if (gif->SWidth > 0 && gif->SHeight > 0 && !SizeAllowed(gif->SWidth, gif->SHeight))
    return Result::kTooLarge;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) return Result::kBadData;
    if (type == TERMINATE_RECORD_TYPE) return Result::kBadData;  // no image at all
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) return Result::kBadData;
      // An extension is a chain of sub-blocks, and the next record can be read only after the
      // chain has ended with a null block.
      while (block)
        if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) return Result::kBadData;
      continue;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) break;
    return Result::kBadData;
  }
  if (DGifGetImageDesc(gif.get()) != GIF_OK) return Result::kBadData;
  const GifImageDesc& frame = gif->Image;
  if (frame.Width <= 0 || frame.Height <= 0) return Result::kBadData;
  // The frame gets its own check because it can be larger than the screen, and the index buffer is
  // sized from the frame.
  if (!SizeAllowed(frame.Width, frame.Height)) return Result::kTooLarge;
  // A screen without a usable size is replaced by the frame's own dimensions.
  const bool screen = gif->SWidth > 0 && gif->SHeight > 0;
  const int width = screen ? gif->SWidth : frame.Width, height = screen ? gif->SHeight : frame.Height;

  // The frame's indices first: the depth is known only when they are.
  std::vector<uint8_t> indices(static_cast<size_t>(frame.Width) * static_cast<size_t>(frame.Height));
  auto line = [&](int r) { return indices.data() + static_cast<size_t>(r) * static_cast<size_t>(frame.Width); };
  if (frame.Interlace) {
    // Lines arrive in pass order and are stored at their final row. For height 10 the passes fill
    // rows 0 and 8, then 4, then 2 and 6, then the odd rows.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int r = kStart[pass]; r < frame.Height; r += kStep[pass])
        if (DGifGetLine(gif.get(), line(r), frame.Width) != GIF_OK) return Result::kBadData;
  } else {
    for (int r = 0; r < frame.Height; ++r)
      if (DGifGetLine(gif.get(), line(r), frame.Width) != GIF_OK) return Result::kBadData;
  }
  // A frame's local colour map takes precedence over the global one; with neither, an 8-bit grey
  // ramp stands in.
  const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  std::vector<PaletteEntry> palette;
  int mapBits = 1;
  if (map && map->Colors) {
    for (int i = 0; i < map->ColorCount; ++i)
      palette.push_back(PaletteEntry{map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 0});
    mapBits = std::clamp(map->BitsPerPixel, 1, 8);
  } else {
    palette = GreyPalette(8);
    mapBits = 8;
  }
  // The buffer cannot be empty, since both frame dimensions were checked to be positive, so the
  // iterator may be dereferenced.
  int maxIndex = *std::max_element(indices.begin(), indices.end());
  // The background index matters only if the frame leaves part of the screen bare. Otherwise it is
  // taken as 0, so that an unused high index does not raise the depth.
  const bool covered = !screen || (frame.Left == 0 && frame.Top == 0 && frame.Width >= width && frame.Height >= height);
  const int background = covered ? 0 : gif->SBackGroundColor;
  maxIndex = std::max(maxIndex, background);
  const int bits = DepthFor(maxIndex, mapBits);

  Result failure = Result::kOk;
  uint8_t* out = job.StartPixels(width, height, bits, palette, &failure);
  if (!out) return failure;
  const size_t stride = StrideOf(bits, width);
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up, so GIF row 0 goes to the last row of the block.
    uint8_t* row = out + stride * static_cast<size_t>(height - 1 - y);
    const int r = y - frame.Top;
    for (int x = 0; x < width; ++x) {
      const int c = x - frame.Left;
      // Screen pixels outside the frame take the background, and frame parts beyond the screen are
      // never visited.
      const bool inside = r >= 0 && r < frame.Height && c >= 0 && c < frame.Width;
      const int v = inside ? line(r)[c] : background;
      // Zero needs no write because StartPixels delivers zeroed pixels.
      if (v) SetIndexAt(row, bits, x, v);
    }
  }
  return Result::kOk;
}

namespace {

// Remembers that the callback refused data, which giflib's own error result would not distinguish
// from an encoding error.
struct Output {
  const Writer* write = nullptr;
  bool failed = false;
};

// Returning 0 instead of n makes giflib see a short write and report failure.
int WriteOutput(GifFileType* gif, const GifByteType* bytes, int n) {
  auto* out = static_cast<Output*>(gif->UserData);
  if (n < 0 || !(*out->write)(bytes, static_cast<size_t>(n))) {
    out->failed = true;
    return 0;
  }
  return n;
}

struct FreeMap {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

Result EncodeGif(const ImageView& view, const Writer& write) {
  if (view.bits > 8) return Result::kUnsupportedImage;
  // GIF stores its dimensions in 16-bit fields.
  if (view.width > 65535 || view.height > 65535) return Result::kTooLarge;
  const std::vector<PaletteEntry> palette = FullPalette(view);
  std::vector<GifColorType> colours;
  for (const PaletteEntry& e : palette) colours.push_back(GifColorType{e.red, e.green, e.blue});
  // giflib accepts only a power-of-two colour count; FullPalette ensures that with 2, 16 or 256
  // entries.
  std::unique_ptr<ColorMapObject, FreeMap> map(GifMakeMapObject(static_cast<int>(colours.size()), colours.data()));
  if (!map) return Result::kNoMemory;
  Output output{&write, false};
  int error = 0;
  GifFileType* gif = EGifOpen(&output, WriteOutput, &error);
  if (!gif) return Result::kNoMemory;
  // The image descriptor has no map of its own, so the pixels use the global one.
  bool ok = EGifPutScreenDesc(gif, view.width, view.height, view.bits, 0, map.get()) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, view.width, view.height, false, nullptr) == GIF_OK;
  const size_t stride = StrideOf(view.bits, view.width);
  std::vector<GifPixelType> line(static_cast<size_t>(view.width));
  for (int y = 0; ok && y < view.height; ++y) {
    const uint8_t* row = view.pixels + stride * static_cast<size_t>(view.height - 1 - y);
    // giflib takes one index per byte, so packed 1-bit and 4-bit rows are unpacked first.
    for (int x = 0; x < view.width; ++x) line[static_cast<size_t>(x)] = static_cast<GifPixelType>(IndexAt(row, view.bits, x));
    ok = EGifPutLine(gif, line.data(), view.width) == GIF_OK;
  }
  // Closing happens even after a failed line, since it frees the encoder. It also writes the
  // trailer through the callback, so its failure counts and output must still be alive.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  // Checked before ok, because a refused write normally clears ok as well and would otherwise be
  // reported as bad data.
  if (output.failed) return Result::kWriteFailed;
  return ok ? Result::kOk : Result::kBadData;
}

}  // namespace imagekit::detail
