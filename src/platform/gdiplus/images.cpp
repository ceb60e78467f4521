// Bitmaps and image drawing of the flat interface.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdiplus/graphics.h"

namespace tavelo::platform::gdiplus {
namespace {

using namespace Gdiplus;

// Bits 8 to 15 of a GDI+ pixel format hold its bits per pixel, so 24 gives 3 bytes and 32 gives 4.
// Formats below 8 bits give 0, so a caller has to pass SupportedFormat first.
int BytesPerPixel(PixelFormat f) { return (f >> 8) & 0xFF ? ((f >> 8) & 0xFF) / 8 : 0; }

// The drawing and pixel functions treat whatever is not 24-bit as four bytes per pixel. A format
// added here also needs its own handling in SourceSurface, GdipBitmapGetPixel and
// GdipBitmapSetPixel.
bool SupportedFormat(PixelFormat f) {
  return f == PixelFormat24bppRGB || f == PixelFormat32bppRGB || f == PixelFormat32bppARGB ||
         f == PixelFormat32bppPARGB;
}

// Straight alpha to premultiplied, rounded.
uint32_t Premultiply(uint32_t v) {
  const uint32_t a = v >> 24;
  // Adding 127 before the division rounds to nearest: c = 101 with a = 128 gives 13055 / 255 = 51,
  // where plain truncation would give 50. The result never exceeds the alpha, as cairo's ARGB32
  // requires.
  auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (pre((v >> 16) & 0xFF) << 16) | (pre((v >> 8) & 0xFF) << 8) | pre(v & 0xFF);
}

// An opaque ARGB from a 24-bit pixel's blue, green, red bytes.
uint32_t Read24(const BYTE* p) { return 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0]; }

// Null or an object with another tag comes back as null, which the callers turn into
// InvalidParameter. The tag is read through the pointer, so the image must still be alive.
BitmapImpl* AsBitmap(GpImage* image) {
  auto* b = static_cast<BitmapImpl*>(image);
  return b && b->tag == kBitmapTag ? b : nullptr;
}

// A cairo surface showing the bitmap: its own memory where cairo can read it as is, else a
// converted copy kept in `copy` (always for a monochrome target, which gets the greys).
cairo_surface_t* SourceSurface(const BitmapImpl& b, std::vector<uint32_t>& copy, bool grey) {
  // Cairo image surfaces need whole 32-bit rows going down in memory, so a negative or unaligned
  // stride takes the copy. Straight alpha does too, because cairo expects premultiplied colour.
  // Either way the surface only borrows its pixels: the bitmap and `copy` must outlive it.
  if (!grey && b.stride > 0 && b.stride % 4 == 0 &&
      (b.format == PixelFormat32bppRGB || b.format == PixelFormat32bppPARGB))
    return cairo_image_surface_create_for_data(
        b.scan0, b.format == PixelFormat32bppRGB ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, b.width,
        b.height, b.stride);
  copy.assign(static_cast<size_t>(b.width) * b.height, 0);
  for (int y = 0; y < b.height; ++y) {
    // The signed offset lets a negative stride walk backwards from the top row, so the copy comes
    // out top row first.
    const BYTE* row = b.scan0 + static_cast<ptrdiff_t>(y) * b.stride;
    uint32_t* out = copy.data() + static_cast<size_t>(y) * b.width;
    for (int x = 0; x < b.width; ++x) {
      if (b.format == PixelFormat24bppRGB) {
        out[x] = Read24(row + x * 3);
      } else {
        uint32_t v;
        // The caller's memory may have any stride, so a row need not be aligned for a direct
        // 32-bit read.
        std::memcpy(&v, row + x * 4, 4);
        if (b.format == PixelFormat32bppARGB) {
          v = Premultiply(v);
        } else if (b.format == PixelFormat32bppRGB) {
          // The fourth byte carries no alpha in this format, yet the copy is shown as ARGB32.
          // Without full alpha here, a zero byte would make the pixel transparent.
          v |= 0xFF000000u;
        }
        out[x] = v;
      }
      // Premultiplied: the grey of the premultiplied colour is the premultiplied grey.
      if (grey) out[x] = (out[x] & 0xFF000000u) | gdi::PrintedGrey(out[x] & 0x00FFFFFFu);
    }
  }
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(copy.data()),
                                             CAIRO_FORMAT_ARGB32, b.width, b.height, b.width * 4);
}

cairo_filter_t FilterOf(InterpolationMode m) {
  switch (m) {
    case InterpolationModeNearestNeighbor: return CAIRO_FILTER_NEAREST;
    case InterpolationModeBilinear:
    case InterpolationModeDefault:
    case InterpolationModeLowQuality: return CAIRO_FILTER_BILINEAR;
    // The bicubic and high quality modes all end up here.
    default: return CAIRO_FILTER_GOOD;
  }
}

}  // namespace

