// The spooler's calls: printer enumeration, printer handles, document properties, device
// capabilities, and the profile value that names the default printer.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/kernel/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/utf.h"
#include "platform/spool/devmode.h"
#include "platform/spool/printers.h"
#include "platform/spool/settings_dialog.h"

namespace tavelo::platform::spool {
namespace {

// Answers the Win32 printer calls from the layer's own printer list. OpenPrinterW finds a printer
// by name and wraps its reference in a kernel object, and DocumentPropertiesW later gets the
// printer back from that handle. EnumPrintersW, DeviceCapabilitiesW and GetProfileStringW need no
// handle and consult the list at each call. Failures set the last error through FailWith together
// with the value the particular call returns for failure.
class PrinterHandle : public KernelObject {
 public:
  explicit PrinterHandle(PrinterRef p) : KernelObject(ObjectKind::kPrinter), printer(std::move(p)) {}
  const PrinterRef printer;  // as it was when opened
};

// Gives a null reference, with ERROR_INVALID_HANDLE set, for a handle that is unknown or of
// another kind, so callers need to test for null and nothing else.
PrinterRef PrinterOfHandle(HANDLE h) {
  auto object = LookupAs<PrinterHandle>(h, ObjectKind::kPrinter);
  if (!object) return FailWith(ERROR_INVALID_HANDLE, PrinterRef());
  return object->printer;
}

// Folds just A to Z by adding 32, so 'W' (87) equals 'w' (119) and other characters must match
// exactly. The sizes are compared first because std::equal would otherwise read past the end of a
// shorter b.
bool SameAscii(std::u16string_view a, std::u16string_view b) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) {
           return lower(x) == lower(y);
         });
}

// The view borrows the caller's text and must not outlive it; null becomes an empty view.
std::u16string_view View(LPCWSTR text) {
  if (!text) return {};
  return std::u16string_view(reinterpret_cast<const char16_t*>(text), WideLength(text));
}

constexpr int kPaperNameSlot = 64;

}  // namespace
}  // namespace tavelo::platform::spool

using namespace tavelo::platform;
using namespace tavelo::platform::spool;

// Meant to be called twice: first to learn the size from pcbNeeded, then with a buffer that large.
// With 24-byte records (64-bit), printers named "A" and "Lab" need 2 * 24 + 4 + 8 = 60 bytes.
BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                          LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (!pcbNeeded || !pcReturned) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  *pcbNeeded = 0;
  *pcReturned = 0;
  if (Level != 4) return FailWith(ERROR_INVALID_LEVEL, FALSE);
  if (Name && Name[0]) return FailWith(ERROR_INVALID_NAME, FALSE);  // only this machine's printers
  DWORD lookup_error = 0;
  std::vector<PrinterRef> chosen;
  for (PrinterRef& p : CurrentPrinters(&lookup_error)) {
    // A printer answers to one flag, network ones to CONNECTIONS and the rest to LOCAL, so a
    // caller must pass both flags to see the whole list.
    const bool wanted = p->network ? (Flags & PRINTER_ENUM_CONNECTIONS) : (Flags & PRINTER_ENUM_LOCAL);
    if (wanted) chosen.push_back(std::move(p));
  }
  // The records first, then their names.
  size_t size = chosen.size() * sizeof(PRINTER_INFO_4W);
  for (const PrinterRef& p : chosen) size += (p->name.size() + 1) * sizeof(WCHAR);
  *pcbNeeded = static_cast<DWORD>(size);
  // With no printer chosen the size is 0, and the call succeeds even with a null buffer.
  if (size > 0 && (!pPrinterEnum || cbBuf < size)) return FailWith(ERROR_INSUFFICIENT_BUFFER, FALSE);
  uint8_t* names = pPrinterEnum + chosen.size() * sizeof(PRINTER_INFO_4W);
  for (size_t i = 0; i < chosen.size(); ++i) {
    const Printer& p = *chosen[i];
    PRINTER_INFO_4W info{};
    // Points into the caller's own buffer, so the name lives as long as that buffer and nothing
    // has to be freed separately.
    info.pPrinterName = reinterpret_cast<LPWSTR>(names);
    info.pServerName = nullptr;
    info.Attributes = p.network ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL;
    const size_t bytes = (p.name.size() + 1) * sizeof(WCHAR);
    std::memcpy(names, p.name.c_str(), bytes);
    names += bytes;
    // Copied as bytes because the caller's buffer is a plain byte pointer with no promised
    // alignment.
    std::memcpy(pPrinterEnum + i * sizeof(PRINTER_INFO_4W), &info, sizeof info);
  }
  *pcReturned = static_cast<DWORD>(chosen.size());
  // What the CUPS lookup found: no server, no destinations, or destinations.
  SetLastError(lookup_error);
  return TRUE;
}

BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW) {
  if (!phPrinter) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  *phPrinter = nullptr;
  PrinterRef p = pPrinterName ? FindPrinter(View(pPrinterName)) : nullptr;
  if (!p) return FailWith(ERROR_INVALID_PRINTER_NAME, FALSE);
  // The handle's object takes over the reference, so later calls on the handle need no second
  // lookup by name.
  HANDLE h = InsertHandle(std::make_shared<PrinterHandle>(std::move(p)));
  if (!h) return FALSE;
  *phPrinter = h;
  return TRUE;
}

BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
  // The kind is checked before removal so that a handle to some other kernel object is refused
  // here and stays open.
  if (!LookupAs<PrinterHandle>(hPrinter, ObjectKind::kPrinter)) return FailWith(ERROR_INVALID_HANDLE, FALSE);
  RemoveHandle(hPrinter);
  return TRUE;
}

// Works on a local DEVMODEW that starts from the printer's defaults, takes in the caller's
// settings, then the user's choice, and is copied out last. Input and output may therefore be the
// same buffer, and a cancelled dialog leaves the output untouched.
LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR, PDEVMODEW pDevModeOutput,
                                PDEVMODEW pDevModeInput, DWORD fMode) {
  PrinterRef p = PrinterOfHandle(hPrinter);
  if (!p) return -1;
  // Mode 0 asks how large a buffer to allocate; the copy at the end writes exactly this many
  // bytes.
  if (fMode == 0) return sizeof(DEVMODEW);
  DEVMODEW dm = DefaultDevMode(*p);
  if ((fMode & DM_IN_BUFFER) && pDevModeInput) {
    // The input must reach at least to the end of dmFields, the mask that tells which of the other
    // members are set.
    if (pDevModeInput->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return FailWith(ERROR_INVALID_PARAMETER, -1L);
    MergeDevMode(*p, pDevModeInput, &dm);
  } else {
    MergeDevMode(*p, nullptr, &dm);
  }
  // Checked before the dialog opens, so the user is not asked for a choice that could not be
  // handed back.
  if ((fMode & DM_OUT_BUFFER) && !pDevModeOutput) return FailWith(ERROR_INVALID_PARAMETER, -1L);
  if ((fMode & DM_IN_PROMPT) && RunSettingsDialog(hWnd, *p, &dm) != IDOK) return IDCANCEL;
  if (fMode & DM_OUT_BUFFER) std::memcpy(pDevModeOutput, &dm, sizeof dm);
  return IDOK;
}

// Returns the number of papers, and fills pOutput when it is given. There is no buffer size to
// check, so the caller must first ask with a null pOutput and allocate count entries. The three
// lists walk the media in the same order, so index i means the same paper in each.
int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR, WORD fwCapability, LPWSTR pOutput,
                               const DEVMODEW*) {
  PrinterRef p = pDevice ? FindPrinter(View(pDevice)) : nullptr;
  if (!p) return FailWith(ERROR_INVALID_PRINTER_NAME, -1);
  const int count = static_cast<int>(p->media.size());
  switch (fwCapability) {
    case DC_PAPERNAMES:
      if (pOutput) {
        for (int i = 0; i < count; ++i) {
          // A slot of 64 characters, ended by a NUL only when the name is shorter.
          WCHAR* slot = pOutput + static_cast<size_t>(i) * kPaperNameSlot;
          const std::u16string& name = p->media[static_cast<size_t>(i)].name;
          const size_t n = std::min<size_t>(name.size(), kPaperNameSlot);
          std::fill(slot, slot + kPaperNameSlot, WCHAR(0));
          for (size_t k = 0; k < n; ++k) slot[k] = name[k];
        }
      }
      return count;
    case DC_PAPERS:
      if (pOutput) {
        auto* out = reinterpret_cast<uint8_t*>(pOutput);
        for (int i = 0; i < count; ++i) {
          const WORD number = static_cast<WORD>(p->media[static_cast<size_t>(i)].paper);
          std::memcpy(out + i * sizeof(WORD), &number, sizeof number);
        }
      }
      return count;
    case DC_PAPERSIZE:
      if (pOutput) {
        auto* out = reinterpret_cast<uint8_t*>(pOutput);
        for (int i = 0; i < count; ++i) {
          const Media& m = p->media[static_cast<size_t>(i)];
          // Hundredths of a millimetre become tenths, rounded to nearest: 9843 gives 984 and 9848
          // gives 985.
          const POINT size{(m.width + 5) / 10, (m.length + 5) / 10};
          // pOutput is typed as characters and may not be aligned for a POINT, hence the byte
          // copy.
          std::memcpy(out + i * sizeof(POINT), &size, sizeof size);
        }
      }
      return count;
    default:
      return FailWith(ERROR_NOT_SUPPORTED, -1);
  }
}

// Knows a single entry, "device" in section "windows", answered as "name,winspool,PDF:" or
// "name,winspool,CUPS:". Any other section or key gets the caller's default, or an empty string
// when that is null.
DWORD WINAPI GetProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize) {
  // A size of 0 has to leave here, since nSize - 1 below would wrap around to the largest DWORD.
  if (!lpReturnedString || nSize == 0) return 0;
  std::u16string value(View(lpDefault));
  if (lpAppName && lpKeyName && SameAscii(View(lpAppName), u"windows") &&
      SameAscii(View(lpKeyName), u"device")) {
    const PrinterRef p = DefaultPrinter();
    value = p->name + u",winspool," + (p->kind == PrinterKind::kPdf ? u"PDF:" : u"CUPS:");
  }
  // As the profile calls do: as much as fits, always ended by a NUL.
  const DWORD n = std::min<DWORD>(static_cast<DWORD>(value.size()), nSize - 1);
  for (DWORD i = 0; i < n; ++i) lpReturnedString[i] = value[i];
  lpReturnedString[n] = 0;
  // The count leaves out the NUL: a 12-character value with nSize 5 stores 4 characters and
  // returns 4, so nSize - 1 hints at a cut value.
  return n;
}
