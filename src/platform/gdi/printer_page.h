// One GDI call on a printer page: the page's context in device pixels with the DC's clip, put
// back as it was afterwards (GDI+ keeps its own state on the same context), and the DC's
// colours and brushes as cairo sources, grey on a monochrome printer.
#pragma once

#include <cairo.h>

#include "platform/gdi/objects.h"
#include "platform/gdi/printer_device.h"

namespace tavelo::platform::gdi {

class PageScope {
 public:
  // Pens and shape fills follow the DC's binary raster mode, of which only R2_COPYPEN leaves the
  // page unread; rectangle fills, blocks and text do not use it.
  enum Use { kShape, kFill };
  explicit PageScope(DeviceContext& dc, Use use = kShape);
  ~PageScope();
  PageScope(const PageScope&) = delete;
  PageScope& operator=(const PageScope&) = delete;

  // False (with the last error set) when no page is open or the raster mode is refused.
  bool Open() const { return open_; }
  // False when the clip leaves nothing to draw on.
  bool Visible() const { return cr_ != nullptr; }
  cairo_t* Context() const { return cr_; }

  void SetColor(COLORREF color);
  // False for the null brush: nothing to fill with.
  bool SetBrush(const BrushObject* brush);

 private:
  DeviceContext& dc_;
  cairo_t* cr_ = nullptr;
  bool open_ = false;
  cairo_pattern_t* pattern_ = nullptr;
};

}  // namespace tavelo::platform::gdi
