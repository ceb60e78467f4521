#include "png_file.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace tools {
namespace {

struct Sink {
  std::vector<uint8_t>* out;
};

void WriteToSink(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->out->insert(sink->out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

struct Source {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

void ReadFromSource(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->bytes->size() - source->at) png_error(png, "the file ends inside the image");
  std::memcpy(data, source->bytes->data() + source->at, length);
  source->at += length;
}

// libpng reports through longjmp; the message is kept for the caller.
void KeepError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text) *text = message ? message : "PNG error";
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool EncodePng(const PngImage& image, std::vector<uint8_t>* out, std::string* error) {
  if ((image.channels != 1 && image.channels != 3) || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * image.channels)
    return Fail(error, "no image to write");
  out->clear();
  std::string message;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, KeepError, IgnoreWarning);
  if (!png) return Fail(error, "out of memory");
  png_infop info = png_create_info_struct(png);
  Sink sink{out};
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y)
    rows[static_cast<size_t>(y)] =
        const_cast<png_bytep>(image.pixels.data() + static_cast<size_t>(y) * image.width * image.channels);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return Fail(error, message.empty() ? "out of memory" : message);
  }
  png_set_write_fn(png, &sink, WriteToSink, FlushNothing);
  // Fixed settings: the same pixels give the same bytes.
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               image.channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePngFile(const std::string& path, const PngImage& image, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!EncodePng(image, &bytes, error)) return false;
  if (!WriteFileBytes(path, bytes)) return Fail(error, "cannot write " + path);
  return true;
}

bool DecodePng(const std::vector<uint8_t>& bytes, PngImage* image, PngHeader* header, std::string* error) {
  *image = PngImage();
  *header = PngHeader();
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return Fail(error, "not a PNG file");
  std::string message;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, KeepError, IgnoreWarning);
  if (!png) return Fail(error, "out of memory");
  png_infop info = png_create_info_struct(png);
  Source source{&bytes, 0};
  std::vector<png_bytep> rows;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    *image = PngImage();
    return Fail(error, message.empty() ? "out of memory" : message);
  }
  png_set_read_fn(png, &source, ReadFromSource);
  // Far above any sheet or map the tools handle; a forged size is refused before allocation.
  png_set_user_limits(png, 4096, 4096);
  png_read_info(png, info);
  header->width = static_cast<int>(png_get_image_width(png, info));
  header->height = static_cast<int>(png_get_image_height(png, info));
  header->bitDepth = png_get_bit_depth(png, info);
  header->colourType = png_get_color_type(png, info);
  const bool grey = header->colourType == PNG_COLOR_TYPE_GRAY;
  const bool rgb = header->colourType == PNG_COLOR_TYPE_RGB;
  if (header->bitDepth != 8 || (!grey && !rgb) || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Fail(error, "not an 8-bit grey or RGB image without interlace");
  }
  image->width = header->width;
  image->height = header->height;
  image->channels = grey ? 1 : 3;
  image->pixels.assign(static_cast<size_t>(image->width) * image->height * image->channels, 0);
  rows.resize(static_cast<size_t>(image->height));
  for (int y = 0; y < image->height; ++y)
    rows[static_cast<size_t>(y)] = image->pixels.data() + static_cast<size_t>(y) * image->width * image->channels;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool ReadPngFile(const std::string& path, PngImage* image, PngHeader* header, std::string* error) {
  std::vector<uint8_t> bytes;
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
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

}  // namespace tools
