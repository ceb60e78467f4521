/*
 * Keeps one 256-entry palette for the whole program and selects it into DCs that follow the
 * palette, and also creates and loads ZBitmap objects. InstallPaletteHook puts PaletteDcHook in
 * front of the hook already set on ZDC and builds the palette from the screen's reserved colours
 * and a grey ramp. From then on the hook selects the palette when a DC is acquired and puts the
 * earlier one back on release. All palette functions share g_palette, and the hook merely passes
 * the call on while there is no palette.
 */
#include "graphics/palette.h"

#include <vector>

#include "graphics/cleanup_chain.h"
#include "graphics/device_context.h"
#include "graphics/gdi_failure.h"

namespace {

// Owned here. The object can exist without a GDI palette when creation failed, so users test both
// pointers.
ZSharedPalette* g_palette = nullptr;
bool g_hookInstalled = false;
ZDC::AcquireHookFn g_previousDcHook = nullptr;
ZCleanupLink g_cleanup;

// A DC compatible with the screen for its capabilities and system palette.
struct ScreenInfoDC {
  HDC hdc = ::CreateCompatibleDC(nullptr);
  ~ScreenInfoDC() {
    if (hdc) ::DeleteDC(hdc);
  }
};

}  // namespace

ZScreenPaletteInfo GetScreenPaletteInfo() {
  ScreenInfoDC screen;
  ZScreenPaletteInfo info;
  if (!screen.hdc) return info;
  info.size = ::GetDeviceCaps(screen.hdc, SIZEPALETTE);
  info.reserved = ::GetDeviceCaps(screen.hdc, NUMRESERVED);
  return info;
}

// Reads `ends` entries from each end: with 10 and a palette of 256, entries 0 to 9 and 246 to 255.
// Both buffers must hold `ends` entries, and `ends` must not exceed paletteSize, or the unsigned
// start index would wrap. True only if both reads are complete.
bool ReadSystemPaletteEnds(int ends, int paletteSize, PALETTEENTRY* low, PALETTEENTRY* high) {
  ScreenInfoDC screen;
  const UINT count = static_cast<UINT>(ends);
  return screen.hdc && ::GetSystemPaletteEntries(screen.hdc, 0, count, low) == count &&
         ::GetSystemPaletteEntries(screen.hdc, static_cast<UINT>(paletteSize - ends), count,
                                   high) == count;
}

ZSharedPalette* GetSharedPalette() { return g_palette; }

void DeleteSharedPalette() {
  if (!g_palette) return;
  if (g_palette->palette) ::DeleteObject(g_palette->palette);
  delete g_palette;
  g_palette = nullptr;
}

bool CreateSharedPalette() {
  if (!g_palette) return false;
  // LOGPALETTE already contains the first entry, so 255 more make 256; zeroed, they all start
  // black.
  std::vector<unsigned char> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY), 0);
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 256;
  g_palette->palette = ::CreatePalette(lp);
  if (!g_palette->palette) {
    ReportGdiFailure("zpalette", 258, 0x2010);
    g_palette->count = 0;
    return false;
  }
  g_palette->count = 256;
  return true;
}

namespace {

// One entry of the shared palette; a missing palette, an index outside it or a refused write is
// reported at `line` (0x2011).
bool WriteSharedPaletteEntry(int index, PALETTEENTRY entry, int line) {
  if (!g_palette || !g_palette->palette || index < 0 || index >= g_palette->count ||
      ::SetPaletteEntries(g_palette->palette, static_cast<UINT>(index), 1, &entry) != 1) {
    ReportGdiFailure("zpalette", line, 0x2011);
    return false;
  }
  return true;
}

}  // namespace

bool SetSharedPaletteEntry(int index, const PALETTEENTRY& entry) {
  PALETTEENTRY e = entry;
  // Entries read from the system palette may carry flags; cleared, they are stored as plain
  // colours.
  e.peFlags = 0;
  return WriteSharedPaletteEntry(index, e, 367);
}

bool SetSharedPaletteColor(COLORREF colour, int index) {
  return WriteSharedPaletteEntry(
      index, PALETTEENTRY{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0}, 349);
}

// Spreads the ramp over 0 to 255 by skipping about `reserved` levels at even distances. With 20
// reserved, m is 13 and the level after 6 is 8, after 19 it is 21, and so on: 20 levels are left
// out and the remaining 236 end exactly at 255.
int NextGreyRampLevel(int level, int reserved) {
  // Also keeps the division below from dividing by zero.
  if (reserved < 1) return level + 1;
  const int m = (256 - reserved) / reserved + 2;
  return level + (((level + 1) % m == m / 2 + 1) ? 2 : 1);
}

