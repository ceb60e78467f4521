/*
 * Records which wrapper sits in each select slot of an HDC and which handle was there before, so
 * that the HDC gets its own objects back before it is released, reset or lent. AdoptHdc takes an
 * HDC in and runs OnAcquire; Release, or a failed ResetDevMode, runs OnRelease while the handle
 * still exists and ForgetHdc once it is gone. ZGdiplusMode and ZTempGDIMode switch a DC between
 * GDI+ and GDI by setting and clearing its m_gdiplus, so they must end in the reverse order of
 * their making.
 */
#include "graphics/device_context.h"

#include "graphics/gdi_failure.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

ZDC::AcquireHookFn ZDC::AcquireHook = nullptr;

ZDC::ZDC() { InitSharedGdiObjects(); }

ZDC::~ZDC() { Release(); }

void ZDC::AdoptHdc(HDC hdc, HWND hwnd, int kind) {
  m_hdc = hdc;
  m_hwnd = hwnd;
  SetKind(kind);
  ++GdiCounters().liveDCs;
  OnAcquire();
}

void ZDC::ForgetHdc() {
  --GdiCounters().liveDCs;
  m_hdc = nullptr;
  m_hwnd = nullptr;
}

void ZDC::SaveCurrentObjects() {
  m_savedBitmap = ::GetCurrentObject(m_hdc, OBJ_BITMAP);
  m_savedBrush = ::GetCurrentObject(m_hdc, OBJ_BRUSH);
  m_savedFont = ::GetCurrentObject(m_hdc, OBJ_FONT);
  m_savedPalette = ::GetCurrentObject(m_hdc, OBJ_PAL);
  m_savedPen = ::GetCurrentObject(m_hdc, OBJ_PEN);
}

void ZDC::OnAcquire() {
  // The records are dropped, not undone: nothing is selected back into the HDC here, which is why
  // ResetDevMode calls DeselectAll first.
  for (SlotRecord& s : m_slots) {
    // A wrapper still registered here would keep a pointer to this DC after the slots forget it.
    Detach(s.object);
    s = SlotRecord{};
  }
  if (m_hdc) {
    ::SetBkMode(m_hdc, TRANSPARENT);
    ::SetTextAlign(m_hdc, TA_BASELINE);
    ::SetGraphicsMode(m_hdc, GM_ADVANCED);
    SaveCurrentObjects();
  }
  if (AcquireHook) AcquireHook(this, 0);
}

void ZDC::OnRelease() {
  ::GdiFlush();
  DeselectAll(1);
  if (AcquireHook) AcquireHook(this, 1);
}

void ZDC::AfterDeselectAll(int) {}

void ZDC::Detach(ZGDIOBJ* object) {
  // A wrapper may sit in a slot here while another DC owns it; that owner is left alone.
  if (object && object->m_owner == this) object->m_owner = nullptr;
}

void ZDC::SelectObject(ZGDIOBJ* object) {
  if (!m_hdc || !object || !object->m_handle) return;
  const int slot = object->Slot();
  if (slot < 0 || slot >= kSelectSlotCount) return;
  SlotRecord& s = m_slots[slot];
  // The same wrapper with a new handle has to be selected again, since the HDC still holds the old
  // one.
  if (s.object == object && !object->IsRenewed()) return;
  HGDIOBJ previous = ::SelectObject(m_hdc, object->m_handle);
  // A handle the HDC refused (a bitmap selected in another DC) leaves the slot as it was.
  if (!previous || previous == HGDI_ERROR) return;
  if (s.object != object) Detach(s.object);
  s.object = object;
  s.colour = object->m_colour;
  // Only the first selection records the initial handle. With pen A and then pen B selected, the
  // second call gets A's handle as previous, and storing that would later put A back instead of
  // the DC's own pen.
  if (!s.initial) s.initial = previous;
  if (!object->m_owner) {
    object->m_owner = this;
    object->m_flags &= static_cast<uint16_t>(~ZGDIOBJ::kFlagRenewed);
  }
}

void ZDC::DeselectSlot(int slot) {
  if (slot < 0 || slot >= kSelectSlotCount) return;
  SlotRecord& s = m_slots[slot];
  if (s.initial && m_hdc) ::SelectObject(m_hdc, s.initial);
  Detach(s.object);
  s.object = nullptr;
  s.colour = 0;
}

