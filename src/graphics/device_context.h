// Device contexts: ZDC keeps track of the wrapper in each select slot and puts the DC's initial
// objects back when a wrapper leaves, and may carry a GDI+ attachment (ZGdiplusMode) while which
// every drawing primitive takes its GDI+ path. Rectangles are inclusive everywhere: right and
// bottom belong to the rectangle.
#pragma once

#include <cstdint>

#include "foundation/geometry.h"
#include "graphics/gdi_objects.h"
#include "platform/gdiplus.h"
#include "platform/win32.h"

class ZGdiplusMode;
class ZUnicode;
class ZWin0;
struct ZStrRange;

class ZDC {
 public:
  // Kinds (flags bits 1-3).
  enum Kind : int { kKindWindow = 1, kKindCreated = 2, kKindPaint = 3 };
  enum : uint16_t { kFlagFollowsPalette = 0x0001, kFlagKindShift = 1, kFlagKindMask = 0x000E };

  // Called with (dc, 0) after an HDC was acquired and (dc, 1) before it is given back; the
  // shared palette installs itself here.
  using AcquireHookFn = void (*)(ZDC* dc, int phase);
  static AcquireHookFn AcquireHook;

  ZDC();
  virtual ~ZDC();
  // After any HDC is obtained: empty slots, transparent background, baseline text alignment,
  // GM_ADVANCED, the current objects saved, then the acquire hook.
  virtual void OnAcquire();
  // Before any HDC is given back: GdiFlush, DeselectAll(1), the acquire hook.
  virtual void OnRelease();
  // Runs at the end of DeselectAll; `releasing` is 1 while the DC is being given back.
  virtual void AfterDeselectAll(int releasing);

  // Puts the object's handle into its slot unless it already is the unchanged slot wrapper.
  void SelectObject(ZGDIOBJ* object);
  void SelectObject(ZGDIOBJ& object) { SelectObject(&object); }
  // Puts the slot's initial object back and detaches its wrapper.
  void DeselectSlot(int slot);
  void DeselectAll(int releasing);
  // Gives the HDC back (DeleteDC for a created DC, ReleaseDC for a window DC); false for a
  // paint DC or a DC without HDC.
  bool Release();
  bool ResetDevMode(const DEVMODEW* devmode);
  // GetWindowDC of the window (non-client area included).
  bool AttachWindowDC(ZWin0* window);

  int Kind() const { return (m_flags & kFlagKindMask) >> kFlagKindShift; }
  void SetKind(int kind) {
    m_flags = static_cast<uint16_t>((m_flags & ~kFlagKindMask) | ((kind << kFlagKindShift) & kFlagKindMask));
  }
  bool FollowsPalette() const { return (m_flags & kFlagFollowsPalette) != 0; }
  HDC Hdc() const { return m_hdc; }
  ZGdiplusMode* Gdiplus() const { return m_gdiplus; }
  // The wrapper in a slot, and the colour it was made with.
  ZGDIOBJ* SlotObject(int slot) const { return slot >= 0 && slot < kSelectSlotCount ? m_slots[slot].object : nullptr; }
  COLORREF SlotColour(int slot) const { return slot >= 0 && slot < kSelectSlotCount ? m_slots[slot].colour : 0; }
  HGDIOBJ SlotInitial(int slot) const { return slot >= 0 && slot < kSelectSlotCount ? m_slots[slot].initial : nullptr; }

