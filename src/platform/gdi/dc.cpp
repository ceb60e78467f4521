// Device contexts: creation, state, coordinates and clipping, and the interface the window
// manager and GDI+ use (gdi_internal.h).
#include <algorithm>
#include <utility>

#include "platform/kernel/errors.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/printer_device.h"

namespace tavelo::platform::gdi {

namespace {
// Keeps the drawing state behind each HDC and answers the GDI calls that create, change and query
// it. Calls look the handle up, check their arguments, then read or write the DC's current state.
// Coordinates pass through three spaces: logical, device (moved by the viewport and window
// origins) and buffer (moved again by the device origin). Clipping is kept as separate inputs that
// are merged into one cached buffer-space region on demand, so code that changes an input must
// invalidate the cache before asking for the result. States in use or on the save stack are
// retained when stored and released when dropped.
SIZE g_screen{1920, 1080};
}

// Built afresh on each call, so it follows the surface or bitmap attached at that moment. A
// surface DC without a surface yields a default view.
PixelView DeviceContext::View() const {
  if (kind == Kind::kSurface) {
    PixelView v;
    if (!surface) return v;
    v.top = reinterpret_cast<uint8_t*>(surface->Pixels());
    // Surface rows are packed 32-bit pixels: a width of 100 gives a pitch of 400 bytes. The cast
    // comes first so that the product is computed in ptrdiff_t.
    v.pitch = static_cast<ptrdiff_t>(surface->Width()) * 4;
    v.width = surface->Width();
    v.height = surface->Height();
    v.bpp = 32;
    return v;
  }
  if (kind == Kind::kMemory && st.bitmap) return st.bitmap->View();
  PixelView v;
  // A printer contributes only its printable size. No pixel address is set, yet the dimensions are
  // enough for Clip() to build a page-sized region.
  if (printer) {
    v.width = printer->geometry.printable_width;
    v.height = printer->geometry.printable_height;
  }
  return v;
}

bool DeviceContext::IsMonoTarget() const {
  return kind == Kind::kMemory && st.bitmap && st.bitmap->mono;
}

// Returns the drawable region in buffer coordinates, rebuilding it only when stale. Callers get a
// reference to the cached region, so its contents change with the next rebuild.
const Region& DeviceContext::Clip() {
  const PixelView v = View();
  // The size comparison catches a view that changed dimensions without Invalidate(), for instance
  // when a different bitmap is selected.
  if (clip_dirty || v.width != clip_view_w || v.height != clip_view_h) {
    clip_view_w = v.width;
    clip_view_h = v.height;
    effective_clip.SetRect(RECT{0, 0, v.width, v.height});
    // `visible` is already in buffer coordinates, so it is intersected without an offset, unlike
    // the DC's own clip below.
    if (kind == Kind::kSurface) effective_clip.Intersect(visible);
    if (st.clip) {
      // Works on a copy because the stored clip must stay in device coordinates. With a device
      // origin of (30, 40), a clip starting at (5, 5) lands at (35, 45) in the buffer.
      Region c = *st.clip;
      c.Offset(device_origin.x, device_origin.y);
      effective_clip.Intersect(c);
    }
    // Touch() trims damage with these bounds, so they have to be refreshed together with the
    // region.
    clip_bounds = effective_clip.Bounds();
    clip_dirty = false;
  }
  return effective_clip;
}

// Takes a buffer rectangle and records only the part inside the clip bounds. It reads the cached
// bounds without rebuilding them, so Clip() must have run since the last change. On other kinds of
// DC it does nothing.
void DeviceContext::Touch(const RECT& r) {
  if (kind == Kind::kSurface && surface) {
    const RECT c = IntersectRects(r, clip_bounds);
    if (!RectEmpty(c)) surface->AddDamage(c);
  }
}

// The surface pointer is stored, not owned: the surface has to outlive the DC or be replaced
// through SetSurfaceDCSurface. `visible` is copied and must be in buffer coordinates.
HDC CreateSurfaceDC(Surface* surface, POINT origin, const Region& visible) {
  if (!surface) return nullptr;
  auto* dc = new DeviceContext();
  dc->kind = DeviceContext::Kind::kSurface;
  dc->surface = surface;
  dc->device_origin = origin;
  dc->visible = visible;
  InitState(dc->st);
  // Balances the Release made when the state is reset, restored over or deleted, so it must follow
  // InitState, once the state holds its initial values.
  Retain(dc->st);
  return RegisterDC(dc);
}

// Moves the device space within the buffer. The DC's own clip moves along with it, but `visible`
// does not, so a caller that moves a window must supply the new visible region too.
bool SetSurfaceDCOrigin(HDC hdc, POINT origin) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || dc->kind != DeviceContext::Kind::kSurface) return false;
  dc->device_origin = origin;
  dc->Invalidate();
  return true;
}

