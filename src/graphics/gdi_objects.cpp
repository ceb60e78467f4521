/*
 * Wraps GDI handles so that each is deselected before it is deleted, and deleted only by the
 * wrapper that made it. The Create methods first release the old handle, then either borrow a
 * stock or shared one or make a new one, and TakeHandle records which in the flags. ReleaseBase
 * reads those flags and the owner DC to undo this. Three grey pens are shared by the whole process
 * and are made and deleted outside the wrappers.
 */
#include "graphics/gdi_objects.h"

#include "foundation/byte_buffer.h"
#include "foundation/mixed_string.h"
#include "graphics/cleanup_chain.h"
#include "graphics/device_context.h"
#include "graphics/gdi_failure.h"
#include "graphics/memory_dc.h"

namespace {

// Only owned wrapper handles move the handle counts; stock objects and the shared pens do not.
ZGdiCounters g_counters;

// The shared pens: 0xC0C0C0, 0x808080, 0x404040.
constexpr COLORREF kSharedColours[3] = {0xC0C0C0, 0x808080, 0x404040};
HPEN g_sharedPens[3] = {};
bool g_sharedMade = false;
ZCleanupLink g_sharedCleanup;

bool IsSharedColour(COLORREF colour) {
  for (COLORREF shared : kSharedColours)
    if (shared == colour) return true;
  return false;
}

}  // namespace

ZGdiCounters& GdiCounters() { return g_counters; }

// ---- ZGDIOBJ ----------------------------------------------------------------------------------

ZGDIOBJ::ZGDIOBJ(int slot) {
  // The slot number shares the flag word with the state bits: slot 3 shifts to 0x000C and, with
  // the owned bit, gives 0x000D.
  m_flags = static_cast<uint16_t>(kFlagOwned | ((slot << kFlagSlotShift) & kFlagSlotMask));
}

// Pens, brushes and fonts have already run ReleaseBase in their own destructors, so this second
// call finds no handle. The keeper is told separately because it need not be the owner DC.
ZGDIOBJ::~ZGDIOBJ() {
  ReleaseBase();
  if (m_keeper) m_keeper->m_keptBitmap = nullptr;
}

void ZGDIOBJ::Release() { ReleaseBase(); }

void ZGDIOBJ::ReleaseBase() {
  // A memory DC that keeps this bitmap must not select it again once it is gone.
  if (auto* mem = dynamic_cast<ZMemDC*>(m_owner); mem && mem->m_keptBitmap == this) {
    mem->m_keptBitmap = nullptr;
    m_keeper = nullptr;
  }
  if (m_handle) {
    // Only the slot this wrapper really occupies is put back; a DC that lost track of it (its
    // slots were cleared on a new acquire) is left alone.
    if (m_owner && m_owner->SlotObject(Slot()) == this) m_owner->DeselectSlot(Slot());
    if (IsOwned()) DeleteHandle();
    m_handle = nullptr;
  }
  m_owner = nullptr;
  m_flags = static_cast<uint16_t>((m_flags & ~kFlagRenewed) | kFlagOwned);
}

void ZGDIOBJ::DeleteHandle() {
  if (!m_handle) return;
  if (IsOwned()) {
    if (!::DeleteObject(m_handle)) ReportGdiFailure("zgdiobj", 69, 0x2001);
    // The count drops even when the deletion failed, because the handle is forgotten either way.
    --g_counters.liveHandles;
  }
  m_handle = nullptr;
}

void ZGDIOBJ::TakeStockHandle(int stock) {
  TakeHandle(::GetStockObject(stock), false);
  // The stock object a wrapper starts with is no new handle to select again.
  m_flags &= static_cast<uint16_t>(~kFlagRenewed);
}

void ZGDIOBJ::TakeHandle(HGDIOBJ handle, bool owned) {
  m_handle = handle;
  // A null handle is stored with flags and counts unchanged, which lets Create report failure by
  // testing m_handle.
  if (!handle) return;
  if (owned) {
    m_flags |= kFlagOwned;
    ++g_counters.liveHandles;
    ++g_counters.totalHandles;
  } else {
    m_flags &= static_cast<uint16_t>(~kFlagOwned);
  }
  m_flags |= kFlagRenewed;
}

// ---- ZPen -------------------------------------------------------------------------------------

ZPen::ZPen() : ZGDIOBJ(kSlotPen) { TakeStockHandle(NULL_PEN); }

ZPen::ZPen(int width, COLORREF colour) : ZGDIOBJ(kSlotPen) { Create(width, colour); }

ZPen::~ZPen() { ReleaseBase(); }

bool ZPen::Create(int width, COLORREF colour) {
  // The qualified call runs the base body, not an override. In a constructor there is no handle
  // yet, so it only resets the state.
  ZGDIOBJ::Release();
  m_colour = colour;
  if (width == 1) {
    HGDIOBJ stock = nullptr;
    if (colour == 0x000000) {
      stock = ::GetStockObject(BLACK_PEN);
    } else if (colour == 0xFFFFFF) {
      stock = ::GetStockObject(WHITE_PEN);
    } else if (IsSharedColour(colour)) {
      // The shared pens exist before any pen needs them, DC or no DC (the init makes them once).
      InitSharedGdiObjects();
      stock = GetSharedPen(colour);
    }
    // If the shared pen could not be made, stock is null and the code falls through to a pen of
    // its own.
    if (stock) {
      TakeHandle(stock, false);
      return true;
    }
  }
  TakeHandle(::CreatePen(PS_SOLID, width, colour), true);
  return m_handle != nullptr;
}

