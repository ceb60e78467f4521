// Graphics on GDI device contexts and bitmaps made from GDI bitmaps.
//
// A DC's pixels are drawn on where they lie. 32-bit targets are drawn on directly; 24- and
// 16-bit ones (5-5-5 or 5-6-5) through a 32-bit scratch copy that each drawing call writes back
// over the part it changed, and that GdipReleaseDC reloads after GDI has drawn. Indexed targets are
// refused (NotImplemented): nothing draws on them with GDI+. A printer DC's open page is drawn on
// through its cairo context.
#include <cstring>
#include <memory>
#include <new>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdiplus/graphics.h"

namespace tavelo::platform::gdiplus {
namespace {

using namespace Gdiplus;

class DcLink : public GraphicsDcLink {
 public:
  DcLink(HDC hdc, const gdi::DCTarget& t) : hdc_(hdc), t_(t), window_(gdi::IsSurfaceDC(hdc)) {}

  // Prepares the 32-bit scratch copy of a target of another depth.
  void MakeScratch() {
    scratch_.assign(static_cast<size_t>(t_.width) * t_.height, 0);
    Load();
  }
  bool Scratch() const { return !scratch_.empty(); }
  uint8_t* ScratchBits() { return reinterpret_cast<uint8_t*>(scratch_.data()); }

  bool WantsDrawn() const override { return window_ || Scratch(); }
  void Drawn(const RECT& r) override {
    if (Scratch()) Store(r);
    // Only a window's surface keeps damage for presenting.
    if (window_) gdi::NoteDrawn(hdc_, r);
  }
  void AfterGdi() override {
    if (Scratch()) Load();
  }

 private:
  void Load() {
    for (int y = 0; y < t_.height; ++y) {
      const uint8_t* row = t_.bits + y * t_.pitch;
      uint32_t* out = scratch_.data() + static_cast<size_t>(y) * t_.width;
      for (int x = 0; x < t_.width; ++x) {
        if (t_.bits_per_pixel == 24) {
          const uint8_t* p = row + x * 3;
          out[x] = (p[2] << 16) | (p[1] << 8) | p[0];
        } else {
          uint16_t v;
          std::memcpy(&v, row + x * 2, 2);
          const uint32_t r5 = (v >> (t_.rgb565 ? 11 : 10)) & 31, b5 = v & 31;
          const uint32_t g = t_.rgb565 ? (((v >> 5) & 63) << 2) | (((v >> 5) & 63) >> 4)
                                       : (((v >> 5) & 31) << 3) | (((v >> 5) & 31) >> 2);
          out[x] = (((r5 << 3) | (r5 >> 2)) << 16) | (g << 8) | ((b5 << 3) | (b5 >> 2));
        }
      }
    }
  }
  void Store(const RECT& r) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      uint8_t* row = t_.bits + y * t_.pitch;
      const uint32_t* in = scratch_.data() + static_cast<size_t>(y) * t_.width;
      for (LONG x = r.left; x < r.right; ++x) {
        const uint32_t c = in[x];
        if (t_.bits_per_pixel == 24) {
          uint8_t* p = row + x * 3;
          p[0] = c & 0xFF;
          p[1] = (c >> 8) & 0xFF;
          p[2] = (c >> 16) & 0xFF;
        } else {
          const uint16_t v = static_cast<uint16_t>(
              t_.rgb565 ? (((c >> 19) & 31) << 11) | (((c >> 10) & 63) << 5) | ((c >> 3) & 31)
                        : (((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) | ((c >> 3) & 31));
          std::memcpy(row + x * 2, &v, 2);
        }
      }
    }
  }

  HDC hdc_;
  gdi::DCTarget t_;
  bool window_;
  std::vector<uint32_t> scratch_;
};

}  // namespace
}  // namespace tavelo::platform::gdiplus