bool SetSurfaceDCVisible(HDC hdc, const Region& visible) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || dc->kind != DeviceContext::Kind::kSurface) return false;
  dc->visible = visible;
  dc->Invalidate();
  return true;
}

// A null surface is refused and the old one stays attached. Origin and visible region are kept, so
// they must also suit the new surface.
bool SetSurfaceDCSurface(HDC hdc, Surface* surface) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || dc->kind != DeviceContext::Kind::kSurface || !surface) return false;
  dc->surface = surface;
  dc->Invalidate();
  return true;
}

bool IsSurfaceDC(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  return dc && dc->kind == DeviceContext::Kind::kSurface;
}

bool ReleaseSurfaceDC(HDC hdc) { return DeleteDC(hdc) != FALSE; }

// Drops the current state and the whole save stack and starts again from the initial state. Kind,
// surface, origin and visible region lie outside DCState and survive.
bool ResetDCState(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return false;
  // Release has to see the old state, so it runs before InitState overwrites it.
  Release(dc->st);
  for (DCState& s : dc->saved) Release(s);
  dc->saved.clear();
  InitState(dc->st);
  Retain(dc->st);
  dc->Invalidate();
  return true;
}

HDC CreateScreenDC() {
  auto* dc = new DeviceContext();
  dc->kind = DeviceContext::Kind::kScreen;
  InitState(dc->st);
  Retain(dc->st);
  return RegisterDC(dc);
}

// Clamped to at least 1 by 1, so GetDeviceCaps and GetClipBox do not report an empty screen.
void SetScreenSize(int width, int height) {
  g_screen.cx = std::max(1, width);
  g_screen.cy = std::max(1, height);
}

SIZE GetScreenSize() { return g_screen; }

// Hands out the raw pixels with everything needed to draw on them. When the view is not valid it
// fails before writing to `out`.
bool GetDCTarget(HDC hdc, DCTarget* out) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !out) return false;
  const PixelView v = dc->View();
  if (!v.Valid()) return false;
  out->bits = v.top;
  out->pitch = v.pitch;
  out->width = v.width;
  out->height = v.height;
  out->bits_per_pixel = v.bpp;
  out->rgb565 = v.bpp == 16 && v.rgb565;
  // A memory DC may also have a surface, through its selected bitmap; otherwise the field is null
  // and only `bits` describes the target.
  out->surface = dc->kind == DeviceContext::Kind::kSurface
                     ? dc->surface
                     : (dc->st.bitmap ? dc->st.bitmap->surface.get() : nullptr);
  out->device_origin = dc->device_origin;
  out->logical_offset = POINT{dc->OffX(), dc->OffY()};
  // Clip() rebuilds a stale region first, so the caller receives the region in buffer coordinates
  // that matches the view above.
  out->clip = dc->Clip();
  return true;
}

// For drawing done directly on the pixels from GetDCTarget; `r` is in buffer coordinates.
void NoteDrawn(HDC hdc, const RECT& r) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return;
  // Called for its side effect: it refreshes the clip bounds that Touch() reads.
  dc->Clip();
  dc->Touch(r);
}

}  // namespace tavelo::platform::gdi

using namespace tavelo::platform::gdi;
using tavelo::platform::Region;
using tavelo::platform::FailWith;

