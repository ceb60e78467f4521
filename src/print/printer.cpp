/*
 * Connects to a Windows printer and keeps its spooler handle, device mode and DC in step. A
 * setting is stored in a member, written to the device mode, merged by the driver in ApplyDevMode
 * and put on the DC, after which the page is measured again. The bits of m_state gate the print
 * calls: StartDoc needs the DC, StartPage needs the document as well, and EndDoc ends an open page
 * first. Close undoes everything in the reverse order, document before DC before handle.
 */
#include "print/printer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/charset.h"
#include "graphics/gdi_objects.h"
#include "window/window_chain.h"

using namespace Gdiplus::DllExports;

namespace {

constexpr double kMmPerInch = 25.4;

// A wide copy of a ZStr for the spooler calls.
std::vector<WCHAR> WideText(const ZStr& s) {
  // Two UTF-16 units per character leave room for surrogate pairs, and the two extra ones for the
  // terminating zero. The vector also gives the spooler calls the writable pointer they ask for.
  std::vector<WCHAR> buffer(static_cast<size_t>(s.CharCount()) * 2 + 2, 0);
  StrToWide(buffer.data(), s, static_cast<int32_t>(buffer.size()));
  return buffer;
}

}  // namespace

bool GetDefaultPrinterName(ZStr& name) {
  name.Clear();
  WCHAR buffer[272] = {};
  const DWORD n = GetProfileStringW(reinterpret_cast<LPCWSTR>(u"windows"),
                                    reinterpret_cast<LPCWSTR>(u"device"), nullptr, buffer, 272);
  if (n == 0) return false;
  // The profile value is "name,driver,port": the name is the text before the first comma.
  DWORD end = 0;
  while (end < n && buffer[end] != u',') ++end;
  AssignWideTextN(buffer, static_cast<int32_t>(end), name, GetAnsiCharset());
  return true;
}

int32_t EnumPrinterEntry(int32_t index, ZPrinterEntry* entry, bool skipAttributes) {
  ZStr defaultName;
  GetDefaultPrinterName(defaultName);
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0, returned = 0;
  // The first call has no buffer and only asks for the size. Success here means there is nothing
  // to list, so it ends with 0 just as a real error does.
  if (EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &returned) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return 0;
  // The doubled size leaves slack in case printers are added between the two calls.
  std::vector<BYTE> buffer(static_cast<size_t>(needed) * 2 + sizeof(PRINTER_INFO_4W));
  if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), static_cast<DWORD>(buffer.size()), &needed,
                     &returned))
    return 0;
  const int32_t count = static_cast<int32_t>(returned);
  if (index == -1 || !entry) return count;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  for (int32_t i = 1; i <= count; ++i) {
    const PRINTER_INFO_4W& p = printers[i - 1];
    ZStr name;
    if (p.pPrinterName) AssignWideText(p.pPrinterName, name, GetAnsiCharset());
    const bool isDefault = ZStr::Equals(name, defaultName);
    // An index that matches nothing still returns the count: 7 with three printers gives 3 and an
    // untouched entry, so the caller has to compare the two.
    if (index == i || (index == 0 && isDefault)) {
      entry->isDefault = isDefault ? 1 : 0;
      entry->name = name;
      if (!skipAttributes) entry->attributes = p.Attributes;
    }
  }
  return count;
}

void ParseOrientationLetter(int32_t* orientation, const ZStr& letter) {
  ZStr upper(letter);
  upper.MakeUpper();
  // An empty text gives 0 here and therefore ends as portrait.
  const uint32_t first = upper.CharCount() > 0 ? ZStr::CharAt(upper, 1).value : 0;
  if (first == 'X') return;
  *orientation = (first == 'H' || first == 'L') ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}

ZPrinter::ZPrinter() {
  // This paper counts until a device mode is loaded; Open then writes it over the driver's own
  // default.
  m_paper = GetUiLanguage() == kUiJapanese ? DMPAPER_A4 : DMPAPER_LETTER;
  m_orientationLetter.SetText("P");
  InitSharedGdiObjects();
}

ZPrinter::~ZPrinter() {
  Close();
  // Close skips a DC whose kPrinterDc bit ResetDc has cleared, so one that is still held is
  // released here.
  m_dc.Release();
}

