// The objects behind GDI handles and device contexts. A handle is the object's address; every
// call checks it against the registry of live objects before using it, so a stale or foreign
// handle fails cleanly instead of being followed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/region.h"
#include "platform/surface.h"
#include "platform/win32/gdi.h"
#include "platform/win32/kernel.h"

namespace tavelo::platform::gdi {

struct DeviceContext;
struct FontFace;
struct PrinterDevice;

enum class ObjKind { kPen, kBrush, kFont, kBitmap, kPalette, kRegion };

struct GdiObject {
  explicit GdiObject(ObjKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  ObjKind kind;
  bool stock = false;
  int select_count = 0;  // DCs that have it selected now
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(ObjKind::kPen) {}
  DWORD style = PS_SOLID;  // full style word, type and caps included
  int width = 0;
  COLORREF color = 0;
  bool extended = false;
  std::vector<DWORD> user_style;
  int Style() const { return static_cast<int>(style & PS_STYLE_MASK); }
};
// The dash pattern of a styled one-pixel pen in pixels (on, off, on, ...); empty when solid.
std::vector<int> PenDashes(const PenObject* pen);

// A pattern brush keeps its own copy of the bitmap, as Windows does: later changes to the
// bitmap do not reach the brush.
struct BrushPattern {
  int width = 0;
  int height = 0;
  bool mono = false;               // 1 bit: 0 takes the text colour, 1 the background colour
  std::vector<uint32_t> pixels;    // 0x00RRGGBB, or 0/1 for mono
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(ObjKind::kBrush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  std::shared_ptr<BrushPattern> pattern;
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(ObjKind::kFont) {}
  LOGFONTW lf{};
  std::shared_ptr<FontFace> face;          // realised on first use
  std::shared_ptr<FontFace> outline_face;  // the same for printer DCs
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(ObjKind::kPalette) {}
  std::vector<PALETTEENTRY> entries;
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(ObjKind::kRegion) {}
  Region region;
};

// A view of pixel memory: row y starts at top + y * pitch.
struct PixelView {
  uint8_t* top = nullptr;
  ptrdiff_t pitch = 0;
  int width = 0;
  int height = 0;
  int bpp = 32;
  bool mono = false;               // a monochrome bitmap (black 0, white 1)
  const RGBQUAD* colors = nullptr;  // colour table of 1, 4 and 8 bits
  int color_count = 0;
  bool rgb565 = false;             // 16 bits: 5-6-5 instead of 5-5-5
  uint8_t* Row(int y) const { return top + y * pitch; }
  bool Valid() const { return top != nullptr && width > 0 && height > 0; }
};

struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(ObjKind::kBitmap) {}
  int width = 0;
  int height = 0;
  int bpp = 1;
  bool mono = false;   // monochrome device bitmap
  bool dib = false;    // DIB section
  bool top_down = true;
  int stride = 0;      // bytes per row in memory
  std::vector<uint8_t> storage;
  std::unique_ptr<Surface> surface;  // 32-bit device bitmaps
  uint8_t* bits = nullptr;           // first byte of the memory as laid out
  std::vector<RGBQUAD> colors;
  BITMAPINFOHEADER header{};
  DWORD masks[3] = {0, 0, 0};
  DeviceContext* selected_in = nullptr;
  PixelView View() const;
};

// The state SaveDC keeps.
struct DCState {
  PenObject* pen = nullptr;
  BrushObject* brush = nullptr;
  FontObject* font = nullptr;
  PaletteObject* palette = nullptr;
  BitmapObject* bitmap = nullptr;
  COLORREF text_color = RGB(0, 0, 0);
  COLORREF bk_color = RGB(255, 255, 255);
  int bk_mode = OPAQUE;
  UINT text_align = TA_LEFT | TA_TOP;
  int graphics_mode = GM_COMPATIBLE;
  int rop2 = R2_COPYPEN;
  int map_mode = MM_TEXT;
  int stretch_mode = BLACKONWHITE;
  int icm_mode = ICM_OFF;  // colour management is asked for, never done: colours are sRGB
  int poly_fill_mode = ALTERNATE;
  POINT viewport_org{0, 0};
  POINT window_org{0, 0};
  POINT brush_org{0, 0};
  POINT current{0, 0};
  std::optional<Region> clip;  // device coordinates
};

struct DeviceContext {
  enum class Kind { kMemory, kSurface, kScreen, kPrinter };
  DeviceContext();
  ~DeviceContext();
  Kind kind = Kind::kMemory;
  Surface* surface = nullptr;
  POINT device_origin{0, 0};
  Region visible;
  DCState st;
  std::vector<DCState> saved;
  bool clip_dirty = true;
  Region effective_clip;  // buffer coordinates
  RECT clip_bounds{0, 0, 0, 0};
  int clip_view_w = -1, clip_view_h = -1;  // view size the clip was computed for
  std::unique_ptr<PrinterDevice> printer;  // printer DCs: the vector device

