/*
 * Prepares the open page of a printer DC for one drawing call and undoes that when the scope ends.
 * The constructor checks the page and the raster mode, saves the cairo state and clips to the DC's
 * region; the destructor restores the state. Callers test Open, then Visible, before they draw,
 * because SetColor and SetBrush use the context unchecked. Both replace the context's source, so
 * the last successful call decides what the next fill paints.
 */
#include "platform/gdi/printer_page.h"

#include "platform/kernel/errors.h"

namespace tavelo::platform::gdi {

PageScope::PageScope(DeviceContext& dc, Use use) : dc_(dc) {
  cairo_t* page = dc.printer ? dc.printer->page : nullptr;
  if (!page) {
    SetLastError(ERROR_SPL_NO_STARTDOC);
    return;
  }
  if (use == kShape && dc.st.rop2 != R2_COPYPEN) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return;
  }
  open_ = true;
  const Region& clip = dc.Clip();
  // Open stays true while the context stays null: a call that is clipped away entirely counts as
  // done, not as failed.
  if (clip.IsEmpty()) return;
  cr_ = page;
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_reset_clip(cr_);
  cairo_new_path(cr_);
  for (const RECT& r : clip.Rects())
    cairo_rectangle(cr_, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

PageScope::~PageScope() {
  if (cr_) {
    // The path is not part of what cairo_save keeps, so leftovers must be dropped by hand.
    cairo_new_path(cr_);
    cairo_restore(cr_);
  }
  if (pattern_) cairo_pattern_destroy(pattern_);
}

void PageScope::SetColor(COLORREF color) {
  uint32_t rgb = ColorrefToRgb(color);
  if (!dc_.printer->geometry.color) rgb = PrintedGrey(rgb);
  cairo_set_source_rgb(cr_, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

bool PageScope::SetBrush(const BrushObject* brush) {
  if (!brush || brush->style == BS_NULL) return false;
  if (brush->style == BS_SOLID) {
    SetColor(brush->color);
    return true;
  }
  // Hatches and pattern brushes tile their pixels, each as large as on the screen.
  PixelView rgb_view;
  rgb_view.bpp = 32;
  const Pattern p = BrushPattern(dc_, rgb_view, brush);
  if (p.none || p.w <= 0 || p.h <= 0) return false;
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.w, p.h);
  if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(tile);
    return false;
  }
  uint8_t* data = cairo_image_surface_get_data(tile);
  const int stride = cairo_image_surface_get_stride(tile);
  for (int y = 0; y < p.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < p.w; ++x) {
      const size_t i = static_cast<size_t>(y) * p.w + x;
      uint32_t rgb = p.px[i];
      if (!dc_.printer->geometry.color) rgb = PrintedGrey(rgb);
      const bool clear = p.has_clear && p.clear[i];
      row[x] = clear ? 0 : (0xFF000000u | rgb);
    }
  }
  cairo_surface_mark_dirty(tile);
  if (pattern_) cairo_pattern_destroy(pattern_);
  pattern_ = cairo_pattern_create_for_surface(tile);
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(pattern_, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern_, CAIRO_FILTER_NEAREST);
  // The matrix takes page pixels to tile pixels: subtract the origin, then divide by the scale. At
  // 600 dpi the scale is 6.25, so with origin 100 page x 150 gives 50 / 6.25 = 8, which in an
  // 8-pixel tile repeats column 0.
  const double scale = dc_.printer->geometry.dpi / 96.0;
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, 1 / scale, 1 / scale);
  cairo_matrix_translate(&m, -p.org.x, -p.org.y);
  cairo_pattern_set_matrix(pattern_, &m);
  cairo_set_source(cr_, pattern_);
  return true;
}

}  // namespace tavelo::platform::gdi