HWND ZPrinter::ParentWindow() const {
  return m_dc.m_ownerWindow ? m_dc.m_ownerWindow->Handle() : nullptr;
}

bool ZPrinter::Open(ZWin0* owner, const ZStr& name) {
  Close();
  // Remembered after closing, which forgets the window of the DC it deletes.
  m_dc.m_ownerWindow = owner;
  m_dc.m_hwnd = ParentWindow();
  m_printerName = name;
  std::vector<WCHAR> wide = WideText(name);
  HANDLE handle = nullptr;
  if (!OpenPrinterW(wide.data(), &handle, nullptr) || !handle) {
    m_handle = nullptr;
    return false;
  }
  m_handle = handle;
  // A failure at this point leaves the spooler handle open; the next Close, which Open and the
  // destructor both call, lets it go.
  if (!LoadDevMode() || !CreateDC()) return false;
  // The choices kept in the members are carried over to the newly opened printer. This comes after
  // CreateDC because applying them resets the DC and measures it.
  SetPaper(m_paper, m_orientation, m_paperWidth, m_paperLength);
  SetColor(m_colorMode);
  return true;
}

void ZPrinter::Close() {
  // The document ends first, since ending it needs the DC that the next line releases.
  EndDoc();
  if ((m_state & kPrinterDc) && m_dc.Hdc()) m_dc.Release();
  m_dc.m_hwnd = nullptr;
  m_state &= static_cast<uint16_t>(~kPrinterDc);
  if (m_handle) ClosePrinter(m_handle);
  m_handle = nullptr;
  FreeDevMode();
}

void ZPrinter::FreeDevMode() {
  if (m_devMode) GlobalFree(m_devMode);
  m_devMode = nullptr;
}

void ZPrinter::AllocDevMode(int32_t size) {
  FreeDevMode();
  if (size <= 0) return;
  // GMEM_FIXED makes the returned handle the pointer itself, so no lock is needed and GlobalFree
  // takes it directly. With the 100 bytes LoadDevMode adds, a driver asking for 220 bytes gets
  // 420.
  m_devMode = static_cast<DEVMODEW*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, static_cast<SIZE_T>(size) + 100));
}

bool ZPrinter::LoadDevMode() {
  if (!m_handle) return false;
  std::vector<WCHAR> wide = WideText(m_printerName);
  // With mode 0 the call only returns the size of the device mode, including the driver's private
  // data behind the public fields.
  const LONG size = DocumentPropertiesW(ParentWindow(), m_handle, wide.data(), nullptr, nullptr, 0);
  if (size <= 0) return false;
  AllocDevMode(size + 100);
  if (!m_devMode) return false;
  if (DocumentPropertiesW(ParentWindow(), m_handle, wide.data(), m_devMode, nullptr, DM_OUT_BUFFER) == IDOK)
    return true;
  FreeDevMode();
  return false;
}

bool ZPrinter::SetPaper(int32_t paper, int32_t orientation, int32_t width, int32_t length) {
  // The values are stored before the test, so a choice made without a device mode is kept for the
  // next Open; false then means stored but not applied.
  m_paper = paper;
  m_orientation = orientation;
  m_paperWidth = width;
  m_paperLength = length;
  if (!m_devMode) return false;
  m_devMode->dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
  m_devMode->dmPaperSize = static_cast<short>(paper);
  m_devMode->dmOrientation = static_cast<short>(orientation);
  // Width and length are passed on only for a custom paper, in tenths of a millimetre: 210 by 297
  // mm is 2100 and 2970.
  if (paper == DMPAPER_USER) {
    m_devMode->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    m_devMode->dmPaperWidth = static_cast<short>(width);
    m_devMode->dmPaperLength = static_cast<short>(length);
  }
  ApplyDevMode();
  return true;
}

bool ZPrinter::SetPaperWithLetter(const ZStr& letter, int32_t paper) {
  ZStr exactX("X");
  // "X" changes the paper alone and keeps both the stored letter and the orientation.
  if (!ZStr::Equals(letter, exactX)) m_orientationLetter = letter;
  int32_t orientation = m_orientation;
  ParseOrientationLetter(&orientation, letter);
  return SetPaper(paper, orientation, m_paperWidth, m_paperLength);
}