  // ---- Basic primitives (GDI path: the selected objects; GDI+ path: the attachment's pen or
  // brush) ----
  void DrawLine(int x1, int y1, int x2, int y2);
  void DrawHLine(int x0, int x1, int y);
  void DrawVLine(int y0, int y1, int x);
  void FrameRect(int left, int top, int right, int bottom);
  void FillRect(int left, int top, int right, int bottom);
  void DrawEllipse(int left, int top, int right, int bottom);
  void FrameEllipse(int left, int top, int right, int bottom);
  void FillEllipse(int left, int top, int right, int bottom);
  void FillPolygon(const POINT* points, int count);
  void FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3);
  void FillQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  void DrawLineReal(double x1, double y1, double x2, double y2);
  void FrameRectReal(double left, double top, double right, double bottom);
  void FrameCoords(int x0, int y0, int x1, int y1);

  // ---- Frames ----
  // On the GDI+ path the wrappers' pens are drawn as GDI+ pens of the same colour.
  void Draw3DFrame(ZPen* light, ZPen* dark, int left, int top, int right, int bottom);
  void DrawTopLeftLines(int left, int top, int right, int bottom);
  void DrawBottomRightLines(int left, int top, int right, int bottom);
  void DrawButtonFrame(ZPen* a, ZPen* b, ZPen* c, int flag, ZPen* d, int left, int top, int right,
                       int bottom);
  void Draw3DFrameDouble(ZPen* a, ZPen* b, ZPen* c, ZPen* d, int left, int top, int right,
                         int bottom);
  void DrawEtchedHLine(int y, ZPen* first, int x0, int x1, ZPen* second);
  void DrawEtchedVLine(int x, ZPen* first, int y0, int y1, ZPen* second);
  // Needs a GDI+ attachment (does nothing without one); sets the attachment's current pen.
  void DrawBevelGdiplus(Gdiplus::GpPen* first, Gdiplus::GpPen* second, int single, int left,
                        int top, int right, int bottom);
  void DrawFocusFrame(int left, int top, int right, int bottom, COLORREF colour);
  void FillItemBack(int left, int top, int right, int bottom, int state);
  void FillItemBackNormal(int left, int top, int right, int bottom) { FillItemBack(left, top, right, bottom, 0); }
  void DrawSunkenBox(int left, int top, int right, int bottom, int fillSlot, int pressed,
                     int fill);
  void DrawRadioRing(int left, int top, int right, int bottom);

  // ---- Marks and arrows ----
  void DrawCheckMark(int thickness, int left, int top, int right, int bottom);
  void DrawCheckLines(int left, int top, int right, int bottom);
  void FillArrowHead(int size, int type, int x, int y);
  void FillCornerTriangle(int type, int left, int top, int right, int bottom);
  void DrawArrowGlyph(int flags, int left, int top, int right, int bottom);
  void DrawLineArrow(int flags, int left, int top, int right, int bottom);

  // ---- The same on a ZRect (inclusive) ----
  void FrameRect(const ZRect& r) { FrameRect(r.left, r.top, r.right, r.bottom); }
  void FillRect(const ZRect& r) { FillRect(r.left, r.top, r.right, r.bottom); }
  void FrameEllipse(const ZRect& r) { FrameEllipse(r.left, r.top, r.right, r.bottom); }
  void FillEllipse(const ZRect& r) { FillEllipse(r.left, r.top, r.right, r.bottom); }
  void DrawEllipse(const ZRect& r) { DrawEllipse(r.left, r.top, r.right, r.bottom); }
  void Draw3DFrame(ZPen* light, ZPen* dark, const ZRect& r) { Draw3DFrame(light, dark, r.left, r.top, r.right, r.bottom); }
  void DrawTopLeftLines(const ZRect& r) { DrawTopLeftLines(r.left, r.top, r.right, r.bottom); }
  void DrawBottomRightLines(const ZRect& r) { DrawBottomRightLines(r.left, r.top, r.right, r.bottom); }
  void DrawButtonFrame(ZPen* a, ZPen* b, ZPen* c, int flag, ZPen* d, const ZRect& r) {
    DrawButtonFrame(a, b, c, flag, d, r.left, r.top, r.right, r.bottom);
  }
  void Draw3DFrameDouble(ZPen* a, ZPen* b, ZPen* c, ZPen* d, const ZRect& r) {
    Draw3DFrameDouble(a, b, c, d, r.left, r.top, r.right, r.bottom);
  }
  void DrawBevelGdiplus(Gdiplus::GpPen* first, Gdiplus::GpPen* second, int single, const ZRect& r) {
    DrawBevelGdiplus(first, second, single, r.left, r.top, r.right, r.bottom);
  }
  void DrawFocusFrame(const ZRect& r, COLORREF colour) { DrawFocusFrame(r.left, r.top, r.right, r.bottom, colour); }
  void FillItemBack(const ZRect& r, int state) { FillItemBack(r.left, r.top, r.right, r.bottom, state); }
  void FillItemBackNormal(const ZRect& r) { FillItemBack(r.left, r.top, r.right, r.bottom, 0); }
  void DrawSunkenBox(const ZRect& r, int fillSlot, int pressed, int fill) {
    DrawSunkenBox(r.left, r.top, r.right, r.bottom, fillSlot, pressed, fill);
  }
  void DrawRadioRing(const ZRect& r) { DrawRadioRing(r.left, r.top, r.right, r.bottom); }
  void DrawCheckMark(int thickness, const ZRect& r) { DrawCheckMark(thickness, r.left, r.top, r.right, r.bottom); }
  void FillCornerTriangle(int type, const ZRect& r) { FillCornerTriangle(type, r.left, r.top, r.right, r.bottom); }
  void DrawArrowGlyph(int flags, const ZRect& r) { DrawArrowGlyph(flags, r.left, r.top, r.right, r.bottom); }
  void DrawLineArrow(int flags, const ZRect& r) { DrawLineArrow(flags, r.left, r.top, r.right, r.bottom); }
  bool InvertRect(const ZRect& r) { return InvertRect(r.left, r.top, r.right, r.bottom); }
  bool BlitTo(ZDC* target, int x, int y, const ZRect& source, DWORD rop) {
    return BlitTo(target, x, y, source.left, source.top, source.right, source.bottom, rop);
  }
  bool StretchBlitFrom(const ZRect& d, ZDC* source, const ZRect& s, DWORD rop) {
    return StretchBlitFrom(d.left, d.top, d.right, d.bottom, source, s.left, s.top, s.right, s.bottom, rop);
  }
  ZRect ScrollRect(const ZRect& r, int dx, int dy) {
    const RECT u = ScrollRect(r.left, r.top, r.right, r.bottom, dx, dy);
    return ZRect{u.left, u.top, u.right, u.bottom};
  }

  // ---- Block transfers (memory_dc.cpp) ----
  bool InvertRect(int left, int top, int right, int bottom);
  bool BlitTo(ZDC* target, int x, int y, int left, int top, int right, int bottom, DWORD rop);
  bool StretchBlitFrom(int left, int top, int right, int bottom, ZDC* source, int sourceLeft,
                       int sourceTop, int sourceRight, int sourceBottom, DWORD rop);
  // Returns the inclusive update rectangle.
  RECT ScrollRect(int left, int top, int right, int bottom, int dx, int dy);
  void DrawDisabledImage(COLORREF shadow, COLORREF background, COLORREF highlight, int left,
                         int top, int right, int bottom);

  // ---- Plain text output and measuring: defined with the text renderer ----
  int TextOutNarrow(int x, int y, const ZStrRange& range);
  SIZE MeasureNarrowText(const ZStrRange& range);
  void DrawWideText(ZUnicode& text, int x, int y);
  SIZE MeasureWideText(ZUnicode& text);
  void DrawLineEndMark(int kind, int x, int y);
  void FillEndMarkBox(ZBrush* brush, int x, int y);

  // ---- Fields ----
  struct SlotRecord {
    COLORREF colour = 0;
    ZGDIOBJ* object = nullptr;
    HGDIOBJ initial = nullptr;
  };

  HDC m_hdc = nullptr;
  HWND m_hwnd = nullptr;
  int m_unitMode = 0;  // 0 device pixels, 1 one unit is 0.01 mm
  uint16_t m_flags = kKindWindow << kFlagKindShift;
  ZWin0* m_ownerWindow = nullptr;
  ZGdiplusMode* m_gdiplus = nullptr;
  double m_scale1 = 1.0;
  double m_scale2 = 1.0;
  HGDIOBJ m_savedBitmap = nullptr;
  HGDIOBJ m_savedBrush = nullptr;
  HGDIOBJ m_savedFont = nullptr;
  HGDIOBJ m_savedPalette = nullptr;
  HGDIOBJ m_savedPen = nullptr;
  HPALETTE m_previousPalette = nullptr;
  SlotRecord m_slots[kSelectSlotCount];

  ZDC(const ZDC&) = delete;
  ZDC& operator=(const ZDC&) = delete;

 protected:
  // Takes a freshly obtained HDC: stores it, counts it, sets kind and window, OnAcquire.
  void AdoptHdc(HDC hdc, HWND hwnd, int kind);
  // Obtains the window's HDC through `obtain` and adopts it with the window's palette flag, after
  // giving back an HDC this DC holds (a paint DC's is ended only by its destructor); false
  // (nothing changed) without a window handle or an HDC.
  bool AttachThrough(ZWin0* window, HDC (*obtain)(HWND hwnd, PAINTSTRUCT* paint),
                     PAINTSTRUCT* paint, int kind);
  // Forgets the HDC after it was given back and counts it.
  void ForgetHdc();
  void SaveCurrentObjects();
  // Detaches a wrapper from this DC (its owner is cleared when it was this DC).
  void Detach(ZGDIOBJ* object);
  // The pen of a temporary wrapper, selected for the GDI paths of the fills.
  friend class ZTempGDIMode;
  friend class ZGdiplusMode;
};

