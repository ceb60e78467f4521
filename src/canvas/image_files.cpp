/*
 * Loads and saves bitmaps by file type: one table ties type numbers, extensions, dialog filters
 * and kit formats together, and each load or save starts by looking its type up there. A load
 * reads the whole file into memory and hands the bytes to the BMP reader, the JPEG decoder or the
 * kit; MakeTargetBitmap builds the section that the kit decodes into. A save encodes and passes
 * the bytes through WriteImageFile, which puts them under the final name only once they are
 * complete. The outcome travels as a status code, which ZImageIoRequest keeps beside the bool it
 * returns.
 */
#include "canvas/image_files.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "canvas/image_file_steps.h"
#include "foundation/charset.h"
#include "foundation/file_replacement.h"
#include "foundation/paths.h"
#include "graphics/dib.h"
#include "graphics/memory_dc.h"
#include "imagekit/codec.h"

namespace {

struct ImageTypeInfo {
  const char* extensions[2];  // lower case, the written one first
  const char* filter;         // description and pattern, each ended by '|'
  // BMP has a kit format although only saving uses it, since Load sends BMP to DecodeBmpBytes.
  int kitFormat;              // 0: not through the kit
};

// Row order is the type numbering: type t sits at index t - 1, so PNG, type 3, is kTypes[2]. A new
// type has to go in at the position of its number, with kImageTypeCount raised to match.
constexpr ImageTypeInfo kTypes[kImageTypeCount] = {
    {{".bmp", ".dib"}, "Bitmap (*.bmp)|*.bmp|", imagekit::kBmp},
    {{".jpg", ".jpeg"}, "Jpeg (*.jpg)|*.jpg;*.jpeg|", 0},
    {{".png", nullptr}, "PNG (*.png)|*.png|", imagekit::kPng},
    {{".gif", nullptr}, "GIF (*.gif)|*.gif|", imagekit::kGif},
    {{".tif", ".tiff"}, "TIFF (*.tif)|*.tif;*.tiff|", imagekit::kTiff},
    {{".ico", nullptr}, "Icon (*.ico)|*.ico|", imagekit::kIco},
    {{".tga", nullptr}, "TGA (*.tga)|*.tga|", imagekit::kTga},
    {{".pcx", nullptr}, "PCX (*.pcx)|*.pcx|", imagekit::kPcx},
    {{".jp2", nullptr}, "Jpeg-2000 (*.jp2)|*.jp2|", imagekit::kJpeg2000},
};

// Null for 0, for negative numbers and for anything above kImageTypeCount; callers treat that as
// an unknown type.
const ImageTypeInfo* TypeInfo(int32_t type) {
  return type >= 1 && type <= kImageTypeCount ? &kTypes[type - 1] : nullptr;
}

// Type 0 becomes the type of the path's extension in lower case.
int32_t ResolveType(int32_t type, const ZStr& path) {
  // An explicit type wins over the extension, so a PNG can be written to a name ending in ".dat".
  if (type != kImageTypeNone) return type;
  ZStr extension;
  extension.AppendFormatted(MakePathPartsFormatter(&path, kPathExt));
  // The table match is exact on letter case. "photo.JPG" gives ".JPG", then ".jpg", then type 2;
  // this also settles the 0 the export dialog returns for such a name.
  extension.MakeLower();
  return ImageTypeFromExtension(extension);
}

// The kit decodes straight into the target bitmap's section.
class BitmapPixelStore : public imagekit::PixelStore {
 public:
  explicit BitmapPixelStore(ZDIB* target) : m_target(target) {}
  uint8_t* Allocate(const imagekit::ImageHeader& header) override {
    std::vector<RGBQUAD> palette;
    // RGBQUAD lies in memory as blue, green, red, reserved, hence the order of the initialiser.
    for (const imagekit::PaletteEntry& e : header.palette) palette.push_back(RGBQUAD{e.blue, e.green, e.red, 0});
    return MakeTargetBitmap(m_target, header.bits, header.width, header.height, palette.data(),
                            static_cast<int>(palette.size()), kImageIoCannotMakeBitmap, &m_status);
  }
  int32_t Status() const { return m_status; }

