// ZMemDC, the memory DC of off-screen work: it can keep one bitmap selected across the
// deselect-all of a GDI+ attachment or a ZTempGDIMode. The block transfers themselves are
// operations of ZDC (device_context.h).
#pragma once

#include "graphics/device_context.h"

class ZMemDC : public ZDC {
 public:
  ZMemDC();
  ~ZMemDC() override;
  // Compatible with the window's client DC.
  bool ConstructForWindow(ZWin0* window);
  // Compatible with the DC; a null DC (or one without HDC) means the screen. A memory DC held
  // before is deleted once the new one is made.
  bool ConstructCompatible(ZDC* dc);
  // Makes the memory DC when none is held; true when one is held afterwards.
  bool CreateCompatible(ZDC* dc);
  // Re-selects the kept bitmap after a deselect-all that is not a release.
  void AfterDeselectAll(int releasing) override;
  // Keeps `bitmap` (not owned) and selects it.
  void KeepBitmap(ZGDIOBJ* bitmap);

  ZGDIOBJ* m_keptBitmap = nullptr;
};
