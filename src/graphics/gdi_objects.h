// GDI object wrappers: a pen, brush, font or bitmap handle that knows the ZDC it is selected
// into, so that destroying or re-making a wrapper never leaves a deleted handle in a DC.
#pragma once

#include <cstdint>

#include "platform/win32.h"

class ZApp;
class ZDC;
class ZMemDC;
class ZStr;

// The select slots of a ZDC; the fifth exists in the DC but no wrapper kind uses it.
enum ZSelectSlot : int {
  kSlotPen = 0,
  kSlotBrush = 1,
  kSlotFont = 2,
  kSlotBitmap = 3,
  kSelectSlotCount = 5,
};

class ZGDIOBJ {
 public:
  enum : uint16_t {
    kFlagOwned = 0x0001,    // the wrapper deletes its handle
    kFlagRenewed = 0x0002,  // a new handle that its owner has not selected since
    kFlagSlotShift = 2,
    kFlagSlotMask = 0x003C,
  };

  virtual ~ZGDIOBJ();
  // Deselects the handle from its owner DC and deletes it when owned; afterwards there is no
  // handle and the owned bit is set again.
  virtual void Release();

  // DeleteObject of an owned handle; a failure is reported (zgdiobj, 69, 0x2001). The handle is
  // forgotten either way.
  void DeleteHandle();

  int Slot() const { return (m_flags & kFlagSlotMask) >> kFlagSlotShift; }
  bool IsOwned() const { return (m_flags & kFlagOwned) != 0; }
  bool IsRenewed() const { return (m_flags & kFlagRenewed) != 0; }
  HGDIOBJ Handle() const { return m_handle; }
  COLORREF Colour() const { return m_colour; }

  HGDIOBJ m_handle = nullptr;
  ZDC* m_owner = nullptr;
  // The memory DC that keeps this bitmap (ZMemDC::KeepBitmap), so that it forgets a wrapper that
  // goes away even while another DC holds it.
  ZMemDC* m_keeper = nullptr;
  COLORREF m_colour = 0;
  uint16_t m_flags = kFlagOwned;

  ZGDIOBJ(const ZGDIOBJ&) = delete;
  ZGDIOBJ& operator=(const ZGDIOBJ&) = delete;

 protected:
  explicit ZGDIOBJ(int slot);
  // Takes a handle made by Create: an owned handle counts as made by the wrappers. The renewed
  // bit is set for every new handle, so a wrapper re-made while it stays another DC's slot
  // wrapper is selected again there.
  void TakeHandle(HGDIOBJ handle, bool owned);
  // The stock object of a default-constructed wrapper: not owned, not renewed.
  void TakeStockHandle(int stock);
  // The body that every wrapper's destructor runs (the destructor cannot reach an override).
  void ReleaseBase();
};

class ZPen : public ZGDIOBJ {
 public:
  // The empty pen: NULL_PEN, not owned.
  ZPen();
  // A solid pen (ConstructSolid).
  ZPen(int width, COLORREF colour);
  ~ZPen() override;
  // Width 1 in black, white, 0xC0C0C0, 0x808080 or 0x404040 takes the stock or shared pen (not
  // owned); anything else a new CreatePen(PS_SOLID) handle. False when no handle came.
  bool Create(int width, COLORREF colour);
  HPEN Pen() const { return static_cast<HPEN>(m_handle); }
};

class ZBrush : public ZGDIOBJ {
 public:
  // The empty brush: NULL_BRUSH, not owned.
  ZBrush();
  // A solid brush (ConstructSolid).
  explicit ZBrush(COLORREF colour);
  ~ZBrush() override;
  // White, 0xC0C0C0, 0x808080, 0x404040 and black take the stock brushes (not owned); anything
  // else a new solid brush.
  bool Create(COLORREF colour);
  HBRUSH Brush() const { return static_cast<HBRUSH>(m_handle); }
};

class ZFont : public ZGDIOBJ {
 public:
  // SYSTEM_FONT, not owned.
  ZFont();
  // ConstructFace: a font of `height` pixels in `face`.
  ZFont(const ZStr& face, int height);
  // ConstructIndirect.
  explicit ZFont(const LOGFONTW& font);
  ~ZFont() override;
  // lfHeight -height, ANSI_CHARSET, OUT_TT_PRECIS, CLEARTYPE_QUALITY; an empty face is
  // "Arial"; a face longer than the 31 characters the field holds is cut there.
  bool Create(int height, const ZStr& face);
  bool CreateIndirect(const LOGFONTW& font);
  HFONT Font() const { return static_cast<HFONT>(m_handle); }
};

// Writes `face` (UTF-16) into lfFaceName, cut to 31 units without splitting a surrogate pair;
// an empty face gives "Arial".
void CopyFaceName(const ZStr& face, LOGFONTW* font);

// The three shared solid pens of width 1 (0xC0C0C0, 0x808080, 0x404040), made once per run;
// every ZDC constructor calls this. The release runs from the cleanup chain.
void InitSharedGdiObjects();
void ReleaseSharedGdiObjects(ZApp* app);
// The shared pen of one of the three colours, null for any other colour or before the init.
HPEN GetSharedPen(COLORREF colour);

// Live and total counts of the handles the wrappers made, and the HDCs the ZDC family holds;
// they feed the start/exit resource report.
struct ZGdiCounters {
  int liveHandles = 0;
  int totalHandles = 0;
  int liveDCs = 0;
};
ZGdiCounters& GdiCounters();