bool ZPrinter::SetColor(int32_t mode) {
  m_colorMode = mode;
  if (!m_devMode) return false;
  m_devMode->dmFields |= DM_COLOR;
  m_devMode->dmColor = static_cast<short>(mode);
  ApplyDevMode();
  return true;
}

bool ZPrinter::SetColorByLetter(const ZStr& letter) {
  ZStr c("C");
  return SetColor(ZStr::Equals(letter, c) ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME);
}

ZStr ZPrinter::GetColorLetter() const { return ZStr(CurrentColorMode() == DMCOLOR_COLOR ? "C" : "M"); }

int32_t ZPrinter::CurrentPaper() const { return m_devMode ? m_devMode->dmPaperSize : m_paper; }
int32_t ZPrinter::CurrentColorMode() const { return m_devMode ? m_devMode->dmColor : m_colorMode; }

void ZPrinter::ApplyDevMode() {
  if (!m_handle || !m_devMode) return;
  std::vector<WCHAR> wide = WideText(m_printerName);
  // The same block goes in and comes out: the driver merges the request and may alter it. The
  // members keep what was asked for, as ReadDevMode is not called here.
  DocumentPropertiesW(ParentWindow(), m_handle, wide.data(), m_devMode, m_devMode,
                      DM_IN_BUFFER | DM_OUT_BUFFER);
  ResetDc();
  UpdateMetrics();
}

void ZPrinter::ResetDc() {
  // Without a DC the settings stay in the device mode, which CreateDC passes on when it makes one.
  if (!(m_state & kPrinterDc) || !m_dc.Hdc()) return;
  // A printer that refuses the settings loses its DC: the state must say so.
  if (!m_dc.ResetDevMode(m_devMode)) m_state &= static_cast<uint16_t>(~kPrinterDc);
}

void ZPrinter::ReadDevMode() {
  if (m_devMode) {
    m_orientation = m_devMode->dmOrientation;
    m_paper = m_devMode->dmPaperSize;
    m_paperWidth = m_devMode->dmPaperWidth;
    m_paperLength = m_devMode->dmPaperLength;
    m_colorMode = m_devMode->dmColor;
  }
  // The letter is rebuilt from the orientation, so an "H" set earlier becomes "L".
  m_orientationLetter.SetText(m_orientation == DMORIENT_LANDSCAPE ? "L" : "P");
}

bool ZPrinter::ShowProperties() {
  if (!m_handle || !m_devMode) return false;
  std::vector<WCHAR> wide = WideText(m_printerName);
  // Cancelling the dialog returns something other than IDOK, and DC, members and metrics stay as
  // they were.
  if (DocumentPropertiesW(ParentWindow(), m_handle, wide.data(), m_devMode, m_devMode,
                          DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER) != IDOK)
    return false;
  ResetDc();
  ReadDevMode();
  UpdateMetrics();
  return true;
}

int32_t ZPrinter::EnumPapers(ZList<ZPrinterPaperInfo>& papers) {
  papers.Clear();
  std::vector<WCHAR> device = WideText(m_printerName);
  const int n = DeviceCapabilitiesW(device.data(), nullptr, DC_PAPERNAMES, nullptr, nullptr);
  if (n <= 0) return 0;
  // The driver fills 64 characters per name, and a name using all of them has no terminating zero;
  // the length loop below therefore stops at the slot's end.
  constexpr int kSlot = 64;
  std::vector<WCHAR> names(static_cast<size_t>(n) * kSlot, 0);
  std::vector<WORD> numbers(static_cast<size_t>(n), 0);
  std::vector<POINT> sizes(static_cast<size_t>(n), POINT{0, 0});
  DeviceCapabilitiesW(device.data(), nullptr, DC_PAPERNAMES, names.data(), nullptr);
  // The parameter is typed as text, but this query writes WORDs and the next one POINTs. The three
  // arrays share one index per paper.
  DeviceCapabilitiesW(device.data(), nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(numbers.data()), nullptr);
  DeviceCapabilitiesW(device.data(), nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes.data()), nullptr);
  for (int i = 0; i < n; ++i) {
    const WCHAR* slot = names.data() + static_cast<size_t>(i) * kSlot;
    int32_t length = 0;
    while (length < kSlot && slot[length]) ++length;
    ZPrinterPaperInfo info;
    AssignWideTextN(slot, length, info.name, GetAnsiCharset());
    info.paper = numbers[static_cast<size_t>(i)];
    info.width = sizes[static_cast<size_t>(i)].x;
    info.height = sizes[static_cast<size_t>(i)].y;
    papers.AddCopy(info);
  }
  return n;
}

