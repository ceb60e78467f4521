// GDI objects: the handle registry, stock objects, creation, selection, deletion and queries.
#include "platform/kernel/errors.h"
#include "platform/gdi/objects.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/pixels.h"

namespace tavelo::platform::gdi {

namespace {

// Objects may be made on any thread (images are decoded off the UI thread), so the registry
// is guarded; drawing itself is UI-thread only.
std::mutex& RegistryMutex() {
  // A function-local static is built on first call, so code that registers objects during static
  // initialisation still finds a working mutex. The mutex is not recursive: nothing called while
  // it is held may come back to the registry.
  static std::mutex m;
  return m;
}
// The set is allocated once and never freed, so it is still there for static destructors that
// delete GDI objects at exit. It holds non-stock objects only; DCs have their own set.
std::unordered_set<GdiObject*>& Objects() {
  static auto* s = new std::unordered_set<GdiObject*>();
  return *s;
}
std::unordered_set<DeviceContext*>& DCs() {
  static auto* s = new std::unordered_set<DeviceContext*>();
  return *s;
}

// One more than the highest stock index, DC_PEN (19). Index 9 is not assigned to anything, so its
// table slot holds null, which readers of the table must expect.
constexpr int kStockCount = 20;

// Builds one stock object and marks it as stock. It is not put in the registry, so FindObject has
// to look for it separately and LiveObjectCount leaves it out.
GdiObject* MakeStock(int index) {
  auto pen = [](int style, COLORREF c) {
    auto* p = new PenObject();
    p->style = static_cast<DWORD>(style);
    p->width = 0;
    p->color = c;
    return p;
  };
  auto brush = [](UINT style, COLORREF c) {
    auto* b = new BrushObject();
    b->style = style;
    b->color = c;
    return b;
  };
  // The sign of the height matters: a positive lfHeight such as 16 asks for a cell height, a
  // negative one such as -11 for a character height without the internal leading. The name is
  // widened byte by byte, which is right only for ASCII names.
  auto font = [](const char* face, LONG height, BYTE pitch) {
    auto* f = new FontObject();
    f->lf.lfHeight = height;
    f->lf.lfWeight = FW_NORMAL;
    f->lf.lfCharSet = DEFAULT_CHARSET;
    f->lf.lfPitchAndFamily = pitch;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) f->lf.lfFaceName[i] = face[i];
    return f;
  };
  GdiObject* o = nullptr;
  switch (index) {
    case WHITE_BRUSH: o = brush(BS_SOLID, RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: o = brush(BS_SOLID, RGB(192, 192, 192)); break;
    case GRAY_BRUSH: o = brush(BS_SOLID, RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: o = brush(BS_SOLID, RGB(64, 64, 64)); break;
    case BLACK_BRUSH: o = brush(BS_SOLID, RGB(0, 0, 0)); break;
    case NULL_BRUSH: o = brush(BS_NULL, 0); break;
    case DC_BRUSH: o = brush(BS_SOLID, RGB(255, 255, 255)); break;
    case WHITE_PEN: o = pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: o = pen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: o = pen(PS_NULL, 0); break;
    case DC_PEN: o = pen(PS_SOLID, RGB(0, 0, 0)); break;
    case SYSTEM_FONT: o = font("System", 16, VARIABLE_PITCH | FF_SWISS); break;
    case DEVICE_DEFAULT_FONT: o = font("System", 16, VARIABLE_PITCH | FF_SWISS); break;
    case DEFAULT_GUI_FONT: o = font("MS Shell Dlg", -11, VARIABLE_PITCH | FF_SWISS); break;
    case ANSI_VAR_FONT: o = font("MS Sans Serif", 13, VARIABLE_PITCH | FF_SWISS); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: o = font("Courier", 13, FIXED_PITCH | FF_MODERN); break;
    case DEFAULT_PALETTE: {
      // The twenty static colours of the default palette.
      static const uint8_t kColors[20][3] = {
          {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
          {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
          {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
          {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
      auto* p = new PaletteObject();
      for (const auto& c : kColors) p->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
      o = p;
      break;
    }
    default: return nullptr;
  }
  o->stock = true;
  return o;
}

}  // namespace

// The whole table is made on the first call, and the language makes that initialisation happen
// once even when several threads arrive together. Stock objects live until the process ends, so
// the pointers can be kept.
GdiObject* Stock(int index) {
  static GdiObject** table = [] {
    auto** t = new GdiObject*[kStockCount];
    for (int i = 0; i < kStockCount; ++i) t[i] = MakeStock(i);
    return t;
  }();
  if (index < 0 || index >= kStockCount) return nullptr;
  return table[index];
}

BitmapObject* StockBitmap() {
  static BitmapObject* b = [] {
    auto* bm = new BitmapObject();
    bm->width = bm->height = 1;
    bm->bpp = 1;
    bm->mono = true;
    // Rows are word aligned, as in NewMonoBitmap: a width of 1 gives ((1 + 15) / 16) * 2 = 2
    // bytes.
    bm->stride = 2;
    bm->storage.assign(2, 0);
    bm->bits = bm->storage.data();
    bm->stock = true;
    return bm;
  }();
  return b;
}

// Turns a handle into an object without ever reading through it first: the pointer is only
// compared with known objects, so a stale or made-up handle gives null. The lock covers just the
// membership test, so the caller must make sure that no other thread deletes the object while it
// is in use. It leaves the last error alone; LookupObject is the form that sets it.
static GdiObject* FindObject(HGDIOBJ handle) {
  if (handle == nullptr) return nullptr;
  auto* o = static_cast<GdiObject*>(handle);
  for (int i = 0; i < kStockCount; ++i)
    if (Stock(i) == o) return o;
  if (o == StockBitmap()) return o;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  return Objects().count(o) ? o : nullptr;
}

GdiObject* LookupObject(HGDIOBJ handle) {
  GdiObject* o = FindObject(handle);
  return o ? o : FailWith(ERROR_INVALID_HANDLE, static_cast<GdiObject*>(nullptr));
}

// Hands the object to the registry. From here the handle is the object's own address, and the
// object lives until DeleteObject frees it, so an object must be completely filled in before it is
// registered.
HGDIOBJ Register(GdiObject* object) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Objects().insert(object);
  return object;
}

// The quiet lookup, for callers such as GetObjectType that try a handle as a DC first and do not
// want an error recorded when it turns out to be something else.
static DeviceContext* FindDC(HDC hdc) {
  if (hdc == nullptr) return nullptr;
  auto* dc = reinterpret_cast<DeviceContext*>(hdc);
  std::lock_guard<std::mutex> lock(RegistryMutex());
  return DCs().count(dc) ? dc : nullptr;
}

DeviceContext* LookupDC(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc ? dc : FailWith(ERROR_INVALID_HANDLE, static_cast<DeviceContext*>(nullptr));
}

HDC RegisterDC(DeviceContext* dc) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  DCs().insert(dc);
  return reinterpret_cast<HDC>(dc);
}

// The DC leaves the set before it is freed, so its handle stops being accepted first. The delete
// runs outside the lock because a destructor that used the registry would otherwise block on the
// mutex its own thread holds.
void UnregisterDC(DeviceContext* dc) {
  {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    DCs().erase(dc);
  }
  delete dc;
}

int LiveObjectCount() {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  return static_cast<int>(Objects().size() + DCs().size());
}

// Rectangles are half open, so ones that only touch do not overlap: {0,0,10,10} and {10,0,20,10}
// give left = right = 10. Every empty result is returned as all zeros, so callers never see an
// inverted rectangle.
RECT IntersectRects(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return RECT{0, 0, 0, 0};
  return r;
}

// Resets everything except the selected bitmap, which is carried over the assignment. Select
// counts are not touched: the old objects have to be given up with Release before this call and
// the new ones counted with Retain after it, or DeleteObject will judge them by wrong counts.
void InitState(DCState& st) {
  BitmapObject* bitmap = st.bitmap;
  st = DCState();
  st.bitmap = bitmap;
  st.pen = static_cast<PenObject*>(Stock(BLACK_PEN));
  st.brush = static_cast<BrushObject*>(Stock(WHITE_BRUSH));
  st.font = static_cast<FontObject*>(Stock(SYSTEM_FONT));
  st.palette = static_cast<PaletteObject*>(Stock(DEFAULT_PALETTE));
}

// Adds one selection for each drawing object the state refers to, which is what makes DeleteObject
// refuse them. The bitmap is not included, because SelectObject does its counting when it is
// selected.
void Retain(DCState& st) {
  for (GdiObject* o : {static_cast<GdiObject*>(st.pen), static_cast<GdiObject*>(st.brush),
                       static_cast<GdiObject*>(st.font), static_cast<GdiObject*>(st.palette)})
    if (o) ++o->select_count;
}

// The reverse of Retain, over the same four objects. It must run while the state still holds the
// pointers that were counted; the test against zero keeps a count from going negative.
void Release(DCState& st) {
  for (GdiObject* o : {static_cast<GdiObject*>(st.pen), static_cast<GdiObject*>(st.brush),
                       static_cast<GdiObject*>(st.font), static_cast<GdiObject*>(st.palette)})
    if (o && o->select_count > 0) --o->select_count;
}

// Describes the pixels so that row 0 is the top row whatever the memory order. The view borrows
// the bitmap's memory and colour table, so it must not outlive the bitmap.
PixelView BitmapObject::View() const {
  PixelView v;
  v.width = width;
  v.height = height;
  v.bpp = bpp;
  v.mono = mono;
  // A surface takes precedence over `bits`, and its current size replaces the stored width and
  // height. Its pixels are 4 bytes each and run top down, so the pitch is positive.
  if (surface) {
    v.top = reinterpret_cast<uint8_t*>(surface->Pixels());
    v.pitch = static_cast<ptrdiff_t>(surface->Width()) * 4;
    v.width = surface->Width();
    v.height = surface->Height();
    return v;
  }
  if (bits == nullptr) return v;
  if (top_down) {
    v.top = bits;
    v.pitch = stride;
  } else {
    // A bottom-up bitmap keeps its top row last in memory, so the view starts there and steps
    // backwards. With height 3 and stride 8, top is bits + 16 and the pitch is -8, which puts row
    // 2 at bits + 0.
    v.top = bits + static_cast<ptrdiff_t>(height - 1) * stride;
    v.pitch = -static_cast<ptrdiff_t>(stride);
  }
  if (!colors.empty()) {
    v.colors = colors.data();
    v.color_count = static_cast<int>(colors.size());
  }
  // Five bits of red at the top and six of green below identify 5-6-5. Any other 16-bit masks
  // leave the flag false, including the 5-5-5 defaults that CreateDIBSection fills in for BI_RGB.
  v.rgb565 = bpp == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0;
  return v;
}

}  // namespace tavelo::platform::gdi

using namespace tavelo::platform::gdi;
using tavelo::platform::Region;
using tavelo::platform::Surface;

// ---- Stock objects and selection ------------------------------------------------------------

HGDIOBJ WINAPI GetStockObject(int index) { return Stock(index); }

DWORD WINAPI GetObjectType(HGDIOBJ obj) {
  // The DC set is tried first, through the lookup that records no error. Only memory DCs have a
  // type of their own; window, screen and printer DCs all report OBJ_DC. A handle that is neither
  // a DC nor an object sets the last error in LookupObject below.
  if (DeviceContext* dc = FindDC(static_cast<HDC>(obj)))
    return dc->kind == DeviceContext::Kind::kMemory ? OBJ_MEMDC : OBJ_DC;
  GdiObject* o = LookupObject(obj);
  if (!o) return 0;
  switch (o->kind) {
    case ObjKind::kPen: return static_cast<PenObject*>(o)->extended ? OBJ_EXTPEN : OBJ_PEN;
    case ObjKind::kBrush: return OBJ_BRUSH;
    case ObjKind::kFont: return OBJ_FONT;
    case ObjKind::kBitmap: return OBJ_BITMAP;
    case ObjKind::kPalette: return OBJ_PAL;
    case ObjKind::kRegion: return OBJ_REGION;
  }
  return 0;
}

int WINAPI SelectClipRgn(HDC hdc, HRGN rgn);

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ obj) {
  DeviceContext* dc = LookupDC(hdc);
  GdiObject* o = LookupObject(obj);
  if (!dc || !o) return nullptr;
  // Replaces the object in one slot of the DC state and returns the old one, moving the select
  // count from one to the other. The cast is right only because the switch below pairs each kind
  // with the slot of the same type. Selecting the object that is already there takes its count
  // from 1 to 0 and back to 1, so nothing changes.
  auto swap = [](auto*& slot, GdiObject* next) -> HGDIOBJ {
    using T = std::remove_reference_t<decltype(*slot)>;
    GdiObject* prev = slot;
    if (prev && prev->select_count > 0) --prev->select_count;
    slot = static_cast<T*>(next);
    ++next->select_count;
    return prev;
  };
  switch (o->kind) {
    case ObjKind::kPen: return swap(dc->st.pen, o);
    case ObjKind::kBrush: return swap(dc->st.brush, o);
    case ObjKind::kFont: return swap(dc->st.font, o);
    case ObjKind::kPalette: return nullptr;  // palettes go through SelectPalette
    case ObjKind::kRegion: {
      // Selecting a region sets the clip region and returns the region type.
      const int r = SelectClipRgn(hdc, static_cast<HRGN>(obj));
      // The value is a small integer region type dressed as a handle, not an object. Callers must
      // not pass it back to SelectObject or DeleteObject.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(r));
    }
    case ObjKind::kBitmap: {
      auto* bm = static_cast<BitmapObject*>(o);
      if (dc->kind != DeviceContext::Kind::kMemory) return nullptr;
      // This has to come before the check on selected_in: the current bitmap is marked as selected
      // in this very DC and would be refused there, although selecting it again is valid.
      if (bm == dc->st.bitmap) return bm;
      // A bitmap lives in one DC at a time; the shared 1 x 1 initial bitmap is the exception.
      if (bm->selected_in != nullptr && !bm->stock) return nullptr;
      // Only a monochrome bitmap or one of the colour format fits a memory DC; we accept every
      // format, as every DC here can draw on every format.
      BitmapObject* prev = dc->st.bitmap;
      // The old bitmap is let go before the new one is recorded, so it can at once be selected
      // into another DC or deleted. The stock bitmap never has selected_in set, since many DCs may
      // hold it at the same time.
      if (prev && !prev->stock) prev->selected_in = nullptr;
      if (prev && prev->select_count > 0) --prev->select_count;
      dc->st.bitmap = bm;
      ++bm->select_count;
      if (!bm->stock) bm->selected_in = dc;
      // The saved states refer to the bitmap too; keep them on the current one.
      for (DCState& s : dc->saved) s.bitmap = bm;
      dc->Invalidate();
      return prev;
    }
  }
  return nullptr;
}

// Returns the selected object without changing its select count, so the caller does not own the
// result and cannot delete it while it stays selected.
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_PAL: return dc->st.palette;
    // Other kinds of DC do not draw on a selected bitmap, so they have none to report.
    case OBJ_BITMAP: return dc->kind == DeviceContext::Kind::kMemory ? dc->st.bitmap : nullptr;
    default: return nullptr;
  }
}

BOOL WINAPI DeleteObject(HGDIOBJ obj) {
  GdiObject* o = LookupObject(obj);
  if (!o) return FALSE;
  // Stock objects stay; deleting one is harmless and reports success, as on Windows.
  if (o->stock) return TRUE;
  // An object in use by a DC is refused, and the caller keeps it: select something else first,
  // then delete. This comes after the stock test, because stock objects are usually selected
  // somewhere and must still report success.
  if (o->select_count > 0) return FALSE;
  if (o->kind == ObjKind::kBitmap && static_cast<BitmapObject*>(o)->selected_in) return FALSE;
  {
    // The handle is taken out of the registry before the memory is freed, so a lookup on another
    // thread cannot find an object that is already gone.
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Objects().erase(o);
  }
  delete o;
  return TRUE;
}

// ---- Pens and brushes --------------------------------------------------------------------

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  // The mask drops the type, end cap and join bits, which belong to extended pens. The next test
  // then rejects PS_USERSTYLE and PS_ALTERNATE, which come after PS_INSIDEFRAME and can only be
  // made with ExtCreatePen.
  const int s = style & PS_STYLE_MASK;
  if (s > PS_INSIDEFRAME) return nullptr;
  auto* p = new PenObject();
  p->style = static_cast<DWORD>(s);
  p->width = width < 0 ? 0 : width;
  // Styled pens wider than one pixel are drawn solid, as documented.
  if (p->width > 1 && s >= PS_DASH && s <= PS_DASHDOTDOT) p->style = PS_SOLID;
  // Only the 24 colour bits are kept. The top byte of a COLORREF can carry a palette flag:
  // PALETTERGB(0, 0, 255) is 0x02FF0000 and is stored as 0x00FF0000.
  p->color = color & 0xFFFFFF;
  return static_cast<HPEN>(Register(p));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD style_count,
                         const DWORD* styles) {
  if (!brush) return nullptr;
  const DWORD s = style & PS_STYLE_MASK;
  const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  if (!geometric && width != 1) return nullptr;  // cosmetic pens are one pixel wide
  // A user style needs 1 to 16 dash lengths and an array to read them from. For other styles,
  // passing a count or an array is an error, not something to ignore.
  if (s == PS_USERSTYLE) {
    if (style_count == 0 || style_count > 16 || !styles) return nullptr;
  } else if (style_count != 0 || styles) {
    return nullptr;
  }
  if (s == PS_ALTERNATE && geometric) return nullptr;
  auto* p = new PenObject();
  p->extended = true;
  p->style = style;
  p->width = static_cast<int>(width);
  p->color = brush->lbColor & 0xFFFFFF;
  // A null brush makes the pen invisible. Only the style bits are replaced, so the type, cap and
  // join bits still read back through GetObjectW.
  if (brush->lbStyle == BS_NULL) p->style = (style & ~PS_STYLE_MASK) | PS_NULL;
  if (s == PS_USERSTYLE) p->user_style.assign(styles, styles + style_count);
  return static_cast<HPEN>(Register(p));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  auto* b = new BrushObject();
  b->style = BS_SOLID;
  b->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(Register(b));
}

HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto* b = new BrushObject();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(Register(b));
}

// Copies the pixels into a pattern of its own, so the bitmap can be changed or deleted afterwards
// without affecting the brush.
HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap) {
  BitmapObject* bm = LookupBitmap(bitmap);
  if (!bm) return nullptr;
  const PixelView v = bm->View();
  if (!v.Valid()) return nullptr;
  auto pat = std::make_shared<BrushPattern>();
  pat->width = v.width;
  pat->height = v.height;
  pat->mono = bm->mono;
  pat->pixels.resize(static_cast<size_t>(v.width) * v.height);
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) {
      const uint32_t p = ReadPhys(v, x, y);
      // A monochrome pattern keeps raw 0 and 1 values, with `mono` telling the reader that they
      // are not colours yet; other formats are converted to RGB here. Reading through the view
      // puts the top row first even for a bottom-up DIB.
      pat->pixels[static_cast<size_t>(y) * v.width + x] = bm->mono ? p : PhysToRgb(v, p);
    }
  auto* b = new BrushObject();
  b->style = BS_PATTERN;
  b->pattern = std::move(pat);
  return static_cast<HBRUSH>(Register(b));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_NULL: {
      // This is a new registered object that the caller has to delete, unlike the NULL_BRUSH from
      // GetStockObject.
      auto* b = new BrushObject();
      b->style = BS_NULL;
      return static_cast<HBRUSH>(Register(b));
    }
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8:
      // For pattern styles lbHatch holds a bitmap handle, not a hatch number. An invalid one is
      // caught by the lookup in CreatePatternBrush and gives null.
      return CreatePatternBrush(reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(brush->lbHatch)));
    default: return nullptr;
  }
}

HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  auto* f = new FontObject();
  f->lf = *font;
  // A caller may fill all LF_FACESIZE characters without a terminator. Forcing one here keeps
  // later readers of the name inside the array, at the cost of the last character.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(Register(f));
}

// ---- Bitmaps ---------------------------------------------------------------------------------

namespace {

// Returns an object that is not registered yet, or null when memory runs out; the exception is
// caught so that it does not pass through the Windows API functions. On that path the object is
// deleted by hand, since nothing else refers to it.
BitmapObject* NewMonoBitmap(int width, int height) {
  auto* bm = new (std::nothrow) BitmapObject();
  if (!bm) return nullptr;
  bm->width = width;
  bm->height = height;
  bm->bpp = 1;
  bm->mono = true;
  // A width of 16 needs 2 bytes per row, and a width of 17 needs ((17 + 15) / 16) * 2 = 4.
  bm->stride = ((width + 15) / 16) * 2;  // device bitmap rows are word aligned
  try {
    bm->storage.assign(static_cast<size_t>(bm->stride) * height, 0);
  } catch (const std::bad_alloc&) {
    delete bm;
    return nullptr;
  }
  bm->bits = bm->storage.data();
  return bm;
}

// The pixels belong to a Surface instead of `storage`, which stays empty. Like NewMonoBitmap, it
// leaves registration to the caller and returns null on lack of memory.
BitmapObject* NewColorBitmap(int width, int height) {
  auto* bm = new (std::nothrow) BitmapObject();
  if (!bm) return nullptr;
  bm->width = width;
  bm->height = height;
  bm->bpp = 32;
  bm->stride = width * 4;
  try {
    bm->surface = std::make_unique<Surface>(width, height, 0);
  } catch (const std::bad_alloc&) {
    delete bm;
    return nullptr;
  }
  // The result is dropped on purpose: any damage the new surface starts with is cleared, so that
  // only later drawing counts as a change.
  bm->surface->TakeDamage();
  bm->bits = reinterpret_cast<uint8_t*>(bm->surface->Pixels());
  return bm;
}

// Device bitmaps are capped so that a width or height from a file can never overflow the
// allocation size.
constexpr long long kMaxPixels = 1LL << 28;

// The parameters are 64 bits wide, so the product of two int sizes cannot overflow before it is
// compared. A 16384 x 16384 bitmap is exactly 2^28 pixels and just passes; at 4 bytes per pixel
// that is 2^30 bytes, which still fits an int.
bool SizeOk(long long w, long long h) { return w > 0 && h > 0 && w * h <= kMaxPixels; }

}  // namespace

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel,
                            const void* bits) {
  if (width < 0 || height < 0 || planes != 1) return nullptr;
  // An empty bitmap is answered with the shared 1 x 1 stock bitmap. Callers may delete it like any
  // other: DeleteObject reports success and leaves it in place.
  if (width == 0 || height == 0) return static_cast<HBITMAP>(static_cast<void*>(StockBitmap()));
  if (!SizeOk(width, height)) return nullptr;
  BitmapObject* bm = nullptr;
  if (bits_per_pixel == 1) {
    bm = NewMonoBitmap(width, height);
    // The caller's rows must be word aligned, the same layout as the storage, so one copy is
    // enough. It reads stride * height bytes: 4 per row for a width of 17.
    if (bm && bits) std::memcpy(bm->storage.data(), bits, bm->storage.size());
  } else if (bits_per_pixel == 32 || bits_per_pixel == 24 || bits_per_pixel == 16 ||
             bits_per_pixel == 8 || bits_per_pixel == 4) {
    // All colour depths are stored as 32 bits, and GetObjectW will report 32 for them.
    bm = NewColorBitmap(width, height);
    if (bm && bits && bits_per_pixel == 32) {
      const auto* src = static_cast<const uint32_t*>(bits);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          bm->surface->Row(y)[x] = src[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
    }
  } else {
    return nullptr;
  }
  if (!bm) return nullptr;
  return static_cast<HBITMAP>(Register(bm));
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) return static_cast<HBITMAP>(static_cast<void*>(StockBitmap()));
  if (!SizeOk(width, height)) return nullptr;
  BitmapObject* bm = dc->IsMonoTarget() ? NewMonoBitmap(width, height)
                                        : NewColorBitmap(width, height);
  if (!bm) return nullptr;
  return static_cast<HBITMAP>(Register(bm));
}