void FillSharedPalette(int reserved, int paletteSize) {
  if (reserved < 1) {
    for (int i = 0; i < 256; ++i) SetSharedPaletteColor(0, i);
    return;
  }
  int h = reserved / 2;
  // Beyond 128 the two ends would overlap in the 256 entries.
  if (h > 128) h = 128;
  std::vector<PALETTEENTRY> low(h), high(h);
  bool readable = false;
  // Without enough system entries the ends are stored black rather than left as they were.
  if (paletteSize >= h && h > 0)
    readable = ReadSystemPaletteEnds(h, paletteSize, low.data(), high.data());
  for (int i = 0; i < h; ++i) {
    SetSharedPaletteEntry(i, readable ? low[i] : PALETTEENTRY{0, 0, 0, 0});
    SetSharedPaletteEntry(256 - h + i, readable ? high[i] : PALETTEENTRY{0, 0, 0, 0});
  }
  int level = 0;
  // With 20 reserved colours the ramp fills entries 10 to 245.
  for (int i = h; i <= 255 - h; ++i) {
    // The ramp can overshoot when few or an odd number are reserved: with 1, entry 255 would get
    // level 256.
    const int v = level > 255 ? 255 : level;
    SetSharedPaletteColor(RGB(v, v, v), i);
    level = NextGreyRampLevel(level, reserved);
  }
}

// May be called again: an existing palette is kept and only refilled, and one that could not be
// created is tried again.
bool BuildSharedPalette() {
  if (!g_palette) g_palette = new ZSharedPalette();
  if (!g_palette->palette && !CreateSharedPalette()) return false;
  const ZScreenPaletteInfo info = GetScreenPaletteInfo();
  FillSharedPalette(info.reserved, info.size);
  return true;
}

// Phase 0 is the acquisition of a DC, any other value its release.
void PaletteDcHook(ZDC* dc, int phase) {
  if (dc && dc->m_hdc && dc->FollowsPalette() && g_palette && g_palette->palette) {
    if (phase == 0) {
      // A DC acquired again while it holds the shared palette (a GDI+ attachment going away)
      // keeps the palette it had first, so that the release puts that one back.
      HPALETTE previous = ::SelectPalette(dc->m_hdc, g_palette->palette, TRUE);
      if (!dc->m_previousPalette) dc->m_previousPalette = previous;
      ::RealizePalette(dc->m_hdc);
    } else if (dc->m_previousPalette) {
      ::SelectPalette(dc->m_hdc, dc->m_previousPalette, FALSE);
      // Cleared so that the next acquisition stores a fresh palette to return to.
      dc->m_previousPalette = nullptr;
    }
  }
  // Runs in every case, even for a null DC, so hooks set earlier still see each call.
  if (g_previousDcHook) g_previousDcHook(dc, phase);
}

void InstallPaletteHook() {
  // A second installation would save our own hook as the previous one, and it would then call
  // itself without end.
  if (g_hookInstalled) return;
  g_hookInstalled = true;
  g_previousDcHook = ZDC::AcquireHook;
  ZDC::AcquireHook = &PaletteDcHook;
  // The hook stays in place even if building fails; cleanup is registered only once there is a
  // palette to free.
  if (BuildSharedPalette()) g_cleanup.Install(&ReleaseSharedPalette);
}

void ReleaseSharedPalette(ZApp* app) { g_cleanup.Run(app, &DeleteSharedPalette); }

// ---- ZBitmap ----------------------------------------------------------------------------------

ZBitmap::ZBitmap() : ZGDIOBJ(kSlotBitmap) {}

ZBitmap::~ZBitmap() { ReleaseBase(); }

bool ZBitmap::CreateMonochrome(int width, int height) {
  ZGDIOBJ::Release();
  // Cleared before the attempt, so a failed creation leaves no size from the old bitmap.
  m_width = m_height = 0;
  TakeHandle(::CreateBitmap(width, height, 1, 1, nullptr), true);
  if (!m_handle) {
    ReportGdiFailure("zbitmap", 77, 0x2004);
    return false;
  }
  m_width = width;
  m_height = height;
  return true;
}

// The colour format is that of the bitmap selected in `dc`, so a fresh memory DC gives a
// monochrome one. A null DC, or one without an HDC, is reported like a failed creation.
bool ZBitmap::CreateCompatible(ZDC* dc, int width, int height) {
  ZGDIOBJ::Release();
  m_width = m_height = 0;
  TakeHandle(dc && dc->m_hdc ? ::CreateCompatibleBitmap(dc->m_hdc, width, height) : nullptr, true);
  if (!m_handle) {
    ReportGdiFailure("zbitmap", 101, 0x2004);
    return false;
  }
  m_width = width;
  m_height = height;
  return true;
}

// Unlike the two functions above, this one fails without a report. Zero width and height without a
// default-size flag load the image at its own size.
bool ZBitmap::LoadResource(const char* name) {
  ZGDIOBJ::Release();
  m_width = m_height = 0;
  if (!name) return false;
  HANDLE image = ::LoadImageA(::GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, 0);
  if (!image) return false;
  TakeHandle(image, true);
  BITMAP bm{};
  // If the size can't be read, the bitmap is still kept and the call succeeds with width and
  // height 0.
  if (::GetObjectW(image, sizeof bm, &bm) == static_cast<int>(sizeof bm)) {
    m_width = bm.bmWidth;
    m_height = bm.bmHeight;
  }
  return true;
}