// What a window DC needs of its window: the window chain installs the three readings of a
// ZWin0 with its window class (until then no window DC can be attached). The window-manager
// calls default to the system's and may be replaced (tests draw "windows" into memory DCs).
struct ZWindowDcHooks {
  HWND (*windowHandle)(ZWin0* window) = nullptr;
  // The window's follows-palette flag.
  bool (*followsPalette)(ZWin0* window) = nullptr;
  // The window's four border insets.
  void (*borderInsets)(ZWin0* window, int* left, int* top, int* right, int* bottom) = nullptr;
  HDC (*getDC)(HWND hwnd) = &::GetDC;
  HDC (*getWindowDC)(HWND hwnd) = &::GetWindowDC;
  int (*releaseDC)(HWND hwnd, HDC hdc) = &::ReleaseDC;
  HDC (*beginPaint)(HWND hwnd, PAINTSTRUCT* paint) = &::BeginPaint;
  BOOL (*endPaint)(HWND hwnd, const PAINTSTRUCT* paint) = &::EndPaint;
  BOOL (*getClientRect)(HWND hwnd, RECT* rect) = &::GetClientRect;
};
void SetWindowDcHooks(const ZWindowDcHooks& hooks);
const ZWindowDcHooks& GetWindowDcHooks();
// ReleaseDC through the hooks.
int ReleaseWindowHdc(HWND hwnd, HDC hdc);