namespace {

// The number of colour entries that follow the header. At 4 bits, biClrUsed = 10 gives 10, while 0
// or 300 gives the full 16. The upper limit matters: CreateDIBSection copies this many entries
// into a table of 1 << bpp.
int ColorTableSize(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  const int full = 1 << h.biBitCount;
  if (h.biClrUsed == 0 || h.biClrUsed > static_cast<DWORD>(full)) return full;
  return static_cast<int>(h.biClrUsed);
}

}  // namespace

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits,
                                HANDLE section, DWORD offset) {
  // Cleared before any check, so a caller that looks only at the pointer sees null after every
  // failure.
  if (bits) *bits = nullptr;
  (void)hdc;
  (void)offset;
  if (!info || section != nullptr) return nullptr;  // file mappings are not offered here
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // The minimum size turns away the older 12-byte core header, whose fields are laid out
  // differently and would be misread here.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1) return nullptr;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
    return nullptr;
  const long long w = h.biWidth;
  // Widened before it is negated, because the most negative 32-bit height has no positive int
  // counterpart. SizeOk then rejects it as too large or passes a normal size.
  const long long hh = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  if (!SizeOk(w, hh)) return nullptr;
  // DIB rows are padded to 4 bytes. Five pixels at 24 bits are 120 bits, and (120 + 31) / 32 = 4
  // units give 16 bytes, one of them padding. For every size that SizeOk admits, stride times
  // height is at most 2^30.
  const long long stride = ((w * bpp + 31) / 32) * 4;
  auto* bm = new (std::nothrow) BitmapObject();
  if (!bm) return nullptr;
  bm->width = static_cast<int>(w);
  bm->height = static_cast<int>(hh);
  bm->bpp = bpp;
  bm->dib = true;
  // The sign of biHeight carries the row order only. It is kept in this flag, the stored height is
  // positive, and View uses the flag to find the top row.
  bm->top_down = h.biHeight < 0;
  bm->stride = static_cast<int>(stride);
  try {
    bm->storage.assign(static_cast<size_t>(stride * hh), 0);
  } catch (const std::bad_alloc&) {
    delete bm;
    return nullptr;
  }
  bm->bits = bm->storage.data();
  bm->header = h;
  // Only the first 40 bytes of a larger header are kept, so the size field is set to match. The
  // image size is computed because callers may leave it at 0 for BI_RGB.
  bm->header.biSize = sizeof(BITMAPINFOHEADER);
  bm->header.biSizeImage = static_cast<DWORD>(stride * hh);
  const auto* after = reinterpret_cast<const uint8_t*>(info) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    // Larger headers carry the masks inside the header, right after the first 40 bytes.
    const auto* masks = h.biSize >= 52 ? reinterpret_cast<const uint8_t*>(info) + 40 : after;
    // With a plain 40-byte header the three masks come straight after it, where a colour table
    // would otherwise start.
    std::memcpy(bm->masks, masks, sizeof(bm->masks));
  } else if (bpp == 16) {
    bm->masks[0] = 0x7C00;
    bm->masks[1] = 0x03E0;
    bm->masks[2] = 0x001F;
  } else if (bpp == 24 || bpp == 32) {
    bm->masks[0] = 0xFF0000;
    bm->masks[1] = 0x00FF00;
    bm->masks[2] = 0x0000FF;
  }
  const int n = ColorTableSize(h);
  if (n > 0) {
    // The table has an entry for every value a pixel can hold, so no index in the image can run
    // past it. A 4-bit DIB with 10 colours gets 16 entries, the last 6 black.
    bm->colors.resize(static_cast<size_t>(1) << bpp, RGBQUAD{0, 0, 0, 0});
    if (usage == DIB_RGB_COLORS) {
      const auto* table = reinterpret_cast<const RGBQUAD*>(after);
      for (int i = 0; i < n; ++i) bm->colors[i] = table[i];
    } else {
      // Indices into the DC's palette; ours is the default one.
      const auto* pal = static_cast<PaletteObject*>(Stock(DEFAULT_PALETTE));
      const auto* idx = reinterpret_cast<const WORD*>(after);
      for (int i = 0; i < n; ++i) {
        // The remainder keeps any index inside the palette: with its 20 entries, index 20 wraps
        // round to entry 0. The colour is then reordered, as PALETTEENTRY starts with red and
        // RGBQUAD with blue.
        const PALETTEENTRY& e = pal->entries[idx[i] % pal->entries.size()];
        bm->colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
      }
    }
  }
  // The caller gets the bitmap's own memory, which is valid until the bitmap is deleted and must
  // not be freed separately.
  if (bits) *bits = bm->bits;
  return static_cast<HBITMAP>(Register(bm));
}

