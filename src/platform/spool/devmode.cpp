/*
 * Fills in, repairs and interprets DEVMODEW structures for a Printer. DefaultDevMode gives a
 * complete one, MergeDevMode lays a caller's fields over it, SetupOf resolves the result to a
 * paper and orientation, and GeometryOf turns that into device pixels. Lengths change unit on the
 * way: DEVMODEW holds tenths of a millimetre and Media hundredths, hence the factors of 10. No
 * state is kept between calls.
 */
#include "platform/spool/devmode.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/kernel/utf.h"

namespace tavelo::platform::spool {
namespace {

constexpr DWORD kFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH |
                          DM_SCALE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR | DM_YRESOLUTION;

// Tenths of a millimetre (DEVMODEW) from hundredths (media), and back.
short Tenths(int hundredths) { return static_cast<short>(std::min(32767, (hundredths + 5) / 10)); }

// Number and lengths are written together so they cannot disagree. Tenths rounds to nearest, so
// 20995 becomes 2100, and caps at 32767 because the fields are shorts.
void SetPaper(DEVMODEW* dm, const Media& m) {
  dm->dmPaperSize = m.paper;
  dm->dmPaperWidth = Tenths(m.width);
  dm->dmPaperLength = Tenths(m.length);
}

// Device pixels of a length in hundredths of a millimetre.
int Pixels(int hundredths) { return static_cast<int>(std::floor(hundredths * double(kPrinterDpi) / 2540.0 + 1e-9)); }
// Margins round to nearest while Pixels rounds sheet sizes down: 21000 is 4960.63 pixels, giving
// 4961 here and 4960 there. The tiny addend in Pixels keeps a whole result from dropping by one
// through floating-point error.
int NearestPixels(int hundredths) { return static_cast<int>(std::lround(hundredths * double(kPrinterDpi) / 2540.0)); }

}  // namespace

DEVMODEW DefaultDevMode(const Printer& printer) {
  DEVMODEW dm{};
  // One place is held back so that a long name still ends in the zero left by the initialization.
  const size_t n = std::min<size_t>(printer.name.size(), CCHDEVICENAME - 1);
  for (size_t i = 0; i < n; ++i) dm.dmDeviceName[i] = printer.name[i];
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmDriverVersion = 0x0100;
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmDriverExtra = 0;
  dm.dmFields = kFields;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  SetPaper(&dm, printer.DefaultMedia());
  dm.dmScale = 100;
  dm.dmCopies = 1;
  dm.dmPrintQuality = kPrinterDpi;
  dm.dmYResolution = kPrinterDpi;
  dm.dmColor = printer.color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
  return dm;
}

// `out` must already be filled in, for instance by DefaultDevMode, because what `in` does not
// supply keeps its value. Only orientation, paper and colour are taken from `in`. The checks after
// the merge run even when `in` is null.
void MergeDevMode(const Printer& printer, const DEVMODEW* in, DEVMODEW* out) {
  if (in) {
    // A caller's structure may be an older, shorter one: fields past its size are not there.
    const size_t size = in->dmSize;
    // `end` is the offset just past the two-byte field. dmOrientation starts at byte 76, so it is
    // read only when dmSize is at least 78.
    auto has = [&](DWORD field, size_t end) { return (in->dmFields & field) && size >= end; };
    if (has(DM_ORIENTATION, offsetof(DEVMODEW, dmOrientation) + 2)) out->dmOrientation = in->dmOrientation;
    if (has(DM_PAPERSIZE, offsetof(DEVMODEW, dmPaperSize) + 2)) out->dmPaperSize = in->dmPaperSize;
    if (has(DM_PAPERLENGTH, offsetof(DEVMODEW, dmPaperLength) + 2)) out->dmPaperLength = in->dmPaperLength;
    if (has(DM_PAPERWIDTH, offsetof(DEVMODEW, dmPaperWidth) + 2)) out->dmPaperWidth = in->dmPaperWidth;
    if (has(DM_COLOR, offsetof(DEVMODEW, dmColor) + 2)) out->dmColor = in->dmColor;
  }
  if (out->dmOrientation != DMORIENT_PORTRAIT && out->dmOrientation != DMORIENT_LANDSCAPE)
    out->dmOrientation = DMORIENT_PORTRAIT;
  if (out->dmPaperSize == DMPAPER_USER) {
    if (!printer.CustomFits(out->dmPaperWidth * 10, out->dmPaperLength * 10))
      SetPaper(out, printer.DefaultMedia());
  } else if (const Media* m = printer.FindPaper(out->dmPaperSize)) {
    // Overwrites any width and length the caller gave; those count only with DMPAPER_USER.
    SetPaper(out, *m);
  } else {
    SetPaper(out, printer.DefaultMedia());
  }
  if (out->dmColor != DMCOLOR_COLOR && out->dmColor != DMCOLOR_MONOCHROME)
    out->dmColor = printer.color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
  // Comes last so that it overrides a valid colour request on a monochrome printer.
  if (!printer.color) out->dmColor = DMCOLOR_MONOCHROME;
  out->dmFields |= kFields;
  out->dmSize = sizeof(DEVMODEW);
  out->dmDriverExtra = 0;
  out->dmSpecVersion = DM_SPECVERSION;
}

PageSetup SetupOf(const Printer& printer, const DEVMODEW& dm) {
  PageSetup s;
  // The range is tested again, so a custom size that does not fit goes to the paper lookup and
  // from there to the default paper.
  if (dm.dmPaperSize == DMPAPER_USER && printer.CustomFits(dm.dmPaperWidth * 10, dm.dmPaperLength * 10)) {
    const Media& d = printer.DefaultMedia();
    // A custom sheet has no margins of its own, so it borrows those of the default paper.
    s.media = d;
    s.media.paper = DMPAPER_USER;
    s.media.width = dm.dmPaperWidth * 10;
    s.media.length = dm.dmPaperLength * 10;
    s.media.name = JapaneseUi() ? u"\u30e6\u30fc\u30b6\u30fc\u5b9a\u7fa9\u30b5\u30a4\u30ba" : u"Custom size";
    // Must follow the lines above, as MediaKeyword reads the paper number, width and length.
    s.media.pwg = MediaKeyword(s.media);
  } else {
    const Media* m = printer.FindPaper(dm.dmPaperSize);
    s.media = m ? *m : printer.DefaultMedia();
  }
  s.landscape = dm.dmOrientation == DMORIENT_LANDSCAPE;
  s.color = printer.color && dm.dmColor != DMCOLOR_MONOCHROME;
  return s;
}

gdi::PrinterGeometry GeometryOf(const PageSetup& s) {
  int w = s.media.width, l = s.media.length;
  int left = s.media.left, top = s.media.top, right = s.media.right, bottom = s.media.bottom;
  if (s.landscape) {
    // Landscape reads the sheet turned a quarter to the right, as Windows drivers print it:
    // the portrait left edge is the top.
    std::swap(w, l);
    // Copies are needed because each assignment below overwrites a value that another may still
    // read. Portrait margins of left 300, top 400, right 500, bottom 600 become left 600, top 300,
    // right 400, bottom 500.
    const int pl = left, pt = top, pr = right, pb = bottom;
    left = pb;
    top = pl;
    right = pt;
    bottom = pr;
  }
  gdi::PrinterGeometry g;
  g.dpi = kPrinterDpi;
  g.physical_width = Pixels(w);
  g.physical_height = Pixels(l);
  g.offset_x = std::clamp(NearestPixels(left), 0, g.physical_width);
  g.offset_y = std::clamp(NearestPixels(top), 0, g.physical_height);
  // What both margins leave of the sheet, never below zero: with 423 on each side of a 21000 wide
  // sheet, 4960 - 100 - 100 = 4760 pixels.
  g.printable_width = std::max(0, g.physical_width - NearestPixels(right) - g.offset_x);
  g.printable_height = std::max(0, g.physical_height - NearestPixels(bottom) - g.offset_y);
  g.color = s.color;
  return g;
}

std::string MediaKeyword(const Media& media) {
  if (media.paper != DMPAPER_USER) return media.pwg;
  char keyword[128];
  // A size that cannot be formatted yields an empty keyword.
  if (!pwgFormatSizeName(keyword, sizeof keyword, "custom", nullptr, media.width, media.length, nullptr))
    return "";
  return keyword;
}

}  // namespace tavelo::platform::spool
