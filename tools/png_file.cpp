/*
 * Turns pixels into PNG bytes and back, with whole-file reads and writes at the edges.
 * WritePngFile encodes in memory and then saves; ReadPngFile loads the bytes and then decodes
 * them. EncodePng splits by channel count: RGB goes to EncodeRgb, grey to libpng, whose callbacks
 * append to the caller's vector and leave by longjmp on errors. DecodePng reads the header itself
 * before the kit decodes, then checks the two against each other. Failures return false with a
 * text in the optional error string.
 */
#include "png_file.h"

#include <png.h>

#include "imagekit/codec.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace tools {
namespace {

struct Sink {
  std::vector<uint8_t>* out;
};

// libpng delivers the file in pieces, so the bytes are appended; the caller must start with an
// empty vector.
void WriteToSink(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->out->insert(sink->out->end(), data, data + length);
}

// The bytes are already in the vector. Passing null instead would make libpng use its stdio flush,
// which takes the io pointer for a FILE.
void FlushNothing(png_structp) {}

// libpng reports through longjmp; the message is kept for the caller.
void KeepError(png_structp png, png_const_charp message) {
  // The error pointer is the message string in EncodePng; it is filled before the jump, since
  // png_longjmp does not return.
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text) *text = message ? message : "PNG error";
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  // The first byte is widened before its shift, because 0x80 or more shifted by 24 would not fit
  // an int. Bytes 00 00 01 00 give 256.
  return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// RGB through the image kit: its 24-bit layout is blue, green, red, rows bottom-up.
bool EncodeRgb(const PngImage& image, std::vector<uint8_t>* out, std::string* error) {
  const size_t stride = imagekit::StrideOf(24, image.width);
  // Zero filling gives bytes beyond width * 3 in a row a fixed value.
  std::vector<uint8_t> rows(stride * image.height, 0);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* from = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 3];
      // With height 3, source row 0 lands in row 2 and row 2 in row 0.
      uint8_t* to = &rows[static_cast<size_t>(image.height - 1 - y) * stride + static_cast<size_t>(x) * 3];
      to[0] = from[2], to[1] = from[1], to[2] = from[0];
    }
  imagekit::ImageView view;
  view.width = image.width;
  view.height = image.height;
  view.bits = 24;
  view.pixels = rows.data();
  if (imagekit::EncodeToMemory(view, imagekit::kPng, out) != imagekit::Result::kOk)
    return Fail(error, "the image kit could not write the image");
  return true;
}

}  // namespace

// The pixel count must match exactly: 4 x 2 RGB needs 24 bytes. A refusal here leaves out as it
// was; a later failure may leave it partly filled.
bool EncodePng(const PngImage& image, std::vector<uint8_t>* out, std::string* error) {
  if ((image.channels != 1 && image.channels != 3) || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * image.channels)
    return Fail(error, "no image to write");
  out->clear();
  if (image.channels == 3) return EncodeRgb(image, out, error);
  std::string message;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, KeepError, IgnoreWarning);
  if (!png) return Fail(error, "out of memory");
  png_infop info = png_create_info_struct(png);
  Sink sink{out};
  // Built before setjmp, so that a jump back skips no destructor and the row pointers are still
  // released.
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y)
    rows[static_cast<size_t>(y)] =
        const_cast<png_bytep>(image.pixels.data() + static_cast<size_t>(y) * image.width * image.channels);
  // Errors raised by the libpng calls below return here. A null info reports no message, hence the
  // fallback text.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return Fail(error, message.empty() ? "out of memory" : message);
  }
  png_set_write_fn(png, &sink, WriteToSink, FlushNothing);
  // Fixed settings: the same pixels give the same bytes.
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePngFile(const std::string& path, const PngImage& image, std::string* error) {
  std::vector<uint8_t> bytes;
  // Encoding comes first, so an image that cannot be encoded does not truncate an existing file.
  if (!EncodePng(image, &bytes, error)) return false;
  if (!WriteFileBytes(path, bytes)) return Fail(error, "cannot write " + path);
  return true;
}

bool DecodePng(const std::vector<uint8_t>& bytes, PngImage* image, PngHeader* header, std::string* error) {
  *image = PngImage();
  *header = PngHeader();
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 33 bytes are the signature (8) and the whole IHDR chunk (4 + 4 + 13 + 4). The size test runs
  // first and covers the fixed offsets up to 25 read below.
  if (bytes.size() < 33 || std::memcmp(bytes.data(), kSignature, 8) != 0 || std::memcmp(&bytes[12], "IHDR", 4) != 0)
    return Fail(error, "not a PNG file");
  // What the file says it is, before the kit turns every grey into 8 bits.
  header->width = static_cast<int>(Be32(bytes, 16));
  header->height = static_cast<int>(Be32(bytes, 20));
  header->bitDepth = bytes[24];
  header->colourType = bytes[25];
  const bool grey = header->colourType == 0, rgb = header->colourType == 2;
  // The header stays filled in on this refusal, while the image stays empty.
  if (header->bitDepth != 8 || (!grey && !rgb)) return Fail(error, "not an 8-bit grey or RGB image");
  imagekit::Image decoded;
  // The copy loop relies on this match: one byte per pixel for grey, three for RGB, and the
  // header's width and height.
  if (imagekit::Decode(bytes, imagekit::kPng, &decoded) != imagekit::Result::kOk || decoded.Width() != header->width ||
      decoded.Height() != header->height || decoded.Bits() != (grey ? 8 : 24))
    return Fail(error, "the image cannot be decoded");
  image->width = decoded.Width();
  image->height = decoded.Height();
  image->channels = grey ? 1 : 3;
  image->pixels.resize(static_cast<size_t>(image->width) * image->height * image->channels);
  for (int y = 0; y < image->height; ++y) {
    const uint8_t* row = decoded.Row(y);
    uint8_t* out = &image->pixels[static_cast<size_t>(y) * image->width * image->channels];
    if (grey) {
      // A grey pixel is the index of the grey palette (i, i, i): the level as stored.
      std::memcpy(out, row, static_cast<size_t>(image->width));
    } else {
      // Blue, green, red back to red, green, blue, the reverse of the swap in EncodeRgb.
      for (int x = 0; x < image->width; ++x) out[x * 3] = row[x * 3 + 2], out[x * 3 + 1] = row[x * 3 + 1], out[x * 3 + 2] = row[x * 3];
    }
  }
  return true;
}

bool ReadPngFile(const std::string& path, PngImage* image, PngHeader* header, std::string* error) {
  std::vector<uint8_t> bytes;
  // DecodePng clears both results itself; a failed read never reaches it, so they are cleared
  // here.
  if (!ReadFileBytes(path, &bytes)) {
    *image = PngImage();
    *header = PngHeader();
    return Fail(error, "cannot read the file");
  }
  return DecodePng(bytes, image, header, error);
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Stream buffer iterators take the bytes raw, without skipping white space. An empty file gives
  // an empty vector and true; DecodePng then refuses it by size.
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the test below also sees a write that fails this late, such as
  // on a full disk.
  out.close();
  return !out.fail();
}

}  // namespace tools