// Used by GdipCreateBitmapFromHBITMAP: a bitmap owning a copy of 32-bit 0x00RRGGBB rows.
GpStatus MakeOwnedBitmap(int width, int height, GpBitmap** out) {
  // Stride 0 without memory lets the callee allocate rows of exactly width * 4 bytes, the layout
  // GetDIBits fills. Sizes that are not positive are refused there.
  return DllExports::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppRGB, nullptr, out);
}

}  // namespace tavelo::platform::gdiplus

namespace Gdiplus::DllExports {

using namespace tavelo::platform::gdiplus;

GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                          BYTE* scan0, GpBitmap** bitmap) {
  if (!bitmap) return InvalidParameter;
  *bitmap = nullptr;
  // With both sides at most 32768, width * bpp stays at or below 131072, so the int arithmetic
  // below cannot overflow.
  if (width <= 0 || height <= 0 || width > (1 << 15) || height > (1 << 15) ||
      !SupportedFormat(format))
    return InvalidParameter;
  const int bpp = BytesPerPixel(format);
  if (scan0) {
    // The caller's memory is used as it is; each row must hold its pixels.
    if (stride == 0 || std::abs(stride) < width * bpp) return InvalidParameter;
  } else if (stride != 0 && stride < width * bpp) {
    // A negative stride is accepted only with the caller's memory; here it always fails the
    // comparison. Stride 0 asks for a computed one.
    return InvalidParameter;
  }
  auto b = std::make_unique<BitmapImpl>();
  b->width = width;
  b->height = height;
  b->format = format;
  if (scan0) {
    b->stride = stride;
    // The memory is borrowed, so the caller must keep it alive as long as the bitmap. `own` stays
    // empty.
    b->scan0 = scan0;
  } else {
    // Rows are padded up to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and get a
    // stride of 16.
    b->stride = stride ? stride : (width * bpp + 3) / 4 * 4;
    // A new bitmap starts transparent black (opaque black for formats without alpha).
    try {
      b->own.assign(static_cast<size_t>(b->stride) * height, 0);
    } catch (const std::bad_alloc&) {
      return OutOfMemory;
    }
    // This points into `own`, so resizing that vector later would leave `scan0` dangling.
    b->scan0 = b->own.data();
  }
  *bitmap = b.release();
  return Ok;
}

GpStatus WINAPI GdipDisposeImage(GpImage* image) {
  BitmapImpl* b = AsBitmap(image);
  if (!b) return InvalidParameter;
  delete b;
  return Ok;
}

GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width) {
  BitmapImpl* b = AsBitmap(image);
  if (!b || !width) return InvalidParameter;
  *width = static_cast<UINT>(b->width);
  return Ok;
}

GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height) {
  BitmapImpl* b = AsBitmap(image);
  if (!b || !height) return InvalidParameter;
  *height = static_cast<UINT>(b->height);
  return Ok;
}

// The answer is straight ARGB whatever the storage: formats without alpha report 255, and
// premultiplied colours are divided back.
GpStatus WINAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color) {
  BitmapImpl* b = AsBitmap(bitmap);
  if (!b || !color) return InvalidParameter;
  if (x < 0 || y < 0 || x >= b->width || y >= b->height) return InvalidParameter;
  const BYTE* row = b->scan0 + static_cast<ptrdiff_t>(y) * b->stride;
  if (b->format == PixelFormat24bppRGB) {
    *color = Read24(row + x * 3);
    return Ok;
  }
  uint32_t v;
  std::memcpy(&v, row + x * 4, 4);
  if (b->format == PixelFormat32bppRGB) v |= 0xFF000000u;
  if (b->format == PixelFormat32bppPARGB) {
    const uint32_t a = v >> 24;
    // With a = 128, a stored 50 gives (12750 + 64) / 128 = 100. Alpha 0 yields 0 instead of
    // dividing by zero, and the cap handles memory whose colour exceeds its alpha, such as 200
    // with alpha 100.
    auto un = [a](uint32_t c) { return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
    v = (a << 24) | (un((v >> 16) & 0xFF) << 16) | (un((v >> 8) & 0xFF) << 8) | un(v & 0xFF);
  }
  *color = v;
  return Ok;
}

// Takes straight ARGB and overwrites the pixel without blending. Formats without alpha drop it, so
// reading the pixel back gives an opaque colour.
GpStatus WINAPI GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color) {
  BitmapImpl* b = AsBitmap(bitmap);
  if (!b) return InvalidParameter;
  if (x < 0 || y < 0 || x >= b->width || y >= b->height) return InvalidParameter;
  BYTE* row = b->scan0 + static_cast<ptrdiff_t>(y) * b->stride;
  if (b->format == PixelFormat24bppRGB) {
    BYTE* p = row + x * 3;
    p[0] = color & 0xFF;
    p[1] = (color >> 8) & 0xFF;
    p[2] = (color >> 16) & 0xFF;
    return Ok;
  }
  uint32_t v = color;
  if (b->format == PixelFormat32bppRGB) v &= 0x00FFFFFFu;
  if (b->format == PixelFormat32bppPARGB) v = Premultiply(v);
  std::memcpy(row + x * 4, &v, 4);
  return Ok;
}

