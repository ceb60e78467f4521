// Printer DCs: their creation and device capabilities, and GDI's lines, shapes, fills and blocks
// as vector drawing on the open page (the text is in printer_text.cpp).
#include "platform/gdi/printer_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/kernel/errors.h"
#include "platform/gdi/printer_page.h"

namespace tavelo::platform::gdi {

// These are defined here because the header only declares PrinterDevice, and deleting it through
// the unique_ptr needs the full type.
DeviceContext::DeviceContext() = default;
DeviceContext::~DeviceContext() = default;

// Drops the reference SetPrinterPage took; the page is null when none is set.
PrinterDevice::~PrinterDevice() {
  if (page) cairo_destroy(page);
}

int PrinterDevice::DeviceCaps(int index) const {
  const PrinterGeometry& g = geometry;
  // Millimetres of the printable area, as Windows rounds them.
  auto mm = [&](int pixels) { return static_cast<int>(std::lround(pixels * 25.4 / g.dpi)); };
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZSIZE: return mm(g.printable_width);
    case VERTSIZE: return mm(g.printable_height);
    case HORZRES:
    case DESKTOPHORZRES: return g.printable_width;
    case VERTRES:
    case DESKTOPVERTRES: return g.printable_height;
    case BITSPIXEL: return g.color ? 24 : 1;
    case PLANES: return 1;
    case NUMCOLORS: return g.color ? -1 : 2;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case ASPECTX:
    case ASPECTY: return g.dpi;
    // The diagonal of a square pixel: 600 dpi gives 848.5, reported as 849.
    case ASPECTXY: return static_cast<int>(std::lround(g.dpi * std::sqrt(2.0)));
    case LOGPIXELSX:
    case LOGPIXELSY: return g.dpi;
    case COLORRES: return g.color ? 24 : 1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
             RC_STRETCHBLT | RC_STRETCHDIB;
    case CLIPCAPS: return 1;
    case PHYSICALWIDTH: return g.physical_width;
    case PHYSICALHEIGHT: return g.physical_height;
    case PHYSICALOFFSETX: return g.offset_x;
    case PHYSICALOFFSETY: return g.offset_y;
    default: return 0;
  }
}

// ---- Lines and shapes ------------------------------------------------------------------------

namespace {

// Needs at least one point, since the first is read unconditionally. The path already in the
// context is kept, so repeated calls collect several figures in one path.
void PathThrough(cairo_t* cr, const POINT* pts, int n, bool closed) {
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (int i = 1; i < n; ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  if (closed) cairo_close_path(cr);
}

// A rounded box from (l, t) to (r, b) with a corner ellipse of cw x ch (the whole box for an
// ellipse).
void RoundBoxPath(cairo_t* cr, double l, double t, double r, double b, double cw, double ch) {
  // Corners larger than the box shrink to fit it. A corner without width or height becomes a plain
  // rectangle, which also avoids a scale by zero that would put the cairo context in an error
  // state.
  cw = std::min(cw, r - l);
  ch = std::min(ch, b - t);
  if (cw <= 0 || ch <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  const double rx = cw / 2, ry = ch / 2;
  // A new subpath stops cairo from joining the first arc to an earlier point. The arcs run
  // clockwise from the top right, and cairo adds the straight sides between them. Each scale is
  // restored before any stroke, so the pen keeps an even width. For a box of 100 x 60 at the
  // origin with corners of 20 x 10, the first arc is centred on (90, 5) and runs from (90, 0) to
  // (100, 5).
  cairo_new_sub_path(cr);
  cairo_save(cr);
  cairo_translate(cr, r - rx, t + ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, -M_PI / 2, 0);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, r - rx, b - ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, M_PI / 2);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, l + rx, b - ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, M_PI / 2, M_PI);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, l + rx, t + ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, M_PI, 3 * M_PI / 2);
  cairo_restore(cr);
  cairo_close_path(cr);
}

bool NullPen(const PenObject* pen) { return !pen || pen->Style() == PS_NULL; }