UINT WINAPI SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !colors || dc->kind != DeviceContext::Kind::kMemory) return 0;
  BitmapObject* bm = dc->st.bitmap;
  if (!bm || !bm->dib || bm->colors.empty()) return 0;
  // Checked before the subtraction below, which is unsigned and would wrap to a huge count if
  // start were past the end. With 256 colours, start 250 and count 10, only 6 entries are written
  // and 6 is returned.
  if (start >= bm->colors.size()) return 0;
  const UINT n = std::min<UINT>(count, static_cast<UINT>(bm->colors.size()) - start);
  // Written in place without resizing, so a view that already points at the table stays valid and
  // sees the new colours.
  for (UINT i = 0; i < n; ++i) bm->colors[start + i] = colors[i];
  return n;
}

UINT WINAPI GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !colors || dc->kind != DeviceContext::Kind::kMemory) return 0;
  BitmapObject* bm = dc->st.bitmap;
  if (!bm || !bm->dib || bm->colors.empty()) return 0;
  if (start >= bm->colors.size()) return 0;
  const UINT n = std::min<UINT>(count, static_cast<UINT>(bm->colors.size()) - start);
  for (UINT i = 0; i < n; ++i) colors[i] = bm->colors[start + i];
  return n;
}

// ---- GetObject ---------------------------------------------------------------------------