  // The pixels drawn on; for a printer DC a view without memory the size of the printable area
  // (it gives the clip its bounds, and the pixel engine draws nothing on it).
  PixelView View() const;
  // Effective clip in buffer coordinates, recomputed when something changed.
  const Region& Clip();
  void Invalidate() { clip_dirty = true; }
  // Logical to buffer offset (MM_TEXT).
  int OffX() const { return st.viewport_org.x - st.window_org.x + device_origin.x; }
  int OffY() const { return st.viewport_org.y - st.window_org.y + device_origin.y; }
  void Touch(const RECT& buffer_rect);
  bool IsMonoTarget() const;
};

// Registry and lookup of live handles. A handle a call names that is not a live object of the
// kind asked for is null, with the last error ERROR_INVALID_HANDLE.
GdiObject* LookupObject(HGDIOBJ handle);
template <class T>
T* Lookup(HGDIOBJ handle, ObjKind kind) {
  GdiObject* o = LookupObject(handle);
  if (o && o->kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return static_cast<T*>(o);
}
inline PenObject* LookupPen(HGDIOBJ h) { return Lookup<PenObject>(h, ObjKind::kPen); }
inline BrushObject* LookupBrush(HGDIOBJ h) { return Lookup<BrushObject>(h, ObjKind::kBrush); }
inline FontObject* LookupFont(HGDIOBJ h) { return Lookup<FontObject>(h, ObjKind::kFont); }
inline BitmapObject* LookupBitmap(HGDIOBJ h) { return Lookup<BitmapObject>(h, ObjKind::kBitmap); }
inline PaletteObject* LookupPalette(HGDIOBJ h) {
  return Lookup<PaletteObject>(h, ObjKind::kPalette);
}
inline RegionObject* LookupRegion(HGDIOBJ h) { return Lookup<RegionObject>(h, ObjKind::kRegion); }
DeviceContext* LookupDC(HDC hdc);
HGDIOBJ Register(GdiObject* object);  // takes ownership
HDC RegisterDC(DeviceContext* dc);    // takes ownership
void UnregisterDC(DeviceContext* dc);  // deletes it
GdiObject* Stock(int index);
// Default DC state: stock objects selected (bitmap left alone).
void InitState(DCState& st);
// Adjusts selection counts when a state with these objects is entered or left.
void Retain(DCState& st);
void Release(DCState& st);

// The realised 1 x 1 monochrome bitmap a new memory DC starts with (one per DC, as Windows gives
// every memory DC its own stock bitmap handle shared by all: here a shared stock bitmap).
BitmapObject* StockBitmap();

// Helpers shared by the drawing files.
inline uint32_t ColorrefToRgb(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF RgbToColorref(uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}
RECT IntersectRects(const RECT& a, const RECT& b);
// Coordinates are kept within +-2^28 so that sums of coordinates and offsets never overflow.
inline int ClampCoord(long long v) {
  constexpr long long kLimit = 1LL << 28;
  return static_cast<int>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}
inline bool RectEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
// A caller's coordinate moved by an offset (logical to buffer or device), clamped the same way:
// a rectangle given "to infinity" cannot overflow, and clamped it still covers every buffer.
inline int OffsetCoord(int v, int offset) { return ClampCoord(static_cast<long long>(v) + offset); }

}  // namespace tavelo::platform::gdi
