// The printers of the spooler: the CUPS destinations (or the test printers in their place) and
// the built-in "Print to PDF", each with its papers, margins and colour.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/types.h"

namespace tavelo::platform::spool {

// One paper a printer offers: portrait size and the margins it cannot print, 0.01 mm.
struct Media {
  std::string pwg;       // PWG media name
  std::u16string name;   // as the paper list shows it
  short paper = 0;       // DMPAPER_* (from the table), or 257 and up in the printer's order
  int width = 0;
  int length = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};

enum class PrinterKind { kPdf, kCups, kTest };

struct Printer {
  PrinterKind kind = PrinterKind::kPdf;
  std::u16string name;
  std::string cups_name;      // CUPS destination and instance
  std::string cups_instance;
  bool is_default = false;
  bool color = true;
  bool network = false;
  std::vector<Media> media;
  size_t default_media = 0;
  // Custom sizes (paper 256) in this range, 0.01 mm; none when the maximum is 0. They take the
  // margins of the default paper.
  int custom_min_width = 0, custom_min_length = 0, custom_max_width = 0, custom_max_length = 0;

  const Media* FindPaper(int paper) const;
  const Media& DefaultMedia() const { return media[default_media]; }
  bool CustomFits(int width, int length) const;
};

using PrinterRef = std::shared_ptr<const Printer>;

// The printers now, the built-in one last. A CUPS lookup is kept for a few seconds, as callers
// enumerate again for every row of a list. `lookup_error` receives the last error of the
// lookup: 0 when destinations were found, RPC_S_SERVER_UNAVAILABLE without a server,
// ERROR_PRINTER_NOT_FOUND when it has none.
std::vector<PrinterRef> CurrentPrinters(DWORD* lookup_error = nullptr);
// Null when no printer of the current list has exactly this name.
PrinterRef FindPrinter(std::u16string_view name);
// The CUPS default, else the first test or CUPS printer marked default, else "Print to PDF".
PrinterRef DefaultPrinter();

// Gives the papers their numbers and names (the paper table's, else 257, 258 ... in order).
void NumberPapers(std::vector<Media>& media);
// The user-interface language of the layer's own texts.
bool JapaneseUi();

// Forgets the kept CUPS lookup (tests, and a change between test printers and CUPS).
void ForgetLookup();

}  // namespace tavelo::platform::spool