int WINAPI GetObjectW(HGDIOBJ obj, int size, LPVOID out) {
  GdiObject* o = LookupObject(obj);
  if (!o) return 0;
  // The shared reply rule: a null buffer asks for the size needed, a buffer that is too small gets
  // 0 and is left untouched, and a larger one is filled only as far as the structure goes.
  auto give = [&](const void* data, int n) -> int {
    if (!out) return n;
    if (size < n) return 0;
    std::memcpy(out, data, static_cast<size_t>(n));
    return n;
  };
  switch (o->kind) {
    case ObjKind::kPen: {
      auto* p = static_cast<PenObject*>(o);
      if (p->extended) {
        EXTLOGPEN e{};
        e.elpPenStyle = p->style;
        e.elpWidth = static_cast<DWORD>(p->width);
        e.elpBrushStyle = BS_SOLID;
        e.elpColor = p->color;
        e.elpNumEntries = static_cast<DWORD>(p->user_style.size());
        if (!p->user_style.empty()) e.elpStyleEntry[0] = p->user_style[0];
        return give(&e, sizeof(e));
      }
      LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
      return give(&lp, sizeof(lp));
    }
    case ObjKind::kBrush: {
      auto* b = static_cast<BrushObject*>(o);
      LOGBRUSH lb{b->style, b->color, static_cast<ULONG_PTR>(b->hatch)};
      return give(&lb, sizeof(lb));
    }
    case ObjKind::kFont: {
      auto* f = static_cast<FontObject*>(o);
      return give(&f->lf, sizeof(LOGFONTW));
    }
    case ObjKind::kPalette: {
      auto* p = static_cast<PaletteObject*>(o);
      WORD n = static_cast<WORD>(p->entries.size());
      return give(&n, sizeof(n));
    }
    case ObjKind::kBitmap: {
      auto* bm = static_cast<BitmapObject*>(o);
      BITMAP b{};
      b.bmType = 0;
      b.bmWidth = bm->width;
      b.bmHeight = bm->height;
      b.bmPlanes = 1;
      b.bmBitsPixel = static_cast<WORD>(bm->bpp);
      if (bm->dib) {
        b.bmWidthBytes = bm->stride;
        b.bmBits = bm->bits;
        // The caller's size chooses the answer: room for a DIBSECTION gets the full one, anything
        // smaller gets the plain BITMAP. A null buffer is therefore told the size of a BITMAP,
        // even for a DIB.
        if (out && size >= static_cast<int>(sizeof(DIBSECTION))) {
          DIBSECTION ds{};
          ds.dsBm = b;
          ds.dsBmih = bm->header;
          // The saved row order is put back into the sign, negative for top down, since the stored
          // height is always positive.
          ds.dsBmih.biHeight = bm->top_down ? -bm->height : bm->height;
          std::memcpy(ds.dsBitfields, bm->masks, sizeof(ds.dsBitfields));
          return give(&ds, sizeof(ds));
        }
        return give(&b, sizeof(b));
      }
      b.bmWidthBytes = bm->mono ? bm->stride : bm->width * 4;
      return give(&b, sizeof(b));
    }
    case ObjKind::kRegion: return 0;
  }
  return 0;
}