// Null is accepted as the reference DC, but a handle that does not resolve is refused. The
// reference is only checked; none of its state is copied.
HDC WINAPI CreateCompatibleDC(HDC hdc) {
  if (hdc != nullptr && !LookupDC(hdc)) return nullptr;
  auto* dc = new DeviceContext();
  dc->kind = DeviceContext::Kind::kMemory;
  InitState(dc->st);
  // A new memory DC starts with the stock bitmap selected. Its select_count is raised by hand
  // here, and DeleteDC lowers it again.
  dc->st.bitmap = StockBitmap();
  ++dc->st.bitmap->select_count;
  Retain(dc->st);
  return RegisterDC(dc);
}

BOOL WINAPI DeleteDC(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  Release(dc->st);
  for (DCState& s : dc->saved) Release(s);
  // The selection is undone while `dc` is still usable, because UnregisterDC ends the DC's life as
  // far as this function is concerned. Clearing `selected_in` only when it names this DC leaves
  // another DC's claim alone.
  if (BitmapObject* bm = dc->st.bitmap) {
    if (bm->select_count > 0) --bm->select_count;
    if (bm->selected_in == dc) bm->selected_in = nullptr;
  }
  UnregisterDC(dc);
  return TRUE;
}

// The returned level is the new stack depth, so levels count from 1 and 0 can mean failure.
int WINAPI SaveDC(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->st);
  Retain(dc->saved.back());
  return static_cast<int>(dc->saved.size());
}

// Restores a level and discards it along with the levels saved after it.
BOOL WINAPI RestoreDC(HDC hdc, int saved) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  const int n = static_cast<int>(dc->saved.size());
  // Negative values count back from the top: with three saved levels, -1 becomes 3 and -3 becomes
  // 1. Zero, or going back too far, fails the range check below with nothing changed.
  if (saved < 0) saved = n + 1 + saved;
  if (saved < 1 || saved > n) return FALSE;
  // Copied out first, because the resize below destroys the stack entry.
  DCState next = dc->saved[saved - 1];
  for (int i = saved - 1; i < n; ++i) Release(dc->saved[i]);
  dc->saved.resize(saved - 1);
  // The bitmap stays the one selected now; selecting bitmaps is not part of the saved state
  // here, as a bitmap can only be in one DC.
  next.bitmap = dc->st.bitmap;
  // The outgoing state is released before it is overwritten, and the restored one is retained
  // afterwards as the current state.
  Release(dc->st);
  dc->st = next;
  Retain(dc->st);
  // The restored state may carry a different clip, so the cached region is stale.
  dc->Invalidate();
  return TRUE;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return 0;
  // A printer DC answers for itself; the table below describes only the display.
  if (dc->printer) return dc->printer->DeviceCaps(index);
  // A memory DC answers for the device it is compatible with (the display), whatever bitmap
  // it holds.
  const SIZE screen = GetScreenSize();
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return screen.cx;
    case VERTRES: return screen.cy;
    case DESKTOPHORZRES: return screen.cx;
    case DESKTOPVERTRES: return screen.cy;
    // 254/960 is 25.4 mm per inch over 96 dots per inch in integers: 1920 pixels give 508 mm.
    // Multiplying before dividing keeps the precision.
    case HORZSIZE: return screen.cx * 254 / 960;  // millimetres at 96 dpi
    case VERTSIZE: return screen.cy * 254 / 960;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of the 36 by 36 aspect pair, about 50.9, rounded.
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 20;
    case COLORRES: return 24;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV |
             RC_BIGFONT | RC_STRETCHBLT | RC_STRETCHDIB | RC_DEVBITS;
    case CLIPCAPS: return 1;
    case VREFRESH: return 60;
    case BLTALIGNMENT: return 0;
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
    case SCALINGFACTORX:
    case SCALINGFACTORY: return 0;
    default: return 0;
  }
}

// Drawing is immediate; there is no batch to flush.
BOOL WINAPI GdiFlush() { return TRUE; }

