/*
 * Keeps the program's interface colours in one heap table reached through g_table, with ready GDI
 * and GDI+ objects built from them. ApplyUiColorScheme drives the sequence: the table is made, the
 * scheme's colours are copied in, and then pens and brushes are created from those colours. An
 * object takes its colour at creation, so a colour changed later shows up in drawing only after
 * CreateSlotObjects runs again. The getters hand out pointers that the table still owns, and the
 * cleanup link deletes the table.
 */
#include "graphics/ui_colors.h"

#include "graphics/cleanup_chain.h"
#include "graphics/device_context.h"
#include "graphics/palette.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Bit 0: pen and GDI+ pen; bit 1: brush and GDI+ brush.
constexpr uint8_t kSlotFlags[kUiColorSlots] = {
    1, 1, 1, 1, 3, 3, 3, 3, 3, 3,  // 0-9
    3, 3, 3, 0, 0, 0, 0, 0, 0, 0,  // 10-19
    0, 1, 3, 1, 3, 3, 0, 0, 1, 1,  // 20-29
    3, 3, 3, 1, 3, 3, 3, 3, 0, 0,  // 30-39
    3, 3, 0, 3, 3, 3, 0, 3, 1, 3,  // 40-49
    0, 3, 3, 3, 3, 3, 0, 0, 0, 0,  // 50-59
    3, 3, 3, 3, 3, 0, 0, 0, 0, 0,  // 60-69
    3, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 70-79
    0, 3, 0, 3, 0, 1, 3, 0, 1, 0,  // 80-89
};

// A COLORREF is laid out 0x00BBGGRR, so this is pure red. Slot 9 holds the same value as a real
// colour, so comparing a stored colour with kUnset does not prove that a slot is unset.
constexpr COLORREF kUnset = 0x0000FF;

// The scheme's colours; kUnset marks the slots the scheme leaves alone.
constexpr COLORREF kSchemeColours[kUiColorSlots] = {
    0xFFFFFF, 0x404040, 0xC0C0C0, 0x808080, 0x000000,  // 0-4
    0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x0000FF,  // 5-9
    0xFF0000, 0x00FF00, 0xB4B4FF, 0x000000, kUnset,    // 10-14
    kUnset,   kUnset,   kUnset,   kUnset,   kUnset,    // 15-19
    kUnset,   0xF0F0F0, 0xFAFAFA, 0xE6E6E6, 0xF0F0F0,  // 20-24
    0xFAF0F0, kUnset,   kUnset,   0xAACCAA, 0x66AA66,  // 25-29
    0xE6E6E6, 0xE6E6E6, 0xE6E6E6, 0x6E6E6E, 0x8EDBFF,  // 30-34
    0xFFDDD1, 0xFFDDD1, 0x3C963C, kUnset,   kUnset,    // 35-39
    0xFFFFFF, 0xFFFFFF, 0x000000, 0xDCDCC8, 0xF0F0DC,  // 40-44
    0xE6E6E6, 0x000000, 0xDCDCDC, 0xE6E6E6, 0xFFDDD1,  // 45-49
    0x000000, 0xC8C8C8, 0xAAAAAA, 0x828282, 0x464646,  // 50-54
    0xFAFAFA, kUnset,   kUnset,   kUnset,   kUnset,    // 55-59
    0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF,  // 60-64
    kUnset,   kUnset,   kUnset,   kUnset,   kUnset,    // 65-69
    0x8C8C8C, kUnset,   kUnset,   kUnset,   kUnset,    // 70-74
    kUnset,   kUnset,   kUnset,   kUnset,   kUnset,    // 75-79
    kUnset,   0xFFFFFF, 0x404040, 0xFFFFFF, 0x000000,  // 80-84
    0xFF0000, 0xFFD7AD, 0x000000, 0x000000, kUnset,    // 85-89
};

// Slots whose colour the constructor already sets.
constexpr int kDefaultColourSlots[] = {0, 1, 2, 3, 22, 25, 28, 29, 30, 60, 61, 62, 63, 64};

ZUiColorTable* g_table = nullptr;
ZCleanupLink g_cleanup;
ZResourceLibraryLoader g_loader = nullptr;

// The colour is converted because GDI+ takes ARGB, where red and blue sit the other way round from
// a COLORREF. A failed creation gives null, which lets CreateSlotObjects leave the slot on its
// default. The caller owns the pen.
GpPen* NewGdipPen(COLORREF colour) {
  GpPen* pen = nullptr;
  if (GdipCreatePen1(ArgbFromColorref(colour), 1.0f, UnitWorld, &pen) != Ok) return nullptr;
  return pen;
}

GpSolidFill* NewGdipBrush(COLORREF colour) {
  GpSolidFill* brush = nullptr;
  if (GdipCreateSolidFill(ArgbFromColorref(colour), &brush) != Ok) return nullptr;
  return brush;
}

}  // namespace

uint8_t GetUiSlotFlags(int slot) { return slot >= 0 && slot < kUiColorSlots ? kSlotFlags[slot] : 0; }

// The defaults have to exist before ResetSlots, which copies their pointers into the slots. The
// last loop changes colours only: slot 0 reads as white here, yet its pen is still the red default
// until CreateSlotObjects runs.
ZUiColorTable::ZUiColorTable() {
  m_defaultPen = new ZPen(1, 0x0000FF);
  m_defaultGdipPen = NewGdipPen(0x0000FF);
  m_defaultBrush = new ZBrush(0x0000FF);
  m_defaultGdipBrush = NewGdipBrush(0x0000FF);
  ResetSlots();
  for (int slot : kDefaultColourSlots) m_slots[slot].colour = kSchemeColours[slot];
}