int WINAPI GetObjectA(HGDIOBJ obj, int size, LPVOID out) {
  // Only fonts differ between the two forms, and no caller reads a narrow LOGFONT.
  GdiObject* o = LookupObject(obj);
  if (o && o->kind == ObjKind::kFont) return 0;
  return GetObjectW(obj, size, out);
}

// ---- Palettes: true colour ------------------------------------------------------------------

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) return nullptr;
  auto* p = new PaletteObject();
  // The structure declares a single entry, and the rest follow it in the caller's memory, which
  // must hold palNumEntries of them.
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(Register(p));
}

UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                              const PALETTEENTRY* entries) {
  PaletteObject* p = LookupPalette(palette);
  // The stock palette cannot be changed: every DC starts with it, and CreateDIBSection takes its
  // colours from it for palette indices.
  if (!p || !entries || p->stock || start >= p->entries.size()) return 0;
  const UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
  for (UINT i = 0; i < n; ++i) p->entries[start + i] = entries[i];
  return n;
}

UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
  PaletteObject* p = LookupPalette(palette);
  if (!p) return 0;
  // With no buffer the call is a query for the total number of entries, whatever start and count
  // say.
  if (!entries) return static_cast<UINT>(p->entries.size());
  if (start >= p->entries.size()) return 0;
  const UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
  for (UINT i = 0; i < n; ++i) entries[i] = p->entries[start + i];
  return n;
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  DeviceContext* dc = LookupDC(hdc);
  PaletteObject* p = LookupPalette(palette);
  if (!dc || !p) return nullptr;
  PaletteObject* prev = dc->st.palette;
  // The same exchange of select counts as in SelectObject, so a selected palette cannot be
  // deleted. Selecting the current palette again leaves its count as it was.
  if (prev && prev->select_count > 0) --prev->select_count;
  dc->st.palette = p;
  ++p->select_count;
  return static_cast<HPALETTE>(static_cast<void*>(prev));
}