// The return type is taken from the DCState field, so changing a field's type changes the exported
// signature too. `fail` is returned for an unknown DC.
#define DC_GETTER(name, field, fail)  \
  decltype(DCState::field) WINAPI name(HDC hdc) { \
    DeviceContext* dc = LookupDC(hdc);  \
    return dc ? dc->st.field : fail;    \
  }

DC_GETTER(GetBkMode, bk_mode, 0)
DC_GETTER(GetBkColor, bk_color, CLR_INVALID)
DC_GETTER(GetTextColor, text_color, CLR_INVALID)
DC_GETTER(GetTextAlign, text_align, GDI_ERROR)
DC_GETTER(GetGraphicsMode, graphics_mode, 0)
DC_GETTER(GetROP2, rop2, 0)
DC_GETTER(GetMapMode, map_mode, 0)
DC_GETTER(GetStretchBltMode, stretch_mode, 0)
DC_GETTER(GetPolyFillMode, poly_fill_mode, 0)

int WINAPI SetBkMode(HDC hdc, int mode) {
  // Like most setters below, it returns the previous value, and a refused call leaves the state
  // alone.
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->st.bk_mode, mode);
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  // The top byte is dropped, so 0x02112233 is stored as 0x00112233. A stored colour therefore
  // cannot equal CLR_INVALID, the failure value.
  return std::exchange(dc->st.bk_color, color & 0xFFFFFF);
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->st.text_color, color & 0xFFFFFF);
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return GDI_ERROR;
  return std::exchange(dc->st.text_align, align);
}

int WINAPI SetGraphicsMode(HDC hdc, int mode) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
  return std::exchange(dc->st.graphics_mode, mode);
}

int WINAPI SetROP2(HDC hdc, int rop2) {
  DeviceContext* dc = LookupDC(hdc);
  // The raster operations run contiguously from R2_BLACK to R2_WHITE and start at 1, which leaves
  // 0 free to signal failure.
  if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return std::exchange(dc->st.rop2, rop2);
}

// Only MM_TEXT is offered on display and memory DCs; other modes are refused so that a caller
// never draws at a scale it did not get.
int WINAPI SetMapMode(HDC hdc, int mode) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || mode != MM_TEXT) return 0;
  return std::exchange(dc->st.map_mode, mode);
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(dc->st.stretch_mode, mode);
}

// Colours pass untouched whichever mode is set: the screen, the bitmaps and the PDF printer all
// take them as sRGB. The mode is remembered (and saved with the DC) so that a query answers
// what was set.
int WINAPI SetICMMode(HDC hdc, int mode) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return 0;
  // A query changes nothing and has just two answers: a stored ICM_DONE_OUTSIDEDC reads back as
  // ICM_OFF.
  if (mode == ICM_QUERY) return dc->st.icm_mode == ICM_ON ? ICM_ON : ICM_OFF;
  if (mode != ICM_OFF && mode != ICM_ON && mode != ICM_DONE_OUTSIDEDC)
    return FailWith(ERROR_INVALID_PARAMETER, 0);
  // Unlike the neighbouring setters, success returns 1 rather than the previous mode.
  dc->st.icm_mode = mode;
  return 1;
}

int WINAPI SetPolyFillMode(HDC hdc, int mode) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  return std::exchange(dc->st.poly_fill_mode, mode);
}

namespace {
// Shared by the origin setters, with `field` choosing the point. `old` is optional and receives
// the value from before the change. The clip cache is not invalidated, since the clip is held in
// device coordinates and does not depend on these origins.
BOOL SetPoint(HDC hdc, POINT DCState::*field, int x, int y, LPPOINT old, bool offset) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  POINT& p = dc->st.*field;
  if (old) *old = p;
  if (offset) {
    // Widened before adding, so the sum cannot overflow int before ClampCoord limits it.
    p.x = ClampCoord(static_cast<long long>(p.x) + x);
    p.y = ClampCoord(static_cast<long long>(p.y) + y);
  } else {
    p = POINT{ClampCoord(x), ClampCoord(y)};
  }
  return TRUE;
}
BOOL GetPoint(HDC hdc, POINT DCState::*field, LPPOINT out) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.*field;
  return TRUE;
}
}  // namespace

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return SetPoint(hdc, &DCState::viewport_org, x, y, old, false);
}
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old) {
  return SetPoint(hdc, &DCState::viewport_org, dx, dy, old, true);
}
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT org) {
  return GetPoint(hdc, &DCState::viewport_org, org);
}
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return SetPoint(hdc, &DCState::window_org, x, y, old, false);
}
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT org) {
  return GetPoint(hdc, &DCState::window_org, org);
}
BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  return SetPoint(hdc, &DCState::brush_org, x, y, old, false);
}
BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT pos) {
  return GetPoint(hdc, &DCState::current, pos);
}

