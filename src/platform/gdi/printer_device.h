// The vector device of a printer DC: GDI's drawing calls as cairo drawing on the open page, beside
// the pixel engine that screen and bitmap DCs draw with. Coordinates are the DC's buffer
// coordinates, which on a printer are device pixels from the printable corner. Paper has no pixel
// centres: a point is drawn where it is (a line from (x, 0) runs x / dpi inches from the printable
// edge), rectangles fill from edge to edge, and figures cover what the pixel engine would light
// (the compatible mode still leaves out the right and bottom edge). Raster operations that would
// read the page are refused: pens draw with R2_COPYPEN, blocks are copied with SRCCOPY and filled
// with PATCOPY, BLACKNESS or WHITENESS.
#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

#include "platform/gdi/block_transfers.h"
#include "platform/gdi/gdi_internal.h"

namespace tavelo::platform::gdi {

struct FontFace;

// Where a run of glyphs goes, in buffer coordinates: the baseline origin, the unit vectors along
// the baseline and towards the descent, and each glyph's advance.
struct GlyphPlacement {
  double x = 0, y = 0;
  double ux = 1, uy = 0, nx = 0, ny = 1;
  std::vector<int> advances;
  long long total = 0;
};

struct PrinterDevice {
  PrinterGeometry geometry;
  std::unique_ptr<PrinterDcOwner> owner;
  cairo_t* page = nullptr;  // referenced while a page is open
  ~PrinterDevice();

  int DeviceCaps(int index) const;
  // Each is false when no page is open or the DC's raster mode would read the page.
  bool Polyline(DeviceContext& dc, const POINT* points, int count);
  bool PolyPolygon(DeviceContext& dc, const std::vector<std::vector<POINT>>& polygons);
  // Rectangle, RoundRect and Ellipse: the box as given, corner ellipse cw x ch.
  bool Box(DeviceContext& dc, int l, int t, int r, int b, int cw, int ch, bool ellipse);
  bool FillRect(DeviceContext& dc, const RECT& rect, const BrushObject* brush);
  bool FrameRect(DeviceContext& dc, const RECT& rect, const BrushObject* brush);
  bool FillRegion(DeviceContext& dc, const Region& region, const BrushObject* brush);
  bool Transfer(DeviceContext& dc, int x, int y, int w, int h, const Source* src, int sx, int sy,
                int sw, int sh, DWORD rop);
  // Text as text: the glyphs of the font's faces with their Unicode, the cell filled under
  // OPAQUE (or `opaque` filled, buffer coordinates), underline and strike-out.
  bool Text(DeviceContext& dc, FontFace& font, const std::vector<uint32_t>& code_points,
            const GlyphPlacement& placement, const RECT* opaque);
};

}  // namespace tavelo::platform::gdi