void ZDC::DeselectAll(int releasing) {
  for (SlotRecord& s : m_slots) {
    if (!s.initial) continue;
    if (m_hdc) ::SelectObject(m_hdc, s.initial);
    if (s.object) {
      Detach(s.object);
      s.object = nullptr;
      s.colour = 0;
    }
  }
  AfterDeselectAll(releasing);
}

bool ZDC::ResetDevMode(const DEVMODEW* devmode) {
  if (!devmode || !m_hdc) return false;
  DeselectAll(0);
  if (::ResetDCW(m_hdc, devmode)) {
    OnAcquire();
    return true;
  }
  // A failed reset gives the HDC back altogether, so the caller is left with a DC that has none.
  OnRelease();
  if (Kind() == kKindCreated) ::DeleteDC(m_hdc);
  else ReleaseWindowHdc(m_hwnd, m_hdc);
  ForgetHdc();
  return false;
}

bool ZDC::Release() {
  if (!m_hdc) return false;
  const int kind = Kind();
  if (kind == kKindCreated) {
    OnRelease();
    ::DeleteDC(m_hdc);
  } else if (kind == kKindWindow) {
    OnRelease();
    ReleaseWindowHdc(m_hwnd, m_hdc);
  } else {
    return false;
  }
  ForgetHdc();
  return true;
}

// ---- ZTempGDIMode -----------------------------------------------------------------------------

ZTempGDIMode::ZTempGDIMode(ZDC* source) : m_source(source) {
  if (!source || !source->m_gdiplus || !source->m_gdiplus->m_graphics) return;
  m_borrowed = source->m_gdiplus;
  source->DeselectAll(0);
  if (source->m_hdc) source->SaveCurrentObjects();
  HDC hdc = nullptr;
  // GDI+ keeps the Graphics busy from here until GdipReleaseDC, so Restore has to run before
  // anything draws with it again.
  if (!m_borrowed->Check(GdipGetDC(m_borrowed->m_graphics, &hdc)) || !hdc) {
    m_borrowed = nullptr;
    return;
  }
  m_hdc = hdc;
  m_hwnd = source->m_hwnd;
  m_unitMode = source->m_unitMode;
  m_scale1 = source->m_scale1;
  m_scale2 = source->m_scale2;
  // While this is null the source itself draws by GDI, and a second ZTempGDIMode on it finds
  // nothing to borrow.
  source->m_gdiplus = nullptr;
  // The borrowed HDC belongs to the Graphics: kind 0, so that Release never gives it away.
  SetKind(0);
}

ZTempGDIMode::~ZTempGDIMode() { Restore(); }

bool ZTempGDIMode::Restore() {
  if (!m_borrowed) return false;
  ::GdiFlush();
  // Objects selected through this DC go back before the HDC returns to GDI+.
  DeselectAll(0);
  for (SlotRecord& s : m_slots) {
    Detach(s.object);
    s = SlotRecord{};
  }
  m_source->DeselectAll(0);
  m_source->m_gdiplus = m_borrowed;
  m_borrowed->Check(GdipReleaseDC(m_borrowed->m_graphics, m_hdc));
  m_hdc = nullptr;
  m_hwnd = nullptr;
  m_borrowed = nullptr;
  return true;
}

// ---- ZGdiplusMode -----------------------------------------------------------------------------

ZGdiplusMode::ZGdiplusMode(ZDC* dc) : m_dc(dc) {
  if (!dc || !dc->m_hdc) return;
  if (!Check(GdipCreateFromHDC(dc->m_hdc, &m_graphics)) || !m_graphics) {
    m_graphics = nullptr;
    return;
  }
  Check(GdipSetSmoothingMode(m_graphics, SmoothingModeHighQuality));
  Check(GdipSetTextRenderingHint(m_graphics, TextRenderingHintAntiAlias));
  // Set before DeselectAll, so that an AfterDeselectAll override already sees the attachment.
  dc->m_gdiplus = this;
  dc->DeselectAll(0);
}

ZGdiplusMode::~ZGdiplusMode() {
  if (!m_graphics) return;
  GdipDeleteGraphics(m_graphics);
  m_graphics = nullptr;
  if (m_dc && m_dc->m_gdiplus == this) {
    m_dc->m_gdiplus = nullptr;
    m_dc->OnAcquire();
    m_dc->AfterDeselectAll(0);
  }
}