// Device is logical minus window origin plus viewport origin: with a viewport x of 10 and a window
// x of 3, logical 5 becomes 12. The buffer position is not included. A null array is accepted when
// there are no points to convert.
BOOL WINAPI LPtoDP(HDC hdc, LPPOINT points, int count) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || (!points && count > 0)) return FALSE;
  const int dx = dc->st.viewport_org.x - dc->st.window_org.x;
  const int dy = dc->st.viewport_org.y - dc->st.window_org.y;
  for (int i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return TRUE;
}

// The exact inverse of LPtoDP: the same offsets, subtracted.
BOOL WINAPI DPtoLP(HDC hdc, LPPOINT points, int count) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || (!points && count > 0)) return FALSE;
  const int dx = dc->st.viewport_org.x - dc->st.window_org.x;
  const int dy = dc->st.viewport_org.y - dc->st.window_org.y;
  for (int i = 0; i < count; ++i) {
    points[i].x -= dx;
    points[i].y -= dy;
  }
  return TRUE;
}

// ---- Clipping ------------------------------------------------------------------------------
// The DC's own clip region is kept in device coordinates, as Windows keeps it; the rectangles
// given to IntersectClipRect and ExcludeClipRect are logical and are moved by the origins.

namespace {

// Classifies the effective clip, not just the one the application selected, so a single-rectangle
// clip on a partly covered window can still report COMPLEXREGION.
int ClipType(DeviceContext* dc) {
  const Region& c = dc->Clip();
  if (c.IsEmpty()) return NULLREGION;
  return c.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Corners may come in either order: left 50 and right 10 give the same span as 10 to 50.
RECT LogicalToDevice(DeviceContext* dc, int l, int t, int r, int b) {
  const int dx = dc->st.viewport_org.x - dc->st.window_org.x;
  const int dy = dc->st.viewport_org.y - dc->st.window_org.y;
  return RECT{OffsetCoord(std::min(l, r), dx), OffsetCoord(std::min(t, b), dy),
              OffsetCoord(std::max(l, r), dx), OffsetCoord(std::max(t, b), dy)};
}

// The whole device in device coordinates, for a DC without a clip region of its own.
Region DeviceArea(DeviceContext* dc) {
  const tavelo::platform::gdi::PixelView v = dc->View();
  Region r(RECT{0, 0, v.width, v.height});
  if (dc->kind == DeviceContext::Kind::kSurface) {
    Region vis = dc->visible;
    // `visible` is in buffer coordinates, so the device origin is subtracted, the reverse of the
    // offset that Clip() adds.
    vis.Offset(-dc->device_origin.x, -dc->device_origin.y);
    r = vis;
  }
  return r;
}

}  // namespace

// The combining modes start from the DC's own clip or, when there is none, from the whole device
// area, so that RGN_DIFF has something to subtract from.
int WINAPI ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  // A null region removes the DC's own clip, which makes sense only for a copy. The view and the
  // visible region still limit drawing.
  if (rgn == nullptr) {
    if (mode != RGN_COPY) return ERROR;
    dc->st.clip.reset();
    dc->Invalidate();
    return ClipType(dc);
  }
  RegionObject* r = LookupRegion(rgn);
  if (!r) return ERROR;
  // The region is in device units and is copied: later changes to it do not reach the DC.
  Region next = r->region;
  if (mode != RGN_COPY) {
    Region cur = dc->st.clip ? *dc->st.clip : DeviceArea(dc);
    switch (mode) {
      case RGN_AND: cur.Intersect(next); break;
      case RGN_OR: cur.Union(next); break;
      case RGN_XOR: cur.Xor(next); break;
      case RGN_DIFF: cur.Subtract(next); break;
      // Only the local copy has been touched so far, so an unknown mode leaves the DC's clip
      // unchanged.
      default: return ERROR;
    }
    next = std::move(cur);
  }
  dc->st.clip = std::move(next);
  // Must come before ClipType, which would otherwise classify the old cached region.
  dc->Invalidate();
  return ClipType(dc);
}

