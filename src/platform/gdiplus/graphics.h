// The graphics object: its target, its state and the drawing core the flat calls share.
#pragma once

#include <cairo.h>

#include <memory>

#include "platform/gdiplus/gdiplus_internal.h"

namespace tavelo::platform::gdiplus {

// A bounding box in cairo device coordinates.
struct Box {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  void Add(double x, double y) {
    if (x < x0) x0 = x;
    if (x > x1) x1 = x;
    if (y < y0) y0 = y;
    if (y > y1) y1 = y;
  }
  bool Empty() const { return x0 > x1; }
};

class GraphicsImpl;

// Device pixels per unit at `dpi` (UnitDisplay is 1/100 inch on printers, a pixel elsewhere);
// UnitWorld and UnitPixel are one pixel.
double PixelsPerUnit(Gdiplus::Unit unit, double dpi, bool printer);

// Builds a path in cairo device space from world points, keeping its bounds.
class PathSink {
 public:
  PathSink(cairo_t* cr, const Matrix& m) : cr_(cr), m_(m) {}
  void Move(double x, double y);
  void Line(double x, double y);
  void Curve(double x1, double y1, double x2, double y2, double x3, double y3);
  void Close() { cairo_close_path(cr_); }
  const Box& Bounds() const { return box_; }
  int Points() const { return points_; }
  // The first and the last point, in cairo device space.
  double FirstX() const { return first_x_; }
  double FirstY() const { return first_y_; }
  double LastX() const { return last_x_; }
  double LastY() const { return last_y_; }
  // A coordinate was not a number or infinite.
  bool Bad() const { return bad_; }

 private:
  void Map(double& x, double& y);
  cairo_t* cr_;
  const Matrix& m_;
  Box box_;
  int points_ = 0;
  bool bad_ = false;
  double first_x_ = 0, first_y_ = 0, last_x_ = 0, last_y_ = 0;
};

class GraphicsImpl : public Gdiplus::GpGraphics {
 public:
  ~GraphicsImpl();
  Gdiplus::GpStatus Init(const GraphicsTarget& target);

  // Busy between GdipGetDC and GdipReleaseDC.
  bool busy = false;
  HDC hdc = nullptr;
  std::unique_ptr<GraphicsDcLink> link;

  Gdiplus::SmoothingMode smoothing = Gdiplus::SmoothingModeDefault;
  Gdiplus::PixelOffsetMode pixel_offset = Gdiplus::PixelOffsetModeDefault;
  Gdiplus::InterpolationMode interpolation = Gdiplus::InterpolationModeBilinear;
  Gdiplus::TextRenderingHint text_hint = Gdiplus::TextRenderingHintSystemDefault;
  Gdiplus::Unit page_unit = Gdiplus::UnitDisplay;
  REAL page_scale = 1;
  Matrix world;

  double DpiX() const { return target_.dpi_x; }
  bool Raster() const { return raster_; }
  bool Monochrome() const { return target_.monochrome; }
  // The colour as the source, grey on a monochrome target.
  void SetSource(cairo_t* cr, ARGB color) const;
  double DpiY() const { return target_.dpi_y; }
  bool Printer() const { return target_.printer; }

  // Call after any change of transform, unit, scale or pixel offset.
  void UpdateTransform();
  // World -> cairo device, with the pixel offset (geometry) and without it (images, text).
  const Matrix& ToDevice() const { return to_device_; }
  const Matrix& ToDeviceNoOffset() const { return to_device_no_offset_; }
  // World -> GDI+ device pixels (no origin, no offset, no flip).
  Matrix WorldToDevicePixels() const;
  // How many device pixels one world unit is (geometric mean of the two axes).
  double DeviceScale() const { return device_scale_; }
  // Device pixels per unit, for units other than UnitWorld.
  double UnitToPixelsX(Gdiplus::Unit unit) const {
    return PixelsPerUnit(unit, target_.dpi_x, target_.printer);
  }
  double UnitToPixelsY(Gdiplus::Unit unit) const {
    return PixelsPerUnit(unit, target_.dpi_y, target_.printer);
  }
  // Half and HighQuality put pixel edges on whole device coordinates; Default, HighSpeed and
  // None put pixel centres there.
  bool HalfPixelOffset() const {
    return pixel_offset == Gdiplus::PixelOffsetModeHalf ||
           pixel_offset == Gdiplus::PixelOffsetModeHighQuality;
  }

  // Clipping in buffer coordinates; `Reset` gives the whole target.
  void ResetClip();
  Gdiplus::GpStatus CombineClip(const RectF& world_rect, Gdiplus::CombineMode mode);
  const Region& Clip() const { return clip_; }
  RECT ClipBoundsDevice() const;

  // The cairo context with the effective clip in place, or null when nothing can show.
  cairo_t* Begin();
  // After a drawing call: the affected cairo-device box, or the whole clip when `box` is null.
  // The change is finished (the buffer's unused byte cleared, a scratch copy written back, the
  // DC told) by Sync, which GdipFlush, GdipGetDC and GdipDeleteGraphics run, as GDI+ may keep
  // drawing pending until then.
  void Finish(const Box* box, double pad);
  void Sync();
  // Fills a rectangle given in world units straight into the pixels when that gives exactly
  // what cairo would (a raster target, no rotation, and either no smoothing or edges on pixel
  // boundaries). False when the caller must draw through cairo.
  bool FillRectDirect(double x, double y, double w, double h, ARGB color);

  void SetAntialias(cairo_t* cr) const;
  bool Antialiased() const {
    return smoothing == Gdiplus::SmoothingModeHighQuality ||
           smoothing == Gdiplus::SmoothingModeAntiAlias ||
           smoothing == Gdiplus::SmoothingModeAntiAlias8x8;
  }
  cairo_surface_t* Surface() const { return surface_; }
  void MarkSurfaceDirty() {
    if (surface_) cairo_surface_mark_dirty(surface_);
  }

 private:
  void ApplyClip();
  // False once a watched surface no longer holds the memory drawn on.
  bool TargetValid() const {
    return !target_.watch || (target_.watch->Pixels() == watched_pixels_ &&
                              target_.watch->Width() == target_.width &&
                              target_.watch->Height() == target_.height);
  }
  void AddPending(const RECT& r);
  // Buffer -> cairo device: flips rows for bottom-up memory.
  double BufferY(double y) const { return flip_ ? target_.height - y : y; }

  GraphicsTarget target_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  bool raster_ = false;
  bool shared_ = false;  // the context is the target's, others draw on it between our calls
  bool flip_ = false;
  Region clip_;           // the graphics' own clip, buffer coordinates
  Region effective_;      // clip_ with the DC's clip and the buffer
  RECT effective_bounds_{0, 0, 0, 0};
  std::vector<RECT> pending_;
  const uint32_t* watched_pixels_ = nullptr;
  bool clip_dirty_ = true;
  Matrix to_device_;
  Matrix to_device_no_offset_;
  double device_scale_ = 1;
};

inline GraphicsImpl* Impl(Gdiplus::GpGraphics* g) { return static_cast<GraphicsImpl*>(g); }
inline const GraphicsImpl* Impl(const Gdiplus::GpGraphics* g) {
  return static_cast<const GraphicsImpl*>(g);
}

Matrix Multiply(const Matrix& first, const Matrix& then);
void MapPoint(const Matrix& m, double& x, double& y);
cairo_matrix_t ToCairo(const Matrix& m);
void SetSourceArgb(cairo_t* cr, ARGB color);

}  // namespace tavelo::platform::gdiplus