GpStatus WINAPI GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dx, REAL dy,
                                      REAL dw, REAL dh, REAL sx, REAL sy, REAL sw, REAL sh,
                                      GpUnit src_unit, const GpImageAttributes*, DrawImageAbort,
                                      VOID*) {
  if (!graphics) return InvalidParameter;
  BitmapImpl* b = AsBitmap(image);
  if (!b) return InvalidParameter;
  GraphicsImpl* g = Impl(graphics);
  if (g->busy) return ObjectBusy;
  // NaN would pass the zero checks below, and an invalid matrix puts a cairo context into an error
  // state that it keeps for later calls.
  for (REAL v : {dx, dy, dw, dh, sx, sy, sw, sh})
    if (!std::isfinite(v)) return InvalidParameter;
  if (src_unit != UnitPixel) return NotImplemented;
  // A zero source size would divide by zero in the scale, and a zero destination size would make
  // the matrix singular. Negative sizes go on and mirror the image.
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return Ok;
  cairo_t* cr = g->Begin();
  if (!cr) return Ok;
  std::vector<uint32_t> copy;
  cairo_surface_t* src = nullptr;
  try {
    src = SourceSurface(*b, copy, g->Monochrome());
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }
  if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(src);
    return OutOfMemory;
  }
  // Images are placed by pixel edges: image pixel (0,0) covers the destination's first pixel.
  const Matrix& m = g->ToDeviceNoOffset();
  cairo_save(cr);
  const cairo_matrix_t cm = ToCairo(m);
  cairo_set_matrix(cr, &cm);
  // Cairo applies the last transform first: a source point moves by -sx, is scaled, then moves to
  // dx. With dx = 10, dw = 40, sx = 5 and sw = 20, source x = 15 lands at (15 - 5) * 2 + 10 = 30.
  cairo_translate(cr, dx, dy);
  cairo_scale(cr, dw / sw, dh / sh);
  cairo_translate(cr, -sx, -sy);
  // Must follow the transforms, as cairo fixes a source to the matrix in force when it is set.
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_filter(pattern, FilterOf(g->interpolation));
  // Without padding, the filter would blend the outermost pixels with transparency and fade the
  // image's edges.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  // The path is not part of what cairo_save keeps, so leftovers would be filled as well.
  cairo_new_path(cr);
  // In source units, since the matrix now carries this rectangle onto the destination.
  cairo_rectangle(cr, sx, sy, sw, sh);
  g->SetAntialias(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  // The restore has dropped the context's hold on the pattern; this gives up our own reference
  // before `copy` is freed.
  cairo_surface_destroy(src);
  Box box;
  // All four corners are needed because a rotated world can put any of them at an extreme. Box
  // sorts them, so negative sizes work too.
  for (auto [px, py] : {std::pair<double, double>{dx, dy}, {dx + dw, dy}, {dx, dy + dh}, {dx + dw, dy + dh}}) {
    MapPoint(m, px, py);
    box.Add(px, py);
  }
  // The extra pixel covers what smoothing and filtering touch beyond the exact edges.
  g->Finish(&box, 1);
  return Ok;
}

GpStatus WINAPI GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dx, INT dy,
                                       INT dw, INT dh, INT sx, INT sy, INT sw, INT sh,
                                       GpUnit src_unit, const GpImageAttributes* attributes,
                                       DrawImageAbort abort, VOID* abort_data) {
  return GdipDrawImageRectRect(graphics, image, static_cast<REAL>(dx), static_cast<REAL>(dy),
                               static_cast<REAL>(dw), static_cast<REAL>(dh), static_cast<REAL>(sx),
                               static_cast<REAL>(sy), static_cast<REAL>(sw), static_cast<REAL>(sh),
                               src_unit, attributes, abort, abort_data);
}

GpStatus WINAPI GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL w,
                                  REAL h) {
  // The image is checked here because its size is read before the call; the graphics is checked by
  // the callee.
  BitmapImpl* b = AsBitmap(image);
  if (!b) return InvalidParameter;
  return GdipDrawImageRectRect(graphics, image, x, y, w, h, 0, 0, static_cast<REAL>(b->width),
                               static_cast<REAL>(b->height), UnitPixel, nullptr, nullptr, nullptr);
}

GpStatus WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT w,
                                   INT h) {
  return GdipDrawImageRect(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y),
                           static_cast<REAL>(w), static_cast<REAL>(h));
}

}  // namespace Gdiplus::DllExports