 private:
  ZDIB* m_target;
  // Preset so that memory running out before Allocate is reached still reports 305.
  int32_t m_status = kImageIoCannotMakeBitmap;
};

// The pixels reach the target through the store, while `image` is only needed for the call. A
// failed decode may leave a partly filled target behind, which Load releases.
int32_t LoadThroughKit(ZDIB* target, const ZStr& path, int format) {
  std::vector<uint8_t> bytes;
  const int32_t read = ReadImageBytes(path, &bytes);
  if (read != kImageIoDone) return read;
  BitmapPixelStore store(target);
  imagekit::Image image;
  switch (imagekit::Decode(bytes, format, &image, &store)) {
    case imagekit::Result::kOk: return kImageIoDone;
    case imagekit::Result::kTooLarge: return kImageIoCannotMakeBitmap;
    case imagekit::Result::kNoMemory: return store.Status();
    default: return kImageIoCannotDecode;
  }
}

// 16 and 32 bits become 24 before an encoder sees them.
bool CopyInto24Bits(const ZDIB& source, ZDIB* copy) {
  if (!copy->AllocStorage(24, source.m_width, source.m_height) || !copy->m_pixels) return false;
  for (int y = 0; y < source.m_height; ++y) {
    uint8_t* row = copy->Row(y);
    for (int x = 0; x < source.m_width; ++x) {
      const COLORREF c = source.GetColor(x, y);
      // A COLORREF has red in its low byte, but a 24-bit DIB stores blue first: 0x00332211 is
      // written as 33, 22, 11.
      row[3 * x] = GetBValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetRValue(c);
    }
  }
  return true;
}

int32_t SaveThroughKit(const ZDIB* source, const ZStr& path, int format) {
  // Declared at function level because the view borrows its pixels until the encoder is done.
  ZDIB wide;
  const ZDIB* image = source;
  if (source->m_bits == 16 || source->m_bits == 32) {
    if (!CopyInto24Bits(*source, &wide)) return kImageIoCannotMakeBitmap;
    image = &wide;
  }
  // The pixels are lent to the encoder as they are; the palette is small and copied.
  std::vector<imagekit::PaletteEntry> palette;
  // A bitmap without a palette skips the loop, and the view then gets a null palette with count 0.
  for (int i = 0; image->m_palette && i < image->m_paletteCount; ++i)
    palette.push_back({image->m_palette[i].rgbBlue, image->m_palette[i].rgbGreen, image->m_palette[i].rgbRed, 0});
  imagekit::ImageView view;
  view.width = image->m_width;
  view.height = image->m_height;
  view.bits = image->m_bits;
  view.palette = palette.empty() ? nullptr : palette.data();
  view.paletteCount = static_cast<int>(palette.size());
  view.pixels = image->m_pixels;
  // GIF takes 1 to 8 bits only: a deeper bitmap fails here, never quantised.
  if (format == imagekit::kGif && view.bits > 8) return kImageIoFailed;
  imagekit::Result result = imagekit::Result::kOk;
  const int32_t written = WriteImageFile(path, [&](ZFile& file) {
    result = imagekit::Encode(view, format, [&file](const uint8_t* bytes, size_t count) {
      for (size_t done = 0; done < count;) {
        // WriteBytes takes a 32-bit signed count, so large blocks go out in pieces of at most 1
        // GiB: 2.5 GiB takes three writes.
        const auto n = static_cast<int32_t>(std::min<size_t>(count - done, size_t{1} << 30));
        if (file.WriteBytes(n, bytes + done) != n) return false;
        done += static_cast<size_t>(n);
      }
      return true;
    });
    return result == imagekit::Result::kOk;
  });
  // `result` is still kOk if the encoder succeeded and finishing the file failed, which gives 301;
  // only an encoder out of memory gives 305.
  if (written == kImageIoDone) return kImageIoDone;
  if (written == kImageIoCannotOpen) return kImageIoCannotOpen;
  return result == imagekit::Result::kNoMemory ? kImageIoCannotMakeBitmap : kImageIoFailed;
}

// The picture is coded completely in memory first, so a coding failure returns its own status
// before any file is created.
int32_t SaveJpeg(const ZDIB* source, const ZStr& path, int quality) {
  std::vector<uint8_t> bytes;
  const int32_t encoded = EncodeJpegBytes(*source, quality, &bytes);
  if (encoded != kImageIoDone) return encoded;
  // A JPEG goes out in one write.
  const int32_t written = WriteImageFile(path, [&bytes](ZFile& file) {
    return file.WriteBytes(static_cast<int32_t>(bytes.size()), bytes.data()) == static_cast<int32_t>(bytes.size());
  });
  // The JPEG writer reports every file failure as a coding failure.
  return written == kImageIoDone ? kImageIoDone : kImageIoFailed;
}

}  // namespace