// Strokes the current path with the DC's pen (the path is kept).
void StrokeWithPen(PageScope& page, DeviceContext& dc, const PenObject* pen) {
  cairo_t* cr = page.Context();
  // A pen of width 0 draws one device pixel wide.
  const int width = std::max(1, pen->width);
  cairo_set_line_width(cr, width);
  if (width > 1) {
    // Geometric pens end and join round unless told otherwise, as CreatePen's do.
    const DWORD cap = pen->style & PS_ENDCAP_MASK, join = pen->style & PS_JOIN_MASK;
    cairo_set_line_cap(cr, cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                           : cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
                                                   : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                            : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                    : CAIRO_LINE_JOIN_ROUND);
    page.SetColor(pen->color);
    cairo_stroke_preserve(cr);
    return;
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  const std::vector<int> dashes = PenDashes(pen);
  if (!dashes.empty()) {
    // Styled lines keep the length they have on the screen.
    if (dc.st.bk_mode == OPAQUE) {
      // The solid line in the background colour goes down first and shows through the gaps of the
      // dashes drawn over it. In transparent mode the gaps leave the page as it was.
      page.SetColor(dc.st.bk_color);
      cairo_stroke_preserve(cr);
    }
    std::vector<double> scaled(dashes.begin(), dashes.end());
    // Dash lengths count pixels at 96 dpi: a dash of 16 becomes 100 device pixels at 600 dpi.
    for (double& d : scaled) d *= dc.printer->geometry.dpi / 96.0;
    cairo_set_dash(cr, scaled.data(), static_cast<int>(scaled.size()), 0);
  }
  page.SetColor(pen->color);
  cairo_stroke_preserve(cr);
  // The dash pattern is context state; clearing it keeps later strokes on this context solid.
  cairo_set_dash(cr, nullptr, 0, 0);
}

}  // namespace

bool PrinterDevice::Polyline(DeviceContext& dc, const POINT* points, int count) {
  PageScope page(dc);
  if (!page.Open()) return false;
  // Having nothing to draw is a success; false means the page could not be opened.
  if (!page.Visible() || NullPen(dc.st.pen) || count < 2) return true;
  PathThrough(page.Context(), points, count, false);
  StrokeWithPen(page, dc, dc.st.pen);
  return true;
}

bool PrinterDevice::PolyPolygon(DeviceContext& dc, const std::vector<std::vector<POINT>>& polys) {
  PageScope page(dc);
  if (!page.Open()) return false;
  if (!page.Visible()) return true;
  cairo_t* cr = page.Context();
  // All polygons go into one path before the fill, so the fill rule sees them together: in
  // ALTERNATE mode a square inside another leaves a hole.
  for (const auto& p : polys) PathThrough(cr, p.data(), static_cast<int>(p.size()), true);
  cairo_set_fill_rule(cr, dc.st.poly_fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                          : CAIRO_FILL_RULE_EVEN_ODD);
  // The fill keeps the path for the outline, which is drawn second so that the interior does not
  // cover it.
  if (page.SetBrush(dc.st.brush)) cairo_fill_preserve(cr);
  if (!NullPen(dc.st.pen)) StrokeWithPen(page, dc, dc.st.pen);
  return true;
}

bool PrinterDevice::Box(DeviceContext& dc, int l, int t, int r, int b, int cw, int ch, bool ellipse) {
  PageScope page(dc);
  if (!page.Open()) return false;
  if (!page.Visible()) return true;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // The pixels the figure covers, as the pixel engine draws it: the compatible mode leaves out
  // the right and bottom edge.
  if (dc.st.graphics_mode != GM_ADVANCED) {
    // From here r and b name the last pixel covered: edges 10 and 20 become 10 and 19. A box with
    // equal edges ends up with r below l and draws nothing.
    --r;
    --b;
  }
  if (r < l || b < t) return true;
  cairo_t* cr = page.Context();
  const PenObject* pen = dc.st.pen;
  // With edges 10 and 20 in compatible mode, r is 19 here: the ellipse fills from 10 to 20, while
  // the box fills from 10 to 19, one pixel less. A box only one pixel wide or high adds no path,
  // so nothing is filled.
  if (NullPen(pen)) {
    // Without a pen the figure is one pixel smaller, as on the screen.
    if (ellipse)
      RoundBoxPath(cr, l, t, r + 1, b + 1, r + 1 - l, b + 1 - t);
    else if (r > l && b > t)
      RoundBoxPath(cr, l, t, r, b, cw, ch);
    if (page.SetBrush(dc.st.brush)) cairo_fill(cr);
    return true;
  }
  const int w = std::max(1, pen->width);
  // A stroke is centred on its path, so the path moves inwards by about half the pen to keep the
  // line inside the frame. With edges 10 and 19 and a pen of 4 it runs from 12 to 18. A pen too
  // thick for the box leaves no path and draws nothing.
  if (pen->Style() == PS_INSIDEFRAME && w > 1) {
    l += w / 2;
    t += w / 2;
    r -= (w - 1) / 2;
    b -= (w - 1) / 2;
    if (r < l || b < t) return true;
  }
  // The outline runs through the outermost pixels the pixel engine would light.
  if (ellipse)
    RoundBoxPath(cr, l, t, r, b, r - l, b - t);
  else
    RoundBoxPath(cr, l, t, r, b, cw, ch);
  if (page.SetBrush(dc.st.brush)) cairo_fill_preserve(cr);
  StrokeWithPen(page, dc, pen);
  return true;
}

