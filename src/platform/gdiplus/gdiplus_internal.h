// Inside the platform layer only: the objects behind the GDI+ flat interface and the way a
// graphics object is made over a pixel buffer or any cairo surface.
//
// Coordinates. A point goes world -> page (world transform) -> device (page unit and scale) ->
// buffer (the DC's origin, then the pixel offset) -> cairo. With the default pixel offset mode a
// pixel's centre has whole device coordinates, so device x maps to cairo x + 0.5; with
// PixelOffsetModeHalf (and HighQuality) device x is cairo x. Geometry is transformed by us and
// handed to cairo in cairo's device space, so cairo's own matrix stays the identity except for
// text and images.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdiplus.h"
#include "platform/region.h"
#include "platform/surface.h"

namespace tavelo::platform::gdiplus {

using Gdiplus::ARGB;
using Gdiplus::REAL;
using Gdiplus::RectF;

// Where a graphics object draws. Either `bits` (a 32-bit 0x00RRGGBB buffer; `pitch` is the byte
// step from one row to the next and may be negative for bottom-up memory, `bits` then being
// the top row), or `surface` (any cairo surface, e.g. a vector one; referenced, not owned), or
// `context` (a cairo context that others draw on too, such as a printer page: referenced, and
// left with the graphics' own clip and matrix, which every other drawer saves and restores).
// Vector targets have no pixel centres: device coordinates are drawn where they are.
struct GraphicsTarget {
  uint8_t* bits = nullptr;
  ptrdiff_t pitch = 0;
  int width = 0;
  int height = 0;
  cairo_surface_t* surface = nullptr;
  cairo_t* context = nullptr;
  POINT origin{0, 0};         // device 0,0 in buffer coordinates
  bool has_clip = false;      // else the whole buffer
  Region clip;                // in buffer coordinates
  double dpi_x = 96;
  double dpi_y = 96;
  bool printer = false;       // UnitDisplay is 1/100 inch on printers, a pixel elsewhere
  bool monochrome = false;    // colours drawn as their grey
  // When `bits` belong to this surface: drawing stops (rather than touching freed memory) once
  // the surface has been resized under the graphics.
  const Surface* watch = nullptr;
};

// Makes a graphics object drawing on `target`. Used by GdipCreateFromHDC and by tests.
Gdiplus::GpStatus CreateGraphics(const GraphicsTarget& target, Gdiplus::GpGraphics** graphics);

// Called after each drawing call with the changed part in buffer coordinates (end-exclusive),
// for the DC to note damage or to convert a scratch buffer back.
struct GraphicsDcLink {
  virtual ~GraphicsDcLink() = default;
  virtual bool WantsDrawn() const { return true; }
  virtual void Drawn(const RECT& buffer_rect) = 0;
  virtual void BeforeGdi() {}
  virtual void AfterGdi() {}
};
// Hands the graphics object its DC; the graphics object owns the link.
void AttachDc(Gdiplus::GpGraphics* graphics, HDC hdc, GraphicsDcLink* link);

// True once GdiplusStartup succeeded and until the matching GdiplusShutdown.
bool IsStarted();

struct Matrix {
  // x' = xx*x + xy*y + x0, y' = yx*x + yy*y + y0 (cairo's layout).
  double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
};

struct PenImpl : Gdiplus::GpPen {
  ARGB color = 0xFF000000;
  REAL width = 1;
  Gdiplus::Unit unit = Gdiplus::UnitWorld;
  Gdiplus::DashStyle dash_style = Gdiplus::DashStyleSolid;
  std::vector<REAL> dashes;  // custom pattern, in pen widths
  REAL dash_offset = 0;
  Gdiplus::DashCap dash_cap = Gdiplus::DashCapFlat;
  Gdiplus::LineCap start_cap = Gdiplus::LineCapFlat;
  Gdiplus::LineCap end_cap = Gdiplus::LineCapFlat;
  Gdiplus::LineJoin join = Gdiplus::LineJoinMiter;
  REAL miter_limit = 10;
};

constexpr uint32_t kSolidBrushTag = 0x534F4C44;
struct BrushImpl : Gdiplus::GpSolidFill {
  uint32_t tag = kSolidBrushTag;
  ARGB color = 0xFF000000;
};

// Point types of a path, as GDI+ keeps them.
constexpr BYTE kPathStart = 0;
constexpr BYTE kPathLine = 1;
constexpr BYTE kPathBezier = 3;
constexpr BYTE kPathClose = 0x80;

struct PathImpl : Gdiplus::GpPath {
  Gdiplus::FillMode fill_mode = Gdiplus::FillModeAlternate;
  std::vector<Gdiplus::PointF> points;
  std::vector<BYTE> types;
  bool new_figure = true;
};

constexpr uint32_t kBitmapTag = 0x424D4150;
struct BitmapImpl : Gdiplus::GpBitmap {
  uint32_t tag = kBitmapTag;
  int width = 0;
  int height = 0;
  Gdiplus::PixelFormat format = Gdiplus::PixelFormat32bppARGB;
  int stride = 0;
  BYTE* scan0 = nullptr;          // the caller's memory or `own`
  std::vector<uint8_t> own;
};

// A bitmap owning zeroed 32-bit 0x00RRGGBB rows (stride width * 4), for copies of GDI bitmaps.
Gdiplus::GpStatus MakeOwnedBitmap(int width, int height, Gdiplus::GpBitmap** bitmap);

struct FontFamilyImpl : Gdiplus::GpFontFamily {
  std::string name;      // as asked for, UTF-8
  std::string resolved;  // the installed family drawn with
};

struct FontImpl : Gdiplus::GpFont {
  std::string resolved;
  REAL em_size = 10;
  INT style = Gdiplus::FontStyleRegular;
  Gdiplus::Unit unit = Gdiplus::UnitPoint;
  bool symbol = false;                 // codes go through the Symbol-to-Unicode map
  cairo_font_face_t* face = nullptr;  // owned reference
  ~FontImpl() {
    if (face) cairo_font_face_destroy(face);
  }
};

}  // namespace tavelo::platform::gdiplus
