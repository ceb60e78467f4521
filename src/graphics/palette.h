// The shared 256-entry logical palette that DCs of palette-following windows select when they
// are acquired, and ZBitmap, the device-dependent bitmap wrapper.
#pragma once

#include "graphics/gdi_objects.h"
#include "platform/win32.h"

class ZApp;
class ZDC;

struct ZSharedPalette {
  HPALETTE palette = nullptr;
  int count = 0;  // 256 once made
};

struct ZScreenPaletteInfo {
  int size = 0;      // SIZEPALETTE
  int reserved = 0;  // NUMRESERVED
};
ZScreenPaletteInfo GetScreenPaletteInfo();
// The first and the last `ends` entries of the screen's system palette of `paletteSize` entries;
// false unless both runs could be read in full.
bool ReadSystemPaletteEnds(int ends, int paletteSize, PALETTEENTRY* low, PALETTEENTRY* high);

// The shared palette, null when not made.
ZSharedPalette* GetSharedPalette();
// Deletes the palette and its record (before a rebuild); the hook stays.
void DeleteSharedPalette();
// Once per run: PaletteDcHook becomes the DC hook (the earlier hook kept), the palette is built
// and, when that worked, its release goes into the cleanup chain.
void InstallPaletteHook();
// Makes the record and the palette, then fills the entries from the screen's palette info.
bool BuildSharedPalette();
// The fill of BuildSharedPalette for a given reserved count and system palette size: the first
// and last reserved/2 entries from the system palette (black when it cannot be read) and a
// grey ramp between them; everything black when nothing is reserved.
void FillSharedPalette(int reserved, int paletteSize);
// A LOGPALETTE of 256 black entries; a failure is reported (zpalette, 258, 0x2010).
bool CreateSharedPalette();
bool SetSharedPaletteColor(COLORREF colour, int index);
bool SetSharedPaletteEntry(int index, const PALETTEENTRY& entry);
// Phase 0 selects and realises the shared palette in a palette-following DC (the previous
// palette kept in the DC); phase 1 puts the previous palette back. Then the earlier hook.
void PaletteDcHook(ZDC* dc, int phase);
void ReleaseSharedPalette(ZApp* app);

// The grey ramp level sequence shared by the palette and the DIB's 256-entry default: the level
// starts at 0 and rises by 1, or by 2 when (level + 1) mod m equals m/2 + 1,
// m = (256 - reserved)/reserved + 2.
int NextGreyRampLevel(int level, int reserved);

class ZBitmap : public ZGDIOBJ {
 public:
  ZBitmap();
  ~ZBitmap() override;
  // CreateBitmap of one plane and one bit; a failure is reported (zbitmap, 77, 0x2004).
  bool CreateMonochrome(int width, int height);
  // CreateCompatibleBitmap; a failure is reported (zbitmap, 101, 0x2004).
  bool CreateCompatible(ZDC* dc, int width, int height);
  // A bitmap resource of the program; false (no report) when it cannot be loaded.
  bool LoadResource(const char* name);
  // Blits the inclusive source rectangle to (x, y) through a memory DC (memory_dc.cpp); false
  // while another DC holds the bitmap.
  bool Draw(ZDC* dc, int x, int y, int left, int top, int right, int bottom);
  // Image and mask side by side: the mask with SRCERASE, then the image with SRCINVERT.
  bool DrawMasked(ZDC* dc, int x, int y, int imageLeft, int imageTop, int imageRight,
                  int imageBottom, int maskLeft, int maskTop, int maskRight, int maskBottom);
  HBITMAP Bitmap() const { return static_cast<HBITMAP>(m_handle); }

  int m_width = 0;
  int m_height = 0;
};