// ---- Fills and blocks ------------------------------------------------------------------------

bool PrinterDevice::FillRect(DeviceContext& dc, const RECT& r, const BrushObject* brush) {
  PageScope page(dc, PageScope::kFill);
  if (!page.Open()) return false;
  if (!page.Visible() || RectEmpty(r)) return true;
  cairo_t* cr = page.Context();
  // The right and bottom edges are exclusive, so the size is the plain difference.
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (page.SetBrush(brush)) cairo_fill(cr);
  return true;
}

bool PrinterDevice::FrameRect(DeviceContext& dc, const RECT& r, const BrushObject* brush) {
  PageScope page(dc, PageScope::kFill);
  if (!page.Open()) return false;
  if (!page.Visible() || RectEmpty(r)) return true;
  cairo_t* cr = page.Context();
  // One device pixel wide, inside the rectangle.
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  // Under the even-odd rule the inner rectangle becomes a hole: a 10 x 6 frame has an 8 x 4 hole.
  // At two pixels or less in either direction there is no interior, and the whole rectangle is
  // filled.
  if (r.right - r.left > 2 && r.bottom - r.top > 2)
    cairo_rectangle(cr, r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  if (page.SetBrush(brush)) cairo_fill(cr);
  return true;
}

bool PrinterDevice::FillRegion(DeviceContext& dc, const Region& region, const BrushObject* brush) {
  PageScope page(dc, PageScope::kFill);
  if (!page.Open()) return false;
  if (!page.Visible()) return true;
  cairo_t* cr = page.Context();
  // The rectangles form one path and are filled together; an empty region adds none.
  for (const RECT& r : region.Rects()) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (page.SetBrush(brush)) cairo_fill(cr);
  return true;
}

namespace {

// The source rectangle's pixels as a 32-bit image: a monochrome source takes the destination's
// text colour for 0 and its background colour for 1, as a colour device does.
cairo_surface_t* SourceImage(const Source& src, const RECT& area, const DeviceContext& dc,
                             bool color) {
  // The area must be non-empty and inside the view, because ReadRow does not check it; Transfer
  // cuts it first. The caller must check the status of the result and destroy it even when
  // creation failed.
  const int w = area.right - area.left, h = area.bottom - area.top;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) return img;
  const PixelView& v = src.view;
  // A 1-bit view without a colour table counts as monochrome too.
  const bool mono = v.mono || (v.bpp == 1 && !v.colors);
  const uint32_t zero = ColorrefToRgb(dc.st.text_color), one = ColorrefToRgb(dc.st.bk_color);
  uint8_t* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    ReadRow(v, area.top + y, area.left, w, row.data());
    // Rows are placed by cairo's stride, and the offset is widened so that a large image cannot
    // overflow an int.
    auto* out = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t rgb = mono ? (row[x] ? one : zero) : PhysToRgb(v, row[x]);
      out[x] = color ? rgb : PrintedGrey(rgb);
    }
  }
  // Cairo has to be told that the pixels were written behind its back before it uses the surface.
  cairo_surface_mark_dirty(img);
  return img;
}

}  // namespace