int WINAPI SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

// Returns the DC's own clip in device coordinates, without the visible region. The result is 1
// when copied, 0 when the DC has no clip (the region is then left as it was) and -1 for a bad
// handle.
int WINAPI GetClipRgn(HDC hdc, HRGN rgn) {
  DeviceContext* dc = LookupDC(hdc);
  RegionObject* r = LookupRegion(rgn);
  if (!dc || !r) return -1;
  if (!dc->st.clip) return 0;
  r->region = *dc->st.clip;
  return 1;
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  Region cur = dc->st.clip ? *dc->st.clip : DeviceArea(dc);
  // Can only shrink the clip; a rectangle outside it leaves an empty clip, reported as NULLREGION.
  cur.Intersect(LogicalToDevice(dc, left, top, right, bottom));
  dc->st.clip = std::move(cur);
  dc->Invalidate();
  return ClipType(dc);
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  Region cur = dc->st.clip ? *dc->st.clip : DeviceArea(dc);
  cur.Subtract(LogicalToDevice(dc, left, top, right, bottom));
  dc->st.clip = std::move(cur);
  dc->Invalidate();
  return ClipType(dc);
}

int WINAPI OffsetClipRgn(HDC hdc, int dx, int dy) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  // Without a clip of its own the DC has nothing to move, and the call just reports the current
  // type.
  if (dc->st.clip) {
    dc->st.clip->Offset(dx, dy);
    dc->Invalidate();
  }
  return ClipType(dc);
}

int WINAPI GetClipBox(HDC hdc, LPRECT rect) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !rect) return ERROR;
  // A screen DC has no surface or bitmap to give its view a size, so the box comes from the
  // recorded screen size.
  if (dc->kind == DeviceContext::Kind::kScreen) {
    const SIZE s = GetScreenSize();
    *rect = RECT{0, 0, s.cx, s.cy};
  } else {
    *rect = dc->Clip().Bounds();
    // Converts the bounds from buffer to logical coordinates. An empty clip skips the shift, so
    // its box does not pick up the DC's offsets.
    if (!dc->Clip().IsEmpty()) {
      rect->left -= dc->OffX();
      rect->right -= dc->OffX();
      rect->top -= dc->OffY();
      rect->bottom -= dc->OffY();
    }
  }
  if (dc->kind == DeviceContext::Kind::kScreen) return SIMPLEREGION;
  return ClipType(dc);
}

BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // OffX and OffY take the logical point straight to buffer coordinates, the space Clip() uses.
  return dc->Clip().Contains(OffsetCoord(x, dc->OffX()), OffsetCoord(y, dc->OffY())) ? TRUE
                                                                                    : FALSE;
}

BOOL WINAPI RectVisible(HDC hdc, const RECT* rect) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !rect) return FALSE;
  const int ox = dc->OffX(), oy = dc->OffY();
  // The corners are put in order before the test, so a flipped rectangle is judged like an upright
  // one. Partial overlap is enough for TRUE.
  const RECT r{OffsetCoord(std::min(rect->left, rect->right), ox),
               OffsetCoord(std::min(rect->top, rect->bottom), oy),
               OffsetCoord(std::max(rect->left, rect->right), ox),
               OffsetCoord(std::max(rect->top, rect->bottom), oy)};
  return dc->Clip().Intersects(r) ? TRUE : FALSE;
}