bool ZPrinter::CreateDC() {
  std::vector<WCHAR> device = WideText(m_printerName);
  HDC hdc = CreateDCW(reinterpret_cast<LPCWSTR>(u"WINSPOOL"), device.data(), nullptr, m_devMode);
  if (!hdc) return false;
  // The old DC is released only once the new one exists, so a failed CreateDCW leaves it in use.
  if (m_dc.Hdc()) m_dc.Release();
  m_dc.AdoptPrinterHdc(hdc, ParentWindow());
  m_state |= kPrinterDc;
  return true;
}

void ZPrinter::UpdateMetrics() {
  if (!m_devMode || !(m_state & kPrinterDc) || !m_dc.Hdc()) return;
  HDC hdc = m_dc.Hdc();
  m_dpiX = GetDeviceCaps(hdc, LOGPIXELSX);
  m_dpiY = GetDeviceCaps(hdc, LOGPIXELSY);
  ZPageMetrics& m = m_metrics;
  m.physicalWidth = GetDeviceCaps(hdc, PHYSICALWIDTH);
  m.physicalHeight = GetDeviceCaps(hdc, PHYSICALHEIGHT);
  // Pixels over dpi give inches: 4961 pixels at 600 dpi are about 210.02 mm, and an offset of 100
  // pixels is about 4.23 mm.
  const double paperWidth = SafeRatio(m.physicalWidth, m_dpiX) * kMmPerInch;
  const double paperHeight = SafeRatio(m.physicalHeight, m_dpiY) * kMmPerInch;
  m.paper = ZRealRect{0, 0, paperWidth, paperHeight};
  m.printableWidth = GetDeviceCaps(hdc, HORZRES);
  m.printableHeight = GetDeviceCaps(hdc, VERTRES);
  m.offsetX = GetDeviceCaps(hdc, PHYSICALOFFSETX);
  m.offsetY = GetDeviceCaps(hdc, PHYSICALOFFSETY);
  const double left = std::max(0.0, SafeRatio(m.offsetX, m_dpiX) * kMmPerInch);
  const double top = std::max(0.0, SafeRatio(m.offsetY, m_dpiY) * kMmPerInch);
  const double right = left + SafeRatio(m.printableWidth, m_dpiX) * kMmPerInch;
  const double bottom = top + SafeRatio(m.printableHeight, m_dpiY) * kMmPerInch;
  m.printable = ZRealRect{left, top, right, bottom};
  m.unprintable = ZRealRect{left, top, std::max(0.0, paperWidth - right), std::max(0.0, paperHeight - bottom)};
}

bool ZPrinter::StartDoc(const ZStr& name) {
  m_documentName = name;
  if (!m_devMode || !(m_state & kPrinterDc) || !m_dc.Hdc()) return false;
  std::vector<WCHAR> wide = WideText(name);
  DOCINFOW info{};
  info.cbSize = sizeof(DOCINFOW);
  info.lpszDocName = wide.data();
  const int job = StartDocW(m_dc.Hdc(), &info);
  // StartDocW returns the job number, which is above zero on success. The document bit is set only
  // then, so a refused document also blocks StartPage.
  if (job < 1) return false;
  m_state |= kPrinterDocument;
  m_jobId = job;
  return true;
}