// ---- ZBrush -----------------------------------------------------------------------------------

ZBrush::ZBrush() : ZGDIOBJ(kSlotBrush) { TakeStockHandle(NULL_BRUSH); }

ZBrush::ZBrush(COLORREF colour) : ZGDIOBJ(kSlotBrush) { Create(colour); }

ZBrush::~ZBrush() { ReleaseBase(); }

bool ZBrush::Create(COLORREF colour) {
  ZGDIOBJ::Release();
  m_colour = colour;
  // The marker for no match is -1 because WHITE_BRUSH is 0, hence the test for zero or more below.
  int stock = -1;
  switch (colour) {
    case 0xFFFFFF: stock = WHITE_BRUSH; break;
    case 0xC0C0C0: stock = LTGRAY_BRUSH; break;
    case 0x808080: stock = GRAY_BRUSH; break;
    case 0x404040: stock = DKGRAY_BRUSH; break;
    case 0x000000: stock = BLACK_BRUSH; break;
    default: break;
  }
  if (stock >= 0) {
    TakeHandle(::GetStockObject(stock), false);
    return true;
  }
  LOGBRUSH lb{};
  lb.lbStyle = BS_SOLID;
  lb.lbColor = colour;
  TakeHandle(::CreateBrushIndirect(&lb), true);
  return m_handle != nullptr;
}

// ---- ZFont ------------------------------------------------------------------------------------

ZFont::ZFont() : ZGDIOBJ(kSlotFont) { TakeStockHandle(SYSTEM_FONT); }

ZFont::ZFont(const ZStr& face, int height) : ZGDIOBJ(kSlotFont) { Create(height, face); }

ZFont::ZFont(const LOGFONTW& font) : ZGDIOBJ(kSlotFont) { CreateIndirect(font); }

ZFont::~ZFont() { ReleaseBase(); }

void CopyFaceName(const ZStr& face, LOGFONTW* font) {
  ZUnicode wide;
  wide.AssignStr(face);
  const WCHAR* text = wide.WideText();
  int n = 0;
  while (n < wide.Units() && text[n] != 0) ++n;
  if (n == 0) {
    static const WCHAR kArial[] = WTEXT("Arial");
    // Six units copy the five letters and the terminator.
    for (int i = 0; i < 6; ++i) font->lfFaceName[i] = kArial[i];
    return;
  }
  // One unit stays free for the terminator. A name of 40 units keeps 31, or 30 when the last kept
  // one would be a high surrogate.
  int keep = n < LF_FACESIZE - 1 ? n : LF_FACESIZE - 1;
  // Never end the field on the first half of a surrogate pair.
  if (keep < n && keep > 0 && (static_cast<uint16_t>(text[keep - 1]) & 0xFC00) == 0xD800) --keep;
  for (int i = 0; i < keep; ++i) font->lfFaceName[i] = text[i];
  for (int i = keep; i < LF_FACESIZE; ++i) font->lfFaceName[i] = 0;
}

bool ZFont::Create(int height, const ZStr& face) {
  ZGDIOBJ::Release();
  LOGFONTW lf{};
  lf.lfHeight = -height;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfQuality = CLEARTYPE_QUALITY;
  CopyFaceName(face, &lf);
  TakeHandle(::CreateFontIndirectW(&lf), true);
  return m_handle != nullptr;
}

bool ZFont::CreateIndirect(const LOGFONTW& font) {
  ZGDIOBJ::Release();
  TakeHandle(::CreateFontIndirectW(&font), true);
  return m_handle != nullptr;
}

// ---- Shared pens ------------------------------------------------------------------------------

void InitSharedGdiObjects() {
  // The flag is set even if a pen could not be made, so creation is not tried again until a
  // release clears it.
  if (!g_sharedMade) {
    for (int i = 0; i < 3; ++i) g_sharedPens[i] = ::CreatePen(PS_SOLID, 1, kSharedColours[i]);
    g_sharedMade = true;
  }
  g_sharedCleanup.Install(&ReleaseSharedGdiObjects);
}

void ReleaseSharedGdiObjects(ZApp* app) {
  // The deletion is handed to the cleanup link as a callback. Clearing the pens and the flag lets
  // a later init make them afresh, but a ZPen that borrowed one still holds the old handle and
  // must not draw afterwards.
  g_sharedCleanup.Run(app, [] {
    for (HPEN& pen : g_sharedPens) {
      if (pen && !::DeleteObject(pen)) ReportGdiFailure("zgdiobj", 69, 0x2001);
      pen = nullptr;
    }
    g_sharedMade = false;
  });
}

HPEN GetSharedPen(COLORREF colour) {
  for (int i = 0; i < 3; ++i)
    if (kSharedColours[i] == colour) return g_sharedPens[i];
  return nullptr;
}
