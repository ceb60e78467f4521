#include "print/print_run.h"

#include <string>

#include "foundation/charset.h"
#include "print/page_range.h"
#include "print/printer.h"

bool ZPrintJob::PrintPage(int32_t page) {
  // 1. Begin the page. A request ends with its target cleared: the printer's DC is handed to
  // each one.
  currentPage = page;
  dc = &printer->m_dc;
  phase = kPrintPhaseBeginPage;
  body->PrintPage(this);
  // 2. A page the print service does not start is not drawn.
  if (!printer->StartPage()) {
    status = kPrintStatusNoPage;
    return false;
  }
  // 3. Draw it in paper units.
  dc = &printer->m_dc;
  graphics = printer->PageGraphics();
  phase = kPrintPhasePrinter;
  const bool drawn = body->PrintPage(this);
  // 4. The page is always ended; a page counts only when both went through.
  const bool ended = printer->EndPage();
  ClearTarget();
  if (!drawn) status = kPrintStatusPageNotDrawn;
  else if (!ended) status = kPrintStatusPageNotEnded;
  else status = kPrintStatusOk;
  return drawn && ended;
}

ZPrintRunReport ZPrintJob::Run(const std::function<void(int32_t page)>& onPage) {
  ZPrintRunReport report;
  // 1.
  if (!printer || !body) {
    status = report.status = kPrintStatusNoPrinter;
    return report;
  }
  const std::vector<ZPageRangeField> fields = ParsePageRange(StrToUtf8(pageRange), pageCount);
  report.chosen = SelectedPageCount(fields);
  if (report.chosen == 0) {
    status = report.status = kPrintStatusNoPages;
    return report;
  }
  // 2.
  if (!printer->StartDoc(documentName)) {
    report.lastError = GetLastError();
    status = report.status = kPrintStatusNoDocument;
    report.notPrinted = RunPageRange(fields, [](int32_t) { return false; }).notPrinted;
    return report;
  }
  // 3 - 5. The range's order and stopping rules; the first refusal is the one reported.
  const ZPageRunResult result = RunPageRange(fields, [&](int32_t page) {
    if (onPage) onPage(page);
    if (PrintPage(page)) return true;
    if (report.status == kPrintStatusOk) {
      report.status = status;
      report.failedPage = page;
      // A page the page printer could not draw has no reason from the print service.
      report.lastError = status == kPrintStatusPageNotDrawn ? 0 : GetLastError();
    }
    return false;
  });
  report.printed = result.printed;
  report.notPrinted = result.notPrinted;
  // 6. A document the service refuses at its end delivered none of its pages.
  if (!printer->EndDoc()) {
    if (report.status == kPrintStatusOk) {
      report.status = kPrintStatusNotSent;
      report.lastError = GetLastError();
    }
    report.notPrinted.insert(report.notPrinted.end(), report.printed.begin(), report.printed.end());
    report.printed.clear();
  }
  status = report.status;
  ClearTarget();
  return report;
}