bool ZPrinter::StartPage() {
  if ((m_state & (kPrinterDocument | kPrinterDc)) != (kPrinterDocument | kPrinterDc) || !m_dc.Hdc())
    return false;
  m_dc.DeselectAll(0);
  if (::StartPage(m_dc.Hdc()) <= 0) return false;
  m_dc.OnAcquire();
  SetMapMode(m_dc.Hdc(), MM_TEXT);
  m_dc.m_unitMode = 1;
  // The transforms below are built from these metrics, so they must be current first.
  UpdateMetrics();
  m_dc.m_scale1 = 100.0;
  m_dc.m_scale2 = 0.1;
  // The old attachment is destroyed before the new one is made; the assignment alone would have
  // both on the DC for a moment.
  m_pageGraphics.reset();
  m_pageGraphics = std::make_unique<ZGdiplusMode>(&m_dc);
  if (Gdiplus::GpGraphics* g = m_pageGraphics->Graphics()) {
    const ZPageMetrics& m = m_metrics;
    m_pageGraphics->Check(GdipSetPageUnit(g, Gdiplus::UnitPixel));
    // Device 0, 0 is the printable corner, so shifting by the negative offset puts the world
    // origin at the paper corner.
    m_pageGraphics->Check(GdipTranslateWorldTransform(g, static_cast<Gdiplus::REAL>(-m.offsetX),
                                                      static_cast<Gdiplus::REAL>(-m.offsetY),
                                                      Gdiplus::MatrixOrderPrepend));
    // Being prepended last, the scale acts on coordinates first and the shift stays in pixels. At
    // 600 dpi the scale is about 0.236, so x = 1000 (10 mm) lands at 236.2 - 100 = 136.2 pixels.
    m_pageGraphics->Check(GdipScaleWorldTransform(
        g, static_cast<Gdiplus::REAL>(SafeRatio(m.physicalWidth, m.paper.x1 * 100.0)),
        static_cast<Gdiplus::REAL>(SafeRatio(m.physicalHeight, m.paper.y1 * 100.0)),
        Gdiplus::MatrixOrderPrepend));
  }
  m_dc.DeselectAll(0);
  m_state |= kPrinterPage;
  return true;
}

bool ZPrinter::EndPage() {
  if (!(m_state & kPrinterPage)) return false;
  // The GDI+ attachment goes first, so that nothing of it still holds the DC when the page is
  // closed.
  m_pageGraphics.reset();
  m_dc.DeselectAll(0);
  const bool ok = m_dc.Hdc() && ::EndPage(m_dc.Hdc()) > 0;
  // The bit is cleared even when the call failed, so a page is not ended twice.
  m_state &= static_cast<uint16_t>(~kPrinterPage);
  return ok;
}

bool ZPrinter::EndDoc() {
  EndPage();
  if (!(m_state & kPrinterDocument)) return false;
  const bool ok = m_dc.Hdc() && ::EndDoc(m_dc.Hdc()) > 0;
  m_documentName.Clear();
  m_state &= static_cast<uint16_t>(~kPrinterDocument);
  m_jobId = 0;
  return ok;
}

void ZPrinter::ReleaseGraphics(ZGdiplusMode* graphics) {
  // The page itself stays open, but PageGraphics gives null from here on.
  if (graphics && graphics == m_pageGraphics.get()) m_pageGraphics.reset();
}

void ZPrinter::GetPaperSize(double* width, double* height) const {
  *width = std::fabs(m_metrics.paper.x1 - m_metrics.paper.x0);
  *height = std::fabs(m_metrics.paper.y1 - m_metrics.paper.y0);
}

void ZPrinter::GetPrintableRect(ZRealRect* rect) const { *rect = m_metrics.printable; }

POINT ZPrinter::MmToDevice(double x, double y) const {
  double width = 0, height = 0;
  GetPaperSize(&width, &height);
  POINT p;
  // This follows the page transform, truncated before the offset is taken off: x = 1000 at 600 dpi
  // with an offset of 100 gives 236 - 100 = 136. Positions in the unprintable edge come out
  // negative.
  p.x = TruncateToInt(SafeRatio(m_metrics.physicalWidth, width * 100.0) * x) - m_metrics.offsetX;
  p.y = TruncateToInt(SafeRatio(m_metrics.physicalHeight, height * 100.0) * y) - m_metrics.offsetY;
  return p;
}

int32_t ZPrinter::PointsToDevice(int32_t hundredthsOfPoint) const {
  double width = 0, height = 0;
  GetPaperSize(&width, &height);
  // Points become millimetres, then pixels: 1000 (10 points) is about 3.53 mm, which at 600 dpi is
  // 83.3 and gives 83. Without metrics the result is 0.
  return TruncateToInt(SafeRatio(m_metrics.physicalWidth, width) * (hundredthsOfPoint * 0.01 / 72.0 * kMmPerInch));
}