// Slot objects go first, because FreeSlotObjects tells owned objects from shared ones by comparing
// them with the default pointers.
ZUiColorTable::~ZUiColorTable() {
  FreeSlotObjects();
  delete m_defaultPen;
  delete m_defaultBrush;
  if (m_defaultGdipPen) GdipDeletePen(m_defaultGdipPen);
  if (m_defaultGdipBrush) GdipDeleteBrush(m_defaultGdipBrush);
}

// Overwrites the pointers without deleting what they held, so a slot's own objects must already
// have been freed.
void ZUiColorTable::ResetSlots() {
  for (Slot& s : m_slots) {
    s.pen = m_defaultPen;
    s.gdipPen = m_defaultGdipPen;
    s.brush = m_defaultBrush;
    s.gdipBrush = m_defaultGdipBrush;
    s.colour = kUnset;
  }
}

// Copies the kUnset entries too, so those slots become red. Existing pens and brushes keep their
// old colours.
void ZUiColorTable::StoreSchemeColours() {
  for (int i = 0; i < kUiColorSlots; ++i) m_slots[i].colour = kSchemeColours[i];
}

void ZUiColorTable::CreateSlotObjects() {
  // Made once per slot: objects from an earlier call are released first.
  FreeSlotObjects();
  for (int i = 0; i < kUiColorSlots; ++i) {
    Slot& s = m_slots[i];
    // Slot 4 has flags 3 and gets a pen and a brush; slot 0 has flags 1, so its brush stays the
    // red default. If GDI+ cannot make an object, the slot keeps the default twin.
    if (kSlotFlags[i] & 1) {
      s.pen = new ZPen(1, s.colour);
      if (GpPen* p = NewGdipPen(s.colour)) s.gdipPen = p;
    }
    if (kSlotFlags[i] & 2) {
      s.brush = new ZBrush(s.colour);
      if (GpSolidFill* b = NewGdipBrush(s.colour)) s.gdipBrush = b;
    }
  }
}

void ZUiColorTable::FreeSlotObjects() {
  for (Slot& s : m_slots) {
    // Many slots share one default object, so deleting it here would free it repeatedly. Pointing
    // the slot back at the defaults afterwards makes a second call harmless.
    if (s.pen != m_defaultPen) delete s.pen;
    if (s.brush != m_defaultBrush) delete s.brush;
    if (s.gdipPen && s.gdipPen != m_defaultGdipPen) GdipDeletePen(s.gdipPen);
    if (s.gdipBrush && s.gdipBrush != m_defaultGdipBrush) GdipDeleteBrush(s.gdipBrush);
    s.pen = m_defaultPen;
    s.brush = m_defaultBrush;
    s.gdipPen = m_defaultGdipPen;
    s.gdipBrush = m_defaultGdipBrush;
  }
}

void EnsureUiColorTable() {
  if (g_table) return;
  g_table = new ZUiColorTable();
  g_cleanup.Install(&ReleaseUiColorTable);
}

ZUiColorTable* GetUiColorTable() { return g_table; }

// Clearing g_table makes the getters return null or 0 afterwards and lets EnsureUiColorTable build
// a new table.
void ReleaseUiColorTable(ZApp* app) {
  g_cleanup.Run(app, [] {
    delete g_table;
    g_table = nullptr;
  });
}

void SetResourceLibraryLoader(ZResourceLibraryLoader loader) { g_loader = loader; }

void ApplyUiColorScheme() {
  // A shared palette is rebuilt only when one already exists; otherwise none is made here.
  if (GetSharedPalette()) {
    DeleteSharedPalette();
    BuildSharedPalette();
  }
  InstallPaletteHook();
  if (g_loader) g_loader();
  EnsureUiColorTable();
  // Colours come before objects, since CreateSlotObjects reads them. A repeated call replaces the
  // slot objects, so pointers fetched earlier through the getters become invalid.
  g_table->StoreSchemeColours();
  g_table->CreateSlotObjects();
}

static bool InRange(int slot) { return slot >= 0 && slot < kUiColorSlots; }

ZPen* GetUiPen(int slot) {
  if (!g_table) return nullptr;
  return InRange(slot) ? g_table->m_slots[slot].pen : g_table->m_defaultPen;
}

ZBrush* GetUiBrush(int slot) {
  if (!g_table) return nullptr;
  return InRange(slot) ? g_table->m_slots[slot].brush : g_table->m_defaultBrush;
}

GpPen* GetUiGdipPen(int slot) {
  if (!g_table) return nullptr;
  return InRange(slot) ? g_table->m_slots[slot].gdipPen : g_table->m_defaultGdipPen;
}

GpSolidFill* GetUiGdipBrush(int slot) {
  if (!g_table) return nullptr;
  return InRange(slot) ? g_table->m_slots[slot].gdipBrush : g_table->m_defaultGdipBrush;
}

// An invalid slot gives 0, which is black, whereas the object getters answer it with the red
// default.
COLORREF GetUiColor(int slot) { return g_table && InRange(slot) ? g_table->m_slots[slot].colour : 0; }