ZImageIoRequest::ZImageIoRequest(ZWin0* ownerWindow) : owner(ownerWindow) {}

ZImageIoRequest::~ZImageIoRequest() = default;

bool ZImageIoRequest::ChooseImportFile(const ZStr& initialPath) {
  initialPath.CopyTo(path);
  fileType = kImageTypeNone;
  // The empty folder makes the dialog fall back to the remembered one, and type 0 to the
  // remembered filter. On cancel, `path` keeps the initial path and `fileType` stays 0.
  return RunImageImportDialog(owner, ZStr(), path, &fileType);
}

bool ZImageIoRequest::ChooseExportFile(const ZStr& initialPath) {
  initialPath.CopyTo(path);
  fileType = kImageTypeNone;
  // Passing the request lets the dialog read bitsPerPixel, so set that before the call: at its
  // default of 24, GIF is not offered.
  return RunImageExportDialog(owner, ZStr(), this, path, &fileType);
}

bool ZImageIoRequest::Load(ZDIB* target, const ZStr& file, int32_t type) {
  // Stands for the early returns below: a null target or an unknown type ends as 301.
  status = kImageIoFailed;
  if (!target) return false;
  // Happens before the type is known, so even an unknown type leaves the target emptied.
  target->Release();
  const int32_t resolved = ResolveType(type, file);
  const ImageTypeInfo* info = TypeInfo(resolved);
  if (!info) return false;
  if (resolved == kImageTypeBmp || resolved == kImageTypeJpeg) {
    std::vector<uint8_t> bytes;
    status = ReadImageBytes(file, &bytes);
    // The JPEG reader reports a file it cannot read as a plain failure.
    if (status != kImageIoDone && resolved == kImageTypeJpeg) status = kImageIoFailed;
    if (status == kImageIoDone)
      status = resolved == kImageTypeBmp ? DecodeBmpBytes(bytes, target) : DecodeJpegBytes(bytes, target);
  } else {
    status = LoadThroughKit(target, file, info->kitFormat);
  }
  if (status == kImageIoDone) return true;
  // A decoder can fail after the bitmap was made; the caller gets an empty target, not half a
  // picture.
  target->Release();
  return false;
}

bool ZImageIoRequest::Save(int32_t type, const ZDIB* source, const ZStr& file) {
  status = kImageIoFailed;
  const int32_t resolved = ResolveType(type, file);
  const ImageTypeInfo* info = TypeInfo(resolved);
  if (!info || !source || !source->m_pixels) return false;
  // jpegQuality matters on this branch only.
  status = resolved == kImageTypeJpeg ? SaveJpeg(source, file, jpegQuality)
                                      : SaveThroughKit(source, file, info->kitFormat);
  return status == kImageIoDone;
}

bool LoadImageFile(ZDIB* target, const ZStr& path, int32_t type, int32_t* status) {
  ZImageIoRequest request;
  const bool ok = request.Load(target, path, type);
  // Copied on failure too, since the request and its status end with this function.
  if (status) *status = request.status;
  return ok;
}

bool SaveImageFile(const ZDIB* source, const ZStr& path, int32_t type, int32_t* status) {
  ZImageIoRequest request;
  const bool ok = request.Save(type, source, path);
  if (status) *status = request.status;
  return ok;
}

int32_t ImageTypeFromExtension(const ZStr& extension) {
  // Types with a single extension have a null second slot, which is skipped. ".tiff" matches the
  // second slot of row 4 and gives 5.
  for (int32_t type = 1; type <= kImageTypeCount; ++type)
    for (const char* e : kTypes[type - 1].extensions)
      if (e && ZStr::CompareText(e, extension) == 0) return type;
  return kImageTypeNone;
}

