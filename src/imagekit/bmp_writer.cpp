// BMP writing: the file header, a 40-byte info header, the palette and the pixel block as it
// is (the kit's layout is the bitmap file's).
#include "imagekit/codec_internal.h"

namespace imagekit::detail {

Result EncodeBmp(const ImageView& view, const Writer& write) {
  const std::vector<PaletteEntry> palette = FullPalette(view);
  const size_t imageBytes = StrideOf(view.bits, view.width) * static_cast<size_t>(view.height);
  const size_t offset = 14 + 40 + 4 * palette.size();
  std::vector<uint8_t> head;
  head.reserve(offset);
  head.push_back('B');
  head.push_back('M');
  PutLe32(head, static_cast<uint32_t>(offset + imageBytes));
  PutLe32(head, 0);
  PutLe32(head, static_cast<uint32_t>(offset));
  PutLe32(head, 40);
  PutLe32(head, static_cast<uint32_t>(view.width));
  PutLe32(head, static_cast<uint32_t>(view.height));
  PutLe16(head, 1);
  PutLe16(head, static_cast<uint32_t>(view.bits));
  PutLe32(head, 0);  // BI_RGB
  PutLe32(head, static_cast<uint32_t>(imageBytes));
  PutLe32(head, 2835);  // 72 dots per inch
  PutLe32(head, 2835);
  PutLe32(head, static_cast<uint32_t>(palette.size()));
  PutLe32(head, 0);
  for (const PaletteEntry& e : palette) head.insert(head.end(), {e.blue, e.green, e.red, 0});
  if (!write(head.data(), head.size()) || !write(view.pixels, imageBytes)) return Result::kWriteFailed;
  return Result::kOk;
}

}  // namespace imagekit::detail
