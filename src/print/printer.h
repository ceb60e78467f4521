// The printer connection: ZPrinter finds and opens a printer with its device mode, applies paper,
// orientation and colour, runs the printer's settings dialog, makes the printer DC, measures the
// page, lists the papers and brackets a print run with document and page calls. While a page is
// open, GDI+ on its DC draws in world units of 0.01 mm from the paper's top-left corner.
#pragma once

#include <cstdint>
#include <memory>

#include "canvas/shape.h"
#include "foundation/containers.h"
#include "foundation/mixed_string.h"
#include "graphics/device_context.h"
#include "platform/win32.h"

class ZWin0;

// a / b, 0 for a zero or broken divisor: a printer without metrics or a paper of size 0 must
// never turn into an infinite scale.
inline double SafeRatio(double a, double b) { return b != 0 && b == b && b - b == 0 ? a / b : 0.0; }

// Page metrics of the printer DC, refreshed by ZPrinter::UpdateMetrics; millimetres unless named.
struct ZPageMetrics {
  ZRealRect paper;        // 0, 0, paper width, paper height
  ZRealRect printable;    // left, top, right, bottom from the paper corner
  ZRealRect unprintable;  // the margins the device cannot print at each edge, never negative
  int32_t physicalWidth = 0, physicalHeight = 0;  // device pixels
  int32_t printableWidth = 0, printableHeight = 0;
  int32_t offsetX = 0, offsetY = 0;
};

// One printer of the enumeration.
struct ZPrinterEntry {
  ZStr name;
  uint8_t isDefault = 0;
  uint32_t attributes = 0;
};

// One paper of the current printer; sizes in tenths of a millimetre.
struct ZPrinterPaperInfo {
  ZStr name;
  int32_t paper = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The printer name of the profile's "device" value (the text before its first comma); false and
// an empty name when there is none.
bool GetDefaultPrinterName(ZStr& name);
// The number of printers; index -1 only counts, n (1-based) fills the n-th printer, 0 the
// default printer (left untouched when no name matches). Attributes only without the flag.
int32_t EnumPrinterEntry(int32_t index, ZPrinterEntry* entry, bool skipAttributes);
// "X" (first character, any case) leaves the orientation; "H" or "L" gives 2; anything else 1.
void ParseOrientationLetter(int32_t* orientation, const ZStr& letter);

// The printer DC of a ZPrinter: a ZDC that takes the HDC CreateDCW made as a created DC.
class ZPrinterDC : public ZDC {
 public:
  void AdoptPrinterHdc(HDC hdc, HWND owner) { AdoptHdc(hdc, owner, kKindCreated); }
};

// State bits.
enum : uint16_t { kPrinterDocument = 0x1, kPrinterDc = 0x2, kPrinterPage = 0x4 };

class ZPrinter {
 public:
  ZPrinter();
  ~ZPrinter();

  bool Open(ZWin0* owner, const ZStr& name);
  void Close();
  bool LoadDevMode();
  void AllocDevMode(int32_t size);
  bool SetPaper(int32_t paper, int32_t orientation, int32_t width, int32_t length);
  bool SetPaperWithLetter(const ZStr& letter, int32_t paper);
  bool SetColor(int32_t mode);
  bool SetColorByLetter(const ZStr& letter);
  // "C" for colour, else "M".
  ZStr GetColorLetter() const;
  void ApplyDevMode();
  void ReadDevMode();
  bool ShowProperties();
  int32_t EnumPapers(ZList<ZPrinterPaperInfo>& papers);
  bool CreateDC();
  void UpdateMetrics();
  bool StartDoc(const ZStr& name);
  bool EndDoc();
  bool StartPage();
  bool EndPage();
  // Deletes the page's GDI+ attachment when it is the one given.
  void ReleaseGraphics(ZGdiplusMode* graphics);
  void GetPaperSize(double* width, double* height) const;
  void GetPrintableRect(ZRealRect* rect) const;
  // The paper rectangle in millimetres (what ZRealRect::SetFromPaper copies).
  void GetPaperRect(ZRealRect* rect) const { *rect = m_metrics.paper; }
  // x, y in 0.01 mm from the paper corner to device pixels (device 0, 0 is the printable corner).
  POINT MmToDevice(double x, double y) const;
  // 0.01 point to device pixels, by the horizontal resolution.
  int32_t PointsToDevice(int32_t hundredthsOfPoint) const;

  // The paper number and colour mode in force: the device mode's when one is loaded.
  int32_t CurrentPaper() const;
  int32_t CurrentColorMode() const;
  bool HasDevMode() const { return m_devMode != nullptr; }
  ZGdiplusMode* PageGraphics() const { return m_pageGraphics.get(); }

  // ---- Fields, in order ----
  HANDLE m_handle = nullptr;
  ZPrinterDC m_dc;
  ZStr m_documentName;
  ZStr m_printerName;
  int32_t m_paper = 1;
  int32_t m_orientation = DMORIENT_PORTRAIT;
  ZStr m_orientationLetter;
  int32_t m_paperWidth = 0;
  int32_t m_paperLength = 0;
  int32_t m_colorMode = DMCOLOR_COLOR;
  uint16_t m_state = 0;
  ZPageMetrics m_metrics;
  int32_t m_dpiX = 0;
  int32_t m_dpiY = 0;
  DEVMODEW* m_devMode = nullptr;
  int32_t m_jobId = 0;

  ZPrinter(const ZPrinter&) = delete;
  ZPrinter& operator=(const ZPrinter&) = delete;

 private:
  HWND ParentWindow() const;
  void FreeDevMode();
  // ResetDCW with the device mode while the DC exists.
  void ResetDc();
  // The GDI+ attachment of the open page.
  std::unique_ptr<ZGdiplusMode> m_pageGraphics;
};
