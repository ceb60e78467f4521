/*
 * Turns the stored bytes of a cursor picture into 32-bit pixels. CursorPixels looks at the first
 * eight bytes and hands the data either to the PNG path, where cairo decodes it from memory, or to
 * the DIB path, which unpacks palette, colour rows and mask by hand. Both paths check the
 * picture's size before they fill the output, and both set width and height only on success.
 * Nothing is kept between calls.
 */
#include "platform/display/x11/cursor_image.h"

#include <cairo.h>

#include <cstring>

namespace tavelo::platform::display::x11 {
namespace {

constexpr int kMaxSide = 256;

// Little-endian read without a bounds check: at + 3 must lie inside the vector. The top byte is
// widened to unsigned first, so that its high bit is not shifted into the sign of an int.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The division rounds down: a = 128 with r = 200 gives 25600 / 255 = 100. No colour can exceed a,
// as premultiplied pixels require.
uint32_t Premultiplied(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
}

bool FromDib(const std::vector<uint8_t>& d, int* width, int* height, std::vector<uint32_t>* out) {
  if (d.size() < 40) return false;
  const uint32_t header = U32(d, 0);
  const int32_t w = static_cast<int32_t>(U32(d, 4));
  const int32_t h2 = static_cast<int32_t>(U32(d, 8));
  const unsigned bits = d[14] | d[15] << 8;
  const uint32_t compression = U32(d, 16);
  const uint32_t used = U32(d, 32);
  // The height counts the colour rows and the mask rows; rows are stored bottom-up.
  if (header < 40 || header > d.size() || compression != 0 || w < 1 || w > kMaxSide || h2 < 2 ||
      h2 > 2 * kMaxSide || h2 % 2)
    return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  const int h = h2 / 2;
  // A used count of zero means the full palette, 16 entries at 4 bits. Deeper images get no
  // palette here, so their pixels start right after the header.
  const size_t colours = bits <= 8 ? (used ? used : 1u << bits) : 0;
  if (bits <= 8 && colours > (1u << bits)) return false;
  const size_t palette = header;
  const size_t xor_at = palette + colours * 4;
  // Rows are padded to four bytes: 33 pixels at 1 bit give (33 + 31) / 32 * 4 = 8 bytes.
  const size_t xor_stride = (static_cast<size_t>(w) * bits + 31) / 32 * 4;
  const size_t and_at = xor_at + xor_stride * h;
  const size_t and_stride = (static_cast<size_t>(w) + 31) / 32 * 4;
  // The mask comes last, so this one check covers every palette, colour and mask offset used
  // below.
  if (and_at + and_stride * h > d.size()) return false;

  // If the fourth byte is zero in every pixel, it is taken as unused and the mask decides; read as
  // alpha, it would make the whole cursor invisible.
  bool has_alpha = false;
  if (bits == 32)
    for (int y = 0; y < h && !has_alpha; ++y)
      for (int x = 0; x < w && !has_alpha; ++x) has_alpha = d[xor_at + y * xor_stride + x * 4 + 3];
  out->assign(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    const size_t row = static_cast<size_t>(h - 1 - y);
    const uint8_t* px = d.data() + xor_at + row * xor_stride;
    const uint8_t* mask = d.data() + and_at + row * and_stride;
    for (int x = 0; x < w; ++x) {
      uint32_t b = 0, g = 0, r = 0, a = 255;
      if (bits <= 8) {
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 starts at bit 12, so byte
        // 1 is shifted by 8 - 4 - 4 = 0 and the low half is taken.
        const unsigned shift = 8 - bits - (x * bits) % 8;
        const unsigned index = (px[x * bits / 8] >> shift) & ((1u << bits) - 1);
        if (index >= colours) return false;
        const uint8_t* c = d.data() + palette + index * 4;
        b = c[0], g = c[1], r = c[2];
      } else {
        const uint8_t* c = px + x * (bits / 8);
        b = c[0], g = c[1], r = c[2];
        if (has_alpha) a = c[3];
      }
      const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
      if (!has_alpha && transparent) {
        // Mask set: the screen shows through, or is inverted where the colour is set; an
        // inverted pixel cannot be drawn with alpha, so it is shown black.
        a = (r | g | b) ? 255 : 0;
        r = g = b = 0;
      }
      (*out)[static_cast<size_t>(y) * w + x] = Premultiplied(a, r, g, b);
    }
  }
  *width = w;
  *height = h;
  return true;
}

struct PngReader {
  const std::vector<uint8_t>* data;
  size_t at;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  // The position never passes the end, so the subtraction cannot wrap; a short read fails whole
  // instead of copying a part.
  if (length > r->data->size() - r->at) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data->data() + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

bool FromPng(const std::vector<uint8_t>& d, int* width, int* height, std::vector<uint32_t>* out) {
  PngReader reader{&d, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  const int w = ok ? cairo_image_surface_get_width(s) : 0;
  const int h = ok ? cairo_image_surface_get_height(s) : 0;
  ok = ok && w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide;
  if (ok) {
    cairo_surface_flush(s);
    const cairo_format_t format = cairo_image_surface_get_format(s);
    ok = format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24;
  }
  if (ok) {
    const cairo_format_t format = cairo_image_surface_get_format(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* px = cairo_image_surface_get_data(s);
    out->assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t p = 0;
        std::memcpy(&p, px + static_cast<size_t>(y) * stride + x * 4, 4);
        // Cairo's ARGB32 is premultiplied already; RGB24 is opaque.
        (*out)[static_cast<size_t>(y) * w + x] = format == CAIRO_FORMAT_RGB24 ? (p | 0xFF000000u) : p;
      }
    *width = w;
    *height = h;
  }
  // Cairo returns a surface object even when decoding failed, so this release serves both
  // outcomes.
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

bool CursorPixels(const std::vector<uint8_t>& data, int* width, int* height,
                  std::vector<uint32_t>* argb) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() >= 8 && std::memcmp(data.data(), kPng, 8) == 0)
    return FromPng(data, width, height, argb);
  return FromDib(data, width, height, argb);
}

}  // namespace tavelo::platform::display::x11