// A DC on a window's client area, clipped to the area inside the border, with 0,0 at the first
// pixel inside it.
class ZClientDC : public ZDC {
 public:
  explicit ZClientDC(ZWin0* window);
  ~ZClientDC() override;
  bool Attach(ZWin0* window);
  void ClipToClient();
};

// The DC of a WM_PAINT (BeginPaint/EndPaint).
class ZPaintDC : public ZDC {
 public:
  explicit ZPaintDC(ZWin0* window);
  ~ZPaintDC() override;
  bool Begin(ZWin0* window);
  PAINTSTRUCT m_paint{};
};

// Plain GDI on a DC that may be GDI+ attached: borrows the HDC from the attachment's Graphics
// and detaches the source until it is restored (destructor), so that GDI output lands between
// the GDI+ drawing in order.
class ZTempGDIMode : public ZDC {
 public:
  explicit ZTempGDIMode(ZDC* source);
  ~ZTempGDIMode() override;
  bool Restore();

  ZDC* m_source = nullptr;
  ZGdiplusMode* m_borrowed = nullptr;
};

// The GDI+ attachment of a ZDC. The current pen, brush and font are set by the drawing code
// and never owned here.
class ZGdiplusMode {
 public:
  explicit ZGdiplusMode(ZDC* dc);
  ~ZGdiplusMode();

  // Stores a non-zero status as the last one; true for Ok.
  bool Check(Gdiplus::Status status) {
    if (status != Gdiplus::Ok) m_lastStatus = status;
    return status == Gdiplus::Ok;
  }
  Gdiplus::GpGraphics* Graphics() const { return m_graphics; }
  // GDI+ DrawString at a zero-size layout box at (x, y): defined with the text renderer.
  void DrawString(const WCHAR* text, int x, int y);

  Gdiplus::GpGraphics* m_graphics = nullptr;
  Gdiplus::Status m_lastStatus = Gdiplus::Ok;
  ZDC* m_dc = nullptr;
  Gdiplus::GpFont* m_font = nullptr;
  Gdiplus::GpPen* m_pen = nullptr;
  Gdiplus::GpBrush* m_brush = nullptr;

  ZGdiplusMode(const ZGdiplusMode&) = delete;
  ZGdiplusMode& operator=(const ZGdiplusMode&) = delete;
};

// The pixels of an inclusive span from a to b, whichever end comes first.
inline int InclusiveExtent(int a, int b) { return (b > a ? b - a : a - b) + 1; }

// Opaque GDI+ ARGB of a COLORREF.
inline Gdiplus::ARGB ArgbFromColorref(COLORREF c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
