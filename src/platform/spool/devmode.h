// Device modes of our printers: a printer's defaults, a caller's DEVMODEW merged in and made
// valid for the printer, and what a valid one means for the page.
#pragma once

#include "platform/gdi/gdi_internal.h"
#include "platform/spool/printers.h"
#include "platform/win32/spool.h"

namespace tavelo::platform::spool {

// Printer DCs draw at this resolution: output is vector, so it only sets the unit of device
// coordinates.
constexpr int kPrinterDpi = 600;

// The printer's defaults: its default paper, portrait, colour when it prints colour.
DEVMODEW DefaultDevMode(const Printer& printer);

// Takes the fields `in` names (dmFields, as far as its dmSize reaches) into `out`, then makes
// `out` valid for the printer: a paper it does not offer becomes its default paper, a custom
// size (256) must lie inside its custom range, colour on a monochrome printer becomes
// DMCOLOR_MONOCHROME, other orientations than the two become portrait.
void MergeDevMode(const Printer& printer, const DEVMODEW* in, DEVMODEW* out);

// A valid device mode as the page it gives.
struct PageSetup {
  Media media;  // portrait size and margins of the paper, custom sizes included
  bool landscape = false;
  bool color = true;
};
PageSetup SetupOf(const Printer& printer, const DEVMODEW& devmode);
gdi::PrinterGeometry GeometryOf(const PageSetup& setup);

// The PWG name CUPS is given for the paper ("custom_WxHmm" for a custom size).
std::string MediaKeyword(const Media& media);

}  // namespace tavelo::platform::spool
