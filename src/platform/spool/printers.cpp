/*
 * Builds the printer list as shared read-only objects: test printers or CUPS destinations first,
 * then the built-in printer. Each destination passes through EnsureMedia and NumberPapers before
 * it is published as const, so readers see finished papers. FindPrinter and DefaultPrinter search
 * a list made for that call. The kept CUPS lookup is shared state behind a mutex, and a printer
 * already handed out outlives a refresh because its holder shares ownership.
 */
#include "platform/spool/printers.h"

#include <algorithm>
#include <mutex>

#include "platform/kernel/clock.h"
#include "platform/kernel/code_pages.h"
#include "platform/kernel/utf.h"
#include "platform/spool/cups_client.h"
#include "platform/spool/paper_table.h"
#include "platform/spool/test_hooks.h"
#include "platform/win32/spool.h"

namespace tavelo::platform::spool {
namespace {

// A lookup that failed is kept as long as one that succeeded, so an absent server is not asked
// again for every call.
constexpr ULONGLONG kKeepLookupMs = 5000;

// The papers of "Print to PDF": the common ISO and US sizes, printable to the edge.
const short kPdfPapers[] = {DMPAPER_A4,        DMPAPER_LETTER, DMPAPER_A3,        DMPAPER_A5,
                            DMPAPER_A6,        DMPAPER_B4,     DMPAPER_B5,        DMPAPER_LEGAL,
                            DMPAPER_TABLOID,   DMPAPER_EXECUTIVE, DMPAPER_STATEMENT, DMPAPER_A2};

std::vector<Media> PdfMedia() {
  std::vector<Media> out;
  for (short number : kPdfPapers) {
    const PaperKind* k = PaperByNumber(number);
    Media m;
    m.pwg = k->pwg;
    m.width = k->width;
    m.length = k->length;
    out.push_back(std::move(m));
  }
  // The names are still empty here, so this fills them in the user's language as well as setting
  // the numbers.
  NumberPapers(out);
  return out;
}

// Letter where the locale's paper is Letter, A4 elsewhere.
bool LetterCountry() {
  // A non-empty LC_PAPER wins over the current locale. The region is found as a substring, so
  // "en_US.UTF-8" gives Letter and "de_DE.UTF-8" gives A4.
  const char* paper = std::getenv("LC_PAPER");
  std::string_view locale = paper && *paper ? std::string_view(paper) : CurrentLocaleName();
  for (const char* region : {"_US", "_CA", "_MX", "_PH", "_CL", "_CO", "_VE"})
    if (locale.find(region) != std::string_view::npos) return true;
  return false;
}

PrinterRef PdfPrinter() {
  auto p = std::make_shared<Printer>();
  p->kind = PrinterKind::kPdf;
  p->name = u"Print to PDF";
  p->media = PdfMedia();
  // Indexes into kPdfPapers order: 0 is A4 and 1 is Letter, so those two must stay in front.
  p->default_media = LetterCountry() ? 1 : 0;
  // A PDF page may be any size between a centimetre and what a short in tenths of a millimetre
  // can name.
  p->custom_min_width = p->custom_min_length = 1000;
  // 32767 tenths of a millimetre, times ten.
  p->custom_max_width = p->custom_max_length = 327670;
  return p;
}

// A printer without media information (a raw queue) is offered the built-in printer's papers.
void EnsureMedia(Printer& p) {
  if (!p.media.empty()) {
    NumberPapers(p.media);
    // DefaultMedia indexes without a check, so a default past the end becomes the first paper.
    if (p.default_media >= p.media.size()) p.default_media = 0;
    return;
  }
  p.media = PdfMedia();
  p.default_media = LetterCountry() ? 1 : 0;
}

struct Lookup {
  std::mutex mutex;
  bool kept = false;
  ULONGLONG at = 0;
  DWORD error = 0;
  std::vector<PrinterRef> printers;  // without the built-in one
};

Lookup& TheLookup() {
  // Allocated once and not deleted, so it stays usable while other statics are destroyed at exit.
  static auto* lookup = new Lookup();
  return *lookup;
}

std::vector<PrinterRef> Destinations(DWORD* error) {
  std::vector<PrinterRef> out;
  if (UsingTestPrinters()) {
    for (Printer& p : TestPrinters()) {
      EnsureMedia(p);
      out.push_back(std::make_shared<Printer>(std::move(p)));
    }
    *error = out.empty() ? ERROR_PRINTER_NOT_FOUND : 0;
    return out;
  }
  Lookup& l = TheLookup();
  std::lock_guard<std::mutex> lock(l.mutex);
  const ULONGLONG now = ClockMilliseconds();
  // The lock is held during the query, so threads that arrive together wait and share one answer.
  // Kept at 10000, it is reused at 14999 and renewed at 15000.
  if (!l.kept || now - l.at >= kKeepLookupMs) {
    std::vector<Printer> found;
    LookupCupsPrinters(&found, &l.error);
    l.printers.clear();
    for (Printer& p : found) {
      EnsureMedia(p);
      l.printers.push_back(std::make_shared<Printer>(std::move(p)));
    }
    l.kept = true;
    l.at = now;
  }
  *error = l.error;
  return l.printers;
}

}  // namespace

const Media* Printer::FindPaper(int paper) const {
  for (const Media& m : media)
    if (m.paper == paper) return &m;
  return nullptr;
}

bool Printer::CustomFits(int width, int length) const {
  return custom_max_width > 0 && width >= custom_min_width && width <= custom_max_width &&
         length >= custom_min_length && length <= custom_max_length;
}

void NumberPapers(std::vector<Media>& media) {
  // Only papers outside the table use up a number: Letter, an unknown size, A4 and another unknown
  // size become 1, 257, 9 and 258.
  short next = DMPAPER_USER + 1;
  const bool ja = JapaneseUi();
  for (Media& m : media) {
    if (const PaperKind* k = PaperByPwg(m.pwg)) {
      m.paper = k->number;
      if (m.name.empty()) m.name = Utf8ToUtf16(ja ? k->japanese : k->english);
    } else {
      m.paper = next++;
      if (m.name.empty()) m.name = Utf8ToUtf16(m.pwg);
    }
  }
}

bool JapaneseUi() { return PRIMARYLANGID(LangIdFromLocale(CurrentLocaleName())) == 0x11; }

std::vector<PrinterRef> CurrentPrinters(DWORD* lookup_error) {
  DWORD error = 0;
  std::vector<PrinterRef> out = Destinations(&error);
  out.push_back(PdfPrinter());
  if (lookup_error) *lookup_error = error;
  return out;
}

PrinterRef FindPrinter(std::u16string_view name) {
  for (PrinterRef& p : CurrentPrinters())
    if (p->name == name) return p;
  return nullptr;
}

PrinterRef DefaultPrinter() {
  std::vector<PrinterRef> all = CurrentPrinters();
  for (PrinterRef& p : all)
    if (p->is_default) return p;
  // The list is not empty, because CurrentPrinters appends the built-in printer even when the
  // lookup fails.
  return all.back();
}

void ForgetLookup() {
  Lookup& l = TheLookup();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.kept = false;
  l.printers.clear();
}

}  // namespace tavelo::platform::spool