bool ImageTypeExtension(int32_t type, ZStr& out) {
  out.Clear();
  const ImageTypeInfo* info = TypeInfo(type);
  if (!info) return false;
  // The first slot is the one written: type 5 gives ".tif", though ".tiff" is also recognised.
  out.SetText(info->extensions[0]);
  return true;
}

void AppendImageTypeFilter(int32_t type, ZStr& filter) {
  const ImageTypeInfo* info = TypeInfo(type);
  if (!info) return;
  // The format names stay; the words around them follow the interface language.
  if (type == kImageTypeBmp) ChooseUiText(info->filter, "ビットマップ (*.bmp)|*.bmp|").AppendTo(filter);
  else if (type == kImageTypeIcon) ChooseUiText(info->filter, "アイコン (*.ico)|*.ico|").AppendTo(filter);
  else filter.PutText(info->filter, 1);
}

// ---------------------------------------------------------------------------------------------
// Shared steps

uint8_t* MakeTargetBitmap(ZDIB* target, int bits, int width, int height, const RGBQUAD* palette,
                          int count, int32_t sectionFailure, int32_t* status) {
  target->Release();
  // With the section flag the block holds header and palette only: the pixels come with the
  // section, which takes the palette as it is when it is made.
  target->m_dibFlags |= ZDIB::kFlagSection;
  // The size test comes first, so an oversized header never reaches the allocation.
  if (!imagekit::SizeAllowed(width, height) || !target->AllocStorage(bits, width, height)) {
    *status = kImageIoCannotMakeBitmap;
    return nullptr;
  }
  if (target->m_palette) {
    // The colours as the file has them; entries it does not have are black.
    std::memset(target->m_palette, 0, sizeof(RGBQUAD) * static_cast<size_t>(target->m_paletteCount));
    // Limits the copy to the table's size: with 16 entries, a count of 20 copies 16, and a count
    // of 3 leaves entries 3 to 15 black.
    const int n = std::min(count, target->m_paletteCount);
    if (palette && n > 0) std::memcpy(target->m_palette, palette, sizeof(RGBQUAD) * static_cast<size_t>(n));
  }
  ZMemDC screen;
  screen.CreateCompatible(nullptr);
  if (!target->CreateSection(&screen)) {
    target->Release();
    *status = sectionFailure;
    return nullptr;
  }
  if (bits == 1) target->m_dibFlags |= ZDIB::kFlagMonochrome;
  return target->m_pixels;
}

int32_t ReadImageBytes(const ZStr& path, std::vector<uint8_t>* out) {
  out->clear();
  ZFile file;
  if (!file.Open(path, "r", "r")) return kImageIoCannotOpen;
  const uint32_t size = file.GetSize();
  // Read counts in signed 32 bits, so a file of 2 GiB or more is refused with 301.
  if (size > static_cast<uint32_t>(INT32_MAX)) return kImageIoFailed;
  out->resize(size);
  int32_t done = 0;
  while (done < static_cast<int32_t>(size)) {
    const int32_t n = file.Read(out->data() + done, static_cast<int32_t>(size) - done);
    // A read may deliver less than asked, so the loop goes on until nothing more comes; falling
    // short of `size` is then a failure. An empty file skips the loop and succeeds with no bytes,
    // leaving the verdict to the decoder.
    if (n <= 0) break;
    done += n;
  }
  file.Close();
  if (done != static_cast<int32_t>(size)) {
    out->clear();
    return kImageIoFailed;
  }
  return kImageIoDone;
}

int32_t WriteImageFile(const ZStr& path, const std::function<bool(ZFile& file)>& fill) {
  ZFile file(kFileBufferedWrite);
  ZFileReplacement replacement;
  if (!replacement.Begin(path, file, false)) return kImageIoCannotOpen;
  // Runs only once the new file is open. Finish is called whatever `fill` returned and is told the
  // result, so a false from `fill` must not return early here.
  const bool written = fill(file);
  return replacement.Finish(file, written) ? kImageIoDone : kImageIoFailed;
}
