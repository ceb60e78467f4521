// Inside the platform layer only: what the window manager and GDI+ need from GDI.
//
// Window DCs. The window manager owns each top-level window's Surface and computes visible
// regions; GDI draws. A window DC is made with CreateSurfaceDC, given the surface, the device
// origin (where the DC's device point 0,0 lies in the surface: the client-area origin for
// GetDC/BeginPaint, the window origin for GetWindowDC) and the visible region in surface
// coordinates. Drawing is clipped to visible ∩ (the DC's own clip region moved to the origin) ∩
// the surface, and every change marks the surface's damage. When the window moves inside its
// top-level or the window tree changes, call SetSurfaceDCOrigin / SetSurfaceDCVisible; when the
// top-level is destroyed, release its DCs first (ReleaseSurfaceDC or DeleteDC). A window DC
// starts with the documented default state; ResetDCState puts a DC back to it (GetDC on a
// class without its own DC).
//
// Printer DCs. The spooler makes them with CreatePrinterDC and keeps what it needs (its printer,
// settings and document) in the DC's owner, which goes with the DC. GDI draws on them as a
// vector device: every drawing call becomes cairo drawing on the open page's context, in device
// pixels from the printable corner (the spooler gives the page's surface that device scale and
// offset). Between pages nothing is drawn. Colours print as their grey on a monochrome printer.
// GDI+ draws on the same context: GetPrinterTarget describes it.
//
// GDI+. GetDCTarget describes the pixels a DC draws on: its surface, or its selected bitmap's
// memory (any depth), the logical-to-buffer offset and the effective clip region in buffer
// coordinates. After drawing on the memory directly, call NoteDrawn so that a window surface
// presents the change.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "platform/region.h"
#include "platform/surface.h"
#include "platform/win32/gdi.h"

namespace tavelo::platform::gdi {

// A DC drawing on `surface` (not owned), device origin `origin` and visible region `visible`,
// both in surface coordinates. Null when the surface is null.
HDC CreateSurfaceDC(Surface* surface, POINT origin, const Region& visible);
// Moves the DC's device origin; the DC's own clip region moves with it (it is in device units).
bool SetSurfaceDCOrigin(HDC hdc, POINT origin);
bool SetSurfaceDCVisible(HDC hdc, const Region& visible);
// Points the DC at another surface (or the same one after a resize).
bool SetSurfaceDCSurface(HDC hdc, Surface* surface);
// Frees a window DC; the same as DeleteDC. The surface is left alone.
bool ReleaseSurfaceDC(HDC hdc);
// Default objects, colours, modes, origins and no clip region; the saved-state stack is emptied.
bool ResetDCState(HDC hdc);
// True for a DC made by CreateSurfaceDC.
bool IsSurfaceDC(HDC hdc);

// The screen DC (GetDC(NULL)): 32 bits, 96 dpi, the screen size; it has no pixels of its own,
// drawing on it does nothing, reading gives 0 (CLR_INVALID for GetPixel).
HDC CreateScreenDC();
void SetScreenSize(int width, int height);
SIZE GetScreenSize();

// Where a DC's pixels are. Row y of the buffer starts at `bits + y * pitch` (pitch is negative
// for a bottom-up DIB: `bits` then points at the top row, the last one in memory). 32-bit
// pixels are 0x00RRGGBB in native order, the same as a DIB's blue, green, red, unused bytes.
struct DCTarget {
  uint8_t* bits = nullptr;
  ptrdiff_t pitch = 0;
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  bool rgb565 = false;            // 16 bits: 5-6-5 instead of 5-5-5
  Surface* surface = nullptr;     // set for window DCs and 32-bit compatible bitmaps
  POINT device_origin{0, 0};      // device 0,0 in buffer coordinates
  POINT logical_offset{0, 0};     // buffer = logical + logical_offset (MM_TEXT)
  Region clip;                    // effective clip in buffer coordinates
};
// False for a DC without pixels (the screen DC). A memory DC still holding its 1 x 1 initial
// bitmap is a target of 1 bit: check bits_per_pixel before drawing 32-bit pixels.
bool GetDCTarget(HDC hdc, DCTarget* out);
// Marks `buffer_rect` (buffer coordinates) as changed.
void NoteDrawn(HDC hdc, const RECT& buffer_rect);

// The device of a printer DC, in device pixels.
struct PrinterGeometry {
  int dpi = 600;
  int physical_width = 0;   // the paper
  int physical_height = 0;
  int offset_x = 0;         // the printable corner on the paper
  int offset_y = 0;
  int printable_width = 0;
  int printable_height = 0;
  bool color = true;
};
class PrinterDcOwner {
 public:
  virtual ~PrinterDcOwner() = default;
};
HDC CreatePrinterDC(const PrinterGeometry& geometry, std::unique_ptr<PrinterDcOwner> owner);
// Null for a DC that is not a printer DC.
PrinterDcOwner* PrinterOwnerOf(HDC hdc);
bool SetPrinterGeometry(HDC hdc, const PrinterGeometry& geometry);
// The open page's context (referenced while set), or null between pages.
bool SetPrinterPage(HDC hdc, cairo_t* page);

struct PrinterTarget {
  cairo_t* page = nullptr;        // not referenced
  POINT logical_offset{0, 0};     // device = logical + logical_offset (MM_TEXT)
  Region clip;                    // effective clip, device pixels
  int dpi = 600;
  bool color = true;
};
// False unless the DC is a printer DC with a page open.
bool GetPrinterTarget(HDC hdc, PrinterTarget* out);

// The grey a colour prints as on a monochrome printer (0x00RRGGBB in and out).
inline uint32_t PrintedGrey(uint32_t rgb) {
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  const uint32_t y = (299 * r + 587 * g + 114 * b + 500) / 1000;
  return (y << 16) | (y << 8) | y;
}

// System colours (GetSysColor) for FillRect's COLOR_* + 1 brush values; the window manager
// installs its table, a classic default table answers until then.
void SetSystemColorSource(COLORREF (*get)(int index));

// For tests and diagnostics: the number of live GDI objects and DCs (stock objects excluded).
int LiveObjectCount();

}  // namespace tavelo::platform::gdi