namespace Gdiplus::DllExports {

using namespace tavelo::platform::gdiplus;
namespace gdi = tavelo::platform::gdi;

GpStatus WINAPI GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
  if (!graphics) return InvalidParameter;
  *graphics = nullptr;
  if (!hdc) return OutOfMemory;  // what GDI+ answers for a missing DC
  if (!IsStarted()) return GdiplusNotInitialized;
  // A handle GDI does not know (deleted, or never a DC) is refused like a missing one.
  const int technology = GetDeviceCaps(hdc, TECHNOLOGY);
  if (technology == 0) return OutOfMemory;
  gdi::DCTarget t;
  GraphicsTarget target;
  target.dpi_x = GetDeviceCaps(hdc, LOGPIXELSX);
  target.dpi_y = GetDeviceCaps(hdc, LOGPIXELSY);
  if (target.dpi_x <= 0) target.dpi_x = 96;
  if (target.dpi_y <= 0) target.dpi_y = 96;
  target.printer = technology == DT_RASPRINTER;
  gdi::PrinterTarget page;
  if (target.printer && gdi::GetPrinterTarget(hdc, &page)) {
    // The open page's one context, shared with GDI, so both draw in call order.
    target.context = page.page;
    target.origin = page.logical_offset;
    target.has_clip = true;
    target.clip = page.clip;
    target.monochrome = !page.color;
    auto link = std::make_unique<DcLink>(hdc, t);
    const GpStatus s = CreateGraphics(target, graphics);
    if (s == Ok) AttachDc(*graphics, hdc, link.release());
    return s;
  }
  if (!gdi::GetDCTarget(hdc, &t)) {
    // A DC without pixels (the screen DC): the graphics draws nothing, as GDI does there.
    auto link = std::make_unique<DcLink>(hdc, t);
    static uint32_t nowhere;
    target.bits = reinterpret_cast<uint8_t*>(&nowhere);
    target.pitch = 4;
    target.width = target.height = 1;
    target.has_clip = true;  // an empty clip
    const GpStatus s = CreateGraphics(target, graphics);
    if (s == Ok) AttachDc(*graphics, hdc, link.release());
    return s;
  }
  if (t.bits_per_pixel != 32 && t.bits_per_pixel != 24 && t.bits_per_pixel != 16)
    return NotImplemented;
  if (!t.bits || t.width <= 0 || t.height <= 0) return OutOfMemory;
  auto link = std::make_unique<DcLink>(hdc, t);
  target.width = t.width;
  target.height = t.height;
  target.origin = POINT{t.logical_offset.x, t.logical_offset.y};
  target.has_clip = true;
  target.clip = t.clip;
  if (t.bits_per_pixel == 32) {
    target.bits = t.bits;
    target.pitch = t.pitch;
    if (t.surface && reinterpret_cast<const uint8_t*>(t.surface->Pixels()) == t.bits)
      target.watch = t.surface;
  } else {
    try {
      link->MakeScratch();
    } catch (const std::bad_alloc&) {
      return OutOfMemory;
    }
    target.bits = link->ScratchBits();
    target.pitch = static_cast<ptrdiff_t>(t.width) * 4;
  }
  const GpStatus s = CreateGraphics(target, graphics);
  if (s != Ok) return s;
  AttachDc(*graphics, hdc, link.release());
  return Ok;
}

GpStatus WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE, GpBitmap** bitmap) {
  if (!bitmap) return InvalidParameter;
  *bitmap = nullptr;
  if (!hbm) return InvalidParameter;
  BITMAP bm{};
  if (GetObjectW(hbm, sizeof(bm), &bm) == 0) return InvalidParameter;
  GpStatus s = MakeOwnedBitmap(bm.bmWidth, bm.bmHeight, bitmap);
  if (s != Ok) return s;
  // A copy of the pixels in 32 bits, top row first, as GDI converts them.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bm.bmWidth;
  info.bmiHeader.biHeight = -bm.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  auto* b = static_cast<BitmapImpl*>(*bitmap);
  const int lines = dc ? GetDIBits(dc, hbm, 0, static_cast<UINT>(bm.bmHeight), b->scan0, &info,
                                   DIB_RGB_COLORS)
                       : 0;
  if (dc) DeleteDC(dc);
  if (lines != bm.bmHeight) {
    delete b;
    *bitmap = nullptr;
    return GenericError;
  }
  return Ok;
}

}  // namespace Gdiplus::DllExports