bool PrinterDevice::Transfer(DeviceContext& dc, int x, int y, int w, int h, const Source* src,
                             int sx, int sy, int sw, int sh, DWORD rop) {
  // The index byte is bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC. Only a plain copy with a
  // source, or a pattern, black or white fill without one, is accepted; anything else is refused
  // before the page is opened.
  const uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
  const bool copy = src && code == 0xCC;
  const bool fill = !src && (code == 0xF0 || code == 0x00 || code == 0xFF);
  if (!copy && !fill) return FailWith(ERROR_NOT_SUPPORTED, false);
  PageScope page(dc, PageScope::kFill);
  if (!page.Open()) return false;
  if (!page.Visible() || w == 0 || h == 0) return true;
  cairo_t* cr = page.Context();
  if (fill) {
    // A negative size extends left or up from the start: x = 100 with w = -20 covers 80 to 100.
    cairo_rectangle(cr, std::min(x, x + w), std::min(y, y + h), std::abs(w), std::abs(h));
    if (code == 0xF0) {
      if (page.SetBrush(dc.st.brush)) cairo_fill(cr);
    } else {
      page.SetColor(code == 0xFF ? RGB(255, 255, 255) : RGB(0, 0, 0));
      cairo_fill(cr);
    }
    return true;
  }
  if (sw == 0 || sh == 0) return true;
  // The source edges [sx, sx + sw) map onto [x, x + w): negative sizes mirror.
  RECT area{std::min(sx, sx + sw), std::min(sy, sy + sh), std::max(sx, sx + sw), std::max(sy, sy + sh)};
  // Parts of the source outside the bitmap are left out, and the page stays untouched there. The
  // mapping below still uses the full source size, so the remainder keeps its place and scale.
  area = IntersectRects(area, RECT{0, 0, src->view.width, src->view.height});
  if (RectEmpty(area)) return true;
  cairo_surface_t* img = SourceImage(*src, area, dc, geometry.color);
  // Cairo reports failure through an error surface, not a null pointer, and that surface is
  // released as well.
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(img);
    return FailWith(ERROR_NOT_ENOUGH_MEMORY, false);
  }
  // The last transform applies to a point first: subtract the source origin, scale, then move to
  // the target. With x = 100, w = 200, sx = 10 and sw = 50, source column 20 lands at (20 - 10) *
  // 4 + 100 = 140; with w = -200 it lands at 60. Zero sizes have returned by now, so the divisions
  // hold.
  cairo_translate(cr, x, y);
  cairo_scale(cr, static_cast<double>(w) / sw, static_cast<double>(h) / sh);
  cairo_translate(cr, -sx, -sy);
  // The bitmap keeps its own pixels: the page scales them, nothing resamples them.
  cairo_set_source_surface(cr, img, area.left, area.top);
  // The filter belongs to the pattern that setting the source just created, so it must be set
  // afterwards.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
  cairo_fill(cr);
  // The context holds its own reference to the image through its source, so this one can go.
  cairo_surface_destroy(img);
  return true;
}

// ---- The DC ----------------------------------------------------------------------------------

HDC CreatePrinterDC(const PrinterGeometry& geometry, std::unique_ptr<PrinterDcOwner> owner) {
  auto* dc = new DeviceContext();
  dc->kind = DeviceContext::Kind::kPrinter;
  dc->printer = std::make_unique<PrinterDevice>();
  dc->printer->geometry = geometry;
  dc->printer->owner = std::move(owner);
  // The state must be filled before Retain, which counts the objects selected in it. RegisterDC
  // then takes ownership of the DC.
  InitState(dc->st);
  Retain(dc->st);
  return RegisterDC(dc);
}

namespace {
// Null both for a handle that is not a live DC and for a DC that is not a printer's.
PrinterDevice* PrinterOf(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  return dc ? dc->printer.get() : nullptr;
}
}  // namespace

PrinterDcOwner* PrinterOwnerOf(HDC hdc) {
  PrinterDevice* p = PrinterOf(hdc);
  return p ? p->owner.get() : nullptr;
}

bool SetPrinterGeometry(HDC hdc, const PrinterGeometry& geometry) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !dc->printer) return false;
  dc->printer->geometry = geometry;
  // The printable size bounds the clip, so the cached clip has to be computed again.
  dc->Invalidate();
  return true;
}

bool SetPrinterPage(HDC hdc, cairo_t* page) {
  PrinterDevice* p = PrinterOf(hdc);
  if (!p) return false;
  // The new page is referenced before the old one is released, so setting the same page again
  // cannot destroy it in between. Null detaches the current page.
  if (page) cairo_reference(page);
  if (p->page) cairo_destroy(p->page);
  p->page = page;
  return true;
}

bool GetPrinterTarget(HDC hdc, PrinterTarget* out) {
  DeviceContext* dc = LookupDC(hdc);
  // Without an open page there is no target, and out is left unwritten.
  if (!dc || !dc->printer || !dc->printer->page || !out) return false;
  out->page = dc->printer->page;
  out->logical_offset = POINT{dc->OffX(), dc->OffY()};
  // Clip() recomputes a stale clip first, so the target matches the DC's state at this call; later
  // changes to the DC need a new call.
  out->clip = dc->Clip();
  out->dpi = dc->printer->geometry.dpi;
  out->color = dc->printer->geometry.color;
  return true;
}

}  // namespace tavelo::platform::gdi