// A true-colour device maps nothing into a system palette.
UINT WINAPI RealizePalette(HDC hdc) { return LookupDC(hdc) ? 0 : GDI_ERROR; }

UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT, UINT, LPPALETTEENTRY) {
  (void)hdc;
  return 0;  // no system palette on a true-colour device
}

BOOL WINAPI UpdateColors(HDC hdc) { return LookupDC(hdc) ? TRUE : FALSE; }

// ---- Regions -------------------------------------------------------------------------------

namespace {

int RegionType(const Region& r) {
  if (r.IsEmpty()) return NULLREGION;
  return r.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Orders the corners, so they can be given in any order: (10, 5, 2, 1) becomes {2, 1, 10, 5}.
RECT Normalized(int l, int t, int r, int b) {
  RECT rc{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
  return rc;
}

}  // namespace

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
  auto* r = new RegionObject();
  r->region.SetRect(Normalized(left, top, right, bottom));
  return static_cast<HRGN>(Register(r));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL WINAPI SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  RegionObject* r = LookupRegion(rgn);
  if (!r) return FALSE;
  r->region.SetRect(Normalized(left, top, right, bottom));
  return TRUE;
}

int WINAPI CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  RegionObject* d = LookupRegion(dest);
  RegionObject* a = LookupRegion(src1);
  if (!d || !a) return ERROR;
  // Handled before src2 is looked up, because a copy does not use it and callers may pass null
  // there.
  if (mode == RGN_COPY) {
    d->region = a->region;
    return RegionType(d->region);
  }
  RegionObject* b = LookupRegion(src2);
  if (!b) return ERROR;
  // Works on a copy, so dest may be the same region as either source, as in CombineRgn(r, r, s,
  // RGN_OR), and an unknown mode leaves dest unchanged. The return value keeps failure apart from
  // an empty result: ERROR is 0 and NULLREGION is 1.
  Region result = a->region;
  switch (mode) {
    case RGN_AND: result.Intersect(b->region); break;
    case RGN_OR: result.Union(b->region); break;
    case RGN_XOR: result.Xor(b->region); break;
    case RGN_DIFF: result.Subtract(b->region); break;
    default: return ERROR;
  }
  d->region = std::move(result);
  return RegionType(d->region);
}

int WINAPI OffsetRgn(HRGN rgn, int dx, int dy) {
  RegionObject* r = LookupRegion(rgn);
  if (!r) return ERROR;
  r->region.Offset(dx, dy);
  return RegionType(r->region);
}

int WINAPI GetRgnBox(HRGN rgn, LPRECT rect) {
  RegionObject* r = LookupRegion(rgn);
  if (!r || !rect) return ERROR;
  *rect = r->region.Bounds();
  return RegionType(r->region);
}

BOOL WINAPI PtInRegion(HRGN rgn, int x, int y) {
  RegionObject* r = LookupRegion(rgn);
  return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL WINAPI RectInRegion(HRGN rgn, const RECT* rect) {
  RegionObject* r = LookupRegion(rgn);
  if (!r || !rect) return FALSE;
  // Regions are made from ordered corners, so the rectangle to test is ordered in the same way; a
  // flipped one then gives the same answer as its upright form.
  const RECT n = Normalized(rect->left, rect->top, rect->right, rect->bottom);
  return r->region.Intersects(n) ? TRUE : FALSE;
}

BOOL WINAPI EqualRgn(HRGN a, HRGN b) {
  RegionObject* ra = LookupRegion(a);
  RegionObject* rb = LookupRegion(b);
  // Invalid handles are equal to nothing, so comparing two null handles also gives FALSE.
  if (!ra || !rb) return FALSE;
  return ra->region.SameAs(rb->region) ? TRUE : FALSE;
}
