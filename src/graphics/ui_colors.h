// The shared interface colours: 90 numbered slots, each with a colour and, as the slot's flag
// byte says, a ready pen and GDI+ pen (bit 0) and a brush and GDI+ solid brush (bit 1). Slots
// without objects point at the table's red defaults, so an unset slot shows red.
#pragma once

#include <cstdint>

#include "graphics/gdi_objects.h"
#include "platform/gdiplus.h"

class ZApp;

inline constexpr int kUiColorSlots = 90;

class ZUiColorTable {
 public:
  struct Slot {
    ZPen* pen = nullptr;
    Gdiplus::GpPen* gdipPen = nullptr;
    ZBrush* brush = nullptr;
    Gdiplus::GpSolidFill* gdipBrush = nullptr;
    COLORREF colour = 0x0000FF;
  };

  // The four red defaults, every slot on them, then the default colours of slots 0-3, 22, 25,
  // 28-30 and 60-64.
  ZUiColorTable();
  ~ZUiColorTable();
  void ResetSlots();
  // Makes each slot's pen and GDI+ pen (flag bit 0) and brush and GDI+ brush (flag bit 1) in
  // the slot's colour.
  void CreateSlotObjects();
  // Deletes every object that is not a default and points the slot at the defaults again.
  void FreeSlotObjects();
  // The colours the scheme stores.
  void StoreSchemeColours();

  Slot m_slots[kUiColorSlots];
  ZPen* m_defaultPen = nullptr;
  Gdiplus::GpPen* m_defaultGdipPen = nullptr;
  ZBrush* m_defaultBrush = nullptr;
  Gdiplus::GpSolidFill* m_defaultGdipBrush = nullptr;

  ZUiColorTable(const ZUiColorTable&) = delete;
  ZUiColorTable& operator=(const ZUiColorTable&) = delete;
};

// The fixed flag byte of a slot (0 for a slot number out of range).
uint8_t GetUiSlotFlags(int slot);

// Makes the table once per run and installs its release in the cleanup chain.
void EnsureUiColorTable();
ZUiColorTable* GetUiColorTable();
void ReleaseUiColorTable(ZApp* app);
// Run once by the application's initialisation: the shared palette rebuilt and its DC hook
// installed, the resource library loaded, the table made, the scheme's colours stored and the
// slot objects made.
void ApplyUiColorScheme();

// The loader of the optional resource library with the hand cursors; the program entry installs
// it. ApplyUiColorScheme calls it when installed.
using ZResourceLibraryLoader = bool (*)();
void SetResourceLibraryLoader(ZResourceLibraryLoader loader);

// A slot's objects; a slot number above 89 (or below 0) gives the table's default red object.
// They need the table (EnsureUiColorTable); without it they give null.
ZPen* GetUiPen(int slot);
ZBrush* GetUiBrush(int slot);
Gdiplus::GpPen* GetUiGdipPen(int slot);
Gdiplus::GpSolidFill* GetUiGdipBrush(int slot);
// A slot's colour; 0 without the table or for a slot number out of range.
COLORREF GetUiColor(int slot);
